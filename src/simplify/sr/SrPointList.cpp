/*
 * Fits shapes to short lists of points by construction, not by averaging. A fit takes the first
 * entry and one or two entries far from it, lays the shape through those, and then tests entries
 * against it. Widely spaced entries keep the directions well defined, and one outlier is enough to
 * refuse a shape. The list is not changed by a fit, and the output record is written on success
 * alone. The value list offers matching tests for plain numbers.
 */
#include "simplify/sr/SrPointList.h"

#include "simplify/sr/SrTolerance.h"

#include <cmath>

using fr::simplify::sr::AngularTolerance;
using fr::simplify::sr::kCoincident;
using fr::simplify::sr::kLargestRadius;
using fr::simplify::sr::kZeroLength;

namespace {

// Farthest-entry choice shared by the point and line forms.
template <class Distance>
int Farthest(int count, Distance distance) {
  double best = -1.0;
  int index = -1;
  for (int i = 0; i < count; ++i) {
    const double d = distance(i);
    // Near ties keep the earlier entry, so rounding noise does not move the choice. Distances 0,
    // 5, 5.0000005 and 7 pick index 1, pass over index 2 and end at index 3.
    if (d > kCoincident && d > best + kCoincident) {
      best = d;
      index = i;
    }
  }
  return index;
}

}  // namespace

FRPosition srIntersectLines(const SrLine& first, const SrLine& second) {
  const FRVector c = first.direction * second.direction;
  if (c.len() < kZeroLength) return FRPosition();
  // t is measured along the second line, and the lengths of both directions cancel out of the
  // point. With the X axis as first line and the second through (3,2,0) along (0,1,0), c is
  // (0,0,1), t is -2 and the answer is (3,0,0).
  const double t = ((first.direction * (first.point - second.point)) % c) / (c % c);
  return second.point + t * second.direction;
}

FRPosition srProjectOnLine(const SrLine& line, const FRPosition& x) {
  const FRUnitVector d = normalise(line.direction);
  return line.point + ((x - line.point) % d) * d;
}

int srIsOnLine(const SrLine& line, const FRPosition& x, double tol) {
  return (srProjectOnLine(line, x) - x).len() < tol ? 1 : 0;
}

SrPointList::SrPointList(int capacity) : m_capacity(capacity > 0 ? capacity : 0) {
  m_entries.reserve(static_cast<std::size_t>(m_capacity));
}

int SrPointList::push(const FRVector& v) {
  if (count() >= m_capacity) return 0;
  m_entries.push_back(v);
  return 1;
}

int SrPointList::AllEqual(double tol, FRVector* mean) const {
  if (m_entries.empty()) return 0;
  FRVector sum;
  for (const FRVector& v : m_entries) {
    // Entries are compared with the first one and not with each other, so two accepted entries can
    // be as much as twice tol apart.
    if ((v - m_entries.front()).len() > tol) return 0;
    sum += v;
  }
  if (mean) *mean = sum / static_cast<double>(count());
  return 1;
}

int SrPointList::FarthestFromPoint(const FRPosition& p) const {
  return Farthest(count(), [&](int i) { return point(i).distance(p); });
}

int SrPointList::FarthestFromLine(const SrLine& line) const {
  return Farthest(count(), [&](int i) {
    const FRPosition x = point(i);
    return srProjectOnLine(line, x).distance(x);
  });
}

// Needs a list that is not empty. When b is found, p0, a and b are not collinear, which is what
// lets the fits take a plane normal from them.
void SrPointList::FarEntries(int& a, int& b) const {
  const FRPosition p0 = point(0);
  b = -1;
  a = FarthestFromPoint(p0);
  if (a < 0) return;
  b = FarthestFromLine(SrLine{p0, normalise(point(a) - p0)});
}

int SrPointList::FitLine(SrLine* out) const {
  if (count() < 2) return 0;
  const FRPosition p0 = point(0);
  const int a = FarthestFromPoint(p0);
  if (a < 0) return 0;
  const FRUnitVector d = normalise(point(a) - p0);
  for (int i = 0; i + 1 < count(); ++i) {
    // The length of the cross product is the sine of the angle at p0, so this bounds a direction
    // and not a distance, and entries on either side of p0 pass. Entry 0 is p0 itself and hands
    // normalise a zero vector.
    if ((d * normalise(point(i) - p0)).len() > AngularTolerance()) return 0;
  }
  if (out) *out = SrLine{p0, d};
  return 1;
}

