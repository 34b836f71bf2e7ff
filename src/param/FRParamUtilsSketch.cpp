// Profile sketches: a chain of faces cut by a section plane, one segment per face between
// the points where the face's two limits cross the plane.

#include "param/FRParamUtils.h"

#include "base/geometry/FRConstants.h"
#include "base/geometry/FRIntersect.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/operations/MilIntersectors.h"
#include "param/FRFaceWithLimits.h"
#include "param/detail/MadeEntities.h"
#include "param/detail/ProfileGeometry.h"

#include <vector>

namespace {

using fr::param::detail::MadeEntities;
using fr::param::detail::TangentAt;

// Owns the array of crossings that an intersection call allocates with new[]. Copying is disabled
// because both copies would free the same array.
struct Points {
  int count = 0;
  FRPosition* points = nullptr;
  Points() = default;
  Points(const Points&) = delete;
  Points& operator=(const Points&) = delete;
  ~Points() { delete[] points; }
};

// The limit point of a limit curve on the section face: of one crossing, that crossing when
// it lies on the face; of two, the last on the face, preferring one on the limit curve when
// both are. False when there is none.
bool LimitPointOf(const Points& crossings, const MOD_FACE& sectionFace, const MOD_CURVE& limit,
                  FRPosition& point) {
  if (crossings.count == 1) {
    if (sectionFace.isOnFace(crossings.points[0], 0) != 1) return false;
    point = crossings.points[0];
    return true;
  }
  // No crossing, or more than two, leaves no rule for choosing one, so the limit counts as not
  // found.
  if (crossings.count != 2) return false;
  const bool on0 = sectionFace.isOnFace(crossings.points[0], 0) == 1;
  const bool on1 = sectionFace.isOnFace(crossings.points[1], 0) == 1;
  if (on0 && on1) {
    // With both crossings on the face, the second is tested first and is also the fallback, so the
    // first wins only when it alone lies on the limit curve.
    const MILCurve curve(limit.data());
    if (curve.TestPointOnCurve(crossings.points[1]).GetValue()) {
      point = crossings.points[1];
    } else if (curve.TestPointOnCurve(crossings.points[0]).GetValue()) {
      point = crossings.points[0];
    } else {
      point = crossings.points[1];
    }
    return true;
  }
  if (on1) {
    point = crossings.points[1];
    return true;
  }
  if (on0) {
    point = crossings.points[0];
    return true;
  }
  return false;
}

// The points where the record's two limits cross the section plane (a limit that is a
// position is its own point); false when a limit gives none on the section face. cross
// finds the crossings of a limit curve the plane operations could not cross.
template <class Cross>
bool LimitPoints(FRParamUtils& utils, const FRFaceWithLimits& record, const FRPosition& planePoint,
                 const FRUnitVector& planeNormal, const MOD_FACE& sectionFace,
                 FRPosition limits[2], Cross cross) {
  for (int k = 0; k < 2; ++k) {
    // A limit stored as a point has been written straight into limits by this call and needs no
    // crossing.
    if ((k == 0 ? record.GetPoint1(limits[0]) : record.GetPoint2(limits[1])) == 1) continue;
    int curveTag = 0, edgeTag = 0;
    if (k == 0) {
      (void)record.GetCurve1(curveTag);
      (void)record.GetEdge1(edgeTag);
    } else {
      (void)record.GetCurve2(curveTag);
      (void)record.GetEdge2(edgeTag);
    }
    MOD_CURVE limit(curveTag);
    MOD_EDGE edge(edgeTag);
    // Declared inside the loop so that each limit starts with an empty result and frees its array
    // before the next.
    Points crossings;
    // cross runs only after IntersectCurvePlane has returned 0. That method clears count and
    // points on entry and allocates only on success, so cross receives an empty result and no
    // array is lost.
    if (!utils.IntersectCurvePlane(edge, limit, planePoint, planeNormal, crossings.count,
                                   crossings.points) &&
        !cross(limit, crossings)) {
      return false;
    }
    if (!LimitPointOf(crossings, sectionFace, limit, limits[k])) return false;
  }
  return true;
}

// Where the circle crosses the plane: the number of points (0 to 2), in a new array.
int CrossCircle(const FRPosition& centre, const FRVector& axis, double radius,
                const FRPosition& point, const FRUnitVector& normal, int& count,
                FRPosition*& points) {
  FRPosition found[2];
  const int n = FRIntersectCirclePlane(centre, radius, normalise(axis), point, normal, found);
  // count and points are not touched here, so callers must have cleared them beforehand, as both
  // intersection methods do.
  if (n <= 0) return 0;
  points = new FRPosition[n];
  for (int i = 0; i < n; ++i) points[i] = found[i];
  count = n;
  return n;
}

// The segment running from p1 on the first limit to p2 on the second, with the curve turned
// (on a curved face whose first limit is a curve) to leave p1 the way the face says.
FRProfileSegment* MakeSegment(const FRFaceWithLimits& record, MOD_CURVE section,
                              const FRPosition& p1, const FRPosition& p2, bool honourClue,
                              MadeEntities& temporaries) {
  const MOD_SURFACE surface(record.GetSurface());
  int limit1 = 0;
  // The direction check needs a limit curve to take a tangent from. On a plane, or where the first
  // limit has no curve, the section curve is used as it comes.
  if (surface.type() != mil_surf_plane && record.GetCurve1(limit1)) {
    double uv[2] = {0.0, 0.0};
    FRPosition at;
    FRUnitVector normal, limitTangent, sectionTangent;
    if (surface.param(p1, uv) && surface.eval_UVparam(uv[0], uv[1], &at, &normal) &&
        TangentAt(MOD_CURVE(limit1), p1, limitTangent) && TangentAt(section, p1, sectionTangent)) {
      // The cross product of surface normal and limit tangent lies in the surface and at right
      // angles to the limit, so it points across the limit. The record's flag says when the
      // opposite side is meant.
      FRUnitVector reference = normalise(normal * limitTangent);
      if (record.GetFlipDirectionFlag() == 1) reference = -reference;
      // A stored start direction replaces the computed reference altogether, including the flip
      // just applied.
      if (honourClue && record.GetCurveDirectionClueFlag() == 1) {
        reference = record.GetCurveStartDirection();
      }
      // A negative dot product means the curve leaves p1 against the reference: a reference of
      // (0,0,1) and a tangent of (0,0,-1) give -1, and the curve is reversed.
      if (reference % sectionTangent < 0.0) {
        section = section.reverse();
        // The reversed curve joins the other temporaries of this record, which outlive the making
        // of the segment below.
        temporaries.curves.push_back(section);
      }
    }
  }
  const int curve = section.data();
  auto* segment = new FRProfileSegment(curve, p1.get_coords(), p2.get_coords());
  segment->SetCurveOrientation(PROFILE_ORIENTATION_NOT_SET);
  return segment;
}

}  // namespace

