/*
 * Measures and samples faces through the modeling kernel, searches bodies for near or coincident
 * faces, and cuts bodies with temporary sheets. The cone methods build on one reader that sorts
 * the two ends by radius, and the proximity searches use bounding boxes as their filter. The
 * cutting methods share one sheet builder, which spans a four-sided sheet from a straight coedge
 * into the material; splitting then subtracts that sheet from a copy of the body. Kernel bodies
 * made on the way have to be deleted explicitly, so the order of cleanup matters in the methods
 * that create them.
 */
#include "base/geometry/FRConstants.h"
#include "base/geometry/FRTransf.h"
#include "geomutil/FRRegion.h"
#include "geomutil/FRVolumeFeature.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLSurface.h"
#include "param/FRSweepParameterizer.h"
#include "sheetmetal/detail/Shapes.h"
#include "sheetmetal/detail/TagLists.h"
#include "sheetmetal/infrastructure/SMFRUtil.h"

#include <cmath>
#include <memory>

namespace {

constexpr double kStraightAngle = 3.14159265358979;
// The near-face box grows by this share of the distance beyond it.
constexpr double kNearBoxFactor = 1.1;
// The cutting sheet overhangs the edge by this share of the depth.
constexpr double kOverhang = 0.01;
// Groove walls are taken as parallel within 0.01 m.
constexpr double kGrooveTolerance = 0.01;

FRUnitVector UnitOrNull(const FRVector& v) {
  // A vector too short to have a reliable direction gives a default FRUnitVector instead of being
  // normalised, which would divide by a length near zero.
  return v.len() > FR_RESABS ? normalise(v) : FRUnitVector();
}

// The extra overhang direction at a corner where the neighbouring edge leans outwards.
FRUnitVector LeanAt(const MOD_COEDGE& neighbour, const FRVector& along) {
  if (neighbour.isNULL()) return FRUnitVector();
  MILEdgeAngleType kind{};
  double alpha = 0.0;
  (void)MILCoEdge(neighbour.data()).GetEdgeMidAngleType(kind, alpha);
  // Counts as leaning only strictly between the right angle and the straight angle, with a small
  // margin at both ends. Since alpha starts at 0, an angle that was not filled in gives no lean.
  if (alpha > fr::sheetmetal::detail::kRightAngle + FR_KERN_RESABS &&
      alpha < kStraightAngle - FR_KERN_RESABS) {
    return UnitOrNull(std::atan(alpha - fr::sheetmetal::detail::kRightAngle) * along);
  }
  return FRUnitVector();
}

}  // namespace

// ---- Sampling and shape ----

FRPosition SMFRUtil::GetConeApex(double r1, const FRPosition& p1, double r2,
                                 const FRPosition& p2) const {
  // Equal radii make a cylinder: there is no apex to give.
  if (std::fabs(r1 - r2) < FR_KERN_RESABS) return FRPosition();
  const double d = p1.distance(p2);
  // Similar triangles: the radius shrinks evenly along the axis, so the apex lies beyond the
  // smaller end. With r1 = 1, r2 = 3 and d = 4 it is 4 * 1 / (3 - 1) = 2 past p1, away from p2; at
  // p2, 6 from the apex, the radius is then 3 as required.
  if (r1 < r2) return p1 + (d * r1 / (r2 - r1)) * UnitOrNull(p1 - p2);
  return p2 + (d * r2 / (r1 - r2)) * UnitOrNull(p2 - p1);
}

int SMFRUtil::ReadConeEnds(const MOD_FACE& face, double& bigRadius, double& smallRadius,
                           FRPosition& bigEnd, FRPosition& smallEnd) const {
  FRPosition p1;
  FRPosition p2;
  double r1 = 0.0;
  double r2 = 0.0;
  // On failure the four outputs keep what the caller put in them, so the return value must be
  // checked or the outputs initialised beforehand.
  if (face.isNULL() ||
      MILFace(face.data()).GetConeParamsAxialExtents(p1, p2, r1, r2).GetStatus() != MIL_STATUS_OK) {
    return 0;
  }
  // The tolerance decides ties: when the radii are equal within FR_RESABS, the second end is
  // reported as the big one.
  if (r2 + FR_RESABS > r1) {
    bigRadius = r2;
    bigEnd = p2;
    smallRadius = r1;
    smallEnd = p1;
  } else {
    bigRadius = r1;
    bigEnd = p1;
    smallRadius = r2;
    smallEnd = p2;
  }
  return 1;
}

