#include "kernel/occt/SplineKnots.h"

#include <GeomLib.hxx>
#include <Precision.hxx>
#include <Standard_Failure.hxx>

namespace fr::kernel::occt {
namespace {

// A knot goes, or is lowered, only where both ways of rebuilding the poles across it agree
// this closely: far below any modelling tolerance, about the rounding of the poles.
double unmoved() { return 1e-3 * Precision::Confusion(); }

int simplifyIn(const Handle(Geom_BSplineSurface) & spline, bool inU) {
  const int degree = inU ? spline->UDegree() : spline->VDegree();
  if (inU ? spline->IsUPeriodic() : spline->IsVPeriodic()) return 0;
  int changed = 0;
  for (int i = 2; i < (inU ? spline->NbUKnots() : spline->NbVKnots()); ++i) {
    try {
      // The surface runs on as one polynomial: the knot goes and the next takes its index.
      if (inU ? spline->RemoveUKnot(i, 0, unmoved()) : spline->RemoveVKnot(i, 0, unmoved())) {
        ++changed;
        --i;
        continue;
      }
      const int multiplicity = inU ? spline->UMultiplicity(i) : spline->VMultiplicity(i);
      if (multiplicity >= degree && degree >= 2 &&
          (inU ? spline->RemoveUKnot(i, degree - 1, unmoved())
               : spline->RemoveVKnot(i, degree - 1, unmoved()))) {
        ++changed;
      }
    } catch (const Standard_Failure&) {
    }
  }
  return changed;
}

}  // namespace

Handle(Geom_BoundedSurface) grownSpline(const Handle(Geom_BSplineSurface) & spline, double length) {
  Handle(Geom_BoundedSurface) grown = Handle(Geom_BSplineSurface)::DownCast(spline->Copy());
  for (int k = 0; k < 4; ++k) {
    const bool inU = k < 2;
    if (inU ? spline->IsUPeriodic() : spline->IsVPeriodic()) continue;
    GeomLib::ExtendSurfByLength(grown, length, 1, inU, k % 2 == 1);
  }
  return grown;
}

Handle(Geom_BSplineSurface) withoutSpareKnots(const Handle(Geom_BSplineSurface) & spline) {
  const Handle(Geom_BSplineSurface) copy = Handle(Geom_BSplineSurface)::DownCast(spline->Copy());
  return simplifyIn(copy, true) + simplifyIn(copy, false) > 0 ? copy : nullptr;
}

}  // namespace fr::kernel::occt
