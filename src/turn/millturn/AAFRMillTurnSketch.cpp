/*
 * Turns lists of faces into two-dimensional profiles by cutting face-limit records with a sheet
 * body. The turned and the non-turned faces follow the same path: build records, run the sketch
 * utility, store the segments with a map back to their faces, then free the records. For the
 * turned profile, arcs from toroidal faces are afterwards checked and, where needed, switched to
 * the other side of their circle. Segments taken out of a profile go to the full list instead of
 * being deleted, since other holders may still refer to them.
 */
#include "base/geometry/FRConstants.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/topology/MDLSurface.h"
#include "param/FRFaceWithLimits.h"
#include "param/FRParamUtils.h"
#include "turn/TfrCallBack.h"
#include "turn/millturn/AAFRMillTurn.h"
#include "turn/millturn/detail/TurnFaceTests.h"

#include <cmath>

// ---- Sort callbacks ----

int ComparePositionsAlongAxis(const FRPosition& first, const FRPosition& second) {
  // Coordinates within FR_RESABS of each other give 1, and 0 is not returned. With 5 for the first
  // and 8 for the second the result is 1, and with the two swapped it is -1.
  return AAFRMillTurn::AxialCoordinate(second) + FR_RESABS > AAFRMillTurn::AxialCoordinate(first)
             ? 1
             : -1;
}

int ComparePositionsByRadius(const FRPosition& first, const FRPosition& second) {
  return AAFRMillTurn::Radius(second) + FR_RESABS > AAFRMillTurn::Radius(first) ? 1 : -1;
}

int CompareFacesAlongAxis(int first, int second) {
  return ComparePositionsAlongAxis(MILFace(first).GetPointOnFace().GetValue(),
                                   MILFace(second).GetPointOnFace().GetValue());
}

int CompareCoedgesAlongAxis(int first, int second) {
  return ComparePositionsAlongAxis(MOD_COEDGE(first).mid_pos(), MOD_COEDGE(second).mid_pos());
}

int CompareCoedgesByRadius(int first, int second) {
  return ComparePositionsByRadius(MOD_COEDGE(first).mid_pos(), MOD_COEDGE(second).mid_pos());
}

namespace {

// The segments of a sketch of the face-limit records on the sheet, and which face each came
// from; 1 when the utility was run.
int SketchRecords(AFR_Lin_List& records, const MOD_BODY& sheet, AAFRMillTurn::Profile*& profile,
                  FRMap<FRProfileSegment*, int>& faceMap) {
  // The map is copied out before the utility object goes out of scope. The result is 1 whatever
  // the utility reports, so callers judge success by the profile itself.
  FRParamUtils utils;
  FRParamUtilsControls controls;
  controls.SetSheetBodyCreationFlag(0);
  utils.SetControls(controls);
  (void)utils.CreateProfileSketchUsingIntersection(records, sheet, profile, 1, 0);
  faceMap = utils.GetProfileFaceIndexMap();
  return 1;
}

}  // namespace

// Returns 0 when the callback declines or no records come out. By then the radial direction and
// the sorted face list are already renewed, but the old profile and m_turnEdges are untouched.
int AAFRMillTurn::SketchTurnProfile(const MOD_BODY& sheet) {
  const FRPosition inside = sheet.face().getPointOnFace();
  // The direction runs from the axis to a point on the sheet, so that point must lie off the axis.
  m_radialDirection = normalise(inside - Foot(inside));
  m_axiallySortedFaces.clear();
  CollectInternalTurnFaces(m_permittedFaces, m_axiallySortedFaces);
  m_axiallySortedFaces.qsort(CompareFacesAlongAxis);
  int count = m_turnFaces.num_entry();
  if (TfrNotifyCallBack(18, &count) == 0) return 0;
  AFR_Lin_List records;
  BuildFaceLimits(records, m_turnFaces);
  if (records.num_entry() == 0) return 0;
  // Cleared only once there are records to sketch, so an early return keeps the earlier edges.
  m_turnEdges.clear();
  // A profile sketched before goes to the full list; the builder still owns its segments.
  TakeTurnProfile(nullptr);
  (void)SketchRecords(records, sheet, m_turnProfile, m_segmentFaceMap);
  CorrectToroidalArcSides(sheet);
  DeleteFaceInfoList(records);
  return 1;
}

