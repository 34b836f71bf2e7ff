/*
 * Puts a plain function interface over a compound hole service that is registered at run time.
 * Calls go through Guard, which looks the service up and turns a missing one or an exception into
 * a failure value; afr_get_hole_params reads a hole feature directly, and afr_del_param_string
 * only frees text. Lists and records travel as untyped pointers, so a caller makes templates,
 * extracts results with them, reads the results by index and deletes both lists itself.
 */
#include "core/api/AfrCompHoles.h"

#include "base/messages/FRGuard.h"
#include "features/FRHoleFeature.h"
#include "features/FRHoleParam.h"

#include <cstring>

namespace fr::core {
namespace {
// Returns a reference, so that registering and looking up work on one pointer. The service is not
// owned: nothing here deletes it.
CompoundHoleService*& Registered() {
  static CompoundHoleService* service = nullptr;
  return service;
}
}  // namespace

// A later call replaces the earlier service, and null brings back the failure values.
void RegisterCompoundHoleService(CompoundHoleService* service) { Registered() = service; }
CompoundHoleService* GetCompoundHoleService() { return Registered(); }

}  // namespace fr::core

namespace {

using fr::core::CompoundHoleService;

// Runs the work with the registered service; none registered or an exception gives the
// failure value.
template <typename T, typename Work>
T Guard(T failure, Work work) {
  return fr::Guarded(
      failure,
      [&]() -> T {
        CompoundHoleService* service = fr::core::GetCompoundHoleService();
        if (!service) return failure;
        return work(*service);
      },
      fr::NotifyException);
}

// The record of compound hole i, or null.
void* Record(CompoundHoleService& s, const void* list, int i) {
  // With 3 results the valid indices are 0 to 2; a null list is caught before the service is asked
  // for its count.
  if (!list || i < 0 || i >= s.ResultCount(list)) return nullptr;
  return s.Result(list, i);
}

// The name into the buffer, cut to fit and always terminated.
void CopyTerminated(const char* name, char* buffer, int length) {
  if (!buffer || length <= 0) return;
  // strncpy writes no terminator when the name fills its limit, so the buffer is zeroed and the
  // last byte left alone. With length 4, "M10x2" becomes "M10".
  std::memset(buffer, 0, static_cast<size_t>(length));
  if (name) std::strncpy(buffer, name, static_cast<size_t>(length - 1));
}

// The text must not be null. The copy belongs to the caller and has to be freed with delete[], as
// afr_del_param_string does.
char* Duplicate(const char* text) {
  const size_t n = std::strlen(text);
  char* out = new char[n + 1];
  std::memcpy(out, text, n + 1);
  return out;
}

// Parameter j of compound hole i: copies its name and hands its value to take.
template <typename Take>
int ReadParameter(const void* list, int i, int j, char* name, int length, Take take) {
  return Guard(0, [&](CompoundHoleService& s) {
    void* r = Record(s, list, i);
    const char* n = nullptr;
    FRCompHoleParamValue v;
    // name and take are reached only once the parameter is found, so after a 0 from here the
    // caller's outputs are unchanged.
    if (!r || !s.Parameter(r, j, n, v)) return 0;
    CopyTerminated(n, name, length);
    take(v);
    return 1;
  });
}

int MakeDefaults(void*& list, bool append, int n, const int* types, const char** names) {
  return Guard(0, [&](CompoundHoleService& s) {
    if (n > 0 && (!types || !names)) return 0;
    // Without append the old value of list is overwritten, not deleted, so a caller still holding
    // templates there must delete them first.
    list = s.MakeDefaultTemplates(append ? list : nullptr, n, types, names);
    return list ? 1 : 0;
  });
}

int DeleteTemplates(void*& list) {
  return Guard(0, [&](CompoundHoleService& s) {
    if (!list) return 0;
    s.DeleteTemplates(list);
    // Clearing the caller's pointer makes a second call answer 0 instead of deleting twice.
    list = nullptr;
    return 1;
  });
}

}  // namespace

int afr_make_default_comphole_templates(void*& list) {
  return Guard(0, [&](CompoundHoleService& s) {
    list = s.MakeDefaultTemplates(nullptr, -1, nullptr, nullptr);
    return list ? 1 : 0;
  });
}

