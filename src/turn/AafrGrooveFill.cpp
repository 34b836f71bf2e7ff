// Filling an accepted groove: its cross-section closed by a planar sheet in the profile plane,
// revolved a full turn about the axis and united with the working copy, so that the part
// looks as if the groove had never been cut.

#include "base/geometry/FRConstants.h"
#include "base/geometry/FRIntersect.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLLoop.h"
#include "turn/AafrFeature.h"
#include "turn/AafrGrooveRecogniser.h"
#include "turn/AafrLinkAttribs.h"
#include "turn/AafrProfile.h"
#include "turn/detail/ProfileCurves.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// A full turn, as the revolve is asked for it.
constexpr double kFullTurn = 6.28318530717958;

// The circle of an arc edge and the way it runs: true with its centre, radius and whether it
// turns anticlockwise seen from +Z.
bool ArcOf(const AafrEdge* e, FRPosition& centre, double& radius, bool& anticlockwise) {
  FRVector axis;
  if (!e || e->GetCurveType() != 1 ||
      !fr::turn::EdgeCircle(e->GetCoedge().edge(), centre, axis, radius)) {
    return false;
  }
  const MOD_COEDGE c = e->GetCoedge();
  anticlockwise = ((c.start_pos() - centre) * (c.mid_pos() - centre)).z() > 0.0;
  return true;
}

// The point halfway round the circle from a to b, turning the given way.
FRPosition ArcMiddle(const FRPosition& centre, double radius, bool anticlockwise,
                     const FRPosition& a, const FRPosition& b) {
  const double ta = std::atan2(a.y() - centre.y(), a.x() - centre.x());
  double tb = std::atan2(b.y() - centre.y(), b.x() - centre.x());
  if (anticlockwise) {
    while (tb <= ta) tb += 2.0 * FR_PI;
  } else {
    while (tb >= ta) tb -= 2.0 * FR_PI;
  }
  const double t = 0.5 * (ta + tb);
  return FRPosition(centre.x() + radius * std::cos(t), centre.y() + radius * std::sin(t),
                    centre.z());
}

// A planar loop in the profile plane, point after point, each segment straight or an arc. An
// arc goes in as two halves: the sheet maker takes the shorter way round between two points.
class SheetLoop {
 public:
  explicit SheetLoop(const FRPosition& start) { points.push_back(start); }

  void LineTo(const FRPosition& p) { Add(mil_curve_line, FRPosition(), 0.0, p); }

  void ArcTo(const FRPosition& centre, double radius, bool anticlockwise, const FRPosition& p) {
    const FRPosition mid = ArcMiddle(centre, radius, anticlockwise, points.back(), p);
    Add(mil_curve_circle, centre, radius, mid);
    Add(mil_curve_circle, centre, radius, p);
  }

  // Along the edge from the loop's last point to p (a point of the edge further on).
  bool EdgeTo(const AafrEdge* e, const FRPosition& p) {
    if (!e) return false;
    if (e->GetCurveType() == 0) {
      LineTo(p);
      return true;
    }
    FRPosition centre;
    double radius = 0.0;
    bool anticlockwise = true;
    if (!ArcOf(e, centre, radius, anticlockwise)) return false;
    ArcTo(centre, radius, anticlockwise, p);
    return true;
  }

  // Closed by a straight line back to the start.
  MOD_BODY Close() {
    kinds.push_back(mil_curve_line);
    centres.push_back(FRPosition());
    radii.push_back(0.0);
    return Make();
  }
  // Closed along the circle back to the start.
  MOD_BODY CloseAlong(const FRPosition& centre, double radius, bool anticlockwise) {
    ArcTo(centre, radius, anticlockwise, points.front());
    points.pop_back();
    return Make();
  }

 private:
  void Add(mil_curve_type kind, const FRPosition& centre, double radius, const FRPosition& p) {
    // A piece cut down to nothing is left out.
    if (p == points.back()) return;
    kinds.push_back(kind);
    centres.push_back(centre);
    radii.push_back(radius);
    points.push_back(p);
  }
  MOD_BODY Make() {
    if (points.size() < 2 || kinds.size() != points.size()) return MOD_BODY();
    return MIL_MODELER::mil_modeler.CreateSheetBody(static_cast<int>(points.size()), points.data(),
                                                    FRZAxis, kinds.data(), radii.data(),
                                                    centres.data());
  }

