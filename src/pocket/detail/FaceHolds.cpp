#include "pocket/detail/FaceHolds.h"

#include "base/geometry/FRVector.h"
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

}  // namespace

bool FaceHoldsPoint(int face, const FRPosition& point) {
  if (face == 0) return false;
  // Callers going through a pocket's walls ask of every wall but one: the box spares most the
  // nearest-point search.
  if (SurfaceDistance(face, point) > kOffSurface ||
      MDLFace(face).IsClearOfCoverBox(point, kOffSurface)) {
    return false;
  }
  return MILFace(face).IsOnFace(point, 0).GetValue() != 0;
}

}  // namespace fr::pocket
