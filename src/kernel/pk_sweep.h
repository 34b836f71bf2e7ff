#pragma once

// Sweeping, tapering, thickening and offsetting bodies in place. Each routine changes one
// body, keeps its tag and those of the entities it keeps, and leaves the model as it was
// when it fails.

#include "kernel/pk_export.h"
#include "kernel/pk_types.h"

// Sweeps a sheet (into a solid) or a wire (into a sheet) along the vector: the body's faces
// stay as the start of the sweep. laterals are the faces swept by the profile's edges, in
// the profile's edge order, and bases[i] the edge laterals[i] came from; both may be null.
// With local_check the result must pass the modelling library's check, else nothing changes.
// A sweep that would enclose no volume or cover no area (a sheet along its own plane, a line
// along itself) fails with PK_ERROR_bad_value.
PK_API PK_ERROR_code_t PK_BODY_sweep(PK_BODY_t body, PK_VECTOR_t path, PK_LOGICAL_t local_check,
                                     int* n_laterals, PK_FACE_t** laterals, PK_TOPOL_t** bases);

typedef struct PK_FACE_taper_o_s {
  int o_t_version = 1;
  PK_LOGICAL_t not_used = PK_LOGICAL_false;
  PK_TOKEN_t local_check = PK_local_check_yes;  // or PK_local_check_no
} PK_FACE_taper_o_t;

// Tapers faces of one body: each face turns about the line where it meets the plane through
// its reference (an edge or vertex of the body) normal to the direction, so that it makes
// the angle (radians) with the direction. A positive angle leans the faces in over the
// material as they go along the direction (a block tapered from its base narrows upwards).
// The neighbouring faces are cut back or extended to meet them. With the local check (the
// default) the changed faces must pass the modelling library's check. options may be null.
PK_API PK_ERROR_code_t PK_FACE_taper(int n_faces, const PK_FACE_t* faces,
                                     const PK_TOPOL_t* references, PK_VECTOR_t direction,
                                     double angle, double tolerance,
                                     const PK_FACE_taper_o_t* options);

// Thickens a sheet into a solid in place: the solid reaches front_offset along the sheet's
// normal and back_offset against it (either may be 0, not both; neither negative). The
// sheet's faces become the solid's faces on that side when the offset there is 0. An offset
// past a face's radius of curvature on its concave side fails (PK_ERROR_modeller_failure),
// as does a solid that fails the modelling library's check; the sheet is then unchanged.
typedef struct PK_BODY_thicken_o_s {
  int o_t_version = 1;
} PK_BODY_thicken_o_t;

PK_API PK_ERROR_code_t PK_BODY_thicken_3(PK_BODY_t sheet, double front_offset, double back_offset,
                                         double tolerance, const PK_BODY_thicken_o_t* options);

// Offsets a sheet in place by distance along its normal (negative: against it). Each face
// keeps its tag on its offset image. Fails as thickening does when a face would fold over.
PK_API PK_ERROR_code_t PK_BODY_offset(PK_BODY_t sheet, double distance, double tolerance);
