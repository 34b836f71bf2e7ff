/*
 * Manages the heap copies of names and texts in attribute values and clones values through the
 * base class.
 */
#include "base/values/FRValue.h"

#include "base/values/DuplicateString.h"

using fr::values::DuplicateString;

FRValue::FRValue(const FRValue& other) : name_(DuplicateString(other.name_)) {}

FRValue::~FRValue() { delete[] name_; }

void FRValue::SetName(const char* name) {
  // Copied before the delete, so name may be the pointer GetName returned.
  char* copy = DuplicateString(name);
  delete[] name_;
  name_ = copy;
}

FRValue* FRValue::Clone() const { return new FRValue(*this); }

FRStringVal::FRStringVal(const FRStringVal& other)
    : FRValue(other), value_(DuplicateString(other.value_)) {}

FRStringVal::~FRStringVal() { delete[] value_; }

void FRStringVal::SetValue(const char* text) {
  char* copy = DuplicateString(text);
  delete[] value_;
  value_ = copy;
}

// Needed besides the base version, which would yield a plain FRValue without the text.
FRValue* FRStringVal::Clone() const { return new FRStringVal(*this); }
