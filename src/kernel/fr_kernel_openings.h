#pragma once

// Openings cut out of a planar sheet without a boolean: when each opening is a planar sheet
// lying inside the sheet's face, clear of its boundary and of the other openings, the face
// only gains the openings' boundaries as inner loops. A boolean finds the same face through
// intersections and classifications that cost far more.

#include "kernel/pk_types.h"

// Gives the one face of the sheet the outer loop of each opening's one face as an inner loop.
// The openings must lie on the sheet's plane, each inside the face and clear of the other
// openings; they are left as they are (the caller deletes them). The sheet and its face keep
// their tags. PK_ERROR_bad_value, with the sheet as it was, when a body is not a one-face
// planar sheet, an opening is off the plane, or the face with its new loops would not be valid.
PK_ERROR_code_t FR_KERNEL_SHEET_cut_openings(PK_BODY_t sheet, int n_openings,
                                             const PK_BODY_t* openings);
