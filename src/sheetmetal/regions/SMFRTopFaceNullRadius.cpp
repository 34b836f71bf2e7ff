// The top-face recogniser's bends with a sharp inner edge, whose outer face finds no opposite
// face, and its planar faces a whole multiple of the thickness apart.

#include "base/geometry/FRConstants.h"
#include "base/geometry/FRIntersect.h"
#include "blends/CflModelAttribs.h"
#include "features/CflFeature.h"
#include "geomutil/FRCurveUtil.h"
#include "modeler/topology/MDLEdge.h"
#include "sheetmetal/infrastructure/SMFRProgress.h"
#include "sheetmetal/infrastructure/SMFRTraceLog.h"
#include "sheetmetal/infrastructure/SMFRUtil.h"
#include "sheetmetal/regions/SMFRFaceAttribute.h"
#include "sheetmetal/regions/SMFRTopFaceRecognizer.h"

#include <cmath>

namespace {

// Compares coordinate by coordinate, so the tolerance is a small cube around the point and not a
// sphere.
bool SamePoint(const FRPosition& a, const FRPosition& b) {
  return std::fabs(a.x() - b.x()) < FR_RESABS && std::fabs(a.y() - b.y()) < FR_RESABS &&
         std::fabs(a.z() - b.z()) < FR_RESABS;
}

// Length counts as well as direction, so both arguments must be unit vectors: (2,0,0) and (1,0,0)
// do not match.
bool SameDirection(const FRVector& a, const FRVector& b) {
  return std::fabs(a.x() - b.x()) < FR_RESABS && std::fabs(a.y() - b.y()) < FR_RESABS &&
         std::fabs(a.z() - b.z()) < FR_RESABS;
}

// The result is the unit vector of from minus to, so it points away from the second argument. The
// axis tests compare two such vectors with each other, which makes the shared sense cancel out.
FRUnitVector Towards(const FRPosition& from, const FRPosition& to) {
  return (from - to).normalize();
}

// Gate for the three edge finders: a face without a feature attribute, or with a feature that
// carries no data, is not considered.
int HasCflFeatureData(const MOD_FACE& face) {
  const CflFeature* feature = QueryCflFeatureFaceAttrib(face.data());
  return feature && feature->GetFeatureData() ? 1 : 0;
}

// The kind starts as unknown, so a query that leaves it unset matches neither the torus nor the
// spline test.
mil_surf_type SimpleSurfaceKind(const MOD_FACE& face) {
  mil_surf_type type = mil_surf_unknown;
  int simplified = 0;
  (void)face.surf_type(type, simplified);
  return type;
}

}  // namespace

void SMFRTopFaceRecognizer::RecognizeNullRadiusBendFaces(const AFRList<int>& faces) {
  SMFRTraceScope scope("SMFRTopFaceRecognizer::RecognizeNullRadiusBendFaces", 1);
  if (SMFRGetTraceStream(1)) scope.Enter();
  SMFRProgressReporter reporter;
  for (int i = 0; i < faces.num_entry(); ++i) {
    (void)reporter.ReportProgress(faces.num_entry(), i, "NullRadiusBendRecognizer");
    (void)RecognizeNullRadiusBendFace(MOD_FACE(faces[i]));
  }
}

// Both records are written only after an edge was found, so each face this adds to the bend list
// also has its edges stored under its tag.
int SMFRTopFaceRecognizer::RecognizeNullRadiusBendFace(const MOD_FACE& face) {
  AFRList<int> edges;
  if (!FindNullRadiusAxisEdges(face, edges)) return 0;
  RecordNullRadiusEdges(face, edges);
  m_nullRadiusBendFaces.add(face.data());
  return 1;
}

void SMFRTopFaceRecognizer::RecognizeNullRadiusToroidalFaces(const AFRList<int>& faces) {
  SMFRProgressReporter reporter;
  for (int i = 0; i < faces.num_entry(); ++i) {
    (void)reporter.ReportProgress(faces.num_entry(), i, "NullRadiusToridalRecognizer");
    // The edge list is scratch space here: only whether an offset edge exists matters, and unlike
    // for bend faces the edges are not recorded.
    AFRList<int> edges;
    if (FindToroidalOffsetEdges(MOD_FACE(faces[i]), edges)) m_nullRadiusToroidalFaces.add(faces[i]);
  }
}

