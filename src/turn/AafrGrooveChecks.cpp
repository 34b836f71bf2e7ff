// The tests every signature match passes before it may be filled: the host's limits (base
// width, lead angle, V angle), shapes the generic signature must not take, faces the caller
// excluded, and the boundary elements and chamfer trim of an accepted groove.

#include "turn/AafrGrooveRecogniser.h"

#include "base/geometry/FRConstants.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLEdge.h"
#include "turn/AafrCflRecogniser.h"
#include "turn/AafrFeature.h"
#include "turn/AafrProfile.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// The constants the angle limits were written against.
constexpr double kPi = 3.14159265358979;
constexpr double kHalfPi = 1.5707963267949;

double Angle(const FRVector& a, const FRVector& b) {
  double r = 0.0;
  (void)a.angle(b, r);
  return r;
}

bool NameHas(const char* name, const char* part) {
  return name && std::string(name).find(part) != std::string::npos;
}

}  // namespace

// Shape and face rejections come first, and the groove is measured only if they pass. The
// direction precedes the reference position because that step ends in ComputeDimensions, which
// needs it. The caller's start and end change only when an accepted groove loses a chamfer.
int AafrGrooveRecogniser::AcceptMatch(AafrFeature* m, int generic, int& start, int& end) {
  if (!m) return 0;
  int reject = generic ? RejectGenericGroove(m) : 0;
  if (!controls.allowGrooveWithMultipleChildren && !reject) reject = RejectInterruptedBottom(m);
  if (faceMap.GetCount() > 0 && !CheckFaceMap(m)) reject = 1;
  if (!reject) {
    SetReferenceWall(m);
    (void)m->ComputeDirection();
    (void)m->ComputeReferencePosition();
    // Every check runs, also after one has failed.
    const int widths = CheckMaxBaseWidth(m);
    // Has to follow CheckMaxBaseWidth, which sets the groove type from the name; the lead angle
    // test picks its direction by that type.
    const int lead = CheckLeadAngle(m);
    const int vee = CheckVeeGrooveAngle(m);
    const int arc = CheckRadiusGrooveArc(m);
    const int dovetail = CheckDoveTailSymmetry(m);
    if (!widths || !lead || !vee || !arc || !dovetail) reject = 1;
  }
  if (reject) return 0;
  // Runs before the chamfer trim, since it starts from the first and last edges, which the trim
  // may remove.
  SetBoundaryEdgeElements(m);
  if (chamferTrimRatio > FR_RESABS || chamferTrimRatio < -FR_RESABS) {
    int trimmedStart = 0, trimmedEnd = 0;
    m->TrimLongEndChamfers(trimmedStart, trimmedEnd, chamferTrimRatio);
    // A trimmed chamfer takes one vertex and one edge out of the run, hence two places.
    if (trimmedEnd) end -= 2;
    if (trimmedStart) start += 2;
  }
  return 1;
}

// Compares the opening width, and a limit for the groove's family replaces the general one when
// its own check is on. With a general limit of 5 and an OD limit of 8, a width of 7 passes for
// type 0 but fails for type 1 if the face check is off. With no check on, or for a dovetail, the
// width is not limited.
int AafrGrooveRecogniser::CheckMaxBaseWidth(AafrFeature* m) {
  if (!m) return 0;
  if (m->IsDoveTailGroove()) return 1;
  (void)SetGrooveTypeFromName(m);
  FRUnitVector dir;
  double dims[6];
  (void)m->GetDimensions(dir, dims);
  const double w = dims[0];
  int check = controls.grooveMaxBaseWidthCheck;
  double limit = controls.grooveMaxBaseWidth;
  switch (m->GetGrooveType()) {
    case 0:
      if (controls.grooveMaxBaseWidthODCheck) {
        check = 1;
        limit = controls.grooveMaxBaseWidthOD;
      }
      break;
    case 1:
    case 2:
      if (controls.faceGrooveMaxBaseWidthCheck) {
        check = 1;
        limit = controls.faceGrooveMaxBaseWidth;
      }
      break;
    case 3:
    case 4:
    case 5:
      if (controls.grooveMaxBaseWidthIDCheck) {
        check = 1;
        limit = controls.grooveMaxBaseWidthID;
      }
      break;
    default:
      break;
  }
  if (!check) return 1;
  return w <= limit + FR_KERN_RESABS ? 1 : 0;
}

