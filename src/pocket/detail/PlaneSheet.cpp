/*
 * Finds the rectangle a plane needs to cover a box and makes a sheet of it. The box's corners are
 * measured against the plane to turn away a miss, then dropped onto it and read as surface
 * parameters, whose ranges bound the sheet. The plane surface is scaffolding, deleted whether or
 * not the sheet comes out.
 */
#include "pocket/detail/PlaneSheet.h"

#include "base/geometry/FRConstants.h"
#include "base/geometry/FRParBox.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/topology/MDLSurface.h"

#include <algorithm>
#include <limits>

namespace fr::pocket {

int MakePlaneSheetOverBox(const FRPosition& point, const FRUnitVector& normal, const FRBox& box,
                          MOD_BODY& out) {
  const FRPosition lo = box.low();
  const FRPosition hi = box.high();
  double below = std::numeric_limits<double>::max();
  double above = -std::numeric_limits<double>::max();
  FRPosition corners[8];
  for (int k = 0; k < 8; ++k) {
    // The bits of k choose the corner: 5 is binary 101, so it takes hi.x, lo.y and hi.z.
    corners[k] =
        FRPosition(k & 1 ? hi.x() : lo.x(), k & 2 ? hi.y() : lo.y(), k & 4 ? hi.z() : lo.z());
    const double height = (corners[k] - point) % normal;
    below = std::min(below, height);
    above = std::max(above, height);
  }
  // Heights from 2 to 5 put the whole box on one side, a miss; a box touching the plane within
  // FR_RESABS goes on.
  if (below > FR_RESABS || above < -FR_RESABS) return 0;
  MOD_SURFACE plane;
  if (MIL_MODELER::mil_modeler.CreatePlaneSurface(point, normal, plane) != 1) return 0;
  double u0 = std::numeric_limits<double>::max(), v0 = u0;
  double u1 = -u0, v1 = -u0;
  bool placed = true;
  for (int k = 0; k < 8 && placed; ++k) {
    const FRPosition onPlane = corners[k] - ((corners[k] - point) % normal) * normal;
    double uv[2] = {};
    placed = plane.param(onPlane, uv) == 1;
    u0 = std::min(u0, uv[0]);
    u1 = std::max(u1, uv[0]);
    v0 = std::min(v0, uv[1]);
    v1 = std::max(v1, uv[1]);
  }
  // A margin keeps faces lying on the box's sides clear of the sheet's edges.
  const double margin = std::max(1e-3 * std::max(u1 - u0, v1 - v0), 10 * FR_RESABS);
  MOD_BODY made;
  const int ok = placed && u1 >= u0 && v1 >= v0 &&
                 MIL_MODELER::mil_modeler.CreateSheetFromSurface(
                     plane,
                     FRParBox(FRParPosition(u0 - margin, v0 - margin),
                              FRParPosition(u1 + margin, v1 + margin)),
                     made) == 1;
  (void)plane.delete_surf();
  if (!ok || made.isNULL()) return 0;
  out = made;
  return 1;
}

}  // namespace fr::pocket
