/*
 * Gives a region record its profile segments, axial extents and largest radius, measured on a
 * planar sheet about the region's axis. A mill region uses the outer profile of its own faces. A
 * turn region also takes the profile of the whole body, adds the parts of it beside the region,
 * trims the overshoot and turns the result into the wanted half-plane. Both paths end in
 * SetRegionProfileAndExtents, which needs a start coedge just after the axis edge. The sheets are
 * temporary and are deleted once the record is filled.
 */
#include "turn/millturn/MillTurnRegions.h"

#include "base/geometry/FRConstants.h"
#include "base/geometry/FRTransf.h"
#include "features/CMfgMillTurnRegion.h"
#include "features/FRProfileSegment.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/handles/MDLEntity.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLLoop.h"
#include "turn/millturn/MillTurnProfile.h"

#include <cmath>

namespace {

// Resetting the handle makes a second call harmless, and the null test lets callers pass a sheet
// that was not made.
void DeleteSheet(MOD_BODY& body) {
  if (!body.isNULL()) (void)body.delete_body();
  body = MOD_BODY();
}

// The pieces of a copy of one sheet less a copy of another. A subtraction that leaves
// nothing (or cannot run) hands its arguments back: those copies are deleted here.
void SubtractSheetCopies(const MOD_BODY& from, const MOD_BODY& less, MODENT_LIST& pieces) {
  MOD_BODY target = from.copy(), tool = less.copy();
  const int copies[2] = {target.data(), tool.data()};
  if (target.subtract(tool, pieces) == 1) return;
  for (int tag : copies) {
    if (tag != 0 && MOD_ENT(tag).GetType() == mod_ent_body) (void)MOD_BODY(tag).delete_body();
  }
}

// A straight edge along the axis line.
bool IsAxisLineEdge(const MOD_EDGE& edge, const FRUnitVector& axis, const FRPosition& reference) {
  const MOD_CURVE curve = edge.geometry();
  FRPosition root;
  FRVector direction;
  if (curve.type() != mil_curve_line || curve.getLineParams(root, direction) != 1) return false;
  const FRVector d = normalise(direction);
  if (!(d == FRVector(axis) || d == -FRVector(axis))) return false;
  // Parallel is not enough, as the line may run beside the axis. With the axis along z through the
  // origin, a line from (5, 0, 0) gives the direction (-1, 0, 0) to the reference and fails; one
  // from (0, 0, 7) lies on the axis and passes.
  if (reference.is_on_line(normalise(direction), root)) return true;
  const FRVector toReference = normalise(reference - root);
  return toReference == FRVector(axis) || toReference == -FRVector(axis);
}

// The outer revolve profile of faces about the axis.
struct OuterProfile {
  MOD_BODY sheet;
  int start = 0;
  FRMap<int, int> edgeFaces;
  AFRList<int> coaxial;
  AFRList<int> radial;
};

OuterProfile OuterProfileOf(AFRList<int>& faces, const FRUnitVector& axis,
                            const FRPosition& reference) {
  // If no profile can be made the sheet stays null, which callers test. A sheet that was made is
  // the caller's to delete.
  OuterProfile p;
  int sheet = 0;
  if (TfrGetOuterRevolveProfile(faces, axis.get_coords(), reference.get_coords(), &sheet, &p.start,
                                &p.edgeFaces, &p.coaxial, &p.radial)
          .IsOk()) {
    p.sheet = MOD_BODY(sheet);
  }
  return p;
}

}  // namespace

