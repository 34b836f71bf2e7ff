/*
 * Makes planar profile sheets for a milling feature by one of three routes: a plane cut through
 * its face records, the closed curve where the first wall meets an end face, or the outline of the
 * end face itself. Every route also fills a map from sheet edge tags to wall face tags, with 0 for
 * an edge that has no wall. Because the keys are tags of one particular body, moving a sheet means
 * rebuilding its map, which is done by pairing edge midpoints. A finished sheet's face can then be
 * classified into a named shape. The remaining methods answer membership questions on face tag
 * lists and touch no geometry of their own.
 */
#include "mappers/CMfgMillingFeatureParameterizer.h"

#include "base/containers/AFR_Lin_List.h"
#include "base/geometry/FRConstants.h"
#include "base/geometry/FRInterval.h"
#include "base/geometry/FRParBox.h"
#include "base/geometry/FRTransf.h"
#include "core/solids/shapes/AfsProfile.h"
#include "features/CMfgMillingFeature.h"
#include "features/CMfgShape.h"
#include "features/CflFeature.h"
#include "features/CflFeatureData.h"
#include "geomutil/FRSheetUtil.h"
#include "kernel/pk_measure.h"
#include "kernel/pk_modify.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/operations/MilIntersectors.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLLoop.h"
#include "modeler/topology/MDLSurface.h"
#include "param/FRParamUtils.h"
#include "param/FRPocketParameterizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace {

// The coedges of the face's outer loops.
MODENT_LIST OuterCoedgesOf(const MOD_FACE& face) {
  MODENT_LIST outer;
  face.all_coedges(&outer, nullptr);
  return outer;
}

// The list still holds the tags afterwards, now of deleted curves, so a caller copies any curve it
// wants to keep before calling this.
void DeleteCurves(const MODENT_LIST& curves) {
  for (int i = 0; i < curves.num_ents(); ++i) (void)MOD_CURVE(curves.get(i)).delete_curve();
}

// The piece of the plane inside the box, made straight on the plane when the plane is square
// to one of the box's axes and crosses it: the section is then a rectangle along the box's
// other two axes, and when those are the plane's own parameter directions, the sheet over the
// corners' parameters is that piece, with no imprint of the box. False otherwise (nothing
// made).
bool SquareSectionOfBox(const MOD_SURFACE& plane, const FRPosition& point,
                        const FRUnitVector& normal, const FRBox& box, MOD_BODY& out) {
  const FRInterval ranges[3] = {box.x_range(), box.y_range(), box.z_range()};
  int axis = -1;
  for (int k = 0; k < 3; ++k) {
    // A unit vector has at most one component of magnitude 1, so at most one axis is picked. The
    // outer fabs lets a normal such as (0, 0, -1) count as square to z.
    if (std::fabs(std::fabs(normal[k]) - 1.0) <= 1e-12) axis = k;
  }
  if (axis < 0) return false;
  const double at = point[axis];
  // The plane must lie strictly within the box, by more than the tolerance, since a section along
  // a side of the box would be ambiguous. The negated form also turns away a coordinate that is
  // not a number.
  if (!(at > ranges[axis].low() + FR_RESABS && at < ranges[axis].high() - FR_RESABS)) {
    return false;
  }
  // The two remaining axes in cyclic order: axis 2 gives a = 0 and b = 1.
  const int a = (axis + 1) % 3, b = (axis + 2) % 3;
  double u[4] = {}, v[4] = {};
  // Bit 0 of c chooses low or high along a, bit 1 along b, so c = 0 to 3 visits the four corners
  // of the rectangle.
  for (int c = 0; c < 4; ++c) {
    double xyz[3] = {};
    xyz[axis] = at;
    xyz[a] = (c & 1) ? ranges[a].high() : ranges[a].low();
    xyz[b] = (c & 2) ? ranges[b].high() : ranges[b].low();
    double uv[2] = {};
    if (plane.param(FRPosition(xyz[0], xyz[1], xyz[2]), uv) != 1) return false;
    u[c] = uv[0];
    v[c] = uv[1];
  }
  const double uLow = *std::min_element(u, u + 4), uHigh = *std::max_element(u, u + 4);
  const double vLow = *std::min_element(v, v + 4), vHigh = *std::max_element(v, v + 4);
  // Each corner at a corner of the parameter box: the plane's directions are the box's.
  for (int c = 0; c < 4; ++c) {
    // Example of a rejection: with parameter directions turned 45 degrees, a square's corners fall
    // at (0, -0.7), (0.7, 0), (0, 0.7) and (-0.7, 0). The first has v at its low end but u midway,
    // and a sheet over the whole parameter range would be larger than the section.
    const bool onU = std::fabs(u[c] - uLow) <= FR_RESABS || std::fabs(u[c] - uHigh) <= FR_RESABS;
    const bool onV = std::fabs(v[c] - vLow) <= FR_RESABS || std::fabs(v[c] - vHigh) <= FR_RESABS;
    if (!onU || !onV) return false;
  }
  if (!(uHigh - uLow > FR_RESABS) || !(vHigh - vLow > FR_RESABS)) return false;
  MOD_BODY made;
  if (MIL_MODELER::mil_modeler.CreateSheetFromSurface(
          plane, FRParBox(FRInterval(uLow, uHigh), FRInterval(vLow, vHigh)), made) != 1 ||
      made.isNULL()) {
    return false;
  }
  // Assigned only on success, so a false return leaves the caller's body as it was and the next
  // method can be tried with it.
  out = made;
  return true;
}

