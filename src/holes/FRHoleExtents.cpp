// Axial extents, the direction of the axis and the end points of a hole candidate.

#include "base/geometry/FRConstants.h"
#include "holes/FRHoleRecognizer.h"
#include "modeler/topology/MDLEdge.h"

#include <cmath>
#include <vector>

namespace {

// The unit tangent of the coedge's edge curve at a point on it; null when unreadable.
FRUnitVector TangentAt(const MOD_COEDGE& coedge, const FRPosition& point) {
  const MOD_CURVE curve = coedge.edge().geometry();
  if (curve.isNULL()) return FRUnitVector();
  double t = 0.0;
  if (!curve.GetParam(point, t)) return FRUnitVector();
  FRPosition position;
  FRUnitVector tangent;
  // Only a result value of 1 counts as success. A null tangent dots to 0 in
  // GetCoedgesMaxMinPoints, as if the curve ran square to the direction.
  if (MILCurve(curve.data()).EvalAtParam(t, position, tangent).GetValue() != 1) {
    return FRUnitVector();
  }
  return tangent;
}

}  // namespace

// Collects two axial points with their radii from each shell face and keeps the pair farthest
// apart as the extents. A candidate without shell faces keeps the extents it had.
void FRHoleRecognizer::ComputeAxialExtents(FRHoleCandidate& c) {
  std::vector<FRPosition> points;
  std::vector<double> radii;
  for (int i = 0; i < c.shellFaces.num_entry(); ++i) {
    const MOD_FACE face(c.shellFaces[i]);
    FRPosition p1, p2;
    double r1 = 0.0, r2 = 0.0;
    switch (c.faceKind) {
      case FRHOLE_FACE_CONE:
      case FRHOLE_FACE_SPLINE_CONE:
        (void)face.getConeParamsAxialExtents(p1, p2, r1, r2);
        break;
      case FRHOLE_FACE_TORUS:
      case FRHOLE_FACE_SPLINE_TORUS:
        (void)face.getTorusParamsAxialExtents(p1, p2, r1, r2);
        break;
      // A sphere has no axis of its own, so c.axis must be set before this call to pick its two
      // points.
      case FRHOLE_FACE_SPHERE:
      case FRHOLE_FACE_SPLINE_SPHERE:
        (void)face.getSphereParamsAxialExtents(c.axis, p1, p2, r1, r2);
        break;
      case FRHOLE_FACE_REVOLVE:
        (void)MILFace(face.data()).GetRevolveParamsAxialExtents(p1, p2, r1, r2);
        break;
      default:
        break;
    }
    points.push_back(p1);
    radii.push_back(r1);
    points.push_back(p2);
    radii.push_back(r2);
  }
  if (points.empty()) return;
  size_t qi = 0, ri = 0;
  // Starting below 0 lets even a pair of coincident points be taken.
  double best = -1.0;
  for (size_t i = 0; i < points.size(); ++i) {
    for (size_t j = i + 1; j < points.size(); ++j) {
      const double d = points[i].distance(points[j]);
      if (d > best) {
        best = d;
        qi = i;
        ri = j;
      }
    }
  }
  // The upper extent must lie along the axis from the lower one. Points at 0, 4, 4 and 10 yield
  // the pair 0 and 10 in that order, which is swapped so that 10 becomes the upper; the radii
  // follow through the same indices.
  if (normalise(points[qi] - points[ri]) % c.axis <= 0.0) std::swap(qi, ri);
  c.upperExtent = points[qi];
  c.lowerExtent = points[ri];
  c.radiusAtExtent1 = radii[qi];
  c.radiusAtExtent2 = radii[ri];
}

