#pragma once

// An affine transform for row vectors: p maps to (p * A) * s + t, with A a rotation,
// reflection or normalised scaling diagonal, s a uniform factor and t a translation.
// X * Y applies X first, then Y. The rotate, reflect and shear flags are bookkeeping:
// the mapping uses only A, s and t.

#include "base/FRExport.h"
#include "base/geometry/FRMatrix.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"

#include <cstdio>

class FR_API FRTransf {
 public:
  // The identity.
  FRTransf();
  FRTransf(const FRMatrix& affine, const FRVector& translation, double scaling, int rotate,
           int reflect, int shear);

  FRMatrix affine() const { return m_affine; }
  FRVector translation() const { return m_translation; }
  // Returns the scaling factor, despite its name.
  double GetScalingMatrix() const { return m_scaling; }
  int rotate() const { return m_rotate; }
  int reflect() const { return m_reflect; }
  int shear() const { return m_shear; }

  const FRMatrix& get_affine_part() const { return m_affine; }
  const FRVector& get_translation_part() const { return m_translation; }
  const double& get_scaling_part() const { return m_scaling; }
  int get_rotate_flag() const { return m_rotate; }
  int get_reflect_flag() const { return m_reflect; }
  int get_shear_flag() const { return m_shear; }

  void set_affine_part(const FRMatrix& a) { m_affine = a; }
  void set_translation_part(const FRVector& t) { m_translation = t; }
  void set_scaling_part(const double& s) { m_scaling = s; }
  void set_rotate_flag(const int& f) { m_rotate = f; }
  void set_reflect_flag(const int& f) { m_reflect = f; }
  void set_shear_flag(const int& f) { m_shear = f; }

  // Exact comparison of s, t and A; the flags are not compared.
  int operator==(const FRTransf& y) const;
  int operator!=(const FRTransf& y) const { return !(*this == y); }

  // this = this * y.
  const FRTransf& operator*=(const FRTransf& y);

  // The inverse transform. Rotations and reflections invert through the transpose of A.
  // A shear transform (non-uniform scaling) inverts through the true inverse of A and
  // keeps its shear flag. A transform with no inverse (singular A, zero or non-finite
  // scaling) gives the identity: callers that cannot rule that out use the checked form.
  FRTransf inverse() const;
  // Checked form: writes the inverse and returns 1, or returns 0 and leaves result
  // untouched when the transform has no inverse.
  [[nodiscard]] int inverse(FRTransf& result) const;

  // Writes the transform as text to file; nothing when file is null.
  void debug(const char* title, FILE* file) const;

 private:
  FRMatrix m_affine;
  FRVector m_translation;
  double m_scaling;
  int m_rotate;
  int m_reflect;
  int m_shear;
};

// X first, then Y. A null Y gives a copy of X.
FR_API FRTransf operator*(const FRTransf& x, const FRTransf& y);
FR_API FRTransf operator*(const FRTransf& x, const FRTransf* y);
// (v * A) * s, no translation. A null transform leaves v unchanged.
FR_API FRVector operator*(const FRVector& v, const FRTransf& t);
FR_API FRVector operator*(const FRVector& v, const FRTransf* t);
// u * A, copied without renormalising; neither scaling nor translation. A null transform
// leaves u unchanged.
FR_API FRUnitVector operator*(const FRUnitVector& u, const FRTransf& t);
FR_API FRUnitVector operator*(const FRUnitVector& u, const FRTransf* t);
// (p * A) * s + t. A null transform leaves p unchanged.
FR_API FRPosition operator*(const FRPosition& p, const FRTransf& t);
FR_API FRPosition operator*(const FRPosition& p, const FRTransf* t);

// The transform with exactly these parts.
FR_API FRTransf GetRestoreTransf(const FRMatrix& affine, const FRVector& translation,
                                 double scaling, int rotate, int reflect, int shear);
FR_API FRTransf GetScaleTransf(double s);
// Maps p to (p.x * sx, p.y * sy, p.z * sz); shear flag 1. The factors must not all be 0.
FR_API FRTransf GetScaleTransf(double sx, double sy, double sz);
// Rotation by angle (radians, counter-clockwise by the right-hand rule) about the axis
// through the origin, or through p.
FR_API FRTransf GetRotateTransf(double angle, const FRVector& axis);
FR_API FRTransf GetRotateTransf(double angle, const FRPosition& p, const FRUnitVector& axis);
// Reflection in the plane through the origin with the normal.
FR_API FRTransf GetReflectTransf(const FRVector& normal);
// Reflection in the plane through -p (not p) with the normal: callers pass the negated
// point of their mirror plane.
FR_API FRTransf GetReflectTransf(const FRPosition& p, const FRUnitVector& normal);
FR_API FRTransf GetTranslateTransf(const FRVector& v);
// Maps local coordinates (a, b, c) of the frame (origin, x, y) to
// origin + a * x + b * y' + c * (x * y'), y' being y made orthogonal to x.
FR_API FRTransf GetCoordinateTransf(const FRPosition& origin, const FRUnitVector& x,
                                    const FRUnitVector& y);
// The rigid transform that takes p to the origin and the unit normal to (0, 0, 1).
FR_API FRTransf get_transform_to_xy_plane(const FRUnitVector& normal, const FRPosition& p);
