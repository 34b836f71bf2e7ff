// How far the boundary of each external face turns along a loop hole, the choice of the
// trailing edges' curves and senses by the least overrun of those angles, and the angles
// after a loop hole is cut in two or joined with another.

#include "base/geometry/FRConstants.h"
#include "base/geometry/FRInterval.h"
#include "modeler/operations/MilSetGeometry.h"
#include "suppress/FRSmartSuppressor.h"
#include "suppress/SuppressAngles.h"
#include "suppress/SuppressGeometry.h"
#include "suppress/detail/ListIndex.h"

#include <array>

using fr::suppress::AccumulateAngleVariation;
using fr::suppress::AdjustAngleByFullTurn;
using fr::suppress::ComputeAngleBetweenCoedges;
using fr::suppress::ComputeAngleBetweenCoedges2;
using fr::suppress::ComputeCoedgeAngle;

using fr::suppress::detail::IndexOf;

namespace {

// The variation a choice is measured against first: any real variation is smaller.
constexpr double kNoVariation = 1000.0;

// A trailing edge only carries the direction in which a sub-hole goes on from the opposite
// point; the kernel gives no curve to an edge of no length, so its free end stands this far
// (metres) along the chosen direction: well below the solver's position tolerance (1e-4),
// well above the kernel's point-on-edge tolerance (1e-6), so that the boundary tests do not
// take the edge's ends for points of its neighbours.
constexpr double kTrailingLength = 1e-5;

// The right trailing edge e (the first edge of a sub-hole) cuts its right face: that face's
// boundary now ends at the partner of e's coedge, and turns the less by the corner and the
// coedge taken off. A negative opposite distance (f 0) turns the corner half round.
void CutRightFace(FRExternalEdge* e, bool negative) {
  FRExternalFace* x = e->GetRightExternalFace();
  const MOD_COEDGE q = e->GetCoedge().partner();
  // The corner taken off lies between q and the coedge after it, measured on the right face with q
  // in sense 1. The next coedge gets sense 1 or, for a negative opposite distance, sense 0
  // together with the half turn added below.
  const double corner =
      ComputeAngleBetweenCoedges(q, q.next(), e->GetRightFace(), 1, negative ? 0 : 1) +
      (negative ? FR_PI : 0.0);
  const double turn = ComputeCoedgeAngle(q.next(), e->GetRightFace());
  x->SetEndCoedge(q);
  // The stored total is reduced rather than measured anew, so ComputeExternalAngles must have
  // filled it before the cut. A total of 3π/2 with a corner of π/2 and a turn of 0 leaves π.
  x->SetTotalAngle(x->GetTotalAngle() - (corner + turn));
}

// The same for the left trailing edge and its left face, whose boundary now starts at the
// edge's coedge.
void CutLeftFace(FRExternalEdge* e, bool negative) {
  FRExternalFace* x = e->GetLeftExternalFace();
  const MOD_COEDGE c = e->GetCoedge();
  // This mirrors the right side: the corner lies before the edge's coedge, so the previous coedge
  // is the one that takes sense 0 for a negative distance, and the half turn is subtracted instead
  // of added.
  const double corner =
      ComputeAngleBetweenCoedges(c.previous(), c, e->GetLeftFace(), negative ? 0 : 1, 1) -
      (negative ? FR_PI : 0.0);
  const double turn = ComputeCoedgeAngle(c.previous(), e->GetLeftFace());
  x->SetStartCoedge(c);
  x->SetTotalAngle(x->GetTotalAngle() - (corner + turn));
}

// Start and end positions of a curve's interval.
bool CurveEnds(const MOD_CURVE& curve, FRPosition& start, FRPosition& end) {
  FRInterval interval;
  // A curve without an interval leaves start and end untouched, so callers must test the result
  // before they use them.
  if (!curve.getInterval(interval)) return false;
  start = curve.eval_position(interval.start_pt());
  end = curve.eval_position(interval.end_pt());
  return true;
}

}  // namespace

