/*
 * Checks planar intersection routines for segments, circles and arcs, along with the quadratic
 * solver and small angle and area helpers they sit beside. A routine returns a code for the kind
 * of contact and writes a count and packed x, y pairs through pointers, which ExpectResult
 * compares with a table row. The codes are not shared by all routines, so each table has to be
 * read against its own function. Arc routines also depend on a global switch for coinciding ends,
 * which a test that turns it off must turn on again.
 */
#include "base/geometry/FRConstants.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "base/geometry/Intersect2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// An expected point; a row lists as many as the routine should report, in the order it should
// report them.
struct Pt {
  double x, y;
};

// Runs one routine and checks the code, the count and the points in order.
void ExpectResult(int code, const int* count, const double* out, int want_code,
                  const std::vector<Pt>& want, const std::string& what) {
  // The count is read here, after the routine has run.
  const int n = *count;
  EXPECT_EQ(code, want_code) << what;
  // A wrong count leaves this helper before want is indexed out of range. It returns from the
  // helper alone, so the calling test carries on with its next case.
  ASSERT_EQ(n, static_cast<int>(want.size())) << what;
  for (int k = 0; k < n; ++k) {
    // Points are packed as x, y pairs, so point k sits at 2k and 2k + 1.
    EXPECT_NEAR(out[2 * k], want[k].x, 1e-9) << what << ", point " << k;
    EXPECT_NEAR(out[2 * k + 1], want[k].y, 1e-9) << what << ", point " << k;
    EXPECT_FALSE(std::isnan(out[2 * k]) || std::isnan(out[2 * k + 1])) << what;
  }
}

TEST(GeometryIntersect2d, LineLine) {
  struct Case {
    const char* name;
    double p1[2], p2[2], q1[2], q2[2];
    int code;
    std::vector<Pt> points;
  };
  // Code 1 is a crossing within both segments, including an end that touches the other's middle,
  // and 2 is a single shared end. Code 5 is a collinear overlap with two points, 6 a crossing of
  // the lines outside a segment, still reported with its point, 7 distinct parallels and 0 nothing
  // in common. In the overlap row p1 and q2 lie off the other segment, leaving p2 and then q1.
  const Case kCases[] = {
      {"crossing", {0, 0}, {2, 0}, {1, -1}, {1, 1}, 1, {{1, 0}}},
      {"shared end", {0, 0}, {2, 0}, {2, 0}, {3, 5}, 2, {{2, 0}}},
      {"crossing outside", {0, 0}, {1, 0}, {2, -1}, {2, 1}, 6, {{2, 0}}},
      // Candidates are collected in the order p1, p2, q1, q2.
      {"collinear overlap", {0, 0}, {2, 0}, {1, 0}, {3, 0}, 5, {{2, 0}, {1, 0}}},
      {"collinear, meeting at one end", {0, 0}, {1, 0}, {1, 0}, {3, 0}, 2, {{1, 0}}},
      {"collinear apart", {0, 0}, {1, 0}, {2, 0}, {3, 0}, 0, {}},
      {"parallel", {0, 0}, {1, 0}, {0, 1}, {1, 1}, 7, {}},
      {"touching the middle", {0, 0}, {2, 0}, {1, 0}, {1, 2}, 1, {{1, 0}}},
      {"degenerate first segment", {0, 0}, {0, 0}, {1, 0}, {2, 0}, 0, {}},
      {"diagonal crossing", {0, 0}, {4, 4}, {0, 4}, {4, 0}, 1, {{2, 2}}},
  };
  for (const Case& c : kCases) {
    // Starting from -1 proves that the routine writes the count even when it finds no point.
    int n = -1;
    double out[4] = {};
    const int code = LineLineXn(c.p1, c.p2, c.q1, c.q2, &n, out);
    ExpectResult(code, &n, out, c.code, c.points, c.name);
  }
  const double a[2] = {0, 0}, b[2] = {2, 0}, c[2] = {1, -1}, d[2] = {1, 1};
  // Both output pointers may be null when just the code is wanted.
  EXPECT_EQ(LineLineXn(a, b, c, d, nullptr, nullptr), 1);
}

