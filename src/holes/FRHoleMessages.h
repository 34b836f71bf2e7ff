#pragma once

// The hole library's two message modules, both named "GHL". Codes are
// Module.MessageCode(row); the row indices below are what the hole library sends and what
// a host's progress handler compares against.

#include "base/messages/FRMessageModule.h"

// Errors of the entry functions.
extern FRMessageModule FRHoleError;
namespace FRHoleErrorRows {
enum : int { FRHOLE_ERROR_exception = 0, FRHOLE_ERROR_termination = 1 };
}

// Progress (every text empty). The rows carry data that does not always match their names:
// the face loop sends FRHOLE_CHAINS_TO_PROCESS with the face count, layer suppression
// FRHOLE_FEATURES_TO_PROCESS with the layer count and FRHOLE_FACES_TO_PROCESS per chain.
extern FRMessageModule FRHoleCallBack;
namespace FRHoleCallBackRows {
enum : int {
  FRHOLE_FACE_PROCESSED = 0,
  FRHOLE_POST_FEATURE_RECOG = 1,
  FRHOLE_CHAIN_FEATURE_PROCESSED = 2,
  FRHOLE_POST_CHAIN_CREATE = 3,
  FRHOLE_POST_SUPPRESS_LAYER = 4,
  FRHOLE_POST_SUPPRESS_CHAIN = 5,
  FRHOLE_FACES_TO_PROCESS = 6,
  FRHOLE_CHAINS_TO_PROCESS = 7,
  FRHOLE_LAYERS_TO_PROCESS = 8,
  FRHOLE_FEATURES_TO_PROCESS = 9,
  FRHOLE_LAYER_CREATED = 10,
  FRHOLE_LAYERS_TO_PROCESS_FOR_COAXIALITY = 11,
  FRHOLE_LAYER_PROCESSED_FOR_COAXIALITY = 12,
  FRHOLE_COAXCHAIN_CREATED = 13
};
}

namespace fr::holes {

// The host's answer to a progress row with its data: 0 to stop.
int NotifyProgress(int row, void* data);
// The common stop query: 1 when the host wants to stop.
int HostWantsToStop();

// One run's progress: each report goes to the host, and a zero answer is remembered so the
// entry can tell a stopped run from a finished one.
class HostProgress {
 public:
  // The host's answer (NotifyProgress): 0 to stop.
  int Notify(int row, void* data);
  // 1 once the host answered a report with 0.
  int Stopped() const { return m_stopped; }

 private:
  int m_stopped = 0;
};

}  // namespace fr::holes
