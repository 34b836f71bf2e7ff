#pragma once

// The steps the ellipse and parabola fits share: five distinct points of a planar point set,
// the rotation that lays their plane parallel to XY, the conic through the five points as a
// pencil of line pairs, and the conic turned onto its own axes.

#include "base/geometry/FRPosition.h"
#include "base/geometry/FRTransf.h"
#include "base/geometry/FRVector.h"

namespace fr::simplify {

// a x + b y + c = 0.
struct ConicLine {
  double a = 0.0, b = 0.0, c = 0.0;
  double At(double x, double y) const { return a * x + b * y + c; }
};

// A x^2 + 2 B x y + C y^2 + 2 D x + 2 E y + F.
struct Conic {
  double A = 0.0, B = 0.0, C = 0.0, D = 0.0, E = 0.0, F = 0.0;
  double At(double x, double y) const {
    return A * x * x + 2.0 * B * x * y + C * y * y + 2.0 * D * x + 2.0 * E * y + F;
  }
  // Divides every coefficient by the largest magnitude among them and answers it.
  double Normalise();
};

// Indices of five points, each farther than minDist from those chosen before: the points at
// 0, n/3, n/2, 2n/3 and n-1, a candidate too close to an earlier choice being replaced by the
// first acceptable point after the previous choice. false when the points run out.
bool PickFivePoints(const FRPosition* points, int count, double minDist, int index[5]);

// The rotation about normal x Z through the origin that takes the plane with the normal to
// one parallel to XY.
FRTransf RotationToXYPlane(const FRUnitVector& normal);

// The line through two points of the XY plane: y solved for unless the x's differ by no more
// than xTol, then x solved for.
ConicLine LineThrough(const FRPosition& p, const FRPosition& q, double xTol);

// lambda l2 l4 - l1 l3.
Conic ConicOfLinePairs(double lambda, const ConicLine& l1, const ConicLine& l2, const ConicLine& l3,
                       const ConicLine& l4);

// The conic in axes turned by theta = atan(2B / (A - C)) / 2, which removes its xy term.
struct TurnedConic {
  double theta = 0.0;
  double A = 0.0, C = 0.0, D = 0.0, E = 0.0;
};
TurnedConic TurnConic(const Conic& conic);

// A point (x, y) of the turned axes back in the XY axes, at height z.
FRPosition UnturnPoint(const TurnedConic& turned, double x, double y, double z);

}  // namespace fr::simplify
