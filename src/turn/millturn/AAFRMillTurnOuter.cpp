/*
 * Works on the half-section sheet that is revolved about a class-wide axis into a turn body, in
 * two independent ways. The correction path computes one outer profile from the permitted faces
 * and one from a provisional body revolved from the current sheet, turns both into the sheet's
 * plane, and adds or cuts the regions where they differ. The face-list path starts from the outer
 * profile of the given faces and, when a coaxial bore face is found, joins a sketched bore profile
 * to it before revolving. Sheets travel as integer body tags, where 0 means none, and whoever
 * holds a tag last must delete it.
 */
#include "base/geometry/FRConstants.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLLoop.h"
#include "param/FRParamUtils.h"
#include "turn/detail/SegmentEnds.h"
#include "turn/millturn/AAFRMillTurn.h"
#include "turn/millturn/MillTurnProfile.h"
#include "turn/millturn/detail/TurnFaceTests.h"

#include <cmath>

using fr::turn::SegmentEnd;
using fr::turn::SegmentStart;

namespace {

void DeleteBodyTag(int tag) {
  if (tag == 0) return;
  MOD_BODY body(tag);
  (void)body.delete_body();
}

// The outer revolve profile about the class-wide axis, with the refined form when asked.
int OuterProfileOf(AFRList<int>& faces, bool refined, double length, double height, int& sheet,
                   FRMap<int, int>& map, AFRList<int>* envelope) {
  const FRUnitVector axis = AAFRMillTurn::Axis();
  const FRPosition reference = AAFRMillTurn::ReferencePosition();
  int start = 0;
  // The step length and height reach only the refined call. The plain form ignores them, which is
  // why the shared outline is matched on them only when refined.
  const FROutcome outcome =
      refined ? TfrGetOuterRevolveProfile2(faces, axis.get_coords(), reference.get_coords(), length,
                                           height, &sheet, &start, &map, nullptr, envelope)
              : TfrGetOuterRevolveProfile(faces, axis.get_coords(), reference.get_coords(), &sheet,
                                          &start, &map, nullptr, envelope);
  return outcome.IsOk();
}

}  // namespace

// ---- Outer revolve correction ----

int AAFRMillTurn::TakeSharedOuterProfile(const AFRList<int>& faces, int& sheet,
                                         FRMap<int, int>& map, AFRList<int>& envelope) {
  // Hands over an outline computed earlier if it came from identical input, saving a second
  // profile run. Returns 0 and leaves the outputs untouched when there is none or anything
  // differs.
  AafrOuterRevolveOutline& s = m_sharedOuter;
  if (s.sheet == 0) return 0;
  const FRUnitVector axis = Axis();
  const FRPosition reference = ReferencePosition();
  const bool refined = m_outerRevolveRefined != 0;
  bool same = (s.refined != 0) == refined && s.faces.num_entry() == faces.num_entry();
  if (same && refined) {
    same = s.minStepLength == m_minStepLength && s.minStepHeight == m_minStepHeight;
  }
  // Axis, reference and steps are compared exactly, without tolerance, and the faces must also
  // come in the same order: {7, 9} does not match {9, 7}. A mismatch only costs a fresh
  // computation.
  for (int i = 0; same && i < 3; ++i) {
    same = s.axis[i] == axis.get_coords()[i] && s.reference[i] == reference.get_coords()[i];
  }
  for (int i = 0; same && i < faces.num_entry(); ++i) same = s.faces[i] == faces[i];
  if (!same) return 0;
  sheet = s.sheet;
  // Clearing the tag passes ownership to the caller, who deletes the sheet. It also makes the next
  // call return 0, so one sheet is never handed out twice.
  s.sheet = 0;
  map = s.edgeMap;
  envelope = s.envelope;
  return 1;
}

