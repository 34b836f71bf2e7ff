/*
 * Passes each event to the host in two stages: first the callback object, then the plain
 * notification function, if the object's answer and the enabled flag allow it. Both stages read
 * one shared record, which the register functions overwrite and the scope classes save and put
 * back. Scopes must end in reverse order of their creation, or an older registration replaces a
 * newer one.
 */
#include "base/messages/FRNotificationHub.h"

#include "base/messages/FRCallBack.h"

namespace {

struct HubRecord {
  int (*notify)(int, ...);
  // Stored for the host, never called.
  void (*second)(int, char*);
  CFRCallBackFunc* object;
  int enabled;
};

// Constant-initialised: valid before any other file's static initialiser runs.
HubRecord hub = {nullptr, nullptr, nullptr, 1};

}  // namespace

void afr_register_notifications(int (*fn)(int, ...), void (*fn2)(int, char*)) {
  hub.notify = fn;
  hub.second = fn2;
}

void afr_register_callback_object(CFRCallBackFunc* object) { hub.object = object; }

void afr_stop_notify_application() { hub.enabled = 0; }

void afr_restart_notify_application() { hub.enabled = 1; }

int afr_notify_application_enabled() { return hub.enabled; }

int afr_notify_application(int code, void* data) {
  int result = 1;
  if (hub.object) {
    // The holder and the event live on this stack frame, so the object must not keep their
    // addresses after Run returns.
    FRCallBackInfo info(data);
    const FRCallBack event(code, &info);
    result = hub.object->Run(event);
  }
  if (!hub.enabled) return result;
  // An answer of 0 or 2 from the object skips the function and goes back to the caller unchanged.
  if (hub.notify && result == 1) result = hub.notify(code, data);
  return result;
}

// Saving the flag makes scopes nest: an inner one saves 0 and restores 0, so only the outermost
// can enable the function again.
FRMuteNotifications::FRMuteNotifications() : was_enabled_(hub.enabled) { hub.enabled = 0; }

FRMuteNotifications::~FRMuteNotifications() { hub.enabled = was_enabled_; }

FRNotificationScope::FRNotificationScope(int (*fn)(int, ...))
    : previous_(hub.notify), previousSecond_(hub.second) {
  // Registering replaces both functions, which is why the second is saved too although the scope
  // only sets the first.
  afr_register_notifications(fn, nullptr);
}

FRNotificationScope::~FRNotificationScope() {
  afr_register_notifications(previous_, previousSecond_);
}

FRCallbackObjectScope::FRCallbackObjectScope(CFRCallBackFunc* object) : previous_(hub.object) {
  afr_register_callback_object(object);
}

FRCallbackObjectScope::~FRCallbackObjectScope() { afr_register_callback_object(previous_); }
