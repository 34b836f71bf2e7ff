/*
 * Supplies vector and unit-vector arithmetic, the shared null and axis constants, and the tolerant
 * tests for angle, parallelism and perpendicularity. Unit vectors made from raw components pass
 * through one helper that divides by the length or, for too short an input, returns the zero
 * vector. That zero vector serves as the "no direction" result, and the parallel test checks for
 * it before trusting a direction.
 */
#include "base/geometry/FRVector.h"

#include "base/geometry/FRConstants.h"
#include "base/geometry/FRMatrix.h"
#include "base/geometry/FRTransf.h"

#include <cmath>

const FRVector FRNullVector;
const FRUnitVector FRNullUnitVector;
const FRUnitVector FRXAxis = FRUnitVector::FromNormalised(1.0, 0.0, 0.0);
const FRUnitVector FRYAxis = FRUnitVector::FromNormalised(0.0, 1.0, 0.0);
const FRUnitVector FRZAxis = FRUnitVector::FromNormalised(0.0, 0.0, 1.0);

namespace {

// The caller picks the threshold and whether a length equal to it is kept. A NaN length fails
// either comparison and so also gives the zero vector.
FRUnitVector normalised_or_zero(double x, double y, double z, double threshold, bool inclusive) {
  const double len = std::sqrt(x * x + y * y + z * z);
  const bool keep = inclusive ? len >= threshold : len > threshold;
  if (!keep) return FRUnitVector();
  return FRUnitVector::FromNormalised(x / len, y / len, z / len);
}

}  // namespace

FRVector::FRVector(const double* coords) : m_c{0.0, 0.0, 0.0} {
  if (coords) {
    m_c[0] = coords[0];
    m_c[1] = coords[1];
    m_c[2] = coords[2];
  }
}

double FRVector::len() const {
  return std::sqrt(m_c[0] * m_c[0] + m_c[1] * m_c[1] + m_c[2] * m_c[2]);
}

// Stricter than normalise(): a length must exceed FR_RESABS here, while normalise() keeps lengths
// from FR_RESNOR up.
FRUnitVector FRVector::normalize() const {
  return normalised_or_zero(m_c[0], m_c[1], m_c[2], FR_RESABS, false);
}

int FRVector::angle(const FRVector& other, double& result) const {
  if (*this == FRNullVector || other == FRNullVector) return 0;
  // Both arguments carry the factor |a||b|, so neither vector needs normalising: (1, 0, 0) and (0,
  // 2, 0) give atan2(2, 0), a right angle. The first argument is never negative, so the angle lies
  // in 0..pi without a sign.
  double a = std::atan2((*this * other).len(), *this % other);
  if (std::fabs(a) < FR_RESNOR) a = 0.0;
  result = a;
  return 1;
}

int FRVector::GetComponentsAlongInclinedAxes(const FRUnitVector& a, const FRUnitVector& b,
                                             double& ca, double& cb) const {
  const double m = a % b;
  if (m >= 1.0 - FR_RESABS) return 0;
  // The component along a * b measures how far the vector leaves the plane of the axes; beyond the
  // tolerance no pair of components can reproduce it.
  if (std::fabs(*this % (a * b)) > FR_RESABS) return 0;
  const double e = 1.0 - m * m;
  // Catches opposite axes, where m is -1 and passes the earlier test but e is 0.
  if (std::fabs(e) < FR_RESABS) return 0;
  const double p = a % *this;
  const double q = b % *this;
  // Solves p = ca + m * cb and q = m * ca + cb. For a = (1, 0, 0), b = (0.6, 0.8, 0) and the
  // vector (1.6, 0.8, 0), p and q are 1.6, e is 0.64, and both components come out as 1.
  ca = (p - m * q) / e;
  cb = (q - m * p) / e;
  return 1;
}

const FRVector& FRVector::operator+=(const FRVector& v) {
  for (int i = 0; i < 3; ++i) m_c[i] += v.m_c[i];
  return *this;
}

const FRVector& FRVector::operator-=(const FRVector& v) {
  for (int i = 0; i < 3; ++i) m_c[i] -= v.m_c[i];
  return *this;
}

