#include "base/geometry/Intersect2d.h"

#include "base/geometry/FRConstants.h"
#include "base/geometry/FRMatrix.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

int g_trivial_intersection = 1;

// a ~ b: strictly within tol on both sides.
bool near(double a, double b, double tol) { return b - tol < a && a < b + tol; }
bool near0(double a) { return near(a, 0.0, FR_RESABS); }

FRPosition pos(const double p[2]) { return FRPosition(p[0], p[1], 0.0); }

bool coincide(const double a[2], const double b[2]) {
  return near(a[0], b[0], FR_RESABS) && near(a[1], b[1], FR_RESABS);
}

void put(double* out, int k, double x, double y) {
  out[2 * k] = x;
  out[2 * k + 1] = y;
}

void put(double* out, int k, const FRPosition& p) { put(out, k, p.x(), p.y()); }

// The point of parameter t on the segment, as t * p2 + (1 - t) * p1 per coordinate.
FRPosition at(const double p1[2], const double p2[2], double t) {
  return FRPosition(t * p2[0] + (1.0 - t) * p1[0], t * p2[1] + (1.0 - t) * p1[1], 0.0);
}

// Callers may pass null for the count or the points; the routines always write to these.
struct Outputs {
  Outputs(int* n_in, double* out_in) : n(n_in ? n_in : &n_local), out(out_in ? out_in : local) {}
  int n_local = 0;
  double local[4] = {0.0, 0.0, 0.0, 0.0};
  int* n;
  double* out;
};

bool on_segment(const FRPosition& x, const FRPosition& a, const FRPosition& b) {
  const FRVector d = b - a;
  const FRPosition foot = x.project(a, d);
  return near0(x.distance(foot)) && near(x.distance(a) + x.distance(b), d.len(), FR_RESABS);
}

int line_line(const double p1[2], const double p2[2], const double q1[2], const double q2[2],
              int& n, double* out) {
  const double tau = FR_RESABS;
  n = 0;
  const double d1x = p2[0] - p1[0], d1y = p2[1] - p1[1];
  const double d2x = q2[0] - q1[0], d2y = q2[1] - q1[1];
  const double wx = q1[0] - p1[0], wy = q1[1] - p1[1];
  const double den = d1x * d2y - d2x * d1y;
  const double ns = wx * d1y - d1x * wy;
  const double nt = wx * d2y - d2x * wy;

  if ((!near0(ns) && !near0(nt)) || !near0(den)) {
    if (near0(den)) return 7;
    if (coincide(p1, q1) || coincide(p1, q2)) {
      n = 1;
      put(out, 0, p1[0], p1[1]);
      return 2;
    }
    if (coincide(p2, q1) || coincide(p2, q2)) {
      n = 1;
      put(out, 0, p2[0], p2[1]);
      return 2;
    }
    const double s = ns / den;  // on the second segment
    const double t = nt / den;  // on the first
    n = 1;
    if (s < -tau || s > 1.0 + tau || t < -tau || t > 1.0 + tau) {
      put(out, 0, at(p1, p2, t));
      return 6;
    }
    // Take the point from the segment whose parameter is not at an end.
    if (near(s, 0.0, tau) || near(s, 1.0, tau)) {
      put(out, 0, at(p1, p2, t));
    } else if (near(t, 0.0, tau) || near(t, 1.0, tau)) {
      put(out, 0, at(q1, q2, s));
    } else {
      put(out, 0, at(p1, p2, t));
    }
    return 1;
  }

  // Collinear.
  const FRVector d1(d1x, d1y, 0.0);
  const FRVector d2(d2x, d2y, 0.0);
  const double z = (normalise(d1) * normalise(d2)).z();
  if (z < -tau || z > tau) return 0;
  if (coincide(p1, p2) || coincide(q1, q2)) return 0;
  const FRPosition a1 = pos(p1), a2 = pos(p2), b1 = pos(q1), b2 = pos(q2);
  const FRPosition candidates[4] = {a1, a2, b1, b2};
  std::vector<FRPosition> found;
  for (const FRPosition& x : candidates) {
    if (!on_segment(x, a1, a2) || !on_segment(x, b1, b2)) continue;
    if (std::any_of(found.begin(), found.end(), [&x](const FRPosition& f) { return f == x; }))
      continue;
    found.push_back(x);
  }
  // Two collinear segments share at most the two ends of their overlap; the bound keeps
  // the output within its two points whatever the rounding.
  n = static_cast<int>(std::min<std::size_t>(found.size(), 2));
  for (int k = 0; k < n; ++k) put(out, k, found[k]);
  if (n == 1) return 2;
  if (n == 2) return 5;
  return 0;
}