void SMFRTopFaceRecognizer::RecognizeNullRadiusSplineFaces(const AFRList<int>& faces) {
  SMFRProgressReporter reporter;
  for (int i = 0; i < faces.num_entry(); ++i) {
    (void)reporter.ReportProgress(faces.num_entry(), i, "NullRadiusSplineRecognizer");
    AFRList<int> edges;
    if (FindSplineOffsetEdges(MOD_FACE(faces[i]), edges)) m_nullRadiusSplineFaces.add(faces[i]);
  }
}

// Looks for straight edges on the axis of a cylindrical or conical face. When the inner radius is
// zero, the outer face curves around the inner edge itself: with thickness 2 the outer radius is 2
// and its axis runs along that edge. All edges of the part are tried, and each match is added.
int SMFRTopFaceRecognizer::FindNullRadiusAxisEdges(const MOD_FACE& face, AFRList<int>& edges) {
  if (face.isNULL() || !HasCflFeatureData(face)) return 0;
  // The faces, and so their edges, stay as they are through a recognition.
  if (m_edges.num_entry() == 0) CollectAllEdges();
  FRPosition point;
  FRUnitVector axis;
  double radius = 0.0;
  double halfAngle = 0.0;
  if (!face.get_analytic_cyl_params(point, radius, halfAngle, axis)) return 0;
  FRPosition high;
  FRPosition low;
  double highRadius = 0.0;
  double lowRadius = 0.0;
  if (!face.getConeParamsAxialExtents(high, low, highRadius, lowRadius)) return 0;
  int found = 0;
  // The line cache runs parallel to m_edges by index. After the first face the size no longer
  // changes, so the entries already read are kept.
  m_edgeLines.resize(static_cast<size_t>(m_edges.num_entry()));
  for (int i = 0; i < m_edges.num_entry(); ++i) {
    const MOD_EDGE edge(m_edges[i]);
    // Each face asks every edge of the part: its line is read once.
    EdgeLine& line = m_edgeLines[static_cast<size_t>(i)];
    // asked is kept apart from line so that an edge which is not straight is remembered too and
    // not queried again for the next face.
    if (!line.asked) {
      line.asked = true;
      line.line = edge.getAnalyticLineParams(line.root, line.direction) != 0;
    }
    if (!line.line) continue;
    // This compares unbounded lines only; where the edge lies along the axis is settled by the end
    // point tests below.
    if (!IdenticalAxis(line.root, line.direction.normalize(), point, axis, FR_RESABS)) continue;
    // Take an axial extent from low = 0 to high = 10. An edge from 0 to 10 matches by its end
    // points, one from 4 to 20 because 4 lies between low and high, and one from -3 to 12 because
    // its ends lie on opposite sides of low. An edge from 12 to 20 fails every test.
    const FRPosition s = edge.start_pos();
    const FRPosition f = edge.end_pos();
    // The edge runs from end to end of the face, or one of its ends lies within the face's
    // axial extent, or it passes over the extent's lower end.
    if ((SamePoint(s, low) && SamePoint(f, high)) || (SamePoint(s, high) && SamePoint(f, low)) ||
        SameDirection(Towards(s, low), -Towards(s, high)) ||
        SameDirection(Towards(f, low), -Towards(f, high)) ||
        SameDirection(Towards(s, low), -Towards(f, low))) {
      edges.add(edge.data());
      found = 1;
    }
  }
  return found;
}

