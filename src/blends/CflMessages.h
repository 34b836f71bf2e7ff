#pragma once

// The message modules of chamfer and fillet work, both named "CFL": the progress codes sent
// to the host (FRCFLCallBack) and the error codes returned in outcomes (FRCflError). Codes
// are MessageCode(row).

#include "base/FRExport.h"
#include "base/messages/FRMessageModule.h"

extern FR_API FRMessageModule FRCFLCallBack;
namespace FRCFLCallBackRows {
enum : int {
  // Data: pointer to an int, the number of faces of the body.
  CFL_FACES_TO_PROCESS = 0,
  // Data: the face's tag; a 0 answer ends the pass's loop.
  CFL_POST_FACE_PROCESSED = 1,
  // Data: the accepted face's tag.
  CFL_POST_CHAMFER_RECOG = 2,
  CFL_POST_FILLET_RECOG = 3,
  CFL_POST_SUPPRESS = 4,
  CFL_POST_MIGRATE_TO_EDGE = 5,
  // Data: the CflChain pointer.
  CFL_POST_SUPPRESS_CHAIN = 6,
  CFL_POST_CHAMFIL_RECOG_ONE = 7,
  // No data.
  FILLET_REC_START = 8,
  FILLET_REC_END = 9,
  CHAMFER_REC_START = 10,
  CHAMFER_REC_END = 11,
  // Data: pointer to an int, the number of chains.
  CFL_CHAINS_TO_PROCESS = 12,
  CFL_SUPPRESSION_OVER = 13,
  // Data: the CflChain pointer.
  CFL_PRE_SUPPRESS_CHAIN = 14
};
}

extern FR_API FRMessageModule FRCflError;
namespace FRCflErrorRows {
enum : int {
  CFL_ERROR_exception = 0,
  CFL_SUPPRESSION_NO_CROSS_CURVE_REASON = 1,
  CFL_SUPPRESSION_CROSS_DELETE_FAILED = 2,
  CFL_SUPPRESSION_FACE_DELETE_FAILED = 3,
  CFL_SUPPRESSION_VBL_DELETE_FAILED = 4,
  CFL_SUPPRESSION_EDGE_COMPUTE_FAILED = 5,
  CFL_SUPPRESSION_VERTEX_COMPUTE_FAILED = 6,
  CFL_SUPPRESSION_INTERACTIONS = 7,
  CFL_SUPPRESSION_CUT_FAILED = 8,
  CFL_SUPPRESSION_DELFACE_FAILED = 9,
  CFL_SUPPRESSION_COMPUTE_GEOM_FAILED = 10,
  CFL_SUPPRESSION_SET_FINAL_GEOM_FAILED = 11,
  CFL_SUPPRESSION_CLIFF_EDGE_FILLET_FAILED = 12
};
}

// Sends a progress row of FRCFLCallBack to the host; the host's answer (1 go on, 0 stop).
FR_API int CflNotify(int row, void* data);