// Steps shared by both line-circle routines once the parameters lo and hi of the two
// crossings on the segment's line are known. reach_code is what a segment reaching the
// circle only at one of its ends answers.
int classify_crossings(const double p1[2], const double p2[2], double lo, double hi, bool two,
                       int reach_code, int& n, double* out) {
  const double tau = FR_RESABS;
  if (hi + tau < lo) std::swap(lo, hi);
  if (two && lo < hi - tau) {
    if ((lo < -tau && hi < -tau) || (lo > 1.0 + tau && hi > 1.0 + tau)) {
      n = 0;
      return 0;
    }
    if (lo <= -tau || lo >= 1.0 + tau || hi <= -tau || hi >= 1.0 + tau) {
      const bool lo_at_end = near(lo, 1.0, tau);
      if ((lo_at_end && hi > 1.0 + tau) || (lo < -tau && near(hi, 0.0, tau))) {
        n = 1;
        put(out, 0, at(p1, p2, lo_at_end ? lo : hi));
        return reach_code;
      }
      if (lo < -tau && hi > 1.0 + tau) {
        n = 0;
        return 4;
      }
      const bool lo_inside = lo > -tau && lo < 1.0 + tau;
      n = 1;
      put(out, 0, at(p1, p2, lo_inside ? lo : hi));
      return 1;
    }
    n = 2;
    put(out, 0, at(p1, p2, lo));
    put(out, 1, at(p1, p2, hi));
    return 1;
  }
  if (lo <= -tau || lo >= 1.0 + tau) return 0;
  n = 1;
  put(out, 0, at(p1, p2, lo));
  return 3;
}

double segment_parameter(const double p1[2], const double p2[2], const FRPosition& x) {
  const double dx = p2[0] - p1[0], dy = p2[1] - p1[1];
  if (std::fabs(dx) > FR_RESABS) return (x.x() - p1[0]) / dx;
  if (std::fabs(dy) > FR_RESABS) return (x.y() - p1[1]) / dy;
  return 0.0;
}

int line_circle(const double p1[2], const double p2[2], const double c[2], double r, int& n,
                double* out) {
  const double tau = FR_RESABS;
  const FRPosition centre = pos(c);
  // A segment too short to carry a parameter is a point: on the circle it reaches the
  // circle at its end, inside the circle it lies inside.
  if (std::fabs(p2[0] - p1[0]) <= tau && std::fabs(p2[1] - p1[1]) <= tau) {
    const double dist = pos(p1).distance(centre);
    if (near(dist, r, tau)) {
      n = 1;
      put(out, 0, p1[0], p1[1]);
      return 2;
    }
    n = 0;
    return dist < r ? 4 : 0;
  }

  const FRVector v = pos(p2) - pos(p1);
  FRVector w = centre.project(pos(p1), v) - centre;
  const double d = w.len();
  if (d > r + tau) return 0;

  double theta;
  if (near(d, r, tau)) {
    theta = 0.0;
  } else if (near0(d)) {
    w = FRZAxis * v;
    theta = std::atan2(1.0, 0.0);
  } else {
    const double cs = std::clamp(d / r, -1.0, 1.0);
    theta = std::atan2(std::sqrt(1.0 - cs * cs), cs);
  }
  const FRPosition x1 = centre + r * normalise(w * GetRotationMatrix(theta, FRZAxis));
  const FRPosition x2 = centre + r * normalise(w * GetRotationMatrix(-theta, FRZAxis));
  return classify_crossings(p1, p2, segment_parameter(p1, p2, x1), segment_parameter(p1, p2, x2),
                            true, 2, n, out);
}

