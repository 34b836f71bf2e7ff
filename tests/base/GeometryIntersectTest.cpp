/*
 * Checks intersections of lines, planes and circles in space, and the test for two axes being the
 * same line. Results come back through reference or array arguments, with an int giving success or
 * the number of points. Sentinel coordinates placed in the outputs beforehand show which failures
 * leave them alone and which overwrite them.
 */
#include "GeometryTestSupport.h"
#include "base/geometry/FRIntersect.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

TEST(GeometryIntersect, LinePlane) {
  struct Case {
    const char* name;
    FRPosition p;
    FRUnitVector d;
    FRPosition q;
    FRUnitVector n;
    int ok;
    FRPosition expect;
  };
  // Used both as the starting value and as the expected result of a failure, so a routine that
  // writes before giving up is caught.
  const FRPosition untouched(9, 9, 9);
  const Case kCases[] = {
      {"perpendicular", {1, 2, 5}, FRZAxis, {0, 0, 0}, FRZAxis, 1, {1, 2, 0}},
      {"perpendicular, reversed", {1, 2, 5}, -FRZAxis, {0, 0, 0}, FRZAxis, 1, {1, 2, 0}},
      {"oblique", {0, 0, 2}, FRUnitVector(1, 0, -1), {0, 0, 0}, FRZAxis, 1, {2, 0, 0}},
      {"in the plane", {0, 0, 0}, FRXAxis, {0, 0, 0}, FRZAxis, 0, untouched},
      {"parallel above", {0, 0, 1}, FRXAxis, {0, 0, 0}, FRZAxis, 0, untouched},
      {"null direction", {0, 0, 1}, FRUnitVector(), {0, 0, 0}, FRZAxis, 0, untouched},
      {"null normal", {0, 0, 1}, FRZAxis, {0, 0, 0}, FRUnitVector(), 0, untouched},
  };
  // The line extends both ways, so reversing its direction still finds the plane. The oblique row
  // starts at height 2 and drops as fast as it moves in x, landing at x = 2. A line lying in the
  // plane fails just like a parallel one, since it has no single point.
  for (const Case& c : kCases) {
    FRPosition r = untouched;
    EXPECT_EQ(FRIntersectLinePlane(c.p, c.d, c.q, c.n, r), c.ok) << c.name;
    ExpectPos(r, c.expect.x(), c.expect.y(), c.expect.z(), c.name);
  }
}

TEST(GeometryIntersect, PlanePlane) {
  FRPosition point(9, 9, 9);
  FRUnitVector dir;
  ASSERT_EQ(FRIntersectPlanePlane(FRPosition(), FRPosition(), FRZAxis, FRXAxis, point, dir), 1);
  // The direction follows the cross product of the normals in argument order, z × x = y;
  // exchanging the planes would reverse it.
  EXPECT_TRUE(dir == FRYAxis);
  ExpectPos(point, 0, 0, 0, "common point");

  // z = 2 and x = 3 meet in the line x = 3, z = 2.
  ASSERT_EQ(FRIntersectPlanePlane(FRPosition(5, 5, 2), FRPosition(3, -1, 0), FRZAxis, FRXAxis,
                                  point, dir),
            1);
  EXPECT_TRUE(point.is_on_plane(FRPosition(5, 5, 2), FRZAxis));
  EXPECT_TRUE(point.is_on_plane(FRPosition(3, -1, 0), FRXAxis));
  // The first point already lies on z = 2, so the closest point of the line keeps its y of 5 and
  // only x moves, from 5 to 3.
  ExpectPos(point, 3, 5, 2, "nearest to the first point within its plane");

  // Opposite normals are as parallel as equal ones, so there is no common line.
  EXPECT_EQ(FRIntersectPlanePlane(FRPosition(), FRPosition(0, 0, 1), FRZAxis, -FRZAxis, point, dir),
            0);
  EXPECT_EQ(FRIntersectPlanePlane(FRPosition(), FRPosition(), FRUnitVector(), FRZAxis, point, dir),
            0);
}

