#include "pocket/detail/FaceHolds.h"

#include "base/geometry/FRVector.h"
#include "kernel/pk_measure.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLSurface.h"

#include <cmath>

namespace fr::pocket {
namespace {

// Ten times the on-face tolerance: a point this far from the surface is on no face of it.
constexpr double kOffSurface = 1.0e-5;

// The point's distance from the face's surface when it is a plane, a cylinder or a sphere;
// -1 otherwise.
double SurfaceDistance(int face, const FRPosition& point) {
  const MOD_SURFACE surface = MOD_FACE(face).geometry();
  if (surface.isNULL()) return -1.0;
  FRPosition root;
  FRUnitVector axis;
  double radius = 0.0;
  double halfAngle = 0.0;
  switch (surface.type()) {
    case mil_surf_plane:
      if (surface.get_plane_params(root, axis) != 1) return -1.0;
      return std::fabs((point - root) % axis);
    case mil_surf_cone: {
      if (surface.get_cyl_params(root, radius, halfAngle, axis) != 1 || halfAngle != 0.0) {
        return -1.0;
      }
      const FRVector off = point - root;
      const FRVector across = off - (off % axis) * axis;
      return std::fabs(across.len() - radius);
    }
    case mil_surf_sphere:
      if (surface.get_sphere_params(root, radius) != 1) return -1.0;
      return std::fabs(point.distance(root) - radius);
    default:
      return -1.0;
  }
}

// The point lies outside a box holding the face by more than kOffSurface. The box costs no
// search, where the question whether a point off the face lies on it asks for the face's
// nearest point: callers going through a pocket's walls ask it of every wall but one.
bool OffCoverBox(int face, const FRPosition& point) {
  PK_BOX_t box{};
  if (FR_KERNEL_TOPOL_find_cover_box(face, &box) != PK_ERROR_no_errors) return false;
  const double p[3] = {point.x(), point.y(), point.z()};
  for (int k = 0; k < 3; ++k) {
    if (p[k] < box.coord[k] - kOffSurface || p[k] > box.coord[k + 3] + kOffSurface) return true;
  }
  return false;
}

}  // namespace

bool FaceHoldsPoint(int face, const FRPosition& point) {
  if (face == 0) return false;
  if (SurfaceDistance(face, point) > kOffSurface || OffCoverBox(face, point)) return false;
  return MILFace(face).IsOnFace(point, 0).GetValue() != 0;
}

}  // namespace fr::pocket
