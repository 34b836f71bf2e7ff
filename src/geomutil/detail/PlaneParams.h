#pragma once

// The parameters of points on planes, remembered across calls and across body changes. A
// plane's tag names one geometry object in one place for as long as it lives, and tags are
// never reused, so where a point falls in the plane's parameters depends on nothing else.
// Only whether the kernel accepts the point depends on the body (the tolerances of the faces
// and edges on the plane): a point is remembered only when it lies so close to the plane
// that any tolerance accepts it. Single caller thread.

#include "base/geometry/FRPosition.h"
#include "modeler/topology/MDLSurface.h"

namespace fr::geomutil::detail {

// As surface.param(point, uv): 1 and the parameters, or 0 and uv untouched. Planes answer
// from memory for points asked before; other surfaces always ask the kernel.
int PlaneParam(const MOD_SURFACE& surface, const FRPosition& point, double uv[2]);

// The number of points remembered, and forgetting them all.
int PlaneParamsRemembered();
void ForgetPlaneParams();

}  // namespace fr::geomutil::detail
