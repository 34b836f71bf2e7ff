// The tolerances of the spline tests and their line, plane and circle tests on point sets,
// with the solvers of the torus test.

#include "simplify/SimPointTests.h"
#include "simplify/SimTolerance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using fr::simplify::SimFineTolerance;
using fr::simplify::SimTolerance;

// Every test starts from the tolerances the modeler sets before a fit.
class SimPointTests : public ::testing::Test {
 protected:
  void SetUp() override {
    simEnableTolerance(1);
    simSetTolerance(0.001);
  }
  void TearDown() override { SetUp(); }
};

std::vector<FRPosition> CirclePoints(const FRPosition& c, double r, int n, double sweep = 6.0) {
  std::vector<FRPosition> pts;
  for (int i = 0; i < n; ++i) {
    const double a = sweep * i / (n - 1);
    pts.emplace_back(c.x() + r * std::cos(a), c.y() + r * std::sin(a), c.z());
  }
  return pts;
}

std::vector<FRPosition> SegmentPoints(const FRPosition& a, const FRVector& d, int n) {
  std::vector<FRPosition> pts;
  for (int i = 0; i < n; ++i) pts.push_back(a + (static_cast<double>(i) / (n - 1)) * d);
  return pts;
}

TEST_F(SimPointTests, SetToleranceClampsAndDerivesTheFineOne) {
  struct Case {
    double given, tolerance, fine;
  };
  const Case cases[] = {{0.05, 0.01, 0.001},
                        {0.002, 0.002, 0.0002},
                        {0.01, 0.01, 0.001},
                        {NAN, 0.01, 0.001},
                        {-1.0, -1.0, -0.1}};
  for (const Case& c : cases) {
    EXPECT_EQ(simSetTolerance(c.given), 1);
    EXPECT_DOUBLE_EQ(SimTolerance(), c.tolerance) << c.given;
    EXPECT_DOUBLE_EQ(SimFineTolerance(), c.fine) << c.given;
  }
}

TEST_F(SimPointTests, PredicatesFollowTheSwitch) {
  EXPECT_EQ(simIsRelativelyEqual(10.009, 10.0), 1);
  EXPECT_EQ(simIsRelativelyEqual(10.02, 10.0), 0);
  EXPECT_EQ(simIsWithinTolerance(0.001), 1);
  EXPECT_EQ(simIsWithinAngularTolerance(0.0001), 1);
  EXPECT_EQ(simIsWithinAngularTolerance(0.00011), 0);
  simEnableTolerance(0);
  EXPECT_EQ(simIsRelativelyEqual(10.009, 10.0), 0);
  EXPECT_EQ(simIsWithinTolerance(1e-8), 1);
  EXPECT_EQ(simIsWithinTolerance(2e-8), 0);
  EXPECT_EQ(simIsWithinAngularTolerance(1e-11), 1);
  EXPECT_EQ(simIsWithinAngularTolerance(1e-10), 0);
}

TEST_F(SimPointTests, LineTest) {
  FRPosition p;
  FRUnitVector d;
  // Twenty points of a segment along (3, 4, 0) / 5.
  std::vector<FRPosition> pts = SegmentPoints(FRPosition(1, 1, 1), FRVector(3, 4, 0), 20);
  ASSERT_EQ(simArePointsCollinear(pts.data(), 20, p, d), 1);
  EXPECT_NEAR(std::fabs(d.x()), 0.6, 1e-12);
  EXPECT_NEAR(std::fabs(d.y()), 0.8, 1e-12);
  // The inner chord (points 6 and 13) gives the line's point.
  EXPECT_NEAR(p.x(), 1.0 + 3.0 * 6 / 19, 1e-12);

  // The last point is not tested: bent there, the points still pass.
  pts.back() = pts.back() + FRVector(0, 0, 1);
  EXPECT_EQ(simArePointsCollinear(pts.data(), 20, p, d), 1);
  // Bent anywhere else, they fail.
  pts = SegmentPoints(FRPosition(), FRVector(1, 0, 0), 20);
  pts[17] = pts[17] + FRVector(0, 0.001, 0);
  EXPECT_EQ(simArePointsCollinear(pts.data(), 20, p, d), 0);

  // One point, or coincident points, have no line.
  EXPECT_EQ(simArePointsCollinear(pts.data(), 1, p, d), 0);
  const std::vector<FRPosition> same(5, FRPosition(2, 2, 2));
  EXPECT_EQ(simArePointsCollinear(same.data(), 5, p, d), 0);
}