// Both wall tangents are turned to point into the groove and compared with d, the inward direction
// for the groove type. The result is 90 minus the lean: a wall leaning 10 degrees from d has a
// lead of 80, which fails a limit of 85 and passes one of 75. Types outside the switch pass
// unmeasured.
int AafrGrooveRecogniser::CheckLeadAngle(AafrFeature* m) {
  if (!m) return 0;
  if (!controls.grooveLeadAngleCheck || m->IsVGroove() || m->IsRadiusGroove()) return 1;
  const char* name = m->GetName();
  if (NameHas(name, "OD Type1 Inclined Square Groove") ||
      NameHas(name, "OD Type2 Inclined Square Groove") ||
      NameHas(name, "ID Inclined Groove - Type 1") || NameHas(name, "ID Inclined Groove - Type 2")) {
    return 1;
  }
  FRUnitVector d;
  switch (m->GetGrooveType()) {
    case 1:
      d = FRXAxis;
      break;
    case 2:
      d = -FRXAxis;
      break;
    case 0:
      d = -FRYAxis;
      break;
    case 5:
      d = FRYAxis;
      break;
    default:
      return 1;
  }
  const AafrEdge* w1 = m->GetEdge(m->GetFirstWallIndex());
  const AafrEdge* w2 = m->GetEdge(m->GetSecondWallIndex());
  if (!w1 || !w2 || !w1->StartVertex() || !w2->EndVertex()) return 1;
  const FRUnitVector t1 = w1->GetTangent(w1->StartVertex()->GetPosition());
  const FRUnitVector t2 = -w2->GetTangent(w2->EndVertex()->GetPosition());
  const FRUnitVector u = normalise(t1 * d);
  const FRUnitVector v = normalise(d * t2);
  const FRUnitVector down = FRUnitVector::FromNormalised(0, 0, -1);
  // The cross product shows to which side a wall leans, and one side is exempt from the limit.
  // With d (0, -1, 0), a first wall whose tangent has a positive x gives -Z and is exempt.
  const bool exempt1 = u == down;
  const bool exempt2 = v == down;
  const double lead1 = 90.0 - std::acos(d % t1) * FR_RADIAN_TO_DEGREE;
  const double lead2 = 90.0 - std::acos(d % t2) * FR_RADIAN_TO_DEGREE;
  const double limit = controls.grooveLeadAngle + FR_KERN_RESABS;
  if ((limit > lead1 && !exempt1) || (limit > lead2 && !exempt2)) return 0;
  return 1;
}

int AafrGrooveRecogniser::CheckVeeGrooveAngle(AafrFeature* m) {
  if (!m) return 0;
  if (!m->IsVGroove()) return 1;
  const AafrCflRecogniser angles(0.0, 0.0, 0.0, 0);
  const double a = angles.VertexAngle(m->GetVertex(1));
  return controls.veeGrooveMaxAngle + FR_KERN_RESABS >= a ? 1 : 0;
}

int AafrGrooveRecogniser::CheckRadiusGrooveArc(AafrFeature* m) {
  if (!m) return 0;
  if (!m->IsRadiusGroove()) return 1;
  if (m->IsVirtualGroove()) return 0;
  for (int i = 0; i < m->GetNumEdges(); ++i) {
    const AafrEdge* e = m->GetEdge(i);
    // The first arc that is not a blend decides alone; later arcs are not looked at, and a run
    // without one is refused.
    if (!e || e->GetCurveType() != 1 || e->IsBlend()) continue;
    if (!e->StartVertex() || !e->EndVertex()) return 0;
    const FRUnitVector t1 = e->GetTangent(e->StartVertex()->GetPosition());
    const FRUnitVector t2 = e->GetTangent(e->EndVertex()->GetPosition());
    // A clockwise turn seen from +Z gives a negative z: tangents (0, -1, 0) then (-1, 0, 0) give
    // -1 and pass. The sign flips once the sweep exceeds half a turn, so a clockwise arc of 200
    // degrees is refused, as is a counterclockwise one of 90.
    return normalise(t1 * t2).z() <= FR_RESABS ? 1 : 0;
  }
  return 0;
}