// Corrects m_turnSheet in place. If either profile cannot be made, or the envelope is empty, the
// sheet stays as it was.
void AAFRMillTurn::ApplyOuterRevolveProfile() {
  // Axis and reference are static state of the class, so their values are saved here and put back
  // before each step that relies on them and again at the end.
  const double axisCopy[3] = {Axis().x(), Axis().y(), Axis().z()};
  const FRPosition referenceCopy = ReferencePosition();
  auto restore = [&]() {
    SetAxis(axisCopy);
    SetReferencePosition(referenceCopy.get_coords());
  };
  int regionSheet = 0, ownSheet = 0;
  MOD_BODY provisional;
  FRMap<int, int> regionMap;
  AFRList<int> envelope;
  AFRList<int> permitted = m_permittedFaces;
  const bool refined = m_outerRevolveRefined != 0;
  // The shared outline is tried first; the profile is computed only when that returns 0. Either
  // way regionSheet is then owned here.
  const bool made = TakeSharedOuterProfile(permitted, regionSheet, regionMap, envelope) ||
                    OuterProfileOf(permitted, refined, m_minStepLength, m_minStepHeight,
                                   regionSheet, regionMap, &envelope);
  // Every addition and cut in the merge requires contact with an envelope edge, so with an empty
  // envelope the provisional body would be built for nothing.
  if (made && envelope.num_entry() > 0) {
    restore();
    (void)MakeTurnBody(m_turnSheet, provisional);
    MODENT_LIST faces;
    if (!provisional.isNULL()) (void)provisional.all_faces(faces);
    AFRList<int> provisionalFaces;
    for (int i = 0; i < faces.num_ents(); ++i) provisionalFaces.push(faces.get(i));
    FRMap<int, int> ownMap;
    if (provisionalFaces.num_entry() > 0 &&
        OuterProfileOf(provisionalFaces, refined, m_minStepLength, m_minStepHeight, ownSheet,
                       ownMap, nullptr)) {
      restore();
      AlignSheetToProfilePlane(ownSheet);
      // Both sheets must lie in the half-plane of m_turnSheet before the merge, because the planar
      // booleans there compare regions directly.
      AlignSheetToProfilePlane(regionSheet);
      AFRList<int> envelopeEdges;
      CollectMappedKeys(regionMap, envelope, envelopeEdges);
      MergeOuterProfileSheets(ownSheet, regionSheet, envelopeEdges);
    }
  }
  restore();
  DeleteBodyTag(ownSheet);
  DeleteBodyTag(regionSheet);
  if (!provisional.isNULL()) (void)provisional.delete_body();
}

// Reverse lookup: gathers the keys whose mapped value is in values. Called with the region's map
// and envelope, it yields the edges that the merge tests contact against.
void AAFRMillTurn::CollectMappedKeys(FRMap<int, int> map, const AFRList<int>& values,
                                     AFRList<int>& out) {
  auto at = map.GetStartPosition();
  while (at) {
    int key = 0, value = 0;
    map.GetNextAssoc(at, key, value);
    if (values.find(value)) out.add(key);
  }
}

// Describes a one-face planar sheet by the unit vector from the axis to its centroid and by its
// face normal. With the axis along z through the origin and a centroid at (3, 4, 10), t is 10, the
// foot is (0, 0, 10) and radial is (0.6, 0.8, 0).
void AAFRMillTurn::GetSheetDirections(int body, FRUnitVector& radial, FRUnitVector& normal) {
  const MOD_FACE face = MOD_BODY(body).face();
  FRPosition centroid;
  (void)face.centroid(&centroid, -1.0);
  const double t = (centroid - ReferencePosition()) % Axis();
  radial = normalise(centroid - (ReferencePosition() + Axis() * t));
  normal = MILFace(face.data()).GetPlanarNormal().GetValue();
}

