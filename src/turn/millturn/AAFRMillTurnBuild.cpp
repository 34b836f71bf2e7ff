/*
 * Revolves the sketched profile of a part's turned edges into a solid and links that solid's faces
 * back to the part's faces. BuildTurnProfile drives the stages in a fixed order: plane sheet,
 * sketch, cleaned and ordered segments, profile sheet, revolved body, face maps. m_turnProfile
 * carries the segments through the stages, and their pointers are the keys by which body faces
 * find their source faces, so the segment objects must outlive the mapping. Callbacks between the
 * stages can end the build early. The axis alignment and circle tests stand apart from this flow.
 */
#include "base/geometry/FRConstants.h"
#include "geomutil/FRSheetUtil.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/topology/MDLLoop.h"
#include "modeler/topology/MDLSurface.h"
#include "param/FRParamUtils.h"
#include "turn/TfrCallBack.h"
#include "turn/detail/SegmentEnds.h"
#include "turn/millturn/AAFRMillTurn.h"

#include <cmath>

using fr::turn::SegmentEnd;
using fr::turn::SegmentStart;

namespace {

// A full turn, seven units in the last place below the double nearest 2 pi: a spin by
// exactly 2 pi can leave the kernel a sliver where the sheet's start and end meet.
constexpr double kFullTurn = 6.28318530717958;

// A body that must survive has to be taken off the list before the call.
void DeleteBodies(const MODENT_LIST& bodies) {
  for (int i = 0; i < bodies.num_ents(); ++i) {
    MOD_BODY body(bodies.get(i));
    (void)body.delete_body();
  }
}

}  // namespace

// Returns 1 exactly when m_turnBody holds a body at the end. A missing turned edge, a failed turn
// sketch, an empty profile, a failed ordering or a callback answering 0 returns 0 at once; a
// failed profile sheet merely skips the revolve and falls through to the final test.
int AAFRMillTurn::BuildTurnProfile() {
  if (m_turnEdges.num_entry() == 0) return 0;
  const FRPosition p = MOD_EDGE(m_turnEdges[0]).start_pos();
  const FRPosition f = Foot(p);
  const FRUnitVector r = normalise(p - f);
  // A sheet still held from an earlier run is deleted here, because the assignment below would
  // overwrite its handle.
  if (!m_planeSheet.isNULL()) (void)m_planeSheet.delete_body();
  m_planeSheet = MakeProfilePlaneSheet(f, r);
  if (m_planeSheet.isNULL()) return 0;
  // The sheet is needed only for the sketch.
  struct SheetGoes {
    // A reference, so the destructor resets the member itself on every way out and no dead handle
    // stays in m_planeSheet.
    MOD_BODY& sheet;
    ~SheetGoes() {
      if (!sheet.isNULL()) (void)sheet.delete_body();
      sheet = MOD_BODY();
    }
  } sheetGoes{m_planeSheet};

  if (TfrNotifyCallBack(23, nullptr) == 0) return 0;
  if (!SketchTurnProfile(m_planeSheet)) return 0;
  // The result is ignored on purpose: the turn sketch must succeed, but the build goes on without
  // the non-turn segments.
  if (m_nonTurnFaces) (void)SketchNonTurnProfile(m_planeSheet);
  const FRUnitVector normal = m_planeSheet.face().planar_normal();
  if (!m_turnProfile || m_turnProfile->num_entry() == 0) return 0;
  RemoveDuplicateSegments();
  if (m_restrictToFaces) {
    OrderRestrictedProfile(normal);
  } else {
    FRParamUtils utils;
    AFR_Lin_List ordered;
    double tolerance = FR_KERN_RESABS;
    if (!utils.OrderProfileList(m_turnProfile, ordered, &tolerance)) return 0;
    // Emptied only after the ordering succeeded. The mapping steps look segments up by pointer, so
    // the objects put back must be the ones the segment maps are keyed by.
    m_turnProfile->clear();
    for (int i = 0; i < ordered.num_entry(); ++i) {
      m_turnProfile->add(static_cast<FRProfileSegment*>(ordered[i]));
    }
  }
  if (TfrNotifyCallBack(24, nullptr) == 0) return 0;
  FRParamUtils utils;
  const int ok = utils.CreateSheetBodyFromProfile(m_turnProfile, normal, m_turnSheet, 1, 0, 0.0);
  // Has to wait until the sheet has been made from the original curves, and has to come before the
  // face mapping, which reads each segment's curve again.
  CopyProfileCurves();
  if (m_outerProfile && ok == 1) ApplyOuterRevolveProfile();
  if (!m_turnSheet.isNULL() && ok == 1) {
    if (TfrNotifyCallBack(25, nullptr) == 0) return 0;
    (void)MakeTurnBody(m_turnSheet, m_turnBody);
    if (!m_turnBody.isNULL()) {
      MapTurnBodyFaces();
      CollectFreeTurnBodyFaces();
    }
  }
  // Judged by the body alone, so a body without a single mapped face still counts as success.
  return m_turnBody.isNULL() ? 0 : 1;
}

