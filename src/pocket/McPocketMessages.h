#pragma once

// Pocket recognition's two message modules, both named "MCPOCKET". Codes are
// Module.MessageCode(row), never a number kept elsewhere.

#include "base/messages/FRMessageModule.h"

// Progress (every text empty). The recognisers, the chainer, the profiler and the
// suppressor send these through afr_notify_application; a 0 answer stops the stage that
// asked. The second pipeline sends none.
extern FRMessageModule FRMcPocketProgress;
namespace FRMcPocketProgressRows {
enum : int {
  FRMCPOCKET_FACE_PROCESSED = 0,
  FRMCPOCKET_POST_FEATURE_RECOG = 1,
  FRMCPOCKET_POST_CHAIN_CREATE = 2,
  FRMCPOCKET_LOCAL_PROFILE_DONE = 3,
  FRMCPOCKET_SHEET_MODEL_DONE = 4,
  FRMCPOCKET_FINAL_PROFILE_DONE = 5,
  FRMCPOCKET_PRE_FEAT_SUPPRESS = 6,
  FRMCPOCKET_POST_FEAT_SUPPRESS = 7,
  FRMCPOCKET_START_THROUGH_POCKET_RECOGNIZER = 8,
  FRMCPOCKET_THROUGH_CLUES_TO_PROCESS = 9,
  FRMCPOCKET_THROUGH_CLUE_PROCESSED = 10,
  FRMCPOCKET_END_THROUGH_POCKET_RECOGNIZER = 11,
  FRMCPOCKET_START_BLIND_POCKET_RECOGNIZER = 12,
  FRMCPOCKET_BLIND_PHASEONE_FACES_TO_PROCESS = 13,
  FRMCPOCKET_BLIND_PHASEONE_FACE_PROCESSED = 14,
  FRMCPOCKET_BLIND_PHASETWO_FACES_TO_PROCESS = 15,
  FRMCPOCKET_BLIND_PHASETWO_FACE_PROCESSED = 16,
  FRMCPOCKET_END_BLIND_POCKET_RECOGNIZER = 17,
  FRMCPOCKET_START_PROFILER = 18,
  FRMCPOCKET_PROFILER_CLUSTERS_TO_PROCESS = 19,
  FRMCPOCKET_PROFILER_CLUSTER_PROCESSED = 20,
  FRMCPOCKET_END_PROFILER = 21
};
}

// Errors of the entry functions and of the floor analysis.
extern FRMessageModule FRMcPocketError;
namespace FRMcPocketErrorRows {
enum : int { MCPOCKET_ERROR_exception = 0, MCPOCKET_RECOGNITION_FAILED_insufficient_data = 1 };
}

namespace fr::pocket {

// The host's answer to a progress row with its data: 0 asks to stop.
int NotifyProgress(int row, void* data);
// The outcome code of an error row.
int ErrorCode(int row);

}  // namespace fr::pocket
