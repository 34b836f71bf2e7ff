#pragma once

// The comparison's tests of numbers, positions and angles. Every bound is strict on both
// sides: a agrees with b within e when b - e < a < b + e, so a difference of exactly e is a
// difference.

#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "compare/BdfControls.h"

namespace fr::compare::detail {

// The values the comparison has always used for pi and pi / 2.
constexpr double kPi = 3.14159265358979;
constexpr double kHalfPi = 1.5707963267949;

// The length tolerance (metres) and the angle tolerance (radians) of the settings.
inline double LengthTol() { return BdfGetControls()->lengthTolerance; }
inline double AngleTol() { return BdfGetControls()->angleTolerance; }

inline bool Agree(double a, double b, double e) { return b - e < a && a < b + e; }
inline bool Coincide(const FRPosition& p, const FRPosition& q, double e) {
  return p.is_pos_within_tol(q, e) != 0;
}
// The angle between two directions in [0, pi]; false for a null vector.
inline bool AngleBetween(const FRVector& a, const FRVector& b, double& angle) {
  return a.angle(b, angle) != 0;
}
// The two directions run the same way within the angle bound; a null vector never does.
inline bool SameDirection(const FRVector& a, const FRVector& b, double bound) {
  double angle = 0.0;
  return AngleBetween(a, b, angle) && -bound < angle && angle < bound;
}
// The same way or opposite ways within the bound.
inline bool SameLineDirection(const FRVector& a, const FRVector& b, double bound) {
  double angle = 0.0;
  if (!AngleBetween(a, b, angle)) return false;
  return (-bound < angle && angle < bound) || (kPi - bound < angle && angle < kPi + bound);
}

}  // namespace fr::compare::detail
