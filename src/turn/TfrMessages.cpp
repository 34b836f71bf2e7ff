// The "Tfr" message module: its table registers while the library loads.
#include "turn/TfrCallBack.h"

namespace {

// Rows follow the order of the FRTfrErrorRows values: entry 4 is TFR_BLOCKPROFILE_failed. A new
// message goes just before the closing null pair, with a matching enum value.
const FRMessage kTfrErrorRows[] = {
    {"TFR_ERROR_exception", "An unknown exception occured in TFR"},
    {"TFR_REGION_Axis_Null", "Axis is Null for Region finding in TFR"},
    {"TFR_REGION_not_created", "Regions could not be created"},
    {"TFR_REGION_not_turn_region", "Not a turn region"},
    {"TFR_BLOCKPROFILE_failed", "Unable to create block profile"},
    {"TFR_ERROR_invalid_args", "Invalid arguments"},
    {"TFR_MILLTURN_failed", "Unable to create turn sheet body"},
    {nullptr, nullptr},
};

}  // namespace

FRMessageModule FRTfrError("Tfr", kTfrErrorRows);
