// The work behind the core's flat compound-hole functions, registered when the library loads.

#include "core/api/AfrCompHoles.h"
#include "holes/generic/FRCompHole.h"

namespace {

// The core passes its lists as untyped pointers. Nothing checks the cast, so the pointer must be a
// template list of this library; the same holds for the two helpers below.
FRCompHoleTemplateList* Templates(const void* list) {
  return static_cast<FRCompHoleTemplateList*>(const_cast<void*>(list));
}
FRCompHoleList* Results(const void* list) {
  return static_cast<FRCompHoleList*>(const_cast<void*>(list));
}
FRCompHole* Rec(const void* record) { return static_cast<FRCompHole*>(const_cast<void*>(record)); }

// The source over the holes of that recogniser; null for any other kind.
std::unique_ptr<GFHoleInfoInterface> MakeSource(int kind, void* holes) {
  // The kind alone decides how the pointer is read, so it must name the recogniser that made the
  // list.
  if (kind == FR_HOLE_PREPROCESSOR_AFR) {
    return std::make_unique<GFAFRHoleInfoInterface>(static_cast<const AFR_FEATURE_LIST*>(holes));
  }
  if (kind == FR_HOLE_PREPROCESSOR_GENHOLE) {
    return std::make_unique<GFGenHoleInfoInterface>(
        static_cast<const AFRList<FFeatureCoaxChain*>*>(holes));
  }
  if (kind == FR_HOLE_PREPROCESSOR_GHL) {
    return std::make_unique<GFGhlInfoInterface>(static_cast<const AFRList<FRHoleChain*>*>(holes));
  }
  return nullptr;
}

// Gives the core untyped handles to template lists, result lists and records. Lists handed out are
// the caller's to free through DeleteTemplates and DeleteResults. Names and strings returned as
// pointers belong to the template or record they came from and end with it.
class Service : public fr::core::CompoundHoleService {
 public:
  // A null list makes a new one, and a negative n appends all twelve types. Otherwise unknown
  // types are skipped, so the list can grow by less than n: types 1, 13 and 8 add two templates.
  void* MakeDefaultTemplates(void* list, int n, const int* types, const char** names) override {
    // Owns a newly made list until the end, so that an exception while filling it does not leak
    // it. For a list passed in, it stays null and the release does nothing.
    std::unique_ptr<FRCompHoleTemplateList> made;
    FRCompHoleTemplateList* out = Templates(list);
    if (!out) {
      made = std::make_unique<FRCompHoleTemplateList>();
      out = made.get();
    }
    if (n < 0) {
      FRCompHoleAppendDefaultTemplates(*out);
    } else {
      for (int k = 0; k < n; ++k) {
        if (auto t = FRCompHoleDefaultTemplate(types[k], names[k])) out->push_back(std::move(t));
      }
    }
    (void)made.release();
    return out;
  }

  int AddUserTemplate(void* list, const char* name, const char** symbols, int count,
                      int (*check)(void*), int (*params)(void*), int prefixFlag) override {
    std::vector<std::string> names;
    // A null symbol becomes an empty string instead of being dropped, which keeps the later
    // symbols in their places.
    for (int k = 0; k < count; ++k) names.emplace_back(symbols[k] ? symbols[k] : "");
    Templates(list)->push_back(FRCompHoleUserTemplate(name, names, check, params, prefixFlag));
    return 1;
  }

  int AddFaceTemplate(void* list, const char* name, const AFRList<int>& faces,
                      int prefixFlag) override {
    auto t = FRCompHoleTemplateFromFaces(name, faces, prefixFlag);
    // The list is unchanged when the faces give no template.
    if (!t) return 0;
    Templates(list)->push_back(std::move(t));
    return 1;
  }

  int TemplateCount(const void* list) override { return static_cast<int>(Templates(list)->size()); }
  void* Template(const void* list, int i, const char*& name) override {
    // The index is not checked: i must lie from 0 to the count less one. For a null entry, name
    // keeps its old value.
    FRCompHoleTemplate* t = (*Templates(list))[static_cast<size_t>(i)].get();
    if (t) name = t->GetName().c_str();
    return t;
  }
  void DeleteTemplates(void* list) override { delete Templates(list); }

