#pragma once

// The turning callback and the turning module's messages. One process-wide slot holds the
// callback that turn recognition and the mill-turn profile builders ask before their long
// steps (an answer of 0 stops them) and through which the groove recogniser fetches the
// library's groove signatures (codes 0 to 5). The turn feature mapper installs its own
// callback around each region's run with a TfrCallBackScope. Single caller thread: one
// turning run at a time.

#include "base/messages/FRMessageModule.h"

#include <cstdint>

class AFR_Lin_List;

// The turning callback: a code and its data word; 0 means stop. The data is the signature
// list for codes 0 to 5, and whatever the sender documents otherwise (an address, a tag
// carried in the word, or null).
using TfrCallBack = int (*)(unsigned code, AFR_Lin_List* data);

// Installs a callback for a scope of work: Install keeps the callback it replaces, Restore
// puts that one back. Scopes nest; each Restore brings back what its own Install replaced.
class TfrCallBackScope {
 public:
  TfrCallBackScope() = default;
  TfrCallBackScope(const TfrCallBackScope&) = delete;
  TfrCallBackScope& operator=(const TfrCallBackScope&) = delete;

  void Install(TfrCallBack callback);
  void Restore();

 private:
  TfrCallBack m_previous = nullptr;
};

// Installs a callback for as long as it lives: the one before comes back when it ends,
// whichever way the work ends.
class TfrCallBackGuard {
 public:
  explicit TfrCallBackGuard(TfrCallBack callback) { m_scope.Install(callback); }
  ~TfrCallBackGuard() { m_scope.Restore(); }
  TfrCallBackGuard(const TfrCallBackGuard&) = delete;
  TfrCallBackGuard& operator=(const TfrCallBackGuard&) = delete;

 private:
  TfrCallBackScope m_scope;
};

// The installed callback's answer, or 1 (go on) when none is installed.
int TfrNotifyCallBack(unsigned code, void* data);
// The same with an entity tag carried in the data word itself (code 19 of the profile
// builders); TfrCallBackTag reads it back in a callback.
int TfrNotifyCallBackTag(unsigned code, int tag);
inline int TfrCallBackTag(const AFR_Lin_List* data) {
  return static_cast<int>(reinterpret_cast<std::intptr_t>(data));
}

// The turning module "Tfr". The mill-turn operations report these rows; row 3 is registered
// but sent by no operation.
extern FRMessageModule FRTfrError;
namespace FRTfrErrorRows {
enum : int {
  TFR_ERROR_exception = 0,
  TFR_REGION_Axis_Null = 1,
  TFR_REGION_not_created = 2,
  TFR_REGION_not_turn_region = 3,
  TFR_BLOCKPROFILE_failed = 4,
  TFR_ERROR_invalid_args = 5,
  TFR_MILLTURN_failed = 6
};
}