TEST(GeometryIntersect2d, LineCircle) {
  struct Case {
    const char* name;
    double p1[2], p2[2];
    // Code 1 means the segment passes through the circle, 2 that it meets it only at one of its
    // own ends, 3 tangency, 4 that it lies wholly inside and 0 no contact. Code 4 comes with no
    // points, so a nonzero code does not promise one.
    int code, old_code;
    std::vector<Pt> points;
  };
  // Unit circle about the origin. The old routine answers 1 where a segment reaches the
  // circle only at one end.
  const Case kCases[] = {
      {"two crossings", {-2, 0}, {2, 0}, 1, 1, {{-1, 0}, {1, 0}}},
      {"reversed segment", {2, 0}, {-2, 0}, 1, 1, {{1, 0}, {-1, 0}}},
      {"inside", {-0.5, 0}, {0.5, 0}, 4, 4, {}},
      {"tangent", {-2, 1}, {2, 1}, 3, 3, {{0, 1}}},
      {"reaching at its start", {1, 0}, {3, 0}, 2, 1, {{1, 0}}},
      {"reaching at its end", {-3, 0}, {-1, 0}, 2, 1, {{-1, 0}}},
      {"from inside out", {0, 0}, {2, 0}, 1, 1, {{1, 0}}},
      {"oblique chord",
       {-1, -2},
       {1, 2},
       1,
       1,
       {{-std::sqrt(0.2), -2 * std::sqrt(0.2)}, {std::sqrt(0.2), 2 * std::sqrt(0.2)}}},
      {"vertical chord", {0.6, -5}, {0.6, 5}, 1, 1, {{0.6, -0.8}, {0.6, 0.8}}},
      {"short of the circle", {2, 0}, {3, 0}, 0, 0, {}},
  };
  const double centre[2] = {0, 0};
  // Two points come in the direction of travel, so reversing the segment swaps them. The oblique
  // chord lies on y = 2x, where 5x² = 1 gives x = ±√0.2.
  for (const Case& c : kCases) {
    // Reset for each call, because a miss may leave the count as it was and an old value would
    // then pass for a result.
    int n = 0;
    double out[4] = {};
    // The routine runs while the arguments are being evaluated, in an unspecified order, so the
    // count goes in by address; passed by value it could be read too early.
    ExpectResult(LineCircleXn(c.p1, c.p2, centre, 1.0, &n, out), &n, out, c.code, c.points, c.name);
    n = 0;
    ExpectResult(LineCircleXnOld(c.p1, c.p2, centre, 1.0, &n, out), &n, out, c.old_code, c.points,
                 std::string(c.name) + " (old)");
  }
  // The line misses the circle: code 0 and the count left as the caller set it.
  const double far1[2] = {-2, 3}, far2[2] = {2, 3};
  int n = 0;
  double out[4];
  EXPECT_EQ(LineCircleXn(far1, far2, centre, 1.0, &n, out), 0);
  EXPECT_EQ(n, 0);
}

TEST(GeometryIntersect2d, LineCircleWithZeroLengthSegment) {
  struct Case {
    const char* name;
    double p[2];
    int code;
    std::vector<Pt> points;
  };
  const Case kCases[] = {
      {"point on the circle", {0, 1}, 2, {{0, 1}}},
      {"point inside", {0.2, 0.3}, 4, {}},
      {"point outside", {3, 3}, 0, {}},
  };
  const double centre[2] = {0, 0};
  for (const Case& c : kCases) {
    int n = 0;
    double out[4] = {};
    // The same point serves as both ends, so there is no direction to solve along and the distance
    // from the centre decides: 1 is on the circle, about 0.36 inside and about 4.24 outside.
    ExpectResult(LineCircleXn(c.p, c.p, centre, 1.0, &n, out), &n, out, c.code, c.points, c.name);
  }
}

