#pragma once

// A 3 x 3 matrix for row vectors: a point p maps to p * M. The default matrix is the
// zero matrix, not the identity.

#include "base/FRExport.h"
#include "base/geometry/FRVector.h"

#include <cassert>

class FRBox;
class FRPosition;

class FR_API FRMatrix {
 public:
  FRMatrix() { zero(); }
  // The three vectors become rows 0, 1 and 2.
  FRMatrix(const FRVector& r0, const FRVector& r1, const FRVector& r2);

  // Row i, column j, each 0 to 2.
  double element(int i, int j) const { return m_e[checked(i)][checked(j)]; }
  double set_element(int i, int j, double v) { return m_e[checked(i)][checked(j)] = v; }
  FRMatrix transpose() const;

  // this = this * n.
  const FRMatrix& operator*=(const FRMatrix& n);

 private:
  static int checked(int i) {
    assert(i >= 0 && i < 3 && "matrix index out of range");
    return i;
  }
  void zero();

  double m_e[3][3];
};

FR_API FRMatrix operator*(const FRMatrix& m, const FRMatrix& n);
// Column products: component i = sum_k M(i, k) * v_k.
FR_API FRVector operator*(const FRMatrix& m, const FRVector& v);
FR_API FRPosition operator*(const FRMatrix& m, const FRPosition& p);
// Row products: component j = sum_k v_k * M(k, j).
FR_API FRVector operator*(const FRVector& v, const FRMatrix& m);
FR_API FRPosition operator*(const FRPosition& p, const FRMatrix& m);
// The tight bounding box of p * M for p in the box.
FR_API FRBox operator*(const FRBox& b, const FRMatrix& m);

FR_API FRMatrix GetScalingMatrix(double s);
FR_API FRMatrix GetScalingMatrix(double sx, double sy, double sz);
// v * M turns v counter-clockwise by angle (radians) about the axis (right-hand rule);
// M * v turns it the other way. A zero axis gives cos(angle) times the identity.
FR_API FRMatrix GetRotationMatrix(double angle, const FRVector& axis);
// I - 2 u u^T with u the normalised normal.
FR_API FRMatrix GetReflectionMatrix(const FRVector& normal);