int AAFRMillTurn::SketchNonTurnProfile(const MOD_BODY& sheet) {
  if (TfrNotifyCallBack(18, nullptr) == 0) return 0;
  AFR_Lin_List records;
  BuildFaceLimits(records, m_nonTurnFaceList);
  if (records.num_entry() == 0) return 0;
  // Only the container is deleted. Its segments move to the full list first, because the pointers
  // would be lost with it.
  if (m_nonTurnProfile) {
    for (int i = 0; i < m_nonTurnProfile->num_entry(); ++i) AddToFullList((*m_nonTurnProfile)[i]);
    delete m_nonTurnProfile;
    m_nonTurnProfile = nullptr;
  }
  (void)SketchRecords(records, sheet, m_nonTurnProfile, m_nonTurnSegmentFaceMap);
  DeleteFaceInfoList(records);
  return 1;
}

// Gathers faces about the axis that are neither turned, rejected nor planar, along with the edges
// they share with neighbours. Such a neighbour must be about the axis and not rejected, but it may
// itself be turned or planar.
int AAFRMillTurn::CollectNonTurnCandidates() {
  for (int i = 0; i < m_permittedFaces.num_entry(); ++i) {
    const MOD_FACE f(m_permittedFaces[i]);
    mil_surf_type type = mil_surf_unknown;
    int simplified = 0;
    (void)f.surf_type(type, simplified);
    if (m_turnFaces.find(f.data()) || !IsFaceAboutAxis(f) || m_rejectedFaces.find(f.data()) ||
        type == mil_surf_plane) {
      continue;
    }
    m_nonTurnFaceList.add(f.data());
    MODENT_LIST adjacent;
    (void)f.get_adjacent_faces(adjacent);
    for (int k = 0; k < adjacent.num_ents(); ++k) {
      const MOD_FACE g(adjacent.get(k));
      if (!IsFaceAboutAxis(g) || m_rejectedFaces.find(g.data())) continue;
      const MOD_COEDGE common = f.find_common_coedge(g);
      if (!common.isNULL()) m_nonTurnEdgeList.add(common.edge().data());
    }
  }
  return 1;
}

// Two segments count as duplicates when their ends coincide in either direction, so one from A to
// B matches one from B to A. The curves between the ends are not compared. The earlier segment
// stays.
void AAFRMillTurn::RemoveDuplicateSegments() {
  if (!m_turnProfile) return;
  Profile& profile = *m_turnProfile;
  auto meet = [](const FRPosition& a, const FRPosition& b) {
    return a.is_pos_within_tol(b, FR_KERN_RESABS) == 1;
  };
  for (int i = 0; i < profile.num_entry() - 1; ++i) {
    FRProfileSegment* segment = profile[i];
    if (!segment) continue;
    double s1[3], e1[3];
    segment->GetStartPos(s1);
    segment->GetEndPos(e1);
    for (int j = i + 1; j < profile.num_entry(); ++j) {
      FRProfileSegment* other = profile[j];
      if (!other) continue;
      double s2[3], e2[3];
      other->GetStartPos(s2);
      other->GetEndPos(e2);
      const FRPosition a(s1), b(e1), c(s2), d(e2);
      if ((meet(a, c) && meet(b, d)) || (meet(a, d) && meet(b, c))) {
        profile.remove_index(j);
        // The next segment has moved into the freed index, so the step back keeps it from being
        // skipped.
        --j;
        AddToFullList(other);
      }
    }
  }
}

// The list holds untyped pointers, and the cast is needed for the right destructor to run. Pass
// only lists filled with FRFaceWithLimits objects.
void AAFRMillTurn::DeleteFaceInfoList(AFR_Lin_List& records) {
  for (int i = 0; i < records.num_entry(); ++i) {
    delete static_cast<FRFaceWithLimits*>(records[i]);
  }
  records.clear();
}

