/*
 * Measures faces, arcs and the two sides of each arc with the modeler, and keeps the results in
 * info records that the attributes read. Each compute_info allocates its record on the first call
 * and refills it on later ones. An arc's compute_info also fills both its coarcs, and it takes the
 * axes straight from the faces, so nodes and arcs can be computed in either order. Normals and
 * axes are combined with * as the cross product and % as the dot product.
 */
#include "userfeature/graph/udf_element.h"

#include "base/geometry/FRConstants.h"
#include "geomutil/FRCoedgeUtil.h"
#include "geomutil/FRDts.h"
#include "geomutil/FREdgeUtil.h"
#include "geomutil/FRFaceUtil.h"
#include "geomutil/FRVertexUtil.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLLoop.h"
#include "modeler/topology/MDLSurface.h"

#include <cmath>

namespace {

// Samples of a dihedral angle within this of the middle one (radians) make it constant.
constexpr double kConstantAngleBand = 0.01;

// The count less the redundant coedges among those collected, unless that leaves nothing.
int CountLessRedundant(FRDts& dts, const MOD_FACE& face, FRConvexity kind) {
  MODENT_LIST outer;
  const int count = dts.GetCoedgesOfConvexityType(face, kind, &outer, nullptr);
  const int redundant = dts.GetNumRedundantEdges(outer);
  // With 4 coedges of which 1 is redundant the answer is 3; with all 4 redundant it stays 4, so a
  // face that has such coedges does not count as having none.
  return redundant < count ? count - redundant : count;
}

int SurfaceCode(const MOD_FACE& face) {
  FRFaceUtil util;
  switch (util.GetSimplifiedSurfaceType(face)) {
    case mil_surf_plane:
      return udf_surface_plane;
    case mil_surf_cone: {
      mil_surf_type type = mil_surf_unknown;
      int simplified = 0;
      FRPosition point;
      FRUnitVector axis;
      double d1 = 0.0, halfAngle = 0.0;
      (void)face.surf_params(type, simplified, point, axis, d1, halfAngle);
      // The modeler has one type for cones and cylinders; a half angle of practically zero makes
      // it a cylinder.
      return std::fabs(halfAngle) < FR_RESNOR ? udf_surface_cylinder : udf_surface_cone;
    }
    case mil_surf_sphere:
      return udf_surface_sphere;
    case mil_surf_torus:
      return udf_surface_torus;
    case mil_surf_other:
      return udf_surface_other;
    default:
      return udf_surface_none;
  }
}

int VolumeSense(const MOD_FACE& face) {
  const FRPosition p = face.getPointOnFace();
  const FRUnitVector n = face.normal(p);
  FRPosition axisPoint;
  FRUnitVector axis;
  double radius = 0.0, halfAngle = 0.0;
  if (!face.get_analytic_cyl_params(axisPoint, radius, halfAngle, axis)) return 0;
  const FRUnitVector toAxis = normalise(p.project(axisPoint, axis) - p);
  const double d = toAxis % n;
  if (std::fabs(d) < FR_KERN_RESABS) return 0;
  // On a cylinder of radius 5 about z, the point (5,0,0) has (-1,0,0) towards the axis. An outward
  // normal of (1,0,0) gives d = -1 and the answer 1, a boss; a hole's normal (-1,0,0) gives d = 1
  // and the answer -1.
  return d < 0.0 ? 1 : -1;
}

double Dihedral(const MOD_COEDGE& c, double t0, const MOD_COEDGE& p, double t1) {
  const FRUnitVector na = c.param_norm(t0);
  const FRUnitVector nb = p.param_norm(t1);
  // The angle between the two face normals, from 0 where the faces run on smoothly to pi where
  // they fold back. It has no sign, so a convex and a concave square edge both give pi/2. atan2
  // stays accurate near 0 and pi, where an arc cosine would not.
  return std::atan2((na * nb).len(), na % nb);
}

}  // namespace

