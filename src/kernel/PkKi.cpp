/*
 * Answers calls that report through an ifail argument instead of a return value: body type, tagged
 * lists, and checking or saving a part. Each call wraps its work in a lambda passed to reported,
 * and the lambda's result is the error code. Bodies and lists live in the shared session, so a tag
 * is looked up with its expected kind before the object behind it is read. Positions in lists
 * count from 1.
 */
#include "kernel/ki.h"
#include "kernel/occt/Api.h"
#include "kernel/occt/PartIO.h"

using namespace fr::kernel;

namespace {

PK_ERROR_code_t listOf(KI_tag_t tag, int type, KiList*& out) {
  EntityRef ref;
  const PK_ERROR_code_t err = session().lookup(tag, Kind::list, ref);
  if (err != PK_ERROR_no_errors) return err;
  out = session().list(tag);
  return out->type == type ? PK_ERROR_no_errors : PK_ERROR_wrong_class;
}

// Copies n values from 1-based position start. With 3 values, start 2 and n 2 give 1 + 2 = 3 and
// pass, while start 3 and n 2 give 4 and are refused whole, with nothing copied.
template <typename T>
PK_ERROR_code_t readList(const std::vector<T>& values, int start, int n, T* out) {
  if (n < 0 || start < 1) return PK_ERROR_bad_value;
  if (n > 0 && !out) return PK_ERROR_null_arg;
  if (static_cast<size_t>(start - 1) + static_cast<size_t>(n) > values.size()) {
    return PK_ERROR_bad_value;
  }
  std::copy(values.begin() + (start - 1), values.begin() + (start - 1 + n), out);
  return PK_ERROR_no_errors;
}

}  // namespace

void ENBYTY(KI_tag_t body, int* body_type, int* ifail) {
  reported(ifail, [&] {
    if (!body_type) return PK_ERROR_null_arg;
    EntityRef ref;
    const PK_ERROR_code_t err = session().lookup(body, Kind::body, ref);
    if (err != PK_ERROR_no_errors) return err;
    *body_type = session().body(body)->view->bodyType;
    return PK_ERROR_no_errors;
  });
}

void CRLIST(int list_type, KI_tag_t* list, int* ifail) {
  reported(ifail, [&] {
    if (!list) return PK_ERROR_null_arg;
    if (list_type != KI_list_type_integer && list_type != KI_list_type_real &&
        list_type != KI_list_type_tag) {
      return PK_ERROR_bad_value;
    }
    *list = session().createList(list_type);
    return PK_ERROR_no_errors;
  });
  // Runs after reported has set the code, so a failed call leaves 0 rather than a stale tag.
  if (ifail && *ifail != 0 && list) *list = 0;
}

void PTTGLI(KI_tag_t list, int n, const KI_tag_t* tags, int* ifail) {
  reported(ifail, [&] {
    if (n < 0) return PK_ERROR_bad_value;
    if (n > 0 && !tags) return PK_ERROR_null_arg;
    KiList* l = nullptr;
    const PK_ERROR_code_t err = listOf(list, KI_list_type_tag, l);
    if (err != PK_ERROR_no_errors) return err;
    // Appends, so earlier positions stay valid: adding 3 tags to a list of 2 puts them at
    // positions 3 to 5.
    l->tags.insert(l->tags.end(), tags, tags + n);
    return PK_ERROR_no_errors;
  });
}

void GTTGLI(KI_tag_t list, int start, int n, KI_tag_t* tags, int* ifail) {
  reported(ifail, [&] {
    KiList* l = nullptr;
    const PK_ERROR_code_t err = listOf(list, KI_list_type_tag, l);
    return err != PK_ERROR_no_errors ? err : readList(l->tags, start, n, tags);
  });
}

void GTRLLI(KI_tag_t list, int start, int n, double* reals, int* ifail) {
  reported(ifail, [&] {
    KiList* l = nullptr;
    const PK_ERROR_code_t err = listOf(list, KI_list_type_real, l);
    return err != PK_ERROR_no_errors ? err : readList(l->reals, start, n, reals);
  });
}

void KI_list_length(KI_tag_t list, int* length, int* ifail) {
  reported(ifail, [&] {
    if (!length) return PK_ERROR_null_arg;
    EntityRef ref;
    const PK_ERROR_code_t err = session().lookup(list, Kind::list, ref);
    if (err != PK_ERROR_no_errors) return err;
    // Only a real list is counted by its reals; the other types are counted by tags.
    const KiList* l = session().list(list);
    *length = static_cast<int>(l->type == KI_list_type_real ? l->reals.size() : l->tags.size());
    return PK_ERROR_no_errors;
  });
}

void SESTPA(KI_tag_t part, int /*token*/, int* ifail) {
  reported(ifail, [&] {
    EntityRef ref;
    return session().lookup(part, Kind::body, ref);
  });
}

void SAVMOD(KI_tag_t part, int name_length, const char* name, int* ifail) {
  reported(ifail, [&] {
    if (!name) return PK_ERROR_null_arg;
    // Exactly name_length bytes: the name need not end with a NUL.
    if (name_length <= 0 || name_length >= PATH_MAX) return PK_ERROR_bad_file_name;
    // The length is checked first because a negative one would turn into a huge size_t here.
    const std::string path(name, static_cast<size_t>(name_length));
    if (!acceptableFileName(path)) return PK_ERROR_bad_file_name;
    EntityRef ref;
    const PK_ERROR_code_t err = session().lookup(part, Kind::body, ref);
    if (err != PK_ERROR_no_errors) return err;
    return writeBrep(session().body(part)->view->root, path);
  });
}
