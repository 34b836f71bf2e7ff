/*
 * Implements products of 3 x 3 matrices with each other and with vectors, positions and boxes, and
 * builds scaling, rotation and reflection matrices. The builders follow the row-vector convention,
 * so in p * A * B the matrix A acts first. There is no translation part, and the origin maps to
 * itself.
 */
#include "base/geometry/FRMatrix.h"

#include "base/geometry/FRBox.h"
#include "base/geometry/FRPosition.h"

#include <cmath>

FRMatrix::FRMatrix(const FRVector& r0, const FRVector& r1, const FRVector& r2) {
  const FRVector* rows[3] = {&r0, &r1, &r2};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) m_e[i][j] = (*rows[i])[j];
  }
}

FRMatrix FRMatrix::transpose() const {
  FRMatrix t;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) t.m_e[i][j] = m_e[j][i];
  }
  return t;
}

void FRMatrix::zero() {
  for (auto& row : m_e) {
    for (double& e : row) e = 0.0;
  }
}

// The product is built in a separate matrix before the assignment, so m *= m reads unmodified
// elements throughout.
const FRMatrix& FRMatrix::operator*=(const FRMatrix& n) { return *this = *this * n; }

FRMatrix operator*(const FRMatrix& m, const FRMatrix& n) {
  FRMatrix r;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      double s = 0.0;
      for (int k = 0; k < 3; ++k) s += m.element(i, k) * n.element(k, j);
      r.set_element(i, j, s);
    }
  }
  return r;
}

FRVector operator*(const FRMatrix& m, const FRVector& v) {
  FRVector r;
  for (int i = 0; i < 3; ++i) {
    r[i] = m.element(i, 0) * v[0] + m.element(i, 1) * v[1] + m.element(i, 2) * v[2];
  }
  return r;
}

FRPosition operator*(const FRMatrix& m, const FRPosition& p) {
  return FRPosition((m * FRVector(p.get_coords())).get_coords());
}

FRVector operator*(const FRVector& v, const FRMatrix& m) {
  FRVector r;
  for (int j = 0; j < 3; ++j) {
    r[j] = v[0] * m.element(0, j) + v[1] * m.element(1, j) + v[2] * m.element(2, j);
  }
  return r;
}

FRPosition operator*(const FRPosition& p, const FRMatrix& m) {
  return FRPosition((FRVector(p.get_coords()) * m).get_coords());
}

FRBox operator*(const FRBox& b, const FRMatrix& m) {
  FRInterval r[3];
  for (int j = 0; j < 3; ++j) {
    // Each output coordinate is a sum of the ranges scaled by one column, and a negative element
    // reflects its range. With x in [0, 2], y in [1, 3] and column (1, -1, 0), the result is [0,
    // 2] + [-3, -1] = [-3, 1].
    r[j] = b.x_range() * m.element(0, j) + b.y_range() * m.element(1, j) +
           b.z_range() * m.element(2, j);
  }
  return FRBox(r[0], r[1], r[2]);
}

FRMatrix GetScalingMatrix(double s) { return GetScalingMatrix(s, s, s); }

FRMatrix GetScalingMatrix(double sx, double sy, double sz) {
  return FRMatrix(FRVector(sx, 0.0, 0.0), FRVector(0.0, sy, 0.0), FRVector(0.0, 0.0, sz));
}

FRMatrix GetRotationMatrix(double angle, const FRVector& axis) {
  const FRUnitVector u = normalise(axis);
  const double s = std::sin(angle);
  const double c = std::cos(angle);
  const double k = 1.0 - c;
  FRMatrix m;
  for (int i = 0; i < 3; ++i) {
    // The symmetric part of the rotation; the sine terms added afterwards are antisymmetric and
    // fix the sense of the turn. A quarter turn about z ends with element (0, 1) at 1 and (1, 0)
    // at -1, taking (1, 0, 0) to (0, 1, 0).
    for (int j = 0; j < 3; ++j) m.set_element(i, j, k * u[i] * u[j] + (i == j ? c : 0.0));
  }
  // Transposed against the usual column-vector matrix, since points are row vectors.
  m.set_element(0, 1, m.element(0, 1) + s * u.z());
  m.set_element(1, 0, m.element(1, 0) - s * u.z());
  m.set_element(1, 2, m.element(1, 2) + s * u.x());
  m.set_element(2, 1, m.element(2, 1) - s * u.x());
  m.set_element(2, 0, m.element(2, 0) + s * u.y());
  m.set_element(0, 2, m.element(0, 2) - s * u.y());
  return m;
}

FRMatrix GetReflectionMatrix(const FRVector& normal) {
  const FRUnitVector u = normalise(normal);
  FRMatrix m;
  for (int i = 0; i < 3; ++i) {
    // The result is symmetric, so row and column products agree. A normal of (0, 0, 2) gives the
    // diagonal 1, 1, -1.
    for (int j = 0; j < 3; ++j) m.set_element(i, j, (i == j ? 1.0 : 0.0) - 2.0 * u[i] * u[j]);
  }
  return m;
}
