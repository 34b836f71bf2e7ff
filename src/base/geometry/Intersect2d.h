#pragma once

// Intersections of segments, circles and arcs in the plane, on arrays of doubles. Points
// are {x, y}; an arc is a start point, an end point and a centre plus an orientation:
// 0 runs counter-clockwise from start to end, 1 from end to start.
//
// Each intersection routine writes its points as consecutive (x, y) pairs to out, which
// must hold two points (4 doubles), and their count to n, and returns a result code.
// Where a code leaves n unchanged, callers set n to 0 before the call. A null n or out is
// accepted: the result code is still returned.
//
// LineLineXn codes: 0 no common point; 1 the segments cross (n 1); 2 an end point of one
// coincides with an end point of the other, or collinear segments meet in one point
// (n 1); 5 collinear segments overlap (n 2, the ends of the overlap); 6 the lines cross
// outside a segment (n 1, the crossing of the lines); 7 parallel, not collinear (n 0).
//
// LineCircleXn codes: 0 no crossing on the segment; 1 one or two crossings on the segment
// (in increasing parameter); 2 the segment reaches the circle only at one of its ends,
// from outside (n 1); 3 tangent at a point of the segment (n 1); 4 the segment lies
// inside the circle (n 0).
//
// CircleCircleXn codes: 0 apart (n unchanged); 1 two crossings (n 2); 3 touching (n 1)
// or coincident (n 0); 4 one inside the other without contact (n unchanged).
//
// Tolerances: FR_RESABS for lengths, coordinates, parameters and radii, FR_RESNOR for
// angles.

#include "base/FRExport.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"

[[nodiscard]] FR_API int LineLineXn(const double p1[2], const double p2[2], const double q1[2],
                                    const double q2[2], int* n, double* out);
[[nodiscard]] FR_API int LineCircleXn(const double p1[2], const double p2[2], const double c[2],
                                      double r, int* n, double* out);
// As LineCircleXn with the parameters from the quadratic |p1 + t v - c|^2 = r^2; a
// segment that reaches the circle only at one end answers 1 instead of 2.
[[nodiscard]] FR_API int LineCircleXnOld(const double p1[2], const double p2[2], const double c[2],
                                         double r, int* n, double* out);
// flag 0 reports an internal tangency at once; flag 1 sends it through the general
// computation.
[[nodiscard]] FR_API int CircleCircleXn(const double c1[2], const double c2[2], double r1,
                                        double r2, int* n, double* out, int flag);
[[nodiscard]] FR_API int CircleCircleXnOld(const double c1[2], const double c2[2], double r1,
                                           double r2, int* n, double* out, int flag);
// The segment against the arc (a1, a2, centre c): LineCircleXn filtered by
// TestPointOnArc. With the trivial-intersection switch on, a segment end on an arc end
// answers 2 at once.
[[nodiscard]] FR_API int LineArcXn(const double p1[2], const double p2[2], const double a1[2],
                                   const double a2[2], const double c[2], int orientation, int* n,
                                   double* out);
// The arc (a1, a2, centre c1) against the circle (c2, r2). When the circle is the arc's
// own, the arc's end points are reported with code 3.
[[nodiscard]] FR_API int ArcCircleXn(const double a1[2], const double a2[2], const double c1[2],
                                     const double c2[2], double r2, int orientation, int* n,
                                     double* out);
// Two arcs. Arcs on one circle report the arc ends lying on the other arc with code 3.
[[nodiscard]] FR_API int ArcArcXn(const double a1[2], const double a2[2], const double ca[2],
                                  const double b1[2], const double b2[2], const double cb[2],
                                  int orientation_a, int orientation_b, int* n, double* out,
                                  int flag);

// 1 when x lies on the arc (a1, a2, centre c), 0 if not.
FR_API int TestPointOnArc(const double x[2], const double a1[2], const double a2[2],
                          const double c[2], int orientation);

// The polar angle of (x, y) in [-FR_RESNOR, FR_PI_2).
FR_API double atan3(double y, double x);
// b when b + FR_RESABS >= a, else a.
FR_API double max1(double a, double b);
// atan2(uy, ux) - atan2(vy, vx), not normalised.
FR_API double AngleBetweenVectors(double ux, double uy, double vx, double vy);
// 1 when (px, py) lies within the box of the segment widened by 1 and the circle of
// radius 2 about it crosses the segment (LineCircleXn answers 1).
FR_API int IsOnLine(double x1, double y1, double x2, double y2, double px, double py);

// Real roots of a x^2 + b x + c = 0 (tolerance FR_RESABS) into r, which must hold two.
// Returns 0 no root, 1 two distinct roots, 2 one double root (r[0] = r[1]); an equation
// with a = 0 is solved as linear and answers 2 with its single root. n receives the
// number of distinct roots.
FR_API int roots(double a, double b, double c, double* r, int* n);

// Half of normal % (sum of pts[i] x pts[i + 1]) over the closed polygon: positive for a
// polygon counter-clockwise seen from the normal; 0 for fewer than 3 points or no array.
FR_API double GetSignedAreaOfPolygon(int count, const FRPosition* pts, const FRUnitVector& normal);

// The trivial-intersection switch read by LineArcXn and ArcArcXn, initially 1.
FR_API void SetInt2dTrivialIntersection(int value);
FR_API int GetInt2dTrivialIntersection();
