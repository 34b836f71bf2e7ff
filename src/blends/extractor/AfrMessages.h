#pragma once

// "AFR": the progress codes of the automatic recognition core, registered here because the
// chamfer and fillet extractor, which the core builds on, sends some of them. Every text is
// empty; codes are FRAfrCallBack.MessageCode(row).

#include "base/FRExport.h"
#include "base/messages/FRMessageModule.h"

extern FR_API FRMessageModule FRAfrCallBack;

namespace FRAfrCallBackRows {
enum : int {
  PRE_INIT = 0,
  POST_INIT = 1,
  PRE_FEATURE_EXTRACT = 2,
  AFR_UPDATION_FAILURE = 3,
  AFF_POTENTIAL_FEAT_COUNT = 4,
  AFR_VOLUME_INTRUSION_TEST = 5,
  // Data: the address of an int, the number of faces an extraction run looks at.
  CHAMFIL_FACES_TO_PROCESS = 6,
  CHAMFIL_POST_FACE_PROCESSED = 7,
  CHAMFIL_POST_CHAMFER_RECOG = 8,
  CHAMFIL_POST_FILLET_RECOG = 9,
  // No data; sent once per blend record a suppression handled.
  CHAMFIL_POST_SUPPRESS = 10,
  // Data: the tag of the edge the record moved to, itself cast to a pointer (0 for none).
  CHAMFIL_POST_MIGRATE_TO_EDGE = 11,
  // No data; a 0 answer stops a suppression of chains after the current chain.
  CHAMFIL_POST_SUPPRESS_CHAIN = 12,
  CHAMFIL_POST_CHAMFIL_RECOG_ONE = 13,
  PRESUPPRESS_ATOMIC_FORM_FEATURE = 14,
};
}
