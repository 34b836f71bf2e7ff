/*
 * Solves each incidence with dot and cross products and reports degenerate input through the
 * return value. The circle case reduces to the plane-plane case: it finds the line common to both
 * planes, drops the centre onto it and steps half a chord each way. Null vectors are rejected
 * before the parallel test, which would otherwise accept them.
 */
#include "base/geometry/FRIntersect.h"

#include "base/geometry/FRConstants.h"

#include <cmath>

namespace {

// The rule of parallel() without normalising: the inputs are already unit vectors.
int parallel_class(const FRUnitVector& a, const FRUnitVector& b) {
  // The cross product's length is the sine of the angle, near 0 for equal and opposite directions
  // alike, so the sign has to come from the dot product.
  if ((a * b).len() < FR_RESABS) return (a % b) > 1.0 - FR_RESABS ? 1 : -1;
  return 0;
}

}  // namespace

int FRIntersectLinePlane(const FRPosition& p, const FRUnitVector& d, const FRPosition& q,
                         const FRUnitVector& n, FRPosition& result) {
  // A null direction or normal would pass the parallel test below and answer with a
  // point that means nothing.
  if (d == FRNullVector || n == FRNullVector) return 0;
  if (parallel_class(n, d) != 0) {
    result = p.project_on_plane(q, n);
    return 1;
  }
  const double m = d % n;
  if (std::fabs(m) < FR_RESABS) return 0;
  // Solves n % (p + t * d - q) = 0. With p = (0, 0, 5), q the origin, n = (0, 0, 1) and d = (0,
  // 0.6, -0.8), m is -0.8 and t is 6.25, which brings z to 0.
  const double t = -(n % (p - q)) / m;
  result = p + t * d;
  return 1;
}

int FRIntersectPlanePlane(const FRPosition& p1, const FRPosition& p2, const FRUnitVector& n1,
                          const FRUnitVector& n2, FRPosition& point, FRUnitVector& direction) {
  if (n1 == FRNullVector || n2 == FRNullVector) return 0;
  if (parallel_class(n1, n2) != 0) return 0;
  direction = normalise(n1 * n2);
  if (direction == FRNullVector) return 0;
  // w lies in the first plane at right angles to the common line, so moving from p1 along w stays
  // in that plane until it meets the second.
  const FRVector w = n1 * direction;
  const double m = w % n2;
  if (std::fabs(m) < FR_RESABS) return 0;
  const double s = ((p2 - p1) % n2) / m;
  point = p1 + s * w;
  return 1;
}

int FRIntersectCirclePlane(const FRPosition& centre, const double& radius, const FRUnitVector& nc,
                           const FRPosition& q, const FRUnitVector& nq, FRPosition* points) {
  FRPosition local[2];
  FRPosition* out = points ? points : local;
  out[0] = out[1] = FRPosition();
  if (nc == FRNullVector || nq == FRNullVector) return 0;
  if (parallel_class(nc, nq) != 0) return 0;
  FRPosition on_line;
  FRUnitVector along;
  if (!FRIntersectPlanePlane(centre, q, nc, nq, on_line, along)) return 0;
  const FRPosition foot = centre.project(on_line, along);
  const double f = centre.distance(foot);
  // Tested before the miss below, so a circle that falls short of the line by less than FR_RESABS
  // still counts as touching.
  if (std::fabs(f - radius) < FR_RESABS) {
    out[0] = out[1] = foot;
    return 1;
  }
  if (radius < f) return 0;
  // Half the chord length: radius 5 and distance 3 give 4.
  const double h = radius * std::cos(std::asin(f / radius));
  out[0] = foot + h * along;
  out[1] = foot - h * along;
  return 2;
}

int FRIntersectLineLine(const FRPosition& p1, const FRPosition& p2, const FRUnitVector& d1,
                        const FRUnitVector& d2, FRPosition& result) {
  const FRVector a = d1 * d2;
  if (a.len() < FR_RESNOR) return 0;
  // The plane through p1 spanned by both directions contains the first line; skew lines leave p2
  // off it.
  if (!p2.is_on_plane(p1, normalise(a))) return 0;
  // Crossing p1 + s * d1 = p2 + t * d2 with d1 removes s and leaves t times a.
  const double t = ((d1 * (p1 - p2)) % a) / (a % a);
  result = p2 + t * d2;
  return 1;
}

int IdenticalAxis(FRPosition p1, FRUnitVector d1, FRPosition p2, FRUnitVector d2, double tol) {
  if (!(std::fabs(d2 % d1) > 1.0 - FR_RESABS)) return 0;
  const double dist1 = p1.distance(p1.project(p2, d2));
  const double dist2 = p2.distance(p2.project(p1, d1));
  return (dist1 < tol || dist2 < tol) ? 1 : 0;
}
