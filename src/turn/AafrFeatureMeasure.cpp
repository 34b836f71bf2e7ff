// Walls, direction, orientation class and dimensions of a matched groove.

#include "base/geometry/FRConstants.h"
#include "base/geometry/FRIntersect.h"
#include "base/geometry/FRMatrix.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/topology/MDLCoEdge.h"
#include "turn/AafrFeature.h"
#include "turn/AafrProfile.h"
#include "turn/AafrSignature.h"
#include "turn/detail/ProfileCurves.h"

#include <cmath>

namespace {

// The constant pi/2 the width direction is turned by.
constexpr double kQuarterTurn = 1.5707963267949;

bool Radial(const AafrEdge* e) {
  const AafrVertex* s = e ? e->StartVertex() : nullptr;
  const AafrVertex* t = e ? e->EndVertex() : nullptr;
  return s && t && std::fabs(s->GetPosition().x() - t->GetPosition().x()) < FR_RESABS;
}

bool Axial(const AafrEdge* e) {
  const AafrVertex* s = e ? e->StartVertex() : nullptr;
  const AafrVertex* t = e ? e->EndVertex() : nullptr;
  return s && t && std::fabs(s->GetPosition().y() - t->GetPosition().y()) < FR_RESABS;
}

// Within FR_RESABS of 0 or of pi.
bool AlongOrAgainst(const FRVector& a, const FRVector& b) {
  double angle = 0.0;
  if (!a.angle(b, angle)) return false;
  return angle < FR_RESABS || std::fabs(angle - FR_PI) < FR_RESABS;
}

}  // namespace

// The indices come from stepping over blends. With four or more edges, a blend at either end is
// skipped and a blend after the first wall pushes the bottom one place further. Blend, wall,
// blend, bottom, blend, wall, blend gives 1, 3 and 5; the same run without its outer blends gives
// 0, 2 and 4. Runs of one or two edges leave bottomIndex as it was.
void AafrFeature::AssignWallIndices() {
  if (IsDoveTailGroove()) {
    AssignDoveTailWallIndices();
    return;
  }
  const int n = edgeCount;
  if (n == 3) {
    firstWallIndex = 0;
    bottomIndex = 1;
    secondWallIndex = 2;
    return;
  }
  if (n == 2) {
    firstWallIndex = 0;
    secondWallIndex = 1;
    return;
  }
  if (n == 1) {
    firstWallIndex = secondWallIndex = 0;
    return;
  }
  const AafrEdge* e0 = GetEdge(0);
  firstWallIndex = e0 && e0->IsBlend() ? 1 : 0;
  const AafrEdge* wall = GetEdge(firstWallIndex);
  const AafrEdge* following = wall ? wall->NextEdge() : nullptr;
  if (!following) return;
  bottomIndex = firstWallIndex + (following->IsBlend() ? 2 : 1);
  const AafrEdge* last = GetEdge(n - 1);
  secondWallIndex = last && last->IsBlend() ? n - 2 : n - 1;
}

// A convex edge at the start is taken to have a counterpart at the end, which is not tested. With
// seven edges and a convex start the walls are 1 and 5, and the bottom is 3 when a blend follows
// the first wall, otherwise 2.
void AafrFeature::AssignDoveTailWallIndices() {
  if (StartsWithConvexEdge()) {
    firstWallIndex = 1;
    secondWallIndex = edgeCount - 2;
  } else {
    firstWallIndex = 0;
    secondWallIndex = edgeCount - 1;
  }
  const AafrEdge* wall = GetEdge(firstWallIndex);
  const AafrEdge* following = wall ? wall->NextEdge() : nullptr;
  if (following) bottomIndex = firstWallIndex + (following->IsBlend() ? 2 : 1);
}

int AafrFeature::StartsWithConvexEdge() const {
  const AafrEdge* e0 = GetEdge(0);
  if (!e0 || !e0->StartVertex() || !e0->EndVertex()) return 0;
  const AafrConstraint convex(1);
  return e0->StartVertex()->Matches(&convex) && e0->EndVertex()->Matches(&convex) ? 1 : 0;
}

int AafrFeature::ComputeDirection() {
  // The normal of the bottom's face at the middle of the edge is preferred. The walls are used
  // only when there is no bottom, no face, or the midpoint is not on that face.
  if (const AafrEdge* bottom = GetEdge(bottomIndex)) {
    const FRPosition m = bottom->GetCoedge().mid_pos();
    const MOD_FACE face = bottom->GetCoedge().owner_face_partner();
    if (face.data() != 0 && face.isOnFace(m, 0)) {
      direction = face.normal(m);
      return 1;
    }
  }
  const AafrEdge* a = GetEdge(firstWallIndex);
  const AafrEdge* b = GetEdge(secondWallIndex);
  if (!a || !b) return 0;
  const FRUnitVector a0 = a->GetTangent(a->GetCoedge().start_pos());
  const FRUnitVector a1 = a->GetTangent(a->GetCoedge().end_pos());
  const FRUnitVector b0 = b->GetTangent(b->GetCoedge().start_pos());
  const FRUnitVector b1 = b->GetTangent(b->GetCoedge().end_pos());
  FRUnitVector u, w;
  // One edge serves as both walls: its start tangent stands for the way in and its end tangent for
  // the way out. Averaging both ends would give u and w the same value, and their difference would
  // vanish.
  if (firstWallIndex == secondWallIndex) {
    u = a0;
    w = b1;
  } else {
    u = normalise(a0 + a1);
    w = normalise(b0 + b1);
  }
  // Way out minus way in: tangents (0, -1, 0) and (0, 1, 0) give (0, 2, 0), normalised to (0, 1,
  // 0), which points out of the opening.
  direction = normalise(w - u);
  return 1;
}

