#pragma once

// Routines of this kernel that the original interface does not have: whose free geometry a
// clean-up may delete, the built-in sample part, and the names a file gave faces.

#include "kernel/pk_types.h"

// Free curves, surfaces and points made while a library scope is open are the library's;
// DLORPH deletes only such geometry, never the host's. Scopes nest; ending one that is not
// open fails with PK_ERROR_bad_value.
PK_ERROR_code_t FR_KERNEL_begin_library_scope();
PK_ERROR_code_t FR_KERNEL_end_library_scope();
PK_ERROR_code_t FR_KERNEL_is_library_scope(PK_LOGICAL_t* open);

// The sample part, a new solid body: a 100 x 60 x 30 mm block standing on the origin corner,
// a through hole of radius 5 mm at (50, 30) mm counterbored from the top to radius 9 mm and
// 8 mm deep, the vertical edge at (100, 60) mm rounded with radius 8 mm and the vertical edge
// at (0, 60) mm chamfered 4 mm. Lengths in metres as always.
PK_ERROR_code_t FR_KERNEL_make_sample_part(PK_BODY_t* body);

// The name the part file gave the face when it was read (a STEP file's ADVANCED_FACE name):
// a new string the caller releases with PK_MEMORY_free, "" when the file named no face or
// the face came from elsewhere. The name stays with the face while it keeps its tag; a copy
// of the body has none.
PK_ERROR_code_t FR_KERNEL_ask_face_name(PK_FACE_t face, char** name);