int line_circle_old(const double p1[2], const double p2[2], const double c[2], double r, int& n,
                    double* out) {
  const double tau = FR_RESABS;
  const FRVector v = pos(p2) - pos(p1);
  const FRVector pc = pos(p1) - pos(c);
  double a = v % v;
  double b = 2.0 * (pc % v);
  double cc = pc % pc - r * r;
  if (std::fabs(a) > tau && std::fabs(b) > tau && std::fabs(cc) > tau) {
    const double m = max1(max1(a, b), cc);
    a /= m;
    b /= m;
    cc /= m;
  }
  double t[2] = {0.0, 0.0};
  int count = 0;
  const int k = roots(a, b, cc, t, &count);
  if (k == 0) return 0;
  return classify_crossings(p1, p2, t[0], t[1], k == 1, 1, n, out);
}

// Points are turned about the z axis by angle.
FRPosition on_circle(const FRPosition& centre, double r, const FRVector& dir, double angle) {
  return centre + r * normalise(dir * GetRotationMatrix(angle, FRZAxis));
}

// The smaller circle A and the other B, as both circle routines order them.
struct CirclePair {
  CirclePair(const double c1[2], const double c2[2], double r1, double r2) {
    const bool first_smaller = !(r2 + FR_RESABS <= r1);
    ca = first_smaller ? pos(c1) : pos(c2);
    cb = first_smaller ? pos(c2) : pos(c1);
    ra = first_smaller ? r1 : r2;
    rb = first_smaller ? r2 : r1;
    d = ca.distance(cb);
  }
  FRPosition ca, cb;
  double ra, rb, d;
};

void put_on_circle(double* out, int k, const FRPosition& centre, double r, double angle) {
  put(out, k, centre.x() + r * std::cos(angle), centre.y() + r * std::sin(angle));
}

// The cases both circle routines answer alike: apart, nested, touching, coincident, and
// the degenerate pairs the general computation cannot take. -1 leaves the pair to it.
int circle_circle_special(const CirclePair& c, int flag, int& n, double* out) {
  const double tau = FR_RESABS;
  if (c.d < (c.rb - c.ra) - tau) return 4;
  if (c.d > c.ra + c.rb + tau) return 0;
  if (near(c.d, c.rb - c.ra, tau) && flag == 0) {
    n = 0;
    if (!near0(c.d)) {
      n = 1;
      put_on_circle(out, 0, c.ca, c.ra, std::atan2(c.ca.y() - c.cb.y(), c.ca.x() - c.cb.x()));
    }
    return 3;
  }
  if (near(c.d, c.ra + c.rb, tau)) {
    n = 1;
    put_on_circle(out, 0, c.ca, c.ra, std::atan2(c.cb.y() - c.ca.y(), c.cb.x() - c.ca.x()));
    return 3;
  }
  if (near0(c.d) && near(c.ra, c.rb, tau)) {
    n = 0;
    return 3;
  }
  // Concentric circles of different radii, or a point circle at the very edge of the
  // tolerance band: no crossing, and the law of cosines would divide by zero.
  if (c.d == 0.0 || c.ra == 0.0) return c.d > c.rb ? 0 : 4;
  return -1;
}

int circle_circle(const double c1[2], const double c2[2], double r1, double r2, int& n, double* out,
                  int flag) {
  const CirclePair c(c1, c2, r1, r2);
  const int special = circle_circle_special(c, flag, n, out);
  if (special >= 0) return special;
  // Rounding, and internal tangencies sent here by flag 1, can push the cosine just
  // outside [-1, 1]; acos would then give no angle at all.
  const double cos_a =
      std::clamp((c.d * c.d + c.ra * c.ra - c.rb * c.rb) / (2.0 * c.ra * c.d), -1.0, 1.0);
  const double alpha = std::acos(cos_a);
  const FRVector dir = c.cb - c.ca;
  const FRPosition x1 = on_circle(c.ca, c.ra, dir, alpha);
  const FRPosition x2 = on_circle(c.ca, c.ra, dir, -alpha);
  put(out, 0, x1);
  put(out, 1, x2);
  if (x1 == x2) {
    n = 1;
    return 3;
  }
  n = 2;
  return 1;
}