TEST(GeometryIntersect2d, CircleCircle) {
  struct Case {
    const char* name;
    double c1[2], c2[2], r1, r2;
    int flag, code;
    std::vector<Pt> points;
  };
  // Two circles of radius 2 with centres 3 apart cross halfway, at x = 1.5, where y² = 4 - 1.5² =
  // 1.75.
  const double h = std::sqrt(4 - 2.25);
  const Case kCases[] = {
      {"external tangency", {0, 0}, {3, 0}, 1, 2, 0, 3, {{1, 0}}},
      {"two crossings", {0, 0}, {3, 0}, 2, 2, 0, 1, {{1.5, h}, {1.5, -h}}},
      {"inside", {0, 0}, {0.5, 0}, 0.2, 2, 0, 4, {}},
      {"internal tangency", {0, 0}, {1, 0}, 2, 1, 0, 3, {{2, 0}}},
      {"internal tangency, flag 1", {0, 0}, {1, 0}, 2, 1, 1, 3, {{2, 0}}},
      {"coincident", {0, 0}, {0, 0}, 1, 1, 0, 3, {}},
      {"crossing, larger first",
       {0, 0},
       {1.5, 0},
       2,
       1,
       0,
       1,
       {{1.75, -std::sqrt(0.9375)}, {1.75, std::sqrt(0.9375)}}},
  };
  // Coincident circles share code 3 with tangency but report no point, so callers need the count
  // as well. The order of two crossings is not fixed by y: equal radii give the upper point first,
  // the row with the larger circle first gives the lower. In that row x = (1.5² + 4 - 1) / 3 =
  // 1.75.
  for (const Case& c : kCases) {
    int n = 0;
    double out[4] = {};
    ExpectResult(CircleCircleXn(c.c1, c.c2, c.r1, c.r2, &n, out, c.flag), &n, out, c.code, c.points,
                 c.name);
    n = 0;
    ExpectResult(CircleCircleXnOld(c.c1, c.c2, c.r1, c.r2, &n, out, c.flag), &n, out, c.code,
                 c.points, std::string(c.name) + " (old)");
  }
}

TEST(GeometryIntersect2d, CircleCircleNearInternalTangencyStaysFinite) {
  // The smaller circle sits 0.00005 short of touching the larger from inside: with flag 1
  // the law of cosines gives a cosine just below -1.
  const double big[2] = {0, 0};
  const double small[2] = {0.99995, 0};
  for (int flag : {0, 1}) {
    int n = 0;
    double out[4] = {};
    const int code = CircleCircleXn(big, small, 2, 1, &n, out, flag);
    EXPECT_EQ(code, 3) << flag;
    ASSERT_EQ(n, 1) << flag;
    // The reported point is the far side of the smaller circle, 0.99995 + 1, not the point at x =
    // 2 on the larger one.
    EXPECT_NEAR(out[0], 1.99995, 1e-9) << flag;
    EXPECT_NEAR(out[1], 0, 1e-9) << flag;
    n = 0;
    EXPECT_EQ(CircleCircleXnOld(big, small, 2, 1, &n, out, flag), 3) << flag;
    EXPECT_EQ(n, 1) << flag;
    EXPECT_NEAR(out[0], 1.99995, 1e-9) << flag;
  }
  // Concentric circles whose radii differ by exactly the tolerance.
  int n = 0;
  double out[4] = {};
  const int code = CircleCircleXn(big, big, 1.0, 1.0 + FR_RESABS, &n, out, 1);
  // The radius difference sits right on the tolerance, where rounding may tip the answer either
  // way, so both codes are accepted. The centres coincide, so there is no direction between them
  // and a division by their distance would give NaN.
  EXPECT_TRUE(code == 4 || code == 3) << code;
  EXPECT_FALSE(std::isnan(out[0]));
}

TEST(GeometryIntersect2d, PointOnArc) {
  const double c[2] = {0, 0}, a1[2] = {1, 0}, a2[2] = {-1, 0};
  struct Case {
    const char* name;
    double x[2];
    // Orientation 0 runs counterclockwise from a1 to a2 and 1 runs clockwise, so the same two ends
    // describe either the upper or the lower half. Both ends belong to the arc, and a point
    // 0.000001 off the radius does not.
    int orientation, on;
  };
  const Case kCases[] = {
      {"top, upper arc", {0, 1}, 0, 1},
      {"top, lower arc", {0, 1}, 1, 0},
      {"bottom, lower arc", {0, -1}, 1, 1},
      {"start", {1, 0}, 0, 1},
      {"end", {-1, 0}, 0, 1},
      {"off the radius", {0, 1.000001}, 0, 0},
  };
  for (const Case& k : kCases)
    EXPECT_EQ(TestPointOnArc(k.x, a1, a2, c, k.orientation), k.on) << k.name;
}