// A chord's two ends fit two arcs of the same circle. For each toroidal segment this builds the
// sheet sector of both arcs, carries a point of the real face into the sheet plane and tests which
// sector holds it. A quarter arc, for example, is weighed against the remaining three quarters.
void AAFRMillTurn::CorrectToroidalArcSides(const MOD_BODY& sheet) {
  // Unequal counts mean the map does not pair up with the segments, so nothing is changed.
  if (!m_turnProfile || m_turnProfile->num_entry() != m_segmentFaceMap.GetCount()) return;
  FRPosition root;
  FRUnitVector normal;
  if (sheet.face().geometry().get_plane_params(root, normal) != 1) return;
  for (int i = 0; i < m_turnProfile->num_entry(); ++i) {
    FRProfileSegment* segment = (*m_turnProfile)[i];
    int faceTag = 0;
    if (!segment || !m_segmentFaceMap.Lookup(segment, faceTag) || faceTag == 0) continue;
    const MOD_FACE face(faceTag);
    mil_surf_type type = mil_surf_unknown;
    int simplified = 0;
    (void)face.surf_type(type, simplified);
    if (type != mil_surf_torus) continue;
    double sc[3], ec[3];
    segment->GetStartPos(sc);
    segment->GetEndPos(ec);
    const FRPosition s(sc), e(ec);
    const MOD_CURVE arc(segment->GetCurve());
    FRPosition centre;
    FRVector axis;
    double radius = 0.0;
    if (MILCurve(arc.data()).GetCircleParams(centre, axis, radius).GetStatus() != MIL_STATUS_OK) {
      continue;
    }
    // The two sectors of the circle the chord's radii cut: the arc's, and the rest.
    std::vector<int> scratch;
    // The copies belong to this pass alone. The segment's own curve stays out of the trial sheets,
    // and the curves in scratch are deleted at the end of the pass.
    const int toStart = MIL_MODELER::mil_modeler.CreateLineSegment(centre, s).data();
    const int toCentre = MIL_MODELER::mil_modeler.CreateLineSegment(e, centre).data();
    const int arcCopy = arc.copy().data();
    const int reversed = arc.reverse().data();
    scratch = {toStart, toCentre, arcCopy, reversed};
    auto sector = [&](int arcCurve) {
      Profile pieces;
      pieces.push(new FRProfileSegment(toStart, centre.get_coords(), s.get_coords()));
      pieces.push(new FRProfileSegment(arcCurve, s.get_coords(), e.get_coords()));
      pieces.push(new FRProfileSegment(toCentre, e.get_coords(), centre.get_coords()));
      FRParamUtils utils;
      MOD_BODY body;
      (void)utils.CreateSheetBodyFromProfile(&pieces, normal, body, 1, 0, 0.0);
      // The sheet body is what is wanted. The three segment objects were made only to describe its
      // outline.
      DeleteFRProfile(pieces);
      return body;
    };
    MOD_BODY own = sector(arcCopy), rest = sector(reversed);
    FRPosition sample;
    const FRPosition a = Foot(s), b = Foot(e);
    if (fr::turn::detail::FacePointBetween(face, a, b, ReferencePosition(), Axis(), sample)) {
      const FRPosition u = Foot(sample);
      const double r = sample.distance(u);
      // The sample may sit anywhere around the axis. Keeping its foot and radius but taking the
      // sector's own radial direction turns it into the sheet plane: a sample of radius 12 becomes
      // the point 12 out from the same foot.
      auto contains = [&](const MOD_BODY& sectorSheet) {
        const MOD_FACE sectorFace = sectorSheet.face();
        const FRPosition v = sectorFace.getPointOnFace();
        const FRUnitVector x = normalise(v - Foot(v));
        const FRPosition z = u + x * r;
        return sectorFace.get_closest_point(z).distance(z) < FR_KERN_RESABS;
      };
      const bool outsideOwn = !own.isNULL() && !contains(own);
      const bool outsideRest = !rest.isNULL() && !contains(rest);
      const double d = centre.distance(Foot(centre));
      // Switches only when the circle's centre is at least its radius away from the axis, the
      // arc's own sector misses the sample and the other sector does not. A radius of 5 with the
      // centre 20 out qualifies, while a centre 3 out does not.
      if (radius - FR_KERN_RESABS <= d && outsideOwn && !outsideRest) {
        // The face takes the other side of the circle: the same ends, the curve reversed.
        const MOD_CURVE fresh = arc.copy();
        int turned = fresh.reverse().data();
        (void)fresh.delete_curve();
        (void)arc.delete_curve();
        // The segment object stays the same and only its curve changes, so the segment pointers
        // used as keys in m_segmentFaceMap remain valid.
        segment->SetCurve(turned);
      }
    }
    for (int curve : scratch) {
      if (curve) (void)MOD_CURVE(curve).delete_curve();
    }
    if (!own.isNULL()) (void)own.delete_body();
    if (!rest.isNULL()) (void)rest.delete_body();
  }
}