// Into [0, 2 pi), tolerant by FR_RESNOR at both ends like atan3.
double wrap_angle(double a) {
  if (a < -FR_RESNOR) a += FR_PI_2;
  if (a > FR_PI_2 - FR_RESNOR) a -= FR_PI_2;
  return a;
}

int circle_circle_old(const double c1[2], const double c2[2], double r1, double r2, int& n,
                      double* out, int flag) {
  const CirclePair c(c1, c2, r1, r2);
  const int special = circle_circle_special(c, flag, n, out);
  if (special >= 0) return special;
  const FRPosition& ca = c.ca;
  const FRPosition& cb = c.cb;
  const double ra = c.ra, rb = c.rb, d = c.d, tau = FR_RESABS;
  const double beta = std::atan2(cb.y() - ca.y(), cb.x() - ca.x());
  // Clamped like the cosine of CircleCircleXn, which also covers x just above ra.
  double gamma;
  if (rb >= std::sqrt(ra * ra + d * d) - tau) {
    const double x = (rb * rb - ra * ra - d * d) / (2.0 * d);
    gamma = FR_PI - std::acos(std::clamp(x / ra, -1.0, 1.0));
  } else {
    const double x = (ra * ra + d * d - rb * rb) / (2.0 * d);
    gamma = std::acos(std::clamp(x / ra, -1.0, 1.0));
  }
  const double a1 = wrap_angle(beta + gamma);
  const double a2 = wrap_angle(beta - gamma);
  if (near(a1, a2, FR_RESNOR)) {
    n = 1;
    put_on_circle(out, 0, ca, ra, std::atan2(ca.y() - cb.y(), ca.x() - cb.x()));
    return 3;
  }
  n = 2;
  put_on_circle(out, 0, ca, ra, a1);
  put_on_circle(out, 1, ca, ra, a2);
  return 1;
}

// Keeps, in order, the first count points of out that pass keep; returns how many.
template <typename Keep>
int keep_points(double* out, int count, Keep keep) {
  int kept = 0;
  for (int k = 0; k < count && k < 2; ++k) {
    const double x[2] = {out[2 * k], out[2 * k + 1]};
    if (keep(x)) put(out, kept++, x[0], x[1]);
  }
  return kept;
}

double radius_of(const double a[2], const double c[2]) { return pos(a).distance(pos(c)); }

// With the trivial-intersection switch on, an end of the first curve lying on an end of the
// second is the answer, without computing any crossing.
bool trivial_end(const double x1[2], const double x2[2], const double e1[2], const double e2[2],
                 int& n, double* out) {
  if (g_trivial_intersection == 0) return false;
  for (const double* p : {x1, x2}) {
    if (coincide(p, e1) || coincide(p, e2)) {
      n = 1;
      put(out, 0, p[0], p[1]);
      return true;
    }
  }
  return false;
}

}  // namespace

int LineLineXn(const double p1[2], const double p2[2], const double q1[2], const double q2[2],
               int* n, double* out) {
  Outputs o(n, out);
  return line_line(p1, p2, q1, q2, *o.n, o.out);
}

int LineCircleXn(const double p1[2], const double p2[2], const double c[2], double r, int* n,
                 double* out) {
  Outputs o(n, out);
  return line_circle(p1, p2, c, r, *o.n, o.out);
}

int LineCircleXnOld(const double p1[2], const double p2[2], const double c[2], double r, int* n,
                    double* out) {
  Outputs o(n, out);
  return line_circle_old(p1, p2, c, r, *o.n, o.out);
}

