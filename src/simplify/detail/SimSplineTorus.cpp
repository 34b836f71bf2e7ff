// The spline torus test. Moving every point of a torus along its normal by the signed minor
// radius lands it on the core circle: the offset r is a root of the cubic that makes four
// offset points coplanar, six offset points must then lie on one circle, the circle is
// refined from the whole grid, and every grid point is checked against it.

#include "base/geometry/FRConstants.h"
#include "base/geometry/FRIntersect.h"
#include "simplify/SimPointTests.h"
#include "simplify/SimTolerance.h"
#include "simplify/detail/SimSources.h"
#include "simplify/detail/SimSurfaceSamples.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace fr::simplify {
namespace {

// Of the face's size, how large a torus's radii may be.
constexpr double kDwarfingRadii = 1000.0;

// det(A + r B) = c0 + c1 r + c2 r^2 + c3 r^3 for the matrices with rows a[k] and b[k]: the
// coefficient of r^k sums the determinants with k columns taken from B.
void OffsetCubic(const FRVector a[3], const FRVector b[3], double c[4]) {
  c[0] = c[1] = c[2] = c[3] = 0.0;
  for (int mask = 0; mask < 8; ++mask) {
    FRVector rows[3];
    for (int k = 0; k < 3; ++k) {
      for (int col = 0; col < 3; ++col) rows[k][col] = (mask >> col) & 1 ? b[k][col] : a[k][col];
    }
    const int fromB = (mask & 1) + ((mask >> 1) & 1) + ((mask >> 2) & 1);
    c[fromB] += simDet3(rows[0], rows[1], rows[2]);
  }
}

// The circle through the whole grid moved onto the core: the centre is the mean of the
// centres of triples of offset points a third of the grid apart, the axis the mean of their
// normals. false, leaving the outputs alone, when a triple has no centre.
bool RefineCoreCircle(SimSurfaceSource& s, const FRParBox& box, double r, FRPosition& centre,
                      FRVector& radial, FRUnitVector& axis) {
  std::array<FRPosition, kSplineGridSamples> pts;
  std::array<FRUnitVector, kSplineGridSamples> nrm;
  const int count = SampleSplineGrid(s, box, pts.data(), nrm.data());
  for (int i = 0; i < count; ++i) pts[i] = pts[i] + r * nrm[i];
  const int m = count / 3;
  if (m == 0) return false;
  FRVector normalSum;
  FRVector centreSum;
  FRVector first;
  for (int i = 0; i < m; ++i) {
    const FRPosition& a = pts[i];
    const FRPosition& b = pts[i + m];
    const FRPosition& c = pts[i + 2 * m];
    const FRUnitVector e1 = normalise(a - b);
    const FRUnitVector e2 = normalise(b - c);
    FRUnitVector h = normalise(e1 * e2);
    FRPosition x;
    if (!simIntersectLines((a + b) / 2.0, (b + c) / 2.0, normalise(e1 * h), normalise(e2 * h), x)) {
      return false;
    }
    // Triples met in the other turning sense would cancel the sum; count them the same way.
    if (i == 0) first = h;
    if (h % first < 0.0) h = -h;
    normalSum += h;
    centreSum += x - FRPosition();
  }
  axis = normalise(normalSum);
  centre = FRPosition() + centreSum / static_cast<double>(m);
  const FRPosition& x0 = pts[0];
  radial = x0.distance(centre) * FRVector(normalise((axis * (x0 - centre)) * axis));
  return true;
}

// -1 when the face lies on the inner (lemon) part of a self-intersecting torus, else 0 or 1.
int LemonClass(SimSurfaceSource& s, const FRParBox& box, const FRPosition& centre,
               const FRUnitVector& axis, double minor) {
  const FRParPosition lo = box.low(), hi = box.high(), mid = box.mid();
  FRPosition k;
  FRUnitVector lk;
  if (!s.Evaluate(mid.u, mid.v, k, lk)) return 1;
  const auto side = [&](const FRPosition& p, const FRUnitVector& n) {
    const double d = n % normalise(p - p.project(centre, axis));
    return d < -FR_KERN_RESABS ? -1 : (d > FR_KERN_RESABS ? 1 : 0);
  };
  int m = side(k, lk);
  if (m == 0) {
    if (!s.Evaluate(mid.u + (hi.u - lo.u) / 9.0, mid.v + (hi.v - lo.v) / 9.0, k, lk)) return 1;
    m = side(k, lk);
  }
  if (m == 0) return 0;
  const FRPosition o = k + (m * minor) * lk;
  FRPosition r;
  if (!FRIntersectLineLine(o, centre, normalise(k - o), axis, r)) return 0;
  const double d = (k - r).len();
  int cls = 0;
  if (d < minor - FR_KERN_RESABS) cls = -1;
  if (d > minor + FR_KERN_RESABS) cls = 1;
  if (std::fabs(d) < FR_KERN_RESABS) cls = 0;
  return cls;
}

}  // namespace

