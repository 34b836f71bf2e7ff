// Face comparisons (same surface, coplanarity, wall heights) and the bodies made from a face:
// its sheet copy, a prism, an offset sheet, a saved sheet, and its centroid.

#include "base/geometry/FRConstants.h"
#include "base/geometry/FRIntersect.h"
#include "base/geometry/FRParPosition.h"
#include "kernel/ki.h"
#include "kernel/ki_model.h"
#include "kernel/pk_build.h"
#include "kernel/pk_session.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/handles/detail/Kernel.h"
#include "modeler/operations/detail/GuardedChange.h"
#include "modeler/operations/detail/KiGeometry.h"
#include "modeler/operations/mil_plane.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLLoop.h"
#include "modeler/topology/MDLSurface.h"

#include <cmath>
#include <string>
#include <vector>

using namespace fr::modeler::detail;

// Three layers pass one kernel call upward: this one makes the sheet, MILFace takes the bare value
// out of the return object, and MOD_FACE wraps it as a MOD_BODY. No error code gets past the
// middle layer, so callers such as offset test the resulting body with isNULL.
MILReturn<MDLBody> MDLFace::CreateSheetBody() const {
  return AskOne<MDLBody>(*this, PK_FACE_make_sheet_body);
}

MILBody MILFace::CreateSheetBody() const { return MILBody(m_kernel.CreateSheetBody().GetValue()); }

MOD_BODY MOD_FACE::make_sheet(FRBox* /*unused*/) const { return MOD_BODY(m_mil.CreateSheetBody()); }

namespace {

// The interval is open: values exactly FR_RESABS apart do not match, and a NaN on either side
// gives false.
bool Within(double a, double b) { return b - FR_RESABS < a && a < b + FR_RESABS; }

// The comparison of two faces of one simplified type and their parameters (point, axis,
// first and second double) once neither is of another surface kind.
struct Params {
  FRPosition point;
  FRUnitVector axis;
  // As SameConeOrCylinder reads them, d1 is the radius at the point and d2 the half-angle in
  // radians, near zero for a cylinder. A sphere is compared by d1 alone.
  double d1 = 0.0, d2 = 0.0;
};

int SamePlane(const Params& a, const Params& b) {
  const mil_plane pa(a.point, a.axis), pb(b.point, b.axis);
  // The normal's direction does not matter: a plane and its reverse count as one surface.
  return (pa == pb || pa == -pb) ? 1 : 0;
}

int SameConeOrCylinder(const Params& a, const Params& b) {
  // Both half-angles must agree before either is used, so a.d2 can stand for both below.
  if (!IdenticalAxis(a.point, a.axis, b.point, b.axis, FR_RESABS) || !Within(a.d2, b.d2)) return 0;
  // With no half-angle the radius is the same all along the axis, so the two points may lie
  // anywhere on it and only the radii are compared.
  if (std::fabs(a.d2) < FR_RESABS) return Within(a.d1, b.d1) ? 1 : 0;
  if (parallel(a.axis, b.axis) != 1) return 0;
  // The radius grows by tan(half-angle) per unit along the axis: signed, so that a cone and
  // its mirror image about a point of the axis are told apart.
  const double along = (b.point - a.point) % a.axis;
  // The points may be at different heights on one cone, so the radii are not compared directly.
  // With tan(a.d2) = 0.5 and b.point 2 units along a.axis, b.d1 has to be a.d1 + 1; 2 units the
  // other way it has to be a.d1 - 1.
  const double grows = b.d1 - a.d1;
  return std::fabs(grows - std::tan(a.d2) * along) < FR_RESABS ? 1 : 0;
}

int SameTorus(const Params& a, const Params& b) {
  // The centres must agree too: tori on one axis line at different heights are different.
  return IdenticalAxis(a.point, a.axis, b.point, b.axis, FR_RESABS) && a.point == b.point &&
                 Within(a.d1, b.d1) && Within(a.d2, b.d2)
             ? 1
             : 0;
}

int SameSphere(const Params& a, const Params& b) {
  return a.point == b.point && Within(a.d1, b.d1) ? 1 : 0;
}

}  // namespace

