#pragma once

// Kernel curves and edges: whether two run at a constant distance from each other (or one is
// the other moved by a fixed vector) and at which distance; where a curve starts and ends
// inside a face region; a transformed copy of a curve; deleting a list of curves.
//
// The offset tests work on kernel copies of the curves and delete every curve they make
// before returning. The tolerance factor is relative: it multiplies the first distance
// measured (callers pass FR_RESABS or their own).

#include "base/FRExport.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRTransf.h"
#include "geomutil/FRBoundary.h"
#include "geomutil/FRRegion.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLEdge.h"

class FR_API FRCurveUtil {
 public:
  FRCurveUtil() = default;

  // Two edges between their own ends: 0 when they share an end point or are straight and
  // not parallel; else sampled, then tried as a translation. distance receives the offset
  // (0 when the sampling did not run).
  int AreCurvesOffset(const MOD_EDGE& first, const MOD_EDGE& second, double& distance,
                      double tolerance);
  // Two whole curves (over their parameter intervals): sampled, then tried as a translation.
  int AreCurvesOffset(MOD_CURVE& first, MOD_CURVE& second, double& distance, double tolerance);
  // Two curves measured along limiting curves: each limit must meet both, and the distances
  // between the meeting points must agree. An empty list gives 1 and distance 0.
  int AreCurvesOffset(MOD_CURVE& first, MOD_CURVE& second, double& distance,
                      const MODENT_LIST& limits, double tolerance);
  // Two curves between given end points: sampled only.
  int AreCurvesOffset(MOD_CURVE& first, MOD_CURVE& second, double& distance, FRPosition firstStart,
                      FRPosition firstEnd, FRPosition secondStart, FRPosition secondEnd,
                      double tolerance);

  // Through a point on the region's outline, across the face to the opposite coedge that
  // the curve meets: 1 with start the point and end the single meeting point; 0 otherwise
  // (start may be written when the curve meets that coedge more than once).
  int GetStartAndEndOfCurve(MOD_CURVE& curve, FRPosition& point, FRRegion* region,
                            FRPosition& start, FRPosition& end);

  // Deletes every curve of the list from the model and empties the list.
  static void DeleteCurves(MODENT_LIST& curves);
  // A new free curve (the caller deletes it): the curve over its interval moved by the
  // transform. 0, result untouched, on failure.
  static int TransformCurve(const MOD_CURVE& curve, const FRTransf& transform, MOD_CURVE& result);

 private:
  int GetCoedgefromPtAndBoundary(FRBoundary* boundary, const FRPosition& point, MOD_COEDGE& coedge);
};
