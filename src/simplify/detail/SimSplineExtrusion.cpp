// The spline extrusion test: one family of parameter lines are planar curves in parallel
// planes, the other straight lines all at one angle to those planes' normal.

#include "simplify/SimPointTests.h"
#include "simplify/detail/SimSources.h"
#include "simplify/detail/SimSurfaceSamples.h"

#include <cmath>
#include <vector>

namespace fr::simplify {
namespace {

constexpr int kGrid = kSplineGridSize;
constexpr double kMergeDistance = 1e-6;
constexpr double kAngleTolerance = 0.001;

// The points of grid line k of a family (rows: v fixed; columns: u fixed), each kept unless
// it lies within the merge distance of a point kept before it.
std::vector<FRPosition> LinePoints(const std::vector<FRPosition>& grid, bool rows, int k) {
  std::vector<FRPosition> kept;
  for (int m = 0; m < kGrid; ++m) {
    const FRPosition& p = rows ? grid[k * kGrid + m] : grid[m * kGrid + k];
    bool merged = false;
    for (const FRPosition& q : kept) merged = merged || p.distance(q) < kMergeDistance;
    if (!merged) kept.push_back(p);
  }
  return kept;
}

// A plane of the family: a straight line lies in many planes, so it gives none here.
bool PlanarLine(const std::vector<FRPosition>& pts, FRUnitVector& normal) {
  FRPosition root;
  FRUnitVector n;
  if (!simArePointsCoplanar(pts.data(), static_cast<int>(pts.size()), root, n)) return false;
  if (n == FRNullVector) return false;
  normal = n;
  return true;
}

bool StraightLine(const std::vector<FRPosition>& pts, FRUnitVector& direction) {
  FRPosition root;
  return simArePointsCollinear(pts.data(), static_cast<int>(pts.size()), root, direction) != 0;
}

}  // namespace

int IsSplineExtrusion(SimSurfaceSource& surface, FRUnitVector& normal, double& angle) {
  FRParBox box;
  if (!surface.GetBox(box)) return 0;
  std::vector<FRPosition> grid(kSplineGridSamples);
  for (int j = 0; j < kGrid; ++j) {
    for (int i = 0; i < kGrid; ++i) {
      const FRParPosition uv = GridParameter(box, i, j);
      FRUnitVector n;
      if (!surface.Evaluate(uv.u, uv.v, grid[j * kGrid + i], n)) return 0;
    }
  }

  FRUnitVector planeNormal;
  bool rowsPlanar = true;
  if (!PlanarLine(LinePoints(grid, true, 0), planeNormal)) {
    if (!PlanarLine(LinePoints(grid, false, 0), planeNormal)) return 0;
    rowsPlanar = false;
  }
  for (int k = 1; k < kGrid; ++k) {
    if (!PlanarLine(LinePoints(grid, rowsPlanar, k), planeNormal)) return 0;
  }

  double reference = 0.0;
  for (int k = 0; k < kGrid; ++k) {
    FRUnitVector direction;
    if (!StraightLine(LinePoints(grid, !rowsPlanar, k), direction)) return 0;
    double a = 0.0;
    if (!direction.angle(planeNormal, a)) return 0;
    if (k == 0) {
      reference = a;
    } else if (std::fabs(a - reference) > kAngleTolerance) {
      return 0;
    }
  }
  normal = planeNormal;
  angle = reference;
  return 1;
}

}  // namespace fr::simplify