  // Null means an unknown kind or an empty template list. A run that finds nothing returns an
  // empty list instead, which still has to be freed.
  void* Extract(void* holes, const double* setupDirection, void* templates, int kind) override {
    std::unique_ptr<GFHoleInfoInterface> source = MakeSource(kind, holes);
    if (!source) return nullptr;
    auto results = std::make_unique<FRCompHoleList>();
    const FRUnitVector setup(setupDirection);
    if (!afr_match_compholes(source.get(), setup, *Templates(templates), *results)) return nullptr;
    return results.release();
  }
  void DeleteResults(void* list) override { delete Results(list); }
  int ResultCount(const void* list) override { return static_cast<int>(Results(list)->size()); }
  void* Result(const void* list, int i) override {
    // The record stays owned by the list, and i must be within its count.
    return (*Results(list))[static_cast<size_t>(i)].get();
  }

  int MemberCount(const void* record) override { return Rec(record)->GetMemberCount(); }
  void* Member(const void* record, int j) override { return Rec(record)->Member(j); }
  const char* Name(const void* record) override { return Rec(record)->GetName().c_str(); }
  void Direction(const void* record, double* xyz) override {
    // xyz needs room for three values.
    const FRUnitVector& d = Rec(record)->GetDirection();
    xyz[0] = d.x();
    xyz[1] = d.y();
    xyz[2] = d.z();
  }
  int ParameterCount(const void* record) override { return Rec(record)->GetParameterCount(); }
  int Parameter(const void* record, int j, const char*& name,
                FRCompHoleParamValue& value) override {
    // j starts at 1 with the parameter added last; outside the range, name and value are left as
    // they were.
    const FRCompHoleParam* p = Rec(record)->GetParameter(j);
    if (!p) return 0;
    name = p->name.c_str();
    value = FRCompHoleParamValue{};
    value.kind = p->kind;
    // Kinds 0 and 1 share the integer field. Only the field that fits the kind is filled.
    if (p->kind == 0 || p->kind == 1) value.value.i = p->i;
    if (p->kind == 2) value.value.d = p->d;
    // The cast only suits the field's type: the text is the record's own, so callers must not
    // change or free it.
    if (p->kind == 3) value.value.s = const_cast<char*>(p->s.c_str());
    return 1;
  }
  void AddParameter(void* record, const char* name, const FRCompHoleParamValue& value) override {
    Rec(record)->AddParameter(name, value);
  }
  std::string ParameterString(const void* record) override {
    return Rec(record)->ParameterString();
  }
  int MemberId(void* member, int kind, int& id) override {
    // The source is built without a hole list, since only the member itself is asked for its id.
    std::unique_ptr<GFHoleInfoInterface> source = MakeSource(kind, nullptr);
    if (!source) return 0;
    id = source->GetHoleFeatureID(member);
    return 1;
  }
  int MemberListEntry(void* members, int i, void*& hole) override {
    // The pointer must be a GFHoleList. For an index out of range the result is 0 and hole is not
    // touched.
    const auto* list = static_cast<const GFHoleList*>(members);
    if (i < 0 || i >= static_cast<int>(list->size())) return 0;
    hole = (*list)[static_cast<size_t>(i)];
    return 1;
  }
  int CoreHoleParams(void* hole, double& firstRadius, double& secondRadius, double& angle,
                     double& depth) override {
    // The angle comes before the radii in this call but after them in the method's own parameters.
    // The handle is read as an AFS, so it must not come from another recogniser.
    return GFAFRHoleParams(static_cast<AFS*>(hole), nullptr, nullptr, angle, firstRadius,
                           secondRadius, depth);
  }
};

// The constructor registers the service during static initialisation, with no call needed from
// outside. The service is a local static, so the registered pointer stays valid after the
// constructor returns.
struct CompHoleServiceRegistration {
  CompHoleServiceRegistration() {
    static Service service;
    fr::core::RegisterCompoundHoleService(&service);
  }
};
const CompHoleServiceRegistration kCompHoleRegistration;

}  // namespace