namespace {

// Both faces' types and parameters read; the comparison of the two variants. The types of
// the first variant (mil_surf_type) share their numbers with MILSurfaceType from 0 to 4.
int SameSurface(const MOD_FACE& face, const MOD_FACE& other, int ta, int tb, const Params& a,
                const Params& b) {
  // These two tests come before the type comparison, so a face of the OTHER kind can still match a
  // face of a different type. The face of that kind is the one sampled, and its points are looked
  // up on the other's surface.
  if (ta == MIL_SURFACE_OTHER) return spline_faces_are_same(face, other);
  if (tb == MIL_SURFACE_OTHER) return spline_faces_are_same(other, face);
  if (ta != tb) return 0;
  switch (ta) {
    case MIL_SURFACE_PLANE:
      return SamePlane(a, b);
    case MIL_SURFACE_CONE:
      return SameConeOrCylinder(a, b);
    case MIL_SURFACE_TORUS:
      return SameTorus(a, b);
    case MIL_SURFACE_SPHERE:
      return SameSphere(a, b);
    case MIL_SURFACE_REVOLVE:
    case MIL_SURFACE_EXTRUDE:
      // An extrusion's point is the origin, so its axis test asks for parallel directions.
      if (!IdenticalAxis(a.point, a.axis, b.point, b.axis, FR_RESABS)) return 0;
      // Point and axis do not fix the profile of a revolved or extruded surface, so the shape
      // itself is still compared by sampling.
      return spline_faces_are_same(face, other);
    default:
      return 0;
  }
}

}  // namespace

int MOD_FACE::geometry_is_same(const MOD_FACE& other) const {
  SurfReading a, b;
  // Both calls below write this flag, but the comparison does not read it.
  int isSimplified = 0;
  if (!surf_params(a.type, isSimplified, a.point, a.axis, a.d1, a.d2) ||
      !other.surf_params(b.type, isSimplified, b.point, b.axis, b.d1, b.d2)) {
    return 0;
  }
  return geometry_is_same(other, a, b);
}

int MOD_FACE::geometry_is_same(const MOD_FACE& other, const SurfReading& mine,
                               const SurfReading& theirs) const {
  // The cast relies on the two enumerations sharing their numbers; the unknown type is outside
  // that range and is mapped by hand. It then falls to the default case of SameSurface, which
  // gives 0 even when both faces are unknown.
  const auto asMil = [](mil_surf_type t) {
    return t == mil_surf_unknown ? MIL_SURFACE_UNKNOWN : static_cast<MILSurfaceType>(t);
  };
  return SameSurface(*this, other, asMil(mine.type), asMil(theirs.type),
                     Params{mine.point, mine.axis, mine.d1, mine.d2},
                     Params{theirs.point, theirs.axis, theirs.d1, theirs.d2});
}

int MOD_FACE::geometry_is_same2(const MOD_FACE& other) const {
  Params a, b;
  int isSimplified = 0;
  MILSurfaceType ta = MIL_SURFACE_UNKNOWN, tb = MIL_SURFACE_UNKNOWN;
  // Same comparison as geometry_is_same, but the parameters come from GetSimplifiedSurfParams2,
  // which already answers in MILSurfaceType, so no mapping of types is needed.
  if (!m_mil.GetSimplifiedSurfParams2(ta, isSimplified, a.point, a.axis, a.d1, a.d2).GetValue() ||
      !MILFace(other.data())
           .GetSimplifiedSurfParams2(tb, isSimplified, b.point, b.axis, b.d1, b.d2)
           .GetValue()) {
    return 0;
  }
  return SameSurface(*this, other, ta, tb, a, b);
}

