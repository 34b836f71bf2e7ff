/*
 * Builds the two hole message modules from static row tables and passes the library's reports and
 * stop query to the host through afr_notify_application. The module turns a row number into a code
 * first, and HostProgress also remembers a zero answer.
 */
#include "holes/FRHoleMessages.h"

#include "base/messages/FRBaseMessages.h"
#include "base/messages/FRNotificationHub.h"

namespace {

const FRMessage kHoleErrorRows[] = {
    {"FRHOLE_ERROR_exception", "An unknown exception occured in GHL"},
    {"FRHOLE_ERROR_termination", "Process has been Terminated/Abort by User"},
    {nullptr, nullptr},
};

// Position gives the row number, so the order must match FRHoleCallBackRows; the null pair ends
// the table.
const FRMessage kHoleCallBackRows[] = {
    {"FRHOLE_FACE_PROCESSED", ""},
    {"FRHOLE_POST_FEATURE_RECOG", ""},
    {"FRHOLE_CHAIN_FEATURE_PROCESSED", ""},
    {"FRHOLE_POST_CHAIN_CREATE", ""},
    {"FRHOLE_POST_SUPPRESS_LAYER", ""},
    {"FRHOLE_POST_SUPPRESS_CHAIN", ""},
    {"FRHOLE_FACES_TO_PROCESS", ""},
    {"FRHOLE_CHAINS_TO_PROCESS", ""},
    {"FRHOLE_LAYERS_TO_PROCESS", ""},
    {"FRHOLE_FEATURES_TO_PROCESS", ""},
    {"FRHOLE_LAYER_CREATED", ""},
    {"FRHOLE_LAYERS_TO_PROCESS_FOR_COAXIALITY", ""},
    {"FRHOLE_LAYER_PROCESSED_FOR_COAXIALITY", ""},
    {"FRHOLE_COAXCHAIN_CREATED", ""},
    {nullptr, nullptr},
};

}  // namespace

FRMessageModule FRHoleError("GHL", kHoleErrorRows);
FRMessageModule FRHoleCallBack("GHL", kHoleCallBackRows);

namespace fr::holes {

int NotifyProgress(int row, void* data) {
  return afr_notify_application(FRHoleCallBack.MessageCode(row), data);
}

int HostProgress::Notify(int row, void* data) {
  if (NotifyProgress(row, data) != 0) return 1;
  // Stays set even if a later report is answered with nonzero.
  m_stopped = 1;
  return 0;
}

int HostWantsToStop() {
  // Turns the answer round: the host's 0 becomes 1 here, unlike in NotifyProgress.
  return afr_notify_application(FRCommonCallBack.MessageCode(FRCommonCallBackRows::ABORT_STATUS),
                                nullptr) == 0
             ? 1
             : 0;
}

}  // namespace fr::holes
