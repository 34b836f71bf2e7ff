/*
 * Gives an object its own attribute set, made on demand and copied in depth along with the object.
 */
#include "base/values/FRObject.h"

#include "base/values/FRAttribSet.h"

FRObject::FRObject(const FRObject& other)
    : attrib_(other.attrib_ ? new FRAttribSet(*other.attrib_) : nullptr) {}

FRObject& FRObject::operator=(const FRObject& other) {
  if (this == &other) return *this;
  // Copied before the delete, so a throwing allocation leaves the old set in place.
  FRAttribSet* copy = other.attrib_ ? new FRAttribSet(*other.attrib_) : nullptr;
  delete attrib_;
  attrib_ = copy;
  return *this;
}

FRObject::~FRObject() { delete attrib_; }

FRAttribSet* FRObject::GetAttrib() {
  if (!attrib_) attrib_ = new FRAttribSet();
  return attrib_;
}
