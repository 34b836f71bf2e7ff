#pragma once

// A point in three dimensions, in metres, with the tolerant comparisons and the
// projections the recognisers use.

#include "base/FRExport.h"
#include "base/geometry/FRVector.h"

#include <cassert>

class FRMatrix;
class FRTransf;

class FR_API FRPosition {
 public:
  constexpr FRPosition() : m_c{0.0, 0.0, 0.0} {}
  constexpr FRPosition(double x, double y, double z) : m_c{x, y, z} {}
  // Reads three doubles; a null array gives the origin.
  explicit FRPosition(const double* coords);

  double x() const { return m_c[0]; }
  double y() const { return m_c[1]; }
  double z() const { return m_c[2]; }
  double& x() { return m_c[0]; }
  double& y() { return m_c[1]; }
  double& z() { return m_c[2]; }
  void set_x(double v) { m_c[0] = v; }
  void set_y(double v) { m_c[1] = v; }
  void set_z(double v) { m_c[2] = v; }

  // Index 0, 1 or 2 for x, y, z.
  double coordinate(int i) const { return m_c[checked(i)]; }
  double& coordinate(int i) { return m_c[checked(i)]; }
  double operator[](int i) const { return m_c[checked(i)]; }
  double& operator[](int i) { return m_c[checked(i)]; }
  void set_coordinate(int i, double v) { m_c[checked(i)] = v; }
  const double* get_coords() const { return m_c; }

  const FRPosition& operator+=(const FRPosition& p);
  const FRPosition& operator+=(const FRVector& v);
  const FRPosition& operator-=(const FRVector& v);
  const FRPosition& operator*=(double d);
  // Row-vector product p = p * M.
  const FRPosition& operator*=(const FRMatrix& m);
  // p = (p * A) * s + t.
  const FRPosition& operator*=(const FRTransf& t);

  double distance(const FRPosition& p) const;
  double len() const;

  // Tolerant equality: every coordinate difference strictly below FR_RESABS (absolute,
  // per coordinate, not Euclidean). operator&& is the same test.
  int operator==(const FRPosition& p) const;
  int operator!=(const FRPosition& p) const;
  int operator&&(const FRPosition& p) const;

  // Euclidean closeness: each coordinate difference at most tol and the squared
  // distance strictly below tol squared.
  int is_pos_within_tol(const FRPosition& p, double tol) const;

  // Foot of the perpendicular on the line through origin; a zero direction gives origin.
  FRPosition project(FRPosition origin, FRVector direction) const;
  // Foot of the perpendicular on the plane; a zero normal leaves the position unchanged.
  FRPosition project_on_plane(FRPosition origin, FRUnitVector normal) const;
  // 0 for a null normal or direction, else whether the projection equals this position
  // (tolerant equality). The direction comes first in is_on_line, unlike project.
  int is_on_plane(FRPosition origin, FRUnitVector normal) const;
  int is_on_line(FRUnitVector direction, FRPosition origin) const;

  FRPosition operator-() const { return FRPosition(-m_c[0], -m_c[1], -m_c[2]); }

 private:
  static int checked(int i) {
    assert(i >= 0 && i < 3 && "coordinate index out of range");
    return i;
  }

  double m_c[3];
};

inline FRPosition operator+(const FRPosition& p, const FRVector& v) {
  return FRPosition(p.x() + v.x(), p.y() + v.y(), p.z() + v.z());
}
inline FRPosition operator+(const FRVector& v, const FRPosition& p) { return p + v; }
// The vector from q to p.
inline FRVector operator-(const FRPosition& p, const FRPosition& q) {
  return FRVector(p.x() - q.x(), p.y() - q.y(), p.z() - q.z());
}
inline FRPosition operator-(const FRPosition& p, const FRVector& v) {
  return FRPosition(p.x() - v.x(), p.y() - v.y(), p.z() - v.z());
}
// Coordinatewise sum, for averages.
inline FRPosition operator+(const FRPosition& p, const FRPosition& q) {
  return FRPosition(p.x() + q.x(), p.y() + q.y(), p.z() + q.z());
}
inline FRPosition operator*(const FRPosition& p, double d) {
  return FRPosition(p.x() * d, p.y() * d, p.z() * d);
}
inline FRPosition operator*(double d, const FRPosition& p) { return p * d; }
// No check of a zero divisor.
inline FRPosition operator/(const FRPosition& p, double d) {
  return FRPosition(p.x() / d, p.y() / d, p.z() / d);
}
// Dot products of the coordinates with a vector or unit vector, not clamped.
inline double operator%(const FRPosition& p, const FRVector& v) {
  return p.x() * v.x() + p.y() * v.y() + p.z() * v.z();
}
inline double operator%(const FRVector& v, const FRPosition& p) { return p % v; }
// Cross products p x u and u x p of the coordinates with a unit vector.
FR_API FRPosition operator*(const FRPosition& p, const FRUnitVector& u);
FR_API FRPosition operator*(const FRUnitVector& u, const FRPosition& p);

// (1 - t) * a + t * b, coordinate by coordinate.
FR_API FRPosition interpolate(double t, const FRPosition& a, const FRPosition& b);

// a.is_pos_within_tol(b, tol).
FR_API int POSEQ(const FRPosition& a, const FRPosition& b, double tol);
