/*
 * Builds from one analytic face a larger face on the same surface, sized by the diagonal of the
 * given box. Extend chooses by surface type: a plane gives a disc, a cylinder a band, a cone a
 * full turn of its generating line. Other surfaces and failed steps give a null face. A face that
 * is returned belongs to a body newly made for it, and that body has to live as long as the face
 * is used.
 */
#include "core/solids/construction/FscExtend.h"

#include "base/geometry/FRConstants.h"
#include "core/solids/construction/FscMethod.h"
#include "kernel/ki.h"
#include "kernel/ki_model.h"
#include "kernel/pk_session.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLLoop.h"

#include <algorithm>
#include <cmath>

namespace {

// A unit vector at right angles to a.
FRUnitVector Across(const FRUnitVector& a) {
  // An axis along z would leave a zero vector to normalise, hence the fixed x direction. Otherwise
  // a = (0.6, 0.8, 0) gives (-0.8, 0.6, 0).
  if (std::fabs(a.x()) < FR_RESABS && std::fabs(a.y()) < FR_RESABS) return FRUnitVector(1, 0, 0);
  return normalise(FRVector(-a.y(), a.x(), 0.0));
}

double Diagonal(const FRBox& box) { return (box.high() - box.low()).len(); }

MOD_FACE Disc(const MOD_FACE& face, const FRBox& box) {
  FRPosition root;
  FRUnitVector normal;  // the face's own: reversed with a reversed face
  if (!face.get_analytic_plane_params(root, normal)) return MOD_FACE();
  const double r = Diagonal(box) / 2.0;
  if (r <= FR_RESABS) return MOD_FACE();
  const FRBox own = face.get_box();
  const FRPosition m = own.mid();
  // The middle of the face's box need not lie in the plane, so it is moved there along the normal:
  // with normal z, root at z = 5 and m = (2, 3, 4) the centre is (2, 3, 5).
  const FRPosition c = m + normal * ((root - m) % normal);
  const FRUnitVector u = Across(normal);
  // The rim is given as two half circles between opposite points, both about the same centre.
  const FRPosition points[2] = {c + u * r, c - u * r};
  const mil_curve_type kinds[2] = {mil_curve_circle, mil_curve_circle};
  double radii[2] = {r, r};
  const FRPosition centres[2] = {c, c};
  const MOD_BODY sheet =
      MIL_MODELER::mil_modeler.CreateSheetBody(2, points, normal, kinds, radii, centres);
  return sheet.isNULL() ? MOD_FACE() : sheet.face();
}

// The cylinder about the axis from P - L A to P + L A.
MOD_FACE Band(const FRBox& box, const FRPosition& p, const FRUnitVector& a, double radius) {
  if (radius <= FR_RESABS) return MOD_FACE();
  const double l = Diagonal(box);
  if (l <= FR_RESABS) return MOD_FACE();
  const MOD_BODY body = MIL_MODELER::mil_modeler.create_body_from_cyl(p - a * l, a, radius, 2 * l);
  if (body.isNULL()) return MOD_FACE();
  MODENT_LIST faces;
  (void)body.all_faces(faces);
  // The body has more faces than its side; mil_surf_cone covers cylinders as well and picks the
  // side out.
  for (int i = 0; i < faces.num_ents(); ++i) {
    const MOD_FACE f(faces.get(i));
    if (f.analytic_type() == mil_surf_cone) return f;
  }
  MOD_BODY doomed = body;
  (void)doomed.delete_body();
  return MOD_FACE();
}

// The slope of the face's cone (radius gained per unit along the axis), signed by which way the
// face itself widens: read off the point of its boundary farthest along the axis from P.
bool ConeSlope(const MOD_FACE& face, const FRPosition& p, const FRUnitVector& a, double radius,
               double half, double& slope) {
  MODENT_LIST edges;
  fsc_get_face_edges(face, edges);
  double best = 0.0, measured = 0.0;
  for (int i = 0; i < edges.num_ents(); ++i) {
    const MOD_COEDGE c = MOD_EDGE(edges.get(i)).coedge();
    if (c.isNULL()) continue;
    for (const FRPosition& q : {c.start_pos(), c.mid_pos()}) {
      const double s = (q - p) % a;
      // As best starts at 0, points level with P are skipped, which also keeps s from being zero
      // in the division. With radius 5, a point 7 from the axis measures 0.5 at s = 4, but -0.5 at
      // s = -4, where the cone widens against the axis.
      if (std::fabs(s) <= best) continue;
      best = std::fabs(s);
      measured = (((q - p) - a * s).len() - radius) / s;
    }
  }
  if (best <= FR_RESABS) return false;
  slope = std::copysign(std::tan(std::fabs(half)), measured);
  return true;
}

// The full turn of the face's cone over the axis from P - L A to P + L A, stopped at the apex.
MOD_FACE Cone(const MOD_FACE& face, const FRBox& box, const FRPosition& p, const FRUnitVector& a,
              double radius, double half) {
  const double l = Diagonal(box);
  double k = 0.0;
  if (l <= FR_RESABS || !ConeSlope(face, p, a, radius, half, k) || std::fabs(k) < FR_RESABS) {
    return MOD_FACE();
  }
  double lo = -l, hi = l;
  // The radius at s is radius + k s. With radius 5, k = 0.5 and l = 25 it vanishes at s = -10, so
  // the span becomes -10 to 25 with end radii 0 and 17.5. Clamping at 0 below keeps rounding from
  // pushing the tip across the axis.
  const double apex = -radius / k;
  if (apex > lo && apex < hi) (apex < 0 ? lo : hi) = apex;
  const FRUnitVector u = Across(a);
  const FRPosition q1 = p + a * lo + u * std::max(0.0, radius + k * lo);
  const FRPosition q2 = p + a * hi + u * std::max(0.0, radius + k * hi);
  const FRVector d = q2 - q1;
  const double start[3] = {q1.x(), q1.y(), q1.z()}, end[3] = {q2.x(), q2.y(), q2.z()};
  const double dir[3] = {d.x(), d.y(), d.z()}, at[3] = {p.x(), p.y(), p.z()};
  const double axis[3] = {a.x(), a.y(), a.z()};
  int line = 0, trimmed = 0, wire = 0, laterals = 0, ifail = 0;
  double t0 = 0.0, t1 = 0.0;
  // Each call runs only if those before it left ifail at 0. The two parameters are sorted for the
  // trim, whichever way the line runs.
  CRLICU(start, dir, &line, &ifail);
  if (ifail == 0) ENPAPC(line, start, &t0, &ifail);
  if (ifail == 0) ENPAPC(line, end, &t1, &ifail);
  if (ifail == 0) CRTRCU(line, std::min(t0, t1), std::max(t0, t1), &trimmed, &ifail);
  if (ifail == 0) CRBYGE(trimmed, &wire, &ifail);
  if (ifail == 0) SWIENT(wire, at, axis, -2.0 * FR_PI, &laterals, &ifail);
  if (ifail != 0) return MOD_FACE();
  // The swing returns a list, which must hold exactly one face; the list is deleted before the
  // outcome is tested, so it goes in either case.
  int n = 0;
  KI_list_length(laterals, &n, &ifail);
  int made = 0;
  if (ifail == 0 && n == 1) GTTGLI(laterals, 1, 1, &made, &ifail);
  (void)PK_ENTITY_delete(1, &laterals);
  if (ifail != 0 || n != 1 || made == 0) return MOD_FACE();
  const MOD_FACE spun(made);
  if (!spun.loop().isNULL()) {
    MODENT_LIST first;
    fsc_get_face_edges(spun, first);
    (void)MOD_BODY(wire).merge_edgelist(first);
  }
  return spun;
}

}  // namespace

MOD_FACE surf_extender_fearec::Extend(const FRBox& box) const {
  if (m_face.isNULL()) return MOD_FACE();
  switch (m_face.analytic_type()) {
    case mil_surf_plane:
      return Disc(m_face, box);
    case mil_surf_cone: {
      FRPosition p;
      FRUnitVector a;
      double radius = 0.0, half = 0.0;
      if (!m_face.get_analytic_cyl_params(p, radius, half, a)) return MOD_FACE();
      return std::fabs(half) > FR_RESABS ? Cone(m_face, box, p, a, radius, half)
                                         : Band(box, p, a, radius);
    }
    default:
      return MOD_FACE();
  }
}
