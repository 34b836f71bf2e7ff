// The edge tests of a face difference, recording edge matches, and the edge difference of a
// modified pair.

#include "compare/BdfAttributes.h"
#include "compare/BdfEdgeMatch.h"
#include "compare/FaceDiff.h"
#include "compare/detail/Tolerances.h"
#include "modeler/topology/MDLCurve.h"

namespace detail = fr::compare::detail;

namespace {

// Decides whether two edges lie on one curve and records the pairs that do. Lines, circles and
// ellipses come from the kernel curve or the edge's simplified curve and are compared by their
// parameters; other kinds are compared by mid points and lengths. DiffEdges goes through
// DiffEdgesWith into EdgePass, which pairs outer coedges with outer ones and inner with inner, and
// each hit passes to RecordMatch and then MarkResolvedFaces. The attributes on the edges are the
// shared state: EdgePass skips edges that already carry one, so the order of the searches affects
// what gets matched.
bool isOtherKernelCurve(int kind) {
  return kind == mil_curve_kernel_3004 || kind == mil_curve_bcurve || kind == mil_curve_kernel_3006;
}

// An edge's line, from its kernel curve or its simplified curve.
bool lineOf(const MOD_EDGE& edge, FRPosition& root, FRVector& direction) {
  // The simplified line is asked for only when the kernel curve is one of the three other kinds. A
  // failed read counts as no line, and root and direction must not be used then.
  const MOD_CURVE curve = edge.geometry();
  const int kind = curve.type();
  if (kind == mil_curve_line) return curve.getLineParams(root, direction) != 0;
  if (isOtherKernelCurve(kind) && edge.analytic_type() == mil_curve_line) {
    return edge.getAnalyticLineParams(root, direction) != 0;
  }
  return false;
}

bool circleOf(const MOD_EDGE& edge, FRPosition& centre, FRVector& axis, double& radius) {
  const MOD_CURVE curve = edge.geometry();
  const int kind = curve.type();
  if (kind == mil_curve_circle) return curve.getCircleParams(centre, axis, radius) != 0;
  if (isOtherKernelCurve(kind) && edge.analytic_type() == mil_curve_circle) {
    return edge.getAnalyticCircleParams(centre, axis, radius) != 0;
  }
  return false;
}

// Filled by ellipseOf; the values mean something only after it has returned true.
struct Ellipse {
  FRPosition centre;
  double major = 0.0, minor = 0.0;
  FRVector majorAxis, minorAxis;
};

bool ellipseOf(const MOD_EDGE& edge, Ellipse& e) {
  const MOD_CURVE curve = edge.geometry();
  const int kind = curve.type();
  if (kind == mil_curve_ellipse) {
    return curve.getEllipseParams(e.centre, e.major, e.majorAxis, e.minor, e.minorAxis) != 0;
  }
  if (isOtherKernelCurve(kind) && edge.analytic_type() == mil_curve_ellipse) {
    return edge.getAnalyticEllipseParams(e.centre, e.major, e.majorAxis, e.minor, e.minorAxis) != 0;
  }
  return false;
}

// Each mid position lies within t of the other edge (through the coedges given) and the
// lengths agree within t, or the looser form with either mid position.
bool midOnOther(const MOD_COEDGE& c1, const MOD_COEDGE& c2, bool both, double t) {
  FRPosition closest;
  double param = 0.0;
  const FRPosition mid2 = c2.mid_pos(), mid1 = c1.mid_pos();
  // The verdict is stored before the second projection, which overwrites closest and param.
  // Lengths are not compared in here: both callers do that themselves on the coedges.
  const bool firstOk =
      c1.edge().getClosestPointOn(mid2, closest, param) && detail::Coincide(mid2, closest, t);
  if (firstOk && !both) return true;
  const bool secondOk =
      c2.edge().getClosestPointOn(mid1, closest, param) && detail::Coincide(mid1, closest, t);
  return both ? firstOk && secondOk : secondOk;
}

}  // namespace

// Gives the kind that selects the comparison. A B-curve whose simplified type is a circle is
// reported as a circle and can so be matched with a true kernel circle; without a simplified type
// it stays a B-curve.
int FaceDiff::EdgeKind(const MOD_EDGE& edge) {
  const int kind = edge.geometry().type();
  if (isOtherKernelCurve(kind)) {
    const int simplified = edge.analytic_type();
    if (simplified != mil_curve_none) return simplified;
  }
  return kind;
}

// Compares unbounded lines, not segments: two pieces of one line match even when they do not
// touch. A caller that cares about extent must test the ends too, as EdgePass does.
int FaceDiff::SameLine(const MOD_EDGE& e1, const MOD_EDGE& e2) {
  FRPosition root1, root2;
  FRVector dir1, dir2;
  if (!lineOf(e1, root1, dir1) || !lineOf(e2, root2, dir2)) return 0;
  const double t = detail::LengthTol();
  if (!detail::SameLineDirection(dir1, dir2, detail::AngleTol())) return 0;
  // Coincident roots settle it at once. Otherwise, with the first line through (0,0,0) along x and
  // the second root at (100,0,0), the projection is (100,0,0) itself and the lines match although
  // their roots are 100 apart.
  if (detail::Coincide(root1, root2, t)) return 1;
  // The second root must lie on the first line within t: comparing the direction of the
  // offset between the roots would reject lines within tolerance whose roots lie far apart.
  return detail::Coincide(root2, root2.project(root1, dir1), t) ? 1 : 0;
}

