/*
 * Keeps named values of four kinds in one list of owned FRValue pointers. The public overloads
 * look the name up with FindValue and pass the result to set_value or get_value, where the C++
 * argument type selects the value class and a type check guards the cast. A name keeps the kind it
 * was first given until it is removed.
 */
#include "base/values/FRAttribSet.h"

#include "base/values/FRValue.h"

#include <cstring>

namespace {

// The value class of each kind a setter or getter works with.
template <class V>
struct Kind;
// An int is held as FRBoolVal and a long as FRLongVal, so AddValue("n", 1) followed by
// AddValue("n", 2L) answers 0 and leaves the first value in place.
template <>
struct Kind<int> {
  using Value = FRBoolVal;
};
template <>
struct Kind<long> {
  using Value = FRLongVal;
};
template <>
struct Kind<double> {
  using Value = FRDoubleVal;
};
template <>
struct Kind<const char*> {
  using Value = FRStringVal;
};

template <class T>
int set_value(FRValue* found, AFRList<FRValue*>& values, const char* name, T v) {
  using Value = typename Kind<T>::Value;
  // FindValue answers null for a null name as well as for an absent one, so without this test a
  // null name would add a nameless value.
  if (!name) return 0;
  if (found) {
    // The cast below is unchecked, so the stored type must match first.
    if (found->GetType() != Value::kType) return 0;
    static_cast<Value*>(found)->SetValue(v);
    return 1;
  }
  auto* value = new Value();
  value->SetValue(v);
  value->SetName(name);
  // From here the set owns the value, and DeleteAll or RemoveValue deletes it.
  values.push(value);
  return 1;
}

template <class T>
int get_value(const FRValue* found, T* v) {
  using Value = typename Kind<T>::Value;
  if (!found || found->GetType() != Value::kType) return 0;
  // The type has already matched, so a null v still gives the answer 1.
  if (v) *v = static_cast<const Value*>(found)->GetValue();
  return 1;
}

}  // namespace

// The list is already constructed and empty here, so the assignment's DeleteAll finds nothing to
// delete.
FRAttribSet::FRAttribSet(const FRAttribSet& other) { *this = other; }

FRAttribSet& FRAttribSet::operator=(const FRAttribSet& other) {
  // Without this test, DeleteAll would destroy the very values that are about to be cloned.
  if (this == &other) return *this;
  DeleteAll();
  for (int i = 0; i < other.values_.num_entry(); ++i) {
    // Cloning gives each set its own objects; sharing the pointers would delete them twice.
    if (const FRValue* value = other.values_[i]) values_.push(value->Clone());
  }
  return *this;
}

FRAttribSet::~FRAttribSet() { DeleteAll(); }

void FRAttribSet::DeleteAll() {
  // The list holds bare pointers, so the values are deleted here before clear drops the entries.
  for (int i = 0; i < values_.num_entry(); ++i) delete values_[i];
  values_.clear();
}

// Scans from the oldest entry. One match is enough, because set_value updates an existing name
// instead of adding it again.
FRValue* FRAttribSet::FindValue(const char* name) const {
  if (!name) return nullptr;
  for (int i = 0; i < values_.num_entry(); ++i) {
    FRValue* value = values_[i];
    if (value && value->GetName() && std::strcmp(value->GetName(), name) == 0) return value;
  }
  return nullptr;
}

int FRAttribSet::AddValue(const char* name, int v) {
  return set_value(FindValue(name), values_, name, v);
}
int FRAttribSet::AddValue(const char* name, long v) {
  return set_value(FindValue(name), values_, name, v);
}
int FRAttribSet::AddValue(const char* name, double v) {
  return set_value(FindValue(name), values_, name, v);
}
int FRAttribSet::AddValue(const char* name, const char* text) {
  return set_value(FindValue(name), values_, name, text);
}

int FRAttribSet::GetValue(const char* name, int& v) const { return get_value(FindValue(name), &v); }
int FRAttribSet::GetValue(const char* name, long& v) const {
  return get_value(FindValue(name), &v);
}
int FRAttribSet::GetValue(const char* name, double& v) const {
  return get_value(FindValue(name), &v);
}
int FRAttribSet::GetValue(const char* name, const char*& text) const {
  return get_value(FindValue(name), &text);
}
int FRAttribSet::GetValue(const char* name, int* v) const { return get_value(FindValue(name), v); }
int FRAttribSet::GetValue(const char* name, long* v) const { return get_value(FindValue(name), v); }
int FRAttribSet::GetValue(const char* name, double* v) const {
  return get_value(FindValue(name), v);
}

int FRAttribSet::RemoveValue(const char* name) {
  FRValue* value = FindValue(name);
  if (!value) return 0;
  // The pointer leaves the list before the delete, so the set never holds a dangling entry.
  values_.remove(value);
  delete value;
  return 1;
}
