// The analytic curve recogniser on curves given by formulas.

#include "AnalyticGeometry.h"
#include "simplify/sr/SrCurve.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using fr::simplify::test::FormulaCurve;

TEST(SrCurve, StraightCurve) {
  FormulaCurve line([](double t) { return FRPosition(1 + 2 * t, 2 - t, 3 + 2 * t); }, 0.0, 4.0);
  SrCurve c(&line);
  c.Run();
  // The recogniser answers 0 for yes and 1 for no, so this line says the curve is a line and the
  // two further down say it is neither circle nor ellipse.
  EXPECT_EQ(c.IsLine(), 0);
  EXPECT_EQ(c.IsPlanarCurve(), 0);  // with a zero normal
  EXPECT_EQ(c.IsCircle(), 1);
  EXPECT_EQ(c.IsEllipse(), 1);
  FRPosition p;
  FRVector d;
  ASSERT_EQ(c.GetLine(p, d), 0);
  EXPECT_NEAR(p.distance(FRPosition(1, 2, 3)), 0.0, 1e-12);
  // The direction is returned at unit length: (2, -1, 2) has length 3, which makes x 2/3. The
  // point above is the curve's start, at t = 0.
  EXPECT_NEAR(d.x(), 2.0 / 3.0, 1e-12);
}

TEST(SrCurve, CircularArc) {
  const FRPosition centre(5, -1, 2);
  FormulaCurve arc(
      [centre](double t) { return centre + FRVector(3 * std::cos(t), 0, 3 * std::sin(t)); }, 0.2,
      2.0);
  SrCurve c(&arc);
  c.Run();
  EXPECT_EQ(c.IsLine(), 1);
  EXPECT_EQ(c.IsPlanarCurve(), 0);
  FRPosition got;
  FRVector n;
  double r = 0.0;
  ASSERT_EQ(c.GetCircle(got, n, &r), 0);
  EXPECT_NEAR(got.distance(centre), 0.0, 1e-9);
  EXPECT_NEAR(r, 3.0, 1e-9);
  // The arc lies in a plane of constant y, so its normal is along y. The absolute value accepts
  // either sense.
  EXPECT_NEAR(std::fabs(n.y()), 1.0, 1e-12);
}

TEST(SrCurve, EllipseInATiltedPlane) {
  const FRPosition centre(1, 1, 1);
  const FRUnitVector a(1, 0, 0);
  const FRUnitVector b(0, std::cos(0.7), std::sin(0.7));
  FormulaCurve ellipse(
      [=](double t) { return centre + (4 * std::cos(t)) * a + (1.5 * std::sin(t)) * b; }, 0.0, 6.0);
  SrCurve c(&ellipse);
  c.Run();
  EXPECT_EQ(c.IsCircle(), 1);
  FRPosition got;
  FRVector n, major;
  double ratio = 0.0;
  ASSERT_EQ(c.GetEllipse(got, n, major, &ratio), 0);
  EXPECT_NEAR(got.distance(centre), 0.0, 1e-9);
  // Here * is the cross product and % the dot product, so this compares the found normal with that
  // of the plane of a and b, whichever way it points.
  EXPECT_NEAR(std::fabs(normalise(n) % normalise(a * b)), 1.0, 1e-9);
  const double semi = major.len();
  // The vector may hold either semi-axis, with the ratio giving the other: 4 with 0.375, or 1.5
  // with about 2.667. Taking the smaller and the larger makes the check hold for both.
  EXPECT_NEAR(std::min(semi, semi * ratio), 1.5, 1e-9);
  EXPECT_NEAR(std::max(semi, semi * ratio), 4.0, 1e-9);
}

// A trait whose every call fails must still let Run finish: a result exists, and each kind asked
// for is answered with no.
TEST(SrCurve, FailedRangeAndEvaluation) {
  struct Broken : SrCurveTrait {
    int Evaluate(double, FRPosition&, FRVector&, FRVector&, int*) override { return 1; }
    int GetParameterRange(double*, double*) override { return 1; }
  } broken;
  SrCurve c(&broken);
  c.Run();
  EXPECT_EQ(c.IsLine(), 1);
  EXPECT_EQ(c.IsCircle(), 1);
  EXPECT_EQ(c.IsEllipse(), 1);
  ASSERT_NE(c.result(), nullptr);
  // -1 means that not even a point was obtained, as opposed to a point without derivatives.
  EXPECT_EQ(c.result()->samples()->derivativeCount(), -1);
  // Without Run there is no verdict to read, so the getter must answer 1 and leave the caller's
  // point as it was.
  SrCurve unrun(&broken);
  FRPosition p(3, 3, 3);
  FRVector d;
  EXPECT_EQ(unrun.GetLine(p, d), 1);
  EXPECT_EQ(p.x(), 3.0);
}

}  // namespace