int SplineTorusTest(SimSurfaceSource& s, FRPosition& centreOut, FRUnitVector& axisOut,
                    double& majorOut, double& minorOut, int& senseOut) {
  FRParBox box;
  if (!s.GetBox(box)) return 0;
  FRParPosition q[6];
  SpreadParameters(box, q, 6);
  FRPosition p[6];
  FRUnitVector n[6];
  for (int k = 0; k < 6; ++k) {
    if (!s.Evaluate(q[k].u, q[k].v, p[k], n[k])) return 0;
  }

  const FRVector a[3] = {p[0] - p[1], p[1] - p[2], p[2] - p[3]};
  const FRVector b[3] = {n[0] - n[1], n[1] - n[2], n[2] - n[3]};
  double c[4];
  OffsetCubic(a, b, c);
  double roots[10];
  int count = 0;
  if (simIsZero(c[3])) {
    if (!simIsZero(c[2])) count = simSolveQuadric(c, roots);
  } else {
    count = simSolveCubic(c, roots);
  }

  // A radius some thousand times the face's size comes from an ill-conditioned root of the
  // offset cubic, which comes and goes with rounding (so with where the part lies), and the
  // grid check, relative to the major radius, then holds almost anything near the face: such
  // a face is not read as a torus.
  double spread = 0.0;
  for (int i = 0; i < 6; ++i) {
    for (int j = i + 1; j < 6; ++j) spread = std::max(spread, p[i].distance(p[j]));
  }
  const double dwarfing = kDwarfingRadii * spread;

  FRPosition centre;
  FRUnitVector axis;
  double major = 0.0, minor = 0.0, root = 0.0;
  bool accepted = false;
  for (int i = 0; i < count && !accepted; ++i) {
    const double r = roots[i];
    if (!(std::fabs(r) <= kLargestRadius)) continue;
    FRPosition offset[6];
    for (int k = 0; k < 6; ++k) offset[k] = p[k] + r * n[k];
    FRVector radial;
    if (!simArePointsCircular(offset, 6, centre, radial, axis)) continue;
    if (radial.len() > kLargestRadius) continue;
    RefineCoreCircle(s, box, r, centre, radial, axis);
    major = radial.len();
    if (major > kLargestRadius) continue;
    if (std::max(major, std::fabs(r)) > dwarfing) continue;
    minor = std::fabs(r);
    root = r;
    accepted = true;
  }
  if (!accepted) return 0;
  const double side = root >= 0.0 ? 1.0 : -1.0;

  const int cls = minor - major > FR_KERN_RESABS ? LemonClass(s, box, centre, axis, minor) : 1;

  std::array<FRPosition, kSplineGridSamples> pts;
  std::array<FRUnitVector, kSplineGridSamples> nrm;
  if (SampleSplineGrid(s, box, pts.data(), nrm.data()) < kSplineGridSamples) return 0;
  // Each sample moved in by the tube's radius lies on the core circle: at the major radius from
  // the centre and in the circle's plane. The plane is held to the face's own size, not to the
  // major radius: a fit whose radii dwarf the face would pass a band of the major radius with
  // points a good way off the plane, a barrel read as a lemon.
  for (int i = 0; i < kSplineGridSamples; ++i) {
    const FRPosition core = pts[i] + (side * minor) * nrm[i];
    if (!simIsRelativelyEqual((centre - core).len(), major) ||
        !simIsRelativelyEqual(spread + std::fabs((core - centre) % axis), spread)) {
      return 0;
    }
  }
  centreOut = centre;
  axisOut = axis;
  majorOut = cls == -1 ? -major : major;
  minorOut = minor;
  senseOut = root >= 0.0 ? 0 : 1;
  return 1;
}

}  // namespace fr::simplify