TEST_F(SimPointTests, LineTestDoesNotTakeADirectionFromCoincidentInnerPoints) {
  // Out and back along x: samples 3 and 6 of 10 coincide, which leaves the inner chord
  // without a direction; the end chord stands in, and the point off the line still fails.
  std::vector<FRPosition> pts;
  for (int i = 0; i < 10; ++i) pts.emplace_back(i <= 4 ? i : 9 - i, 0, 0);
  pts[4] = FRPosition(4, 0.5, 0);
  FRPosition p;
  FRUnitVector d;
  ASSERT_EQ(pts[3].distance(pts[6]), 0.0);
  EXPECT_EQ(simArePointsCollinear(pts.data(), 10, p, d), 0);
}

TEST_F(SimPointTests, PlaneTest) {
  FRPosition p;
  FRUnitVector n;
  std::vector<FRPosition> pts = CirclePoints(FRPosition(0, 0, 5), 2.0, 12);
  ASSERT_EQ(simArePointsCoplanar(pts.data(), 12, p, n), 1);
  EXPECT_NEAR(std::fabs(n.z()), 1.0, 1e-12);
  EXPECT_EQ(p.z(), 5.0);

  // With the switch on, a rise whose sine is below the fine tolerance passes; off, only
  // 1e-11 does.
  pts[5] = pts[5] + FRVector(0, 0, 0.00005 * 2.0);
  EXPECT_EQ(simArePointsCoplanar(pts.data(), 12, p, n), 1);
  simEnableTolerance(0);
  EXPECT_EQ(simArePointsCoplanar(pts.data(), 12, p, n), 0);

  // Exactly collinear points pass with a zero normal.
  simEnableTolerance(1);
  pts = SegmentPoints(FRPosition(), FRVector(1, 2, 3), 8);
  ASSERT_EQ(simArePointsCoplanar(pts.data(), 8, p, n), 1);
  EXPECT_EQ(n.len(), 0.0);
  EXPECT_EQ(simArePointsCoplanar(pts.data(), 2, p, n), 0);
}

TEST_F(SimPointTests, CircleTest) {
  FRPosition c;
  FRVector radial;
  FRUnitVector n;
  const FRPosition centre(1, -2, 3);
  std::vector<FRPosition> pts = CirclePoints(centre, 10.0, 20, 2.0);
  ASSERT_EQ(simArePointsCircular(pts.data(), 20, c, radial, n), 1);
  EXPECT_NEAR(c.distance(centre), 0.0, 1e-9);
  EXPECT_NEAR(radial.x(), 10.0, 1e-9);  // towards the first point
  EXPECT_NEAR(std::fabs(n.z()), 1.0, 1e-12);

  // The radius check is relative: 0.09 % off passes, 0.2 % fails.
  pts[7] = centre + (pts[7] - centre) * 1.0009;
  EXPECT_EQ(simArePointsCircular(pts.data(), 20, c, radial, n), 1);
  pts[7] = centre + (pts[7] - centre) * (1.002 / 1.0009);
  EXPECT_EQ(simArePointsCircular(pts.data(), 20, c, radial, n), 0);

  // Exact points on a circle of radius 2e6 are refused; collinear and coincident points
  // have no circle.
  pts = CirclePoints(FRPosition(), 2000000.0, 20, 0.001);
  EXPECT_EQ(simArePointsCircular(pts.data(), 20, c, radial, n), 0);
  pts = SegmentPoints(FRPosition(), FRVector(1, 1, 0), 6);
  EXPECT_EQ(simArePointsCircular(pts.data(), 6, c, radial, n), 0);
  const std::vector<FRPosition> same(6, FRPosition(1, 1, 1));
  EXPECT_EQ(simArePointsCircular(same.data(), 6, c, radial, n), 0);
}

