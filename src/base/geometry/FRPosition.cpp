/*
 * Handles point arithmetic, tolerant comparison and projection, largely by way of FRVector.
 * Equality and closeness are judged on the difference vector of two points. The plane and line
 * membership tests project the point and compare the foot with the point itself, so they inherit
 * the per-coordinate tolerance of operator==. The projections normalise the direction they are
 * given, so any length from FR_RESNOR up serves.
 */
#include "base/geometry/FRPosition.h"

#include "base/geometry/FRConstants.h"
#include "base/geometry/FRMatrix.h"
#include "base/geometry/FRTransf.h"

#include <cmath>

FRPosition::FRPosition(const double* coords) : m_c{0.0, 0.0, 0.0} {
  if (coords) {
    m_c[0] = coords[0];
    m_c[1] = coords[1];
    m_c[2] = coords[2];
  }
}

const FRPosition& FRPosition::operator+=(const FRPosition& p) {
  for (int i = 0; i < 3; ++i) m_c[i] += p.m_c[i];
  return *this;
}

const FRPosition& FRPosition::operator+=(const FRVector& v) {
  for (int i = 0; i < 3; ++i) m_c[i] += v[i];
  return *this;
}

const FRPosition& FRPosition::operator-=(const FRVector& v) {
  for (int i = 0; i < 3; ++i) m_c[i] -= v[i];
  return *this;
}

const FRPosition& FRPosition::operator*=(double d) {
  for (double& c : m_c) c *= d;
  return *this;
}

const FRPosition& FRPosition::operator*=(const FRMatrix& m) { return *this = *this * m; }

const FRPosition& FRPosition::operator*=(const FRTransf& t) { return *this = *this * t; }

double FRPosition::distance(const FRPosition& p) const { return (*this - p).len(); }

double FRPosition::len() const { return FRVector(m_c).len(); }

int FRPosition::operator==(const FRPosition& p) const { return (*this - p) == FRNullVector; }

int FRPosition::operator!=(const FRPosition& p) const { return !(*this == p); }

int FRPosition::operator&&(const FRPosition& p) const { return *this == p; }

// The squared distance decides what the per-coordinate test lets through: with tol 1, a difference
// of (0.8, 0.8, 0) passes the first and fails the second at 1.28. The last comparison is strict,
// so a tol of 0 gives 0 even for identical points.
int FRPosition::is_pos_within_tol(const FRPosition& p, double tol) const {
  const FRVector d = *this - p;
  if (std::fabs(d.x()) > tol || std::fabs(d.y()) > tol || std::fabs(d.z()) > tol) return 0;
  return d % d < tol * tol ? 1 : 0;
}

FRPosition FRPosition::project(FRPosition origin, FRVector direction) const {
  const FRUnitVector u = normalise(direction);
  const double t = u % (*this - origin);
  return origin + t * u;
}

FRPosition FRPosition::project_on_plane(FRPosition origin, FRUnitVector normal) const {
  const FRUnitVector u = normalise(normal);
  // Signed height above the plane: with normal (0, 0, 1), origin at z = 2 and the point at z = 5,
  // s is 3 and the foot lies at z = 2.
  const double s = u % *this - u % origin;
  return *this - s * u;
}

int FRPosition::is_on_plane(FRPosition origin, FRUnitVector normal) const {
  // A zero normal projects the point onto itself, which would put every finite point on the plane.
  if (normal == FRNullVector) return 0;
  return project_on_plane(origin, normal) == *this;
}

int FRPosition::is_on_line(FRUnitVector direction, FRPosition origin) const {
  // A zero direction projects to origin, so without this test origin itself would count as on the
  // line.
  if (direction == FRNullVector) return 0;
  return project(origin, direction) == *this;
}

FRPosition operator*(const FRPosition& p, const FRUnitVector& u) {
  const FRVector c = FRVector(p.get_coords()) * u;
  return FRPosition(c.get_coords());
}

FRPosition operator*(const FRUnitVector& u, const FRPosition& p) {
  const FRVector c = u * FRVector(p.get_coords());
  return FRPosition(c.get_coords());
}

// t is not limited to 0..1; values outside it extrapolate beyond a or b.
FRPosition interpolate(double t, const FRPosition& a, const FRPosition& b) {
  return FRPosition((1.0 - t) * a.x() + t * b.x(), (1.0 - t) * a.y() + t * b.y(),
                    (1.0 - t) * a.z() + t * b.z());
}

int POSEQ(const FRPosition& a, const FRPosition& b, double tol) {
  return a.is_pos_within_tol(b, tol);
}