// Tests one direction only: 16 points of the first face's parameter box are looked up on the
// surface of the second, and the first miss ends it with 0. Swapping the arguments samples the
// other face, so the answer may differ.
int spline_faces_are_same(const MOD_FACE& face, const MOD_FACE& other) {
  double uv[4] = {0.0, 0.0, 0.0, 0.0};
  if (!face.GetUVBounds(uv)) return 0;
  const MOD_SURFACE surface = face.geometry();
  const MOD_SURFACE target = other.geometry();
  // For a u range of 0 to 8, du is 2 and the samples lie at 0, 2, 4 and 6.
  const double du = (uv[1] - uv[0]) / 4.0;
  const double dv = (uv[3] - uv[2]) / 4.0;
  // Four steps each way from the low ends, the high ends left out; counted rather than
  // accumulated, so that a box of no width ends too.
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      FRPosition p;
      FRUnitVector n;
      (void)surface.getPositionNNormal(FRParPosition(uv[0] + i * du, uv[2] + j * dv), p, n);
      double on[2] = {0.0, 0.0};
      if (!target.param(p, on)) return 0;
    }
  }
  return 1;
}

int IsFaceMerged(MOD_FACE& /*face*/) { return 0; }
int IsBodyMerged(const MOD_BODY& /*body*/) { return 0; }

int MOD_FACE::AreFacesCoplanar(MOD_FACE& face1, MOD_FACE& face2) {
  if (face1.isNULL() || face2.isNULL()) return 0;
  const FRUnitVector nA = face1.planar_normal();
  if (nA == FRNullUnitVector) return 0;
  const FRPosition pA = face1.getPointOnFace();
  const FRUnitVector nB = face2.planar_normal();
  if (nB == FRNullUnitVector) return 0;
  const FRPosition pB = face2.getPointOnFace();
  const double t = 1.0e-6 + FR_RESABS;
  const double dot = nA % nB;
  // Normals facing the same way or opposite ways both pass. A dot product within about 1e-6 of 1
  // allows a tilt of roughly 0.0014 radians. Written as a negated <=, the test also turns a NaN
  // away.
  if (!(std::fabs(dot - 1.0) <= t) && !(std::fabs(dot + 1.0) <= t)) return 0;
  // Identical points settle the question here, as there would be no direction to normalise in the
  // next line.
  if (pA.x() == pB.x() && pA.y() == pB.y() && pA.z() == pB.z()) return 1;
  // This is the sine of the angle between the joining line and the first plane, not a distance.
  // Points 1000 units apart may thus differ in height by about 0.001 and still count as coplanar.
  return std::fabs(nA % normalise(pA - pB)) <= t ? 1 : 0;
}