int udf_face_axis(const MOD_FACE& face, FRUnitVector& direction, FRPosition& point) {
  // Cleared first, so that an answer of 0 leaves a null direction and point instead of the
  // caller's old values.
  direction = FRUnitVector();
  point = FRPosition();
  if (face.data() == 0) return 0;
  const MOD_SURFACE surface = face.geometry();
  FRUnitVector axis;
  FRPosition root;
  double r1 = 0.0, r2 = 0.0;
  int found = 0;
  switch (surface.type()) {
    case mil_surf_plane:
      found = surface.get_plane_params(root, axis);
      break;
    case mil_surf_cone:
      found = surface.get_cyl_params(root, r1, r2, axis);
      break;
    case mil_surf_torus:
      found = surface.get_torus_params(root, r1, r2, axis);
      break;
    default: {
      // A spline face simplified to a plane, cone or torus takes the simplified surface's
      // axis: its surface-type code comes from the simplified type, and a plane coded so
      // without a normal would be coaxial with every other plane.
      mil_surf_type type = mil_surf_unknown;
      int simplified = 0;
      if (!face.surf_params(type, simplified, root, axis, r1, r2)) return 0;
      if (type != mil_surf_plane && type != mil_surf_cone && type != mil_surf_torus) return 0;
      if (axis.len() < FR_RESNOR) return 0;
      if (type == mil_surf_plane) {
        // The fitted plane's normal has no sense of its own: the face's outward normal.
        const FRUnitVector outward = face.normal(face.getPointOnFace());
        direction = (outward % axis) < 0.0 ? -axis : axis;
        point = root;
        return 1;
      }
      found = 1;
    }
  }
  if (!found) return 0;
  // Two faces on the same surface with opposite senses thus get opposite directions.
  direction = face.sense() == 0 ? -axis : axis;
  point = root;
  return 1;
}

void udf_node::compute_info() {
  if (!m_info) m_info = new udf_node_info();
  udf_node_info& info = *m_info;
  FRDts dts;
  info.dts1 = CountLessRedundant(dts, m_face, FR_CONVEXITY_CONVEX);
  info.dts2 = CountLessRedundant(dts, m_face, FR_CONVEXITY_CONCAVE);
  info.dts3 = dts.GetNumInnerLoops(m_face);
  info.dts4 = dts.GetNumConvexityTransitions(m_face);
  info.dts5 = m_face.num_external_loops();
  info.dts6 = dts.GetNumChainsOfConcaveVertices(m_face);
  info.surface_type = SurfaceCode(m_face);
  (void)udf_face_axis(m_face, info.axis_direction, info.axis_point);
  // Reads the surface_type set above, so it has to come after it.
  info.volume_sense =
      info.surface_type == udf_surface_cone || info.surface_type == udf_surface_cylinder
          ? VolumeSense(m_face)
          : 0;
}

void udf_coarc::compute_info() {
  if (!m_info) m_info = new udf_coarc_info();
  fill();
}

// Refreshes only what compute_info has made before; a coarc without a record stays without one.
void udf_coarc::recompute_info() {
  if (m_info) fill();
}

void udf_coarc::fill() {
  udf_coarc_info& info = *m_info;
  // Reset before any return, so a refill cannot keep an opposite coedge from an earlier state of
  // the face.
  info.opposite_coedge = MOD_COEDGE();
  if (m_coedge.data() == 0) return;
  info.inner_loop = m_coedge.loop().external() == 0 ? 1 : 0;
  FRVertexUtil vertices;
  // Compares the vertex convexity at the coedge's end with that at its start; convex at one and
  // concave at the other gives 1.
  info.convexity_transition = vertices.GetVertexConvexity(m_coedge, m_coedge.next()) !=
                                      vertices.GetVertexConvexity(m_coedge.previous(), m_coedge)
                                  ? 1
                                  : 0;
  // Opposite coedges are looked for on external loops only; for an inner loop the field stays
  // null.
  if (info.inner_loop) return;
  MODENT_LIST facing;
  FRCoedgeUtil coedges;
  coedges.GetOppositeFacingCoedges(m_coedge, &facing, 0);
  if (facing.num_ents() == 1) {
    info.opposite_coedge = MOD_COEDGE(facing.get(0));
  } else if (facing.num_ents() > 1) {
    // Among several facing coedges the nearest in space is taken; with no candidate at all the
    // field stays null.
    info.opposite_coedge = coedges.GetClosestCoedgeIn3D(m_coedge, facing, nullptr, nullptr);
  }
}

// The coedge must belong to the first node's face and its partner to the second's, since each side
// is measured on its own coedge.
udf_arc::udf_arc(const MOD_COEDGE& coedge, const udf_node& first, const udf_node& second)
    : m_coarc0(coedge, first), m_coarc1(coedge.partner(), second) {}

int udf_arc::convexity_sign() const {
  const int c = convexity();
  if (MILIsConvexEdgeClass(c)) return 2;
  if (MILIsConcaveEdgeClass(c)) return 1;
  return 0;
}