// Appends a newly allocated segment for each non-null one, built from the same curve tag and end
// points; m_turnProfile itself is not changed.
void AAFRMillTurn::CopyProfileSegments(Profile& out) {
  if (!m_turnProfile) return;
  for (int i = 0; i < m_turnProfile->num_entry(); ++i) {
    const FRProfileSegment* segment = (*m_turnProfile)[i];
    if (!segment) continue;
    double start[3], end[3];
    segment->GetStartPos(start);
    segment->GetEndPos(end);
    const int curve = segment->GetCurve();
    out.push(new FRProfileSegment(curve, start, end));
  }
}

// Gives each segment a curve of its own, so that later reads through GetCurve do not depend on
// what happens to the profile sheet.
void AAFRMillTurn::CopyProfileCurves() {
  if (!m_turnProfile) return;
  for (int i = 0; i < m_turnProfile->num_entry(); ++i) {
    FRProfileSegment* segment = (*m_turnProfile)[i];
    if (!segment) continue;
    const MOD_CURVE old(segment->GetCurve());
    int copy = old.copy().data();
    // Without a copy the segment keeps its old curve, which therefore must not be deleted.
    if (copy == 0) continue;
    segment->SetCurve(copy);
    // The sheet may use the old curve (then the kernel keeps it); otherwise nothing would.
    (void)old.delete_curve();
  }
}

// Builds `forward`, which moves `position` to the origin, turns `direction` onto +X and spins
// `second` into the XZ plane on the +Z side, and `back`, its inverse. A null direction leaves both
// outputs as they were.
void AAFRMillTurn::GetAxisAlignmentTransforms(const FRPosition& position, const FRVector& direction,
                                              const FRVector& second, FRTransf& forward,
                                              FRTransf& back) {
  if (direction == FRNullVector) return;
  const FRVector xAxis(1.0, 0.0, 0.0), yAxis(0.0, 1.0, 0.0);
  // a1 turns the direction about X into the XZ plane, then a2 turns it about Y onto +X. For (0, 1,
  // 0), a1 is 90 degrees and gives (0, 0, 1); a2 is also 90 degrees and gives (1, 0, 0).
  const double a1 = std::atan2(direction.y(), direction.z());
  const double a2 = std::atan2(
      std::sqrt(direction.y() * direction.y() + direction.z() * direction.z()), direction.x());
  FRTransf first = GetTranslateTransf(FRPosition() - position);
  first *= GetRotateTransf(a1, xAxis);
  first *= GetRotateTransf(a2, yAxis);
  // The second vector has to go through the first two rotations before a3 is measured, since a3 is
  // a spin about the X axis they lead to.
  const FRVector turned = second * GetRotateTransf(a1, xAxis) * GetRotateTransf(a2, yAxis);
  const double a3 = std::atan2(turned.y(), turned.z());
  forward = first;
  forward *= GetRotateTransf(a3, xAxis);
  // The inverse undoes the steps in reverse order with negated angles, so the translation comes
  // last.
  back = GetRotateTransf(-a3, xAxis);
  back *= GetRotateTransf(-a2, yAxis);
  back *= GetRotateTransf(-a1, xAxis);
  back *= GetTranslateTransf(position - FRPosition());
}