void AAFRMillTurn::AlignSheetToProfilePlane(int body) {
  if (body == 0 || m_turnSheet.isNULL()) return;
  FRUnitVector rT, nT, rX, nX;
  GetSheetDirections(m_turnSheet.data(), rT, nT);
  GetSheetDirections(body, rX, nX);
  double alpha = 0.0;
  (void)rX.angle(rT, alpha);
  // Written as a negated comparison so that a NaN angle also returns instead of reaching the
  // transform.
  if (!(std::fabs(alpha) >= FR_RESABS)) return;
  // The angle carries no sign, so the cross product supplies the sense: from x to y it gives +z,
  // from y to x it gives -z. For opposite directions the product vanishes, and the axis itself
  // serves for the half turn.
  FRUnitVector k = normalise(rX * rT);
  if (k == FRNullVector) k = Axis();
  (void)MOD_BODY(body).transform(GetRotateTransf(alpha, ReferencePosition(), k));
}

// Additions to m_turnSheet come first, then at most one cut. The booleans run on copies, so own
// and region keep their edges for the contact tests and stay the caller's to delete.
void AAFRMillTurn::MergeOuterProfileSheets(int ownSheet, int regionSheet,
                                           const AFRList<int>& envelopeEdges) {
  const MOD_BODY own(ownSheet), region(regionSheet);
  // Regions of the region's profile the own profile lacks, and of the own profile the turn
  // sheet lacks.
  MODENT_LIST extra, spare, cuts;
  {
    MOD_BODY target = region.copy(), tool = own.copy();
    (void)target.subtract(tool, extra);
  }
  {
    MOD_BODY target = own.copy(), tool = m_turnSheet.copy();
    (void)target.subtract(tool, spare);
  }
  FRUnitVector rT, nT;
  GetSheetDirections(m_turnSheet.data(), rT, nT);
  for (int i = 0; i < extra.num_ents(); ++i) {
    MOD_BODY piece(extra.get(i));
    // A piece away from the envelope edges is a difference between the profiles that does not
    // concern the envelope, so it is left out.
    if (!TouchesEdgeList(piece, envelopeEdges)) continue;
    MOD_BODY touching;
    // The spare region fills the gap between this piece and the turn sheet where they would not
    // otherwise meet. It arrives as a copy, so the same spare can serve a later piece.
    FindTouchingPiece(touching, piece, spare);
    if (!touching.isNULL()) (void)piece.unite(touching);
    FRUnitVector rX, nX;
    GetSheetDirections(piece.data(), rX, nX);
    // The piece must face the same way as the turn sheet before the two are united.
    if (!(nX == FRVector(nT))) piece.reverse();
    (void)m_turnSheet.unite(piece);
  }
  // In restricted mode, material that the own profile has and the region's profile lacks may be
  // removed, but only if it is a single piece that touches the envelope and carries a working
  // segment.
  if (m_restrictToFaces) {
    MODENT_LIST lacking;
    {
      MOD_BODY target = own.copy(), tool = region.copy();
      (void)target.subtract(tool, lacking);
    }
    if (lacking.num_ents() == 1) {
      const MOD_BODY r(lacking.get(0));
      if (TouchesEdgeList(r, envelopeEdges) && HasClosingSegmentOnEdge(r)) {
        // The cut is tried on a copy first; m_turnSheet is touched only when that trial returns 1.
        MOD_BODY trial = m_turnSheet.copy(), tool = r.copy();
        if (trial.subtract(tool, cuts) == 1) {
          MOD_BODY cut = r.copy();
          (void)m_turnSheet.subtract(cut);
        }
      }
    }
    DeleteBodyList(lacking);
  }
  DeleteBodyList(spare);
  DeleteBodyList(extra);
  DeleteBodyList(cuts);
}

// Contact is judged at the midpoint of each edge of the body, so meeting an envelope edge only at
// a corner does not count.
int AAFRMillTurn::TouchesEdgeList(const MOD_BODY& body, const AFRList<int>& edges) {
  MODENT_LIST own;
  (void)body.all_edges(own);
  for (int i = 0; i < own.num_ents(); ++i) {
    const FRPosition mid = MOD_EDGE(own.get(i)).mid_pos();
    for (int k = 0; k < edges.num_entry(); ++k) {
      if (MOD_EDGE(edges[k]).is_on_edge(mid)) return 1;
    }
  }
  return 0;
}