// The tests run in order and the first that holds decides. ComputeReferencePosition turns the
// result into a line direction: 0 is X, 1 is Y, 2 is the shoulder's tangent, while 3 and 4 give
// none.
int AafrFeature::GetOrientationClass() const {
  if (IsVGroove()) return GetVGrooveOrientationClass();
  const AafrEdge* a = GetEdge(firstWallIndex);
  const AafrEdge* b = GetEdge(secondWallIndex);
  const AafrEdge* c = GetEdge(bottomIndex);
  if (Radial(a) && Radial(b)) return 0;
  if (c && Axial(c)) return 0;
  if (Axial(a) && Axial(b)) return 1;
  if (c && Radial(c)) return 1;
  const AafrEdge* before = EdgeBefore();
  const AafrEdge* after = EdgeAfter();
  const AafrVertex* first = GetVertex(0);
  const AafrVertex* last = GetVertex(edgeCount);
  if (!before || !after || !first || !last) return 3;
  const FRUnitVector p = before->GetTangent(first->GetPosition());
  const FRUnitVector n = after->GetTangent(last->GetPosition());
  return std::fabs(p % n - 1.0) < FR_RESABS ? 2 : 3;
}

int AafrFeature::GetVGrooveOrientationClass() const {
  const double t = FR_KERN_RESABS;
  const AafrEdge* p = EdgeBefore();
  const AafrEdge* n = EdgeAfter();
  if (!p || !n || p->GetCurveType() != 0 || n->GetCurveType() != 0) return 3;
  const AafrVertex* pa = p->EndVertex();
  const AafrVertex* pb = p->StartVertex();
  const AafrVertex* nc = n->StartVertex();
  const AafrVertex* nd = n->EndVertex();
  const AafrEdge* e0 = GetEdge(0);
  const AafrVertex* q = e0 ? e0->EndVertex() : nullptr;
  if (!pa || !pb || !nc || !nd || !q) return 3;
  const FRPosition Pa = pa->GetPosition(), Pb = pb->GetPosition();
  const FRPosition Nc = nc->GetPosition(), Nd = nd->GetPosition();
  const FRUnitVector dP = normalise(Pa - Pb);
  const FRUnitVector dN = normalise(Nd - Nc);
  FRPosition l;
  if (!FRIntersectLineLine(Pb, Nc, dP, dN, l)) return 3;
  const FRPosition ja = fr::turn::AxisFoot(Pa), jc = fr::turn::AxisFoot(Nc),
                   jl = fr::turn::AxisFoot(l);
  const double rA = Pa.distance(ja), rL = l.distance(jl);
  const bool od = name == "OD V Groove";
  // The meeting point has the same axial position as Pa, so its distance from the axis is judged
  // instead: for the OD name it must not be nearer the axis than Pa, for other names not farther.
  if (normalise(jl - ja) == FRNullUnitVector) {
    if (od && rA - t > rL) return 3;
    if (!od && rA + t < rL) return 3;
  }
  // The meeting point must lie in opposite axial directions from the two shoulder ends. With their
  // feet at x = 0 and 10, a foot at 4 gives +X and -X and goes on; one at 12 gives +X twice and
  // returns 3.
  if (normalise(jl - ja) == normalise(jl - jc)) return 3;
  if (normalise(Pa - ja) != normalise(l - jl)) return 3;
  // The region between the V and the axis: where the shoulder lines meet, inside it or not.
  const FRPosition corners[5] = {Pa, q->GetPosition(), Nc, jc, ja};
  const mil_curve_type kinds[5] = {mil_curve_line, mil_curve_line, mil_curve_line, mil_curve_line,
                                   mil_curve_line};
  double radii[5] = {0, 0, 0, 0, 0};
  const FRPosition centres[5];
  MOD_BODY sheet =
      MIL_MODELER::mil_modeler.CreateSheetBody(5, corners, FRZAxis, kinds, radii, centres);
  if (sheet.data() == 0) return 3;
  const FRPosition closest = sheet.face().get_closest_point(l);
  const bool inside = l.distance(closest) <= t;
  (void)sheet.delete_body();
  if (od) return inside ? 3 : 4;
  return inside ? 4 : 3;
}