void SMFRUtil::GetConeEnds(const MOD_FACE& face, double& bigRadius, double& smallRadius,
                           FRPosition& bigEnd, FRPosition& smallEnd) const {
  (void)ReadConeEnds(face, bigRadius, smallRadius, bigEnd, smallEnd);
}

void SMFRUtil::GetConeFacesExtent(const AFRList<int>& faces, double& bigRadius, double& smallRadius,
                                  FRUnitVector& direction, FRPosition& firstBigEnd) const {
  if (faces.num_entry() == 0) return;
  FRPosition big;
  FRPosition small;
  GetConeEnds(MOD_FACE(faces[0]), bigRadius, smallRadius, big, small);
  // This is the big end of the first face and stays so even if a later face turns out to have a
  // larger one.
  firstBigEnd = big;
  for (int i = 1; i < faces.num_entry(); ++i) {
    double b = 0.0;
    double s = 0.0;
    FRPosition bEnd;
    FRPosition sEnd;
    // A face whose ends cannot be read says nothing about the chain's radii.
    if (!ReadConeEnds(MOD_FACE(faces[i]), b, s, bEnd, sEnd)) continue;
    // Equal radii within tolerance hand the end over to the later face. For faces with radii 5 to
    // 4 and then 4 to 2, the small end moves to the second face (2 < 4) while the big end stays on
    // the first (4 is not near 5).
    if (s < smallRadius + FR_RESABS) {
      smallRadius = s;
      small = sEnd;
    }
    if (b > bigRadius - FR_RESABS) {
      bigRadius = b;
      big = bEnd;
    }
  }
  // Points from the widest end towards the narrowest; coinciding ends give a default vector.
  direction = UnitOrNull(small - big);
}

double SMFRUtil::GetAngleBetweenFaces(const MOD_FACE& first, const MOD_FACE& second) const {
  const MOD_COEDGE coedge = first.find_common_coedge(second);
  // Faces without a common edge also give 0.0, so that value alone does not prove an angle was
  // measured.
  if (coedge.isNULL()) return 0.0;
  double angle = 0.0;
  (void)coedge.edge_mid_convexity(&angle);
  return angle;
}

int SMFRUtil::GetGridPointOnFace(const MOD_FACE& face, int n, int i, int j,
                                 FRPosition& point) const {
  double uv[4] = {0.0, 0.0, 0.0, 0.0};
  if (n < 1 || face.isNULL() || !face.GetUVBounds(uv)) return 0;
  // The bounds hold the u range in the first two slots and the v range in the last two. Node
  // indexes run from 0 at the low bound to n at the high bound: for u from 0 to 10 with n = 5, i =
  // 2 gives u = 4. The indexes are not range-checked.
  const double du = (uv[1] - uv[0]) / n;
  const double dv = (uv[3] - uv[2]) / n;
  FRPosition position;
  FRUnitVector normal;
  const MILSurface surface = MILFace(face.data()).GetSurface();
  if (surface.EvalAtUVParam(uv[0] + i * du, uv[2] + j * dv, position, normal).GetStatus() !=
      MIL_STATUS_OK) {
    return 0;
  }
  // The surface extends past the face's trimmed boundary, so a point evaluated inside the
  // parameter rectangle may still fall in a hole or outside the outline. The output is written
  // only after this test.
  if (!face.isOnFace(position, 1)) return 0;
  point = position;
  return 1;
}

