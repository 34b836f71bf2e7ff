#pragma once

// A fin's point in the parameter plane of its face's surface, read from the face's own
// curve of the edge rather than found by projecting the point onto the surface.

#include "kernel/pk_types.h"

// The (u, v) of the fin's face surface at parameter t of the fin's curve (the parameter
// PK_FIN_ask_geometry's interval is in), on the same period as the face's uv box. Fails with
// PK_ERROR_not_on_geometry, uv untouched, when the face holds no curve of the edge that
// agrees with the edge's own curve there (then project the point instead).
PK_ERROR_code_t FR_KERNEL_FIN_eval_uv(PK_FIN_t fin, double t, PK_UV_t* uv);