// The piece of the plane (through the point, with the normal) inside the box, made straight
// from the corners where the box's edges cross the plane, on the plane itself: what imprinting
// the box on a sheet of the plane leaves inside the box, without the two general
// intersections of the imprint. False (nothing made) when a corner of the box lies on the
// plane, or two crossings meet, where the imprint decides alone.
bool SectionOfBox(const MOD_SURFACE& plane, const FRPosition& point, const FRUnitVector& normal,
                  const FRBox& box, MOD_BODY& out) {
  const FRInterval ranges[3] = {box.x_range(), box.y_range(), box.z_range()};
  // The bits of c stand for x, y and z: c = 5 is high x, low y, high z.
  auto corner = [&](int c) {
    return FRPosition((c & 1) ? ranges[0].high() : ranges[0].low(),
                      (c & 2) ? ranges[1].high() : ranges[1].low(),
                      (c & 4) ? ranges[2].high() : ranges[2].low());
  };
  const FRVector n(normal);
  double height[8] = {};
  for (int c = 0; c < 8; ++c) {
    // Signed height of the corner over the plane. Once the loop ends no height is within tolerance
    // of 0, so the sign comparison below is clear cut and the division for t has a denominator
    // that is not near 0.
    height[c] = (corner(c) - point) % n;
    if (std::fabs(height[c]) <= FR_RESABS) return false;
  }
  // The twelve edges join corners differing in one axis bit.
  std::vector<FRPosition> crossings;
  for (int c = 0; c < 8; ++c) {
    for (int bit = 1; bit < 8; bit <<= 1) {
      // When the bit is already set, d equals c and the edge is skipped, so an edge is visited
      // once, from its low end. Equal signs at both ends mean that the plane does not cross it.
      const int d = c | bit;
      if (d == c || (height[c] > 0.0) == (height[d] > 0.0)) continue;
      // Fraction of the way from c to d where the height reaches 0: heights 3 and -1 give 3 / (3 +
      // 1) = 0.75.
      const double t = height[c] / (height[c] - height[d]);
      crossings.push_back(corner(c) + (corner(d) - corner(c)) * t);
    }
  }
  // A plane that misses the box altogether ends here too, with no crossings.
  if (crossings.size() < 3) return false;
  // Round the centre, counterclockwise about the normal: the face's normal is the plane's.
  FRVector sum(0.0, 0.0, 0.0);
  for (const FRPosition& p : crossings) sum += p - point;
  // The mean of the crossings lies inside the section, which is convex, so sorting by angle about
  // it gives the order of the corners along the outline.
  const FRPosition centre = point + sum / static_cast<double>(crossings.size());
  const FRUnitVector u = normalise(crossings.front() - centre);
  // The cross product of n and u, so that u, v and n are right-handed and a growing atan2 angle
  // runs counterclockwise seen from the tip of the normal.
  const FRUnitVector v = normalise(n * FRVector(u));
  std::vector<std::pair<double, FRPosition>> around;
  for (const FRPosition& p : crossings) {
    const FRVector r = p - centre;
    around.emplace_back(std::atan2(r % FRVector(v), r % FRVector(u)), p);
  }
  std::sort(around.begin(), around.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<FRPosition> loop;
  for (const auto& a : around) loop.push_back(a.second);
  for (std::size_t i = 0; i < loop.size(); ++i) {
    // The modulo pairs the last corner with the first, so the closing side is checked for zero
    // length as well.
    if (loop[i].distance(loop[(i + 1) % loop.size()]) <= FR_RESABS) return false;
  }
  const int count = static_cast<int>(loop.size());
  std::vector<mil_curve_type> kinds(loop.size(), mil_curve_line);
  std::vector<double> radii(loop.size(), 0.0);
  std::vector<FRPosition> centres(loop.size(), centre);
  MOD_BODY sheet = MIL_MODELER::mil_modeler.CreateSheetBody(
      count, loop.data(), normal, kinds.data(), radii.data(), centres.data());
  if (sheet.isNULL()) return false;
  // The plane itself under the face, as under the imprinted piece; the plane the sheet was
  // made on is left free by the exchange and deleted.
  const MOD_SURFACE made = sheet.face().geometry();
  // A copy goes under the face because the caller deletes its own plane once the sheet is made.
  MOD_SURFACE own = plane.copy();
  const PK_FACE_t face = sheet.face().data();
  const PK_SURF_t surface = own.data();
  const PK_LOGICAL_t forward = PK_LOGICAL_true;
  // The order matters: the face must lose its first surface before it can take another, and the
  // attach is tried only after a successful detach.
  const bool detached =
      !own.isNULL() && !made.isNULL() && PK_TOPOL_detach_geom(1, &face) == PK_ERROR_no_errors;
  const bool attached =
      detached && PK_FACE_attach_surfs(1, &face, &surface, &forward) == PK_ERROR_no_errors;
  // Only a detached surface is loose and needs deleting here; otherwise it still belongs to the
  // sheet.
  if (detached) (void)MOD_SURFACE(made).delete_surf();
  if (!attached || sheet.check() != 1) {
    (void)sheet.delete_body();
    // Once attached, the copy goes when the sheet is deleted; until then it is loose and must be
    // deleted by itself.
    if (!attached && !own.isNULL()) (void)own.delete_surf();
    return false;
  }
  out = sheet;
  return true;
}

}  // namespace