// Reads the face, a point and the normal that the sketch methods cut with. Returns 0 if the
// section or its face is null or the face's surface yields no plane, so a section must be planar.
int FRParamUtils::SectionPlane(const MOD_BODY& section, MOD_FACE& face, FRPosition& point,
                               FRUnitVector& normal) const {
  if (section.isNULL()) return 0;
  face = section.face();
  if (face.isNULL()) return 0;
  const MOD_SURFACE plane = face.geometry();
  point = plane.root_point();
  FRPosition root;
  return plane.get_plane_params(root, normal) == 1 ? 1 : 0;
}

int FRParamUtils::IntersectCirclePlane(MOD_EDGE& edge, FRPosition point, FRUnitVector normal,
                                       int& count, FRPosition*& points) {
  // Cleared before the first check, so that a return of 0 leaves the caller a null array that is
  // harmless to delete. On success the caller owns the array and frees it with delete[].
  count = 0;
  points = nullptr;
  if (edge.isNULL()) return 0;
  FRPosition centre;
  FRVector axis;
  double radius = 0.0;
  if (edge.getAnalyticCircleParams(centre, axis, radius) != 1) return 0;
  return CrossCircle(centre, axis, radius, point, normal, count, points);
}

// Crosses a limit curve with the plane by formula, for lines and circles. Returns the number of
// points, or 0 both for a miss and for a curve it can't treat; LimitPoints answers either with its
// own fallback. The edge is consulted only where the curve's type doesn't supply the shape.
int FRParamUtils::IntersectCurvePlane(MOD_EDGE& edge, MOD_CURVE& curve, FRPosition point,
                                      FRUnitVector normal, int& count, FRPosition*& points) {
  count = 0;
  points = nullptr;
  if (curve.isNULL()) return 0;
  auto crossLine = [&](const FRPosition& root, const FRVector& direction) {
    FRPosition found;
    if (!FRIntersectLinePlane(root, normalise(direction), point, normal, found)) return 0;
    // A single point is still allocated as an array, so callers can free every result with
    // delete[].
    points = new FRPosition[1];
    points[0] = found;
    count = 1;
    return 1;
  };
  FRPosition root;
  FRVector direction;
  switch (curve.type()) {
    case mil_curve_line:
      if (curve.getLineParams(root, direction) != 1) return 0;
      return crossLine(root, direction);
    case mil_curve_circle: {
      FRPosition centre;
      FRVector axis;
      double radius = 0.0;
      if (curve.getCircleParams(centre, axis, radius) != 1) return 0;
      return CrossCircle(centre, axis, radius, point, normal, count, points);
    }
    // The curve itself is not asked for circle parameters here; the edge must report a circle and
    // supplies them.
    case mil_curve_kernel_3006:
      if (edge.isNULL() || edge.analytic_type() != mil_curve_circle) return 0;
      return IntersectCirclePlane(edge, point, normal, count, points);
    // A curve without a type can still be crossed when its edge yields the parameters of a line.
    case mil_curve_none:
      if (edge.isNULL() || edge.getAnalyticLineParams(root, direction) != 1) return 0;
      return crossLine(root, direction);
    default:
      return 0;
  }
}

