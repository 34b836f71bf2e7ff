#pragma once

// Evaluation of a kernel surface into an FRSurfParam record, and the curvatures derived
// from such a record: principal curvatures with their axes, curvatures of the two parameter
// lines, Gaussian and mean curvature.
//
// Sign conventions differ on purpose: a principal curvature is positive where the surface
// bends away from the record's normal (a sphere with outward normal has +1/R), a
// parameter-line curvature is positive where the line bends towards Su x Sv.

#include "base/FRExport.h"
#include "base/geometry/FRParPosition.h"
#include "base/geometry/FRSurfParam.h"
#include "modeler/topology/MDLSurface.h"

class FR_API FRSurfaceUtil {
 public:
  FRSurfaceUtil() = default;

  // Evaluates the surface at uv with numDerivs derivative orders in u and in v alike (0, 1
  // or 2) and assigns the record to out. A failed evaluation leaves a zero point, normal and
  // derivatives with numDerivs still recorded; a count outside 0..2 is not evaluated at all
  // (the record holds zeros and a count of 0).
  void GetSurfaceParam(MOD_SURFACE surface, int numDerivs, const FRParPosition& uv,
                       FRSurfParam* out);

  // The eigenvalues k1 <= k2 of the shape operator with their unit axes in the tangent
  // plane. Records with fewer than two derivative orders, and points where the parameter
  // directions degenerate (a pole), leave out unchanged.
  void GetPrincipalCrvts(const FRSurfParam& param, FRSurfPrinCrvts* out) const;
  // Curvatures of the u and the v parameter line; out unchanged for a record with fewer
  // than two derivative orders. A line whose first derivative is at most FR_RESABS long has
  // curvature 0.
  void GetParamCrvts(const FRSurfParam& param, FRSurfParamCrvts* out) const;
  // 0 for a record with fewer than two derivative orders or at a degenerate point.
  double GetGaussianCrvt(const FRSurfParam& param) const;
  // (k1 + k2) / 2; 0 where GetPrincipalCrvts gives nothing.
  double GetMeanCrvt(const FRSurfParam& param) const;
};