int SMFRUtil::GetGridPointsOnFace(const MOD_FACE& face, int n, AFRList<FRPosition*>& points) const {
  double uv[4] = {0.0, 0.0, 0.0, 0.0};
  if (n < 1) return 0;
  if (face.isNULL() || !face.GetUVBounds(uv)) return n;
  const double du = (uv[1] - uv[0]) / n;
  const double dv = (uv[3] - uv[2]) / n;
  const MILSurface surface = MILFace(face.data()).GetSurface();
  double u = uv[0];
  for (int i = 0; i < n; ++i) {
    // Stepping before evaluating skips the low bound and reaches the high one: for u from 0 to 1
    // with n = 4 the samples are 0.25, 0.5, 0.75 and 1.
    u += du;
    double v = uv[2];
    for (int j = 0; j < n; ++j) {
      v += dv;
      auto position = std::make_unique<FRPosition>();
      FRUnitVector normal;
      if (surface.EvalAtUVParam(u, v, *position, normal).GetStatus() == MIL_STATUS_OK &&
          face.isOnFace(*position, 1)) {
        // The caller now owns this point and must delete it. Rejected points are freed by the
        // unique_ptr.
        points.push(position.release());
      }
    }
  }
  // Returns the grid size, not the number of points kept, so callers have to look at the list
  // itself.
  return n;
}

int SMFRUtil::DoOffsetPlanarFacesIntersect(const MOD_FACE& first, const MOD_FACE& second,
                                           const double& distance) const {
  if (!IsWallPlanarFace(first) || !IsWallPlanarFace(second)) return 0;
  // The test moves and intersects sheet bodies made from the faces, so the part's own faces are
  // not shifted.
  MOD_BODY moved(MILFace(first.data()).CreateSheetBody());
  MOD_BODY target(MILFace(second.data()).CreateSheetBody());
  int result = 0;
  if (!moved.isNULL() && !target.isNULL()) {
    // The offset follows the normal of the second face, not the first; a negative distance moves
    // the sheet the other way.
    const FRPosition q = second.getPointOnFace();
    const FRUnitVector n = second.normal(q);
    (void)MILBody(moved.data()).Transform(GetTranslateTransf(distance * n));
    result = target.intersect(moved);
  }
  // An intersection consumes its tool only on success; whatever is left goes.
  if (!moved.isNULL()) (void)moved.delete_body();
  if (!target.isNULL()) (void)target.delete_body();
  return result;
}

void SMFRUtil::GetFacesNearFace(const double& distance, const MOD_FACE& face,
                                AFRList<int>& out) const {
  if (face.isNULL()) return;
  FRBox box = MILFace(face.data()).GetBox().GetValue();
  // The test compares boxes, so out can hold faces that are farther away than distance, above all
  // around slanted or curved faces. A distance of 10 grows the box by 11.
  box.expand(kNearBoxFactor * distance);
  MODENT_LIST faces;
  face.body().all_faces(faces);
  for (int i = 0; i < faces.num_ents(); ++i) {
    const int other = faces.get(i);
    if (other == face.data()) continue;
    if (MILFace(other).GetBox().GetValue() && box) out.add(other);
  }
}

void SMFRUtil::GetFacesNearFaces(const double& distance, const AFRList<int>& faces,
                                 AFRList<int>& out) const {
  // Each call skips just its own face, so members of faces that lie near one another can appear in
  // out.
  for (int i = 0; i < faces.num_entry(); ++i) GetFacesNearFace(distance, MOD_FACE(faces[i]), out);
}

int SMFRUtil::GetBodyFacesInBox(const FRBox& box, const MOD_BODY& body, AFRList<int>& out) const {
  if (body.isNULL()) return 0;
  MODENT_LIST faces;
  body.all_faces(faces);
  for (int i = 0; i < faces.num_ents(); ++i) {
    if (MILFace(faces.get(i)).GetBox().GetValue() && box) out.add(faces.get(i));
  }
  // Counts the whole list, including entries that were there before the call.
  return out.num_entry();
}