int FaceDiff::SameCircle(const MOD_EDGE& e1, const MOD_EDGE& e2) {
  FRPosition c1, c2;
  FRVector a1, a2;
  double r1 = 0.0, r2 = 0.0;
  if (!circleOf(e1, c1, a1, r1) || !circleOf(e2, c2, a2, r2)) return 0;
  const double t = detail::LengthTol();
  return detail::Coincide(c1, c2, t) && detail::Agree(r1, r2, t) &&
                 detail::SameLineDirection(a1, a2, detail::AngleTol())
             ? 1
             : 0;
}

// The axes are compared as well as the two lengths, since ellipses of equal centre and size may
// still be turned against each other in their plane.
int FaceDiff::SameEllipse(const MOD_EDGE& e1, const MOD_EDGE& e2) {
  Ellipse a, b;
  if (!ellipseOf(e1, a) || !ellipseOf(e2, b)) return 0;
  const double t = detail::LengthTol(), alpha = detail::AngleTol();
  return detail::Coincide(a.centre, b.centre, t) && detail::Agree(a.major, b.major, t) &&
                 detail::Agree(a.minor, b.minor, t) &&
                 detail::SameLineDirection(a.majorAxis, b.majorAxis, alpha) &&
                 detail::SameLineDirection(a.minorAxis, b.minorAxis, alpha)
             ? 1
             : 0;
}

// Edges of different kinds never coincide. The three analytic kinds are judged by their curve
// alone, without regard to the ends.
int FaceDiff::EdgesCoincide(const MOD_EDGE& e1, const MOD_EDGE& e2) {
  const int k1 = EdgeKind(e1), k2 = EdgeKind(e2);
  if (k1 != k2) return 0;
  if (k1 == mil_curve_line) return SameLine(e1, e2);
  if (k1 == mil_curve_circle) return SameCircle(e1, e2);
  if (k1 == mil_curve_ellipse) return SameEllipse(e1, e2);
  const double t = detail::LengthTol();
  FRPosition closest;
  double param = 0.0;
  const FRPosition mid1 = e1.mid_pos(), mid2 = e2.mid_pos();
  // The length test is needed beside the mid points: a piece of length 4 cut from the middle of an
  // edge of length 10 can pass both mid point tests and fails only on length.
  return e2.getClosestPointOn(mid1, closest, param) && detail::Coincide(mid1, closest, t) &&
                 e1.getClosestPointOn(mid2, closest, param) && detail::Coincide(mid2, closest, t) &&
                 detail::Agree(e1.length(), e2.length(), t)
             ? 1
             : 0;
}

// Marks up to four faces: the two that own the coedges and the two across their edges. A coedge
// without a partner, as on the open rim of a sheet, is skipped.
int FaceDiff::MarkResolvedFaces(const MOD_COEDGE& coedge1, const MOD_COEDGE& coedge2) {
  const MOD_COEDGE partner1 = coedge1.partner(), partner2 = coedge2.partner();
  for (const MOD_COEDGE& c : {coedge1, coedge2, partner1, partner2}) {
    if (c.isNULL()) continue;
    const MOD_FACE face = c.loop().face();
    if (!face.isNULL()) EDGE_RESOLVED_ATTRIBUTE::Mark(face);
  }
  return 1;
}

// The callers pass kind 0 for edges that agree in full and 1 for a partial match.
void FaceDiff::RecordMatch(const MOD_EDGE& e1, const MOD_EDGE& e2, int kind) {
  // The match is owned through the edges' attributes until the pairing clears them.
  auto* match = new BdfEdgeMatch(e1, e2);
  match->Register();
  match->SetKind(kind);
}

// Compares the edges that the first entries refer to, by tag, not the entry pointers. An edge
// without an attribute or entry gives 0, which sends the pair on to the geometric tests.
int FaceDiff::SameFirstMatch(const MOD_EDGE& e1, const MOD_EDGE& e2) {
  const EDGEDIFF_ATTRIBUTE* a1 = EDGEDIFF_ATTRIBUTE::Find(e1);
  const EDGEDIFF_ATTRIBUTE* a2 = EDGEDIFF_ATTRIBUTE::Find(e2);
  if (!a1 || !a2 || a1->GetCount() == 0 || a2->GetCount() == 0) return 0;
  const BdfEdgeMatch* m1 = a1->GetEntry(0);
  const BdfEdgeMatch* m2 = a2->GetEntry(0);
  if (!m1 || !m2) return 0;
  return m1->GetEdge1().data() == m2->GetEdge1().data() &&
                 m1->GetEdge2().data() == m2->GetEdge2().data()
             ? 1
             : 0;
}