namespace fr::turn {

FRUnitVector RegionAxis(const CMfgMillTurnRegion& region) {
  double axis[3] = {0.0, 0.0, 0.0};
  region.GetAxis(axis);
  FRUnitVector out = FRUnitVector::FromNormalised(axis[0], axis[1], axis[2]);
  const FRVector negated = -FRVector(out);
  // An axis along a negative main direction is turned round: (0, 0, -1) becomes (0, 0, 1), while a
  // slanted one stays. The left and right extents follow this direction, so every step must take
  // the axis from here.
  if (negated == FRVector(FRXAxis) || negated == FRVector(FRYAxis) ||
      negated == FRVector(FRZAxis)) {
    out = -out;
  }
  return out;
}

void TrimCombinedProfileSheet(const MOD_BODY& whole, MOD_BODY& combined,
                              const FRMap<int, int>& edgeFaces, const AFRList<int>& radialFaces) {
  MODENT_LIST pieces;
  SubtractSheetCopies(combined, whole, pieces);
  const MOD_FACE combinedFace = combined.face();
  for (int i = 0; i < pieces.num_ents(); ++i) {
    MOD_BODY piece(pieces.get(i));
    MODENT_LIST edges;
    (void)piece.all_edges(edges);
    // The pieces are where the combined sheet reaches beyond the whole profile. One without
    // exactly three edges stays part of the combined sheet; just its separate copy is deleted.
    if (edges.num_ents() != 3) {
      DeleteSheet(piece);
      continue;
    }
    bool keep = false;
    for (int k = 0; k < edges.num_ents() && !keep; ++k) {
      const MOD_EDGE edge(edges.get(k));
      if (edge.analytic_type() == mil_curve_circle) continue;
      const FRPosition mid = edge.mid_pos();
      if (combinedFace.isOnFace(mid, 1) == 1) continue;
      // The first profile edge the middle lies on says which face stands behind it.
      auto at = edgeFaces.GetStartPosition();
      while (at) {
        int key = 0, face = 0;
        edgeFaces.GetNextAssoc(at, key, face);
        if (!MOD_EDGE(key).is_on_edge(mid)) continue;
        // One edge backed by a radial face is enough to keep the piece in the combined sheet;
        // otherwise the next edge is tried, and if none qualifies the piece is cut away.
        keep = radialFaces.find(face) != 0;
        break;
      }
    }
    if (keep) {
      DeleteSheet(piece);
    } else {
      (void)combined.subtract(piece);
      DeleteSheet(piece);
    }
  }
}

MOD_COEDGE FindProfileStartCoedge(const MOD_BODY& sheet, const FRUnitVector& axis,
                                  const FRPosition& reference) {
  if (sheet.isNULL()) return MOD_COEDGE();
  const MOD_COEDGE first = sheet.face().loop().start();
  MOD_COEDGE c = first;
  do {
    if (c.isNULL()) break;
    // Returning the coedge after the axis edge makes a walk from it meet that axis edge last.
    if (IsAxisLineEdge(c.edge(), axis, reference)) return c.next();
    c = c.next();
  } while (c.data() != first.data());
  return MOD_COEDGE();
}

}  // namespace fr::turn

using fr::turn::RegionAxis;

double AngleBetweenTwoVectors(const FRVector& a, const FRVector& b, const FRUnitVector& reference) {
  if (a == FRNullVector || b == FRNullVector) return 0.0;
  const FRVector cross = a * b;
  // atan2 gives 0 to pi whatever the lengths. From x to -y about z the cross product points along
  // -z, so pi / 2 becomes 3 pi / 2 below.
  double theta = std::atan2(cross.len(), a % b);
  if (std::fabs(theta) < FR_RESNOR) theta = 0.0;
  // Against the reference the rotation about it goes the other way round.
  if (parallel(cross, reference) == -1) theta = 2.0 * FR_PI - theta;
  return theta;
}

int IsCurvePerpendicularToAxis(MOD_CURVE& curve, FRUnitVector& axis) {
  FRPosition root;
  FRVector direction;
  if (curve.isNULL() || curve.type() != mil_curve_line ||
      curve.getLineParams(root, direction) != 1) {
    return 0;
  }
  return perpendicular(direction, axis);
}

void TransformBodyToProfilePlane(MOD_BODY& body, FRPosition& position, FRUnitVector& axis,
                                 FRPosition& reference) {
  const MOD_FACE face = body.face();
  if (face.isNULL()) return;
  const FRPosition p = face.getPointOnFace();
  // Both directions run straight out from the axis, one to the sheet and one to the wanted
  // position, so turning from u to v about the axis brings the sheet's half-plane onto the
  // position.
  const FRUnitVector u = normalise(p - p.project(reference, axis));
  const FRUnitVector v = normalise(position - position.project(reference, axis));
  const double angle = AngleBetweenTwoVectors(u, v, axis);
  if (angle != 0.0) (void)body.transform(GetRotateTransf(angle, reference, axis));
}