int SMFRUtil::FindCoincidentFacesInBody(const AFRList<int>& faces, const MOD_BODY& body,
                                        const double& tolerance, const AFRList<int>& excluded,
                                        AFRList<int>& out) const {
  if (faces.num_entry() == 0 || body.isNULL()) return 0;
  for (int i = 0; i < faces.num_entry(); ++i) {
    const MOD_FACE face(faces[i]);
    if (face.isNULL()) continue;
    const mil_surf_type kind = face.analytic_type();
    // Faces of this kind are left out of the matching altogether.
    if (kind == 5) continue;
    const FRPosition p = face.getPointOnFace();
    AFRList<int> candidates;
    (void)GetBodyFacesInBox(face.get_box(), body, candidates);
    // Dropping faces already in out keeps one body face from being matched to two input faces.
    candidates.remove(excluded);
    candidates.remove(out);
    for (int j = 0; j < candidates.num_entry(); ++j) {
      const MOD_FACE other(candidates[j]);
      if (other.analytic_type() != kind) continue;
      const FRPosition q = other.get_closest_point(p);
      // One sample point of the input face decides the position. A candidate passes if either test
      // accepts it, so practically identical points still match when the caller's tolerance is
      // extremely small.
      if (!POSEQ(p, q, tolerance) && p.distance(q) >= FR_KERN_RESABS) continue;
      // Planar faces must also point the same way; two faces lying back to back in one plane do
      // not match.
      if (kind == 0 && !(face.planar_normal() == other.planar_normal())) continue;
      out.add(other.data());
      break;
    }
  }
  return out.num_entry();
}

int SMFRUtil::AreRegionsGrooves(const AFRList<FRRegion*>& regions) const {
  // Starting from 0 means that an empty list, or one holding only null regions, is not reported as
  // grooves. One region that is not a groove ends the search.
  int result = 0;
  for (int i = 0; i < regions.num_entry(); ++i) {
    FRRegion* region = regions[i];
    if (!region) continue;
    result = IsRegionGroove(&region);
    if (result == 0) return 0;
  }
  return result;
}

int SMFRUtil::IsRegionGroove(FRRegion* const* region) const {
  if (!region || !*region) return 0;
  FRUtilPocketFeature feature;
  // The region's faces are wrapped in a temporary pocket feature because the parameterizer works
  // on features. Its path and dimension results are discarded; only whether it succeeded matters.
  feature.SetCreatedShellFaces((*region)->GetFaces());
  FRSweepControls controls;
  controls.SetGrooveTolerance(kGrooveTolerance);
  controls.SetRecognizeDraftFlag(0);
  FRSweepParameterizer parameterizer(controls);
  MOD_EDGE path;
  double dimension = 0.0;
  return parameterizer.GetGrooveParameters(&feature, path, &dimension, nullptr) ? 1 : 0;
}

// ---- Cutting sheets at a straight coedge ----

