#pragma once

// A quick answer to whether a point lies on a face, for callers that would otherwise ask for
// the face's nearest point only to compare its distance with a tolerance.

#include "kernel/pk_types.h"

// Sets *on to 1 when the point's nearest point on the face's surface is nearer than tolerance
// and lies in the face (or on its boundary, by a boundary classifier already kept for the
// face): then PK_TOPOL_range_vector on the face finds a point nearer than tolerance too. Sets
// *on to 0 when it cannot tell quickly (the point may still lie on the face: ask
// PK_TOPOL_range_vector). A tag that is not a face is refused with the kernel's usual code
// for it.
PK_ERROR_code_t FR_KERNEL_FACE_holds_vector(PK_FACE_t face, PK_VECTOR_t point, double tolerance,
                                            PK_LOGICAL_t* on);

// Sets *on to 1 when the point of the face's surface at parameters uv lies in the face (or on
// its boundary, by a boundary classifier already kept for the face), as
// FR_KERNEL_FACE_holds_vector answers for that point without projecting it onto the surface:
// for callers that have the parameters already. Sets *on to 0 when it lies outside or cannot
// be told quickly. A tag that is not a face is refused with the kernel's usual code for it.
PK_ERROR_code_t FR_KERNEL_FACE_holds_uv(PK_FACE_t face, PK_UV_t uv, PK_LOGICAL_t* on);

// As FR_KERNEL_FACE_holds_uv, and sets *out (may be null) to 1 when the point lies outside the
// face clear of its boundary, as the face's classifier tells: a nearer look would not find it
// on the face. Both 0 when it cannot be told quickly.
PK_ERROR_code_t FR_KERNEL_FACE_classify_uv(PK_FACE_t face, PK_UV_t uv, PK_LOGICAL_t* on,
                                           PK_LOGICAL_t* out);
