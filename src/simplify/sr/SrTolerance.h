#pragma once

#include "base/FRExport.h"

// The tolerances and constants shared by the analytic recognisers (SrSurface, SrCurve), and
// the switch that replaces the tolerances by the kernel's resolutions. Process-wide and
// unguarded: the library runs on one thread.
//
// At load the switch is on, the linear tolerance 0.001 (metres) and the angular tolerance
// 0.0001 (distances between unit vectors, sines of angles). The fits and tests also read the
// angular tolerance directly as an absolute bound; it follows the switch.

// Nonzero: 0.001 and 0.0001; 0: FR_KERN_RESABS and FR_KERN_RESNOR.
FR_API void srSetTolerances(int on);
// The same switch under the name the modeler's control uses.
FR_API void srSetAllowSimGeometry(int on);

// |a - b| <= b x linear tolerance (switch on; the band scales with b itself, so a negative b
// matches nothing) or <= FR_KERN_RESABS (off).
FR_API int srIsRelativelyEqual(double a, double b);
// The same with the angular tolerance and FR_KERN_RESNOR.
FR_API int srIsRelativelyEqualFine(double a, double b);
// |a| <= linear tolerance (FR_KERN_RESABS when off).
FR_API int srIsWithinTolerance(double a);
// |a| <= angular tolerance (FR_KERN_RESNOR when off).
FR_API int srIsWithinFineTolerance(double a);

namespace fr::simplify::sr {

FR_API double LinearTolerance();
FR_API double AngularTolerance();
FR_API int TolerancesOn();

// Samples of a surface along each parameter, and of a curve.
constexpr int kGridSize = 10;
constexpr int kCurveSamples = 10;
// Points closer than this are the same point: farthest-point choices, collapsed grid lines,
// a sphere's centre on its axis, the floor of a constancy band and of the Gauss denominator.
constexpr double kCoincident = 1e-6;
// Normals and curvature vectors are kept only when longer; lines closer to parallel do not
// meet; the largest half-angle of a cylinder; the smallest denominators of the ellipse fit.
constexpr double kZeroLength = 1e-10;
// Circles and ellipse axes above this are refused; its reciprocal bounds flatness.
constexpr double kLargestRadius = 1e6;
// Line curvatures and Gauss values at or above 1 / kCurvatureUnit are undefined; a
// degenerate sample stores one more than that.
constexpr double kCurvatureUnit = 0.0001;
constexpr double kUndefinedCurvature = 1.0 / kCurvatureUnit;
constexpr double kDegenerateCurvature = 1.0 / kCurvatureUnit + 1.0;
// A first derivative not longer than this gives an undefined line curvature.
constexpr double kDerivativeFloor = 1e-11;
// As stored with the ellipse fit.
constexpr double kPi = 3.14159265358979;

}  // namespace fr::simplify::sr