void SetRegionProfileAndExtents(CMfgMillTurnRegion* region, MOD_BODY& sheet, MOD_COEDGE& start) {
  if (!region) return;
  FRUnitVector axis = RegionAxis(*region);
  MODENT_LIST edges;
  (void)sheet.all_edges(edges);
  const int n = edges.num_ents();
  AFRList<FRProfileSegment*> profile;
  MOD_COEDGE c = start;
  // Started just after the axis edge, the walk stops one short and so leaves that edge out. A
  // plain cylinder has n = 4: end walls at i = 0 and 2, the outer line at i = 1.
  for (int i = 0; i < n - 1 && !c.isNULL(); ++i, c = c.next()) {
    const MOD_EDGE edge = c.edge();
    MOD_CURVE curve = edge.geometry();
    // Walls square to the axis are dropped only at the two ends of the walk; a shoulder in between
    // belongs to the profile. The plain cylinder keeps one segment.
    if ((i == 0 || i == n - 2) && IsCurvePerpendicularToAxis(curve, axis)) continue;
    MOD_CURVE copy = curve.copy();
    // The copied curve must run the way of the walk. Edge and coedge sense can each turn it and
    // two turns cancel, so it is reversed only when they differ.
    if ((edge.sense() == 0) != (c.sense() == 0)) {
      const MOD_CURVE reversed = copy.reverse();
      (void)copy.delete_curve();
      copy = reversed;
    }
    const FRPosition s = c.start_pos(), e = c.end_pos();
    const int tag = copy.data();
    profile.push(new FRProfileSegment(tag, s.get_coords(), e.get_coords()));
    if (!copy.isNULL()) (void)copy.delete_curve();
  }
  region->SetProfile(profile);
  if (!region->GetData() || sheet.isNULL()) return;
  // Measured in the sheet, whatever way the axis points: the ends along the axis and the
  // farthest point from it.
  double referenceCoords[3] = {0.0, 0.0, 0.0};
  region->GetReferencePosition(referenceCoords);
  const FRPosition reference(referenceCoords);
  const MOD_FACE face = sheet.face();
  const FRPosition inside = face.getPointOnFace();
  const FRUnitVector radial = normalise(inside - inside.project(reference, axis));
  const FRUnitVector across = normalise(axis * radial);
  FRPosition high, low, far;
  // All three points are needed before anything is set, so a failed search leaves the record's
  // extents and radius as they were.
  if (face.get_extreme_pos(axis, radial, across, high) != 1 ||
      face.get_extreme_pos(-axis, radial, across, low) != 1 ||
      face.get_extreme_pos(radial, axis, across, far) != 1) {
    return;
  }
  const FRPosition right = high.project(reference, axis), left = low.project(reference, axis);
  region->SetLeftExtent(left.get_coords());
  region->SetRightExtent(right.get_coords());
  // Measured from the axis, not from the reference: with z as the axis through the origin, (30, 0,
  // 5) projects to (0, 0, 5) and gives 30.
  region->SetMaxRadius(far.distance(far.project(reference, axis)));
}

int SetMillRegionProfile(CMfgMillTurnRegion* region, FRPosition& position, int rotate) {
  if (!region) return 0;
  AFRList<int> faces;
  (void)region->GetFaceList(faces);
  FRUnitVector axis = RegionAxis(*region);
  double referenceCoords[3] = {0.0, 0.0, 0.0};
  region->GetReferencePosition(referenceCoords);
  FRPosition reference(referenceCoords);
  OuterProfile outer = OuterProfileOf(faces, axis, reference);
  if (rotate && !outer.sheet.isNULL()) {
    TransformBodyToProfilePlane(outer.sheet, position, axis, reference);
  }
  MOD_COEDGE start(outer.start);
  SetRegionProfileAndExtents(region, outer.sheet, start);
  // The record is filled in either case; the result tells the caller whether a sheet stood behind
  // it.
  const int made = outer.sheet.isNULL() ? 0 : 1;
  DeleteSheet(outer.sheet);
  return made;
}

