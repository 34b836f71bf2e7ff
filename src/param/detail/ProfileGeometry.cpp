/*
 * Evaluates profile segments through their kernel curves: end points, midpoints, samples and
 * tangents. Midpoints and samples first turn the segment's end positions into a parameter interval
 * on its curve, then evaluate inside it. ChooseArc works on bare parameters to pick one of the two
 * arcs of a periodic curve.
 */
#include "param/detail/ProfileGeometry.h"

#include "base/geometry/FRConstants.h"
#include "base/geometry/FRInterval.h"
#include "modeler/topology/MDLCurve.h"

#include <utility>

namespace fr::param::detail {
namespace {

// The parameters from start to end in the curve's direction.
bool RunningInterval(const FRProfileSegment& segment, FRInterval& interval) {
  const MOD_CURVE curve(segment.GetCurve());
  if (curve.isNULL()) return false;
  FRPosition start = StartOf(segment);
  FRPosition end = EndOf(segment);
  return curve.getInterval(interval, &start, &end) == 1;
}

}  // namespace

FRPosition StartOf(const FRProfileSegment& segment) {
  double p[3];
  segment.GetStartPos(p);
  return FRPosition(p);
}

FRPosition EndOf(const FRProfileSegment& segment) {
  double p[3];
  segment.GetEndPos(p);
  return FRPosition(p);
}

bool MidPointOf(const FRProfileSegment& segment, FRPosition& mid) {
  FRInterval interval;
  if (!RunningInterval(segment, interval)) return false;
  mid = MOD_CURVE(segment.GetCurve()).eval_position(interval.mid_pt());
  return true;
}

// The end point is left out, so appending connected segments in turn does not repeat their joints.
// A curved segment with n = 4 adds its start and the points at 1/4, 1/2 and 3/4; a line, or a
// curve without an interval, adds only its start.
void AppendSamples(const FRProfileSegment& segment, int n, std::vector<FRPosition>& points) {
  points.push_back(StartOf(segment));
  const MOD_CURVE curve(segment.GetCurve());
  FRInterval interval;
  if (n < 2 || curve.type() == mil_curve_line || !RunningInterval(segment, interval)) return;
  for (int i = 1; i < n; ++i) {
    points.push_back(curve.eval_position(interval.interpolate(static_cast<double>(i) / n)));
  }
}

bool TangentAt(const MOD_CURVE& curve, const FRPosition& point, FRUnitVector& tangent) {
  double t = 0.0;
  return !curve.isNULL() && curve.GetParam(point, t) == 1 && curve.GetTangent(t, tangent) == 1;
}

// With swap false, s = t1 = 0, e = t2 = 1, m = 3 and a period of 2 pi, m lies outside 0 to 1, so
// the range becomes 1 to 2 pi.
void ChooseArc(double s, double e, double m, bool swap, double period, double& t1, double& t2) {
  const bool endBelowStart = e + FR_RESABS < s;
  const bool other = endBelowStart ? (e - FR_RESABS <= m && m <= s + FR_RESABS)
                                   : (m <= s - FR_RESABS || m >= e + FR_RESABS);
  if (swap) std::swap(t1, t2);
  if (other) {
    const double low = t2;
    t2 = t1 + period;
    t1 = low;
  }
}

}  // namespace fr::param::detail
