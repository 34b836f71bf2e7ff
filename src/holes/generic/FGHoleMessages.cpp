/*
 * Turns a row number into the GHL module's message code and passes it to the host with the
 * caller's data.
 */
#include "holes/generic/FGHoleMessages.h"

#include "base/messages/FRNotificationHub.h"

namespace {

// Rows stand in the order of the FGHoleCallBackRows values, and a null row ends the table.
const FRMessage kGenericHoleRows[] = {
    {"GHL_POST_RECOG", ""},
    {"GHL_POST_COAX_CHAIN_RECOG", ""},
    {"GHL_POST_COAX_CHAIN_SUPPRESS", ""},
    {"GHL_POST_COAX_CHAIN_COPY_CREATION", ""},
    {"GHL_POST_INTERACTION_INFO_GENERATION", ""},
    {"GHL_POST_LAYER_SUPPRESS", ""},
    {nullptr, nullptr},
};

}  // namespace

FRMessageModule FGHoleCallBack("GHL", kGenericHoleRows);

void FGHoleNotify(int row, void* data) {
  (void)afr_notify_application(FGHoleCallBack.MessageCode(row), data);
}
