/*
 * Defines the two message tables of suppression and the module objects built from them. Each table
 * pairs a code string with its text, and the header's row constants are positions in these tables,
 * so both files must change together.
 */
#include "suppress/FRSuppressionMessages.h"

namespace {

// A null pair ends the table. The module gets no row count here, so new rows go before it.
const FRMessage kCallbackRows[] = {
    {"FR_SUPPRESSION_POST_SUPPRESS", "The feature has been suppressed"},
    {nullptr, nullptr},
};

// Row order must match FRSuppressionErrorRows: FR_SUPPRESSION_OPPOSITE_FACE_FAILED is 6 there and
// sits at index 6 here. A row inserted in the middle shifts every later constant.
const FRMessage kErrorRows[] = {
    {"FR_SUPPRESSION_ERROR", "An unknown exception occured in FR Suppression"},
    {"FR_SUPPRESSION_CODEFINED_SPLIT_FACE_FAILED", "Could not split codefined face"},
    {"FR_SUPPRESSION_CODEFINED_FACE_GEOMETRY_FAILED", "Could not attach codefined face geometry"},
    {"FR_SUPPRESSION_CODEFINED_EDGE_GEOMETRY_FAILED", "Could not attach codefined edge geometry"},
    {"FR_SUPPRESSION_INNERLOOP_FACE_GEOMETRY_FAILED", "Could not attach inner loop face geometry"},
    {"FR_SUPPRESSION_RUBBER_FACE_CREATION_FAILED", "Could not merge faces to rubber face"},
    {"FR_SUPPRESSION_OPPOSITE_FACE_FAILED", "Could not find opposite face"},
    {"FR_SUPPRESSION_TRAILING_EDGE_FAILED", "Could not create trailing edge"},
    {"FR_SUPPRESSION_EDGE_COMPUTE_FAILED", "Could not compute geometry of edge"},
    {"FR_SUPPRESSION_VERTEX_COMPUTE_FAILED", "Could not compute geometry of vertex"},
    {"FR_SUPPRESSION_FACE_SENSE_FAILED", "Could not compute sense of face"},
    {"FR_SUPPRESSION_EXTERNAL_ANGLE_FAILED", "Could not compute external angle"},
    {"FR_SUPPRESSION_CODEFINED_CONVEXITY_FAILED", "Convexity flip for codefined case"},
    {"FR_SUPPRESSION_DEGENERACY_FAILED", "Degeneracy making/breaking failed"},
    {nullptr, nullptr},
};

}  // namespace

FRMessageModule FRSuppressionCallback("FRUtil", kCallbackRows);
FRMessageModule FRSuppressionError("CFL", kErrorRows);
