#pragma once

#include "base/FRExport.h"

// Process-wide tolerances and angle constants. Lengths are in metres.
//
// The tolerances are modifiable doubles because hosts have historically been able to
// read and write them; nothing in the library writes them. Every constant here is set
// by constant initialisation, so they hold their values before any other static
// initialiser of the library can read them.

// Linear resolution: tolerant equality of positions and vectors (per coordinate,
// strict), the null-vector test, the length threshold of FRVector::normalize, the
// cross-product threshold of parallel and the dot-product threshold of perpendicular.
extern FR_API double FR_RESABS;

// Normalisation resolution: the length below which a unit vector becomes the zero
// vector; angles below it count as 0.
extern FR_API double FR_RESNOR;

// The kernel's own linear and angular resolutions, for comparisons that must match the
// kernel's precision.
extern FR_API double FR_KERN_RESABS;
extern FR_API double FR_KERN_RESNOR;

// Position tolerance for spline geometry; equal to FR_RESABS.
extern FR_API double FR_SPLINE_POS_TOL;

// pi, 2 pi and pi/2 as fifteen-digit literals, not the closest doubles: stored results
// and tolerance decisions of the recognisers were made with these values.
extern FR_API const double PI;
extern FR_API const double FR_PI;
extern FR_API const double PI_2;
extern FR_API const double FR_PI_2;
extern FR_API const double PI_by_2;
extern FR_API const double FR_PI_by_2;

// FR_PI / 180 and 180 / FR_PI.
extern FR_API double DEGREE_TO_RADIAN;
extern FR_API double FR_DEGREE_TO_RADIAN;
extern FR_API double RADIAN_TO_DEGREE;
extern FR_API double FR_RADIAN_TO_DEGREE;
