/*
 * Keeps one callback pointer in a function-local static, which the scope class swaps and both
 * notify functions read at call time.
 */
#include "turn/TfrCallBack.h"

#include "base/containers/AFR_Lin_List.h"

namespace {

TfrCallBack& Slot() {
  static TfrCallBack installed = nullptr;
  return installed;
}

}  // namespace

void TfrCallBackScope::Install(TfrCallBack callback) {
  m_previous = Slot();
  Slot() = callback;
}

void TfrCallBackScope::Restore() { Slot() = m_previous; }

int TfrNotifyCallBack(unsigned code, void* data) {
  const TfrCallBack callback = Slot();
  return callback ? callback(code, static_cast<AFR_Lin_List*>(data)) : 1;
}

// The tag is the pointer's value itself, so a callback must not dereference it.
int TfrNotifyCallBackTag(unsigned code, int tag) {
  return TfrNotifyCallBack(code, reinterpret_cast<void*>(static_cast<std::intptr_t>(tag)));
}