TEST(GeometryIntersect, CirclePlane) {
  struct Case {
    const char* name;
    FRPosition q;
    FRUnitVector nq;
    int count;
    FRPosition p0, p1;
  };
  // Half the chord that x = 0.5 cuts from the unit circle: √(1 - 0.5²).
  const double h = std::sqrt(0.75);
  const Case kCases[] = {
      {"chord", {0.5, 0, 0}, FRXAxis, 2, {0.5, h, 0}, {0.5, -h, 0}},
      {"touching within tolerance", {1.00005, 0, 0}, FRXAxis, 1, {1.00005, 0, 0}, {1.00005, 0, 0}},
      {"missing", {2, 0, 0}, FRXAxis, 0, {0, 0, 0}, {0, 0, 0}},
      {"parallel", {0, 0, 3}, FRZAxis, 0, {0, 0, 0}, {0, 0, 0}},
      {"null normal", {0, 0, 3}, FRUnitVector(), 0, {0, 0, 0}, {0, 0, 0}},
  };
  for (const Case& c : kCases) {
    // The 7s are overwritten in every row: no hit expects zeros in both slots and a single touch
    // expects its point twice. The array therefore cannot show how many points are valid; only the
    // returned count does.
    FRPosition pts[2] = {{7, 7, 7}, {7, 7, 7}};
    const double r = 1.0;
    const int count = FRIntersectCirclePlane(FRPosition(), r, FRZAxis, c.q, c.nq, pts);
    EXPECT_EQ(count, c.count) << c.name;
    // The order of the two chord ends follows the direction of the common line.
    const bool swapped = count == 2 && pts[0].y() < 0;
    ExpectPos(pts[swapped ? 1 : 0], c.p0.x(), c.p0.y(), c.p0.z(), c.name);
    ExpectPos(pts[swapped ? 0 : 1], c.p1.x(), c.p1.y(), c.p1.z(), c.name);
  }
}

TEST(GeometryIntersect, LineLine) {
  FRPosition r(9, 9, 9);
  ASSERT_EQ(FRIntersectLineLine(FRPosition(), FRPosition(1, 1, 0), FRXAxis, FRYAxis, r), 1);
  ExpectPos(r, 1, 0, 0, "crossing");
  // Going back two steps of (1, 1, 1) from (2, 2, 3) reaches (0, 0, 1), so the meeting point may
  // lie behind a line's start.
  ASSERT_EQ(FRIntersectLineLine(FRPosition(0, 0, 1), FRPosition(2, 2, 3), FRZAxis,
                                FRUnitVector(1, 1, 1), r),
            1);
  ExpectPos(r, 0, 0, 1, "oblique crossing");
  r = FRPosition(9, 9, 9);
  // These lines are skew, passing one unit apart in z; the next pair is parallel. Neither failure
  // may write to r.
  EXPECT_EQ(FRIntersectLineLine(FRPosition(), FRPosition(0, 1, 1), FRXAxis, FRYAxis, r), 0);
  EXPECT_EQ(FRIntersectLineLine(FRPosition(), FRPosition(0, 1, 0), FRXAxis, -FRXAxis, r), 0);
  ExpectPos(r, 9, 9, 9, "untouched");
}

TEST(GeometryIntersect, IdenticalAxis) {
  // Opposite directions and a shift along the axis are ignored; only the sideways offset, 0.00005
  // here, is held against the tolerance.
  EXPECT_EQ(IdenticalAxis(FRPosition(), FRZAxis, FRPosition(0.00005, 0, 7), -FRZAxis, 0.0001), 1);
  EXPECT_EQ(IdenticalAxis(FRPosition(), FRZAxis, FRPosition(0.0002, 0, 7), FRZAxis, 0.0001), 0);
  EXPECT_EQ(IdenticalAxis(FRPosition(), FRZAxis, FRPosition(), FRXAxis, 0.0001), 0);
  EXPECT_EQ(IdenticalAxis(FRPosition(1, 1, 0), FRXAxis, FRPosition(-4, 1, 0), FRXAxis, 1e-9), 1);
}

}  // namespace