// Pairs each circular edge of the torus face with circular edges of the part that have the same
// axis and radius and lie one thickness away. Such a pair is one circle shifted along its axis:
// with thickness 2, radius 5 at z = 0 matches radius 5 at z = 2.
int SMFRTopFaceRecognizer::FindToroidalOffsetEdges(const MOD_FACE& face, AFRList<int>& edges) {
  if (face.isNULL() || SimpleSurfaceKind(face) != mil_surf_torus || !HasCflFeatureData(face)) {
    return 0;
  }
  if (m_edges.num_entry() == 0) CollectAllEdges();
  MODENT_LIST own;
  (void)face.all_edges(own);
  FRCurveUtil curves;
  int found = 0;
  for (int i = 0; i < own.num_ents(); ++i) {
    const MOD_EDGE e2(own.get(i));
    FRPosition c2;
    FRVector a2;
    double r2 = 0.0;
    if (e2.analytic_type() != mil_curve_circle || !e2.getAnalyticCircleParams(c2, a2, r2)) continue;
    for (int j = 0; j < m_edges.num_entry(); ++j) {
      const MOD_EDGE e(m_edges[j]);
      // Only the edge itself is excluded; other edges of the same face remain candidates.
      if (e.data() == e2.data() || e.analytic_type() != mil_curve_circle) continue;
      FRPosition c;
      FRVector a;
      double r = 0.0;
      if (!e.getAnalyticCircleParams(c, a, r)) continue;
      // The axis and radius comparisons come before the general curve offset test, which then runs
      // only for pairs that can still match.
      if (!IdenticalAxis(c, a.normalize(), c2, a2.normalize(), FR_RESABS)) continue;
      if (std::fabs(r - r2) >= FR_KERN_RESABS) continue;
      double distance = 0.0;
      if (curves.AreCurvesOffset(e2, e, distance, FR_RESABS) &&
          std::fabs(distance - m_thickness) < FR_KERN_RESABS) {
        edges.add(e.data());
        found = 1;
      }
    }
  }
  return found;
}

// Counterpart of the toroidal search for faces of the kind mil_surf_other. There is no axis or
// radius to compare first, so the offset test and its distance decide alone.
int SMFRTopFaceRecognizer::FindSplineOffsetEdges(const MOD_FACE& face, AFRList<int>& edges) {
  if (face.isNULL() || SimpleSurfaceKind(face) != mil_surf_other || !HasCflFeatureData(face)) {
    return 0;
  }
  if (m_edges.num_entry() == 0) CollectAllEdges();
  MODENT_LIST own;
  (void)face.all_edges(own);
  FRCurveUtil curves;
  // Both edges of a pair must pass this test, but they need not be of the same one of the two
  // kinds.
  const auto isSpline = [](const MOD_EDGE& e) {
    const int kind = static_cast<int>(e.analytic_type());
    return kind == 5 || kind == 8;
  };
  int found = 0;
  for (int i = 0; i < own.num_ents(); ++i) {
    const MOD_EDGE e2(own.get(i));
    if (!isSpline(e2)) continue;
    for (int j = 0; j < m_edges.num_entry(); ++j) {
      const MOD_EDGE e(m_edges[j]);
      if (e.data() == e2.data() || !isSpline(e)) continue;
      double distance = 0.0;
      if (curves.AreCurvesOffset(e2, e, distance, FR_RESABS) &&
          std::fabs(distance - m_thickness) < FR_KERN_RESABS) {
        edges.add(e.data());
        found = 1;
      }
    }
  }
  return found;
}

// Runs on demand: the finders call it when m_edges is empty, so the list must be emptied whenever
// the faces change.
void SMFRTopFaceRecognizer::CollectAllEdges() {
  m_edges.clear();
  // The cached lines belong to m_edges by index and must go with it, or an edge would be given the
  // line of the one that held its place before.
  m_edgeLines.clear();
  for (int i = 0; i < m_faces.num_entry(); ++i) {
    MODENT_LIST edges;
    (void)MOD_FACE(m_faces[i]).all_edges(edges);
    for (int j = 0; j < edges.num_ents(); ++j) m_edges.add(edges.get(j));
  }
}

void SMFRTopFaceRecognizer::RecordNullRadiusEdges(const MOD_FACE& face, const AFRList<int>& edges) {
  // The map owns a heap copy for each face, and binding a reference to the slot lets the old copy
  // be replaced in place. The list passed in must not be the one stored for this face, because
  // that is deleted before the copy is made.
  AFRList<int>*& list = m_nullRadiusEdges[face.data()];
  delete list;
  list = new AFRList<int>(edges);
}

// ---- Multiple thickness ----

