// The analytic recognisers' tolerances and their fits on short point and value lists.

#include "simplify/sr/SrPointList.h"
#include "simplify/sr/SrTolerance.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class SrFit : public ::testing::Test {
 protected:
  void TearDown() override { srSetTolerances(1); }
};

SrPointList ListOf(std::initializer_list<FRPosition> pts) {
  SrPointList list(static_cast<int>(pts.size()));
  for (const FRPosition& p : pts) list.push(p);
  return list;
}

// n points of an ellipse of semi-axes a (along major) and b, in the plane through c spanned
// by major and minor directions.
SrPointList EllipsePoints(const FRPosition& c, const FRUnitVector& major, const FRUnitVector& minor,
                          double a, double b, int n, double from, double to) {
  SrPointList list(n);
  for (int i = 0; i < n; ++i) {
    const double t = from + (to - from) * i / (n - 1);
    list.push(c + (a * std::cos(t)) * major + (b * std::sin(t)) * minor);
  }
  return list;
}

TEST_F(SrFit, TolerancesAndTheSwitch) {
  EXPECT_EQ(srIsRelativelyEqual(10.0099, 10.0), 1);
  EXPECT_EQ(srIsRelativelyEqual(10.02, 10.0), 0);
  EXPECT_EQ(srIsRelativelyEqual(-10.0, -10.0), 0);  // the band scales with b itself
  EXPECT_EQ(srIsWithinTolerance(0.001), 1);
  EXPECT_EQ(srIsWithinFineTolerance(0.0001), 1);
  EXPECT_EQ(srIsRelativelyEqualFine(10.001, 10.0), 1);
  srSetTolerances(0);
  EXPECT_EQ(srIsRelativelyEqual(10.0099, 10.0), 0);
  EXPECT_EQ(srIsWithinFineTolerance(1e-12), 1);
  EXPECT_EQ(srIsWithinFineTolerance(1e-10), 0);
  EXPECT_EQ(fr::simplify::sr::LinearTolerance(), 1e-8);
  srSetTolerances(7);  // any nonzero value is on
  EXPECT_EQ(fr::simplify::sr::LinearTolerance(), 0.001);
  EXPECT_EQ(fr::simplify::sr::AngularTolerance(), 0.0001);
}

