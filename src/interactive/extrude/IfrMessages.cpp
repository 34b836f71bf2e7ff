// The message module of the interactive recognisers: the text of each row is its name.

#include "interactive/extrude/IfrFeature.h"

namespace {
const FRMessage kIfrErrorRows[] = {
    {"IFR_ERROR_wrong_inputs", "IFR_ERROR_wrong_inputs"},
    {"IFR_ERROR_draft_angle_check_failed", "IFR_ERROR_draft_angle_check_failed"},
    {"IFR_ERROR_height_check_failed", "IFR_ERROR_height_check_failed"},
    {"IFR_ERROR_geometry_check_failed", "IFR_ERROR_geometry_check_failed"},
    {"IFR_ERROR_boolean_failed", "IFR_ERROR_boolean_failed"},
    {"IFR_ERROR_sweep_failed", "IFR_ERROR_sweep_failed"},
    {"IFR_ERROR_create_feature_solid_failed", "IFR_ERROR_create_feature_solid_failed"},
    {"IFR_ERROR_deletefaces_volume_check_failed", "IFR_ERROR_deletefaces_volume_check_failed"},
    {nullptr, nullptr},
};
}  // namespace

FRMessageModule FRIfrError("Ifr", kIfrErrorRows);