// Sums the turning from start to end in two passes: first the corners between consecutive coedges,
// then the turning of the coedges strictly between the two. For start, d1, d2, end that is three
// corners plus the turns of d1 and d2. The total is written only on success, so a caller's value
// survives a failure.
int FRSmartSuppressor::ComputeBoundaryAngle(FRLoopHole* hole, const MOD_COEDGE& start,
                                            const MOD_COEDGE& end, double& total) {
  if (!hole || start.isNULL() || end.isNULL()) return 0;
  // One round of the loop at most: a boundary whose end is not met is no boundary.
  const int limit = start.loop().num_coedges() + 1;
  double sum = 0.0;
  MOD_COEDGE c = start;
  bool reached = false;
  for (int i = 0; i < limit && !c.isNULL(); ++i) {
    const MOD_COEDGE next = c.next();
    sum += ComputeAngleBetweenCoedges(c, next, c.owner_face(), 1, 1);
    // The test is on the next coedge, after its corner has been added, so the corner at end is
    // included. When start and end are the same coedge the walk goes once round the whole loop
    // before it stops.
    if (next.data() == end.data()) {
      reached = true;
      break;
    }
    c = next;
  }
  if (!reached) return 0;
  // With start and end adjacent there is no coedge between them and the loop below would add
  // nothing. The turning of the end coedge is counted instead.
  if (start.next().data() == end.data()) {
    sum += ComputeCoedgeAngle(end, end.owner_face());
  } else {
    for (MOD_COEDGE d = start.next(); !d.isNULL() && d.data() != end.data(); d = d.next()) {
      sum += ComputeCoedgeAngle(d, d.owner_face());
    }
  }
  total = sum;
  return 1;
}

// Fills the total angle of each external face of the hole. The other angle methods read and reduce
// these totals, so this has to run before them. A face that cannot be measured stops the work with
// 0, and the faces before it keep their new totals.
int FRSmartSuppressor::ComputeExternalAngles(FRLoopHole* hole) {
  if (!hole) return 0;
  const AFRList<FRExternalFace*>& faces = hole->GetExternalFaces();
  for (int i = 0; i < faces.num_entry(); ++i) {
    FRExternalFace* face = faces[i];
    if (!face) continue;
    // A face with no boundary coedges, or a closed one, has no start and end to walk between, so
    // it gets a fixed total. A face with just one of the two coedges missing does not come here
    // and fails in ComputeBoundaryAngle.
    if ((face->GetStartCoedge().isNULL() && face->GetEndCoedge().isNULL()) || face->IsClosed()) {
      face->SetTotalAngle(FR_PI_2);
      continue;
    }
    double total = 0.0;
    if (!ComputeBoundaryAngle(hole, face->GetStartCoedge(), face->GetEndCoedge(), total)) return 0;
    face->SetTotalAngle(total);
  }
  return 1;
}

