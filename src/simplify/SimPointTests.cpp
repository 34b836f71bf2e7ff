/*
 * Decides whether sample points lie on a line, in a plane or on a circle, and solves quadratics
 * and cubics. Each point test builds a candidate from a few widely spaced points and then checks
 * the samples against it, mostly by angles between unit vectors. The limits come from the shared
 * state behind simIsWithinAngularTolerance and simIsRelativelyEqual, so the same points can pass
 * or fail depending on the tolerance set before the call.
 */
#include "simplify/SimPointTests.h"

#include "base/geometry/FRConstants.h"
#include "simplify/SimTolerance.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kLargestCircleRadius = 1000000.0;

// The index of the point farthest from p0 among points 1 .. count-1, the earlier of nearly
// equal candidates kept: a point wins only when it is farther by more than margin.
template <class Distance>
int FarthestIndex(const FRPosition* points, int count, double margin, Distance distance) {
  // Starting below zero lets a point at distance 0 win, so coincident points still give index 1.
  // With a margin of 0.1 and distances 2.0, 2.05 and 2.2, the second does not replace the first
  // but the third does.
  double best = -1.0;
  int index = -1;
  for (int i = 1; i < count; ++i) {
    const double d = distance(points[i]);
    if (d > best + margin) {
      best = d;
      index = i;
    }
  }
  return index;
}

// The two far points the plane and circle tests build their frame on: a, farthest from the
// first point, and b, farthest from the line through the first point and a.
void FarPoints(const FRPosition* points, int count, double margin, int& a, int& b) {
  const FRPosition& p0 = points[0];
  a = FarthestIndex(points, count, margin, [&](const FRPosition& p) { return p.distance(p0); });
  // When all points coincide e1 is the zero vector, and the line distance below falls back to the
  // plain distance from p0.
  const FRUnitVector e1 = normalise(points[a] - p0);
  b = FarthestIndex(points, count, margin,
                    [&](const FRPosition& p) { return simPointLineDistance(p, p0, e1); });
}

}  // namespace

int simArePointsCollinear(const FRPosition* points, int count, FRPosition& point,
                          FRUnitVector& direction) {
  if (!points || count <= 1) return 0;
  FRPosition a = points[0];
  int far = -1;
  // The last point usually gives the longest chord. In a closed set it coincides with the first,
  // so the first point that lies apart from it is taken instead.
  if (points[count - 1].distance(a) > FR_RESABS) {
    far = count - 1;
  } else {
    for (int i = 1; i < count && far < 0; ++i) {
      if (points[i].distance(a) > FR_RESABS) far = i;
    }
  }
  if (far < 0) return 0;
  FRPosition b = points[far];
  // Inner points make a steadier chord than the ends; but when those two coincide their
  // chord has no direction and every point would pass, so the end chord stays.
  if (count > 3 && normalise(points[2 * count / 3] - points[count / 3]) != FRNullVector) {
    // Integer division picks the indices: 20 points give 6 and 13.
    a = points[count / 3];
    b = points[2 * count / 3];
  }
  const FRUnitVector d = normalise(b - a);
  for (int i = 0; i < count - 1; ++i) {
    // The cross product of two unit vectors has the sine of their angle as its length, so points
    // on either side of a pass alike, and one coinciding with a passes as a zero vector.
    if (!simIsWithinAngularTolerance((d * normalise(points[i] - a)).len())) return 0;
  }
  point = a;
  direction = d;
  return 1;
}

int simArePointsCoplanar(const FRPosition* points, int count, FRPosition& point,
                         FRUnitVector& normal) {
  if (!points || count <= 2) return 0;
  const FRPosition& p0 = points[0];
  int a = -1, b = -1;
  FarPoints(points, count, FR_RESABS, a, b);
  const FRUnitVector n = normalise(normalise(points[a] - p0) * normalise(points[b] - p0));
  normal = n;
  for (int i = 0; i < count; ++i) {
    // This is the sine of the angle out of the plane: a point 2 away from p0 and 0.001 off the
    // plane gives 0.0005, which fails against the default 0.0001.
    if (!simIsWithinAngularTolerance(std::fabs(n % normalise(points[i] - p0)))) return 0;
  }
  point = p0;
  return 1;
}

int simArePointsCircular(const FRPosition* points, int count, FRPosition& centre, FRVector& radial,
                         FRUnitVector& normal) {
  if (!points || count <= 2) return 0;
  const FRPosition& p0 = points[0];
  int ia = -1, ib = -1;
  FarPoints(points, count, FR_KERN_RESABS, ia, ib);
  const FRPosition& a = points[ia];
  const FRPosition& b = points[ib];
  const FRUnitVector e1 = normalise(a - p0);
  const FRUnitVector e2 = normalise(b - a);
  // Points on one line, or all in one place, have no circle and are refused here, whereas the
  // plane test lets them pass.
  if ((e1 * e2).len() < FR_RESNOR) return 0;
  const FRUnitVector n = normalise(e1 * e2);
  const FRPosition m1 = p0 + (a - p0) / 2.0;
  const FRPosition m2 = a + (b - a) / 2.0;
  // d1 and d2 lie in the plane, perpendicular to the chords, so the lines through the midpoints
  // are the perpendicular bisectors and meet at the centre. For (1, 0), (-1, 0) and (0, 1) the
  // midpoints are (0, 0) and (-0.5, 0.5), and the centre is (0, 0).
  const FRUnitVector d1 = normalise(e1 * n);
  const FRUnitVector d2 = normalise(e2 * n);
  FRPosition c;
  if (!simIntersectLines(m1, m2, d1, d2, c)) return 0;
  centre = c;
  radial = p0 - c;
  const double r = radial.len();
  if (r > kLargestCircleRadius) return 0;
  for (int i = 0; i < count; ++i) {
    const FRVector v = points[i] - c;
    if (!simIsRelativelyEqual(v.len(), r)) return 0;
    if (!simIsWithinAngularTolerance(std::fabs(n % normalise(v)))) return 0;
  }
  normal = n;
  return 1;
}

