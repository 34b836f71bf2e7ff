#pragma once

// The library's projection of a curve onto a surface, within a budget. Its approximation
// reports no progress and, on a curve that runs off the surface (an edge given to a face it
// does not lie on, before its new geometry is made), was seen to run for minutes. Work is
// counted in evaluations of the curve and the surface, in proportion to their sizes.

#include <Geom2d_Curve.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>

namespace fr::kernel::occt {

struct Projected {
  Handle(Geom2d_Curve) curve;  // null when the projection failed or ran out of work
  double tolerance = 0.0;      // what the projection reached
  bool outOfWork = false;      // it was stopped for its budget
};

// The curve, from first to last, projected onto the surface (both in one frame) as
// GeomProjLib::Curve2d projects it, to the tolerance given or better.
[[nodiscard]] Projected projectWithin(const Handle(Geom_Curve) & curve, double first, double last,
                                      const Handle(Geom_Surface) & surface, double tolerance);

// Evaluations a projection of the curve onto the surface may spend.
[[nodiscard]] long projectionWork(const Handle(Geom_Curve) & curve,
                                  const Handle(Geom_Surface) & surface);

}  // namespace fr::kernel::occt