// Measures one choice of senses for the two trailing edges. The right, left and opposite faces are
// handled one after the other: what remains starts from the face's total angle, and the turns and
// corners that the new edges would create are accumulated against it. The senses come in as
// arguments, so the edges need not be changed to compare them. On failure the variation is not
// written.
int FRSmartSuppressor::ComputeAngleVariation(FRLoopHole* hole, FRLoopHoleResult* result,
                                             int rightSense, int leftSense, double& variation,
                                             int& unused) {
  unused = 0;
  if (!hole || !result || !result->GetStartEdge()) return 0;
  FRExternalEdge* e = result->GetStartEdge();
  FRExternalFace* xr = e->GetRightExternalFace();
  FRExternalFace* xl = e->GetLeftExternalFace();
  FRExternalFace* xo = result->GetOppositeFace();
  if (!xr || !xl || !xo) return 0;
  const bool negative = result->GetOppositeDistance() < 0.0;
  const int f = negative ? 0 : 1;
  const MOD_FACE right = e->GetRightFace();
  const MOD_FACE left = e->GetLeftFace();
  const MOD_FACE o = xo->GetFace();
  const MOD_COEDGE tr = result->GetTrailCoedge1();
  const MOD_COEDGE tl = result->GetTrailCoedge2();

  double remaining = xr->GetTotalAngle() + (negative ? FR_PI : 0.0);
  double v1 = 0.0;
  AccumulateAngleVariation(remaining, ComputeCoedgeAngle(tr.next(), right), v1);
  AccumulateAngleVariation(remaining,
                           ComputeAngleBetweenCoedges(tr, tr.next(), right, rightSense, f), v1);
  double a1 = 0.0, a2 = 0.0;
  (void)ComputeAngleBetweenCoedges2(xr->GetStartCoedge(), tr, right, 1, rightSense, a1, a2);
  // The corner from the face's start coedge to the trailing coedge comes in two parts. The part
  // next to the trailing edge is settled against what remains by full turns before either part is
  // accumulated; accumulating first would use the unsettled value.
  AdjustAngleByFullTurn(remaining, a1 + a2, a2);
  AccumulateAngleVariation(remaining, a2, v1);
  AccumulateAngleVariation(remaining, a1, v1);

  remaining = xl->GetTotalAngle() - (negative ? FR_PI : 0.0);
  double v2 = 0.0;
  AccumulateAngleVariation(remaining, ComputeCoedgeAngle(tl.previous(), left), v2);
  AccumulateAngleVariation(remaining,
                           ComputeAngleBetweenCoedges(tl.previous(), tl, left, f, leftSense), v2);
  double b1 = 0.0, b2 = 0.0;
  (void)ComputeAngleBetweenCoedges2(tl, xl->GetEndCoedge(), left, leftSense, 1, b1, b2);
  // On the left face the trailing coedge comes first in the pair, so here the first part is the
  // one beside the new edge and the one to settle.
  AdjustAngleByFullTurn(remaining, b1 + b2, b1);
  AccumulateAngleVariation(remaining, b1, v2);
  AccumulateAngleVariation(remaining, b2, v2);

  double v3 = 0.0;
  // A closed opposite face has no start and end coedges to measure against, so it adds nothing and
  // the choice rests on the right and left faces.
  if (!xo->IsClosed()) {
    remaining = xo->GetTotalAngle();
    AccumulateAngleVariation(
        remaining, ComputeAngleBetweenCoedges(tl.partner(), tr.partner(), o, leftSense, rightSense),
        v3);
    double c1 = 0.0, c2 = 0.0, w1 = 0.0, w2 = 0.0;
    (void)ComputeAngleBetweenCoedges2(xo->GetStartCoedge(), tl.partner(), o, 1, leftSense, c1, c2);
    (void)ComputeAngleBetweenCoedges2(tr.partner(), xo->GetEndCoedge(), o, rightSense, 1, w1, w2);
    // The opposite face is cut in two places, which gives four parts. The sum of the four settles
    // c2 first; once c2 and c1 are accumulated, only w1 and w2 are left, and their own sum settles
    // w1. Changing this order would settle a part against the wrong remainder.
    AdjustAngleByFullTurn(remaining, c1 + c2 + w1 + w2, c2);
    AccumulateAngleVariation(remaining, c2, v3);
    AccumulateAngleVariation(remaining, c1, v3);
    AdjustAngleByFullTurn(remaining, w1 + w2, w1);
    AccumulateAngleVariation(remaining, w1, v3);
    AccumulateAngleVariation(remaining, w2, v3);
  }
  variation = v3 + v1 + v2;
  return 1;
}