// Reads only the start coedge of each loop, so the answer holds for the whole loops only when they
// have no other coedge.
int FaceDiff::CompareSingleCoedgeLoops(const MOD_LOOP& loop1, const MOD_LOOP& loop2) {
  const MOD_COEDGE c1 = loop1.start(), c2 = loop2.start();
  const MOD_EDGE e1 = c1.edge(), e2 = c2.edge();
  // Returning here keeps a pair that is already matched from being recorded twice.
  if (SameFirstMatch(e1, e2)) return 1;
  const int k1 = EdgeKind(e1), k2 = EdgeKind(e2);
  bool match = false;
  if (k1 == mil_curve_circle && k2 == mil_curve_circle) {
    match = SameCircle(e1, e2) != 0;
  } else if (k1 == mil_curve_ellipse && k2 == mil_curve_ellipse) {
    match = SameEllipse(e1, e2) != 0;
  } else if (k1 == k2) {
    const double t = detail::LengthTol();
    match = midOnOther(c1, c2, true, t) && detail::Agree(c1.length(), c2.length(), t);
  }
  if (!match) return 0;
  RecordMatch(e1, e2, 0);
  MarkResolvedFaces(c1, c2);
  return 1;
}

int FaceDiff::DiffEdges() { return DiffEdgesWith(&FaceDiff::EdgeKind, true); }

// Returns 1 for a modified pair even when no edge matched. The outer pass takes edges of any kind;
// the flag decides only whether the inner pass does so too.
int FaceDiff::DiffEdgesWith(int (*kindOf)(const MOD_EDGE&), bool anyOtherKindInner) {
  if (m_resultKind != FACEDIFF_MODIFIED) return 0;
  MODENT_LIST outer1, inner1, outer2, inner2;
  m_face1.all_coedges(&outer1, &inner1);
  m_face2.all_coedges(&outer2, &inner2);
  EdgePass(outer1, outer2, kindOf, true);
  EdgePass(inner1, inner2, kindOf, anyOtherKindInner);
  return 1;
}

void FaceDiff::EdgePass(const MODENT_LIST& coedges1, const MODENT_LIST& coedges2,
                        int (*kindOf)(const MOD_EDGE&), bool anyOtherKind) {
  const double t = detail::LengthTol();
  for (int i = 0; i < coedges1.num_ents(); ++i) {
    const MOD_COEDGE c1(coedges1.get(i));
    const MOD_EDGE e1 = c1.edge();
    // Looked up once: one edge of face 1 may match several edges of face 2.
    if (EDGEDIFF_ATTRIBUTE::Find(e1)) continue;
    const FRPosition s1 = e1.start_pos(), f1 = e1.end_pos();
    const int k1 = kindOf(e1);
    for (int j = 0; j < coedges2.num_ents(); ++j) {
      const MOD_COEDGE c2(coedges2.get(j));
      const MOD_EDGE e2 = c2.edge();
      // An edge of face 2 that already carries a match is passed over, so the first edge of face 1
      // to claim it, in list order, keeps it.
      if (EDGEDIFF_ATTRIBUTE::Find(e2)) continue;
      const int k2 = kindOf(e2);
      // Stays -1 while nothing matches, and such a pair is not recorded.
      int kind = -1;
      const bool analytic = (k1 == mil_curve_circle && k2 == k1 && SameCircle(e1, e2)) ||
                            (k1 == mil_curve_ellipse && k2 == k1 && SameEllipse(e1, e2)) ||
                            (k1 == mil_curve_line && k2 == k1 && SameLine(e1, e2));
      if (analytic) {
        const FRPosition s2 = e2.start_pos(), f2 = e2.end_pos();
        const auto at = [t](const FRPosition& p, const FRPosition& q) {
          return detail::Coincide(p, q, t);
        };
        // On one line, segments 0 to 10 and 0 to 10 get kind 0; 0 to 10 and 0 to 6 share only
        // their start and get kind 1; 0 to 10 and 20 to 30 share no end and stay unmatched. The
        // first condition covers closed edges, whose start and end are one point.
        if ((at(s1, f1) && at(s2, f2) && at(s1, s2)) || (at(s1, s2) && at(f1, f2))) {
          kind = 0;
        } else if (at(s1, s2) || at(f1, f2) || at(s1, f2) || at(f1, s2)) {
          kind = 1;
        }
      } else if (k1 == k2 && k1 != mil_curve_line && k1 != mil_curve_circle &&
                 k1 != mil_curve_ellipse && (anyOtherKind || k1 == mil_curve_bcurve)) {
        // One mid position on the other edge is enough here, so a part of a longer curve is found
        // as well; the lengths then tell a full match from a partial one. Without anyOtherKind
        // only B-curves get this far.
        if (midOnOther(c1, c2, false, t)) kind = detail::Agree(c1.length(), c2.length(), t) ? 0 : 1;
      }
      if (kind < 0) continue;
      RecordMatch(e1, e2, kind);
      MarkResolvedFaces(c1, c2);
    }
  }
}