int SMFRUtil::MakeSheetAtCoedge(const MOD_COEDGE& coedge, double depth, int enlarge, int bothSides,
                                MOD_BODY& sheet) const {
  if (coedge.isNULL() || coedge.curve_type() != 0) return 0;
  const MOD_FACE face = coedge.owner_face();
  const FRUnitVector n = face.planar_normal();
  const MILCoEdge mil(coedge.data());
  // Corners run start, end, then both moved by depth against the face normal. For an edge from
  // (0,0,0) to (10,0,0), normal (0,0,1) and depth 2 they are (0,0,0), (10,0,0), (10,0,-2) and
  // (0,0,-2).
  FRPosition p[5];
  p[0] = mil.GetStartPos().GetValue();
  p[1] = mil.GetEndPos().GetValue();
  p[2] = p[1] - depth * n;
  p[3] = p[0] - depth * n;
  const FRVector e = p[1] - p[0];
  const FRVector m = p[2] - p[1];
  if (enlarge) {
    if (bothSides) {
      // Lifts the upper corners by the full depth above the face, so the sheet is twice as tall.
      // This happens only together with enlarge.
      p[0] = p[0] - m;
      p[1] = p[1] - m;
    }
    // The overhang carries the sheet past the edge ends and the face. In the example x = 0.02, so
    // without lean or bothSides the first corner becomes (-0.02,0,0.02) and the third
    // (10.02,0,-2.02).
    const double x = kOverhang * m.len();
    const FRUnitVector t = UnitOrNull(e);
    const FRUnitVector v = UnitOrNull(m);
    const FRUnitVector b = LeanAt(coedge.previous(), e);
    const FRUnitVector c = LeanAt(coedge.next(), e);
    p[0] = p[0] - x * t - x * v;
    p[1] = p[1] + x * t - x * v;
    p[2] = p[2] + x * t + x * v + x * b;
    p[3] = p[3] - x * t + x * v - x * c;
  }
  // The outline needs its first point repeated to close, and this must follow the corner changes
  // above.
  p[4] = p[0];
  const FRUnitVector s = normalise(n * mil.GetMidDir().GetValue());
  mil_curve_type kinds[4] = {static_cast<mil_curve_type>(0), static_cast<mil_curve_type>(0),
                             static_cast<mil_curve_type>(0), static_cast<mil_curve_type>(0)};
  double radii[4] = {0.0, 0.0, 0.0, 0.0};
  const FRPosition centres[4];
  MOD_BODY made = MIL_MODELER::mil_modeler.CreateSheetBody(4, p, s, kinds, radii, centres);
  if (made.isNULL()) return 0;
  // The output is assigned only on success, and the caller then has to delete the sheet body.
  sheet = made;
  return 1;
}

int SMFRUtil::CreateCuttingSheetAtCoedge(const MOD_COEDGE& coedge, double depth,
                                         MOD_BODY& sheet) const {
  return MakeSheetAtCoedge(coedge, depth, 1, 0, sheet);
}

int SMFRUtil::CreateSheetAtCoedge(const MOD_COEDGE& coedge, const MOD_BODY&, double depth,
                                  MOD_BODY& sheet) const {
  // Uses the exact corners without overhang; the body argument has no influence on the result.
  return MakeSheetAtCoedge(coedge, depth, 0, 0, sheet);
}

int SMFRUtil::SplitBodyAtCoedge(const MOD_COEDGE& coedge, const MOD_BODY& body, double depth,
                                MOD_BODY& piece, int bothSides) const {
  MOD_BODY sheet;
  if (!MakeSheetAtCoedge(coedge, depth, 1, bothSides, sheet)) return 0;
  // This point on the coedge's own face later identifies which piece to return.
  const FRPosition q = MILFace(coedge.owner_face().data()).GetPointOnFace().GetValue();
  // The cut works on a copy, leaving the caller's body whole.
  MOD_BODY copy = body.copy();
  MODENT_LIST pieces;
  // A one-sided cut must give two pieces and a two-sided cut three. A different count means the
  // sheet did not divide the body as intended, and the split fails.
  const int expected = bothSides ? 3 : 2;
  int result = 0;
  if (!copy.isNULL() && copy.subtract(sheet, pieces) && pieces.num_ents() == expected) {
    for (int i = 0; i < pieces.num_ents() && !result; ++i) {
      MODENT_LIST faces;
      MOD_BODY(pieces.get(i)).all_faces(faces);
      for (int j = 0; j < faces.num_ents(); ++j) {
        if (MILFace(faces.get(j)).IsOnFace(q, 0).GetValue()) {
          piece = MOD_BODY(pieces.get(i));
          result = 1;
          break;
        }
      }
    }
  }
  // Only the chosen piece stays in the kernel: the sheet and the other pieces would be left
  // behind with nobody to delete them.
  for (int i = 0; i < pieces.num_ents(); ++i) {
    if (!result || pieces.get(i) != piece.data()) (void)MOD_BODY(pieces.get(i)).delete_body();
  }
  if (!sheet.isNULL()) (void)sheet.delete_body();
  // Without pieces the loop above had nothing to delete, so the copy itself has to be removed
  // here.
  if (pieces.num_ents() == 0 && !copy.isNULL()) (void)copy.delete_body();
  return result;
}