// Compares the distance from the Z axis at ten parameters; the curve must already be expressed in
// a frame whose Z axis is the one of interest. The outputs are written only on success, with the
// height taken from the first sample.
int AAFRMillTurn::IsCurveCoaxialCircle(const MOD_CURVE& curve, double* radius, double* position) {
  if (!radius || !position) return 0;
  FRInterval interval;
  if (curve.isNULL() || curve.getInterval(interval) != 1) return 0;
  // Nine steps give ten samples with both ends included: an interval from 0 to 9 is sampled at 0,
  // 1, and so on up to 9.
  const double step = (interval.high() - interval.low()) / 9.0;
  FRPosition first;
  double reference = 0.0;
  for (int i = 0; i < 10; ++i) {
    const FRPosition p = curve.eval_position(interval.low() + i * step);
    const double r = std::sqrt(p.x() * p.x() + p.y() * p.y());
    if (i == 0) {
      first = p;
      // Written as a negated "less than" so that a NaN radius is rejected too.
      reference = r;
    } else if (!(std::fabs(r - reference) < FR_RESABS)) {
      return 0;
    }
  }
  *radius = reference;
  position[0] = 0.0;
  position[1] = 0.0;
  position[2] = first.z();
  return 1;
}

// ---- Turn body and profile plane sheet ----

MOD_BODY AAFRMillTurn::MakeProfilePlaneSheet(const FRPosition& point, const FRUnitVector& normal) {
  const FRUnitVector d = normalise(normal * Axis());
  MOD_SURFACE plane;
  if (!MIL_MODELER::mil_modeler.CreatePlaneSurface(point, normal, plane)) return MOD_BODY();
  FRBox box;
  if (m_turnFaces.num_entry() > 0) box = MOD_FACE(m_turnFaces[0]).body().get_box();
  box.expand(1.0);
  FRParBox range;
  MOD_BODY whole, bounded, result;
  FRSheetUtil sheets;
  if (plane.getUVRange(range) == 1 &&
      MIL_MODELER::mil_modeler.CreateSheetFromSurface(plane, range, whole) == 1 &&
      sheets.GetBoxSheetIntersection(box, whole, bounded) == 1) {
    MODENT_LIST first, second;
    (void)bounded.section(ReferencePosition(), d, first, second);
    MODENT_LIST& from = first.num_ents() > 0 ? first : second;
    // A piece of a sheet inside the box stays inside it: the piece is the result.
    if (from.num_ents() > 0) {
      result = MOD_BODY(from.get(0));
      // Off the list, so that DeleteBodies below does not delete the result with the leftover
      // pieces.
      from.remove(from.get(0));
    }
    DeleteBodies(first);
    DeleteBodies(second);
  }
  if (!whole.isNULL()) (void)whole.delete_body();
  if (!bounded.isNULL()) (void)bounded.delete_body();
  // Deleted on its own only when no sheet was made from it.
  if (whole.isNULL()) (void)plane.delete_surf();
  return result;
}

// The segment runs in the coedge's direction, not the edge's. The caller owns the returned object.
FRProfileSegment* AAFRMillTurn::MakeSegmentFromCoedge(int coedge) {
  const MOD_COEDGE c(coedge);
  const MOD_EDGE edge = c.edge();
  MOD_CURVE curve = edge.geometry().copy();
  // The edge's curve follows the edge, so it is reversed when the coedge runs the other way;
  // otherwise the curve would run from `end` to `start`.
  if (!curve.isNULL() && edge.sense() != c.sense()) {
    const MOD_CURVE reversed = curve.reverse();
    (void)curve.delete_curve();
    curve = reversed;
  }
  double start[3], end[3];
  const FRPosition s = c.start_pos(), e = c.end_pos();
  for (int k = 0; k < 3; ++k) {
    start[k] = s[k];
    end[k] = e[k];
  }
  const int tag = curve.data();
  auto* segment = new FRProfileSegment(tag, start, end);
  if (!curve.isNULL()) (void)curve.delete_curve();
  return segment;
}