int afr_make_default_comphole_templates(void*& list, int n, const int* types, const char** names) {
  return MakeDefaults(list, false, n, types, names);
}

int afr_make_default_comphole_templates2(void*& list, int n, const int* types, const char** names) {
  return MakeDefaults(list, true, n, types, names);
}

int afr_make_user_comphole_templates(void*& list, const char* name, const char** symbols, int count,
                                     int (*check)(void*), int (*params)(void*), int prefixFlag) {
  return Guard(0, [&](CompoundHoleService& s) {
    // A positive count needs symbols; name, check and params go to the service as they are.
    if (!list || (count > 0 && !symbols)) return 0;
    return s.AddUserTemplate(list, name, symbols, count, check, params, prefixFlag);
  });
}

int afr_make_user_comphole_templates2(void*& list, const char* name, const AFRList<int>& faces,
                                      int prefixFlag) {
  return Guard(0, [&](CompoundHoleService& s) {
    if (!list) return 0;
    return s.AddFaceTemplate(list, name, faces, prefixFlag);
  });
}

int afr_get_comphole_template(const void* list, int i, void*& templ, const char*& name) {
  return Guard(0, [&](CompoundHoleService& s) {
    if (!list || i < 0 || i >= s.TemplateCount(list)) return 0;
    const char* n = nullptr;
    templ = s.Template(list, i, n);
    // A valid index answers 1 even when the service gives no template; name then keeps its old
    // value, so check templ first.
    if (templ) name = n;
    return 1;
  });
}

int afr_delete_comphole_templates(void*& list) { return DeleteTemplates(list); }
int afr_delete_default_comphole_templates(void*& list) { return DeleteTemplates(list); }

int afr_extract_compholes(void* holes, const double* setupDirection, void*& results,
                          void* templates, FR_HOLE_PREPROCESSOR kind) {
  return Guard(0, [&](CompoundHoleService& s) {
    if (!holes || !templates) return 0;
    void* list = s.Extract(holes, setupDirection, templates, static_cast<int>(kind));
    if (!list) return 0;
    // results is set before the count is returned: an extraction that finds nothing answers 0 but
    // still leaves a list to delete, while a failed one leaves results untouched.
    results = list;
    return s.ResultCount(list);
  });
}

int afr_extract_compholes(void* holes, const double* setupDirection, void*& results,
                          void* templates) {
  return afr_extract_compholes(holes, setupDirection, results, templates, FR_HOLE_PREPROCESSOR_AFR);
}

int afr_extract_compholes(const AFRList<FRHoleChain*>& chains, const double* setupDirection,
                          void*& results, void* templates) {
  if (chains.num_entry() == 0 || !templates) return 0;
  // The address of the caller's list serves as the untyped holes argument, and the kind tells the
  // service how to read it. The cast only removes const to fit that parameter.
  return afr_extract_compholes(const_cast<AFRList<FRHoleChain*>*>(&chains), setupDirection, results,
                               templates, FR_HOLE_PREPROCESSOR_GHL);
}

int afr_delete_compholes(void* list) {
  // The failure value is 1 here, so the answer is the same for a null list, a missing service or
  // an exception.
  return Guard(1, [&](CompoundHoleService& s) {
    if (list) s.DeleteResults(list);
    return 1;
  });
}

int afr_get_comphole_memcount(const void* list, int i) {
  return Guard(0, [&](CompoundHoleService& s) {
    void* r = Record(s, list, i);
    return r ? s.MemberCount(r) : 0;
  });
}

int afr_get_comphole_name(const void* list, int i, char* buffer, int length) {
  return Guard(0, [&](CompoundHoleService& s) {
    void* r = Record(s, list, i);
    if (!r) return 0;
    // A null buffer or a length of 0 copies nothing but still answers 1.
    CopyTerminated(s.Name(r), buffer, length);
    return 1;
  });
}

int afr_get_comphole_dir(const void* list, int i, double* xyz) {
  return Guard(0, [&](CompoundHoleService& s) {
    void* r = Record(s, list, i);
    if (!r || !xyz) return 0;
    s.Direction(r, xyz);
    return 1;
  });
}

int afr_get_comphole_param_count(const void* list, int i) {
  return Guard(0, [&](CompoundHoleService& s) {
    void* r = Record(s, list, i);
    return r ? s.ParameterCount(r) : 0;
  });
}

