#pragma once

#include "base/FRExport.h"
#include "base/messages/FRMessageModule.h"

#include <cstdio>

// Holder of one untyped data pointer (not owned) carried by a progress event.
class FR_API FRCallBackInfo {
 public:
  explicit FRCallBackInfo(void* data = nullptr) : data_(data) {}
  FRCallBackInfo(const FRCallBackInfo&) = default;
  FRCallBackInfo& operator=(const FRCallBackInfo&) = default;
  virtual ~FRCallBackInfo();

  void* GetCallBackData() const { return data_; }

 private:
  void* data_;
};

// One progress or notification event: a message code and its data holder (not owned).
class FR_API FRCallBack {
 public:
  FRCallBack(int code = 0, FRCallBackInfo* info = nullptr) : code_(code), info_(info) {}
  FRCallBack(const FRCallBack&) = default;
  FRCallBack& operator=(const FRCallBack&) = default;
  ~FRCallBack();

  int GetCallBackCode() const { return code_; }
  FRCallBackInfo* GetCallBackInfo() const { return info_; }
  void SetCallBackInfo(FRCallBackInfo* info) { info_ = info; }
  int ok() const { return code_ == 0 ? 1 : 0; }
  FRMessage GetCallBackMessage() const { return FRGetMessage(code_); }
  // The code's module name, or null.
  const char* GetModuleName() const;
  // "CallBack: ok\n" or "CallBack: error number <code>\n"; nothing when f is null.
  void debug(std::FILE* f) const;

 private:
  int code_;
  FRCallBackInfo* info_;
};

// Interface of a callback object that receives events; the answer is 0 to stop, any other
// value to go on. The base ignores the event and answers 1.
class FR_API CFRCallBackFunc {
 public:
  CFRCallBackFunc() = default;
  CFRCallBackFunc(const CFRCallBackFunc&) = default;
  CFRCallBackFunc& operator=(const CFRCallBackFunc&) = default;
  virtual ~CFRCallBackFunc();

  virtual int Run(const FRCallBack& event);
};
