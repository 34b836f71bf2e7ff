/*
 * Describes an operation's result by looking its code up at each call, so the text and module name
 * depend on the modules registered at that moment.
 */
#include "base/messages/FROutcome.h"

#include "base/messages/detail/WriteCodeLine.h"

FRErrorInfo::~FRErrorInfo() = default;

FROutcome::~FROutcome() = default;

const char* FROutcome::error_details() const {
  return code_ == 0 ? nullptr : GetErrorMessage().text;
}

const char* FROutcome::GetModuleName() const { return FRGetModuleName(code_); }

void FROutcome::debug(std::FILE* f) const {
  fr::messages::detail::WriteCodeLine(f, "Outcome", code_);
}

int FRDebugPut(void*, int) { return 1; }

int FRDebugPut(void*, FROutcome) { return 1; }
