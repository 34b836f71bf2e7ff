#pragma once

// The catch-all of the mill-turn wrappers: the work's outcome, or TFR_ERROR_exception when
// it throws.

#include "base/messages/FROutcome.h"
#include "turn/TfrCallBack.h"

namespace fr::turn::detail {

inline FROutcome TfrOutcome(int row) { return FROutcome(FRTfrError.MessageCode(row)); }

template <class Work>
FROutcome TfrGuarded(Work&& work) {
  try {
    return work();
  } catch (...) {
    return TfrOutcome(FRTfrErrorRows::TFR_ERROR_exception);
  }
}

}  // namespace fr::turn::detail
