#pragma once

#include "base/FRExport.h"

class FRAttribSet;

// An object that owns a set of named values, created on first use. Copies get their own
// copy of the set (never a second owner of the same one). Not polymorphic.
class FR_API FRObject {
 public:
  FRObject() = default;
  FRObject(const FRObject& other);
  FRObject& operator=(const FRObject& other);
  ~FRObject();

  // The set, created empty on the first call.
  FRAttribSet* GetAttrib();
  // The set, or null while none was created.
  const FRAttribSet* PeekAttrib() const { return attrib_; }

 private:
  FRAttribSet* attrib_ = nullptr;
};

// Base of the recognisers' feature records.
class FRFeature : public FRObject {};