int SrPointList::FitPlane(SrPlane* out) const {
  if (count() < 3) return 0;
  const FRPosition p0 = point(0);
  int a = -1, b = -1;
  FarEntries(a, b);
  if (a < 0) return 0;
  // Entries with nothing off their line are collinear: their plane is undetermined, which
  // the zero normal says, and every entry lies in it.
  FRUnitVector n;
  if (b >= 0) {
    const FRUnitVector e1 = normalise(point(a) - p0);
    const FRUnitVector e2 = normalise(point(b) - point(a));
    n = normalise(e1 * e2);
  }
  for (int i = 0; i < count(); ++i) {
    // The sine of the angle by which the entry leaves the plane as seen from p0. With the zero
    // normal of collinear entries the product is 0 throughout.
    if (!srIsWithinFineTolerance(std::fabs(n % normalise(point(i) - p0)))) return 0;
  }
  if (out) *out = SrPlane{p0, n};
  return 1;
}

int SrPointList::FitCircle(SrCircle* out) const {
  if (count() < 3) return 0;
  const FRPosition p0 = point(0);
  int a = -1, b = -1;
  FarEntries(a, b);
  // Collinear entries lie on no circle.
  if (a < 0 || b < 0) return 0;
  const FRPosition pa = point(a);
  const FRPosition pb = point(b);
  const FRUnitVector e1 = normalise(pa - p0);
  const FRUnitVector e2 = normalise(pb - pa);
  const FRUnitVector n = normalise(e1 * e2);
  // The centre is where the perpendicular bisectors of two chords meet. For (1,0), (-1,0) and
  // (0,1) they start at (0,0) and (-0.5,0.5), meet at (0,0), and give radius 1. Crossing with n
  // keeps both bisectors in the plane of the three entries.
  const SrLine bisector1{p0 + (pa - p0) / 2.0, normalise(e1 * n)};
  const SrLine bisector2{pa + (pb - pa) / 2.0, normalise(e2 * n)};
  // Parallel bisectors do not meet; the origin srIntersectLines answers then is no centre.
  if ((bisector1.direction * bisector2.direction).len() < kZeroLength) return 0;
  const FRPosition c = srIntersectLines(bisector1, bisector2);
  const double r = p0.distance(c);
  // Almost straight entries give a huge circle, which is refused here.
  if (r > kLargestRadius) return 0;
  for (int i = 0; i < count(); ++i) {
    const FRVector v = point(i) - c;
    if (!srIsRelativelyEqual(v.len(), r)) return 0;
    // Distance alone would accept any point on the sphere around c, so the entry must also lie in
    // the circle's plane.
    if (!srIsWithinFineTolerance(std::fabs(n % normalise(v)))) return 0;
  }
  if (out) *out = SrCircle{c, n, r};
  return 1;
}

void SrPointList::ExtractCoordinate(SrValueList& out, int k) const {
  // Clearing comes before the check on k, so a bad k leaves out empty instead of holding old
  // values. The capacity of out decides how many coordinates it takes.
  out.Clear();
  if (k < 0 || k > 2) return;
  for (const FRVector& v : m_entries) out.push(v[k]);
}

SrValueList::SrValueList(int capacity) : m_capacity(capacity > 0 ? capacity : 0) {
  m_values.reserve(static_cast<std::size_t>(m_capacity));
}

int SrValueList::push(double value) {
  if (count() >= m_capacity) return 0;
  m_values.push_back(value);
  return 1;
}

double SrValueList::Mean() const {
  if (m_values.empty()) return 0.0;
  double sum = 0.0;
  for (double v : m_values) sum += v;
  return sum / static_cast<double>(count());
}

int SrValueList::AllConstant(double relTol, double* mean) const {
  if (m_values.empty()) return 0;
  const double m = Mean();
  double band = std::fabs(relTol * m);
  // The floor keeps a mean near zero from demanding exact equality. With relTol 0.01, a mean of 50
  // allows 0.5 either way, while a mean of 0 allows 1e-6.
  if (band < kCoincident) band = kCoincident;
  for (double v : m_values) {
    if (std::fabs(v - m) > band) return 0;
  }
  if (mean) *mean = m;
  return 1;
}

int SrValueList::AllAtLeast(double tol) const {
  if (m_values.empty()) return 0;
  for (double v : m_values) {
    if (v < -tol) return 0;
  }
  return 1;
}

int SrValueList::AllAtMost(double tol) const {
  if (m_values.empty()) return 0;
  for (double v : m_values) {
    if (v > tol) return 0;
  }
  return 1;
}