// Tries each pair of candidate curves with four pairs of senses, keeps the one with the least
// variation, and leaves the winner attached to the trailing edges and recorded in the result. A
// null hole is caught by ComputeAngleVariation, which makes this return 0.
int FRSmartSuppressor::ComputeEdgeSense(FRLoopHole* hole, FRLoopHoleResult* result) {
  if (!result) return 0;
  const MODENT_LIST list1 = result->GetTrailCurves1();
  const MODENT_LIST list2 = result->GetTrailCurves2();
  if (list1.num_ents() == 0 || list2.num_ents() == 0) return 0;
  const MOD_COEDGE tr = result->GetTrailCoedge1();
  const MOD_COEDGE tl = result->GetTrailCoedge2();
  const MOD_VERTEX rightEnd = fr::suppress::StartVertexOf(tr);
  const MOD_VERTEX leftEnd = fr::suppress::EndVertexOf(tl);
  const FRPosition p = result->GetOppositePoint();
  auto attach = [&](const MOD_COEDGE& trail, const MOD_VERTEX& end, const MOD_CURVE& curve,
                    int sense) { (void)AttachTrailingCurve(trail, end, curve, sense, p); };
  // The one sense a candidate allows when it is open and starts or ends at the point.
  auto forcedSense = [&](const MOD_CURVE& curve) {
    FRPosition start, end;
    // A closed curve has its start and end at one position, so touching the point says nothing
    // about direction. It stays free, as does a curve with no interval.
    if (!CurveEnds(curve, start, end) || POSEQ(start, end, FR_KERN_RESABS)) return -1;
    // A curve that starts at the opposite point can only be followed forwards from there, which is
    // sense 1. One that ends there can only be followed backwards, which is sense 0.
    if (POSEQ(start, p, FR_KERN_RESABS)) return 1;
    if (POSEQ(end, p, FR_KERN_RESABS)) return 0;
    return -1;
  };

  double best = kNoVariation;
  // These starting values are also the fallback: if no variation is below the limit, the first
  // curve of each list is taken with sense 1.
  int best1 = 0, best2 = 0, bestS1 = 1, bestS2 = 1;
  for (int i = 0; i < list1.num_ents(); ++i) {
    const MOD_CURVE c1(list1.get(i));
    for (int j = 0; j < list2.num_ents(); ++j) {
      const MOD_CURVE c2(list2.get(j));
      // Both curves go on with sense 1 before measuring, because the angle functions read the
      // geometry of the trailing edges. The four sense pairs are then told apart by the arguments
      // alone, without attaching the curves again.
      attach(tr, rightEnd, c1, 1);
      attach(tl, leftEnd, c2, 1);
      std::array<std::array<int, 2>, 4> pairs = {{{1, 1}, {1, 0}, {0, 1}, {0, 0}}};
      const int forced1 = forcedSense(c1);
      const int forced2 = forcedSense(c2);
      // A forced sense overwrites its place in all four pairs. With the first curve forced to 1
      // and the second free, the pairs become 1 1, 1 0, 1 1, 1 0; the repeats are measured again
      // but cannot change the choice.
      for (auto& pair : pairs) {
        if (forced1 >= 0) pair[0] = forced1;
        if (forced2 >= 0) pair[1] = forced2;
      }
      std::array<double, 4> variations{};
      for (int k = 0; k < 4; ++k) {
        int unused = 0;
        if (!ComputeAngleVariation(hole, result, pairs[k][0], pairs[k][1], variations[k], unused)) {
          return 0;
        }
      }
      for (int k = 0; k < 4; ++k) {
        // The comparison is strict, so on a tie the earlier candidate stays, and among equal sense
        // pairs the one listed first, beginning with 1 1.
        if (variations[k] < best) {
          best = variations[k];
          best1 = i;
          best2 = j;
          bestS1 = pairs[k][0];
          bestS2 = pairs[k][1];
        }
      }
    }
  }
  // The edges still carry the last pair tried, so the best pair has to be attached again, this
  // time with its own senses.
  attach(tr, rightEnd, MOD_CURVE(list1.get(best1)), bestS1);
  attach(tl, leftEnd, MOD_CURVE(list2.get(best2)), bestS2);
  FRVertexSense* sense = new FRVertexSense();
  sense->curve1 = MOD_CURVE(list1.get(best1));
  sense->curve2 = MOD_CURVE(list2.get(best2));
  sense->sense1 = bestS1;
  sense->sense2 = bestS2;
  AFRList<FRVertexSense*> senses;
  // The same object goes into the list and is set as the current choice. It is not deleted here,
  // since the result goes on using it.
  senses.push(sense);
  result->SetVertexSenseList(senses);
  result->SetVertexSense(sense);
  return 1;
}

