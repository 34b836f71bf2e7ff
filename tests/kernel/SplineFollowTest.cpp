// Curves followed over a spline surface creased along its knot lines, and the nearest points
// the follower finds on it, against the paths the curves were made on and a dense search.

#include "fixtures/SplineFollowFixtures.h"

#include <gtest/gtest.h>

#include <array>

namespace fr::kernel_test {
namespace {

using namespace fr::fixtures;

constexpr double kTolerance = 1e-7;

struct PathCase {
  const char* name;
  std::array<double, 2> from, to;
};

// Each curve crosses creases, runs along one or through where two meet. Its parameter curve
// stays on the path it was made on and its surface points on the curve; one along a single
// parameter is a line.
TEST(SplineFollow, CurvesAcrossCreasesKeepToThePathTheyWereMadeOn) {
  const PathCase cases[] = {
      {"across both creases in u", {0.1, 0.3}, {0.9, 0.45}},
      {"diagonal across u and v creases", {0.05, 0.9}, {0.95, 0.1}},
      {"along the crease u = 0.4, across v = 0.5", {kCreaseU[0], 0.1}, {kCreaseU[0], 0.9}},
      {"along the crease v = 0.5", {0.05, kCreaseV}, {0.95, kCreaseV}},
      {"through the corner of two creases", {0.2, 0.25}, {0.6, 0.75}},
      {"along the surface's edge v = 0", {0.0, 0.0}, {1.0, 0.0}},
      {"from a crease to the far edge", {kCreaseU[1], 0.2}, {1.0, 0.95}},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.name);
    const FollowedPath followed = followCreasedPath(c.from, c.to, kTolerance);
    ASSERT_TRUE(followed.made);
    EXPECT_LE(followed.reached, kTolerance);
    EXPECT_LE(followed.off, kTolerance);
    // The surface is about 0.1 across its unit parameters.
    EXPECT_LE(followed.fromPath, 1e-5);
    // A path along one parameter, at the curve's pace, is given the line itself.
    EXPECT_EQ(followed.straight, c.from[0] == c.to[0] || c.from[1] == c.to[1]);
  }
}

struct FootCase {
  const char* name;
  std::array<double, 2> at;
  double lift;
  std::array<double, 2> start;
};

// The point's nearest place, searched for from another patch, is the surface's own point where
// the point lies on it, and as near as a dense search finds off it (from a start a curve's
// step away), on a crease too.
TEST(SplineFollow, NearestPointsAcrossPatchesAreTheDenseSearchs) {
  const FootCase cases[] = {
      {"on a crease, from across it", {kCreaseU[0], 0.3}, 0.0, {0.45, 0.33}},
      {"where two creases meet", {kCreaseU[1], kCreaseV}, 0.0, {0.65, 0.45}},
      {"inside a patch, from across two creases", {0.75, 0.55}, 0.0, {0.68, 0.47}},
      {"on the surface's corner", {1.0, 1.0}, 0.0, {0.95, 0.95}},
      {"above a patch", {0.55, 0.7}, 2e-4, {0.5, 0.65}},
      {"below a patch", {0.2, 0.2}, -2e-4, {0.25, 0.15}},
      {"above a crease", {kCreaseU[0], 0.3}, 2e-4, {0.45, 0.3}},
      {"below a crease", {kCreaseU[0], 0.3}, -2e-4, {0.35, 0.3}},
      {"above where two creases meet", {kCreaseU[1], kCreaseV}, 3e-4, {0.75, 0.55}},
      {"below where two creases meet", {kCreaseU[1], kCreaseV}, -3e-4, {0.65, 0.45}},
      {"off the surface's edge, across a crease", {0.5, 0.0}, 2e-4, {0.35, 0.05}},
  };
  for (const FootCase& c : cases) {
    SCOPED_TRACE(c.name);
    const FootFound foot = footOnCreased(c.at, c.lift, c.start);
    ASSERT_TRUE(foot.found);
    EXPECT_LE(foot.gap, foot.nearest + 1e-12);
    if (c.lift == 0.0) {
      EXPECT_LE(foot.gap, 1e-15);
      EXPECT_LE(foot.fromAt, 1e-12);
    }
  }
}

// Each patch of a rational spline of unequal degrees is searched as the surface's own
// polynomial there: a point of the surface, searched for from patches away, is found where it
// was taken.
TEST(SplineFollow, PointsOfARationalSplineAreFoundWhereTheyWereTaken) {
  const FootCase cases[] = {
      {"inside a long patch, from two patches away", {0.8, 0.7}, 0.0, {0.3, 0.2}},
      {"inside a short patch, from beside it", {0.55, 0.4}, 0.0, {0.7, 0.5}},
      {"on a doubled knot line", {0.5, 0.45}, 0.0, {0.58, 0.35}},
      {"at an inner knot corner", {0.15, 0.3}, 0.0, {0.3, 0.6}},
      {"on the surface's edge", {0.05, 1.0}, 0.0, {0.2, 0.8}},
  };
  for (const FootCase& c : cases) {
    SCOPED_TRACE(c.name);
    const FootFound foot = footOnRational(c.at, c.start);
    ASSERT_TRUE(foot.found);
    EXPECT_LE(foot.gap, 1e-14);
    EXPECT_LE(foot.fromAt, 1e-9);
  }
}

// Over a cylinder, a line along it and a circle round it run straight over (u, v) at the
// curve's own pace, and are given a line; the same line at another pace a straight B-curve;
// a helix fitted by a cubic, a cubic. Each at the curve's parameter lies on the curve.
TEST(SplineFollow, CurvesStraightOverACylinderAreLines) {
  struct Case {
    const char* kind;
    bool line;
    int degree;
  };
  const Case cases[] = {
      {"line", true, 0}, {"circle", true, 0}, {"slow line", false, 1}, {"helix", false, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const FollowedOnCylinder followed = followOnCylinder(c.kind, kTolerance);
    ASSERT_TRUE(followed.made);
    EXPECT_EQ(followed.line, c.line);
    EXPECT_EQ(followed.degree, c.degree);
    // The helix's fit lies on the cylinder only to within its own fit.
    EXPECT_LE(followed.off, c.degree == 3 ? 1e-6 : 1e-12);
  }
}

}  // namespace
}  // namespace fr::kernel_test
