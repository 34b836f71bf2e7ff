#include "base/messages/FRCallBack.h"

FRCallBackInfo::~FRCallBackInfo() { data_ = nullptr; }

FRCallBack::~FRCallBack() { info_ = nullptr; }

const char* FRCallBack::GetModuleName() const {
  const FRMessageModule* module = FRGetModule(code_);
  return module ? module->GetModuleName() : nullptr;
}

void FRCallBack::debug(std::FILE* f) const {
  if (!f) return;
  if (code_ == 0)
    std::fprintf(f, "CallBack: ok\n");
  else
    std::fprintf(f, "CallBack: error number %d\n", code_);
}

CFRCallBackFunc::~CFRCallBackFunc() = default;

int CFRCallBackFunc::Run(const FRCallBack&) { return 1; }