// The kernel box lists the three low coordinates first and then the three high ones. If no box is
// found both corners stay at the origin, and DistanceTo would measure to that point, so Found must
// be asked first.
CMfgCoverBox::CMfgCoverBox(int topol) {
  PK_BOX_t box{};
  m_found = FR_KERNEL_TOPOL_find_cover_box(topol, &box) == PK_ERROR_no_errors;
  if (!m_found) return;
  for (int k = 0; k < 3; ++k) {
    m_low[k] = box.coord[k];
    m_high[k] = box.coord[k + 3];
  }
}

double CMfgCoverBox::DistanceTo(const FRPosition& p) const {
  double squared = 0.0;
  for (int k = 0; k < 3; ++k) {
    // At most one of the first two terms is positive. For a range of 0 to 10, p = 13 gives
    // max(-13, 3, 0) = 3 and p = 4 gives 0. Offsets of 3, 4 and 0 on the three axes make a
    // distance of 5, which no point inside the box can undercut.
    const double off = std::max({m_low[k] - p[k], p[k] - m_high[k], 0.0});
    squared += off * off;
  }
  return std::sqrt(squared);
}

// Clips the plane to a grown copy of the box, lets FRParamUtils cut that sheet with the records,
// and accepts the outcome only if it has one face. The caller's box is not changed. Returns before
// the map is built leave the map as it was passed in.
int CMfgMillingFeatureParameterizer::CreateProfileSheetFromPlane(AFR_Lin_List& records, FRBox& box,
                                                                 FRPosition point,
                                                                 FRUnitVector normal,
                                                                 MOD_BODY& sheet,
                                                                 FRMap<int, int>& map) {
  sheet = MOD_BODY();
  if (normal == FRNullUnitVector) return 0;
  MOD_SURFACE plane;
  if (MIL_MODELER::mil_modeler.CreatePlaneSurface(point, normal, plane) != 1) return 0;
  // The walls' limits can cross the plane beyond the box (open walls that part as they leave
  // the part), where a box square to the part's axes may or may not reach, as the part lies:
  // the box is grown by its widest side first.
  FRBox grown = box;
  grown.expand(std::max({box.x_range().length(), box.y_range().length(), box.z_range().length()}));
  // Magnitudes are used below so that a normal with negative components widens the box too: (0, 0,
  // -1) adds 0.05 along z and nothing along x or y.
  const FRVector v = FRVector(normal) * 0.05;
  grown.offset_along_x(std::fabs(v.x()));
  grown.offset_along_y(std::fabs(v.y()));
  grown.offset_along_z(std::fabs(v.z()));
  grown.expand(0.001);
  MOD_BODY planeSheet;
  // The cheapest construction goes first, and each later one runs only if those before it
  // declined. The last resort lays a sheet over the plane's whole parameter range and clips it
  // with the box.
  if (!SquareSectionOfBox(plane, point, normal, grown, planeSheet) &&
      !SectionOfBox(plane, point, normal, grown, planeSheet)) {
    FRParBox range;
    if (plane.getUVRange(range) != 1 ||
        MIL_MODELER::mil_modeler.CreateSheetFromSurface(plane, range, planeSheet) != 1) {
      (void)plane.delete_surf();
      return 0;
    }
    MOD_BODY clipped;
    // If clipping yields no body, the unclipped sheet goes on to the cut.
    if (FRSheetUtil().GetBoxSheetIntersection(grown, planeSheet, clipped) == 1 &&
        !clipped.isNULL()) {
      (void)planeSheet.delete_body();
      planeSheet = clipped;
    }
  }
  // Every sheet above was made on a copy of the plane.
  (void)plane.delete_surf();
  FRParamUtils utils;
  FRProfile* profile = nullptr;
  const int cut = utils.CreateProfileSketchUsingIntersection(records, planeSheet, profile, 0, 0);
  // Fetched before the result of the cut is tested, so that a body left by a failed cut can be
  // deleted below.
  sheet = utils.GetProfileSheetBody();
  (void)planeSheet.delete_body();
  if (cut != 1 || sheet.isNULL()) {
    if (!sheet.isNULL()) (void)sheet.delete_body();
    sheet = MOD_BODY();
    utils.DeleteProfiles(profile);
    return 0;
  }
  // The map is derived from the profile, so the profiles may be deleted only after this call.
  FRPocketParameterizer().CreateEdgeFaceMapForProfile(utils, profile, records, sheet, map);
  utils.DeleteProfiles(profile);
  if (sheet.num_faces() == 1) return 1;
  (void)sheet.delete_body();
  sheet = MOD_BODY();
  // The keys are edges of the sheet just deleted, so the map is emptied with it.
  map.RemoveAll();
  return 0;
}