// Returns a copy that the caller owns, or a null body when nothing touches. The break leaves only
// the inner loop, so with several touching pieces the last in the list wins.
void AAFRMillTurn::FindTouchingPiece(MOD_BODY& out, const MOD_BODY& body,
                                     const MODENT_LIST& pieces) {
  out = MOD_BODY();
  MODENT_LIST own;
  (void)body.all_edges(own);
  int last = 0;
  for (int p = 0; p < pieces.num_ents(); ++p) {
    const MOD_BODY piece(pieces.get(p));
    for (int i = 0; i < own.num_ents(); ++i) {
      const FRPosition mid = MOD_EDGE(own.get(i)).mid_pos();
      MOD_FACE face;
      if (piece.GetClosestPoint(mid, face) == mid) {
        last = piece.data();
        break;
      }
    }
  }
  if (last != 0) out = MOD_BODY(last).copy();
}

// Tells whether the midpoint of a working segment falls on a straight edge of the body, regardless
// of the half-plane the segment was drawn in.
int AAFRMillTurn::HasClosingSegmentOnEdge(const MOD_BODY& body) {
  if (m_workingSegments.num_entry() == 0) return 0;
  MODENT_LIST edges;
  if (body.all_edges(edges) <= 0) return 0;
  // A segment midpoint reduced to its place along the axis and its distance from it, which drops
  // the angle about the axis.
  struct Station {
    FRPosition foot;
    double radius;
  };
  std::vector<Station> stations;
  for (int i = 0; i < m_workingSegments.num_entry(); ++i) {
    const FRProfileSegment* segment = m_workingSegments[i];
    if (!segment) continue;
    const FRPosition s = SegmentStart(segment), e = SegmentEnd(segment);
    const FRPosition q = s + normalise(e - s) * (s.distance(e) / 2.0);
    stations.push_back({Foot(q), Radius(q)});
  }
  for (int i = 0; i < edges.num_ents(); ++i) {
    const MOD_EDGE edge(edges.get(i));
    if (edge.analytic_type() != mil_curve_line) continue;
    const FRPosition mid = edge.mid_pos();
    const FRUnitVector u = normalise(mid - Foot(mid));
    for (const Station& station : stations) {
      // Rebuilds the midpoint in the edge's own half-plane. With the axis along z, a segment from
      // (10, 0, 0) to (10, 0, 20) gives foot (0, 0, 10) and radius 10; for an edge lying towards
      // +y the tested point is (0, 10, 10).
      if (edge.is_on_edge(station.foot + u * station.radius)) return 1;
    }
  }
  return 0;
}

// Clearing the list afterwards keeps the deleted tags from being used or deleted again.
void AAFRMillTurn::DeleteBodyList(MODENT_LIST& bodies) {
  for (int i = 0; i < bodies.num_ents(); ++i) DeleteBodyTag(bodies.get(i));
  bodies.clear();
}

// ---- The face-list way in ----