void udf_arc::compute_info() {
  if (!m_info) m_info = new udf_arc_info();
  udf_arc_info& info = *m_info;
  const MOD_COEDGE c = m_coarc0.coedge();
  if (c.data() != 0) {
    // The other side: the partner, or for an arc across a blend the coedge of the face on
    // the blend's far side, so that the angle is that of the edge the blend replaced.
    const MOD_COEDGE p = m_coarc1.coedge().data() != 0 ? m_coarc1.coedge() : c.partner();
    const MOD_EDGE edge = c.edge();

    FREdgeUtil edges;
    const int cls = edges.GetMidConvexity(edge);
    info.convexity = cls >= MIL_EDGE_CONVEX && cls <= MIL_EDGE_SMOOTH_FLAT ? cls : 5;
    const int kind = edge.geometry().type();
    info.curve_type = kind >= mil_curve_line && kind <= mil_curve_trimmed ? kind : mil_curve_none;

    double s0 = 0.0, e0 = 0.0, s1 = 0.0, e1 = 0.0;
    (void)c.start_end_params_pos(&s0, &e0, nullptr, nullptr);
    (void)p.start_end_params_pos(&s1, &e1, nullptr, nullptr);
    const double middle = Dihedral(c, s0 + 0.5 * (e0 - s0), p, s1 + 0.5 * (e1 - s1));
    // The two coedges run in opposite directions, so a fraction along c pairs with the remaining
    // fraction along p. With c from 0 to 4 and p from 10 to 14, the start pairs 0 with 14, the
    // quarter 1 with 13 and the middle 2 with 12.
    const double start = Dihedral(c, s0, p, e1);
    const double quarter = Dihedral(c, s0 + 0.25 * (e0 - s0), p, s1 + 0.75 * (e1 - s1));
    if (std::fabs(start - middle) <= kConstantAngleBand &&
        std::fabs(quarter - middle) <= kConstantAngleBand) {
      info.angle = middle;
      info.is_angle_constant = 1;
    } else {
      const double third = Dihedral(c, s0 + 0.75 * (e0 - s0), p, s1 + 0.25 * (e1 - s1));
      // The fourth sample is needed only here. Samples of 0.8, 1.0, 0.9 and 1.1 give 0.95, a mean
      // that udf_angle and udf_right_angle do not use for new attributes because the constant flag
      // is 0.
      info.angle = (start + middle + quarter + third) / 4.0;
      info.is_angle_constant = 0;
    }
  }

  FRUnitVector a0, a1;
  FRPosition p0, p1;
  if (udf_face_axis(m_coarc0.node().face(), a0, p0) &&
      udf_face_axis(m_coarc1.node().face(), a1, p1)) {
    // The absolute dot product drops the sense of the axes: opposed normals give 0, not pi.
    info.analytic_angle = std::atan2((a0 * a1).len(), std::fabs(a0 % a1));
    info.is_analytic = 1;
  } else {
    // analytic_angle is not written here, so it has a meaning only while is_analytic is 1.
    info.is_analytic = 0;
  }

  if (c.data() != 0) info.direction = c.mid_tangent();
  // Done before the return below, so both coarcs have records even when the arc has no coedge.
  m_coarc0.compute_info();
  m_coarc1.compute_info();
  if (c.data() == 0) return;

  // The run of consecutive edges c's face shares with one neighbour, walked both ways; a
  // loop shared whole with the neighbour stops where the walk comes round again.
  MOD_COEDGE first = c;
  // If c is the second of three edges shared with one neighbour, first ends on edge one and last
  // on edge three. In a loop c, e2, e3 shared whole, this walk stops at e2 and the forward one at
  // e3, each just before it would reach c again.
  for (MOD_COEDGE prev = first.previous();
       prev.data() != c.data() &&
       prev.owner_face_partner().data() == first.owner_face_partner().data();
       prev = first.previous()) {
    first = prev;
  }
  MOD_COEDGE last = c;
  for (MOD_COEDGE next = last.next();
       next.data() != c.data() &&
       next.owner_face_partner().data() == last.owner_face_partner().data();
       next = last.next()) {
    last = next;
  }
  info.run_start = first.start_pos();
  info.run_end = last.end_pos();
  // The middle of c itself, not of the whole run.
  info.mid_point = c.mid_pos();
}

// Measures the two sides again and leaves the arc's own angles, convexity and run as they were.
void udf_arc::recompute_coarc_infos() {
  m_coarc0.recompute_info();
  m_coarc1.recompute_info();
}