// Only the first wall is intersected, and the sheet's one edge is mapped to it. This suits an end
// whose whole outline lies on a single wall, as on a cylinder.
int CMfgMillingFeatureParameterizer::CreateProfileSheetFromIntersection(FRUnitVector& normal,
                                                                        const AFRList<int>& walls,
                                                                        MOD_FACE endFace,
                                                                        MOD_BODY& sheet,
                                                                        FRMap<int, int>& map) {
  sheet = MOD_BODY();
  if (walls.num_entry() == 0 || endFace.isNULL()) return 0;
  const MOD_FACE wall(walls[0]);
  MODENT_LIST curves;
  if (MilIntersectors().IntersectSurfaceWithSurface(wall.geometry(), endFace.geometry(), curves) !=
          1 ||
      curves.num_ents() == 0) {
    DeleteCurves(curves);
    return 0;
  }
  MOD_CURVE chosen;
  if (curves.num_ents() == 1) {
    // A copy, because the whole list of curves is deleted before the sheet is made.
    chosen = MOD_CURVE(curves.get(0)).copy();
  } else {
    const MODENT_LIST outer = OuterCoedgesOf(endFace);
    // With several curves the choice needs a reference point on the end face, taken from an
    // outline that is one closed edge. With more than one outer coedge nothing is chosen and the
    // method returns 0.
    bool usable = outer.num_ents() == 1;
    int best = -1;
    double bestDistance = 0.0;
    if (usable) {
      const FRPosition start = MOD_COEDGE(outer.get(0)).start_pos();
      for (int i = 0; i < curves.num_ents() && usable; ++i) {
        FRPosition closest;
        double t = 0.0;
        if (MOD_CURVE(curves.get(i)).GetClosestPoint(start, closest, t) != 1) {
          // A curve that cannot be measured might have been the nearest, so the whole choice is
          // given up rather than made among the others.
          usable = false;
          break;
        }
        const double d = (closest - start).len();
        if (best < 0 || d < bestDistance) {
          best = i;
          bestDistance = d;
        }
      }
    }
    if (usable && best >= 0) chosen = MOD_CURVE(curves.get(best)).copy();
  }
  DeleteCurves(curves);
  if (chosen.isNULL()) return 0;
  FRInterval interval;
  // Only a curve that closes on itself can bound a sheet alone, so the positions at both ends of
  // its interval must compare equal.
  if (chosen.getInterval(interval) != 1 ||
      !(chosen.eval_position(interval.low()) == chosen.eval_position(interval.high()))) {
    (void)chosen.delete_curve();
    return 0;
  }
  int curveTag = chosen.data();
  sheet = MIL_MODELER::mil_modeler.CreateSheetBody(1, &curveTag, &interval, normal, 0.0);
  // The curve is deleted separately only when no sheet was made from it; after that it stays with
  // the sheet.
  if (sheet.isNULL()) {
    (void)chosen.delete_curve();
    return 0;
  }
  if (sheet.num_faces() == 1) {
    map.SetAt(sheet.firstEdge().data(), walls[0]);
    return 1;
  }
  (void)sheet.delete_body();
  sheet = MOD_BODY();
  return 0;
}

