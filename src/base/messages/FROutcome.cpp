#include "base/messages/FROutcome.h"

FRErrorInfo::~FRErrorInfo() = default;

FROutcome::~FROutcome() {
  info_ = nullptr;
  data_ = nullptr;
}

const char* FROutcome::error_details() const {
  return code_ == 0 ? nullptr : GetErrorMessage().text;
}

const char* FROutcome::GetModuleName() const {
  const FRMessageModule* module = FRGetModule(code_);
  return module ? module->GetModuleName() : nullptr;
}

void FROutcome::debug(std::FILE* f) const {
  if (!f) return;
  if (code_ == 0)
    std::fprintf(f, "Outcome: ok\n");
  else
    std::fprintf(f, "Outcome: error number %d\n", code_);
}

int FRDebugPut(void*, int) { return 1; }

int FRDebugPut(void*, FROutcome) { return 1; }
