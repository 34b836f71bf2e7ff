/*
 * Reports an exception to the host from a failure path, swallowing whatever the host throws,
 * because an exception leaving a noexcept function would end the process.
 */
#include "base/messages/FRGuard.h"

#include "base/messages/FRBaseMessages.h"
#include "base/messages/FRNotificationHub.h"

namespace fr {

void NotifyException() noexcept {
  int zero = 0;
  try {
    (void)afr_notify_application(
        FRCommonCallBack.MessageCode(FRCommonCallBackRows::AFR_EXCEPTION), &zero);
  } catch (...) {
  }
}

}  // namespace fr
