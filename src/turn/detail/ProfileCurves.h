#pragma once

// The curve of a profile edge as the groove recogniser reads it. A section of a torus or a
// sphere through its axis comes out of the modelling library as a spline when the surface's
// seam is elsewhere: the edge's fitted kind and circle count, as for the kernel's own lines
// and circles.

#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLEdge.h"

namespace fr::turn {

// The foot of a profile point on the turning axis, the profile frame's X axis.
inline FRPosition AxisFoot(const FRPosition& p) { return FRPosition(p.x(), 0.0, 0.0); }

// 0 line, 1 circle, otherwise the kernel's kind of the edge's curve.
inline int EdgeCurveKind(const MOD_EDGE& edge) {
  const MOD_CURVE curve = edge.geometry();
  int kind = curve.type();
  if (kind == mil_curve_trimmed && curve.isLine()) kind = mil_curve_line;
  if (kind != mil_curve_line && kind != mil_curve_circle) {
    const int fitted = edge.analytic_type();
    if (fitted == mil_curve_line || fitted == mil_curve_circle) kind = fitted;
  }
  return kind;
}

// The edge's circle, fitted for a spline edge: true with its centre, axis and radius.
inline bool EdgeCircle(const MOD_EDGE& edge, FRPosition& centre, FRVector& axis, double& radius) {
  return edge.data() != 0 && edge.getAnalyticCircleParams(centre, axis, radius) == 1;
}

}  // namespace fr::turn
