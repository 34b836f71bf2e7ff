#pragma once

// Elementary incidence of lines, planes and circles in three dimensions. Each returns 1
// on success with its outputs written, 0 for a degenerate configuration; nothing throws.
// Note the argument orders: the line-plane form takes (point, direction, point, normal),
// the plane-plane and line-line forms take both points first, then both directions.

#include "base/FRExport.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"

// The point where the line (p, d) meets the plane (q, n). When the line is along the
// normal the foot of p on the plane is returned. 0, output untouched, when the line is
// parallel to the plane.
[[nodiscard]] FR_API int FRIntersectLinePlane(const FRPosition& p, const FRUnitVector& d,
                                              const FRPosition& q, const FRUnitVector& n,
                                              FRPosition& result);

// A point and the direction n1 x n2 of the line common to two planes. 0 for a null
// normal or parallel planes; the direction may already be written when the point cannot
// be found.
[[nodiscard]] FR_API int FRIntersectPlanePlane(const FRPosition& p1, const FRPosition& p2,
                                               const FRUnitVector& n1, const FRUnitVector& n2,
                                               FRPosition& point, FRUnitVector& direction);

// The points (0, 1 or 2) where the circle (centre, radius, normal nc) meets the plane
// (q, nq). Both entries of points, which must hold two positions, are reset to the
// origin first; a touching point is written to both.
FR_API int FRIntersectCirclePlane(const FRPosition& centre, const double& radius,
                                  const FRUnitVector& nc, const FRPosition& q,
                                  const FRUnitVector& nq, FRPosition* points);

// The point where two lines meet. 0, output untouched, for parallel (|d1 x d2| below
// FR_RESNOR) or skew lines.
[[nodiscard]] FR_API int FRIntersectLineLine(const FRPosition& p1, const FRPosition& p2,
                                             const FRUnitVector& d1, const FRUnitVector& d2,
                                             FRPosition& result);

// 1 when the two axes are the same line within tol (metres); opposite directions count.
FR_API int IdenticalAxis(FRPosition p1, FRUnitVector d1, FRPosition p2, FRUnitVector d2,
                         double tol);
