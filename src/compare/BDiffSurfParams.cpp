/*
 * Decides under which surface kind a face is compared and reads that surface's parameters into a
 * new record. ComparisonKind comes first: MakeSurfParams needs its kind and its simplified flag
 * together, so that the parameters are read from the same surface that gave the kind.
 */
#include "compare/BDiffSurfParams.h"

#include "modeler/topology/MDLSurface.h"

namespace fr::compare {

int ComparisonKind(const MOD_FACE& face, int* simplified) {
  int kind = face.geometry().type();
  int fromSimplified = 0;
  if (kind == mil_surf_other) {
    // A face whose simplified surface is a cylinder gives kind 1 with the flag at 1. If
    // analytic_type also answers mil_surf_other, the kind stays 4 and MakeSurfParams returns null.
    kind = face.analytic_type();
    fromSimplified = 1;
  }
  if (simplified) *simplified = fromSimplified;
  return kind;
}

BDiffSurfParams* MakeSurfParams(const MOD_FACE& face, int kind, int simplified) {
  const MOD_SURFACE surface = face.geometry();
  switch (kind) {
    case mil_surf_plane: {
      auto* r = new BDiffPlaneParams();
      simplified ? face.get_analytic_plane_params(r->root, r->normal)
                 : surface.get_plane_params(r->root, r->normal);
      return r;
    }
    case mil_surf_cone: {
      auto* r = new BDiffConeParams();
      simplified ? face.get_analytic_cyl_params(r->point, r->radius, r->halfAngle, r->axis)
                 : surface.get_cyl_params(r->point, r->radius, r->halfAngle, r->axis);
      return r;
    }
    case mil_surf_sphere: {
      auto* r = new BDiffSphParams();
      simplified ? face.get_analytic_sphere_params(r->centre, r->radius)
                 : surface.get_sphere_params(r->centre, r->radius);
      return r;
    }
    case mil_surf_torus: {
      auto* r = new BDiffTorParams();
      simplified
          ? face.get_analytic_torus_params(r->centre, r->majorRadius, r->minorRadius, r->axis)
          : surface.get_torus_params(r->centre, r->majorRadius, r->minorRadius, r->axis);
      return r;
    }
    default:
      return nullptr;
  }
}

}  // namespace fr::compare