int CMfgMillingFeatureParameterizer::CreateProfileSheetFromEndFace(AFRList<int> walls,
                                                                   MOD_FACE endFace,
                                                                   MOD_BODY& sheet,
                                                                   FRMap<int, int>& map) {
  sheet = MOD_BODY();
  if (endFace.isNULL()) return 0;
  // Copying the face would carry its holes along, so a face with internal loops has its sheet
  // rebuilt from the edges of the outer loop only.
  if (endFace.num_internal_loops() > 0) {
    const MODENT_LIST outer = OuterCoedgesOf(endFace);
    MODENT_LIST edges;
    for (int i = 0; i < outer.num_ents(); ++i) edges.add(MOD_COEDGE(outer.get(i)).edge().data());
    sheet = MIL_MODELER::mil_modeler.CreateProfileSheetBody(edges, nullptr, 0,
                                                            endFace.planar_normal(), 0);
  } else {
    sheet = endFace.make_sheet();
  }
  if (sheet.isNULL()) return 0;
  MODENT_LIST edges;
  (void)sheet.all_edges(edges);
  // An edge is given the nearest wall only within a tolerance, so a wall whose box lies
  // further off than the largest tolerance is never the one given, and the nearest point on
  // it (a search over its surface) need not be found.
  const double reach = std::max(FR_RESABS, FR_SPLINE_POS_TOL);
  std::vector<CMfgCoverBox> boxes;
  boxes.reserve(static_cast<size_t>(walls.num_entry()));
  // Kept in step with walls: boxes[w] belongs to walls[w], with an entry even where no box was
  // found.
  for (int w = 0; w < walls.num_entry(); ++w) boxes.emplace_back(walls[w]);
  // Nor is a wall whose box lies no nearer than the nearest wall found so far: the first
  // wall found nearest stays the one given.
  auto outOfReach = [&](int w, const FRPosition& p, int nearest, double distance) {
    const CMfgCoverBox& box = boxes[static_cast<size_t>(w)];
    // Without a box nothing is known about the distance, so the wall is never skipped and gets the
    // full search.
    if (!box.Found()) return false;
    const double off = box.DistanceTo(p);
    // The test of nearest is needed because distance is still 0 until a wall has been measured,
    // and every box would then count as too far.
    return off >= reach || (nearest != 0 && off >= distance);
  };
  for (int e = 0; e < edges.num_ents(); ++e) {
    const FRPosition m = MOD_EDGE(edges.get(e)).mid_pos();
    int nearest = 0;
    double distance = 0.0;
    for (int w = 0; w < walls.num_entry(); ++w) {
      if (outOfReach(w, m, nearest, distance)) continue;
      const MOD_FACE wall(walls[w]);
      // The edge's midpoint stands for the whole edge: it lies within the edge, whereas an end
      // point is shared with the neighbouring edge and would be just as near to that edge's wall.
      const double d = (wall.get_closest_point(m) - m).len();
      if (nearest == 0 || d < distance) {
        nearest = walls[w];
        distance = d;
      }
    }
    double tolerance = FR_RESABS;
    if (nearest != 0) {
      mil_surf_type kind = mil_surf_unknown;
      int simplified = 0;
      // The looser or tighter limit follows the kind of the nearest wall alone, and so is settled
      // after the search.
      if (MOD_FACE(nearest).surf_type(kind, simplified) == 1 && kind == mil_surf_other) {
        tolerance = FR_SPLINE_POS_TOL;
      }
    }
    // An edge with no wall inside the tolerance is still entered, with 0, so every edge in the
    // list has a key.
    map.SetAt(edges.get(e), nearest != 0 && distance < tolerance ? nearest : 0);
  }
  return 1;
}

