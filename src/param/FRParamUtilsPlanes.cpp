// Plane, distance and volume-sense queries around profiles.

#include "param/FRParamUtils.h"

#include "base/geometry/FRConstants.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/topology/MDLCoEdge.h"
#include "param/detail/ProfileGeometry.h"
#include "simplify/SimPointTests.h"

#include <algorithm>
#include <cmath>
#include <vector>

using fr::param::detail::EndOf;
using fr::param::detail::StartOf;

namespace {

// +1 when the normal points towards the axis (dot product above the threshold), -1 when
// away from it, 0 otherwise.
int SenseSign(double m) {
  if (m > FR_KERN_RESABS) return 1;
  if (m < -FR_KERN_RESABS) return -1;
  return 0;
}

}  // namespace

// Fits a plane through points sampled from the edges: the middle of each edge, plus one more point
// on the first so that two edges still give three. Returns 0 for an empty list or when the points
// settle no plane; plane is handed on only to the last call.
int FRParamUtils::CreatePlaneFromEdges(const MODENT_LIST& edges, MOD_SURFACE& plane) {
  const int n = edges.num_ents();
  if (n == 0) return 0;
  std::vector<FRPosition> points;
  const MOD_EDGE first(edges.get(0));
  const MOD_COEDGE firstCoedge = first.coedge();
  double t0 = 0.0, t1 = 0.0;
  (void)firstCoedge.start_end_params_pos(&t0, &t1, nullptr, nullptr);
  // Despite its name, this point lies three quarters of the way along the parameter range: with t0
  // = 0 and t1 = 4 it is taken at 3.
  const FRPosition quarter = firstCoedge.param_pos(t0 + 0.75 * (t1 - t0));
  if (n == 1) {
    // Points of a straight edge lie in one line, and countless planes pass through a line.
    if (first.analytic_type() == mil_curve_line) return 0;
    // The end point is left out because on a closed edge it coincides with the start and would add
    // nothing.
    points = {first.start_pos(), first.mid_pos(), quarter};
  } else {
    for (int i = 0; i < n; ++i) points.push_back(MOD_EDGE(edges.get(i)).mid_pos());
    points.push_back(quarter);
  }
  FRPosition point;
  FRUnitVector normal;
  // A null normal gives no direction to build a plane from, so it counts as a failure even when
  // the points pass the test.
  if (simArePointsCoplanar(points.data(), static_cast<int>(points.size()), point, normal) != 1 ||
      normal == FRNullVector) {
    return 0;
  }
  return MIL_MODELER::mil_modeler.CreatePlaneSurface(point, normal, plane);
}

int FRParamUtils::FindDistPointAndPlane(FRPosition point, MOD_SURFACE& plane, double& distance) {
  if (plane.type() != mil_surf_plane) return 0;
  FRPosition root;
  FRUnitVector normal;
  if (plane.get_plane_params(root, normal) != 1) return 0;
  // Only the part of the offset along the normal counts. With root (0,0,2), normal (0,0,1) and
  // point (5,1,-1) the dot product is -3 and the distance 3.
  distance = std::fabs((point - root) % normal);
  return 1;
}

int FRParamUtils::FindDistParallelSurfs(MOD_SURFACE& first, MOD_SURFACE& second,
                                        double& distance) {
  FRPosition r1, r2;
  FRUnitVector n1, n2;
  if (first.get_plane_params(r1, n1) != 1 || second.get_plane_params(r2, n2) != 1) return 0;
  if (parallel(n1, n2) == 0) return 0;
  // Parallel planes are equally far apart everywhere, so the root point of the first one stands
  // for the whole plane.
  return FindDistPointAndPlane(r1, second, distance);
}

