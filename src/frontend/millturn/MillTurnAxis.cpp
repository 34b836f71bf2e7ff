/*
 * Sums the area of the conical and toroidal faces of a body per common axis and returns the axis
 * with the largest sum. Each face either joins the first candidate on the same line or starts a
 * new one. The winner's direction is then given a fixed sign, so opposite directions give the same
 * answer.
 */
#include "frontend/millturn/MillTurnAxis.h"

#include "base/geometry/FRConstants.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"

#include <cmath>
#include <vector>

namespace {

struct TurnedAxis {
  FRPosition point;
  FRUnitVector axis;
  double area = 0.0;
};

}  // namespace

int FindMillTurnAxis(int body, double axis[3], double position[3]) {
  MODENT_LIST faces;
  (void)MOD_BODY(body).all_faces(faces);
  std::vector<TurnedAxis> found;
  for (int i = 0; i < faces.num_ents(); ++i) {
    const MOD_FACE face(faces.get(i));
    mil_surf_type type = mil_surf_unknown;
    int simplified = 0;
    FRPosition point;
    FRUnitVector direction;
    double d1 = 0.0, d2 = 0.0;
    if (!face.surf_params(type, simplified, point, direction, d1, d2)) continue;
    if (type != mil_surf_cone && type != mil_surf_torus) continue;
    if (direction == FRNullUnitVector) continue;
    const double area = face.area();
    bool joined = false;
    for (TurnedAxis& a : found) {
      // Parallel directions alone are not enough: two parallel holes side by side share a
      // direction, but the point of one lies off the axis of the other.
      if (parallel(a.axis, direction) != 0 &&
          point.distance(point.project(a.point, a.axis)) < FR_RESABS) {
        a.area += area;
        joined = true;
        break;
      }
    }
    if (!joined) found.push_back({point, direction, area});
  }
  if (found.empty()) return 0;
  // Axes whose faces' areas differ by rounding alone (a row of like holes) are a tie, which the
  // first found wins: compared exactly, the way the part lies chose among them.
  constexpr double kTie = 1e-9;
  const TurnedAxis* best = &found[0];
  for (const TurnedAxis& a : found) {
    if (a.area > best->area * (1.0 + kTie)) best = &a;
  }
  double d[3] = {best->axis.x(), best->axis.y(), best->axis.z()};
  int largest = 0;
  for (int k = 1; k < 3; ++k) {
    if (std::fabs(d[k]) > std::fabs(d[largest]) + FR_RESABS) largest = k;
  }
  const double sign = d[largest] < 0.0 ? -1.0 : 1.0;
  for (int k = 0; k < 3; ++k) {
    // For (0, 0, -1) the sign is -1 and the result (0, 0, 1); adding 0.0 turns a negative zero
    // into plain zero.
    axis[k] = sign * d[k] + 0.0;
    position[k] = best->point.coordinate(k);
  }
  return 1;
}