int afr_get_comphole_parameter(const void* list, int i, int j, char* name, int length,
                               double& value) {
  return ReadParameter(list, i, j, name, length, [&](const FRCompHoleParamValue& v) {
    // Only kind 2 carries a number in value.d; another kind gives 0.0 and still returns 1, so use
    // the overload below to tell them apart.
    value = v.kind == 2 ? v.value.d : 0.0;
  });
}

int afr_get_comphole_parameter(const void* list, int i, int j, char* name, int length,
                               FRCompHoleParamValue& value) {
  return ReadParameter(list, i, j, name, length, [&](const FRCompHoleParamValue& v) {
    value = v;
    // A string value is copied, so the caller owns it and must free it; a null string becomes an
    // empty one.
    if (v.kind == 3) value.value.s = Duplicate(v.value.s ? v.value.s : "");
  });
}

char* afr_get_comphole_params(const void* list, int i) {
  return Guard(static_cast<char*>(nullptr), [&](CompoundHoleService& s) -> char* {
    void* r = Record(s, list, i);
    return r ? Duplicate(s.ParameterString(r).c_str()) : nullptr;
  });
}

int afr_del_param_string(char* text) {
  // Matches the new[] in Duplicate; null is allowed, since delete[] ignores it.
  delete[] text;
  return 1;
}

int afr_get_comphole_memberID(const void* list, int i, int j, FR_HOLE_PREPROCESSOR kind) {
  return Guard(0, [&](CompoundHoleService& s) {
    void* r = Record(s, list, i);
    void* member = r ? s.Member(r, j) : nullptr;
    int id = 0;
    // 0 also means that no member or id was found, so an id of 0 cannot be told from a failure.
    return member && s.MemberId(member, static_cast<int>(kind), id) ? id : 0;
  });
}

int afr_get_comphole_feature(void* record, int j, void*& member) {
  return Guard(0, [&](CompoundHoleService& s) {
    // A null record still answers 1 and leaves member as it was, so set member to null before the
    // call.
    if (record) member = s.Member(record, j);
    return 1;
  });
}

int afr_set_comphole_params(void* record, const char* name, double value) {
  return Guard(0, [&](CompoundHoleService& s) {
    // A null record is passed over with the answer 1, whereas the overload taking an
    // FRCompHoleParamValue answers 0.
    if (record) {
      FRCompHoleParamValue v;
      v.kind = 2;
      v.value.d = value;
      s.AddParameter(record, name, v);
    }
    return 1;
  });
}

int afr_set_comphole_params(void* record, const char* name, FRCompHoleParamValue value) {
  return Guard(0, [&](CompoundHoleService& s) {
    if (!record) return 0;
    s.AddParameter(record, name, value);
    return 1;
  });
}

int afr_get_hole_in_chain(void* members, int i, void*& hole) {
  return Guard(
      0, [&](CompoundHoleService& s) { return members ? s.MemberListEntry(members, i, hole) : 0; });
}

int afr_vol_get_hole_params(void* hole, double& firstRadius, double& secondRadius, double& angle,
                            double& depth) {
  return Guard(0, [&](CompoundHoleService& s) {
    return hole ? s.CoreHoleParams(hole, firstRadius, secondRadius, angle, depth) : 0;
  });
}

int afr_get_hole_params(void* hole, double& radius1, double& radius2, double& angle,
                        double& depth) {
  // This calls fr::Guarded directly, not Guard, so it works with no service registered.
  return fr::Guarded(
      0,
      [&] {
        // The cast from void* checks nothing: hole must be null or really point to an
        // FRHoleFeature.
        const auto* f = static_cast<const FRHoleFeature*>(hole);
        const FRHoleParam* p = f ? f->GetHoleParam() : nullptr;
        if (!p) return 0;
        radius1 = p->GetRadiusAtExtent1();
        radius2 = p->GetRadiusAtExtent2();
        depth = p->GetDepth();
        angle = 0.0;
        // The angle stays 0 unless the surface type is 3 or 4 and the parameters really are an
        // FRHoleConeParam.
        if (f->GetSurfaceType() == 3 || f->GetSurfaceType() == 4) {
          if (const auto* cone = dynamic_cast<const FRHoleConeParam*>(p))
            angle = cone->GetDraftAngle();
        }
        return 1;
      },
      fr::NotifyException);
}