// Needs the wall indices, direction and, for a virtual groove, referencePosition to be set
// beforehand. Entries 2 and 5 are written only when their conditions hold and otherwise keep their
// earlier values; a missing wall returns 0 with only entry 1 updated.
int AafrFeature::ComputeDimensions() {
  const FRUnitVector w = normalise(direction * GetRotationMatrix(kQuarterTurn, FRZAxis));
  const AafrEdge* bottom = GetEdge(bottomIndex);
  if (bottom) {
    const FRVector d = bottom->GetCoedge().end_pos() - bottom->GetCoedge().start_pos();
    // Only the extent across the groove counts: for direction (0, 1, 0), a bottom from (2, 5) to
    // (8, 6) has width 6. The absolute value makes the sign of w irrelevant.
    dimensions[1] = std::fabs(d % w);
  } else {
    dimensions[1] = 0.0;
  }
  const AafrEdge* a = GetEdge(firstWallIndex);
  const AafrEdge* b = GetEdge(secondWallIndex);
  if (!a || !b) return 0;
  if (a->GetCurveType() == 0 && b->GetCurveType() == 0) {
    const FRUnitVector da = a->GetCoedge().start_dir();
    const FRUnitVector db = b->GetCoedge().end_dir();
    if (AlongOrAgainst(da, db)) {
      const FRPosition p = a->GetCoedge().start_pos();
      const FRPosition q = b->GetCoedge().end_pos();
      dimensions[2] = p.distance(p.project(q, db));
    }
  }
  FRPosition t1, t2;
  const AafrVertex* first = GetVertex(0);
  const AafrVertex* last = GetVertex(edgeCount);
  const FRPosition firstAt = first ? first->GetPosition() : FRPosition();
  const FRPosition lastAt = last ? last->GetPosition() : FRPosition();
  if (!IsVirtualGroove()) {
    t1 = firstAt;
    t2 = lastAt;
  } else {
    const int c = referenceEdgeIndex;
    // The end beside the reference wall is replaced by the reference position, while the opposite
    // end keeps its vertex. An index of -1 means ComputeReferencePosition found no separate point,
    // and both vertices are used.
    if (c == 0 || c == 1) {
      t1 = lastAt;
      t2 = referencePosition;
    } else if (c == edgeCount - 1 || c == edgeCount - 2) {
      t1 = firstAt;
      t2 = referencePosition;
    } else if (c == -1) {
      t1 = firstAt;
      t2 = lastAt;
    }
  }
  dimensions[0] = std::fabs((t1 - t2) % w);
  const AafrEdge* deepest = bottom ? bottom : a;
  FRPosition highest, lowest;
  deepest->GetCoedge().get_maxmin_points(direction, highest, lowest);
  const double d1 = std::fabs((t1 - lowest) % direction);
  const double d2 = std::fabs((t2 - lowest) % direction);
  // Entry 4 takes the larger depth and entry 3 the smaller. When the two agree within FR_RESABS,
  // d2 goes to entry 4 even if it is the slightly smaller one.
  if (d2 + FR_RESABS >= d1) {
    dimensions[4] = d2;
    dimensions[3] = d1;
  } else {
    dimensions[4] = d1;
    dimensions[3] = d2;
  }
  if (bottom && bottom->GetCurveType() == 0 &&
      AlongOrAgainst(bottom->GetCoedge().start_dir(), FRXAxis)) {
    dimensions[5] = bottom->GetCoedge().start_pos().y();
  }
  return 1;
}

void AafrFeature::TrimLongEndChamfers(int& trimmedStart, int& trimmedEnd, double ratio) {
  const double limit = dimensions[4] * ratio + FR_RESABS;
  AafrEdge* last = GetEdge(edgeCount - 1);
  AafrVertex* lastVertex = GetVertex(edgeCount);
  if (!last || !lastVertex) return;
  // The comparison with secondWallIndex protects a last edge that is itself the wall. With a
  // greater depth of 4 and a ratio of 0.5, a straight end blend must be longer than 2 to be
  // removed.
  if (last->IsBlend() && edgeCount != secondWallIndex + 1 && last->GetCurveType() == 0 &&
      last->GetLength() > limit) {
    (void)RemoveEntity(lastVertex);
    (void)RemoveEntity(last);
    --secondWallIndex;
    trimmedEnd = 1;
  }
  AafrEdge* first = GetEdge(0);
  AafrVertex* firstVertex = GetVertex(0);
  if (!first || !firstVertex) return;
  if (first->IsBlend() && firstWallIndex != 0 && first->GetCurveType() == 0 &&
      first->GetLength() > limit) {
    (void)RemoveEntity(firstVertex);
    (void)RemoveEntity(first);
    --firstWallIndex;
    --secondWallIndex;
    --bottomIndex;
    --referenceEdgeIndex;
    trimmedStart = 1;
  }
}