// Records which face each segment came from, matching segments and records by index. That holds
// only if every record gave one segment, so unequal counts leave the map as it was.
void FRParamUtils::FillProfileFaceMap(FRProfile* profile, AFR_Lin_List& records) {
  if (!profile || profile->num_entry() != records.num_entry()) return;
  for (int i = 0; i < records.num_entry(); ++i) {
    const auto* record = static_cast<const FRFaceWithLimits*>(records[i]);
    if (record) m_faceMap.SetAt((*profile)[i], record->GetFace());
  }
}

// Cuts each record's surface with the section plane and adds the piece between its two limits. The
// limits are found first, because they decide which of several intersection curves is the right
// one.
int FRParamUtils::CreateProfileSketchUsingIntersection(AFR_Lin_List& records, MOD_BODY section,
                                                       FRProfile*& profile, int closeOpenProfile,
                                                       int passThrough) {
  if (section.isNULL() || records.num_entry() == 0) return 0;
  // From here on the caller is left with a new profile even when the method returns 0, possibly
  // holding only some of the segments.
  profile = new FRProfile();
  MOD_FACE sectionFace;
  FRPosition planePoint;
  FRUnitVector planeNormal;
  if (!SectionPlane(section, sectionFace, planePoint, planeNormal)) return 0;
  const MOD_SURFACE planeSurface = sectionFace.geometry();
  MilIntersectors intersectors;

  for (int i = 0; i < records.num_entry(); ++i) {
    const auto* record = static_cast<const FRFaceWithLimits*>(records[i]);
    if (!record) continue;
    // Collects what is made for a single record; being declared inside the loop, it lasts for one
    // pass.
    MadeEntities temporaries;
    const MOD_SURFACE surfaceCopy = MOD_SURFACE(record->GetSurface()).copy();
    const MOD_SURFACE planeCopy = planeSurface.copy();
    temporaries.surfaces.push_back(surfaceCopy);
    temporaries.surfaces.push_back(planeCopy);

    FRPosition limits[2];
    // The fallback crosses the limit curve with a copy of the section plane, for curves that the
    // formulas can't handle.
    if (!LimitPoints(*this, *record, planePoint, planeNormal, sectionFace, limits,
                     [&](const MOD_CURVE& limit, Points& crossings) {
                       return intersectors.IntersectSurfaceWithCurve(planeCopy, limit,
                                                                     crossings.count,
                                                                     crossings.points);
                     })) {
      continue;
    }

    MODENT_LIST curves;
    (void)intersectors.IntersectSurfaceWithSurface(surfaceCopy, planeCopy, curves);
    MOD_CURVE sectionCurve;
    // The loop goes on after a match so that each curve found, used or not, is put in temporaries.
    // The first one passing through both limits is kept.
    for (int c = 0; c < curves.num_ents(); ++c) {
      const MOD_CURVE candidate(curves.get(c));
      temporaries.curves.push_back(candidate);
      const MILCurve test(candidate.data());
      if (sectionCurve.isNULL() && test.TestPointOnCurve(limits[0]).GetValue() &&
          test.TestPointOnCurve(limits[1]).GetValue()) {
        sectionCurve = candidate;
      }
    }
    if (sectionCurve.isNULL()) continue;
    profile->add(MakeSegment(*record, sectionCurve, limits[0], limits[1], true, temporaries));
  }

  // Skipped records show up here: five records with one skipped give four segments, and the whole
  // sketch fails.
  if (profile->num_entry() != records.num_entry()) return 0;
  // The map must be filled before the sheet is made, because CreateSheetBodyFromProfile filters
  // this same profile and a changed count would break the match by index.
  FillProfileFaceMap(profile, records);
  if (m_controls.GetSheetBodyCreationFlag()) {
    MOD_BODY sheet;
    // The sheet is optional here: if it can't be made, none is held and the method still returns
    // 1. CreateProfileSketchUsingImprint returns 0 in that case.
    if (CreateSheetBodyFromProfile(profile, planeNormal, sheet, closeOpenProfile, passThrough,
                                   0.0)) {
      HoldSheetBody(sheet);
    }
  }
  return 1;
}

