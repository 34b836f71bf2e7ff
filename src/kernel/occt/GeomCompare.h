#pragma once

// Whether two curves, two surfaces or two points coincide in shape and position, whatever
// their parameterisation and its direction.

#include <Geom_Geometry.hxx>

namespace fr::kernel::occt {

// Analytic pairs of one class compare their defining data (a torus its centre as well as
// its axis and radii); any other pair compares points sampled on each against the other,
// and an unbounded one never equals a bounded one. tolerance is a distance in metres;
// directions agree when they part by less than tolerance over a metre.
[[nodiscard]] bool sameGeometry(const Handle(Geom_Geometry) & a, const Handle(Geom_Geometry) & b,
                                double tolerance);

}  // namespace fr::kernel::occt
