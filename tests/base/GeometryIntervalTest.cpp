/*
 * Checks intervals that may be finite, half-infinite, infinite or empty, and the boxes built from
 * one interval per axis. An interval carries its kind beside two stored numbers, and the kind
 * decides which of them are real bounds. The tests follow kind and bounds through set operations,
 * arithmetic and ordering, then repeat the main ideas on boxes. Interval comparisons allow a slack
 * of about 0.000001, while box equality is looser, so the two must not be confused.
 */
#include "base/geometry/FRBox.h"
#include "base/geometry/FRInterval.h"
#include "base/geometry/FRMatrix.h"
#include "base/geometry/FRPosition.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

void ExpectInterval(const FRInterval& i, double low, double high, eFRIntervalType kind,
                    const char* what) {
  // The kind is compared first because the numbers mean little without it. Both stored numbers are
  // still checked, even on a side that has no bound, so the expected values include what is kept
  // there.
  EXPECT_EQ(i.type(), kind) << what;
  EXPECT_NEAR(i.low(), low, 1e-12) << what;
  EXPECT_NEAR(i.high(), high, 1e-12) << what;
}

// Bounded below by low and running up without limit.
FRInterval Below(double low) { return FRInterval(FR_INTERVAL_FROM_BOUNDS, &low, nullptr); }
// Bounded above by high and running down without limit.
FRInterval Above(double high) { return FRInterval(FR_INTERVAL_FROM_BOUNDS, nullptr, &high); }

TEST(GeometryInterval, ConstructionAndKinds) {
  const FRInterval empty;
  EXPECT_TRUE(empty.empty());
  // Negative lengths are markers: -1 for an empty interval and -2 for an unbounded one. Code
  // adding up lengths has to test for them first.
  EXPECT_EQ(empty.length(), -1);
  ExpectInterval(empty, 1, 0, FR_INTERVAL_FINITE, "canonical empty");
  EXPECT_TRUE(FRInterval(0.0).scalar());
  ExpectInterval(FRInterval(5, 2), 2, 5, FR_INTERVAL_FINITE, "ordered");

  const double a = 5, b = 2;
  // With FR_INTERVAL_FROM_BOUNDS the kind is worked out from which bounds are supplied, and a null
  // pointer means no bound on that side.
  ExpectInterval(FRInterval(FR_INTERVAL_FROM_BOUNDS, a, b), 2, 5, FR_INTERVAL_FINITE, "derived");
  ExpectInterval(Below(3), 3, 0, FR_INTERVAL_FINITE_BELOW, "lower only");
  ExpectInterval(Above(3), 1, 3, FR_INTERVAL_FINITE_ABOVE, "upper only");
  ExpectInterval(FRInterval(FR_INTERVAL_FROM_BOUNDS, nullptr, nullptr), 1, 0, FR_INTERVAL_INFINITE,
                 "no bound");
  // Only the finite kind puts its bounds in order, turning 5, 2 into 2, 5. The half-infinite kind
  // in the next check keeps them exactly as passed.
  ExpectInterval(FRInterval(FR_INTERVAL_FINITE, a, b), 2, 5, FR_INTERVAL_FINITE, "kind 1 swaps");
  ExpectInterval(FRInterval(FR_INTERVAL_FINITE_BELOW, a, b), 5, 2, FR_INTERVAL_FINITE_BELOW,
                 "other kinds as passed");
  ExpectInterval(FRInterval(FR_INTERVAL_FINITE_ABOVE, nullptr, &b), 2, 2, FR_INTERVAL_FINITE_ABOVE,
                 "single bound stored twice");
  ExpectInterval(FRInterval(FR_INTERVAL_INFINITE, nullptr, nullptr), 1, 0, FR_INTERVAL_INFINITE,
                 "explicit infinite");

  EXPECT_EQ(Below(3).length(), -2);
  EXPECT_EQ(FRInterval(FR_INTERVAL_FROM_BOUNDS, nullptr, nullptr).length(), -2);
  EXPECT_TRUE(Below(3).unbounded_above());
  EXPECT_FALSE(Below(3).unbounded_below());
  EXPECT_TRUE(Above(3).bounded_above());
  EXPECT_EQ(FRInterval(1, 3).length(), 2);
  EXPECT_EQ(FRInterval(1, 3).mid_pt(), 2);
  EXPECT_EQ(FRInterval(1, 3).interpolate(0.25), 1.5);
}

