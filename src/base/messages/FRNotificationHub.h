#pragma once

#include "base/FRExport.h"

class CFRCallBackFunc;

// The process-wide notification hub through which every recogniser reports events to the
// host. Registrations stay until replaced. Single-threaded, unguarded.

// Stores the host's notification function and a second function that is kept but never
// called; either may be null. Neither the enabled flag nor the callback object changes.
FR_API void afr_register_notifications(int (*fn)(int, ...), void (*fn2)(int, char*));
// Stores the callback object (not owned; may be null).
FR_API void afr_register_callback_object(CFRCallBackFunc* object);
// Mutes and unmutes the notification function (not counted: one restart undoes any number
// of stops). The callback object is not muted.
FR_API void afr_stop_notify_application();
FR_API void afr_restart_notify_application();
// 1 while the notification function is enabled.
FR_API int afr_notify_application_enabled();

// Runs the callback object when one is registered (its answer becomes the result, which
// starts at 1); then, while enabled and only when the result is exactly 1, the
// notification function fn(code, data). Returns the last answer. An exception from the
// object propagates to the caller.
FR_API int afr_notify_application(int code, void* data);

// Mutes the notification function for a scope and restores the earlier state.
class FR_API FRMuteNotifications {
 public:
  FRMuteNotifications();
  FRMuteNotifications(const FRMuteNotifications&) = delete;
  FRMuteNotifications& operator=(const FRMuteNotifications&) = delete;
  ~FRMuteNotifications();

 private:
  int was_enabled_;
};
