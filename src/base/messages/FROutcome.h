#pragma once

#include "base/FRExport.h"
#include "base/messages/FRMessageModule.h"

#include <cstdio>

// Polymorphic base of error details.
class FR_API FRErrorInfo {
 public:
  FRErrorInfo() = default;
  FRErrorInfo(const FRErrorInfo&) = default;
  FRErrorInfo& operator=(const FRErrorInfo&) = default;
  virtual ~FRErrorInfo();
};

// The result of an operation: a message code (0 success, else a code of a registered
// module) with optional details. Copies share the details; nothing is ever deleted by an
// outcome.
class FR_API FROutcome {
 public:
  FROutcome(int code = 0, FRErrorInfo* info = nullptr) : code_(code), info_(info) {}
  FROutcome(const FROutcome&) = default;
  FROutcome& operator=(const FROutcome&) = default;
  ~FROutcome();

  int ok() const { return code_ == 0 ? 1 : 0; }
  int IsOk() const { return ok(); }
  int GetErrorCode() const { return code_; }
  FRErrorInfo* GetErrorInfo() const { return info_; }
  void SetErrorInfo(FRErrorInfo* info) { info_ = info; }
  void* GetErrorData() const { return data_; }
  void SetErrorData(void* data) { data_ = data; }

  FRMessage GetErrorMessage() const { return FRGetMessage(code_); }
  // The code's text; null for 0 and for codes of no module.
  const char* error_details() const;
  // The code's module name; null when the code has no module (0 included).
  const char* GetModuleName() const;
  // "Outcome: ok\n" or "Outcome: error number <code>\n"; nothing when f is null.
  void debug(std::FILE* f) const;

 private:
  int code_;
  FRErrorInfo* info_;
  void* data_ = nullptr;
};

// Debug-output hooks of the suppression dumps: they write nothing; 1.
FR_API int FRDebugPut(void* handle, int code);
FR_API int FRDebugPut(void* handle, FROutcome outcome);
