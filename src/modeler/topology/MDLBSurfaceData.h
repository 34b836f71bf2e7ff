#pragma once

// A B-surface's description as MOD_SURFACE::getBSurfParams hands it out, with its arrays
// released however the reading ends.

#include "base/FRExport.h"
#include "base/geometry/FRPosition.h"
#include "modeler/topology/MDLSurface.h"

namespace fr::modeler {

struct FR_API BSurfaceData {
  int uOrder = 0, vOrder = 0, uCount = 0, vCount = 0, uPeriodic = 0, vPeriodic = 0;
  int dimension = 0, uKnotCount = 0, vKnotCount = 0, pointCount = 0;
  double* uKnots = nullptr;
  double* vKnots = nullptr;
  FRPosition* points = nullptr;
  double* weights = nullptr;  // null unless the surface is rational

  BSurfaceData() = default;
  BSurfaceData(const BSurfaceData&) = delete;
  BSurfaceData& operator=(const BSurfaceData&) = delete;
  ~BSurfaceData() {
    delete[] uKnots;
    delete[] vKnots;
    delete[] points;
    delete[] weights;
  }

  // False for a surface that is not a B-surface (or cannot be read).
  bool Read(const MOD_SURFACE& surface) {
    return surface.getBSurfParams(uOrder, vOrder, uCount, vCount, uPeriodic, vPeriodic, dimension,
                                  uKnotCount, uKnots, vKnotCount, vKnots, pointCount, points,
                                  weights) == 1;
  }
};

}  // namespace fr::modeler