// Gives a trailing edge a copy of the curve and puts its free end a short way from the point, in
// the direction the edge is to take. The curve passed in is not attached itself, so
// ComputeEdgeSense can try it again in other pairs.
int FRSmartSuppressor::AttachTrailingCurve(const MOD_COEDGE& trail, const MOD_VERTEX& freeEnd,
                                           const MOD_CURVE& curve, int sense,
                                           const FRPosition& point) {
  const MOD_EDGE edge = trail.edge();
  if (edge.isNULL() || curve.isNULL()) return 0;
  FRPosition closest;
  double t = 0.0;
  if (!curve.GetClosestPoint(point, closest, t)) return 0;
  FRUnitVector tangent;
  (void)curve.eval_position(t, &tangent);
  const bool fromFixedEnd = edge.start_vertex().data() != freeEnd.data();
  // The direction must lead from the fixed end to the free end. Sense 1 on an edge that starts at
  // its fixed end follows the tangent, and so does sense 0 on an edge that starts at its free end.
  // The two mixed cases go against it: with tangent (1, 0, 0), sense 1 and a start at the free
  // end, the free end lies at -0.00001 in x from the point.
  const FRVector along = (sense == 1) == fromFixedEnd ? FRVector(tangent) : -FRVector(tangent);
  const MilSetGeometry set;
  if (!set.SetVertexGeometry(freeEnd, point + kTrailingLength * along)) return 0;
  // The old curve is fetched before the edge gets its new one, as it could not be reached through
  // the edge afterwards. It is put on the released list only once the replacement has succeeded.
  const MOD_CURVE old = edge.geometry();
  const MOD_CURVE copy = curve.copy();
  if (copy.isNULL()) return 0;
  if (!set.SetEdgeGeometry(edge, copy, sense)) {
    (void)copy.delete_curve();
    return 0;
  }
  if (!old.isNULL()) m_releasedGeometry.push(old.data());
  return 1;
}

// Corrects the totals after a hole is cut into two sub-holes. Without an opposite face, the
// closing face of each sub-hole is measured afresh. With one, the right and left faces are
// shortened at the trailing edges and the opposite face's total is shared between its two pieces.
int FRSmartSuppressor::UpdateExternalAngles(FRLoopHole* hole, FRLoopHoleResult* result,
                                            FRLoopHole* first, FRLoopHole* second) {
  if (!hole || !result || !first || !second) return 0;
  if (!result->IsOppositeFace()) {
    FRLoopHole* subs[2] = {first, second};
    for (FRLoopHole* sub : subs) {
      const AFRList<FRExternalFace*>& faces = sub->GetExternalFaces();
      if (faces.num_entry() == 0) continue;
      FRExternalFace* head = faces[0];
      FRExternalFace* last = faces[faces.num_entry() - 1];
      if (!head || !last) return 0;
      // The closing face now begins across the edge where the first face ends. In a sub-hole with
      // a single face, head and last are the same object, which works because its end coedge is
      // read before the start is set.
      const MOD_COEDGE start = head->GetEndCoedge().partner();
      last->SetStartCoedge(start);
      double part1 = 0.0, part2 = 0.0;
      last->SetTotalAngle(ComputeAngleBetweenCoedges2(start, last->GetEndCoedge(),
                                                      start.owner_face(), 1, 1, part1, part2));
    }
    return 1;
  }
  FRExternalEdge* start = result->GetStartEdge();
  if (IndexOf(hole->GetExternalEdges(), start) < 0) return 0;
  const bool negative = result->GetOppositeDistance() < 0.0;
  const MOD_FACE o = result->GetOppositeFace() ? result->GetOppositeFace()->GetFace() : MOD_FACE();

  // The trailing edges are expected at the front of the sub-holes: the right one first in the
  // first sub-hole, the left one first in the second.
  FRExternalEdge* e1 =
      first->GetExternalEdges().num_entry() > 0 ? first->GetExternalEdges()[0] : nullptr;
  FRExternalEdge* e2 =
      second->GetExternalEdges().num_entry() > 0 ? second->GetExternalEdges()[0] : nullptr;
  if (!e1 || !e1->GetRightExternalFace() || !e2 || !e2->GetLeftExternalFace()) return 0;
  CutRightFace(e1, negative);
  CutLeftFace(e2, negative);
  const MOD_COEDGE c2 = e2->GetCoedge();

  FRExternalFace* y1 = e1->GetLeftExternalFace();
  FRExternalFace* y2 = e2->GetRightExternalFace();
  // Without both pieces of the opposite face there is no total to share, and the cuts made above
  // are already enough.
  if (!y1 || !y2) return 1;
  const MOD_COEDGE q2 = c2.partner();
  const double total = y1->GetTotalAngle();
  const double b1 = ComputeAngleBetweenCoedges(q2, e1->GetCoedge(), o, 1, 1);
  // The parts are measured from the old start of y1 and the old end of y2, so this has to come
  // before the two coedges are replaced below.
  const double b2 = ComputeAngleBetweenCoedges(e1->GetCoedge(), y2->GetEndCoedge(), o, 1, 1);
  double b3 = ComputeAngleBetweenCoedges(y1->GetStartCoedge(), q2, o, 1, 1);
  y1->SetStartCoedge(e1->GetCoedge());
  AdjustAngleByFullTurn(total, b3 + b2 + b1, b3);
  // The old total is split into the part kept by y1, the part given to y2 and the corner b1
  // between the new edges, which belongs to neither. With a total of 3π/2, b3 of π/2 and b1 of
  // π/4, y1 keeps 3π/4 and y2 gets π/2.
  y1->SetTotalAngle(total - b3 - b1);
  y2->SetEndCoedge(q2);
  y2->SetTotalAngle(b3);
  return 1;
}

