#pragma once

// The two "Pattern" message modules: progress (only PATTERN_CALLBACK is ever sent) and
// errors (one failure row per search entry, and the exception row).

#include "base/messages/FRMessageModule.h"

extern FRMessageModule FRPatternProgress;
namespace FRPatternProgressRows {
enum : int {
  PATTERN_START = 0,
  PATTERN_CALLBACK = 1,
  PATTERN_POST_RECOGNITION = 2,
  PATTERN_POST_ONE_SUPPRESSION = 3,
  PATTERN_POST_ONE_SOLID_CREATE = 4,
  PATTERN_CREATE_ONE_FEATURE = 5,
  PATTERN_END = 6
};
}

extern FRMessageModule FRPatternError;
namespace FRPatternErrorRows {
enum : int {
  LINEAR_PATTERN_RECOGNITION_FAILED = 0,
  RECTANGULAR_PATTERN_RECOGNITION_FAILED = 1,
  CIRCULAR_PATTERN_RECOGNITION_FAILED = 2,
  POLAR_PATTERN_RECOGNITION_FAILED = 3,
  LINEAR_PATTERN_RECOGNITION_OPTIMAL_FAILED = 4,
  RECT_PATTERN_RECOGNITION_OPTIMAL_FAILED = 5,
  CIRC_PATTERN_RECOGNITION_OPTIMAL_FAILED = 6,
  EXPECTION_DURING_PATTERN_RECOGNITION = 7
};
}
