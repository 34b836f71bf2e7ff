#pragma once

// Curves in the parameter plane of the planar faces of a body, stored once.

#include "kernel/pk_types.h"

// Gives every edge of a planar face of the body its curve in that face's parameter plane
// where the edge has none. Without one the modelling library projects the edge onto the
// plane again at each query, which a boolean does many times over every face of the body;
// the curves are exactly those projections, so nothing the body answers changes. Tags,
// attributes and geometry stay. A tag that is not a live body is refused with the kernel's
// usual code for it.
PK_ERROR_code_t FR_KERNEL_BODY_store_plane_pcurves(PK_BODY_t body);
