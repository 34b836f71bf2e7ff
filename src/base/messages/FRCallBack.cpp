/*
 * Carries a message code and a data pointer to the host's callback object, and resolves the code
 * through the shared message lookups.
 */
#include "base/messages/FRCallBack.h"

#include "base/messages/detail/WriteCodeLine.h"

FRCallBackInfo::~FRCallBackInfo() = default;

FRCallBack::~FRCallBack() = default;

const char* FRCallBack::GetModuleName() const { return FRGetModuleName(code_); }

void FRCallBack::debug(std::FILE* f) const {
  fr::messages::detail::WriteCodeLine(f, "CallBack", code_);
}

CFRCallBackFunc::~CFRCallBackFunc() = default;

// The hub calls the notification function only after an answer of exactly 1, so the default lets
// it run.
int CFRCallBackFunc::Run(const FRCallBack&) { return 1; }