void SMFRTopFaceRecognizer::RecognizeMultipleThicknessFaces(const AFRList<int>& faces) {
  SMFRTraceScope scope("SMFRTopFaceRecognizer::RecognizeMultipleThicknessFaces", 1);
  if (SMFRGetTraceStream(1)) scope.Enter();
  if (faces.num_entry() == 0) return;
  AFRList<int> partners;
  // Partners come from all faces of the part apart from those classed as side faces, so the face
  // classes must be set before this runs.
  for (int i = 0; i < m_faces.num_entry(); ++i) {
    if (GetSMFRFaceClass(MOD_FACE(m_faces[i])) != SMFRFaceSide) partners.push(m_faces[i]);
  }
  for (int i = 0; i < faces.num_entry(); ++i) {
    for (int j = 0; j < partners.num_entry(); ++j) {
      if (faces[i] == partners[j]) continue;
      int multiple = 0;
      // The search goes on after a match, so a face can be recorded with several partners. When
      // both faces of a pair are in the input and among the partners, the pair is tested in both
      // orders.
      if (!GetThicknessMultiple(MOD_FACE(faces[i]), MOD_FACE(partners[j]), multiple)) continue;
      m_multipleThicknessData.push(new SMMulThkFacesData{faces[i], partners[j], multiple});
      m_multipleThicknessFaces.add(faces[i]);
      m_multipleThicknessFaces.add(partners[j]);
    }
  }
}

int SMFRTopFaceRecognizer::GetThicknessMultiple(const MOD_FACE& f1, const MOD_FACE& f2,
                                                int& multiple) {
  // Without a thickness no distance is a multiple of it.
  if (m_thickness <= FR_KERN_RESABS) return 0;
  if (f1.isNULL() || f2.isNULL() || !SMFRUtil().IsWallPlanarFace(f1) ||
      !SMFRUtil().IsWallPlanarFace(f2))
    return 0;
  // A face takes part in many pairs, so its sample point is taken from the cache.
  const FRPosition p1 = GetCachedPointOnFace(f1);
  const FRPosition p2 = GetCachedPointOnFace(f2);
  const FRUnitVector n1 = f1.normal(p1);
  const FRUnitVector n2 = f2.normal(p2);
  if (!SameDirection(n1, -n2)) return 0;
  // With opposite normals the planes are parallel, so the projection is their distance wherever
  // the two points lie. The absolute value drops the information on which side each face is.
  const double d = std::fabs((p2 - p1) % n2);
  const double c = d / m_thickness;
  const double down = std::floor(c);
  const double up = std::ceil(c);
  // Rounds to the nearer whole number, a tie going down. For d = 2.96 and thickness 1, c is 2.96,
  // the mean of 2 and 3 is 2.5, and k becomes 3.
  const int k = static_cast<int>((down + up) / 2.0 + FR_RESABS >= c ? down : up);
  // The allowance is 5 percent of the whole multiple and so grows with k. For k = 3 and thickness
  // 1 it is 0.15, which accepts distances from 2.85 to 3.15. A distance that rounds to k = 0 has
  // no allowance, so 0.3 is refused.
  const double allowance = k * 0.05 * m_thickness;
  if (d < k * m_thickness - allowance || d > k * m_thickness + allowance) return 0;
  // Each sample point is moved along the other face's normal, which carries it through the
  // material onto the other plane when the normals point away from each other.
  const FRPosition q1 = p1 + d * n2;
  const FRPosition q2 = p2 + d * n1;
  // The boxes grow by the faces' distance: grown by one thickness they would never meet for
  // faces more than two thicknesses apart.
  FRBox box1 = MILFace(f1.data()).GetBox().GetValue();
  FRBox box2 = MILFace(f2.data()).GetBox().GetValue();
  box1.expand(d);
  box2.expand(d);
  if (!(box1 && box2)) return 0;
  // One of the three checks is enough. The two point checks come first, and the face intersection
  // is needed only for overlaps that both sample points miss.
  if (!f2.isOnFace(q1, 0) && !f1.isOnFace(q2, 0) &&
      !SMFRUtil().DoOffsetPlanarFacesIntersect(f1, f2, d)) {
    return 0;
  }
  // multiple is written only on success, so the caller's value survives each refusal.
  multiple = k;
  return 1;
}