int AafrGrooveRecogniser::CheckDoveTailSymmetry(AafrFeature* m) {
  if (!m) return 0;
  if (!m->IsDoveTailGroove()) return 1;
  if (m->IsVirtualGroove()) return 0;
  const int n = m->GetNumEdges();
  // Edges are paired from the outside in and only their lengths are compared. With seven edges the
  // pairs are 0 and 6, 1 and 5, 2 and 4; the middle one has no partner.
  for (int i = 0; i < (n - 1) / 2; ++i) {
    const AafrEdge* a = m->GetEdge(i);
    const AafrEdge* b = m->GetEdge(n - 1 - i);
    if (a && b && std::fabs(a->GetLength() - b->GetLength()) >= FR_RESABS) return 0;
  }
  const int convexStart = m->StartsWithConvexEdge();
  const int vn = m->GetNumVertices();
  // A convex first edge is left out of the span, as is its counterpart at the end: with eight
  // vertices, 1 and 6 are used instead of 0 and 7.
  const AafrVertex* a = m->GetVertex(convexStart ? 1 : 0);
  const AafrVertex* b = m->GetVertex(convexStart ? vn - 2 : vn - 1);
  if (!a || !b) return 0;
  // The span limit is the general base width, and counts only when that check is set: an
  // unset limit of 0 would refuse every dovetail.
  if (!controls.grooveMaxBaseWidthCheck) return 1;
  return a->GetPosition().x() - b->GetPosition().x() <= controls.grooveMaxBaseWidth + FR_RESABS
             ? 1
             : 0;
}

// An edge whose face has no entry in the map fails the groove just like one whose mapped face is
// excluded. The bottom is left out of the test.
int AafrGrooveRecogniser::CheckFaceMap(AafrFeature* m) {
  if (!m) return 0;
  for (int i = 0; i < m->GetNumEdges(); ++i) {
    if (i == m->GetBottomIndex()) continue;
    const AafrEdge* e = m->GetEdge(i);
    if (!e) continue;
    int mapped = 0;
    if (!faceMap.Lookup(e->GetPartnerFace().data(), mapped)) return 0;
    if (excludedFaces.find(mapped)) return 0;
  }
  return 1;
}

void AafrGrooveRecogniser::SetBoundaryEdgeElements(AafrFeature* m) {
  if (!m) return;
  const AafrEdge* last = m->GetEdge(m->GetNumEdges() - 1);
  const AafrEdge* first = m->GetEdge(0);
  const AafrEdge* after = last ? last->NextEdge() : nullptr;
  const AafrEdge* before = first ? first->PrevEdge() : nullptr;
  // The reference line met the second edge, so the boundary moves from the outer neighbour to the
  // groove's own first edge. The end is handled the same way.
  if (m->GetTrimAtStart() && before) before = before->NextEdge();
  if (m->GetTrimAtEnd() && after) after = after->PrevEdge();
  if (!after || !before) return;
  const AFRList<TfrEdgeElement*>& afterElements = after->EdgeElements();
  const AFRList<TfrEdgeElement*>& beforeElements = before->EdgeElements();
  m->SetFirstEdgeElement(afterElements.num_entry() > 0 ? afterElements[0] : nullptr);
  m->SetSecondEdgeElement(
      beforeElements.num_entry() > 0 ? beforeElements[beforeElements.num_entry() - 1] : nullptr);
}