int AAFRMillTurn::BuildFromFaceList(const AFRList<int>& faces) {
  // The profile call takes a non-const list, so it works on a copy and the caller's faces stay
  // intact for the bore search.
  AFRList<int> list = faces;
  int outerSheet = 0, start = 0;
  FRMap<int, int> map;
  const FRUnitVector axis = Axis();
  const FRPosition reference = ReferencePosition();
  if (!TfrGetOuterRevolveProfile(list, axis.get_coords(), reference.get_coords(), &outerSheet,
                                 &start, &map, nullptr, nullptr)
           .IsOk()) {
    return 0;
  }
  const MOD_FACE bore = FindInnerCoaxialFace(faces, reference, axis);
  int made = 0;
  // The outer sheet must still exist here, since start is one of its coedges and the join walks
  // that ring.
  if (!bore.isNULL()) made = BuildBoreProfileSheet(start, outerSheet, map, bore.data(), faces);
  // Without a bore, or when the joined sheet fails, the outer sheet itself becomes m_turnSheet and
  // ownership moves there, so it must not be deleted in this branch.
  if (made == 0) {
    if (!m_turnSheet.isNULL()) (void)m_turnSheet.delete_body();
    m_turnSheet = MOD_BODY(outerSheet);
  } else {
    // The joined profile's sheet took the outer profile's place.
    DeleteBodyTag(outerSheet);
  }
  (void)MakeTurnBody(m_turnSheet, m_turnBody);
  if (!m_turnBody.isNULL() && made != 0) {
    MapTurnBodyFaces();
    CollectFreeTurnBodyFaces();
  }
  // Without a turn body the caller has nothing to read.
  return m_turnBody.isNULL() ? 0 : 1;
}

// The first match in list order wins, so the order of faces decides which one seeds the bore
// profile. A null face means none was found, and the caller falls back to the outer profile alone.
MOD_FACE AAFRMillTurn::FindInnerCoaxialFace(const AFRList<int>& faces, const FRPosition& position,
                                            const FRUnitVector& axis) {
  for (int i = 0; i < faces.num_entry(); ++i) {
    const MOD_FACE face(faces[i]);
    MILSurfaceType kind = MIL_SURFACE_UNKNOWN;
    int simplified = 0;
    FRPosition point;
    FRUnitVector own;
    double d1 = 0.0, d2 = 0.0;
    (void)MILFace(face.data()).GetSimplifiedSurfParams2(kind, simplified, point, own, d1, d2);
    if (kind != MIL_SURFACE_CONE && kind != MIL_SURFACE_TORUS && kind != MIL_SURFACE_REVOLVE) {
      continue;
    }
    if (fr::turn::detail::FaceRadialSide(face, point, own) != 2) continue;
    if (fr::turn::detail::SameAxisLine(axis, position, own, point)) return face;
  }
  return MOD_FACE();
}

// Sections the bore faces, joins the result to the outer profile and builds m_turnSheet from it.
// Returns 0 if a step before the sheet creation fails; the temporary plane is deleted on each
// path.
int AAFRMillTurn::BuildBoreProfileSheet(int startCoedge, int outerSheet, FRMap<int, int>& map,
                                        int boreFace, const AFRList<int>& faces) {
  CollectTurnFaces(MOD_FACE(boreFace), &faces);
  PruneEndFaces();
  // Using the outer sheet's normal puts the bore sketch in the same plane as the outer profile, so
  // their segments can form one outline.
  const FRUnitVector n = MILBody(outerSheet).GetFirstFace().GetPlanarNormal().GetValue();
  MOD_BODY plane = MakeProfilePlaneSheet(ReferencePosition(), n);
  int made = 0;
  if (!plane.isNULL() && SketchTurnProfile(plane) == 1) {
    const FRUnitVector m = plane.face().planar_normal();
    if (m_turnProfile && m_turnProfile->num_entry() > 0) {
      // Duplicates go before ordering, and ordering before the join, because the join reads the
      // first and last segments as the two open ends of the bore chain.
      RemoveDuplicateSegments();
      FRParamUtils utils;
      AFR_Lin_List loops;
      (void)utils.OrderProfileList(m_turnProfile, loops, nullptr);
      Profile order;
      for (int i = 0; i < loops.num_entry(); ++i)
        order.add(static_cast<FRProfileSegment*>(loops[i]));
      SetTurnProfileOrder(order);
      (void)utils.ArrangeProfileList(*m_turnProfile, 0.0);
      if (JoinOuterRevolveProfile(startCoedge, map) == 1) {
        OrderRestrictedProfile(m);
        made = utils.CreateSheetBodyFromProfile(m_turnProfile, m, m_turnSheet, 1, 0, 0.0);
        CopyProfileCurves();
      }
    }
  }
  if (!plane.isNULL()) (void)plane.delete_body();
  return made;
}

