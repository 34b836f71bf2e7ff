/*
 * Defines two constant message tables and the module objects built over them, both under the
 * module name UDF. A code in the header's enums is the position of its row here, so rows and enums
 * must change together.
 */
#include "userfeature/UdfMessages.h"

namespace {

// Counted from 0, row 3 is UDF_ERROR_invalid_part, as in the enum. The null row closes the table,
// as no length is passed with it.
const FRMessage kUdfErrorRows[] = {
    {"UDF_ERROR_exception", "Exception encountered in UDF module"},
    {"UDF_ERROR_initialize_failed", "Failed in initializing UDF"},
    {"UDF_ERROR_cannot_create_template", "Failed in Template Creation"},
    {"UDF_ERROR_invalid_part", "Input part invalid"},
    {"UDF_ERROR_clue_finder_failed", "Failed in clue finder"},
    {"UDF_ERROR_graph_matcher_failed", "Failed in graph matcher"},
    {"UDF_ERROR_interact_feature_failed", "Failed due to feature interactions"},
    {"UDF_ERROR_create_feature_solid_failed", "Failed in feature solid creation"},
    {"UDF_ERROR_feature_suppress_failed", "Failed in feature suppression"},
    {"UDF_ERROR_terminate_failed", "Failed in terminating UDF"},
    {nullptr, nullptr},
};

const FRMessage kUdfProgressRows[] = {
    {"UDF_START", ""},
    {"UDF_CALLBACK", ""},
    {"UDF_POST_ONE_RECOGNITION", ""},
    {"UDF_POST_ONE_SUPPRESSION", ""},
    {"UDF_POST_RECOGNITION", ""},
    {"UDF_POTENTIAL_FEAT_COUNT", ""},
    {"UDF_END", ""},
    {nullptr, nullptr},
};

}  // namespace

FRMessageModule FRUdfError("UDF", kUdfErrorRows);
FRMessageModule FRUdfProgress("UDF", kUdfProgressRows);
