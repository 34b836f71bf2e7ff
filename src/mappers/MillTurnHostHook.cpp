// The host's progress function for the mill-turn region functions, which sit below this
// folder: registered with them when the library loads.

#include "mappers/CMfgCallBack.h"
#include "turn/millturn/MillTurnHooks.h"

namespace {

int NotifyMillTurnHost(int code) {
  CMfgCallBack callback(code, nullptr);
  return CMfgCallBackRegistry::Notify(callback);
}

[[maybe_unused]] const bool kMillTurnHostRegistered = [] {
  fr::turn::GetMillTurnHooks().notifyHost = &NotifyMillTurnHost;
  return true;
}();

}  // namespace
