/*
 * Computes on axis-aligned boxes, mostly by handing each axis to the matching FRInterval
 * operation. The compound operators change the box in place, and the free arithmetic ones apply
 * them to a copy of an operand. The extent along a direction combines the scaled ranges directly,
 * while the farthest point and the projected box work from the eight corners. Projected corners go
 * through CreateBoxFromPoints, which rebuilds a box from per-axis minima and maxima.
 */
#include "base/geometry/FRBox.h"

#include "base/geometry/FRMatrix.h"

#include <algorithm>
#include <array>

namespace {

// The corner order decides which corner wins a tie in
// GetFarthestPointOnBoxAlongDirection; callers see that choice.
std::array<FRPosition, 8> corners(const FRBox& box) {
  const FRPosition l = box.low();
  const FRPosition h = box.high();
  return {FRPosition(l.x(), l.y(), l.z()), FRPosition(h.x(), l.y(), l.z()),
          FRPosition(h.x(), h.y(), l.z()), FRPosition(l.x(), h.y(), l.z()),
          FRPosition(l.x(), h.y(), h.z()), FRPosition(l.x(), l.y(), h.z()),
          FRPosition(h.x(), l.y(), h.z()), FRPosition(h.x(), h.y(), h.z())};
}

// The coordinates vary independently, so adding the scaled ranges gives the extent with no corner
// visited. For ranges [0, 2], [0, 1], [0, 1] and u = (0.6, -0.8, 0) it is [0, 1.2] + [-0.8, 0] =
// [-0.8, 1.2].
FRInterval extent(const FRBox& a, const FRVector& u) {
  return a.x_range() * u.x() + a.y_range() * u.y() + a.z_range() * u.z();
}

}  // namespace

FRBox::FRBox(const FRPosition& p) : m_x(p.x()), m_y(p.y()), m_z(p.z()) {}

FRBox::FRBox(const FRPosition& a, const FRPosition& b)
    : m_x(a.x(), b.x()), m_y(a.y(), b.y()), m_z(a.z(), b.z()) {}

FRPosition FRBox::low() const { return FRPosition(m_x.low(), m_y.low(), m_z.low()); }
FRPosition FRBox::high() const { return FRPosition(m_x.high(), m_y.high(), m_z.high()); }
FRPosition FRBox::mid() const { return FRPosition(m_x.mid_pt(), m_y.mid_pt(), m_z.mid_pt()); }

int FRBox::empty() const { return m_x.empty() || m_y.empty() || m_z.empty(); }

FRBox& FRBox::operator&=(const FRBox& b) {
  m_x &= b.m_x;
  m_y &= b.m_y;
  m_z &= b.m_z;
  return *this;
}

FRBox& FRBox::operator|=(const FRBox& b) {
  m_x |= b.m_x;
  m_y |= b.m_y;
  m_z |= b.m_z;
  return *this;
}

int FRBox::operator>>(const FRPosition& p) const {
  return (m_x >> p.x()) && (m_y >> p.y()) && (m_z >> p.z());
}

int FRBox::operator>>(const FRBox& b) const {
  return (m_x >> b.m_x) && (m_y >> b.m_y) && (m_z >> b.m_z);
}

FRBox& FRBox::operator+=(const FRVector& v) {
  m_x += v.x();
  m_y += v.y();
  m_z += v.z();
  return *this;
}

FRBox& FRBox::operator-=(const FRVector& v) {
  m_x -= v.x();
  m_y -= v.y();
  m_z -= v.z();
  return *this;
}

// Scales about the origin, not the mid point, so the box moves as well as grows: [2, 4] times 2
// becomes [4, 8].
FRBox& FRBox::operator*=(double d) {
  m_x *= d;
  m_y *= d;
  m_z *= d;
  return *this;
}

FRBox& FRBox::operator/=(double d) {
  m_x /= d;
  m_y /= d;
  m_z /= d;
  return *this;
}

FRBox& FRBox::operator*=(const FRMatrix& m) { return *this = *this * m; }

int FRBox::operator==(const FRBox& b) const { return high() == b.high() && low() == b.low(); }

void FRBox::offset_along_x(double d) {
  m_x.set_low(m_x.low() - d);
  m_x.set_high(m_x.high() + d);
}

void FRBox::offset_along_y(double d) {
  m_y.set_low(m_y.low() - d);
  m_y.set_high(m_y.high() + d);
}

void FRBox::offset_along_z(double d) {
  m_z.set_low(m_z.low() - d);
  m_z.set_high(m_z.high() + d);
}

void FRBox::offset(double d) {
  offset_along_x(d);
  offset_along_y(d);
  offset_along_z(d);
}

void FRBox::expand(double d) { offset(d); }

FRBox operator&(const FRBox& a, const FRBox& b) { return FRBox(a) &= b; }
FRBox operator|(const FRBox& a, const FRBox& b) { return FRBox(a) |= b; }

// Inside the parentheses && is the overlap test of two intervals; between them it is the built-in
// operator, so ranges apart in x settle the answer without testing y or z.
int operator&&(const FRBox& a, const FRBox& b) {
  return (a.x_range() && b.x_range()) && (a.y_range() && b.y_range()) &&
         (a.z_range() && b.z_range());
}

int operator<<(const FRPosition& p, const FRBox& a) { return a >> p; }
FRBox operator+(const FRBox& a, const FRVector& v) { return FRBox(a) += v; }
FRBox operator+(const FRVector& v, const FRBox& a) { return FRBox(a) += v; }
FRBox operator-(const FRBox& a, const FRVector& v) { return FRBox(a) -= v; }
FRBox operator*(const FRBox& a, double d) { return FRBox(a) *= d; }
FRBox operator*(double d, const FRBox& a) { return FRBox(a) *= d; }
FRBox operator/(const FRBox& a, double d) { return FRBox(a) /= d; }
FRInterval operator%(const FRUnitVector& u, const FRBox& a) { return extent(a, u); }
FRInterval operator%(const FRBox& a, const FRUnitVector& u) { return extent(a, u); }

FRPosition GetFarthestPointOnBoxAlongDirection(const FRBox& box, const FRUnitVector& u) {
  const std::array<FRPosition, 8> c = corners(box);
  std::size_t best = 0;
  // The strict comparison keeps the earliest corner on a tie. For the box (0,0,0) to (1,1,1) and u
  // = (0,0,1), corners 4 to 7 all score 1 and corner 4, (0,1,1), is returned.
  for (std::size_t i = 1; i < c.size(); ++i) {
    if (c[i] % u > c[best] % u) best = i;
  }
  return c[best];
}

FRBox GetProjectedBox(const FRBox& box, const FRPosition& origin, const FRUnitVector& normal) {
  std::array<FRPosition, 8> c = corners(box);
  // Projection on a plane keeps straight lines straight, so bounding the eight projected corners
  // also bounds the projection of every point between them.
  for (FRPosition& p : c) p = p.project_on_plane(origin, normal);
  return CreateBoxFromPoints(c.data(), static_cast<int>(c.size()));
}

FRBox CreateBoxFromPoints(const FRPosition* points, int n) {
  if (!points || n <= 0) return FRBox(FRPosition());
  FRPosition lo = points[0];
  FRPosition hi = points[0];
  for (int i = 1; i < n; ++i) {
    // Each axis is tracked separately, so lo and hi need not be input points: (0,5,0) and (3,1,0)
    // give (0,1,0) and (3,5,0).
    for (int k = 0; k < 3; ++k) {
      lo[k] = std::min(lo[k], points[i][k]);
      hi[k] = std::max(hi[k], points[i][k]);
    }
  }
  return FRBox(lo, hi);
}
