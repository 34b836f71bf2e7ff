#pragma once

// The core's host notifications: rows of the module "AFR" and of "Common". With no host
// registered every notification answers 1.

#include "base/messages/FRBaseMessages.h"
#include "base/messages/FRNotificationHub.h"
#include "blends/extractor/AfrMessages.h"

namespace fr::core {

inline int NotifyAfr(int row, void* data) {
  return afr_notify_application(FRAfrCallBack.MessageCode(row), data);
}
inline int NotifyCommon(int row, void* data) {
  return afr_notify_application(FRCommonCallBack.MessageCode(row), data);
}
}  // namespace fr::core