// Does the same for a cut that joins two loops into one hole. The trailing edges may stand
// anywhere in the merged ring, so they are looked up by their coedges. Without an opposite face
// the totals stay as they are.
int FRSmartSuppressor::UpdateExternalAnglesLoopDependent(FRLoopHole* hole, FRLoopHoleResult* result,
                                                         FRLoopHole* merged) {
  if (!hole || !result || !merged) return 0;
  if (!result->IsOppositeFace()) return 1;
  if (IndexOf(hole->GetExternalEdges(), result->GetStartEdge()) < 0) return 0;
  const bool negative = result->GetOppositeDistance() < 0.0;
  const MOD_FACE o = result->GetOppositeFace() ? result->GetOppositeFace()->GetFace() : MOD_FACE();

  FRExternalEdge* e1 = nullptr;
  FRExternalEdge* e2 = nullptr;
  (void)merged->GetExternalEdge(result->GetTrailCoedge1(), e1);
  (void)merged->GetExternalEdge(result->GetTrailCoedge2(), e2);
  if (!e1 || !e2) return 0;
  if (!e1->GetRightExternalFace() || !e2->GetLeftExternalFace()) return 0;
  CutRightFace(e1, negative);
  CutLeftFace(e2, negative);
  const MOD_COEDGE c2 = e2->GetCoedge();

  FRExternalFace* y1 = e1->GetLeftExternalFace();
  FRExternalFace* y2 = e2->GetRightExternalFace();
  if (!y1 || !y2) return 0;
  const MOD_COEDGE q2 = c2.partner();
  const double b1 = ComputeAngleBetweenCoedges(q2, e1->GetCoedge(), o, 1, 1);
  // When the two trailing edges border the same external face, its boundary is not divided: it
  // runs from one new edge round to the other. Only the corner between them is taken off, so 2π
  // with a corner of π/2 leaves 3π/2.
  if (y1 == y2) {
    const int at = IndexOf(merged->GetExternalEdges(), e2);
    const AFRList<FRExternalFace*>& faces = merged->GetExternalFaces();
    const int index = at < 0 ? 0 : at;
    FRExternalFace* h = index < faces.num_entry() ? faces[index] : nullptr;
    if (!h) return 0;
    y1->SetStartCoedge(e1->GetCoedge());
    y1->SetEndCoedge(q2);
    h->SetTotalAngle(h->GetTotalAngle() - b1);
    return 1;
  }
  const double total = y1->GetTotalAngle();
  // Measured from the old start coedge, so it must come before y1 gets its new one. The two new
  // totals and b1 again add up to the old total.
  const double b3 = ComputeAngleBetweenCoedges(y1->GetStartCoedge(), q2, o, 1, 1);
  y1->SetStartCoedge(e1->GetCoedge());
  y1->SetTotalAngle(total - b3 - b1);
  y2->SetEndCoedge(q2);
  y2->SetTotalAngle(b3);
  return 1;
}