int FRParamUtils::FindDistEdgesAndPlane(const MODENT_LIST& edges, MOD_SURFACE& plane,
                                        double& smallest, double& largest) {
  FRPosition root;
  FRUnitVector normal;
  if (plane.get_plane_params(root, normal) != 1) return 0;
  // With an empty list the method still returns 1, with largest at 0 and smallest as the caller
  // passed it.
  largest = 0.0;
  // Both extreme points are measured unsigned: below the plane the farthest point along the
  // normal is the nearest one.
  for (int i = 0; i < edges.num_ents(); ++i) {
    FRPosition high, low;
    MOD_EDGE(edges.get(i)).coedge().get_maxmin_points(normal, high, low);
    // For an edge lying wholly below the plane, with high at -2 and low at -9, a is 2 and b is 9:
    // high then supplies smallest and low supplies largest.
    const double a = std::fabs((high - root) % normal);
    const double b = std::fabs((low - root) % normal);
    largest = std::max(largest, std::max(a, b));
    smallest = i == 0 ? std::min(a, b) : std::min(smallest, std::min(a, b));
  }
  return 1;
}

// Gives two vectors perpendicular to v and to each other; neither is normalised. Returns 0 for a
// null pointer or when no component of v reaches FR_RESABS, because the method divides by the
// component it picks.
int FRParamUtils::GetPerpendicularVector(FRVector& v, FRVector* first, FRVector* second) {
  if (!first || !second) return 0;
  int c = -1;
  for (int i = 0; i < 3 && c < 0; ++i) {
    if (std::fabs(v[i]) >= FR_RESABS) c = i;
  }
  if (c < 0) return 0;
  FRVector w(1.0, 1.0, 1.0);
  // Solves v % w = 0 for the one component not fixed at 1. For v = (2,3,4), c is 0 and w becomes
  // (-3.5,1,1), whose dot product with v is -7 + 3 + 4 = 0.
  w[c] = -(v[(c + 1) % 3] + v[(c + 2) % 3]) / v[c];
  *first = w;
  *second = v * w;
  return 1;
}

// Finds the body edge that matches the first segment of the profile. The result is an index into
// the list that all_edges fills, not an entity tag, and -1 means no match or unusable input.
int FRParamUtils::GetFirstEdgeDiplacementID(FRProfile* profile, const MOD_BODY& body) {
  if (body.isNULL() || !profile || profile->num_entry() == 0 || !(*profile)[0]) return -1;
  const FRProfileSegment& segment = *(*profile)[0];
  const MOD_CURVE curve(segment.GetCurve());
  const FRPosition start = StartOf(segment), end = EndOf(segment);
  double t0 = 0.0, t1 = 0.0;
  if (curve.GetParam(start, t0) != 1 || curve.GetParam(end, t1) != 1) return -1;
  // The end points alone can't tell apart two arcs that share them, such as the halves of a
  // circle, so a point halfway along the segment is compared too.
  const FRPosition reference = curve.eval_position((t0 + t1) / 2.0);
  MODENT_LIST edges;
  (void)body.all_edges(edges);
  for (int i = 0; i < edges.num_ents(); ++i) {
    const MOD_EDGE edge(edges.get(i));
    const FRPosition s = edge.start_pos(), e = edge.end_pos();
    // The edge may run against the segment, so its ends are accepted in either order.
    if (edge.mid_pos() == reference && ((s == start && e == end) || (s == end && e == start))) {
      return i;
    }
  }
  return -1;
}

// Returns 1 when the face normal points towards the axis at the middle of one boundary coedge and
// away from it at another, as on a torus face reaching from the inner to the outer side of the
// tube. Failed queries and other kinds of surface give 0.
int FRParamUtils::IsMixedVolTypeFace(MOD_FACE& face) {
  if (face.isNULL()) return 0;
  const MILFace mil(face.data());
  MILSurfaceType kind = MIL_SURFACE_UNKNOWN;
  int simplified = 0;
  FRPosition axisPoint;
  FRUnitVector axis;
  double d1 = 0.0, d2 = 0.0;
  if (mil.GetSimplifiedSurfParams2(kind, simplified, axisPoint, axis, d1, d2).GetStatus() !=
      MIL_STATUS_OK) {
    return 0;
  }
  if (kind != MIL_SURFACE_TORUS && kind != MIL_SURFACE_REVOLVE) return 0;
  MODENT_LIST outer, inner;
  face.all_coedges(&outer, &inner);
  int reference = 0;
  for (const MODENT_LIST* list : {&outer, &inner}) {
    for (int i = 0; i < list->num_ents(); ++i) {
      const FRPosition p = MOD_COEDGE(list->get(i)).mid_pos();
      // d points from p straight to the axis, so its dot product with the normal is positive where
      // the face looks towards the axis.
      const FRUnitVector d = normalise(p.project(axisPoint, axis) - p);
      const int sign = SenseSign(face.normal(p) % d);
      if (sign == 0) continue;
      // The first midpoint with a clear sign becomes the reference, and one later midpoint of the
      // opposite sign settles the answer.
      if (reference == 0) {
        reference = sign;
      } else if (sign != reference) {
        return 1;
      }
    }
  }
  return 0;
}

