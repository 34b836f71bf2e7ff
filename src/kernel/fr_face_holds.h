#pragma once

// A quick answer that a point lies on a face.

#include "kernel/pk_types.h"

// holds is true when the point projects onto the face's surface nearer than tolerance (m) at
// a place inside the face or on its boundary, by the same classifier the nearest-point query
// (PK_TOPOL_range_vector) uses; the nearest point of the face is then nearer than tolerance.
// false says nothing either way: a point just off the boundary needs the full query. Refuses
// a tag that is not a live face with geometry, a point that is not finite and a tolerance
// that is not positive.
PK_ERROR_code_t FR_KERNEL_FACE_holds_vector(PK_FACE_t face, PK_VECTOR_t vector, double tolerance,
                                            PK_LOGICAL_t* holds);