// The copy has new edge tags, so the source map cannot be reused. Edges are paired by midpoints on
// the assumption that the offset runs along the sheet's normal; an edge that finds no partner
// keeps 0.
int CMfgMillingFeatureParameterizer::OffsetProfileSheet(FRVector offset, MOD_BODY sheet,
                                                        const FRMap<int, int>& map, MOD_BODY& moved,
                                                        FRMap<int, int>& movedMap) {
  moved = MOD_BODY();
  if (sheet.isNULL()) return 0;
  MOD_BODY copy = sheet.copy();
  if (copy.isNULL()) return 0;
  if (copy.transform(GetTranslateTransf(offset)) != 1) {
    (void)copy.delete_body();
    return 0;
  }
  moved = copy;
  const FRUnitVector normal = moved.face().planar_normal();
  MODENT_LIST fromEdges, toEdges;
  (void)sheet.all_edges(fromEdges);
  (void)moved.all_edges(toEdges);
  AFRList<int> candidates;
  for (int i = 0; i < fromEdges.num_ents(); ++i) candidates.push(fromEdges.get(i));
  for (int i = 0; i < toEdges.num_ents(); ++i) {
    const int edge = toEdges.get(i);
    movedMap.SetAt(edge, 0);
    const FRPosition m = MOD_EDGE(edge).mid_pos();
    for (int c = 0; c < candidates.num_entry(); ++c) {
      const FRPosition n = MOD_EDGE(candidates[c]).mid_pos();
      const FRVector d = n - m;
      // For offset (0, 0, 5) and normal (0, 0, 1), the source midpoint (2, 3, 0) and the moved one
      // (2, 3, 5) differ by (0, 0, -5), which runs along the normal. Equality is tested first
      // because a zero difference has no direction to normalise.
      if (m == n || parallel(normalise(d), normal) != 0) {
        int face = 0;
        if (map.Lookup(candidates[c], face)) movedMap.SetAt(edge, face);
        // A source edge is used up by its match. The removal shifts the later indices, so the loop
        // is left at once.
        candidates.remove_index(c);
        break;
      }
    }
  }
  return 1;
}