  std::vector<FRPosition> points;
  std::vector<mil_curve_type> kinds;
  std::vector<double> radii;
  std::vector<FRPosition> centres;
};

// The groove's cross-section through its own edges, closed across the mouth by a straight
// line: from the first vertex to the last, or, for a virtual groove whose reference position
// lies on its reference edge, from that point across to the far end of the run. The edges
// beyond the reference position lie outside the opening and are left out.
MOD_BODY MakeRunSheet(AafrFeature& g, bool isVirtual, int c) {
  const int n = g.GetNumEdges();
  int from = 0, to = n - 1;
  bool startAtReference = false, endAtReference = false;
  if (isVirtual && c >= 0 && c < n) {
    if (c == 0 || c == 1) {
      from = c;
      startAtReference = true;
    } else if (c == n - 1 || c == n - 2) {
      to = c;
      endAtReference = true;
    }
  }
  const FRPosition reference = g.GetReferencePosition();
  const AafrEdge* first = g.GetEdge(from);
  if (!first || !first->StartVertex()) return MOD_BODY();
  SheetLoop loop(startAtReference ? reference : first->StartVertex()->GetPosition());
  for (int i = from; i <= to; ++i) {
    const AafrEdge* e = g.GetEdge(i);
    if (!e || !e->EndVertex()) return MOD_BODY();
    const FRPosition end = i == to && endAtReference ? reference : e->EndVertex()->GetPosition();
    if (!loop.EdgeTo(e, end)) return MOD_BODY();
  }
  return loop.Close();
}

// The ring's faces on the shoulders' surfaces lead to the part faces the shoulders do: the
// working copy's face there may keep either piece's links when the union merges them.
void LinkToShoulders(const MOD_BODY& ring, const MOD_FACE& beforePart, const MOD_FACE& afterPart,
                     const AafrEdge* before, const AafrEdge* after) {
  const MOD_FACE shoulders[2] = {before->GetCoedge().owner_face_partner(),
                                 after->GetCoedge().owner_face_partner()};
  const MOD_FACE parts[2] = {beforePart, afterPart};
  MODENT_LIST faces;
  (void)ring.all_faces(faces);
  for (int i = 0; i < faces.num_ents(); ++i) {
    const MOD_FACE f(faces.get(i));
    for (int k = 0; k < 2; ++k) {
      if (parts[k].data() != 0 && shoulders[k].data() != 0 && f.geometry_is_same(shoulders[k])) {
        SetPartLink(f, parts[k]);
        break;
      }
    }
  }
}

}  // namespace

void AafrGrooveRecogniser::RecordBoundaryElements(AafrFeature* g) {
  if (!g) return;
  const AafrEdge* after = g->EdgeAfter();
  const AafrEdge* before = g->EdgeBefore();
  afterGrooveElements.clear();
  beforeGrooveElements.clear();
  if (after) after->GetEdgeElements(afterGrooveElements);
  if (before) before->GetEdgeElements(beforeGrooveElements);
  lastGrooveVirtual = g->IsVirtualGroove() == 1 ? 1 : 0;
}

