#pragma once

#include "base/FRExport.h"

// What reaches the host's notification function: a numeric progress code with an optional
// percentage, and the one process-wide registry that holds the host's function, its last
// answer (the continue flag), the mute flag and the manager whose outcome list receives
// error outcomes. Every sender builds a CMfgCallBack on the stack and hands it to Notify.
//
// The registry lives in the mappers' folder because the mappers send through it; the
// manager that registers itself here sits one level up and is only named.

class CFabscapeManager;

// The host-facing code. Only the numbers are fixed; the library sends 1 to 32 and 44 to 49.
using MfgCallBackCode = int;

class FR_API CMfgCallBackInfo {
 public:
  CMfgCallBackInfo() = default;
  CMfgCallBackInfo(const CMfgCallBackInfo&) = default;
  CMfgCallBackInfo& operator=(const CMfgCallBackInfo&) = default;
  virtual ~CMfgCallBackInfo() = default;

  // Whole numbers from 0 to 100, stored as doubles.
  void SetPercentageStatus(double percentage) { m_percentage = percentage; }
  double GetPercentageStatus() const { return m_percentage; }

 private:
  double m_percentage = 0.0;
};

// Owns its info. Not copyable: a copy would share the info and delete it twice.
class FR_API CMfgCallBack {
 public:
  CMfgCallBack() = default;
  // Takes ownership of info (may be null).
  CMfgCallBack(MfgCallBackCode code, CMfgCallBackInfo* info) : m_code(code), m_info(info) {}
  CMfgCallBack(const CMfgCallBack&) = delete;
  CMfgCallBack& operator=(const CMfgCallBack&) = delete;
  ~CMfgCallBack();

  void SetCallbackCode(MfgCallBackCode code) { m_code = code; }
  MfgCallBackCode GetCallbackCode() const { return m_code; }
  // Takes ownership of info; an info held before is deleted rather than leaked.
  void SetCallbackInfo(CMfgCallBackInfo* info);
  CMfgCallBackInfo* GetCallbackInfo() const { return m_info; }

 private:
  MfgCallBackCode m_code = 0;
  CMfgCallBackInfo* m_info = nullptr;
};

using MfgNotificationFunction = int (*)(const CMfgCallBack&);

// Every member works on the single process-wide state, whatever object it is called on.
// Single thread: one recognition runs at a time.
class FR_API CMfgCallBackRegistry {
 public:
  // Stores the host's function (null clears it) and sets the continue flag to 1.
  static void SetCallback(MfgNotificationFunction function);
  static MfgNotificationFunction GetCallback();
  // The manager whose outcome list receives error outcomes; null for none.
  static void SetManager(CFabscapeManager* manager);
  static CFabscapeManager* GetManager();
  // Stored unchanged. Only 1 lets the host be called again.
  static void SetContinue(int value);
  static int GetContinue();

  // Without a function, or while muted: 1, the continue flag untouched. Otherwise the host is
  // called only while the continue flag is 1, its answer becomes the flag, and the flag is
  // returned: a 0 answer stands until SetContinue(1) or SetCallback.
  static int Notify(CMfgCallBack& callback);
  // Polls the host with code 1 while the continue flag is 1: 1 when the run is to stop (the
  // continue flag is 0), else 0.
  static int CheckAbort();

  static void Mute();
  static void Unmute();
  static int IsMuted();
};

// Mutes the registry for a scope and restores the earlier state, also on an exception.
class FR_API CMfgMuteScope {
 public:
  CMfgMuteScope();
  CMfgMuteScope(const CMfgMuteScope&) = delete;
  CMfgMuteScope& operator=(const CMfgMuteScope&) = delete;
  ~CMfgMuteScope();

 private:
  int m_wasMuted;
};

namespace fr::mappers {

// Sends code (with the percentage when it is not negative) and answers Notify's result.
FR_API int NotifyHost(MfgCallBackCode code, double percentage = -1.0);

}  // namespace fr::mappers