// The topology clean-up alters the body, so it is done on a copy and the caller's sheet keeps its
// edges and its map. The analysis then takes the copy's own face, which presumes a sheet with a
// single face.
void CMfgMillingFeatureParameterizer::CreateProfileShape(MOD_FACE face, CMfgShape** shape) {
  if (face.isNULL() || !shape) return;
  MOD_BODY copy = face.body().copy();
  if (copy.isNULL()) return;
  (void)copy.removeRedundantTopology();
  AFSShapeResult* result = nullptr;
  BuildProfileShape(copy.face(), &result);
  (void)copy.delete_body();
  if (!result) return;
  // Takes ownership so that the result is freed on every return below. The name is compared while
  // the result is still alive.
  std::unique_ptr<AFSShapeResult> owned(result);
  const char* name = result->GetName();
  if (!name) return;
  // Values the analysis does not supply stay 0: a result with three values leaves p[3] to p[14] at
  // 0 for the constructors.
  double p[15] = {};
  for (int i = 0; i < 15 && i < result->GetCount(); ++i) p[i] = result->Value(i);
  if (std::strcmp(name, "RECTANGLE") == 0 || std::strcmp(name, "SQUARE") == 0) {
    *shape = new CMfgRectangleShape(p[0], p[1], p[2], p[3], p[4], p[5], p[6]);
  } else if (std::strcmp(name, "CIRCLE") == 0) {
    *shape = new CMfgCircleShape(p[0]);
  } else if (std::strcmp(name, "OBROUND") == 0) {
    *shape = new CMfgObroundShape(p[0], p[1], p[2]);
  } else if (std::strcmp(name, "TEE") == 0) {
    *shape = new CMfgTeeShape(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9], p[10],
                              p[11], p[12]);
  } else if (std::strcmp(name, "U") == 0) {
    *shape = new CMfgUShape(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
  } else if (std::strcmp(name, "IRREGULAR") == 0) {
    *shape = new CMfgIrregularShape(p[0], p[1], p[2], 0.0);
  }
}

void CMfgMillingFeatureParameterizer::GetWallEdges(const CMfgMillingFeature* feature,
                                                   AFRList<int>& edges) {
  if (!feature) return;
  AFRList<int> walls;
  feature->GetCreatedShellFaces(walls);
  feature->GetSideFilletFaces(walls);
  for (int i = 0; i < walls.num_entry(); ++i) {
    MODENT_LIST coedges;
    (void)MOD_FACE(walls[i]).GetAllCoedges(&coedges);
    for (int c = 0; c < coedges.num_ents(); ++c) {
      const MOD_COEDGE coedge(coedges.get(c));
      // The edge counts only if the face across it is a wall as well, which leaves out edges
      // towards floors and the rest of the part. Such an edge comes up from both of its walls, so
      // it is offered to the list twice.
      if (walls.find(coedge.owner_face_partner().data())) edges.add(coedge.edge().data());
    }
  }
}

void CMfgMillingFeatureParameterizer::RemoveEnclosedFilletFaces(AFRList<CflFeature*> fillets,
                                                                AFRList<int> set,
                                                                AFRList<int>* faces) {
  if (!faces) return;
  // Faces are collected first and removed after the loop, so the indices into the list stay valid
  // while it is being read.
  AFRList<int> marked;
  for (int i = 0; i < faces->num_entry(); ++i) {
    const int f = (*faces)[i];
    for (int k = 0; k < fillets.num_entry(); ++k) {
      const CflFeatureData* data = fillets[k] ? fillets[k]->GetFeatureData() : nullptr;
      if (!data || data->GetFace() != f) continue;
      AFRList<int> springs;
      springs.add(data->GetSpringFaces1());
      springs.add(data->GetSpringFaces2());
      // A blend with no support faces is kept; without this start value the loop below would have
      // nothing to refute and the face would be removed. Supports 12 and 15 with a set of 12, 15
      // and 20 remove the blend, while a set of 12 alone keeps it.
      bool enclosed = springs.num_entry() > 0;
      for (int s = 0; s < springs.num_entry() && enclosed; ++s) enclosed = set.find(springs[s]);
      if (enclosed) marked.add(f);
      // The first fillet found on this face decides; later ones with the same face are not
      // consulted.
      break;
    }
  }
  faces->remove(marked);
}

int CMfgMillingFeatureParameterizer::GetAttachmentType(const CMfgMillingFeature* other,
                                                       const CMfgMillingFeature* feature) {
  if (!other || !feature) return -1;
  AFRList<int> shared, ends, shells;
  other->GetSharedEndFaces(shared);
  feature->GetCreatedEndFaces(ends);
  feature->GetCreatedShellFaces(shells);
  // End faces are tested before shell faces, so a feature that meets the shared faces with both
  // kinds gives 1.
  for (int i = 0; i < ends.num_entry(); ++i) {
    if (shared.find(ends[i])) return 1;
  }
  for (int i = 0; i < shells.num_entry(); ++i) {
    if (shared.find(shells[i])) return 0;
  }
  return -1;
}
