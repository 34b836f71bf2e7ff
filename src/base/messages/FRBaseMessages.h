#pragma once

#include "base/FRExport.h"
#include "base/messages/FRMessageModule.h"

// The message modules of the base runtime; codes are MessageCode(row).

// "FR_BASE": generic failures.
extern FR_API FRMessageModule FRErrorModule;
namespace FRErrorModuleRows {
enum : int { FR_FAILED = 0, FR_EXCEPTION = 1 };
}

// "MIL": errors of the modeler layer.
extern FR_API FRMessageModule FRMilError;
namespace FRMilErrorRows {
enum : int {
  MIL_ERROR_exception = 0,
  MIL_ERROR_DELETE_FACES_FAILED = 1,
  MIL_ERROR_BOOLEAN_FAILED = 2
};
}

// "Common": notification codes shared by all recognisers (every text is empty).
extern FR_API FRMessageModule FRCommonCallBack;
namespace FRCommonCallBackRows {
enum : int {
  DEBUG_SOLID = 0,
  DEBUG_APPLICATION = 1,
  POST_ONE_FEATURE_EXTRACT = 2,
  POST_RECOGNITION = 3,
  AFR_BODY_DEBUG_CALLBACK = 4,
  POST_SUPPRESSION = 5,
  AFR_EXCEPTION = 6,
  PRE_GENAFR_GET_PARTDOC = 7,
  PRE_GENAFR_GET_MODELER = 8,
  POST_GENAFR_RELEASE_PARTDOC = 9,
  POST_GENAFR_RELEASE_MODELER = 10,
  TEST_GENAFR_UPDATE_DOC_SOLID = 11,
  AFR_CALLBACK_MESSAGE = 12,
  GET_MODELDOC = 13,
  RELEASE_MODELDOC = 14,
  ABORT_STATUS = 15
};
}
