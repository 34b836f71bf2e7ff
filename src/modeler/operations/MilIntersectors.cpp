/*
 * Hands intersection questions to the kernel and turns the answers into curve tags on a list, one
 * curve handle or a new[] array of positions. The arrays the kernel returns stay in KernelArray
 * locals, so what the caller needs is copied out before a method returns. The near search first
 * tries a direct trace from the point, then falls back on the full surface search and sorts
 * through its branches.
 */
#include "modeler/operations/MilIntersectors.h"

#include "kernel/fr_kernel.h"
#include "kernel/pk_create.h"
#include "kernel/pk_geometry.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/handles/detail/Kernel.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLSurface.h"

using namespace fr::modeler::detail;

namespace {

// Both callers leave before this when n is zero or less, so the array has at least one element and
// ownership passes on with the pointer.
FRPosition* PositionsOf(int n, const PK_VECTOR_t* vectors) {
  FRPosition* out = new FRPosition[n];
  for (int i = 0; i < n; ++i) out[i] = ToPosition(vectors[i]);
  return out;
}

}  // namespace

int MilIntersectors::IntersectSurfaceWithSurface(const MOD_SURFACE& s1, const MOD_SURFACE& s2,
                                                 MODENT_LIST& curves) const {
  const PK_SURF_intersect_surf_o_t options;
  int n = 0;
  KernelArray<PK_CURVE_t> made;
  KernelArray<PK_INTERVAL_t> intervals;
  if (PK_SURF_intersect_surf(s1.data(), s2.data(), &options, &n, made.out(), intervals.out()) !=
      PK_ERROR_no_errors) {
    return 0;
  }
  for (int i = 0; i < n; ++i) curves.push(made[i]);
  return 1;
}

int MilIntersectors::IntersectSurfaceWithSurfaceNear(const MOD_SURFACE& s1, const MOD_SURFACE& s2,
                                                     const FRPosition& near,
                                                     MOD_CURVE& curve) const {
  PK_CURVE_t made = PK_ENTITY_null;
  if (FR_KERNEL_SURF_intersect_surf_near(s1.data(), s2.data(), ToPK(near), &made) ==
      PK_ERROR_no_errors) {
    curve = MOD_CURVE(made);
    return 1;
  }
  // From here this method owns each branch the full search makes; they must all be deleted before
  // it returns.
  MODENT_LIST curves;
  if (!IntersectSurfaceWithSurface(s1, s2, curves)) return 0;
  int chosen = 0;
  bool failed = curves.num_ents() == 0;
  // A single branch is taken without measuring, so a failed distance query cannot refuse it.
  if (curves.num_ents() == 1) {
    chosen = curves.get(0);
  } else {
    double best = 0.0;
    for (int i = 0; i < curves.num_ents() && !failed; ++i) {
      FRPosition closest;
      double t = 0.0;
      // One failed measurement ends the loop and fails the call, because the unmeasured branch
      // might have been the nearest.
      failed = !MOD_CURVE(curves.get(i)).GetClosestPoint(near, closest, t);
      const double d = closest.distance(near);
      // The first branch seeds best, and the strict comparison keeps the earlier of equals:
      // distances 4, 2, 2 choose the second branch.
      if (!failed && (i == 0 || d < best)) {
        best = d;
        chosen = curves.get(i);
      }
    }
  }
  MOD_CURVE copy;
  // The copy must come before the deletions below, since the chosen branch is itself on the list
  // being deleted.
  if (!failed && chosen) copy = MOD_CURVE(chosen).copy();
  for (int i = 0; i < curves.num_ents(); ++i) (void)MOD_CURVE(curves.get(i)).delete_curve();
  if (failed || copy.isNULL()) return 0;
  curve = copy;
  return 1;
}

int MilIntersectors::IntersectSurfaceWithCurve(const MOD_SURFACE& surface, const MOD_CURVE& curve,
                                               int& count, FRPosition*& points) const {
  // Cleared before the first kernel call so that every failure leaves 0 here.
  count = 0;
  PK_INTERVAL_t interval{};
  if (PK_CURVE_ask_interval(curve.data(), &interval) != PK_ERROR_no_errors) return 0;
  const PK_SURF_intersect_curve_o_t options;
  int n = 0;
  KernelArray<PK_VECTOR_t> vectors;
  KernelArray<PK_UV_t> uvs;
  KernelArray<double> parms;
  KernelArray<PK_TOKEN_t> types;
  // The UVs, parameters and types are received alongside the points but not passed on.
  if (PK_SURF_intersect_curve(surface.data(), curve.data(), interval, &options, &n, vectors.out(),
                              uvs.out(), parms.out(), types.out()) != PK_ERROR_no_errors ||
      n <= 0) {
    return 0;
  }
  count = n;
  points = PositionsOf(n, vectors.get());
  return 1;
}

int MilIntersectors::IntersectCurveWithCurve(const MOD_CURVE& curve1, const MOD_CURVE& curve2,
                                             int& count, FRPosition*& points) const {
  PK_INTERVAL_t i1{}, i2{};
  if (PK_CURVE_ask_interval(curve1.data(), &i1) != PK_ERROR_no_errors ||
      PK_CURVE_ask_interval(curve2.data(), &i2) != PK_ERROR_no_errors) {
    return 0;
  }
  const PK_CURVE_intersect_curve_o_t options;
  int n = 0;
  KernelArray<PK_VECTOR_t> vectors;
  KernelArray<double> p1, p2;
  KernelArray<PK_TOKEN_t> types;
  if (PK_CURVE_intersect_curve(curve1.data(), i1, curve2.data(), i2, &options, &n, vectors.out(),
                               p1.out(), p2.out(), types.out()) != PK_ERROR_no_errors ||
      n <= 0) {
    return 0;
  }
  // Both outputs are written only at this stage, so count is not zeroed on failure as it is in
  // IntersectSurfaceWithCurve.
  count = n;
  points = PositionsOf(n, vectors.get());
  return 1;
}
