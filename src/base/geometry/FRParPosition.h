#pragma once

// Points, displacements and unit directions in the (u, v) parameter space of a surface.

#include "base/FRExport.h"
#include "base/geometry/FRParameter.h"

class FRParDirection;

class FR_API FRParVector {
 public:
  FRParVector() = default;
  FRParVector(double u_, double v_) : u(u_), v(v_) {}
  // Reads two doubles; a null array gives (0, 0).
  explicit FRParVector(const double* uv);
  // The direction's components.
  FRParVector(const FRParDirection& d);  // NOLINT: a direction is usable as a vector

  double len() const;

  const FRParVector& operator+=(const FRParVector& a);
  const FRParVector& operator-=(const FRParVector& a);
  const FRParVector& operator*=(double d);
  // No check of a zero divisor.
  const FRParVector& operator/=(double d);

  FRParameter u;
  FRParameter v;
};

class FR_API FRParPosition {
 public:
  FRParPosition() = default;
  FRParPosition(double u_, double v_) : u(u_), v(v_) {}
  // Reads two doubles; a null array gives (0, 0).
  explicit FRParPosition(const double* uv);

  const FRParPosition& operator+=(const FRParVector& a);
  const FRParPosition& operator-=(const FRParVector& a);

  FRParameter u;
  FRParameter v;
};

// A parameter-space direction of length one, or (0, 0) when built from a vector shorter
// than FR_RESNOR.
class FR_API FRParDirection {
 public:
  FRParDirection() = default;
  FRParDirection(double u, double v);
  // Reads two doubles; a null array gives (0, 0).
  explicit FRParDirection(const double* uv);
  explicit FRParDirection(const FRParVector& a);

  double u() const { return m_dir.u; }
  double v() const { return m_dir.v; }
  const FRParVector& vector() const { return m_dir; }

  // Negation without renormalising.
  friend FRParDirection operator-(const FRParDirection& d);

 private:
  FRParVector m_dir;
};

FR_API FRParPosition operator+(const FRParPosition& p, const FRParVector& a);
FR_API FRParPosition operator+(const FRParVector& a, const FRParPosition& p);
FR_API FRParPosition operator-(const FRParPosition& p, const FRParVector& a);
// The vector from q to p.
FR_API FRParVector operator-(const FRParPosition& p, const FRParPosition& q);
FR_API double operator%(const FRParPosition& p, const FRParVector& a);
FR_API double operator%(const FRParVector& a, const FRParPosition& p);
FR_API double operator%(const FRParPosition& p, const FRParDirection& d);
FR_API double operator%(const FRParDirection& d, const FRParPosition& p);

FR_API FRParVector operator-(const FRParVector& a);
FR_API FRParVector operator+(const FRParVector& a, const FRParVector& b);
FR_API FRParVector operator-(const FRParVector& a, const FRParVector& b);
FR_API FRParVector operator*(const FRParVector& a, double d);
FR_API FRParVector operator*(double d, const FRParVector& a);
// No check of a zero divisor.
FR_API FRParVector operator/(const FRParVector& a, double d);
// Dot product.
FR_API double operator%(const FRParVector& a, const FRParVector& b);
// Two-dimensional cross product a.u * b.v - a.v * b.u.
FR_API double operator*(const FRParVector& a, const FRParVector& b);
