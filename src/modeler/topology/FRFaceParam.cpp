/*
 * Reduces a face tag to a type code and plain doubles. The constructor classifies the face once,
 * while each GetParams call builds a new handle from the stored tag and queries again, so the
 * parameters follow the face as it is then and the type stays as stored.
 */
#include "modeler/topology/FRFaceParam.h"

#include "modeler/topology/MDLFace.h"

namespace {

void CopyOut(const FRVector& v, double* const out) {
  // A null array skips that value, so a caller can ask for just one of the two.
  if (!out) return;
  out[0] = v.x();
  out[1] = v.y();
  out[2] = v.z();
}

}  // namespace

FRFaceParam::FRFaceParam(int face) : m_face(face) { SetType(); }

void FRFaceParam::SetType() {
  switch (MOD_FACE(m_face).analytic_type()) {
    case mil_surf_plane:
      m_type = FR_FACE_PLANAR;
      break;
    // Cylinders arrive here too, as cones with a zero half-angle.
    case mil_surf_cone:
      m_type = FR_FACE_CONICAL;
      break;
    case mil_surf_sphere:
      m_type = FR_FACE_SPHERICAL;
      break;
    default:
      m_type = FR_FACE_OTHER;
      break;
  }
}

bool FRPlanarFaceParam::GetParams(double* const point, double* const normal) const {
  FRPosition p;
  FRUnitVector n;
  (void)MOD_FACE(m_face).get_analytic_plane_params(p, n);
  CopyOut(FRVector(p.x(), p.y(), p.z()), point);
  CopyOut(n, normal);
  return true;
}

bool FRConicalFaceParam::GetParams(double* const origin, double& radius, double& halfAngle,
                                   double* const axis) const {
  FRPosition p;
  FRUnitVector a;
  (void)MOD_FACE(m_face).get_analytic_cyl_params(p, radius, halfAngle, a);
  CopyOut(FRVector(p.x(), p.y(), p.z()), origin);
  CopyOut(a, axis);
  return true;
}

bool FRSphericalFaceParam::GetParams(double* const centre, double& radius) const {
  FRPosition p;
  (void)MOD_FACE(m_face).get_analytic_sphere_params(p, radius);
  CopyOut(FRVector(p.x(), p.y(), p.z()), centre);
  return true;
}
