/*
 * Implements the arithmetic of positions, vectors and directions in the (u, v) plane. Positions
 * move by vectors and differ by vectors, while directions are normalised on construction and join
 * the products through their vector form. The operator % is the dot product, and * between two
 * vectors is the scalar cross product.
 */
#include "base/geometry/FRParPosition.h"

#include "base/geometry/FRConstants.h"

#include <cmath>

// uv must point to two doubles; null skips the copy and leaves u and v as the class initialises
// them.
FRParVector::FRParVector(const double* uv) {
  if (uv) {
    u = uv[0];
    v = uv[1];
  }
}

FRParVector::FRParVector(const FRParDirection& d) : u(d.u()), v(d.v()) {}

double FRParVector::len() const { return std::sqrt(u * u + v * v); }

const FRParVector& FRParVector::operator+=(const FRParVector& a) {
  u += a.u;
  v += a.v;
  return *this;
}

const FRParVector& FRParVector::operator-=(const FRParVector& a) {
  u -= a.u;
  v -= a.v;
  return *this;
}

const FRParVector& FRParVector::operator*=(double d) {
  u *= d;
  v *= d;
  return *this;
}

// The divisor is used as given, so d must be nonzero for a finite result.
const FRParVector& FRParVector::operator/=(double d) {
  u /= d;
  v /= d;
  return *this;
}

FRParPosition::FRParPosition(const double* uv) {
  if (uv) {
    u = uv[0];
    v = uv[1];
  }
}

const FRParPosition& FRParPosition::operator+=(const FRParVector& a) {
  u += a.u;
  v += a.v;
  return *this;
}

const FRParPosition& FRParPosition::operator-=(const FRParVector& a) {
  u -= a.u;
  v -= a.v;
  return *this;
}

FRParDirection::FRParDirection(double u, double v) {
  const double len = std::sqrt(u * u + v * v);
  // A length below FR_RESNOR leaves m_dir at its initial value, which also avoids dividing by
  // zero. (3, 4) has length 5 and becomes (0.6, 0.8).
  if (len >= FR_RESNOR) m_dir = FRParVector(u / len, v / len);
}

// Null is tested before either element is read and yields the default direction.
FRParDirection::FRParDirection(const double* uv)
    : FRParDirection(uv ? FRParDirection(uv[0], uv[1]) : FRParDirection()) {}

FRParDirection::FRParDirection(const FRParVector& a) : FRParDirection(a.u, a.v) {}

FRParDirection operator-(const FRParDirection& d) {
  FRParDirection r;
  // Negation keeps the length, so the components are set directly without normalising again.
  r.m_dir = -d.m_dir;
  return r;
}

FRParPosition operator+(const FRParPosition& p, const FRParVector& a) {
  return FRParPosition(p.u + a.u, p.v + a.v);
}
FRParPosition operator+(const FRParVector& a, const FRParPosition& p) { return p + a; }
FRParPosition operator-(const FRParPosition& p, const FRParVector& a) {
  return FRParPosition(p.u - a.u, p.v - a.v);
}
FRParVector operator-(const FRParPosition& p, const FRParPosition& q) {
  return FRParVector(p.u - q.u, p.v - q.v);
}
// Treats the position as the vector from the parameter origin, so the result depends on where that
// origin lies.
double operator%(const FRParPosition& p, const FRParVector& a) { return p.u * a.u + p.v * a.v; }
double operator%(const FRParVector& a, const FRParPosition& p) { return p % a; }
double operator%(const FRParPosition& p, const FRParDirection& d) { return p % d.vector(); }
double operator%(const FRParDirection& d, const FRParPosition& p) { return p % d.vector(); }

FRParVector operator-(const FRParVector& a) { return FRParVector(-a.u, -a.v); }
FRParVector operator+(const FRParVector& a, const FRParVector& b) {
  return FRParVector(a.u + b.u, a.v + b.v);
}
FRParVector operator-(const FRParVector& a, const FRParVector& b) {
  return FRParVector(a.u - b.u, a.v - b.v);
}
FRParVector operator*(const FRParVector& a, double d) { return FRParVector(a.u * d, a.v * d); }
FRParVector operator*(double d, const FRParVector& a) { return a * d; }
FRParVector operator/(const FRParVector& a, double d) { return FRParVector(a.u / d, a.v / d); }
double operator%(const FRParVector& a, const FRParVector& b) { return a.u * b.u + a.v * b.v; }
// Positive when b lies counter-clockwise from a, negative when clockwise, and 0 when they are
// parallel: (1, 0) * (0, 1) is 1. Swapping the operands flips the sign.
double operator*(const FRParVector& a, const FRParVector& b) { return a.u * b.v - a.v * b.u; }