// Returns 1 only with a body in `out`. A null sheet returns before `out` is touched.
int AAFRMillTurn::MakeTurnBody(const MOD_BODY& sheet, MOD_BODY& out) {
  if (sheet.isNULL()) return 0;
  const MOD_LOOP loop = sheet.face().loop();
  FRPosition point = ReferencePosition();
  FRUnitVector axis = Axis();
  out = loop.revolvePlanarLoop(point, axis, kFullTurn, 0);
  // Repair is tried only when the check fails; a body that fails both is deleted, so callers never
  // receive an invalid one.
  if (!out.isNULL() && out.check() != 1 && out.repair() != 1) {
    (void)out.delete_body();
    out = MOD_BODY();
  }
  return out.isNULL() ? 0 : 1;
}

// Goes from body face to profile segment to part face. Faces without a segment, or whose segment
// has no part face, stay out of both maps.
void AAFRMillTurn::MapTurnBodyFaces() {
  MODENT_LIST faces;
  (void)m_turnBody.all_faces(faces);
  for (int i = 0; i < faces.num_ents(); ++i) {
    const MOD_FACE face(faces.get(i));
    FRProfileSegment* segment = FindSegmentOfTurnBodyFace(face);
    if (!segment) continue;
    int part = 0;
    // The turned faces' map is asked first; the non-turn map counts only while non-turn faces are
    // in use.
    if (!m_segmentFaceMap.Lookup(segment, part) &&
        !(m_nonTurnFaces && m_nonTurnSegmentFaceMap.Lookup(segment, part))) {
      continue;
    }
    m_turnBodyFaceMap[face.data()] = part;
    // Several body faces may share one part face; the segment stored last is the one kept.
    m_faceSegmentMap[part] = segment;
  }
}