// Measures how far the neighbouring face reaches from the shared edge along this face's normal.
// The corners and curve extremes of the neighbour's coedges are projected onto the normal line
// through one end of that edge, and the shortest or longest reach is kept. 0.0 means that no
// length was found or that the edge has the wrong convexity.
double MOD_FACE::GetSweepLength(MOD_FACE other, int convexEdge, int shortest) const {
  const MOD_COEDGE c = find_common_coedge(other);
  double theta = 0.0;
  const mil_ed_convexity k = c.edge_mid_convexity(&theta);
  // Brings both kinds of edge to one scale: a concave theta of 1.5 pi and a convex theta of -0.5
  // pi both give a ratio of 0.5, the value the square test below looks for.
  if (k == MIL_EDGE_CONCAVE) theta -= FR_PI;
  if (k == MIL_EDGE_CONVEX) theta += FR_PI;
  const double ratio = theta / FR_PI;
  int convexFlag = 0;
  if (IsAdjacent(other, convexFlag) != 1) return 0.0;
  if (!((convexEdge == 0 && k == MIL_EDGE_CONCAVE) || (convexEdge == 1 && k == MIL_EDGE_CONVEX))) {
    return 0.0;
  }
  if (other.geometry().type() == mil_surf_plane && other.num_edges() < 3) return 0.0;

  const FRUnitVector n = planar_normal();
  const MOD_COEDGE c2 = c.partner();
  const FRPosition p = c2.start_pos();
  MODENT_LIST candidates;
  MOD_LOOP loop = other.loop();
  for (int i = 0; i < other.num_loops() && !loop.isNULL(); ++i) {
    (void)loop.all_coedges(candidates);
    loop = loop.next();
  }
  // Only reaches along d count; anything projected to the opposite side fails the direction tests
  // below.
  const FRUnitVector d = convexFlag == 1 ? -n : n;
  const bool square = std::fabs(ratio - 0.5) < FR_RESABS && other.num_external_loops() == 1;
  bool straightTaken = false, curvedTaken = false;
  double bestStraight = 0.0, bestCurved = 0.0;
  for (int i = 0; i < candidates.num_ents(); ++i) {
    const MOD_COEDGE e(candidates.get(i));
    // The shared edge lies at the base of the measurement and has no height to offer.
    if (e.data() == c2.data()) continue;
    FRPosition s = e.start_pos();
    FRPosition q = s.project(p, n);
    // A start point level with p has no height, so the coedge's end is tried; if that is level
    // too, the coedge is skipped.
    if (s == p || q == p) {
      s = e.end_pos();
      q = s.project(p, n);
      if (s == p || q == p) continue;
    }
    if (square) {
      FRPosition root;
      FRUnitVector normal;
      if (!geometry().get_plane_params(root, normal) && !get_analytic_plane_params(root, normal)) {
        continue;
      }
      // At a square edge the point is dropped onto this face's plane and has to land on the face
      // itself, which leaves out parts of the neighbour that lie beyond it.
      if (!isOnFace(s.project_on_plane(root, normal), 0)) continue;
    }
    // A curve can reach further than its ends, so its extreme points along d are asked for instead
    // of using s alone.
    if (e.curve_type() != mil_curve_line) {
      FRPosition highest = s, lowest = s;
      e.get_maxmin_points(d, highest, lowest);
      const FRVector u = lowest.project(p, n) - p;
      const double length = u.len();
      if (length <= FR_RESABS) continue;
      const bool better = !curvedTaken || (shortest != 0 && length < bestCurved) ||
                          (shortest == 0 && length > bestCurved);
      if (better && (normalise(u) - d).len() <= FR_RESABS) {
        bestCurved = length;
        curvedTaken = true;
      }
    } else {
      const FRVector o = q - p;
      const double length = o.len();
      const bool better = !straightTaken || (shortest != 0 && length < bestStraight) ||
                          (shortest == 0 && (length > bestStraight || bestStraight == 0.0));
      if (better && (normalise(o) - d).len() <= FR_RESABS) {
        bestStraight = length;
        straightTaken = true;
      }
    }
  }
  // With a straight reach of 5 and a curved one of 3, shortest gives 3 and otherwise 5.
  if (straightTaken && curvedTaken) {
    return shortest != 0 ? std::fmin(bestStraight, bestCurved)
                         : std::fmax(bestStraight, bestCurved);
  }
  if (straightTaken) return bestStraight;
  if (curvedTaken) return bestCurved;
  return 0.0;
}

