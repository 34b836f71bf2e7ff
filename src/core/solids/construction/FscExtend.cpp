#include "core/solids/construction/FscExtend.h"

#include "base/geometry/FRConstants.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/topology/MDLBody.h"

#include <cmath>

namespace {

// A unit vector at right angles to a.
FRUnitVector Across(const FRUnitVector& a) {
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
  const FRPosition c = m + normal * ((root - m) % normal);
  const FRUnitVector u = Across(normal);
  const FRPosition points[2] = {c + u * r, c - u * r};
  const mil_curve_type kinds[2] = {mil_curve_circle, mil_curve_circle};
  double radii[2] = {r, r};
  const FRPosition centres[2] = {c, c};
  const MOD_BODY sheet =
      MIL_MODELER::mil_modeler.CreateSheetBody(2, points, normal, kinds, radii, centres);
  return sheet.isNULL() ? MOD_FACE() : sheet.face();
}

MOD_FACE Band(const MOD_FACE& face, const FRBox& box) {
  FRPosition p;
  FRUnitVector a;
  double radius = 0.0, half = 0.0;
  if (!face.get_analytic_cyl_params(p, radius, half, a)) return MOD_FACE();
  if (std::fabs(half) > FR_RESABS || radius <= FR_RESABS) return MOD_FACE();
  const double l = Diagonal(box);
  if (l <= FR_RESABS) return MOD_FACE();
  const MOD_BODY body = MIL_MODELER::mil_modeler.create_body_from_cyl(p - a * l, a, radius, 2 * l);
  if (body.isNULL()) return MOD_FACE();
  MODENT_LIST faces;
  (void)body.all_faces(faces);
  for (int i = 0; i < faces.num_ents(); ++i) {
    const MOD_FACE f(faces.get(i));
    if (f.analytic_type() == mil_surf_cone) return f;
  }
  MOD_BODY doomed = body;
  (void)doomed.delete_body();
  return MOD_FACE();
}

}  // namespace

MOD_FACE surf_extender_fearec::Extend(const FRBox& box) const {
  if (m_face.isNULL()) return MOD_FACE();
  switch (m_face.analytic_type()) {
    case mil_surf_plane:
      return Disc(m_face, box);
    case mil_surf_cone:
      return Band(m_face, box);
    default:
      return MOD_FACE();
  }
}
