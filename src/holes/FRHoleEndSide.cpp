// Which side of a segment's axis the material lies on at one of its boundaries, and the
// axial share of each end of a mixed segment.

#include "base/geometry/FRConstants.h"
#include "features/FRHoleFeature.h"
#include "features/FRHoleParam.h"
#include "holes/FRHoleRecognizer.h"

#include <cmath>

// The side comes from the sign of the face normal at a's midpoint relative to the axis: 1 gives
// side 1, -1 gives side 2, anything else 0. A null argument or a block without an owner leaves
// *side as the caller set it.
void ClassifyHoleEndSide(FRHoleParam* block, const MOD_COEDGE& a, const MOD_COEDGE& b, int* side) {
  if (!block || a.isNULL() || b.isNULL() || !side) return;
  FRHoleFeature* owner = block->GetOwner();
  if (!owner) return;
  const FRPosition q = block->GetAxisPosition();
  const FRVector x = block->GetAxis();
  const double r = block->GetRadius();
  const int kind = owner->GetSurfaceType();
  FRHoleRecognizer recognizer;
  const FRPosition pa = a.mid_pos();
  const MOD_FACE f = a.owner_face();
  const FRPosition pb = b.mid_pos();
  int t = recognizer.GetSideSign(pa, normalise(recognizer.GetFaceNormal(f, pa)), q, x);
  // Sign 0 decides nothing at the boundary itself, so the same face is tested again near a point
  // halfway along the axis between the two boundaries.
  if (t == 0) {
    double radius = 0.0, s = 0.0;
    FRUnitVector axis;
    FRPosition axisPosition;
    (void)recognizer.GetFaceParams(f, kind, radius, s, axis, axisPosition);
    const FRPosition ga = pa.project(q, x);
    const FRPosition gb = pb.project(q, x);
    const FRPosition g = interpolate(0.5, ga, gb);
    const FRUnitVector h = normalise(pa - ga);
    // With r = 5 and s = 2 the two probes lie 7 and 3 from the axis, on a's side of it.
    const FRPosition o = g + (s + r) * h;
    const FRPosition i = g + (r - s) * h;
    const FRPosition v = f.get_closest_point(o);
    const FRPosition w = f.get_closest_point(i);
    // The probe closer to the face supplies the test point; a tie within FR_KERN_RESABS goes to w.
    const FRPosition test = (w.distance(i) - FR_KERN_RESABS > v.distance(o)) ? v : w;
    t = recognizer.GetSideSign(test, recognizer.GetFaceNormal(f, test), q, x);
  }
  *side = t == 1 ? 1 : (t == -1 ? 2 : 0);
}

void GetMixedHoleEndDepths(FRHoleFeature** feature, double* depth2, double* depth1, int* side2,
                           int* side1) {
  if (!feature || !*feature || !depth2 || !depth1 || !side2 || !side1) return;
  FRHoleFeature* f = *feature;
  FRHoleParam* block = f->GetHoleParam();
  // Without volume type 3 and coedges at both ends, the four outputs stay untouched.
  if (f->GetVolumeType() != 3 || !block) return;
  if (f->GetEndCoedges1().num_entry() == 0 || f->GetEndCoedges2().num_entry() == 0) return;
  const MOD_COEDGE e2(f->GetEndCoedges2()[0]);
  const MOD_COEDGE e1(f->GetEndCoedges1()[0]);
  ClassifyHoleEndSide(block, e2, e1, side2);
  ClassifyHoleEndSide(block, e1, e2, side1);
  const FRPosition v = e2.mid_pos().project(block->GetAxisPosition(), block->GetAxis());
  const FRPosition w = e1.mid_pos().project(block->GetAxisPosition(), block->GetAxis());
  const FRPosition up = block->GetFeatureUpperMaxExtent();
  const FRPosition lo = block->GetFeatureLowerMaxExtent();
  const auto same = [](const FRPosition& p, const FRPosition& q) {
    return POSEQ(p, q, FR_KERN_RESABS) != 0;
  };
  double d2 = -1.0, d1 = -1.0;
  // The first match wins. With up at 10 and lo at 0 along the axis, v at 0 and w at 4 give d2 = 10
  // and d1 = 6.
  if (same(v, w)) {
    d2 = d1 = block->GetDepth();
  } else if (same(v, lo)) {
    d2 = up.distance(lo);
    d1 = w.distance(up);
  } else if (same(w, up)) {
    d1 = up.distance(lo);
    d2 = v.distance(lo);
  } else if (same(v, up)) {
    d2 = up.distance(lo);
    d1 = w.distance(lo);
  } else if (same(w, lo)) {
    d1 = up.distance(lo);
    d2 = v.distance(up);
  }
  // Still -1 means neither boundary sits on an extent, so each end is measured to its own one: v
  // at 2 and w at 7 of 10 give d2 = 2 and d1 = 3.
  if (d2 == -1.0 && d1 == -1.0) {
    d2 = v.distance(lo);
    d1 = w.distance(up);
  }
  *depth2 = d2;
  *depth1 = d1;
}
