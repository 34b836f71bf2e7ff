#pragma once

// Checking faces where they lie, without making a body of each.

#include "kernel/pk_types.h"

// Whether each face, taken alone, passes the body check: valid[i] answers as PK_BODY_check
// finding no fault on the sheet body PK_FACE_make_sheet_body makes of faces[i] would, and
// nothing is made. So the face's edges and vertices are judged by what they hold on that
// face only, not by their curves on the body's other faces. Faces may lie in several bodies.
// A face without geometry fails the call with PK_ERROR_no_geometry, as making its sheet
// fails; on any error valid is not written.
PK_ERROR_code_t FR_KERNEL_FACE_check(int n_faces, const PK_FACE_t* faces, PK_LOGICAL_t* valid);
