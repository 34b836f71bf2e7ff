#pragma once

#include "base/FRExport.h"
#include "base/containers/AFRList.h"

class FRValue;

// A set of named values in insertion order; names are unique and compared with strcmp. The
// set owns its values. Every setter fails (0) when the name holds a value of another kind;
// int and long are different kinds. A null name is never found and never set.
class FR_API FRAttribSet {
 public:
  FRAttribSet() = default;
  // Deep copies: each set owns its own values.
  FRAttribSet(const FRAttribSet& other);
  FRAttribSet& operator=(const FRAttribSet& other);
  ~FRAttribSet();

  int AddValue(const char* name, int v);
  int AddValue(const char* name, long v);
  int AddValue(const char* name, double v);
  // Stores a heap copy of text.
  int AddValue(const char* name, const char* text);

  // 1 and v set when the name holds a value of that kind; else 0 and v unchanged.
  int GetValue(const char* name, int& v) const;
  int GetValue(const char* name, long& v) const;
  int GetValue(const char* name, double& v) const;
  // text points at the set's own copy, valid until the value is replaced or removed.
  int GetValue(const char* name, const char*& text) const;
  // Pointer forms of the same; a null pointer only tests presence of that kind.
  int GetValue(const char* name, int* v) const;
  int GetValue(const char* name, long* v) const;
  int GetValue(const char* name, double* v) const;

  // 1 removed (and deleted), 0 absent.
  int RemoveValue(const char* name);
  int GetCount() const { return values_.num_entry(); }

 private:
  FRValue* FindValue(const char* name) const;
  void DeleteAll();

  AFRList<FRValue*> values_;
};
