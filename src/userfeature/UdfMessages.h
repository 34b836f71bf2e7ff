#pragma once

// The two "UDF" message modules: errors that the entry functions answer, and progress codes
// sent to the host during recognition.

#include "base/messages/FRMessageModule.h"

extern FRMessageModule FRUdfError;
namespace FRUdfErrorRows {
enum : int {
  UDF_ERROR_exception = 0,
  UDF_ERROR_initialize_failed = 1,
  UDF_ERROR_cannot_create_template = 2,
  UDF_ERROR_invalid_part = 3,
  UDF_ERROR_clue_finder_failed = 4,
  UDF_ERROR_graph_matcher_failed = 5,
  UDF_ERROR_interact_feature_failed = 6,
  UDF_ERROR_create_feature_solid_failed = 7,
  UDF_ERROR_feature_suppress_failed = 8,
  UDF_ERROR_terminate_failed = 9
};
}

extern FRMessageModule FRUdfProgress;
namespace FRUdfProgressRows {
enum : int {
  UDF_START = 0,
  UDF_CALLBACK = 1,
  UDF_POST_ONE_RECOGNITION = 2,
  UDF_POST_ONE_SUPPRESSION = 3,
  UDF_POST_RECOGNITION = 4,
  UDF_POTENTIAL_FEAT_COUNT = 5,
  UDF_END = 6
};
}
