// Filling an accepted groove: its cross-section closed by a planar sheet in the profile plane,
// revolved a full turn about the axis and united with the working copy, so that the part
// looks as if the groove had never been cut.

#include "turn/AafrGrooveRecogniser.h"

#include "base/geometry/FRConstants.h"
#include "base/geometry/FRIntersect.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLLoop.h"
#include "turn/AafrFeature.h"
#include "turn/AafrLinkAttribs.h"
#include "turn/AafrProfile.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// A full turn, as the revolve is asked for it.
constexpr double kFullTurn = 6.28318530717958;

FRPosition Foot(const FRPosition& p) { return FRPosition(p.x(), 0.0, 0.0); }

// The per-edge segment kind, centre and radius of a sheet built through the groove's edges.
bool EdgeSegment(const AafrEdge* e, mil_curve_type& kind, FRPosition& centre, double& radius) {
  kind = e->GetCurveType() == 1 ? mil_curve_circle : mil_curve_line;
  centre = FRPosition();
  radius = 0.0;
  if (kind != mil_curve_circle) return e->GetCurveType() == 0;
  FRVector axis;
  return e->GetCoedge().edge().geometry().getCircleParams(centre, axis, radius) != 0;
}

MOD_BODY Sheet(const std::vector<FRPosition>& points, const std::vector<mil_curve_type>& kinds,
               std::vector<double>& radii, const std::vector<FRPosition>& centres) {
  return MIL_MODELER::mil_modeler.CreateSheetBody(static_cast<int>(points.size()), points.data(),
                                                  FRZAxis, kinds.data(), radii.data(),
                                                  centres.data());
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
  MODENT_LIST coedges;
  for (int i = 0; i < n; ++i) {
    if (const AafrEdge* e = g->GetEdge(i)) coedges.push(e->GetCoedge().data());
  }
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
  } else if (before->GetCurveType() == 1 && after->GetCurveType() == 1 &&
             beforeFace.data() != 0 && afterFace.data() != 0 &&
             beforeFace.geometry_is_same(afterFace)) {
    sheet = MakeArcClosedSheet(g);
  } else {
    sheet = MIL_MODELER::mil_modeler.CreateSheetBody(coedges, isVirtual ? 1 : 0, c,
                                                     g->GetReferencePosition(), 1, 0);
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
    if (ring.data() != 0) {
      DeleteHcsLinks(workBody);
      result = workBody.unite(ring);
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
  std::vector<FRPosition> points{first->StartVertex()->GetPosition()};
  std::vector<mil_curve_type> kinds;
  std::vector<double> radii;
  std::vector<FRPosition> centres;
  for (int i = 0; i < n; ++i) {
    const AafrEdge* e = g->GetEdge(i);
    if (!e || !e->EndVertex()) return MOD_BODY();
    mil_curve_type kind;
    FRPosition centre;
    double radius = 0.0;
    if (!EdgeSegment(e, kind, centre, radius)) return MOD_BODY();
    points.push_back(e->EndVertex()->GetPosition());
    kinds.push_back(kind);
    centres.push_back(centre);
    radii.push_back(radius);
  }
  // Closed along the circle of the surface the groove is cut into.
  mil_curve_type kind;
  FRPosition centre;
  double radius = 0.0;
  if (!EdgeSegment(before, kind, centre, radius) || kind != mil_curve_circle) return MOD_BODY();
  kinds.push_back(mil_curve_circle);
  centres.push_back(centre);
  radii.push_back(radius);
  return Sheet(points, kinds, radii, centres);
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
  const FRPosition q1 = Foot(p1), q2 = Foot(p2);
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
  std::vector<FRPosition> points{e};
  std::vector<mil_curve_type> kinds;
  std::vector<double> radii;
  std::vector<FRPosition> centres;
  for (int i = 0; i < n; ++i) {
    const AafrEdge* edge = g->GetEdge(i);
    mil_curve_type kind;
    FRPosition centre;
    double radius = 0.0;
    if (!edge || !EdgeSegment(edge, kind, centre, radius)) return MOD_BODY();
    if (i < n - 1) {
      if (!edge->EndVertex()) return MOD_BODY();
      points.push_back(edge->EndVertex()->GetPosition());
    } else if (n > 1) {
      points.push_back(f);
    } else if (edge->EndVertex()) {
      points.push_back(edge->EndVertex()->GetPosition());
    }
    kinds.push_back(kind);
    centres.push_back(centre);
    radii.push_back(radius);
  }
  kinds.push_back(mil_curve_line);
  centres.push_back(FRPosition());
  radii.push_back(0.0);
  return Sheet(points, kinds, radii, centres);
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
  std::vector<FRPosition> points{pa, q, nc, l};
  std::vector<mil_curve_type> kinds(4, mil_curve_line);
  std::vector<double> radii(4, 0.0);
  std::vector<FRPosition> centres(4);
  return Sheet(points, kinds, radii, centres);
}