TEST(GeometryIntersect2d, LineArcAndTrivialSwitch) {
  const double c[2] = {0, 0}, a1[2] = {1, 0}, a2[2] = {0, 1};
  // A vertical segment starting 0.00005 outside the arc's start point.
  const double p1[2] = {1.00005, 0}, p2[2] = {1.00005, 5};
  // The switch is global, and the expectations below hold only if it starts on.
  ASSERT_EQ(GetInt2dTrivialIntersection(), 1);
  int n = 0;
  double out[4] = {};
  // With the switch on, the segment's start is close enough to the arc's start to count as a
  // shared end. The point returned is the segment's own 1.00005, not the arc's 1.
  ExpectResult(LineArcXn(p1, p2, a1, a2, c, 0, &n, out), &n, out, 2, {{1.00005, 0}}, "switch on");
  SetInt2dTrivialIntersection(0);
  n = 0;
  // Through the circle computation the tangent point is not on the arc's radius.
  ExpectResult(LineArcXn(p1, p2, a1, a2, c, 0, &n, out), &n, out, 0, {}, "switch off");
  // Restored for the tests that follow; the arc against arc case relies on the switch being on. A
  // failed ExpectResult above does not skip this line, since its ASSERT returns from the helper
  // only.
  SetInt2dTrivialIntersection(1);

  // A horizontal chord at y = 0.6 crosses the full circle twice; the quarter arc from
  // (1, 0) to (0, 1) keeps only the crossing at x = 0.8.
  const double s1[2] = {-2, 0.6}, s2[2] = {2, 0.6};
  n = 0;
  ExpectResult(LineArcXn(s1, s2, a1, a2, c, 0, &n, out), &n, out, 1, {{0.8, 0.6}}, "quarter arc");
  n = 0;
  // Orientation 1 goes from (1, 0) to (0, 1) the long way round, so it keeps the crossing the
  // quarter arc rejected.
  ExpectResult(LineArcXn(s1, s2, a1, a2, c, 1, &n, out), &n, out, 1, {{-0.8, 0.6}},
               "three-quarter arc");
}

TEST(GeometryIntersect2d, ArcCircleAndArcArc) {
  const double o[2] = {0, 0}, right[2] = {1, 0}, left[2] = {-1, 0};
  const double up[2] = {0, 1}, down[2] = {0, -1};
  // Unit circles centred at (0, 0) and (0, 1) cross at y = 0.5, where x² = 1 - 0.25.
  const double s = std::sqrt(0.75);
  int n = 0;
  double out[4] = {};
  ExpectResult(ArcCircleXn(right, left, o, up, 1, 0, &n, out), &n, out, 1, {{-s, 0.5}, {s, 0.5}},
               "upper half against a circle above");
  n = 0;
  ExpectResult(ArcCircleXn(right, left, o, up, 1, 1, &n, out), &n, out, 0, {},
               "lower half against a circle above");
  n = 0;
  // When the circle is the arc's own, the code is 3 and the two points are the ends of the arc.
  ExpectResult(ArcCircleXn(right, left, o, o, 1, 0, &n, out), &n, out, 3, {{1, 0}, {-1, 0}},
               "the arc's own circle");

  // Upper half against the left half: they share the quarter from (0, 1) to (-1, 0).
  n = 0;
  ExpectResult(ArcArcXn(right, left, o, up, down, o, 0, 0, &n, out, 0), &n, out, 3,
               {{-1, 0}, {0, 1}}, "arcs on one circle");
  // Upper half of the unit circle against a unit circle's arc about (1, 1).
  const double c2[2] = {1, 1}, b1[2] = {0, 1}, b2[2] = {1, 0};
  n = 0;
  // The circles also meet at (0, 1), but with the switch on the end common to both arcs, (1, 0),
  // settles the answer and is the only point reported. With the switch off, below, both crossings
  // come back with code 1.
  ExpectResult(ArcArcXn(right, left, o, b1, b2, c2, 0, 0, &n, out, 0), &n, out, 2, {{1, 0}},
               "shared end with the switch on");
  SetInt2dTrivialIntersection(0);
  n = 0;
  // The two circles cross at (1, 0) and (0, 1), both ends of arc B and on arc A.
  ExpectResult(ArcArcXn(right, left, o, b1, b2, c2, 0, 1, &n, out, 0), &n, out, 1, {{0, 1}, {1, 0}},
               "crossing circles with the switch off");
  SetInt2dTrivialIntersection(1);
}