TEST_F(SimPointTests, LineOperations) {
  FRPosition x;
  // Lines that meet, lines that miss (the point of the second nearest the first), parallel.
  ASSERT_EQ(simIntersectLines(FRPosition(0, 0, 0), FRPosition(5, -3, 0), FRVector(1, 0, 0),
                              FRVector(0, 1, 0), x),
            1);
  EXPECT_NEAR(x.distance(FRPosition(5, 0, 0)), 0.0, 1e-12);
  ASSERT_EQ(simIntersectLines(FRPosition(0, 0, 0), FRPosition(5, -3, 2), FRVector(1, 0, 0),
                              FRVector(0, 1, 0), x),
            1);
  EXPECT_NEAR(x.distance(FRPosition(5, 0, 2)), 0.0, 1e-12);
  EXPECT_EQ(
      simIntersectLines(FRPosition(), FRPosition(0, 1, 0), FRVector(1, 0, 0), FRVector(2, 0, 0), x),
      0);
  EXPECT_NEAR(simPointLineDistance(FRPosition(3, 4, 0), FRPosition(), FRUnitVector(1, 0, 0)), 4.0,
              1e-12);
  EXPECT_NEAR(simPointLineDistance(FRPosition(3, 4, 0), FRPosition(), FRUnitVector()), 5.0, 1e-12);
}

TEST_F(SimPointTests, NumericRoutines) {
  EXPECT_EQ(simDet2(1, 2, 3, 4), -2.0);
  EXPECT_EQ(simDet3(FRVector(1, 0, 0), FRVector(0, 1, 0), FRVector(0, 0, 1)), 1.0);
  EXPECT_NEAR(simCubeRoot(27.0), 3.0, 1e-12);
  EXPECT_NEAR(simCubeRoot(-8.0), -2.0, 1e-12);
  EXPECT_EQ(simCubeRoot(0.0), 0.0);
  EXPECT_EQ(simIsZero(1e-31), 1);
  EXPECT_EQ(simIsZero(1e-30), 0);
  EXPECT_EQ(simIsNearZero(-0.000999), 1);
  EXPECT_EQ(simIsNearZero(0.001), 0);

  // Quadratics by their discriminant p^2 - q: 0, -0.0005, -0.002, positive.
  struct Quad {
    double c[3];
    int count;
    double r0, r1;
  };
  const Quad quads[] = {{{1.0, 2.0, 1.0}, 1, -1.0, 0.0},
                        {{1.0005, 2.0, 1.0}, 1, -1.0, 0.0},
                        {{1.002, 2.0, 1.0}, 0, 0.0, 0.0},
                        {{-6.0, 1.0, 1.0}, 2, 2.0, -3.0}};
  for (const Quad& q : quads) {
    double roots[10];
    ASSERT_EQ(simSolveQuadric(q.c, roots), q.count) << q.c[0];
    if (q.count > 0) {
      EXPECT_NEAR(roots[0], q.r0, 1e-12);
    }
    if (q.count > 1) {
      EXPECT_NEAR(roots[1], q.r1, 1e-12);
    }
  }

  // Cubics: three real roots; one real root; a double root near a zero discriminant, where
  // a root may come twice.
  struct Cubic {
    double c[4];
    std::vector<double> expected;
  };
  const Cubic cubics[] = {{{-6.0, 11.0, -6.0, 1.0}, {1.0, 2.0, 3.0}},
                          {{-2.0, 0.0, 0.0, 2.0}, {1.0}},
                          {{-4.0, 8.0, -5.0, 1.0}, {1.0, 2.0}}};
  for (const Cubic& cu : cubics) {
    double roots[10];
    const int n = simSolveCubic(cu.c, roots);
    ASSERT_GE(n, 1);
    ASSERT_LE(n, 5);
    for (double want : cu.expected) {
      bool found = false;
      for (int i = 0; i < n; ++i) found = found || std::fabs(roots[i] - want) < 1e-6;
      EXPECT_TRUE(found) << "root " << want;
    }
    for (int i = 0; i < n; ++i) {
      const double x = roots[i];
      EXPECT_NEAR(cu.c[0] + x * (cu.c[1] + x * (cu.c[2] + x * cu.c[3])), 0.0, 1e-6);
    }
  }
}

}  // namespace