int CircleCircleXn(const double c1[2], const double c2[2], double r1, double r2, int* n,
                   double* out, int flag) {
  Outputs o(n, out);
  return circle_circle(c1, c2, r1, r2, *o.n, o.out, flag);
}

int CircleCircleXnOld(const double c1[2], const double c2[2], double r1, double r2, int* n,
                      double* out, int flag) {
  Outputs o(n, out);
  return circle_circle_old(c1, c2, r1, r2, *o.n, o.out, flag);
}

int LineArcXn(const double p1[2], const double p2[2], const double a1[2], const double a2[2],
              const double c[2], int orientation, int* n, double* out) {
  Outputs o(n, out);
  if (trivial_end(p1, p2, a1, a2, *o.n, o.out)) return 2;
  int m = 0;
  const int k = line_circle(p1, p2, c, radius_of(a1, c), m, o.out);
  if (k < 1 || k > 3) {
    *o.n = 0;
    return 0;
  }
  *o.n = keep_points(
      o.out, m, [&](const double x[2]) { return TestPointOnArc(x, a1, a2, c, orientation) == 1; });
  return *o.n > 0 ? k : 0;
}

int ArcCircleXn(const double a1[2], const double a2[2], const double c1[2], const double c2[2],
                double r2, int orientation, int* n, double* out) {
  Outputs o(n, out);
  int m = 0;
  const int k = circle_circle(c1, c2, radius_of(a1, c1), r2, m, o.out, 0);
  auto on_arc = [&](const double x[2]) { return TestPointOnArc(x, a1, a2, c1, orientation) == 1; };
  if (k == 1) {
    *o.n = keep_points(o.out, m, on_arc);
    return *o.n > 0 ? 1 : 0;
  }
  if (k == 3) {
    if (coincide(c1, c2)) {
      *o.n = 2;
      put(o.out, 0, a1[0], a1[1]);
      put(o.out, 1, a2[0], a2[1]);
      return 3;
    }
    *o.n = keep_points(o.out, m, on_arc);
    return *o.n > 0 ? 3 : 0;
  }
  *o.n = 0;
  return 0;
}

int ArcArcXn(const double a1[2], const double a2[2], const double ca[2], const double b1[2],
             const double b2[2], const double cb[2], int orientation_a, int orientation_b, int* n,
             double* out, int flag) {
  Outputs o(n, out);
  if (trivial_end(a1, a2, b1, b2, *o.n, o.out)) return 2;
  auto on_a = [&](const double x[2]) { return TestPointOnArc(x, a1, a2, ca, orientation_a) == 1; };
  auto on_b = [&](const double x[2]) { return TestPointOnArc(x, b1, b2, cb, orientation_b) == 1; };
  auto on_both = [&](const double x[2]) { return on_a(x) && on_b(x); };
  int m = 0;
  const int k = circle_circle(ca, cb, radius_of(a1, ca), radius_of(b1, cb), m, o.out, flag);
  if (k == 1) {
    *o.n = keep_points(o.out, m, on_both);
    return *o.n > 0 ? 1 : 0;
  }
  if (k == 3 && !coincide(ca, cb)) {
    *o.n = keep_points(o.out, m, on_both);
    return *o.n > 0 ? 3 : 0;
  }
  if (k == 3) {
    // The arcs share their circle: report the ends of one that lie on the other.
    int count = 0;
    for (const double* p : {a1, a2}) {
      if (on_b(p)) put(o.out, count++, p[0], p[1]);
    }
    for (const double* p : {b1, b2}) {
      if (count < 2 && on_a(p)) put(o.out, count++, p[0], p[1]);
    }
    *o.n = count;
    return 3;
  }
  *o.n = 0;
  return 0;
}