int MOD_FACE::SweepPlanarFace(const MOD_FACE& face, const FRUnitVector& direction,
                              const double& distance, MOD_BODY& body) {
  body = MOD_BODY();
  if (face.isNULL() || direction == FRNullUnitVector || face.planar_normal() == FRNullUnitVector) {
    return 0;
  }
  // A negative distance sweeps against the direction.
  const FRVector v = direction * distance;
  MODENT_LIST outer, inner;
  face.all_loops(outer, inner);
  if (outer.num_ents() == 0 && inner.num_ents() == 0) return 0;

  // Every solid made here is deleted unless it becomes the answer.
  std::vector<int> made;
  auto fail = [&made]() {
    DeleteIfLive(made);
    return 0;
  };
  auto sweep = [&made, &v](int loop) {
    const MOD_BODY solid = MOD_LOOP(loop).sweep(v, 0.0, nullptr);
    if (!solid.isNULL()) {
      (void)solid.regularise();
      made.push_back(solid.data());
    }
    return solid;
  };
  // With loops of one kind only there is nothing to subtract, so the face's first loop is swept
  // and its solid is the answer.
  if (outer.num_ents() == 0 || inner.num_ents() == 0) {
    const MOD_LOOP first = face.loop();
    if (first.isNULL()) return 0;
    const MOD_BODY solid = sweep(first.data());
    if (solid.isNULL()) return 0;
    body = solid;
    return 1;
  }
  MOD_BODY current;
  for (int i = 0; i < outer.num_ents(); ++i) {
    current = sweep(outer.get(i));
    if (current.isNULL()) return fail();
  }
  // Every hole is swept before the first subtraction, so a failed sweep is found while the outer
  // solid is still whole.
  std::vector<MOD_BODY> tools;
  for (int i = 0; i < inner.num_ents(); ++i) {
    const MOD_BODY tool = sweep(inner.get(i));
    if (tool.isNULL()) return fail();
    tools.push_back(tool);
  }
  for (MOD_BODY& tool : tools) {
    if (!current.subtract(tool)) return fail();
  }
  (void)current.regularise();
  // Subtracting may already have used up a tool, hence the deletion only of what is still live.
  for (int solid : made) {
    if (solid != current.data()) DeleteIfLive(solid);
  }
  body = current;
  return 1;
}

// The offset works on a sheet copy, so this face keeps its place. On success the returned face
// belongs to that new sheet, which stays in the session and is the caller's to delete.
MOD_FACE MOD_FACE::offset(double distance) const {
  if (isNULL()) return MOD_FACE();
  MOD_BODY sheet = make_sheet();
  if (sheet.isNULL()) return MOD_FACE();
  int state = 0, ifail = 0;
  OFFABY(sheet.data(), distance, FR_RESABS, 0, 0, &state, &ifail);
  // The call can end without an error code and still report a bad state, so both are tested.
  if (ifail == 0 && state == KI_offset_ok) return sheet.face();
  (void)sheet.delete_body();
  return MOD_FACE();
}

int MOD_FACE::centroid(FRPosition* out, double accuracy) const {
  if (isNULL() || !out) return 0;
  // Accuracies from 0 to 1 are used as given; anything else, such as -1, 5 or a NaN, falls back to
  // 0.999.
  double used = 0.999;
  if (accuracy == 0.0 || (accuracy > 0.0 && accuracy < 1.0)) used = accuracy;
  if (accuracy == 1.0) used = 1.0;
  const int list = KiListOf({data()});
  if (list == 0) return 0;
  int reals = 0, ifail = 0;
  MASSPR(list, PK_mass_c_of_g, used, &reals, &ifail);
  double centre[3] = {0.0, 0.0, 0.0};
  if (ifail == 0) GTRLLI(reals, 1, 3, centre, &ifail);
  // Both lists are freed before the error is looked at, so that a failed calculation leaves none
  // behind. The output is written only after that test.
  DeleteIfLive(std::vector<int>{list, reals});
  if (ifail != 0) return 0;
  *out = FRPosition(centre[0], centre[1], centre[2]);
  return 1;
}

int MOD_FACE::save(const char* name) const {
  if (isNULL() || !name) return 0;
  const std::string path(name);
  if (path.empty()) return 0;
  PK_BODY_t sheet = 0;
  if (PK_FACE_make_sheet_body(data(), &sheet) != PK_ERROR_no_errors) return 0;
  int ifail = 0;
  SESTPA(sheet, 5663, &ifail);
  // A refused SESTPA does not stop the save; the code is cleared so that the result depends on
  // SAVMOD alone.
  ifail = 0;
  // The name goes over as length and characters, without relying on a closing zero.
  SAVMOD(sheet, static_cast<int>(path.size()), path.data(), &ifail);
  DeleteIfLive(sheet);
  return ifail == 0 ? 1 : 0;
}