int CombineProfileBodiesForTurnRegion(CMfgMillTurnRegion* region, MOD_BODY& whole,
                                      MOD_BODY& regionSheet, MOD_BODY* combined) {
  if (!region || !combined) return 0;
  const FRUnitVector axis = RegionAxis(*region);
  double referenceCoords[3] = {0.0, 0.0, 0.0};
  region->GetReferencePosition(referenceCoords);
  const FRPosition reference(referenceCoords);
  *combined = regionSheet.copy();
  MODENT_LIST pieces;
  SubtractSheetCopies(whole, regionSheet, pieces);
  for (int i = 0; i < pieces.num_ents(); ++i) {
    MOD_BODY piece(pieces.get(i));
    MODENT_LIST edges;
    (void)piece.all_edges(edges);
    bool alongAxis = false;
    for (int k = 0; k < edges.num_ents() && !alongAxis; ++k) {
      alongAxis = IsAxisLineEdge(MOD_EDGE(edges.get(k)), axis, reference);
    }
    // A piece down on the axis belongs to the other regions; one beside the region's
    // outline completes it.
    if (alongAxis || combined->isNULL() || combined->unite(piece) != 1) DeleteSheet(piece);
  }
  // The answer is 1 even when no piece was joined, and the copy itself may be null, so the caller
  // tests the combined sheet too.
  return 1;
}

void SetProtrusionFlagForRegion(CMfgMillTurnRegion*& region, int sheet, FRMap<int, int> edgeFaces,
                                int start, AFRList<int>& coaxialFaces) {
  if (!region) return;
  MODENT_LIST edges;
  (void)MOD_BODY(sheet).all_edges(edges);
  MOD_COEDGE c(start);
  for (int i = 0; i < edges.num_ents() && !c.isNULL(); ++i, c = c.next()) {
    int faceTag = 0;
    if (!edgeFaces.Lookup(c.edge().data(), faceTag) || coaxialFaces.find(faceTag)) continue;
    const MOD_FACE face(faceTag);
    MODENT_LIST adjacent;
    (void)face.get_adjacent_faces(adjacent);
    bool touches = false;
    for (int k = 0; k < adjacent.num_ents(); ++k) {
      if (!coaxialFaces.find(adjacent.get(k))) continue;
      touches = true;
      const MOD_COEDGE common = face.find_common_coedge(MOD_FACE(adjacent.get(k)));
      // A concave shared edge means the face stands up from the coaxial one. The break ends the
      // search of the neighbours; the walk along the profile goes on.
      if (!common.isNULL() && common.edge_mid_convexity() == MIL_EDGE_CONCAVE) {
        region->SetProtrusionFlag(1);
        break;
      }
    }
    if (!touches) region->SetProtrusionFlag(1);
  }
}

int SetTurnRegionProfile(CMfgMillTurnRegion* region, int body, FRPosition& position) {
  if (!region) return 0;
  FRUnitVector axis = RegionAxis(*region);
  double referenceCoords[3] = {0.0, 0.0, 0.0};
  region->GetReferencePosition(referenceCoords);
  FRPosition reference(referenceCoords);
  MODENT_LIST bodyFaces;
  (void)MOD_BODY(body).all_faces(bodyFaces);
  AFRList<int> all, own;
  for (int i = 0; i < bodyFaces.num_ents(); ++i) all.push(bodyFaces.get(i));
  (void)region->GetFaceList(own);
  OuterProfile whole = OuterProfileOf(all, axis, reference);
  OuterProfile mine = OuterProfileOf(own, axis, reference);
  // This needs the region's own profile alone, so it runs before the combination is tried, and the
  // flag may be set although the result is 0.
  SetProtrusionFlagForRegion(region, mine.sheet.data(), mine.edgeFaces, mine.start, mine.coaxial);
  MOD_BODY combined;
  int result = 0;
  if (!whole.sheet.isNULL() && !mine.sheet.isNULL() &&
      CombineProfileBodiesForTurnRegion(region, whole.sheet, mine.sheet, &combined) &&
      !combined.isNULL()) {
    // Trimming compares with the whole sheet and with edges of the region's sheet, neither of
    // which is rotated, so it must come before the transform.
    fr::turn::TrimCombinedProfileSheet(whole.sheet, combined, mine.edgeFaces, mine.radial);
    TransformBodyToProfilePlane(combined, position, axis, reference);
    // mine.start belongs to the region's sheet, not to the combined copy, so the start is looked
    // up anew.
    MOD_COEDGE start = fr::turn::FindProfileStartCoedge(combined, axis, reference);
    SetRegionProfileAndExtents(region, combined, start);
    result = 1;
  }
  DeleteSheet(combined);
  DeleteSheet(mine.sheet);
  DeleteSheet(whole.sheet);
  return result;
}
