#pragma once

// "SMFR", the message module of sheet-metal recognition. Codes are
// SMFRError.MessageCode(row); every failed outcome of the recognition manager carries one.

#include "base/messages/FRMessageModule.h"
#include "base/messages/FROutcome.h"

extern FRMessageModule SMFRError;
namespace SMFRErrorRows {
enum : int {
  SMFR_ERROR_exception = 0,
  SMFR_ERROR_termination = 1,
  SMFR_ERROR_wrong_input = 2,
  SMFR_ERROR_api_not_impl = 3,
  SMFR_ERROR_api_failed = 4
};
}

namespace fr::sheetmetal {

// The outcome of one row of the module.
FROutcome SMFROutcome(int row);

}  // namespace fr::sheetmetal
