#pragma once

#include "base/FRExport.h"

// One row of a message table: the code name ("FR_FAILED") and its text (may be empty; null
// in the rows returned for unknown codes). A table ends with a row whose name is null.
struct FR_API FRMessage {
  const char* name;
  const char* text;
};

// A named table of message rows, registered with the code registry (FRMessageRegistry.h)
// by its constructor. Row i of the module with registration index k has the code
// i + stride * (k + 1); code 0 is success and belongs to no module. Codes are computed when
// asked, so every code made after loading uses the final stride.
//
// Modules are global objects, one per table, constructed while the library loads. Neither
// the name nor the table is copied: both must outlive the module.
class FR_API FRMessageModule {
 public:
  // Counts the rows up to the null name and registers the module.
  FRMessageModule(const char* name, const FRMessage* table);
  // Copies the four fields; registers nothing (the registry keeps naming the original).
  FRMessageModule(const FRMessageModule& other);
  FRMessageModule& operator=(const FRMessageModule& other);
  // Unregisters the module (only if it is the registered one) and clears the name.
  ~FRMessageModule();

  const char* GetModuleName() const { return name_; }
  int GetMessageCnt() const { return count_; }
  // Registration index, -1 when the registry refused the module.
  int GetIndex() const { return index_; }
  // i + stride * (index + 1) with the stride of the moment; i is not checked.
  int MessageCode(int i) const;
  // Row i, or {null, null} when i is outside the table.
  FRMessage GetMsg(int i) const;

 private:
  int index_;
  const char* name_;
  int count_;
  const FRMessage* table_;
};

// The registered module of a code; null for 0 and for a code of no registered module.
FR_API const FRMessageModule* FRGetModule(int code);
// {"SUCCESS", null} for 0; the code's row; {null, null} for a code of no module or row.
FR_API FRMessage FRGetMessage(int code);
// The name of the code's module; null for 0 and for a code of no registered module.
FR_API const char* FRGetModuleName(int code);
