#pragma once

// Displacements and directions in three dimensions: FRVector and its normalised
// sibling FRUnitVector, with the tolerant comparisons every recogniser relies on.

#include "base/FRExport.h"

#include <cassert>

class FRMatrix;
class FRTransf;
class FRUnitVector;

// A displacement or an unnormalised direction. Components are in metres when the
// vector is a displacement.
class FR_API FRVector {
 public:
  constexpr FRVector() : m_c{0.0, 0.0, 0.0} {}
  constexpr FRVector(double x, double y, double z) : m_c{x, y, z} {}
  // Reads three doubles; a null array gives the zero vector.
  explicit FRVector(const double* coords);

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
  double component(int i) const { return m_c[checked(i)]; }
  double& component(int i) { return m_c[checked(i)]; }
  double operator[](int i) const { return m_c[checked(i)]; }
  double& operator[](int i) { return m_c[checked(i)]; }
  void set_component(int i, double v) { m_c[checked(i)] = v; }
  const double* get_coords() const { return m_c; }

  double len() const;

  // Divides by the length only when it exceeds FR_RESABS, else the zero unit vector.
  // normalise() uses the much smaller FR_RESNOR: the two thresholds differ on purpose.
  FRUnitVector normalize() const;

  // Unsigned angle in [0, pi] between this vector and other. Returns 0 and leaves the
  // output untouched when either vector is null (every component below FR_RESABS).
  [[nodiscard]] int angle(const FRVector& other, double& result) const;

  // Finds ca, cb with this = ca * a + cb * b for two unit axes that need not be
  // orthogonal. Returns 0, without writing ca and cb, when the axes are parallel or
  // opposite or when this vector leaves their plane.
  [[nodiscard]] int GetComponentsAlongInclinedAxes(const FRUnitVector& a, const FRUnitVector& b,
                                                   double& ca, double& cb) const;

  const FRVector& operator+=(const FRVector& v);
  const FRVector& operator-=(const FRVector& v);
  const FRVector& operator*=(double d);
  // No check of a zero divisor: the floating-point rules decide.
  const FRVector& operator/=(double d);
  // Row-vector product v = v * M.
  const FRVector& operator*=(const FRMatrix& m);
  // v = (v * A) * s: the transform's affine part and scaling, never its translation.
  const FRVector& operator*=(const FRTransf& t);

 private:
  static int checked(int i) {
    assert(i >= 0 && i < 3 && "coordinate index out of range");
    return i;
  }

  double m_c[3];
};

// A direction. The constructors from components normalise (threshold FR_RESNOR), so a
// unit vector built from components has length one or is the zero vector. Copies,
// negation and products with transforms do not renormalise.
class FR_API FRUnitVector : public FRVector {
 public:
  constexpr FRUnitVector() = default;
  FRUnitVector(double x, double y, double z);
  // Reads three doubles and normalises them; a null array gives the zero vector.
  explicit FRUnitVector(const double* coords);

  // Takes components that are already of unit length (or zero) as they are, for
  // constants and for products that must not renormalise.
  static constexpr FRUnitVector FromNormalised(double x, double y, double z) {
    return FRUnitVector(x, y, z, Raw{});
  }

  using FRVector::operator*=;
  // u = u * A without renormalising and without the transform's scaling.
  const FRUnitVector& operator*=(const FRTransf& t);

 private:
  struct Raw {};
  constexpr FRUnitVector(double x, double y, double z, Raw) : FRVector(x, y, z) {}
};

inline FRVector operator-(const FRVector& v) { return FRVector(-v.x(), -v.y(), -v.z()); }
inline FRVector operator+(const FRVector& a, const FRVector& b) {
  return FRVector(a.x() + b.x(), a.y() + b.y(), a.z() + b.z());
}
inline FRVector operator-(const FRVector& a, const FRVector& b) {
  return FRVector(a.x() - b.x(), a.y() - b.y(), a.z() - b.z());
}
// Dot product, not clamped.
inline double operator%(const FRVector& a, const FRVector& b) {
  return a.x() * b.x() + a.y() * b.y() + a.z() * b.z();
}
// Cross product.
FR_API FRVector operator*(const FRVector& a, const FRVector& b);
inline FRVector operator*(double d, const FRVector& v) {
  return FRVector(d * v.x(), d * v.y(), d * v.z());
}
inline FRVector operator*(const FRVector& v, double d) {
  return FRVector(v.x() * d, v.y() * d, v.z() * d);
}
// No check of a zero divisor.
inline FRVector operator/(const FRVector& v, double d) {
  return FRVector(v.x() / d, v.y() / d, v.z() / d);
}

// Tolerant equality: every coordinate difference strictly below FR_RESABS.
FR_API int operator==(const FRVector& a, const FRVector& b);
FR_API int operator!=(const FRVector& a, const FRVector& b);

// Negation without renormalising.
inline FRUnitVector operator-(const FRUnitVector& u) {
  return FRUnitVector::FromNormalised(-u.x(), -u.y(), -u.z());
}
// Dot product clamped to [-1, 1], so acos and asin of it are always defined.
FR_API double operator%(const FRUnitVector& a, const FRUnitVector& b);

// The normalised vector (threshold FR_RESNOR).
FR_API FRUnitVector normalise(const FRVector& v);

// 1 same direction, -1 opposite, 0 not parallel or a null vector. The tolerance bounds
// the length of the cross product of the normalised vectors (default FR_RESABS).
FR_API int parallel(const FRVector& a, const FRVector& b);
FR_API int parallel(const FRVector& a, const FRVector& b, double tol);

// 1 when |a % b| of the vectors as given (not normalised) is below the tolerance
// (default FR_RESABS), 0 otherwise or for a null vector. Long vectors therefore pass
// only at smaller angles than short ones.
FR_API int perpendicular(const FRVector& a, const FRVector& b);
FR_API int perpendicular(const FRVector& a, const FRVector& b, double tol);

// 1 when the unit vector lies along one of the coordinate axes (each way, to 1e-12), else 0:
// where boxes square to the coordinate axes are also square to it.
FR_API int alongCoordinateAxis(const FRVector& d);
// A unit vector square to the unit vector d: the x axis made square to it, or the y axis where d
// lies near x.
FR_API FRUnitVector squareTo(const FRVector& d);

extern FR_API const FRVector FRNullVector;
extern FR_API const FRUnitVector FRNullUnitVector;
extern FR_API const FRUnitVector FRXAxis;
extern FR_API const FRUnitVector FRYAxis;
extern FR_API const FRUnitVector FRZAxis;
