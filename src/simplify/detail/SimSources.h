#pragma once

// What the spline tests read of the geometry they classify, so that the decisions stay
// apart from the model: a curve's end parameters and points and its positions, a surface's
// parameter box and its positions with unit normals. SimModelerSources.h gives them over
// modeler edges and faces; tests may give them over formulas.

#include "base/geometry/FRParBox.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "simplify/CSimGeomCurve.h"
#include "simplify/CSimGeomSurface.h"

#include <memory>

namespace fr::simplify {

// Cylinders, spheres and tori larger than this are taken for planes gone astray, not kept.
constexpr double kLargestRadius = 1000.0;

class SimCurveSource {
 public:
  SimCurveSource() = default;
  SimCurveSource(const SimCurveSource&) = delete;
  SimCurveSource& operator=(const SimCurveSource&) = delete;
  virtual ~SimCurveSource() = default;

  // Start and end parameters in the edge's direction and the points there.
  [[nodiscard]] virtual bool GetEnds(double& t0, double& t1, FRPosition& start,
                                     FRPosition& end) = 0;
  [[nodiscard]] virtual bool Evaluate(double t, FRPosition& point) = 0;
};

class SimSurfaceSource {
 public:
  SimSurfaceSource() = default;
  SimSurfaceSource(const SimSurfaceSource&) = delete;
  SimSurfaceSource& operator=(const SimSurfaceSource&) = delete;
  virtual ~SimSurfaceSource() = default;

  // The parameter box of the surface (not of the face).
  [[nodiscard]] virtual bool GetBox(FRParBox& box) = 0;
  // The position and unit normal at (u, v).
  [[nodiscard]] virtual bool Evaluate(double u, double v, FRPosition& point,
                                      FRUnitVector& normal) = 0;
};

// The decisions behind simSplineEdgeGeometry, simSplineFaceGeometry and
// isSplineFaceExtrusion, with the same results.
int ClassifySplineCurve(SimCurveSource& curve, int create, std::unique_ptr<CSimGeomCurve>& fitted);
int ClassifySplineSurface(SimSurfaceSource& surface, int create,
                          std::unique_ptr<CSimGeomSurface>& fitted);
int IsSplineExtrusion(SimSurfaceSource& surface, FRUnitVector& normal, double& angle);

// The torus test of ClassifySplineSurface: 1 with the torus, its major radius negative on
// the inner part of a self-intersecting torus, or 0.
int SplineTorusTest(SimSurfaceSource& surface, FRPosition& centre, FRUnitVector& axis,
                    double& majorRadius, double& minorRadius, int& sense);

}  // namespace fr::simplify
