#pragma once

// Reading one side (the first body's or the second's) of a face or edge pair.

#include "base/containers/AFRList.h"
#include "base/messages/FROutcome.h"
#include "compare/BdfMessages.h"

namespace fr::compare::detail {

// The side's single tag; BDF_ERROR_general_error, nothing written, for none or several.
inline FROutcome SingleOfSide(const AFRList<int>& side, int* out) {
  if (!out || side.num_entry() != 1) return FROutcome(BdfGeneralErrorCode());
  *out = side[0];
  return FROutcome(0);
}

// Pushes the side's tags onto out; BDF_ERROR_general_error for an empty side.
inline FROutcome AllOfSide(const AFRList<int>& side, AFRList<int>* out) {
  if (!out || side.num_entry() == 0) return FROutcome(BdfGeneralErrorCode());
  out->push(side);
  return FROutcome(0);
}

}  // namespace fr::compare::detail