const FRVector& FRVector::operator*=(double d) {
  for (double& c : m_c) c *= d;
  return *this;
}

const FRVector& FRVector::operator/=(double d) {
  for (double& c : m_c) c /= d;
  return *this;
}

const FRVector& FRVector::operator*=(const FRMatrix& m) { return *this = *this * m; }

const FRVector& FRVector::operator*=(const FRTransf& t) { return *this = *this * t; }

FRUnitVector::FRUnitVector(double x, double y, double z)
    : FRUnitVector(normalised_or_zero(x, y, z, FR_RESNOR, true)) {}

FRUnitVector::FRUnitVector(const double* coords)
    : FRUnitVector(coords ? FRUnitVector(coords[0], coords[1], coords[2]) : FRUnitVector()) {}

const FRUnitVector& FRUnitVector::operator*=(const FRTransf& t) { return *this = *this * t; }

FRVector operator*(const FRVector& a, const FRVector& b) {
  return FRVector(a.y() * b.z() - a.z() * b.y(), a.z() * b.x() - a.x() * b.z(),
                  a.x() * b.y() - a.y() * b.x());
}

// Each coordinate is tested alone, so a difference longer than FR_RESABS can still count as equal.
int operator==(const FRVector& a, const FRVector& b) {
  return std::fabs(a.x() - b.x()) < FR_RESABS && std::fabs(a.y() - b.y()) < FR_RESABS &&
         std::fabs(a.z() - b.z()) < FR_RESABS;
}

int operator!=(const FRVector& a, const FRVector& b) { return !(a == b); }

double operator%(const FRUnitVector& a, const FRUnitVector& b) {
  const double d = static_cast<const FRVector&>(a) % static_cast<const FRVector&>(b);
  // Rounding can carry the product of two unit vectors just past 1, which acos would answer with
  // NaN.
  if (d > 1.0) return 1.0;
  if (d < -1.0) return -1.0;
  return d;
}

FRUnitVector normalise(const FRVector& v) {
  return normalised_or_zero(v.x(), v.y(), v.z(), FR_RESNOR, true);
}

int parallel(const FRVector& a, const FRVector& b) { return parallel(a, b, FR_RESABS); }

int parallel(const FRVector& a, const FRVector& b, double tol) {
  const FRUnitVector ua = normalise(a);
  const FRUnitVector ub = normalise(b);
  if (ua == FRNullUnitVector || ub == FRNullUnitVector) return 0;
  // With both vectors normalised, the cross product's length is the sine of the angle, so tol does
  // not depend on the input lengths.
  if (!((ua * ub).len() < tol)) return 0;
  return (ua % ub) > 1.0 - FR_RESABS ? 1 : -1;
}

int perpendicular(const FRVector& a, const FRVector& b) { return perpendicular(a, b, FR_RESABS); }

int perpendicular(const FRVector& a, const FRVector& b, double tol) {
  if (a == FRNullVector || b == FRNullVector) return 0;
  // Nothing is normalised here: tol bounds |a||b|cos, so longer vectors are held to a tighter
  // angle.
  return std::fabs(a % b) < tol ? 1 : 0;
}

// Expects a unit vector; a component within 1e-12 of 1 then leaves the others at most about
// 1.4e-6.
int alongCoordinateAxis(const FRVector& d) {
  constexpr double kAlong = 1e-12;
  return std::fabs(std::fabs(d.x()) - 1.0) <= kAlong ||
                 std::fabs(std::fabs(d.y()) - 1.0) <= kAlong ||
                 std::fabs(std::fabs(d.z()) - 1.0) <= kAlong
             ? 1
             : 0;
}

// Expects a unit d. The seed is never nearly parallel to it: the x axis is used only while |d.x| <
// 0.9, which leaves a remainder of at least about 0.43 to normalise. For d = (0, 0, 1) the result
// is (1, 0, 0).
FRUnitVector squareTo(const FRVector& d) {
  const FRVector seed = std::fabs(d.x()) < 0.9 ? FRVector(1, 0, 0) : FRVector(0, 1, 0);
  return (seed - (seed % d) * d).normalize();
}
