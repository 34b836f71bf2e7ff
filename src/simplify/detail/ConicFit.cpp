/*
 * Builds a conic from five points as a combination of two line pairs and turns it onto its own
 * axes. A fit picks the points, rotates their plane parallel to XY, draws four lines through four
 * of them and chooses lambda so that the fifth lies on the conic too. The functions share no
 * state, so the caller carries the results from step to step.
 */
#include "simplify/detail/ConicFit.h"

#include <algorithm>
#include <cmath>

namespace fr::simplify {

double Conic::Normalise() {
  const double largest = std::max(
      {std::fabs(A), std::fabs(C), std::fabs(F), std::fabs(B), std::fabs(D), std::fabs(E)});
  // An all-zero conic is left alone and answers 0. Otherwise the zero set is unchanged: A = 2, F =
  // -4 become 0.5 and -1.
  if (largest > 0.0) {
    A /= largest;
    B /= largest;
    C /= largest;
    D /= largest;
    E /= largest;
    F /= largest;
  }
  return largest;
}

bool PickFivePoints(const FRPosition* points, int count, double minDist, int index[5]) {
  if (!points || count < 5) return false;
  // For 20 points these are 0, 6, 10, 13 and 19.
  const int candidates[5] = {0, count / 3, count / 2, 2 * count / 3, count - 1};
  index[0] = 0;
  int running = 0;
  for (int k = 1; k < 5; ++k) {
    const auto distinct = [&](int j) {
      for (int m = 0; m < k; ++m) {
        if (!(points[j].distance(points[index[m]]) > minDist)) return false;
      }
      return true;
    };
    if (distinct(candidates[k])) {
      running = candidates[k];
    } else {
      do {
        if (++running >= count) return false;
      } while (!distinct(running));
    }
    index[k] = running;
  }
  return true;
}

FRTransf RotationToXYPlane(const FRUnitVector& normal) {
  // The stored literal for a right angle, as the fits were tuned with it.
  constexpr double kRightAngle = 1.5707963267949;
  const FRVector axis = normal * FRZAxis;
  const double s = axis.len();
  double angle = s >= 1.0 ? kRightAngle : std::asin(s);
  // The arcsine cannot tell a normal from its opposite, so one with z not above 0 is turned the
  // other way and ends along -Z.
  if (!(normal % FRZAxis > 0.0)) angle = -angle;
  return GetRotateTransf(angle, axis);
}

ConicLine LineThrough(const FRPosition& p, const FRPosition& q, double xTol) {
  ConicLine l;
  // (1, 2) and (3, 6) give a = -2, b = 1, c = 0. In the other branch the y's must differ.
  if (std::fabs(q.x() - p.x()) > xTol) {
    l.b = 1.0;
    l.a = -(q.y() - p.y()) / (q.x() - p.x());
    l.c = -p.y() - l.a * p.x();
  } else {
    l.a = 1.0;
    l.b = -(q.x() - p.x()) / (q.y() - p.y());
    l.c = -p.x() - l.b * p.y();
  }
  return l;
}

Conic ConicOfLinePairs(double lambda, const ConicLine& l1, const ConicLine& l2, const ConicLine& l3,
                       const ConicLine& l4) {
  Conic k;
  k.A = lambda * l2.a * l4.a - l1.a * l3.a;
  k.C = lambda * l2.b * l4.b - l1.b * l3.b;
  k.F = lambda * l2.c * l4.c - l1.c * l3.c;
  // Halved because Conic stores half of each mixed and linear coefficient.
  k.B = (lambda * l2.a * l4.b + lambda * l2.b * l4.a - l1.a * l3.b - l3.a * l1.b) / 2.0;
  k.D = (lambda * l2.a * l4.c + lambda * l2.c * l4.a - l1.a * l3.c - l3.a * l1.c) / 2.0;
  k.E = (lambda * l2.b * l4.c + lambda * l2.c * l4.b - l1.b * l3.c - l3.b * l1.c) / 2.0;
  return k;
}

TurnedConic TurnConic(const Conic& k) {
  TurnedConic t;
  // A conic without an xy term and with equal squares (a circle) has no axes of its own;
  // any turn serves, and 0 avoids the 0 / 0 of the formula.
  t.theta = (k.B == 0.0 && k.A == k.C) ? 0.0 : std::atan(2.0 * k.B / (k.A - k.C)) / 2.0;
  const double c = std::cos(t.theta);
  const double s = std::sin(t.theta);
  t.A = k.A * c * c + 2.0 * k.B * s * c + k.C * s * s;
  t.C = k.C * c * c - 2.0 * k.B * s * c + k.A * s * s;
  t.D = k.D * c + k.E * s;
  t.E = k.E * c - k.D * s;
  return t;
}

// Turns by +theta: at 90 degrees (1, 0) becomes (0, 1).
FRPosition UnturnPoint(const TurnedConic& turned, double x, double y, double z) {
  const double c = std::cos(turned.theta);
  const double s = std::sin(turned.theta);
  return FRPosition(x * c - y * s, x * s + y * c, z);
}

}  // namespace fr::simplify
