// SrPointList::FitEllipse: the conic through five well-spread entries, accepted when it is an
// ellipse and every entry lies on it.

#include "base/geometry/FRConstants.h"
#include "simplify/detail/ConicFit.h"
#include "simplify/sr/SrPointList.h"
#include "simplify/sr/SrTolerance.h"

#include <cmath>
#include <vector>

using fr::simplify::Conic;
using fr::simplify::ConicLine;
using fr::simplify::ConicOfLinePairs;
using fr::simplify::LineThrough;
using fr::simplify::PickFivePoints;
using fr::simplify::RotationToXYPlane;
using fr::simplify::TurnConic;
using fr::simplify::TurnedConic;
using fr::simplify::UnturnPoint;
using fr::simplify::sr::kCoincident;
using fr::simplify::sr::kLargestRadius;
using fr::simplify::sr::kZeroLength;
using fr::simplify::sr::LinearTolerance;
using fr::simplify::sr::TolerancesOn;

// Turns the entries so that their plane is parallel to XY, finds the conic through five of them
// there, reads centre and axes from it, and turns those back. The record is written after the last
// entry has passed.
int SrPointList::FitEllipse(SrEllipse* out) const {
  const int n = count();
  // A conic can be laid through five points whatever their curve, so it takes a sixth entry for
  // the final test to tell anything.
  if (n <= 5 || !FitPlane(nullptr)) return 0;
  std::vector<FRPosition> pts(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) pts[static_cast<std::size_t>(i)] = point(i);
  int idx[5];
  if (!PickFivePoints(pts.data(), n, kCoincident, idx)) return 0;
  const FRPosition& p0 = pts[static_cast<std::size_t>(idx[0])];
  const FRPosition& p1 = pts[static_cast<std::size_t>(idx[1])];
  const FRPosition& p3 = pts[static_cast<std::size_t>(idx[3])];
  const FRUnitVector e = normalise((p1 - p0) * (p3 - p1));

  const FRTransf toPlane = RotationToXYPlane(e);
  const FRTransf fromPlane = toPlane.inverse();
  FRPosition q[5];
  for (int k = 0; k < 5; ++k) q[k] = pts[static_cast<std::size_t>(idx[k])] * toPlane;
  const double z0 = q[0].z();

  const ConicLine l01 = LineThrough(q[0], q[1], kCoincident);
  const ConicLine l13 = LineThrough(q[1], q[3], kCoincident);
  const ConicLine l34 = LineThrough(q[3], q[4], kCoincident);
  const ConicLine l04 = LineThrough(q[0], q[4], kCoincident);
  // l01 * l34 and l13 * l04 both vanish at q0, q1, q3 and q4, so l01 * l34 = h * l13 * l04 is a
  // conic through those four for any h. Putting in q2 fixes h, which is impossible when q2 lies on
  // l13 or l04.
  const double denominator = l13.At(q[2].x(), q[2].y()) * l04.At(q[2].x(), q[2].y());
  if (std::fabs(denominator) < kZeroLength) return 0;
  const double h = l01.At(q[2].x(), q[2].y()) * l34.At(q[2].x(), q[2].y()) / denominator;
  Conic conic = ConicOfLinePairs(h, l01, l13, l34, l04);

  // B is half the xy coefficient, so this is the condition for an ellipse. Written as a negation,
  // it also turns away NaN.
  if (!(conic.A * conic.C > conic.B * conic.B)) return 0;
  const TurnedConic t = TurnConic(conic);
  if (std::fabs(t.A) < kZeroLength || std::fabs(t.C) < kZeroLength) return 0;
  const double xc = -t.D / t.A;
  const double yc = -t.E / t.C;
  const FRPosition centre = UnturnPoint(t, xc, yc, z0) * fromPlane;
  // Completing the squares gives A(x - xc)^2 + C(y - yc)^2 = r. For x^2 + 4y^2 - 2x - 3 = 0, D is
  // -1 and F is -3, so xc = 1, r = 1 + 3 = 4, a = 2, b = 1 and the ratio is 0.5.
  const double r = t.D * t.D / t.A + t.E * t.E / t.C - conic.F;
  if (!(r / t.A > 0.0) || !(r / t.C > 0.0)) return 0;
  const double a = std::sqrt(r / t.A);
  const double b = std::sqrt(r / t.C);
  const FRVector along = normalise(FRVector(1.0, std::tan(t.theta), 0.0));
  const FRVector major = (a * along) * fromPlane;
  if (major.len() > kLargestRadius) return 0;

  // Rescales the coefficients, so it has to follow r, which combines conic.F with the turned
  // coefficients at their common scale.
  if (conic.Normalise() < kZeroLength) return 0;
  const double bound = TolerancesOn() ? a * LinearTolerance() : FR_KERN_RESABS;
  for (const FRPosition& p : pts) {
    const FRPosition rp = p * toPlane;
    if (std::fabs(rp.z() - z0) > bound) return 0;
    if (std::fabs(conic.At(rp.x(), rp.y())) > bound) return 0;
  }
  if (out) *out = SrEllipse{centre, e, major, b / a};
  return 1;
}
