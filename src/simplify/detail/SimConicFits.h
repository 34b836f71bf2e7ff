#pragma once

// The ellipse and parabola fits of the spline curve test over its twenty samples. Both sit
// behind process-wide switches that are off at load and that nothing in the library turns
// on, so the curve test answers only lines and circles; they are kept working for hosts and
// tests that turn them on.

#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"

namespace fr::simplify {

void SetConicSwitches(int ellipse, int parabola);
int EllipseSwitch();
int ParabolaSwitch();

// The centre, the vector along one principal axis as long as that semi-axis, the unit
// normal and the other semi-axis over the first. The normal is written as soon as it is
// known, even when the fit then fails.
[[nodiscard]] bool FitEllipseToSamples(const FRPosition* samples, int count, FRPosition& centre,
                                       FRVector& axis, FRUnitVector& normal, double& ratio);
// The focus, the vertex and the unit normal of the parabola's plane.
[[nodiscard]] bool FitParabolaToSamples(const FRPosition* samples, int count, FRPosition& focus,
                                        FRPosition& vertex, FRUnitVector& normal);

}  // namespace fr::simplify