// Makes the same test as IsMixedVolTypeFace, but along the stretch of a curve between start and
// end. running is 1 when the second surface parameter changes along the curve; other values select
// the first.
int FRParamUtils::IsMixedVolTypeCurve(MOD_CURVE& curve, MOD_FACE& face, const FRPosition& start,
                                      const FRPosition& end, const int running) {
  if (curve.isNULL() || face.isNULL()) return 0;
  FRUnitVector axis;
  FRPosition axisPoint;
  m_controls.GetRevolveAxisInfo(axis, axisPoint);
  const MOD_SURFACE surface = face.geometry();
  double t1 = 0.0, t2 = 0.0;
  (void)curve.GetParam(start, t1);
  (void)curve.GetParam(end, t2);
  int closed = 0;
  double period = 0.0;
  (void)GetCurvePeriodicity(curve, &closed, &period);
  // Two points on a closed curve bound two arcs. ChooseArc gets the running surface parameter at
  // both ends and at the middle, together with the period, and the samples below use t1 and t2 as
  // it leaves them.
  if (closed) {
    const int r = running == 1 ? 1 : 0;
    double suv[2] = {0.0, 0.0}, euv[2] = {0.0, 0.0}, muv[2] = {0.0, 0.0};
    (void)surface.param(start, suv);
    (void)surface.param(end, euv);
    (void)surface.param(curve.eval_position((t1 + t2) / 2.0), muv);
    fr::param::detail::ChooseArc(suv[r], euv[r], muv[r], t2 + FR_RESABS < t1, period, t1, t2);
  }
  // Exactly towards or away from the axis counts as neither, like perpendicular to it.
  auto signAt = [&](double t) {
    const FRPosition p = curve.eval_position(t);
    const FRUnitVector d = normalise(p.project(axisPoint, axis) - p);
    FRUnitVector n;
    if (surface.eval_position(p, nullptr, nullptr, nullptr, nullptr, &n) != 1) return 0;
    // The surface normal is turned round on a face of opposite sense, so the sign refers to the
    // face and not to its surface.
    if (face.sense() == 0) n = -n;
    const double m = n % d;
    if (m > FR_KERN_RESABS && m <= 1.0 - FR_KERN_RESABS) return 1;
    if (m >= -1.0 + FR_KERN_RESABS && m < -FR_KERN_RESABS) return -1;
    return 0;
  };
  const int s1 = signAt(t1), s2 = signAt(t2);
  // Opposite signs at the two ends already prove a change, so the inner samples are taken only
  // when the ends don't decide.
  if (s1 != 0 && s2 != 0 && s1 != s2) return 1;
  int reference = 0, previous = 0;
  for (int i = 1; i <= 8; ++i) {
    // With t1 = 0 and t2 = 10 the samples fall at 1, 2 and so on up to 8.
    int sign = signAt(t1 + i * (t2 - t1) / 10.0);
    // A sample without a clear sign takes over the one before it, so passing through zero isn't
    // itself counted as a change.
    if (sign == 0) sign = previous;
    if (i == 1) {
      reference = sign;
    } else if (reference != 0 && sign != 0 && sign != reference) {
      return 1;
    }
    previous = sign;
  }
  return 0;
}