int AafrGrooveRecogniser::FillGroove(AafrFeature* g) {
  if (!g) return 0;
  RecordBoundaryElements(g);
  if (profileBody.data() == 0 || workBody.data() == 0) return 0;
  const bool contour = g->IsContourGroove() != 0;
  const int c = g->GetReferenceEdgeIndex();
  const bool isVirtual = g->IsVirtualGroove() == 1;
  if (isVirtual && !controls.allowVirtualGrooves) return 0;
  const int n = g->GetNumEdges();
  // A reference line that crosses the groove's own edges closes no opening.
  if (!g->HasOpeningReference() && !contour && !g->IsVGroove()) return 0;
  const AafrEdge* first = g->GetEdge(0);
  const AafrEdge* last = g->GetEdge(n - 1);
  const AafrEdge* before = g->EdgeBefore();
  const AafrEdge* after = g->EdgeAfter();
  if (!first || !last || !before || !after) return 0;
  const MOD_FACE beforeFace = before->GetPartnerFace();
  const MOD_FACE afterFace = after->GetPartnerFace();
  MOD_BODY sheet;
  if (contour) {
    sheet = MakeContourGrooveSheet(g);
  } else if (isVirtual && g->IsVGroove() && g->GetOrientationClass() == 4) {
    sheet = MakeVeeGrooveSheet(g);
  } else if (before->GetCurveType() == 1 && after->GetCurveType() == 1 && beforeFace.data() != 0 &&
             afterFace.data() != 0 && beforeFace.geometry_is_same(afterFace)) {
    sheet = MakeArcClosedSheet(g);
  } else {
    sheet = MakeRunSheet(*g, isVirtual, c);
  }
  if (sheet.data() == 0) return 0;
  int valid = 0;
  if (!sheet.mil_check(valid) || !valid) {
    (void)sheet.delete_body();
    return 0;
  }
  int result = 0;
  MODENT_LIST faces;
  (void)sheet.all_faces(faces);
  MOD_LOOP loop;
  for (int i = 0; i < faces.num_ents() && loop.data() == 0; ++i) {
    const MOD_FACE f(faces.get(i));
    if (parallel(f.planar_normal(), FRZAxis) != 0) loop = f.loop();
  }
  if (loop.data() != 0) {
    FRPosition origin(0, 0, 0);
    FRUnitVector axis = FRXAxis;
    MOD_BODY ring = loop.revolvePlanarLoop(origin, axis, kFullTurn, 1);
    if (fillRing.data() != 0) (void)fillRing.delete_body();
    if (fillQuarter.data() != 0) (void)fillQuarter.delete_body();
    if (ring.data() != 0) {
      LinkToShoulders(ring, beforeFace, afterFace, before, after);
      fillRing = ring.copy();
      // The ring's quarter, the groove's own body, turned from the profile plane into the
      // quarter the profile solid keeps: cut from the whole ring it takes two sections of
      // every spun face.
      fillQuarter = loop.revolvePlanarLoop(origin, axis, -kFullTurn / 4, 1);
      if (fillQuarter.data() != 0) {
        LinkToShoulders(fillQuarter, beforeFace, afterFace, before, after);
      }
    }
    if (ring.data() != 0) {
      DeleteHcsLinks(workBody);
      // The ring fills the groove: it meets the working copy only on the groove's faces.
      result = workBody.unite(ring, MDL_BOOLEAN_MEETING::coincident);
      MODENT_LIST workFaces;
      (void)workBody.all_faces(workFaces);
      for (int i = 0; i < workFaces.num_ents(); ++i) {
        SetHcsLink(MOD_FACE(workFaces.get(i)), MOD_FACE(workFaces.get(i)));
      }
    }
  }
  (void)sheet.delete_body();
  return result;
}

MOD_BODY AafrGrooveRecogniser::MakeArcClosedSheet(AafrFeature* g) {
  if (!g) return MOD_BODY();
  const int n = g->GetNumEdges();
  const AafrEdge* first = g->GetEdge(0);
  const AafrEdge* before = g->EdgeBefore();
  if (!first || !g->GetEdge(n - 1) || !before || !first->StartVertex()) return MOD_BODY();
  SheetLoop loop(first->StartVertex()->GetPosition());
  for (int i = 0; i < n; ++i) {
    const AafrEdge* e = g->GetEdge(i);
    if (!e || !e->EndVertex() || !loop.EdgeTo(e, e->EndVertex()->GetPosition())) return MOD_BODY();
  }
  // Closed along the circle of the surface the groove is cut into, the other way round from
  // the way the profile runs along it.
  FRPosition centre;
  double radius = 0.0;
  bool anticlockwise = true;
  if (!ArcOf(before, centre, radius, anticlockwise)) return MOD_BODY();
  return loop.CloseAlong(centre, radius, !anticlockwise);
}

