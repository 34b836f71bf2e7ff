#include "base/values/FRValue.h"

#include <cstring>

namespace {
char* heap_copy(const char* text) {
  if (!text) return nullptr;
  const std::size_t n = std::strlen(text) + 1;
  char* copy = new char[n];
  std::memcpy(copy, text, n);
  return copy;
}
}  // namespace

FRValue::FRValue(const FRValue& other) : name_(heap_copy(other.name_)) {}

FRValue::~FRValue() { delete[] name_; }

void FRValue::SetName(const char* name) {
  char* copy = heap_copy(name);
  delete[] name_;
  name_ = copy;
}

FRValue* FRValue::Clone() const { return new FRValue(*this); }

FRStringVal::FRStringVal(const FRStringVal& other)
    : FRValue(other), value_(heap_copy(other.value_)) {}

FRStringVal::~FRStringVal() { delete[] value_; }

void FRStringVal::SetValue(const char* text) {
  char* copy = heap_copy(text);
  delete[] value_;
  value_ = copy;
}

FRValue* FRStringVal::Clone() const { return new FRStringVal(*this); }