// Reads the radii that ComputeAxialExtents stores, so it has to run after it. With coedges at both
// ends, the axis is made to point from end 2 towards end 1.
void FRHoleRecognizer::OrientAxis(FRHoleCandidate& c) {
  const double r1 = c.radiusAtExtent1;
  const double r2 = c.radiusAtExtent2;
  bool reverse = false;
  if (c.endCoedges1.num_entry() > 0 && c.endCoedges2.num_entry() > 0) {
    const FRPosition m1 = MOD_COEDGE(c.endCoedges1[0]).mid_pos();
    const FRPosition m2 = MOD_COEDGE(c.endCoedges2[0]).mid_pos();
    reverse = normalise(m1 - m2) % c.axis < -FR_RESABS;
  } else if (c.endCoedges1.num_entry() == 0 && r1 > r2 + FR_KERN_RESABS) {
    // When only end 1 lacks coedges, the flip gives it the smaller radius, as at the tip of a
    // cone: radii 5 and 0 become 0 and 5.
    reverse = true;
  } else if (c.endCoedges2.num_entry() == 0 && r2 > r1 + FR_KERN_RESABS) {
    reverse = true;
  }
  if (!reverse) return;
  // Axis, extents and radii turn together, which keeps the upper extent along the axis; the coedge
  // lists stay as they are.
  c.axis = -c.axis;
  std::swap(c.upperExtent, c.lowerExtent);
  std::swap(c.radiusAtExtent1, c.radiusAtExtent2);
}

void FRHoleRecognizer::AdjustEndExtents(FRHoleCandidate& c) {
  const FRPosition& a = c.axisPosition;
  const FRVector axis = c.axis;
  const FRPosition e1 = c.upperExtent;
  const FRPosition e2 = c.lowerExtent;
  const double r1 = c.radiusAtExtent1;
  const double r2 = c.radiusAtExtent2;
  const FRPosition p1 = c.firstEndMaxExtent.project(a, axis);
  const FRPosition q1 = c.firstEndMinExtent.project(a, axis);
  const FRPosition p2 = c.secondEndMaxExtent.project(a, axis);
  const FRPosition q2 = c.secondEndMinExtent.project(a, axis);
  // An end is flat when its highest and lowest boundary points project to the same axis point;
  // heights 10 and 8 make it slanted.
  const bool flat1 = POSEQ(p1, q1, FR_KERN_RESABS);
  const bool flat2 = POSEQ(p2, q2, FR_KERN_RESABS);
  if (flat1) {
    // Volume kind 3 keeps its extent and takes only the radius measured from the boundary.
    if (c.volumeKind != 3) c.upperExtent = p1;
    c.radiusAtExtent1 = p1.distance(c.firstEndMaxExtent);
  }
  if (flat2) {
    if (c.volumeKind != 3) c.lowerExtent = p2;
    c.radiusAtExtent2 = p2.distance(c.secondEndMaxExtent);
  }
  // A slanted end keeps its extent and radius; its max point is replaced by one at distance r1
  // from e1, square to the axis.
  if (!flat1) {
    const FRPosition m = c.firstEndMaxExtent.project(e1, axis);
    c.firstEndMaxExtent = e1 + r1 * normalise(m - c.firstEndMaxExtent);
  }
  if (!flat2) {
    const FRPosition m = c.secondEndMaxExtent.project(e2, axis);
    c.secondEndMaxExtent = e2 + r2 * normalise(m - c.secondEndMaxExtent);
  }
}

void FRHoleRecognizer::GetCoedgesMaxMinPoints(const AFRList<int>& coedges,
                                              const FRVector& direction, FRPosition& min,
                                              FRPosition& max, MOD_COEDGE& extreme) {
  const FRUnitVector d = normalise(direction);
  // An empty list or a null direction leaves all three outputs unchanged.
  if (coedges.num_entry() == 0 || d == FRNullVector) return;
  extreme = MOD_COEDGE(coedges[0]);
  extreme.get_maxmin_points(d, max, min);
  for (int i = 1; i < coedges.num_entry(); ++i) {
    const MOD_COEDGE coedge(coedges[i]);
    FRPosition p = max, q = min;
    coedge.get_maxmin_points(d, p, q);
    // This is the cosine between the step from max to p and the direction, not a height: a step of
    // (3, 0, 4) along z gives 0.8.
    const double level = normalise(p - max) % d;
    if (-FR_RESABS < level && level < FR_RESABS) {
      // Both reach the top: prefer the coedge running across the direction there.
      const FRUnitVector t1 = TangentAt(extreme, max);
      const FRUnitVector t2 = TangentAt(coedge, p);
      // The smaller dot product runs more nearly across: 0.9 for the current coedge against 0.1
      // for the new one hands over to the new one.
      if (std::fabs(t1 % d) - FR_RESNOR > std::fabs(t2 % d)) extreme = coedge;
    } else if (level > FR_RESABS) {
      max = p;
      extreme = coedge;
    }
    if (normalise(min - q) % d > FR_RESABS) min = q;
  }
}