TEST(GeometryIntersect2d, Roots) {
  struct Case {
    const char* name;
    double a, b, c;
    int code, n;
    double r0, r1;
  };
  const Case kCases[] = {
      {"two roots", 1, -3, 2, 1, 2, 2, 1},     {"double root", 1, -2, 1, 2, 1, 1, 1},
      {"no real root", 1, 0, 1, 0, 0, 0, 0},   {"pure square", 1, 0, -4, 1, 2, 2, -2},
      {"zero constant", 2, -4, 0, 1, 2, 2, 0}, {"linear", 0, 2, -4, 2, 1, 2, 2},
      {"constant", 0, 0, 1, 0, 0, 0, 0},       {"close roots", 1, -2, 1 - 1e-6, 1, 2, 1.001, 0.999},
  };
  // Code 2 stands for a single root, whether double or from a linear equation, and that root is
  // then stored in both slots. Two distinct roots come larger first. The close pair, 1 ±
  // √0.000001, must not be merged into a double root.
  for (const Case& c : kCases) {
    double r[2] = {0, 0};
    int n = -1;
    EXPECT_EQ(roots(c.a, c.b, c.c, r, &n), c.code) << c.name;
    EXPECT_EQ(n, c.n) << c.name;
    // With code 0 there are no roots, so the slots are not compared.
    if (c.code != 0) {
      EXPECT_NEAR(r[0], c.r0, 1e-9) << c.name;
      EXPECT_NEAR(r[1], c.r1, 1e-9) << c.name;
    }
  }
}

TEST(GeometryIntersect2d, SmallHelpers) {
  const FRPosition square[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  // The sign follows the normal passed in: a square that is counterclockwise about +z is positive
  // there and negative about -z.
  EXPECT_DOUBLE_EQ(GetSignedAreaOfPolygon(4, square, FRZAxis), 1);
  EXPECT_DOUBLE_EQ(GetSignedAreaOfPolygon(4, square, -FRZAxis), -1);
  // Fewer than three points or a null array gives zero area.
  EXPECT_EQ(GetSignedAreaOfPolygon(2, square, FRZAxis), 0);
  EXPECT_EQ(GetSignedAreaOfPolygon(4, nullptr, FRZAxis), 0);
  const FRPosition lifted[3] = {{0, 0, 5}, {2, 0, 5}, {0, 3, 5}};
  // The triangle's height above the origin must not matter: 2 * 3 / 2 = 3 at z = 5.
  EXPECT_DOUBLE_EQ(GetSignedAreaOfPolygon(3, lifted, FRZAxis), 3);

  // A negative angle is moved up by a full turn, so straight down reads as three quarters of a
  // turn.
  EXPECT_DOUBLE_EQ(atan3(-1, 0), 6.28318530717958 - M_PI / 2);
  EXPECT_EQ(atan3(0, 1), 0);
  EXPECT_DOUBLE_EQ(atan3(1, -1), 3 * M_PI / 4);
  // Not a plain maximum: a second value just short of the first still wins, while one clearly
  // smaller loses.
  EXPECT_EQ(max1(1, 0.99995), 0.99995);
  EXPECT_EQ(max1(1, 0.5), 1);
  EXPECT_EQ(max1(1, 3), 3);
  EXPECT_DOUBLE_EQ(AngleBetweenVectors(0, 1, 1, 0), M_PI / 2);
  // The first angle minus the second, not wrapped into one turn. The negative zero puts the first
  // vector at -π instead of π, so subtracting π/2 gives -3π/2.
  EXPECT_DOUBLE_EQ(AngleBetweenVectors(-1, -0.0, 0, 1), -M_PI - M_PI / 2);

  // A point whose circle of radius 2 crosses the segment, one too far, one outside the box.
  EXPECT_EQ(IsOnLine(0, 0, 10, 0, 5, 1), 1);
  EXPECT_EQ(IsOnLine(0, 0, 10, 0, 5, 3), 0);
  EXPECT_EQ(IsOnLine(0, 0, 10, 0, 20, 0), 0);
}

}  // namespace