TEST(GeometryInterval, IntersectionAndOverlapTolerance) {
  // The gap of 0.0000005 is within the slack, so the result is the single point midway across it
  // instead of an interval with its ends reversed.
  ExpectInterval(FRInterval(0, 1) & FRInterval(1.0000005, 2), 1.00000025, 1.00000025,
                 FR_INTERVAL_FINITE, "touching within 1e-6");
  // Too wide a gap gives the standard empty pair 1, 0, not the crossed bounds 1.00001 and 1.
  ExpectInterval(FRInterval(0, 1) & FRInterval(1.00001, 2), 1, 0, FR_INTERVAL_FINITE,
                 "apart: canonical empty");
  ExpectInterval(FRInterval(0, 5) & Below(3), 3, 5, FR_INTERVAL_FINITE, "finite and half line");
  ExpectInterval(Below(3) & Above(7), 3, 7, FR_INTERVAL_FINITE, "two half lines");
  ExpectInterval(FRInterval() & FRInterval(0, 1), 1, 0, FR_INTERVAL_FINITE, "empty stays");
  ExpectInterval(FRInterval(0, 1) & FRInterval(), 1, 0, FR_INTERVAL_FINITE, "empty operand");

  struct Case {
    const char* name;
    FRInterval i, j;
    int overlap;
  };
  const Case kCases[] = {
      {"within tolerance", FRInterval(0, 1), FRInterval(1.0000005, 2), 1},
      {"apart", FRInterval(0, 1), FRInterval(1.00001, 2), 0},
      {"touching", FRInterval(0, 1), FRInterval(1, 2), 1},
      {"other order", FRInterval(1.00001, 2), FRInterval(0, 1), 0},
      {"empty", FRInterval(), FRInterval(0, 1), 0},
      {"both unbounded below", Above(0), Above(-5), 1},
      {"half line before", Above(0), FRInterval(1, 2), 0},
      {"half line after", FRInterval(1, 2), Below(2), 1},
      {"infinite", FRInterval(FR_INTERVAL_FROM_BOUNDS, nullptr, nullptr), FRInterval(7, 8), 1},
  };
  // This && is an overloaded operator, so unlike the built-in one it evaluates both operands. Two
  // intervals that are unbounded on the same side overlap whatever their bounds are.
  for (const Case& c : kCases) EXPECT_EQ(c.i && c.j, c.overlap) << c.name;
}

TEST(GeometryInterval, Containment) {
  struct Case {
    const char* name;
    FRInterval outer, inner;
    int contains;
  };
  const Case kCases[] = {
      {"within tolerance", FRInterval(0, 1), FRInterval(-0.0000005, 1.0000005), 1},
      {"sticks out", FRInterval(0, 1), FRInterval(-0.00001, 1), 0},
      {"empty inner", FRInterval(0, 1), FRInterval(), 1},
      {"empty outer", FRInterval(), FRInterval(0.5, 0.5), 0},
      {"half line holds finite", Below(0), FRInterval(3, 4), 1},
      {"finite cannot hold half line", FRInterval(0, 10), Below(3), 0},
  };
  for (const Case& c : kCases) {
    // An empty interval is contained in the finite one but contains nothing itself. The reversed
    // operator must agree with this one for every row.
    EXPECT_EQ(c.outer >> c.inner, c.contains) << c.name;
    EXPECT_EQ(c.inner << c.outer, c.contains) << c.name;
  }
  // The slack applies just outside each end: 0.0000009 beyond is still inside, 0.000002 beyond is
  // not.
  EXPECT_EQ(FRInterval(0, 1) >> 1.0000009, 1);
  EXPECT_EQ(FRInterval(0, 1) >> 1.000002, 0);
  EXPECT_EQ(FRInterval(0, 1) >> -0.000002, 0);
  EXPECT_EQ(FRInterval() >> 0.5, 0);
  EXPECT_EQ(Below(3) >> 1e9, 1);
  EXPECT_EQ(0.5 << FRInterval(0, 1), 1);
}