int simIntersectLines(const FRPosition& m1, const FRPosition& m2, const FRVector& d1,
                      const FRVector& d2, FRPosition& result) {
  const FRVector c = d1 * d2;
  if (c.len() < FR_RESNOR) return 0;
  // Crossing m1 + t d1 = m2 + s d2 with d1 removes t and leaves s. For m1 = (0, 0, 0), d1 = (1, 0,
  // 0), m2 = (2, 3, 0) and d2 = (0, 1, 0), s is -3 and the result (2, 0, 0).
  const double s = ((d1 * (m1 - m2)) % c) / (c % c);
  result = m2 + s * d2;
  return 1;
}

double simPointLineDistance(const FRPosition& p, const FRPosition& q, const FRUnitVector& u) {
  const FRVector v = p - q;
  const FRVector along = (v % u) * static_cast<const FRVector&>(u);
  return (v - along).len();
}

double simDet2(double m0, double m1, double m2, double m3) { return m0 * m3 - m1 * m2; }

double simDet3(const FRVector& r0, const FRVector& r1, const FRVector& r2) {
  return r0 % (r1 * r2);
}

double simCubeRoot(double x) {
  // The exponent as the stored constant, not 1.0 / 3: decisions were tuned with it.
  constexpr double kThird = 0.3333333333333333;
  if (x > 0.0) return std::pow(x, kThird);
  // std::pow gives NaN for a negative base with a fractional exponent, so the sign is taken out
  // first.
  if (x < 0.0) return -std::pow(-x, kThird);
  return 0.0;
}

int simIsZero(double x) { return x > -1e-30 && x < 1e-30 ? 1 : 0; }

int simIsNearZero(double x) { return x > -0.001 && x < 0.001 ? 1 : 0; }

// c[2] must not be zero, as both other coefficients are divided by it.
int simSolveQuadric(const double c[3], double roots[]) {
  const double p = c[1] / (2.0 * c[2]);
  const double q = c[0] / c[2];
  const double d = p * p - q;
  // A slightly negative discriminant counts as a double root: 1.0005 + 2x + x^2 has d = -0.0005
  // and gives the single root -1.
  if (d <= 0.0 && simIsNearZero(d)) {
    roots[0] = -p;
    return 1;
  }
  if (d > 0.0) {
    const double s = std::sqrt(d);
    roots[0] = s - p;
    roots[1] = -s - p;
    return 2;
  }
  return 0;
}

int simSolveCubic(const double c[4], double roots[]) {
  constexpr double kThird = 0.3333333333333333;
  constexpr double kTwoOver27 = 0.07407407407407407;
  constexpr double kPiOver3 = 1.0471975511966;
  const double a = c[2] / c[3];
  const double b = c[1] / c[3];
  const double cc = c[0] / c[3];
  const double sq_a = a * a;
  const double p = kThird * (-kThird * sq_a + b);
  const double q = 0.5 * (kTwoOver27 * a * sq_a - kThird * a * b + cc);
  const double cb_p = p * p * p;
  const double d = q * q + cb_p;
  int n = 0;
  // Substituting x = y - a/3 has left y^3 + 3py + 2q = 0, whose double root appears when d is 0.
  // The general branch still runs afterwards: x^3 - 3x + 2 gives -2 and 1 here, then -2 again.
  if (simIsNearZero(d) && !simIsZero(q)) {
    const double u = simCubeRoot(-q);
    roots[n++] = 2.0 * u;
    roots[n++] = -u;
  }
  if (d >= 0.0) {
    const double s = std::sqrt(d);
    roots[n++] = simCubeRoot(s - q) - simCubeRoot(s + q);
  } else {
    // Rounding can push the cosine a hair outside [-1, 1] where acos is undefined.
    const double cosine = std::clamp(-q / std::sqrt(-cb_p), -1.0, 1.0);
    // A negative d implies a negative p, so the square roots are real and there are three real
    // roots. They come unsorted: x^3 - 7x + 6 gives 2, 1, -3.
    const double phi = kThird * std::acos(cosine);
    const double t = 2.0 * std::sqrt(-p);
    roots[n++] = t * std::cos(phi);
    roots[n++] = -t * std::cos(phi + kPiOver3);
    roots[n++] = -t * std::cos(phi - kPiOver3);
  }
  const double shift = kThird * a;
  for (int i = 0; i < n; ++i) roots[i] -= shift;
  return n;
}
