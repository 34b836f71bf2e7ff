#include "turn/TfrCallBack.h"

#include "base/containers/AFR_Lin_List.h"

namespace {

TfrCallBack& Slot() {
  static TfrCallBack installed = nullptr;
  return installed;
}

const FRMessage kTfrErrorRows[] = {
    {"TFR_ERROR_exception", "An unknown exception occured in TFR"},
    {"TFR_REGION_Axis_Null", "Axis is Null for Region finding in TFR"},
    {"TFR_REGION_not_created", "Regions could not be created"},
    {"TFR_REGION_not_turn_region", "Not a turn region"},
    {"TFR_BLOCKPROFILE_failed", "Unable to create block profile"},
    {"TFR_ERROR_invalid_args", "Invalid arguments"},
    {"TFR_MILLTURN_failed", "Unable to create turn sheet body"},
    {nullptr, nullptr},
};

}  // namespace

FRMessageModule FRTfrError("Tfr", kTfrErrorRows);

void TfrCallBackScope::Install(TfrCallBack callback) {
  m_previous = Slot();
  Slot() = callback;
}

void TfrCallBackScope::Restore() { Slot() = m_previous; }

int TfrNotifyCallBack(unsigned code, void* data) {
  const TfrCallBack callback = Slot();
  return callback ? callback(code, static_cast<AFR_Lin_List*>(data)) : 1;
}

int TfrNotifyCallBackTag(unsigned code, int tag) {
  return TfrNotifyCallBack(code, reinterpret_cast<void*>(static_cast<std::intptr_t>(tag)));
}