MOD_BODY AafrGrooveRecogniser::MakeContourGrooveSheet(AafrFeature* g) {
  if (!g) return MOD_BODY();
  const int n = g->GetNumEdges();
  const AafrEdge* first = g->GetEdge(0);
  const AafrEdge* last = g->GetEdge(n - 1);
  if (!first || !last || (first->GetCurveType() != 1 && last->GetCurveType() != 1)) {
    return MOD_BODY();
  }
  FRPosition p1, p2;
  if (first->GetCurveType() == 1) {
    if (!g->FindContourExtreme(first, p1)) return MOD_BODY();
  } else if (first->StartVertex()) {
    p1 = first->StartVertex()->GetPosition();
  } else {
    return MOD_BODY();
  }
  if (last->GetCurveType() == 1) {
    if (!g->FindContourExtreme(last, p2)) return MOD_BODY();
  } else if (last->EndVertex()) {
    p2 = last->EndVertex()->GetPosition();
  } else {
    return MOD_BODY();
  }
  const FRPosition q1 = fr::turn::AxisFoot(p1), q2 = fr::turn::AxisFoot(p2);
  const double r1 = p1.distance(q1), r2 = p2.distance(q2);
  const double k = FR_KERN_RESABS;
  int d = -1;
  FRPosition farPoint;
  bool closeAlongLine = false;
  const std::string name = g->GetName();
  if (name == "OD Contour Groove" || name == "ID Contour Groove") {
    closeAlongLine = std::fabs(r1 - r2) >= k;
    if (closeAlongLine) {
      const bool od = name == "OD Contour Groove";
      const bool lastFirst = od ? r2 + k >= r1 : !(r2 - k > r1);
      d = lastFirst ? n - 1 : 0;
      farPoint = lastFirst ? p1 : p2;
    }
  } else {
    closeAlongLine = !q1.is_pos_within_tol(q2, k);
    if (closeAlongLine) {
      const FRUnitVector side = name == "RF Contour Groove" ? FRXAxis : -FRXAxis;
      const double m = normalise(q1 - q2) % side;
      d = m <= k ? n - 1 : 0;
      farPoint = m <= k ? p1 : p2;
    }
  }
  FRPosition e = p1, f = p2;
  if (closeAlongLine) {
    g->SetReferenceEdgeIndex(d);
    const FRPosition j = g->ComputeReferencePosition(&farPoint);
    if (d != 0) {
      e = p1;
      f = j;
    } else {
      e = j;
      f = p2;
    }
  }
  SheetLoop loop(e);
  for (int i = 0; i < n; ++i) {
    const AafrEdge* edge = g->GetEdge(i);
    if (!edge || !edge->EndVertex()) return MOD_BODY();
    const FRPosition end = i == n - 1 && n > 1 ? f : edge->EndVertex()->GetPosition();
    if (!loop.EdgeTo(edge, end)) return MOD_BODY();
  }
  return loop.Close();
}

MOD_BODY AafrGrooveRecogniser::MakeVeeGrooveSheet(AafrFeature* g) {
  if (!g || !g->IsVGroove()) return MOD_BODY();
  const AafrEdge* before = g->EdgeBefore();
  const AafrEdge* after = g->EdgeAfter();
  const AafrEdge* first = g->GetEdge(0);
  if (!before || !after || !first || before->GetCurveType() != 0 || after->GetCurveType() != 0 ||
      !before->StartVertex() || !before->EndVertex() || !after->StartVertex() ||
      !after->EndVertex() || !first->EndVertex()) {
    return MOD_BODY();
  }
  const FRPosition pa = before->EndVertex()->GetPosition();
  const FRPosition pb = before->StartVertex()->GetPosition();
  const FRPosition nc = after->StartVertex()->GetPosition();
  const FRPosition nd = after->EndVertex()->GetPosition();
  const FRPosition q = first->EndVertex()->GetPosition();
  FRPosition l;
  if (!FRIntersectLineLine(pb, nc, normalise(pa - pb), normalise(nd - nc), l)) return MOD_BODY();
  SheetLoop loop(pa);
  loop.LineTo(q);
  loop.LineTo(nc);
  loop.LineTo(l);
  return loop.Close();
}
