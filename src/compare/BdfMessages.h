#pragma once

// The body comparison's two message modules: "BDF", the error codes of its entries and pair
// records, and "BDiff", the progress codes it sends to its own progress function
// (BdfNotify). Codes are MessageCode(row); never store one in a static initialiser.

#include "base/FRExport.h"
#include "base/messages/FRMessageModule.h"

extern FR_API FRMessageModule FRBdfError;
namespace FRBdfErrorRows {
enum : int { BDF_ERROR_exception = 0, BDF_ERROR_general_error = 1 };
}

extern FR_API FRMessageModule FRBDiffCallBack;
namespace FRBDiffCallBackRows {
enum : int {
  NUM_BOX_CLASHING_FACE_PAIRS = 0,
  NUM_FACE_PAIR_PROCESSED_FOR_GEOMETRY_COMPARISON = 1,
  NUM_GEOMETRY_MATCHING_FACE_PAIRS = 2,
  NUM_FACE_PAIR_PROCESSED_FOR_INTERACTION_TYPE = 3,
  NUM_BOX_CLASHING_STAGE1_CALLBACKS = 4,
  BOX_CLASHING_STAGE1_CALLBACK = 5,
  BOX_CLASHING_STAGE1_OVER = 6,
  NUM_BOX_CLASHING_STAGE2_CALLBACKS = 7,
  BOX_CLASHING_STAGE2_CALLBACK = 8,
  BOX_CLASHING_STAGE2_OVER = 9,
  NUM_BOX_CLASHING_STAGE3_CALLBACKS = 10,
  BOX_CLASHING_STAGE3_CALLBACK = 11,
  BOX_CLASHING_STAGE3_OVER = 12
};
}

// The outcome codes the comparison hands out.
FR_API int BdfGeneralErrorCode();
FR_API int BdfExceptionCode();
