#pragma once

#include "base/FRExport.h"

// Intersections of surfaces and curves, with the kernel's default options. Point arrays
// handed out are new[] arrays of count positions that the caller deletes with delete[].

class FRPosition;
class MOD_CURVE;
class MOD_SURFACE;
class MODENT_LIST;

class FR_API MilIntersectors {
 public:
  // The curves where the surfaces meet (new free curves) appended to curves: 1 when the
  // kernel answered, also with no curve; 0 with the list unchanged otherwise.
  int IntersectSurfaceWithSurface(const MOD_SURFACE& s1, const MOD_SURFACE& s2,
                                  MODENT_LIST& curves) const;
  // The branch of where the surfaces meet that passes nearest the point (a new free curve):
  // traced from it where the kernel can (an analytic surface and a spline), else of every
  // branch the first in the kernel's order unless a later one is strictly nearer. 1 with the
  // curve set; 0 with it untouched when they do not meet or a distance cannot be measured.
  int IntersectSurfaceWithSurfaceNear(const MOD_SURFACE& s1, const MOD_SURFACE& s2,
                                      const FRPosition& near, MOD_CURVE& curve) const;
  // The points where the curve over its whole interval meets the surface, in curve order:
  // 1 when there is at least one; otherwise 0 with count 0 and points untouched.
  int IntersectSurfaceWithCurve(const MOD_SURFACE& surface, const MOD_CURVE& curve, int& count,
                                FRPosition*& points) const;
  // The points where the curves (each over its whole interval) meet, in the first curve's
  // order: 1 when there is at least one; otherwise 0 with count and points untouched.
  int IntersectCurveWithCurve(const MOD_CURVE& curve1, const MOD_CURVE& curve2, int& count,
                              FRPosition*& points) const;
};
