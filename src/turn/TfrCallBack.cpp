#include "turn/TfrCallBack.h"

namespace {
TfrCallBack& Slot() {
  static TfrCallBack slot = nullptr;
  return slot;
}
}  // namespace

void TfrCallBackScope::Install(TfrCallBack callback) {
  previous = Slot();
  Slot() = callback;
}
void TfrCallBackScope::Restore() { Slot() = previous; }

int TfrNotifyCallBack(unsigned code, void* data) {
  TfrCallBack cb = Slot();
  return cb ? cb(code, static_cast<AFR_Lin_List*>(data)) : 1;
}
