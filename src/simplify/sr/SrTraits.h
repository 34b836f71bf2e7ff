#pragma once

// How the analytic recognisers see geometry: a parametric surface or curve they can
// evaluate, and nothing else. SrAppSurface and SrAppCurve implement these over the model;
// tests and hosts may implement them over any parametric geometry.

#include "base/FRExport.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"

#include <vector>

// The control structure of a B-spline surface.
struct FR_API SrSplineData {
  int uOrder = 0;
  int vOrder = 0;
  int uVertexCount = 0;
  int vVertexCount = 0;
  // Expanded knot vectors.
  std::vector<double> uKnots;
  std::vector<double> vKnots;
  // x, y, z of each control point, u varying fastest.
  std::vector<double> controlPoints;
  // One per control point; empty for a polynomial surface.
  std::vector<double> weights;
};

class FR_API SrSurfaceTrait {
 public:
  SrSurfaceTrait() = default;
  SrSurfaceTrait(const SrSurfaceTrait&) = default;
  SrSurfaceTrait& operator=(const SrSurfaceTrait&) = default;
  virtual ~SrSurfaceTrait() = default;

  // Each answers 0 on success and nonzero on failure, writing its outputs only on success.

  // The point and the first and second partial derivatives at uv; derivativeCount, when
  // given, receives the number of derivative orders delivered.
  virtual int Evaluate(const double uv[2], FRPosition& point, int* derivativeCount, FRVector& su,
                       FRVector& sv, FRVector& suu, FRVector& svv, FRVector& suv) = 0;
  // The lowest and highest (u, v) of the surface's parameter range.
  virtual int GetParameterBox(double low[2], double high[2]) = 0;
  // The control structure of a B-spline surface; no recogniser needs it, so by default a
  // surface has none.
  virtual int GetSplineCounts(int& /*uVertexCount*/, int& /*vVertexCount*/, int& /*uKnotCount*/,
                              int& /*vKnotCount*/) {
    return 1;
  }
  virtual int GetSplineData(SrSplineData& /*data*/) { return 1; }
};

class FR_API SrCurveTrait {
 public:
  SrCurveTrait() = default;
  SrCurveTrait(const SrCurveTrait&) = default;
  SrCurveTrait& operator=(const SrCurveTrait&) = default;
  virtual ~SrCurveTrait() = default;

  // The point and the first and second derivatives at t; derivativeCount, when given,
  // receives the number of derivative orders delivered. 0 on success.
  virtual int Evaluate(double t, FRPosition& point, FRVector& first, FRVector& second,
                       int* derivativeCount) = 0;
  // 0 with the parameter range, 1 on failure.
  virtual int GetParameterRange(double* start, double* end) = 0;
};