TEST(GeometryInterval, Arithmetic) {
  // A negative factor exchanges the ends, 2 * -2 becoming the low one, and for a half-infinite
  // interval it also changes which side is open.
  ExpectInterval(FRInterval(1, 2) * -2.0, -4, -2, FR_INTERVAL_FINITE, "negative scale");
  EXPECT_EQ((Below(3) * -1.0).type(), FR_INTERVAL_FINITE_ABOVE);
  // Division by zero yields an infinite interval that still stores 1 and 2, so low() and high()
  // must not be used without looking at the kind.
  ExpectInterval(FRInterval(1, 2) / 0.0, 1, 2, FR_INTERVAL_INFINITE, "divide by zero");
  ExpectInterval(FRInterval(1, 2) / -2.0, -1, -0.5, FR_INTERVAL_FINITE, "negative divisor");
  // Subtracting everything from 3 upwards leaves everything up to 5 - 3 = 2.
  const FRInterval five_minus = 5.0 - Below(3);
  EXPECT_EQ(five_minus.type(), FR_INTERVAL_FINITE_ABOVE);
  EXPECT_EQ(five_minus.high(), 2);
  ExpectInterval(-FRInterval(1, 2), -2, -1, FR_INTERVAL_FINITE, "negation");
  // Emptiness has to survive arithmetic. Negating the stored 1, 0 and putting the results in order
  // would produce -1, 0, which is a real interval.
  EXPECT_TRUE((-FRInterval()).empty());
  EXPECT_TRUE((5.0 - FRInterval()).empty());
  ExpectInterval(FRInterval(1, 2) + FRInterval(3, 5), 4, 7, FR_INTERVAL_FINITE, "sum");
  // The low end takes away the other's high end, 1 - 5, and the high end takes away its low end, 2
  // - 3.
  ExpectInterval(FRInterval(1, 2) - FRInterval(3, 5), -4, -1, FR_INTERVAL_FINITE, "difference");
  EXPECT_EQ((Below(1) + FRInterval(3, 5)).type(), FR_INTERVAL_FINITE_BELOW);
  // Both ends become unlimited, since either operand can grow without bound. In the next check the
  // subtracted interval is open downwards, so only the upper side opens.
  EXPECT_EQ((Below(1) - Below(3)).type(), FR_INTERVAL_INFINITE);
  EXPECT_EQ((Below(1) - Above(3)).type(), FR_INTERVAL_FINITE_BELOW);
  EXPECT_TRUE((FRInterval(1, 2) + FRInterval()).empty());
  ExpectInterval(FRInterval(1, 2) + 1.0, 2, 3, FR_INTERVAL_FINITE, "shift");
  ExpectInterval(FRInterval(0, 1) | FRInterval(3, 4), 0, 4, FR_INTERVAL_FINITE, "hull");
  // The empty operand is skipped; mixing in its stored 1 would wrongly pull the low end down from
  // 3.
  ExpectInterval(FRInterval() | FRInterval(3, 4), 3, 4, FR_INTERVAL_FINITE, "hull with empty");
  EXPECT_EQ((FRInterval(0, 1) | Below(3)).type(), FR_INTERVAL_FINITE_BELOW);
}

TEST(GeometryInterval, OrderingAndEquality) {
  // The whole interval has to lie below the value, and this one reaches it, so only <= holds.
  EXPECT_EQ(FRInterval(0, 1) < 1.0, 0);
  EXPECT_EQ(FRInterval(0, 1) <= 1.0, 1);
  // With no upper end the interval is never below a value, whatever number is stored as its high
  // bound.
  EXPECT_EQ(Below(0) < 1e9, 0);
  EXPECT_EQ(-1.0 < FRInterval(0, 1), 1);
  EXPECT_EQ(FRInterval(0, 1) < FRInterval(2, 3), 1);
  EXPECT_EQ(FRInterval(0, 2) < FRInterval(2, 3), 0);
  EXPECT_EQ(FRInterval(0, 2) <= FRInterval(2, 3), 1);
  EXPECT_EQ(FRInterval(4, 5) > FRInterval(2, 3), 1);
  EXPECT_EQ(FRInterval(3, 5) >= FRInterval(2, 3), 1);
  EXPECT_EQ(2.0 > Above(1), 1);
  EXPECT_EQ(2.0 >= Below(1), 0);
  EXPECT_EQ(FRInterval(0, 1) > -1.0, 1);

  EXPECT_TRUE(FRInterval(0, 1) == FRInterval(0, 1.0000005));
  EXPECT_FALSE(FRInterval(0, 1) == FRInterval(0, 1.00001));
  // Matching low bounds are not enough, because the kinds differ.
  EXPECT_TRUE(FRInterval(0, 1) != Below(0));
  EXPECT_TRUE(FRInterval(5, 5) + FRInterval() == FRInterval());
}