TEST_F(SrFit, LineFit) {
  SrLine line;
  // The direction runs to the entry farthest from the first; the last entry is not tested.
  SrPointList pts = ListOf({{0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {3, 3, 0}, {0.5, 2, 0}});
  ASSERT_EQ(pts.FitLine(&line), 1);
  EXPECT_NEAR(line.direction.x(), std::sqrt(0.5), 1e-12);
  EXPECT_NEAR(line.direction.y(), std::sqrt(0.5), 1e-12);
  pts = ListOf({{0, 0, 0}, {1, 1, 0}, {2, 2.01, 0}, {3, 3, 0}});
  EXPECT_EQ(pts.FitLine(&line), 0);
  pts = ListOf({{1, 1, 1}, {1, 1, 1}});
  EXPECT_EQ(pts.FitLine(&line), 0);
}

TEST_F(SrFit, PlaneFit) {
  SrPlane plane;
  SrPointList pts = ListOf({{0, 0, 2}, {1, 0, 2}, {0, 1, 2}, {3, 4, 2}});
  ASSERT_EQ(pts.FitPlane(&plane), 1);
  EXPECT_NEAR(std::fabs(plane.normal.z()), 1.0, 1e-12);
  // Collinear entries fit with a zero normal.
  pts = ListOf({{0, 0, 0}, {1, 2, 3}, {2, 4, 6}, {3, 6, 9}});
  ASSERT_EQ(pts.FitPlane(&plane), 1);
  EXPECT_EQ(plane.normal.len(), 0.0);
  pts = ListOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0.01}});
  EXPECT_EQ(pts.FitPlane(&plane), 0);
  pts = ListOf({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
  EXPECT_EQ(pts.FitPlane(&plane), 0);
}

TEST_F(SrFit, CircleFit) {
  SrCircle circle;
  // The unit normals of a right circular cylinder lie on a great circle.
  SrPointList normals(12);
  for (int i = 0; i < 12; ++i) {
    const double a = 0.5 * i;
    normals.push(FRVector(std::cos(a), std::sin(a), 0.0));
  }
  ASSERT_EQ(normals.FitCircle(&circle), 1);
  EXPECT_NEAR(circle.centre.distance(FRPosition()), 0.0, 1e-12);
  EXPECT_NEAR(circle.radius, 1.0, 1e-12);

  // Three points of a circle of radius 2e6.
  const double r = 2e6;
  SrPointList big = ListOf({{r, 0, 0},
                            {r * std::cos(0.001), r * std::sin(0.001), 0},
                            {r * std::cos(0.002), r * std::sin(0.002), 0}});
  EXPECT_EQ(big.FitCircle(&circle), 0);

  // A short straight stretch far from the origin is no circle about the origin.
  SrPointList straight = ListOf({{10, 0, 0}, {10, 0.0005, 0}, {10, 0.001, 0}, {10, 0.0015, 0}});
  EXPECT_EQ(straight.FitCircle(&circle), 0);
}

TEST_F(SrFit, ValueLists) {
  SrValueList values(4);
  EXPECT_EQ(values.AllConstant(0.1, nullptr), 0);
  EXPECT_EQ(values.AllAtLeast(0.0), 0);
  EXPECT_EQ(values.Mean(), 0.0);
  values.push(1.0);
  values.push(1.0005);
  double mean = 0.0;
  EXPECT_EQ(values.AllConstant(0.0001, &mean), 0);
  EXPECT_EQ(values.AllConstant(0.001, &mean), 1);
  EXPECT_DOUBLE_EQ(mean, 1.00025);
  values.Clear();
  values.push(0.0);
  values.push(1e-7);
  EXPECT_EQ(values.AllConstant(0.0001, nullptr), 1);  // band raised to 1e-6
  EXPECT_EQ(values.AllAtLeast(0.0), 1);
  EXPECT_EQ(values.AllAtMost(1e-8), 0);
  // The capacity is fixed: extra entries are refused.
  values.push(3.0);
  values.push(4.0);
  EXPECT_EQ(values.push(5.0), 0);
  EXPECT_EQ(values.count(), 4);

  SrPointList pts = ListOf({{1, 2, 3}, {4, 5, 6}});
  pts.ExtractCoordinate(values, 1);
  ASSERT_EQ(values.count(), 2);
  EXPECT_EQ(values.get(1), 5.0);
  FRVector m;
  EXPECT_EQ(pts.AllEqual(10.0, &m), 1);
  EXPECT_EQ(m.x(), 2.5);
  EXPECT_EQ(pts.AllEqual(1.0, &m), 0);
}

TEST_F(SrFit, LineOperations) {
  const SrLine x{FRPosition(0, 0, 0), FRVector(2, 0, 0)};
  const SrLine y{FRPosition(3, -1, 4), FRVector(0, 1, 0)};
  EXPECT_NEAR(srIntersectLines(x, y).distance(FRPosition(3, 0, 4)), 0.0, 1e-12);
  // Parallel lines: the origin.
  EXPECT_EQ(srIntersectLines(x, SrLine{FRPosition(1, 1, 1), FRVector(5, 0, 0)}).len(), 0.0);
  EXPECT_NEAR(srProjectOnLine(x, FRPosition(7, 3, 1)).distance(FRPosition(7, 0, 0)), 0.0, 1e-12);
  EXPECT_EQ(srIsOnLine(x, FRPosition(7, 1e-7, 0), 1e-6), 1);
  EXPECT_EQ(srIsOnLine(x, FRPosition(7, 1e-6, 0), 1e-6), 0);
  SrPointList pts = ListOf({{0, 0, 0}, {1, 0, 0}, {1, 3, 0}, {1, 3.0000005, 0}});
  EXPECT_EQ(pts.FarthestFromPoint(FRPosition()), 2);  // the later, nearly equal one loses
  EXPECT_EQ(pts.FarthestFromLine(x), 2);
}

TEST_F(SrFit, EllipseFit) {
  // An ellipse of semi-axes 5 and 2 in a plane tilted about x by 30 degrees.
  const FRUnitVector major(1, 0, 0);
  const FRUnitVector minor(0, std::cos(0.5235987755982988), std::sin(0.5235987755982988));
  const FRPosition centre(1, 2, 3);
  SrEllipse e;
  SrPointList pts = EllipsePoints(centre, major, minor, 5.0, 2.0, 10, 0.0, 5.0);
  ASSERT_EQ(pts.FitEllipse(&e), 1);
  EXPECT_NEAR(e.centre.distance(centre), 0.0, 1e-9);
  const FRUnitVector n = normalise(major * minor);
  EXPECT_NEAR(std::fabs(e.normal % n), 1.0, 1e-12);
  // One semi-axis comes as the axis vector, the other as the ratio.
  const double a = e.majorAxis.len();
  const double other = a * e.ratio;
  EXPECT_TRUE((std::fabs(a - 5.0) < 1e-9 && std::fabs(other - 2.0) < 1e-9) ||
              (std::fabs(a - 2.0) < 1e-9 && std::fabs(other - 5.0) < 1e-9))
      << a << " " << other;
  EXPECT_NEAR(std::fabs(normalise(e.majorAxis) % (a > 3.0 ? major : minor)), 1.0, 1e-9);

  // A circle is an ellipse of ratio 1.
  pts = EllipsePoints(centre, major, minor, 3.0, 3.0, 10, 0.0, 4.0);
  ASSERT_EQ(pts.FitEllipse(&e), 1);
  EXPECT_NEAR(e.ratio, 1.0, 1e-9);
  EXPECT_NEAR(e.majorAxis.len(), 3.0, 1e-9);

  // Too few entries, a non-planar set, a straight set and a parabola are no ellipse.
  EXPECT_EQ(EllipsePoints(centre, major, minor, 5, 2, 5, 0.0, 3.0).FitEllipse(&e), 0);
  SrPointList helix(10);
  for (int i = 0; i < 10; ++i)
    helix.push(FRPosition(std::cos(0.5 * i), std::sin(0.5 * i), 0.1 * i));
  EXPECT_EQ(helix.FitEllipse(&e), 0);
  SrPointList parabola(10);
  for (int i = 0; i < 10; ++i) parabola.push(FRPosition(i - 4.5, (i - 4.5) * (i - 4.5), 0));
  EXPECT_EQ(parabola.FitEllipse(&e), 0);
}

TEST_F(SrFit, EllipseFitSkipsCoincidentChoices) {
  // Ten samples where sample 3 (the candidate n/3) repeats sample 0: the next distinct
  // entry stands in and the ellipse is still found.
  const FRPosition centre(0, 0, 0);
  SrPointList base =
      EllipsePoints(centre, FRUnitVector(1, 0, 0), FRUnitVector(0, 1, 0), 4.0, 1.0, 10, 0.0, 5.5);
  SrPointList pts(10);
  for (int i = 0; i < 10; ++i) pts.push(i == 3 ? base.get(0) : base.get(i));
  SrEllipse e;
  ASSERT_EQ(pts.FitEllipse(&e), 1);
  EXPECT_NEAR(e.centre.distance(centre), 0.0, 1e-9);
}

}  // namespace
