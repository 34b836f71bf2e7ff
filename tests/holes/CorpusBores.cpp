/*
 * Finds bores from face geometry alone. IsBore starts from one face that IsConcaveCylinder
 * accepts, gathers its neighbours on the same surface and adds up their Span values until the
 * whole group is known.
 */
#include "CorpusBores.h"

#include "modeler/handles/MDLEntList.h"

#include <algorithm>
#include <cmath>

namespace fr::holes_test {

bool IsConcaveCylinder(const MOD_FACE& face, double& radius, FRPosition& point,
                       FRUnitVector& axis) {
  double half = 1.0;
  if (face.analytic_type() != mil_surf_cone ||
      !face.get_analytic_cyl_params(point, radius, half, axis) || std::fabs(half) > 1e-9) {
    return false;
  }
  const FRPosition p = face.getPointOnFace();
  const FRVector toAxis = p.project(point, axis) - p;
  // The vector runs from the face towards the axis, so a positive product means the normal points
  // into the empty middle.
  return face.normal(p) % normalise(toAxis) > 0.5;
}

double Span(const MOD_FACE& face) {
  double uv[4] = {0, 0, 0, 0};
  (void)face.GetUVBounds(uv);
  return uv[1] - uv[0];
}

bool IsBore(const MOD_FACE& face, double& radius, std::vector<int>& group) {
  FRPosition point;
  FRUnitVector axis;
  if (!IsConcaveCylinder(face, radius, point, axis)) return false;
  group = {face.data()};
  double span = 0.0;
  // The group grows while it is walked, hence the index; two half faces add up to pi + pi.
  for (size_t i = 0; i < group.size(); ++i) {
    const MOD_FACE member(group[i]);
    span += Span(member);
    MODENT_LIST adjacent;
    member.get_adjacent_faces(adjacent);
    for (int j = 0; j < adjacent.num_ents(); ++j) {
      const int other = adjacent.get(j);
      if (std::find(group.begin(), group.end(), other) != group.end()) continue;
      if (MOD_FACE(other).geometry_is_same(face)) group.push_back(other);
    }
  }
  return span > kFullTurn - 1e-6;
}

}  // namespace fr::holes_test
