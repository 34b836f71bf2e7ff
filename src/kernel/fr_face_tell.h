#pragma once

// Whether a point lies on a planar or cylindrical face, told from the face's surface and boundary edges
// where the answer is clear, for callers that would otherwise ask for the face's nearest
// point only to compare its distance with a tolerance.

#include "kernel/pk_types.h"

// Sets *answer to 1 when the point lies within tolerance of the face, to 0 when it lies
// farther from the face than twice the tolerance, and to -1 when it cannot tell quickly (the
// face lies on another kind of surface, the point lies on the cylinder's axis, or its distance
// from the face is near the tolerance: ask PK_TOPOL_range_vector). A tag that is not a face is refused with the kernel's usual code
// for it.
PK_ERROR_code_t FR_KERNEL_FACE_tells_vector(PK_FACE_t face, PK_VECTOR_t point, double tolerance,
                                            int* answer);
