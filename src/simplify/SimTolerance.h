#pragma once

#include "base/FRExport.h"

// The tolerances of the spline simplification tests and the switch that replaces them by the
// kernel's resolutions. Process-wide and unguarded: the library runs on one thread.
//
// At load the switch is on, the simplification tolerance 0.001 (metres), the fine tolerance
// 0.0001 (a bound on sines and cosines) and the relative factor 0.001. Switched off, the
// tests compare with FR_KERN_RESABS for distances and FR_KERN_RESNOR for directions.

// Values above 0.01, and NaN, become 0.01; smaller values (0 and negative included) are kept.
// The fine tolerance becomes a tenth of the result. Returns 1.
FR_API int simSetTolerance(double tolerance);

// Any value other than 0 puts the tolerances above in force; 0 puts the kernel's in force.
FR_API void simEnableTolerance(int on);
// The same switch under the name the modeler's control uses.
FR_API void simSetToleranceMode(int on);

// |x| at most the simplification tolerance (FR_KERN_RESABS when switched off).
FR_API int simIsWithinTolerance(double x);
// |x| at most the fine tolerance (FR_KERN_RESNOR when switched off).
FR_API int simIsWithinAngularTolerance(double x);
// |value - reference| at most reference x 0.001 (FR_KERN_RESABS when switched off).
FR_API int simIsRelativelyEqual(double value, double reference);

namespace fr::simplify {

// The values in force, for the tests and their callers.
FR_API double SimTolerance();
FR_API double SimFineTolerance();
FR_API int SimToleranceEnabled();

}  // namespace fr::simplify