// Reaches the same result as CreateProfileSketchUsingIntersection by imprinting a sheet of each
// surface on a copy of the section. The section curve is found first here, because the fallback
// for the limits crosses them with it.
int FRParamUtils::CreateProfileSketchUsingImprint(AFR_Lin_List& records, MOD_BODY section,
                                                  FRProfile*& profile, int closeOpenProfile,
                                                  int passThrough) {
  if (section.isNULL() || records.num_entry() == 0) return 0;
  profile = new FRProfile();
  MOD_FACE sectionFace;
  FRPosition planePoint;
  FRUnitVector planeNormal;
  if (!SectionPlane(section, sectionFace, planePoint, planeNormal)) return 0;
  MilIntersectors intersectors;

  for (int i = 0; i < records.num_entry(); ++i) {
    const auto* record = static_cast<const FRFaceWithLimits*>(records[i]);
    if (!record) continue;
    MadeEntities temporaries;
    MOD_SURFACE surface(record->GetSurface());
    FRParBox box;
    MOD_BODY surfaceSheet;
    // The imprint works on faces, so the surface is first made into a sheet over its whole
    // parameter range.
    if (surface.getUVRange(box) != 1 ||
        MIL_MODELER::mil_modeler.CreateSheetFromSurface(surface, box, surfaceSheet) != 1) {
      continue;
    }
    temporaries.bodies.push_back(surfaceSheet);
    // Imprinting adds edges to the face it works on, so a copy takes them and the caller's section
    // stays as it was.
    const MOD_BODY sectionCopy = section.copy();
    temporaries.bodies.push_back(sectionCopy);
    const MOD_FACE planeFace = sectionCopy.face();
    const MOD_FACE surfaceFace = surfaceSheet.face();
    if (planeFace.isNULL() || surfaceFace.isNULL()) continue;

    MOD_CURVE sectionCurve;
    MODENT_LIST targets, tools, newEdges, toolEdges, newVertices, toolVertices;
    // The section is the target and the surface the tool, so newEdges receives the edges on the
    // planar face.
    targets.push(planeFace.data());
    tools.push(surfaceFace.data());
    if (MIL_MODELER::mil_modeler.ImprintFaces(targets, tools, newEdges, toolEdges, newVertices,
                                              toolVertices) == 1 &&
        newEdges.num_ents() > 0) {
      // Only the first new edge is used. Its curve is copied so that it doesn't depend on the
      // sheet bodies made for this record.
      sectionCurve = MOD_EDGE(newEdges.get(0)).geometry().copy();
    } else {
      // No imprint: the first curve where the two surfaces meet.
      const MOD_SURFACE planeSurface = planeFace.geometry().copy();
      const MOD_SURFACE sheetSurface = surfaceFace.geometry().copy();
      temporaries.surfaces.push_back(planeSurface);
      temporaries.surfaces.push_back(sheetSurface);
      MODENT_LIST curves;
      if (!intersectors.IntersectSurfaceWithSurface(planeSurface, sheetSurface, curves) ||
          curves.num_ents() == 0) {
        for (int c = 0; c < curves.num_ents(); ++c) (void)MOD_CURVE(curves.get(c)).delete_curve();
        // Surfaces that don't meet at all end the whole sketch at once, whereas the other failures
        // in this loop skip the record and are caught by the count below.
        return 0;
      }
      sectionCurve = MOD_CURVE(curves.get(0));
      // The unused curves never reach temporaries, so they must be deleted here.
      for (int c = 1; c < curves.num_ents(); ++c) (void)MOD_CURVE(curves.get(c)).delete_curve();
    }
    temporaries.curves.push_back(sectionCurve);

    FRPosition limits[2];
    if (!LimitPoints(*this, *record, planePoint, planeNormal, sectionFace, limits,
                     [&](const MOD_CURVE& limit, Points& crossings) {
                       return intersectors.IntersectCurveWithCurve(sectionCurve, limit,
                                                                   crossings.count,
                                                                   crossings.points);
                     })) {
      continue;
    }
    // Passing false makes MakeSegment ignore the stored start direction, so only the normal, the
    // limit tangent and the flip flag decide which way the curve runs.
    profile->add(MakeSegment(*record, sectionCurve, limits[0], limits[1], false, temporaries));
  }

  if (profile->num_entry() != records.num_entry()) return 0;
  FillProfileFaceMap(profile, records);
  if (m_controls.GetSheetBodyCreationFlag()) {
    MOD_BODY sheet;
    if (!CreateSheetBodyFromProfile(profile, planeNormal, sheet, closeOpenProfile, passThrough,
                                    0.0)) {
      return 0;
    }
    HoldSheetBody(sheet);
    // Success is judged by the sheet actually held, not just by the one created.
    if (m_sheet.isNULL()) return 0;
  }
  return 1;
}
