/*
 * Builds the two tables of pocket message names and texts, wraps each in a message module, and
 * turns a caller's row number into a message code. Rows index the tables by position, so their
 * order must stay in step with the enums in the header.
 */
#include "pocket/McPocketMessages.h"

#include "base/messages/FRNotificationHub.h"

namespace {

// Row 4, FRMCPOCKET_SHEET_MODEL_DONE, is the fifth entry. A row inserted in the middle would shift
// each later one away from its enum value; the null pair stays last.
const FRMessage kMcPocketProgressRows[] = {
    {"FRMCPOCKET_FACE_PROCESSED", ""},
    {"FRMCPOCKET_POST_FEATURE_RECOG", ""},
    {"FRMCPOCKET_POST_CHAIN_CREATE", ""},
    {"FRMCPOCKET_LOCAL_PROFILE_DONE", ""},
    {"FRMCPOCKET_SHEET_MODEL_DONE", ""},
    {"FRMCPOCKET_FINAL_PROFILE_DONE", ""},
    {"FRMCPOCKET_PRE_FEAT_SUPPRESS", ""},
    {"FRMCPOCKET_POST_FEAT_SUPPRESS", ""},
    {"FRMCPOCKET_START_THROUGH_POCKET_RECOGNIZER", ""},
    {"FRMCPOCKET_THROUGH_CLUES_TO_PROCESS", ""},
    {"FRMCPOCKET_THROUGH_CLUE_PROCESSED", ""},
    {"FRMCPOCKET_END_THROUGH_POCKET_RECOGNIZER", ""},
    {"FRMCPOCKET_START_BLIND_POCKET_RECOGNIZER", ""},
    {"FRMCPOCKET_BLIND_PHASEONE_FACES_TO_PROCESS", ""},
    {"FRMCPOCKET_BLIND_PHASEONE_FACE_PROCESSED", ""},
    {"FRMCPOCKET_BLIND_PHASETWO_FACES_TO_PROCESS", ""},
    {"FRMCPOCKET_BLIND_PHASETWO_FACE_PROCESSED", ""},
    {"FRMCPOCKET_END_BLIND_POCKET_RECOGNIZER", ""},
    {"FRMCPOCKET_START_PROFILER", ""},
    {"FRMCPOCKET_PROFILER_CLUSTERS_TO_PROCESS", ""},
    {"FRMCPOCKET_PROFILER_CLUSTER_PROCESSED", ""},
    {"FRMCPOCKET_END_PROFILER", ""},
    {nullptr, nullptr},
};

const FRMessage kMcPocketErrorRows[] = {
    {"MCPOCKET_ERROR_exception", "An unknown exception occured in McPockets"},
    {"MCPOCKET_RECOGNITION_FAILED_insufficient_data",
     "Could not recognize due to insufficient data"},
    {nullptr, nullptr},
};

}  // namespace

// Progress first: the registry places the two by name and row count in any case.
FRMessageModule FRMcPocketProgress("MCPOCKET", kMcPocketProgressRows);
FRMessageModule FRMcPocketError("MCPOCKET", kMcPocketErrorRows);

namespace fr::pocket {

int NotifyProgress(int row, void* data) {
  return afr_notify_application(FRMcPocketProgress.MessageCode(row), data);
}

// Takes a row of the error table alone: 1 is insufficient data here, but
// FRMCPOCKET_POST_FEATURE_RECOG in the progress table.
int ErrorCode(int row) { return FRMcPocketError.MessageCode(row); }

}  // namespace fr::pocket