// Here 1 means refuse, the reverse of the Check methods.
int AafrGrooveRecogniser::RejectGenericGroove(AafrFeature* m) {
  if (!m) return 1;
  const int n = m->GetNumEdges();
  if (n > 7 || n < 3) return 1;
  const AafrEdge* w1 = m->GetEdge(m->GetFirstWallIndex());
  const AafrEdge* w2 = m->GetEdge(m->GetSecondWallIndex());
  const AafrEdge* bottom = m->GetEdge(m->GetBottomIndex());
  if (!w1 || !w2 || !bottom || !w1->EndVertex() || !bottom->StartVertex() ||
      !bottom->EndVertex() || !w2->StartVertex()) {
    return 1;
  }
  const double c1 = kPi - Angle(w1->GetTangent(w1->EndVertex()->GetPosition()),
                                bottom->GetTangent(bottom->StartVertex()->GetPosition()));
  const double c2 = kPi - Angle(bottom->GetTangent(bottom->EndVertex()->GetPosition()),
                                w2->GetTangent(w2->StartVertex()->GetPosition()));
  // These are the angles inside the corners, pi less the turn of the tangent. Two acute corners
  // undercut both sides and are refused. Unequal corners pass the next test only if they add up to
  // pi: 80 and 100 degrees pass, 100 and 120 do not.
  if (c1 < kHalfPi - FR_RESABS && c2 < kHalfPi - FR_RESABS) return 1;
  if (c1 > c2 + FR_RESABS || c1 < c2 - FR_RESABS) {
    // Unequal corners only between parallel walls.
    if (c1 + c2 < kPi - FR_RESABS || c1 + c2 > kPi + FR_RESABS) return 1;
  }
  const AafrEdge* before = m->EdgeBefore();
  const AafrEdge* after = m->EdgeAfter();
  const AafrVertex* first = m->GetVertex(0);
  const AafrVertex* last = m->GetVertex(n);
  if (before && after && first && last) {
    const FRUnitVector ns = before->GetPartnerNormal(first->GetPosition());
    const FRUnitVector ne = after->GetPartnerNormal(last->GetPosition());
    // Only shoulder normals that turn towards +Z by more than 45 degrees are refused; the same
    // angle the other way passes.
    if (normalise(ns * ne).z() > FR_RESABS &&
        Angle(ns, ne) * FR_RADIAN_TO_DEGREE > 45.0 + FR_RESABS) {
      return 1;
    }
  }
  int sharp = 0;
  for (int i = 0; i < n; ++i) {
    const AafrEdge* e = m->GetEdge(i);
    if (e && !e->IsBlend()) ++sharp;
  }
  if (sharp > 3) return 1;
  const FRUnitVector r1 = -w1->GetTangent(w1->GetCoedge().mid_pos());
  const FRUnitVector r2 = w2->GetTangent(w2->GetCoedge().mid_pos());
  // Both vectors point out of the groove, the first wall's being reversed for that. Corners of 100
  // degrees each put 20 degrees between straight walls; more than 90 is refused.
  if (Angle(r2, r1) > kHalfPi + FR_RESABS) return 1;
  const bool line1 = dynamic_cast<const AafrLine*>(w1) != nullptr;
  const bool line2 = dynamic_cast<const AafrLine*>(w2) != nullptr;
  if (!line1 && !line2) return 0;
  auto axial = [](bool line, const FRUnitVector& r) {
    if (!line) return false;
    const double a = Angle(r, FRXAxis);
    return a < FR_RESABS || std::fabs(a - kPi) < FR_RESABS;
  };
  // Refuses a pair in which just one wall is a straight line along X; a curved wall counts as not
  // axial here.
  return axial(line1, r1) != axial(line2, r2) ? 1 : 0;
}