// Appends the outer segments to m_turnProfile, with radial lines bridging the open ends. On
// success m_turnProfile takes the segments over; on failure they are destroyed and it is
// unchanged.
int AAFRMillTurn::JoinOuterRevolveProfile(int startCoedge, FRMap<int, int>& map) {
  Profile outer;
  CollectOuterProfileSegments(startCoedge, map, outer);
  const int n = outer.num_entry();
  auto discard = [&]() {
    // The face map is keyed by segment pointer, so the entries must go before the segments are
    // deleted, or it would keep dangling keys.
    for (int i = 0; i < outer.num_entry(); ++i) (void)m_secondSegmentFaceMap.RemoveKey(outer[i]);
    DeleteFRProfile(outer);
    return 0;
  };
  if (n == 0 || !outer[0] || !outer[n - 1]) return discard();
  const FRPosition a = SegmentStart(outer[0]), b = SegmentEnd(outer[n - 1]);
  const int t = m_turnProfile ? m_turnProfile->num_entry() : 0;
  if (t == 0 || !(*m_turnProfile)[0] || !(*m_turnProfile)[t - 1]) return discard();
  FRProfileSegment* first = (*m_turnProfile)[0];
  FRProfileSegment* last = (*m_turnProfile)[t - 1];
  const FRPosition s = SegmentStart(first), e = SegmentEnd(last);
  Profile joins;
  for (const FRPosition& x : {a, b}) {
    const std::pair<FRProfileSegment*, FRPosition> ends[2] = {{first, s}, {last, e}};
    for (const auto& end : ends) {
      if (IsRadialLineSegment(end.first) || x == end.second) continue;
      // A bridge is drawn only between points at the same axial position. With the axis along z,
      // (5, 0, 20) to (12, 0, 20) gives a dot product of 0 and is joined; (5, 0, 20) to (12, 0,
      // 30) gives about 0.82 and is not.
      if (std::fabs(normalise(x - end.second) % Axis()) < FR_RESABS) {
        joins.ins(NewLineSegment(end.second, x), 0);
      }
    }
  }
  for (int i = 0; i < joins.num_entry(); ++i) m_turnProfile->add(joins[i]);
  for (int i = 0; i < outer.num_entry(); ++i) m_turnProfile->add(outer[i]);
  return 1;
}

// Walks the coedge ring once from startCoedge and keeps that order, which matters because the
// caller takes the first and last entries as the open ends. A null start leaves out empty, and the
// join then fails.
void AAFRMillTurn::CollectOuterProfileSegments(int startCoedge, FRMap<int, int>& /*map*/,
                                               Profile& out) {
  const MOD_COEDGE start(startCoedge);
  if (start.isNULL()) return;
  MOD_COEDGE c = start;
  do {
    const MOD_CURVE curve = c.edge().geometry();
    bool skip = false;
    if (curve.type() == mil_curve_line) {
      const bool onS = c.start_pos().is_on_line(Axis(), ReferencePosition()) == 1;
      const bool onE = c.end_pos().is_on_line(Axis(), ReferencePosition()) == 1;
      FRPosition root;
      FRVector direction;
      (void)curve.getLineParams(root, direction);
      // The line on the axis and the radial lines from it close the sheet: no part's.
      skip = (onS && onE) || (onS != onE && std::fabs(normalise(direction) % Axis()) < FR_RESABS);
    }
    if (!skip) {
      FRProfileSegment* segment = MakeSegmentFromCoedge(c.data());
      m_secondSegmentFaceMap[segment] = c.loop().face().data();
      out.add(segment);
    }
    c = c.next();
  } while (!c.isNULL() && c.data() != start.data());
}
