#pragma once

// Whether a surface closes on itself in u or v, and its periods: the lengths of its
// parameter ranges. A direction counts as closed when the surface's points at both ends of
// its range agree at both ends of the other range (within FR_RESABS).

#include "modeler/topology/MDLSurface.h"

namespace fr::geomutil::detail {

struct SurfacePeriods {
  double u = 0.0, v = 0.0;
  bool closedU = false, closedV = false;
};

SurfacePeriods PeriodsOf(const MOD_SURFACE& surface);

}  // namespace fr::geomutil::detail
