/*
 * Carries progress codes from the library to the host and remembers whether the host wants to go
 * on. Senders pass through Notify, which consults the one shared registry; CheckAbort polls by the
 * same route. The scope classes save part of that registry on entry and put it back on exit, so
 * they must be destroyed in reverse order of creation.
 */
#include "mappers/CMfgCallBack.h"

namespace {

struct RegistryState {
  MfgNotificationFunction function;
  int continueFlag;
  int muted;
  CFabscapeManager* manager;
};

// Constant-initialised, so valid before any static initialiser runs.
RegistryState registry = {nullptr, 1, 0, nullptr};

}  // namespace

CMfgCallBack::~CMfgCallBack() { delete m_info; }

void CMfgCallBack::SetCallbackInfo(CMfgCallBackInfo* info) {
  // Setting the same info again must do nothing, or the delete below would leave m_info pointing
  // at freed memory.
  if (info == m_info) return;
  delete m_info;
  m_info = info;
}

void CMfgCallBackRegistry::SetCallback(MfgNotificationFunction function) {
  registry.function = function;
  registry.continueFlag = 1;
}

MfgNotificationFunction CMfgCallBackRegistry::GetCallback() { return registry.function; }

void CMfgCallBackRegistry::SetManager(CFabscapeManager* manager) { registry.manager = manager; }

CFabscapeManager* CMfgCallBackRegistry::GetManager() { return registry.manager; }

void CMfgCallBackRegistry::SetContinue(int value) { registry.continueFlag = value; }

int CMfgCallBackRegistry::GetContinue() { return registry.continueFlag; }

int CMfgCallBackRegistry::Notify(CMfgCallBack& callback) {
  if (!registry.function) return 1;
  if (registry.muted == 1) return 1;
  if (registry.continueFlag == 1) registry.continueFlag = registry.function(callback);
  return registry.continueFlag;
}

int CMfgCallBackRegistry::CheckAbort() {
  if (registry.continueFlag == 1) {
    CMfgCallBack poll(1, nullptr);
    registry.continueFlag = Notify(poll);
  }
  return registry.continueFlag == 0 ? 1 : 0;
}

void CMfgCallBackRegistry::Mute() { registry.muted = 1; }

void CMfgCallBackRegistry::Unmute() { registry.muted = 0; }

int CMfgCallBackRegistry::IsMuted() { return registry.muted; }

// The old function and flag are saved before SetCallback resets the flag to 1.
CMfgCallbackScope::CMfgCallbackScope(MfgNotificationFunction function)
    : m_previous(registry.function), m_previousContinue(registry.continueFlag) {
  CMfgCallBackRegistry::SetCallback(function);
}

CMfgCallbackScope::~CMfgCallbackScope() {
  // Written directly, because SetCallback would set the flag to 1 and lose an earlier 0.
  registry.function = m_previous;
  registry.continueFlag = m_previousContinue;
}

CMfgMuteScope::CMfgMuteScope() : m_wasMuted(registry.muted) { registry.muted = 1; }

// Restores the saved value instead of 0, so an inner scope does not unmute an outer one.
CMfgMuteScope::~CMfgMuteScope() { registry.muted = m_wasMuted; }

namespace fr::mappers {

int NotifyHost(MfgCallBackCode code, double percentage) {
  CMfgCallBackInfo* info = nullptr;
  // 0.0 is a real percentage and gets an info; a negative value sends none. The callback deletes
  // the info when it goes out of scope.
  if (percentage >= 0.0) {
    info = new CMfgCallBackInfo;
    info->SetPercentageStatus(percentage);
  }
  CMfgCallBack callback(code, info);
  return CMfgCallBackRegistry::Notify(callback);
}

}  // namespace fr::mappers