TEST(GeometryBox, ConstructionCornersAndEquality) {
  // The two corners may be mixed in any way; each axis is put in order separately.
  const FRBox box(FRPosition(1, 2, 3), FRPosition(0, 5, 1));
  ExpectInterval(box.x_range(), 0, 1, FR_INTERVAL_FINITE, "x");
  ExpectInterval(box.y_range(), 2, 5, FR_INTERVAL_FINITE, "y");
  ExpectInterval(box.z_range(), 1, 3, FR_INTERVAL_FINITE, "z");
  EXPECT_TRUE(box.mid() == FRPosition(0.5, 3.5, 2));
  EXPECT_TRUE(FRBox().empty());
  EXPECT_FALSE(box.empty());

  const FRBox moved(FRPosition(0.00005, 2.00005, 1.00005), FRPosition(1.00005, 5.00005, 3.00005));
  EXPECT_TRUE(box == moved);
  // The extra 0.0001 brings the x offset to 0.00015, beyond the tolerance that accepted 0.00005 on
  // the line before.
  EXPECT_FALSE(box == moved + FRVector(0.0001, 0, 0));

  FRBox grown = box;
  grown.expand(1);
  EXPECT_TRUE(grown.low() == FRPosition(-1, 1, 0));
  EXPECT_TRUE(grown.high() == FRPosition(2, 6, 4));
  // After the expansion y runs from 1 to 6. Drawing both ends in by 3 gives 4 and 3, which must
  // count as empty and not be swapped back into order.
  grown.offset_along_y(-3);
  EXPECT_TRUE(grown.y_range().empty());

  // With no points the result is a box holding just the origin, not an empty box, so callers
  // cannot detect missing input through empty().
  EXPECT_TRUE(CreateBoxFromPoints(nullptr, 0) == FRBox(FRPosition()));
  const FRPosition pts[3] = {{1, -1, 0}, {-2, 4, 1}, {0, 0, 5}};
  const FRBox from = CreateBoxFromPoints(pts, 3);
  EXPECT_TRUE(from.low() == FRPosition(-2, -1, 0));
  EXPECT_TRUE(from.high() == FRPosition(1, 4, 5));
}

TEST(GeometryBox, CornersExtentsAndProjection) {
  const FRBox cube(FRPosition(0, 0, 0), FRPosition(1, 1, 1));
  // The first of the four tied corners in the fixed corner order.
  EXPECT_TRUE(GetFarthestPointOnBoxAlongDirection(cube, FRXAxis) == FRPosition(1, 0, 0));
  EXPECT_TRUE(GetFarthestPointOnBoxAlongDirection(cube, FRUnitVector(1, 1, 1)) ==
              FRPosition(1, 1, 1));
  EXPECT_TRUE(GetFarthestPointOnBoxAlongDirection(cube, -FRZAxis) == FRPosition(0, 0, 0));
  // The extent is the range of the corners' dot products with the direction: z values of 0 and 1
  // become 0 and -1.
  ExpectInterval(FRUnitVector(0, 0, -1) % cube, -1, 0, FR_INTERVAL_FINITE, "extent along -z");
  // The direction is normalised to unit length, so the far corner gives 2 / √2 = √2 instead of 2.
  ExpectInterval(cube % FRUnitVector(1, 1, 0), 0, std::sqrt(2.0), FR_INTERVAL_FINITE,
                 "extent along the diagonal");

  const FRBox flat = GetProjectedBox(cube, FRPosition(0, 0, 0.5), FRZAxis);
  ExpectInterval(flat.z_range(), 0.5, 0.5, FR_INTERVAL_FINITE, "projected z");
  ExpectInterval(flat.x_range(), 0, 1, FR_INTERVAL_FINITE, "projected x");

  // (x, y, z) * Rz(90 degrees) = (-y, x, z).
  const FRBox turned =
      FRBox(FRPosition(0, 0, 0), FRPosition(1, 2, 3)) * GetRotationMatrix(M_PI / 2, FRZAxis);
  // The turn carries the old y range 0..2 to x as -2..0, so the low and high corners have to be
  // found again after rotating.
  EXPECT_TRUE(turned.low() == FRPosition(-2, 0, 0));
  EXPECT_TRUE(turned.high() == FRPosition(0, 1, 3));
}

TEST(GeometryBox, OverlapAndContainment) {
  const FRBox a(FRPosition(0, 0, 0), FRPosition(1, 1, 1));
  const FRBox b(FRPosition(1.0000005, 0, 0), FRPosition(2, 1, 1));
  const FRBox c(FRPosition(0.5, 0.5, 1.01), FRPosition(2, 2, 2));
  // The gap of 0.0000005 in x is within the slack. The next pair overlaps in x and y but stands
  // 0.01 apart in z, and one separated axis is enough to rule out overlap.
  EXPECT_EQ(a && b, 1);
  EXPECT_EQ(a && c, 0);
  EXPECT_EQ(FRPosition(0.5, 0.5, 1.0000009) << a, 1);
  EXPECT_EQ(FRPosition(0.5, 0.5, 1.00001) << a, 0);
  EXPECT_EQ(a >> FRBox(FRPosition(0.2, 0.2, 0.2), FRPosition(0.8, 0.8, 0.8)), 1);
  EXPECT_EQ(a >> c, 0);
  // A single empty axis makes the whole box empty, even though x and y still have a common range.
  EXPECT_EQ((a & c).empty(), 1);
  EXPECT_TRUE((a | c).high() == FRPosition(2, 2, 2));
  EXPECT_TRUE((2.0 * a).high() == FRPosition(2, 2, 2));
}

}  // namespace