// Tries the face's open edges against the segments first and falls back to a point inside the
// face. Segments without a part face are passed over, and null means that neither way found one.
FRProfileSegment* AAFRMillTurn::FindSegmentOfTurnBodyFace(const MOD_FACE& face) {
  if (!m_turnProfile) return nullptr;
  // Neighbouring segments closer than the tolerance may both pass the tests below: the face
  // is the segment's that lies nearest it, not the first passing one the profile lists.
  FRProfileSegment* best = nullptr;
  double bestGap = 0.0;
  // The strict comparison lets the earlier segment win a tie.
  auto offer = [&](FRProfileSegment* segment, double gap) {
    if (!best || gap < bestGap) {
      best = segment;
      bestGap = gap;
    }
  };
  MODENT_LIST edges;
  (void)face.all_edges(edges);
  for (int i = 0; i < m_turnProfile->num_entry(); ++i) {
    FRProfileSegment* segment = (*m_turnProfile)[i];
    if (!segment) continue;
    if (!m_segmentFaceMap.Contains(segment) &&
        !(m_nonTurnFaces && m_nonTurnSegmentFaceMap.Contains(segment))) {
      continue;
    }
    const MOD_CURVE curve(segment->GetCurve());
    FRPosition start = SegmentStart(segment), end = SegmentEnd(segment);
    FRInterval whole;
    if (curve.getInterval(whole, &start, &end) != 1) continue;
    for (int k = 0; k < edges.num_ents(); ++k) {
      const MOD_EDGE edge(edges.get(k));
      FRPosition es = edge.start_pos(), ee = edge.end_pos();
      // A closed edge has one point for both ends and so spans no parameter range to compare.
      if (POSEQ(es, ee, FR_KERN_RESABS)) continue;
      FRInterval toStart, toEnd;
      if (curve.getInterval(toStart, &start, &es) != 1 ||
          curve.getInterval(toEnd, &start, &ee) != 1) {
        continue;
      }
      // The range from the segment's start to the point must lie within the segment's own range. A
      // point equal to the start passes without that test.
      auto inside = [&](const FRInterval& interval, const FRPosition& p) {
        return (interval.low() > whole.low() - FR_RESABS &&
                interval.high() < whole.high() + FR_RESABS) ||
               p == start;
      };
      if (!inside(toStart, es) || !inside(toEnd, ee)) continue;
      const FRPosition mid = edge.mid_pos();
      FRPosition on;
      double t = 0.0;
      // If the closest point cannot be found, the gap counts as 1.0: the segment stays a candidate
      // but loses to a closer one.
      offer(segment, curve.GetClosestPoint(mid, on, t) == 1 ? on.distance(mid) : 1.0);
    }
  }
  if (best) return best;
  // A face spun through a full turn has only circles for edges, each with one point for
  // both ends: the segment is the one its inside, turned into the profile's half-plane,
  // lies on.
  const FRPosition inside = face.getPointOnFace();
  const FRPosition foot = Foot(inside);
  // Keeps height and radius and changes only the angle: a point at height 5 and radius 3 becomes
  // the axis point at height 5 plus 3 times m_radialDirection.
  const FRPosition turned = foot + m_radialDirection * inside.distance(foot);
  for (int i = 0; i < m_turnProfile->num_entry(); ++i) {
    FRProfileSegment* segment = (*m_turnProfile)[i];
    if (!segment || (!m_segmentFaceMap.Contains(segment) &&
                     !(m_nonTurnFaces && m_nonTurnSegmentFaceMap.Contains(segment)))) {
      continue;
    }
    const MOD_CURVE curve(segment->GetCurve());
    FRPosition start = SegmentStart(segment), end = SegmentEnd(segment), on;
    double t = 0.0;
    FRInterval whole, toPoint;
    if (curve.GetClosestPoint(turned, on, t) != 1 || on.distance(turned) > FR_RESABS ||
        curve.getInterval(whole, &start, &end) != 1 ||
        curve.getInterval(toPoint, &start, &on) != 1) {
      continue;
    }
    // The closest point is taken on the whole curve, so it must also fall between the segment's
    // ends.
    if (toPoint.high() < whole.high() + FR_RESABS && toPoint.low() > whole.low() - FR_RESABS) {
      offer(segment, on.distance(turned));
    }
  }
  return best;
}

// Gathers the body faces swept by segments that come from no part face. The segment's middle lies
// on the face it sweeps, so the body face nearest that point is the one sought.
void AAFRMillTurn::CollectFreeTurnBodyFaces() {
  if (!m_turnProfile) return;
  for (int i = 0; i < m_turnProfile->num_entry(); ++i) {
    FRProfileSegment* segment = (*m_turnProfile)[i];
    if (!segment || m_segmentFaceMap.Contains(segment) ||
        m_secondSegmentFaceMap.Contains(segment) ||
        (m_nonTurnFaces && m_nonTurnSegmentFaceMap.Contains(segment))) {
      continue;
    }
    const MOD_CURVE curve(segment->GetCurve());
    FRPosition start = SegmentStart(segment), end = SegmentEnd(segment);
    FRInterval interval;
    if (curve.getInterval(interval, &start, &end) != 1) continue;
    FRPosition mid;
    FRUnitVector tangent;
    if (MILCurve(curve.data()).EvalAtParam(interval.mid_pt(), mid, tangent).GetStatus() !=
        MIL_STATUS_OK) {
      continue;
    }
    MOD_FACE face;
    (void)m_turnBody.GetClosestPoint(mid, face);
    // The nearest face may still miss the point, so it is added only when the point really lies on
    // it.
    if (!face.isNULL() && face.isOnFace(mid, 0) == 1) m_freeTurnBodyFaces.add(face.data());
  }
}