int TestPointOnArc(const double x[2], const double a1[2], const double a2[2], const double c[2],
                   int orientation) {
  const double r = radius_of(a1, c);
  if (std::fabs(radius_of(x, c) - r) > FR_RESNOR) return 0;
  const double* s = a1;
  const double* e = a2;
  if (orientation == 1) std::swap(s, e);
  const double ts = atan3(s[1] - c[1], s[0] - c[0]);
  double te = atan3(e[1] - c[1], e[0] - c[0]);
  double tx = atan3(x[1] - c[1], x[0] - c[0]);
  if (ts - te > FR_RESNOR) te += FR_PI_2;
  if (ts - tx > FR_RESNOR) tx += FR_PI_2;
  if (tx - te > FR_RESNOR || tx >= te + FR_RESNOR || tx <= ts - FR_RESNOR) return 0;
  // At an angular end the point must also be the end point itself.
  if (std::fabs(tx - te) < FR_RESNOR) return tx >= te ? (coincide(x, e) ? 1 : 0) : 1;
  if (std::fabs(tx - ts) < FR_RESNOR) return tx <= ts ? (coincide(x, s) ? 1 : 0) : 1;
  return 1;
}

double atan3(double y, double x) {
  const double a = std::atan2(y, x);
  return a < -FR_RESNOR ? a + FR_PI_2 : a;
}

double max1(double a, double b) { return b + FR_RESABS >= a ? b : a; }

double AngleBetweenVectors(double ux, double uy, double vx, double vy) {
  return std::atan2(uy, ux) - std::atan2(vy, vx);
}

int IsOnLine(double x1, double y1, double x2, double y2, double px, double py) {
  const double widen = 1.0 + FR_RESABS;
  if (px < std::min(x1, x2) - widen || px > std::max(x1, x2) + widen ||
      py < std::min(y1, y2) - widen || py > std::max(y1, y2) + widen) {
    return 0;
  }
  const double p1[2] = {x1, y1};
  const double p2[2] = {x2, y2};
  const double c[2] = {px, py};
  int n = 0;
  double out[4];
  return LineCircleXn(p1, p2, c, 2.0, &n, out) == 1 ? 1 : 0;
}

int roots(double a, double b, double c, double* r, int* n) {
  double local_r[2];
  int local_n = 0;
  double* root = r ? r : local_r;
  int& count = n ? *n : local_n;
  const double tau = FR_RESABS;

  auto none = [&count]() {
    count = 0;
    return 0;
  };
  auto two = [&](double x1, double x2) {
    root[0] = x1;
    root[1] = x2;
    count = 2;
    return 1;
  };
  auto double_root = [&](double x) {
    root[0] = root[1] = x;
    count = 1;
    return 2;
  };

  if (near(a, 0.0, tau) && near(b, 0.0, tau)) return none();
  // The quadratic formula would divide by zero; the equation is linear.
  if (a == 0.0) return double_root(-c / b);
  if (near(b, 0.0, tau) && -c / a < -tau) return none();
  // b ~ 0 and c ~ 0 need no shortcut: the formula below gives the same roots.
  const double disc = b * b - 4.0 * a * c;
  if (disc < -tau) return none();
  if (disc >= tau)
    return two((-b + std::sqrt(disc)) / (2.0 * a), (-b - std::sqrt(disc)) / (2.0 * a));
  if (disc <= 0.0) return double_root(-b / (2.0 * a));
  const double x1 = (-b + std::sqrt(disc)) / (2.0 * a);
  const double x2 = (-b - std::sqrt(disc)) / (2.0 * a);
  if (!near(x1, x2, tau)) return two(x1, x2);
  return double_root(-b / (2.0 * a));
}

double GetSignedAreaOfPolygon(int count, const FRPosition* pts, const FRUnitVector& normal) {
  if (count < 3 || !pts) return 0.0;
  FRVector sum;
  for (int i = 0; i < count; ++i) {
    sum += FRVector(pts[i].get_coords()) * FRVector(pts[(i + 1) % count].get_coords());
  }
  return 0.5 * (normal % sum);
}

void SetInt2dTrivialIntersection(int value) { g_trivial_intersection = value; }

int GetInt2dTrivialIntersection() { return g_trivial_intersection; }
