#pragma once

// Spline surfaces grown past their boundaries, and written with fewer knots.

#include <Geom_BSplineSurface.hxx>
#include <Geom_BoundedSurface.hxx>

namespace fr::kernel::occt {

// The spline grown by length on every side that does not close on itself, as the library's
// extension grows it. Null when the library fails.
[[nodiscard]] Handle(Geom_BoundedSurface)
    grownSpline(const Handle(Geom_BSplineSurface) & spline, double length);

// A copy of the spline without the inner knots it runs across as one polynomial, and with
// each other knot where the representation is C0 but the derivative runs on lowered to one
// below the degree: no point moves measurably (far below any modelling tolerance) and the
// parameters stay. Null when no knot changes. The extension raises a straight direction to
// degree two and repeats its knots, and files hold such knots too.
[[nodiscard]] Handle(Geom_BSplineSurface)
    withoutSpareKnots(const Handle(Geom_BSplineSurface) & spline);

}  // namespace fr::kernel::occt