// Two layouts are handled. If the bottom's two circles have different centres, as on a cylinder,
// other faces of equal radius are searched for circles between them. If the centres coincide, as
// on a plane, faces of the same geometry are searched for concentric circles between the two
// radii. Without a bottom or its face the answer is 0, which lets the groove through.
int AafrGrooveRecogniser::RejectInterruptedBottom(AafrFeature* m) {
  if (!m) return 0;
  const AafrEdge* bottom = m->GetEdge(m->GetBottomIndex());
  if (!bottom) return 0;
  const MOD_FACE f = bottom->GetCoedge().owner_face_partner();
  if (f.data() == 0) return 0;
  mil_surf_type type = mil_surf_unknown;
  int simplified = 0;
  FRPosition axisPoint;
  FRUnitVector axis;
  double r0 = 0.0, second = 0.0;
  (void)f.surf_params(type, simplified, axisPoint, axis, r0, second);
  // Up to two circles of the bottom face about its axis, back in the model.
  FRPosition centres[2];
  double radii[2] = {0.0, 0.0};
  int found = 0;
  MODENT_LIST edges;
  (void)f.all_edges(edges);
  for (int i = 0; i < edges.num_ents() && found < 2; ++i) {
    const MOD_EDGE e(edges.get(i));
    FRPosition c;
    FRVector circleAxis;
    double radius = 0.0;
    if (e.analytic_type() != mil_curve_circle || !e.getAnalyticCircleParams(c, circleAxis, radius)) {
      continue;
    }
    if (!parallel(circleAxis, axis)) continue;
    // Moved into the model's coordinates, because the faces compared below come from body.
    centres[found] = c * fromProfile;
    radii[found] = radius;
    ++found;
  }
  const double d = found == 2 ? centres[0].distance(centres[1]) : 0.0;
  const MOD_FACE g = bottom->GetPartnerFace();
  MODENT_LIST faces;
  (void)body.all_faces(faces);
  std::vector<int> candidates;
  for (int i = 0; i < faces.num_ents(); ++i) {
    const MOD_FACE face(faces.get(i));
    mil_surf_type t = mil_surf_unknown;
    int s = 0;
    FRPosition p;
    FRUnitVector a;
    double r = 0.0, r2 = 0.0;
    (void)face.surf_params(t, s, p, a, r, r2);
    if (std::fabs(d) >= FR_RESABS) {
      if (r - FR_RESABS < r0 && r0 < r + FR_RESABS) candidates.push_back(face.data());
    } else if (g.data() != 0 && face.geometry_is_same(g) && found > 0) {
      // For radii 20 and 40, a face with concentric circles of 25 and 30 counts two and refuses
      // the groove. With a single circle found, lo equals hi and nothing fits between.
      const double lo = std::min(radii[0], radii[found - 1]);
      const double hi = std::max(radii[0], radii[found - 1]);
      int inside = 0;
      MODENT_LIST circles;
      (void)face.all_edges(circles);
      for (int k = 0; k < circles.num_ents(); ++k) {
        const MOD_EDGE e(circles.get(k));
        FRPosition c;
        FRVector ca;
        double rr = 0.0;
        if (e.analytic_type() != mil_curve_circle || !e.getAnalyticCircleParams(c, ca, rr)) continue;
        if (c == centres[0] && t == type && rr > lo + FR_RESABS && rr < hi - FR_RESABS) ++inside;
      }
      if (inside >= 2) return 1;
    }
  }
  if (found < 2) return 0;
  for (int id : candidates) {
    const MOD_FACE face(id);
    if (g.data() != 0 && (face.data() == g.data() || face.geometry_is_same(g))) continue;
    MODENT_LIST adjacent;
    (void)face.get_adjacent_faces(adjacent);
    bool touchesBottom = false;
    for (int k = 0; k < adjacent.num_ents() && !touchesBottom; ++k) {
      touchesBottom = g.data() != 0 && MOD_FACE(adjacent.get(k)).geometry_is_same(g);
    }
    if (touchesBottom) continue;
    int marked = 0;
    MODENT_LIST circles;
    (void)face.all_edges(circles);
    for (int k = 0; k < circles.num_ents(); ++k) {
      const MOD_EDGE e(circles.get(k));
      FRPosition c;
      FRVector ca;
      double rr = 0.0;
      if (e.analytic_type() != mil_curve_circle || !e.getAnalyticCircleParams(c, ca, rr)) continue;
      if (c == centres[0] || c == centres[1]) break;
      // A centre lies between the two bottom circles when its distances to them add up to d. With
      // those circles at 0 and 10 along the axis, a centre at 4 gives 4 + 6 = 10 and counts; one
      // at 12 gives 12 + 2 = 14 and does not.
      if (std::fabs(c.distance(centres[0]) + c.distance(centres[1]) - d) < FR_RESABS) ++marked;
    }
    if (marked >= 2) return 1;
  }
  return 0;
}
