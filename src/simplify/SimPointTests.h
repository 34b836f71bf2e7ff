#pragma once

// Whether a set of sample points lies on a line, in a plane or on a circle, under the
// tolerances of SimTolerance.h, and the small line operations the tests use. Exported: the
// chamfer, fillet, hole, sweep, pattern, groove and extrusion recognisers call the plane
// and circle tests with points of their own.
//
// Each test answers 1 with its outputs, or 0. Unit vectors are normalised with the
// FR_RESNOR threshold, so a vector between coincident points is the zero vector.

#include "base/FRExport.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"

// A point and the direction of the line through the points. Every point but the last is
// tested. With more than three points the direction is taken between the points at n/3 and
// 2n/3.
FR_API int simArePointsCollinear(const FRPosition* points, int count, FRPosition& point,
                                 FRUnitVector& direction);

// The first point and the unit normal of the plane through the points. Collinear points
// pass with a zero normal. The normal output is written before the points are checked.
FR_API int simArePointsCoplanar(const FRPosition* points, int count, FRPosition& point,
                                FRUnitVector& normal);

// The centre, the vector from the centre to the first point and the unit normal of the
// circle through the points. Radii above 1e6 are refused. The radius vector is written
// before the points are checked.
FR_API int simArePointsCircular(const FRPosition* points, int count, FRPosition& centre,
                                FRVector& radial, FRUnitVector& normal);

// The point of the line (m2, d2) closest to the line (m1, d1), which is where they meet when
// they do; 0 for parallel directions.
FR_API int simIntersectLines(const FRPosition& m1, const FRPosition& m2, const FRVector& d1,
                             const FRVector& d2, FRPosition& result);

// Distance from p to the line through q along the unit vector u (|p - q| for a zero u).
FR_API double simPointLineDistance(const FRPosition& p, const FRPosition& q, const FRUnitVector& u);

// m0 m3 - m1 m2.
FR_API double simDet2(double m0, double m1, double m2, double m3);
// r0 . (r1 x r2).
FR_API double simDet3(const FRVector& r0, const FRVector& r1, const FRVector& r2);
FR_API double simCubeRoot(double x);
// -1e-30 < x < 1e-30.
FR_API int simIsZero(double x);
// -0.001 < x < 0.001.
FR_API int simIsNearZero(double x);

// Real roots of c[0] + c[1] x + c[2] x^2 (+ c[3] x^3) = 0 written to roots, their number
// returned. roots must have room for ten. Near a zero discriminant the cubic may give a
// root twice.
FR_API int simSolveQuadric(const double c[3], double roots[]);
FR_API int simSolveCubic(const double c[4], double roots[]);
