#pragma once

// Face deletion that grows the neighbours (PK_FACE_delete with PK_FACE_heal_grow,
// PK_FACE_delete_blends) first heals a piece of the body cut round the faces and splices it
// back, and heals the whole body only when the piece cannot decide. Its check measures the
// body's volume on the faces changed since the body was last measured, when that is cheaper.
// The result is the same either way; these let tests and benchmarks compare and see which ran.

#include "kernel/pk_types.h"

// Whether the piece is tried first (on by default; off: the whole body every time).
void FR_KERNEL_set_local_face_delete(PK_LOGICAL_t on);

// How many deletions the piece has decided since the process began.
int FR_KERNEL_ask_local_face_deletes();

// How many checks after a change measured a solid's volume on the faces that changed since the
// body was last measured, instead of on the whole body (the answer is the same).
int FR_KERNEL_ask_volumes_from_change();

// The body's volume (a single solid) as that check measures it, and remembered as it is.
PK_ERROR_code_t FR_KERNEL_BODY_check_volume(PK_BODY_t body, double* volume);
