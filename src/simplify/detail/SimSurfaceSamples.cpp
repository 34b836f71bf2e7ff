/*
 * Chooses parameters in a surface's box, either on a regular grid or unevenly spread, and
 * evaluates the surface over the grid.
 */
#include "simplify/detail/SimSurfaceSamples.h"

#include <algorithm>
#include <cmath>

namespace fr::simplify {

int SampleSplineGrid(SimSurfaceSource& surface, const FRParBox& box, FRPosition* points,
                     FRUnitVector* normals) {
  const FRParPosition lo = box.low(), hi = box.high();
  const double du = (hi.u - lo.u) / (kSplineGridSize - 1);
  const double dv = (hi.v - lo.v) / (kSplineGridSize - 1);
  int done = 0;
  double v = lo.v;
  // v and u are summed step by step, so they can differ from GridParameter in the last digits.
  // Since the first failure returns, done equals j * 10 + i at each store.
  for (int j = 0; j < kSplineGridSize; ++j, v += dv) {
    double u = lo.u;
    for (int i = 0; i < kSplineGridSize; ++i, u += du) {
      FRPosition p;
      FRUnitVector n;
      if (!surface.Evaluate(u, v, p, n)) return done;
      points[done] = p;
      if (normals) normals[done] = n;
      ++done;
    }
  }
  return done;
}

FRParPosition GridParameter(const FRParBox& box, int i, int j) {
  const FRParPosition lo = box.low(), hi = box.high();
  return FRParPosition(lo.u + i * (hi.u - lo.u) / (kSplineGridSize - 1),
                       lo.v + j * (hi.v - lo.v) / (kSplineGridSize - 1));
}

void SpreadParameters(const FRParBox& box, FRParPosition* out, int count) {
  const FRParPosition lo = box.low(), hi = box.high();
  const FRParPosition b0(lo.u + (hi.u - lo.u) / 7.0, lo.v + (hi.v - lo.v) / 7.0);
  // The leading 0.0 only fills the slot of b[0] and is never divided by, as the loop starts at 1.
  const double divisors[6] = {
      0.0, std::sqrt(7.0), std::sqrt(5.0), std::sqrt(2.0), std::sqrt(3.0), std::sqrt(6.0)};
  FRParPosition b[6];
  b[0] = b0;
  for (int k = 1; k < 6; ++k) {
    // For u from 0 to 7, b0.u is 1 and b[3].u is 1 + 6 / sqrt 2, about 5.24; every divisor exceeds
    // 1, so the points stay inside the box.
    b[k] = FRParPosition(b0.u + (hi.u - b0.u) / divisors[k], b0.v + (hi.v - b0.v) / divisors[k]);
  }
  const FRParPosition spread[6] = {FRParPosition(b[0].u, b[2].v),
                                   FRParPosition(b[1].u, b[3].v),
                                   FRParPosition(b[2].u, (b[0].v + b[2].v) / 2.0),
                                   FRParPosition(b[3].u, (b[1].v + b[3].v) / 2.0),
                                   b[4],
                                   b[5]};
  // A count above 6 leaves the further entries unwritten.
  for (int k = 0; k < std::min(count, 6); ++k) out[k] = spread[k];
}

}  // namespace fr::simplify
