#pragma once

// An axis-aligned box made of three intervals x, y, z. Interval rules (tolerance 1e-6)
// apply range by range; only operator== compares corners with FR_RESABS.

#include "base/FRExport.h"
#include "base/geometry/FRInterval.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"

class FRMatrix;

class FR_API FRBox {
 public:
  // Three canonical empty intervals.
  FRBox() = default;
  FRBox(const FRInterval& x, const FRInterval& y, const FRInterval& z) : m_x(x), m_y(y), m_z(z) {}
  // The point box.
  explicit FRBox(const FRPosition& p);
  // Corners in any order.
  FRBox(const FRPosition& a, const FRPosition& b);

  // Corners and mid point read the stored bounds whatever the kinds.
  FRPosition low() const;
  FRPosition high() const;
  FRPosition mid() const;

  FRInterval x_range() const { return m_x; }
  FRInterval y_range() const { return m_y; }
  FRInterval z_range() const { return m_z; }
  void x_setrange(const FRInterval& r) { m_x = r; }
  void y_setrange(const FRInterval& r) { m_y = r; }
  void z_setrange(const FRInterval& r) { m_z = r; }

  // Any range empty.
  int empty() const;

  FRBox& operator&=(const FRBox& b);
  FRBox& operator|=(const FRBox& b);
  // Each coordinate in its range (tolerance 1e-6).
  int operator>>(const FRPosition& p) const;
  int operator>>(const FRBox& b) const;
  int operator<<(const FRBox& b) const { return b >> *this; }
  FRBox& operator+=(const FRVector& v);
  FRBox& operator-=(const FRVector& v);
  FRBox& operator*=(double d);
  FRBox& operator/=(double d);
  // The tight bounding box of p * M for p in this box.
  FRBox& operator*=(const FRMatrix& m);
  // Both corners equal by FRPosition::operator== (FR_RESABS); kinds not compared.
  int operator==(const FRBox& b) const;
  int operator!=(const FRBox& b) const { return !(*this == b); }

  // Low decreases and high increases by d; a negative d shrinks the range and may leave
  // it empty. Kinds unchanged.
  void offset_along_x(double d);
  void offset_along_y(double d);
  void offset_along_z(double d);
  void offset(double d);
  void expand(double d);

 private:
  FRInterval m_x;
  FRInterval m_y;
  FRInterval m_z;
};

FR_API FRBox operator&(const FRBox& a, const FRBox& b);
FR_API FRBox operator|(const FRBox& a, const FRBox& b);
// The three pairs of ranges overlap.
FR_API int operator&&(const FRBox& a, const FRBox& b);
// a contains p.
FR_API int operator<<(const FRPosition& p, const FRBox& a);
FR_API FRBox operator+(const FRBox& a, const FRVector& v);
FR_API FRBox operator+(const FRVector& v, const FRBox& a);
FR_API FRBox operator-(const FRBox& a, const FRVector& v);
FR_API FRBox operator*(const FRBox& a, double d);
FR_API FRBox operator*(double d, const FRBox& a);
FR_API FRBox operator/(const FRBox& a, double d);
// Extent of the box along u: [min, max] of p % u over the box.
FR_API FRInterval operator%(const FRUnitVector& u, const FRBox& a);
FR_API FRInterval operator%(const FRBox& a, const FRUnitVector& u);

// The corner farthest along u. Corners are tried in the order (lx,ly,lz), (hx,ly,lz),
// (hx,hy,lz), (lx,hy,lz), (lx,hy,hz), (lx,ly,hz), (hx,ly,hz), (hx,hy,hz); the first wins
// a tie.
FR_API FRPosition GetFarthestPointOnBoxAlongDirection(const FRBox& box, const FRUnitVector& u);
// The box of the eight corners projected on the plane through origin with the normal.
FR_API FRBox GetProjectedBox(const FRBox& box, const FRPosition& origin,
                             const FRUnitVector& normal);
// The box bounding n positions; n <= 0 (or no array) gives the point box at the origin.
FR_API FRBox CreateBoxFromPoints(const FRPosition* points, int n);
