/*
 * Fixes the numeric constants and the tolerance behaviour of positions, vectors and unit vectors.
 * Much of it concerns inputs near a threshold or with zero length, where similar functions
 * deliberately get different expectations. Functions that report success are given outputs preset
 * to -7, which shows that a failure leaves them alone. Most results go through ExpectVec, so
 * positions are first turned into vectors by subtracting the origin.
 */
#include "GeometryTestSupport.h"
#include "base/geometry/FRConstants.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(GeometryConstants, ValuesAndAxes) {
  EXPECT_EQ(FR_RESABS, 0.0001);
  EXPECT_EQ(FR_RESNOR, 1e-9);
  EXPECT_EQ(FR_KERN_RESABS, 1e-8);
  EXPECT_EQ(FR_KERN_RESNOR, 1e-11);
  EXPECT_EQ(FR_SPLINE_POS_TOL, 0.0001);
  // The fifteen-digit literals, not the closest doubles to pi.
  EXPECT_EQ(FR_PI, 3.14159265358979);
  EXPECT_EQ(PI, 3.14159265358979);
  EXPECT_NE(FR_PI, M_PI);
  // PI_2 here is two pi, whereas M_PI_2 from the maths header is half of pi; the half is called
  // PI_by_2.
  EXPECT_EQ(FR_PI_2, 6.28318530717958);
  EXPECT_EQ(PI_2, 6.28318530717958);
  EXPECT_EQ(FR_PI_by_2, 1.5707963267949);
  EXPECT_EQ(PI_by_2, 1.5707963267949);
  EXPECT_EQ(FR_DEGREE_TO_RADIAN, 3.14159265358979 / 180.0);
  EXPECT_EQ(DEGREE_TO_RADIAN, 3.14159265358979 / 180.0);
  EXPECT_EQ(FR_RADIAN_TO_DEGREE, 180.0 / 3.14159265358979);
  EXPECT_EQ(RADIAN_TO_DEGREE, 180.0 / 3.14159265358979);
  ExpectVec(FRXAxis, 1, 0, 0, "x axis");
  ExpectVec(FRYAxis, 0, 1, 0, "y axis");
  ExpectVec(FRZAxis, 0, 0, 1, "z axis");
  ExpectVec(FRNullVector, 0, 0, 0, "null vector");
  ExpectVec(FRNullUnitVector, 0, 0, 0, "null unit vector");
}

TEST(GeometryPosition, TolerantEqualityIsStrictAndPerCoordinate) {
  struct Case {
    const char* name;
    FRPosition b;
    int equal;
  };
  // Each coordinate difference must be strictly below 0.0001, so exactly 0.0001 is already
  // unequal. The case with a distant third coordinate guards against a comparison that stops after
  // two.
  const Case kCases[] = {
      {"just inside", {0.00009, 0, 0}, 1},
      {"at the tolerance", {0.0001, 0, 0}, 0},
      {"negative side", {0, -0.00009, 0}, 1},
      {"two close, third far", {0.00009, 0.00009, 0.0002}, 0},
      {"all three close", {0.00009, 0.00009, 0.00009}, 1},
  };
  const FRPosition origin;
  for (const Case& c : kCases) {
    EXPECT_EQ(origin == c.b, c.equal) << c.name;
    EXPECT_EQ(origin != c.b, !c.equal) << c.name;
    // For positions && is another spelling of tolerant equality. Being overloaded, it evaluates
    // both operands and does not short-circuit.
    EXPECT_EQ(origin && c.b, c.equal) << c.name;
    EXPECT_EQ(FRVector() == FRVector(c.b.get_coords()), c.equal) << c.name;
  }
}

TEST(GeometryPosition, EuclideanClosenessIsStricterThanEquality) {
  const FRPosition a(0, 0, 0);
  const FRPosition b(0.00009, 0.00009, 0.00009);
  EXPECT_TRUE(a == b);
  // 3 * 0.00009^2 = 2.43e-8 exceeds 0.0001^2.
  EXPECT_EQ(a.is_pos_within_tol(b, 0.0001), 0);
  EXPECT_EQ(POSEQ(a, b, 0.0001), 0);
  EXPECT_EQ(a.is_pos_within_tol(FRPosition(0.00005, 0, 0), 0.0001), 1);
  EXPECT_EQ(a.is_pos_within_tol(FRPosition(0.00011, 0, 0), 0.0001), 0);
  // Here the squared distance is 2 * 0.00007^2 = 9.8e-9, just under 0.0001^2 = 1e-8.
  EXPECT_EQ(POSEQ(a, FRPosition(0, 0.00007, 0.00007), 0.0001), 1);
}

TEST(GeometryVector, NormalisationThresholds) {
  // normalize() needs a length above FR_RESABS, normalise() only FR_RESNOR.
  ExpectVec(FRVector(0.00005, 0, 0).normalize(), 0, 0, 0, "normalize below FR_RESABS");
  // The length 0.00005 lies between the two thresholds, so this call gives a unit vector where the
  // member function gives zero.
  ExpectVec(normalise(FRVector(0.00005, 0, 0)), 1, 0, 0, "normalise");
  ExpectVec(FRUnitVector(1e-10, 0, 0), 0, 0, 0, "below FR_RESNOR");
  ExpectVec(FRUnitVector(0, 3, 4), 0, 0.6, 0.8, "3-4-5");
  ExpectVec(FRVector(0, 0, 2).normalize(), 0, 0, 1, "normalize");
  const double arr[3] = {2, 0, 0};
  ExpectVec(FRUnitVector(arr), 1, 0, 0, "from array");
  ExpectVec(FRUnitVector(nullptr), 0, 0, 0, "null array");
  ExpectVec(FRPosition(nullptr) - FRPosition(), 0, 0, 0, "null position array");
  // Negation and copies keep the components as they are.
  const FRUnitVector raw = FRUnitVector::FromNormalised(2, 0, 0);
  ExpectVec(-raw, -2, 0, 0, "negation does not renormalise");
}

TEST(GeometryVector, ParallelAndPerpendicular) {
  struct Case {
    const char* name;
    FRVector a, b;
    int parallel, perpendicular;
  };
  // parallel() gives 1 for the same direction, -1 for the opposite one and 0 otherwise; a null
  // vector is neither parallel nor perpendicular to anything. Sideways deviations of 0.00005 pass
  // the default tolerance and 0.001 does not.
  const Case kCases[] = {
      {"opposite", {1, 0, 0}, {-2, 0, 0}, -1, 0},
      {"null first", {0, 0, 0}, {1, 0, 0}, 0, 0},
      {"nearly the same", {1, 0, 0}, {1, 0.00005, 0}, 1, 0},
      {"clearly apart", {1, 0, 0}, {1, 0.001, 0}, 0, 0},
      {"short, nearly perpendicular", {1, 0, 0}, {0.00005, 1, 0}, 0, 1},
      // The dot product 0.0005 of the unnormalised vectors is not below the tolerance.
      {"long, nearly perpendicular", {10, 0, 0}, {0.00005, 1, 0}, 0, 0},
      {"perpendicular", {0, 0, 3}, {5, 0, 0}, 0, 1},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(parallel(c.a, c.b), c.parallel) << c.name;
    EXPECT_EQ(perpendicular(c.a, c.b), c.perpendicular) << c.name;
  }
  // An explicit tolerance reverses two results from the table: the deviation 0.001 is below 0.01,
  // and the dot product 0.0005 is below 0.001.
  EXPECT_EQ(parallel(FRVector(1, 0, 0), FRVector(1, 0.001, 0), 0.01), 1);
  EXPECT_EQ(perpendicular(FRVector(10, 0, 0), FRVector(0.00005, 1, 0), 0.001), 1);
}

TEST(GeometryVector, AngleAndClampedDot) {
  double a = -7;
  EXPECT_EQ(FRVector(1, 0, 0).angle(FRVector(-1, 0, 0), a), 1);
  EXPECT_NEAR(a, M_PI, 1e-15);
  EXPECT_EQ(FRVector(2, 0, 0).angle(FRVector(1, 1, 0), a), 1);
  EXPECT_NEAR(a, M_PI / 4, 1e-15);
  a = -7;
  // A null vector has no angle, so the call returns 0 and a keeps its old value.
  EXPECT_EQ(FRVector(1, 0, 0).angle(FRVector(), a), 0);
  EXPECT_EQ(a, -7);

  const FRUnitVector over = FRUnitVector::FromNormalised(1.0000000001, 0, 0);
  // The cast selects the plain vector dot product, which may exceed 1. Between unit vectors the
  // result is clamped to [-1, 1], as acos would return NaN just outside that range.
  EXPECT_GT(static_cast<const FRVector&>(over) % FRXAxis, 1.0);
  EXPECT_EQ(over % FRXAxis, 1.0);
  EXPECT_EQ(-over % FRXAxis, -1.0);
  EXPECT_FALSE(std::isnan(std::acos(over % FRXAxis)));
}

TEST(GeometryVector, ComponentsAlongInclinedAxes) {
  double ca = -7, cb = -7;
  const FRUnitVector diag(1, 1, 0);
  ASSERT_EQ(FRVector(1, 1, 0).GetComponentsAlongInclinedAxes(FRXAxis, diag, ca, cb), 1);
  EXPECT_NEAR(ca, 0, 1e-12);
  EXPECT_NEAR(cb, std::sqrt(2.0), 1e-12);
  // The axes need not be perpendicular: 1 * (1, 0, 0) plus 2 * sqrt(2) along the diagonal gives (1
  // + 2, 2, 0).
  ASSERT_EQ(FRVector(3, 2, 0).GetComponentsAlongInclinedAxes(FRXAxis, diag, ca, cb), 1);
  EXPECT_NEAR(ca, 1, 1e-12);
  EXPECT_NEAR(cb, 2 * std::sqrt(2.0), 1e-12);

  // There is no solution when the axes are equal or opposite, or when the vector leaves their
  // plane. One check after all three calls is enough, because any write would have replaced -7.
  ca = cb = -7;
  EXPECT_EQ(FRVector(1, 1, 0).GetComponentsAlongInclinedAxes(FRXAxis, FRXAxis, ca, cb), 0);
  EXPECT_EQ(FRVector(1, 0, 0).GetComponentsAlongInclinedAxes(FRXAxis, -FRXAxis, ca, cb), 0);
  EXPECT_EQ(FRVector(0, 0, 1).GetComponentsAlongInclinedAxes(FRXAxis, FRYAxis, ca, cb), 0);
  EXPECT_EQ(ca, -7);
  EXPECT_EQ(cb, -7);
}

TEST(GeometryPosition, ProjectionsAndIncidence) {
  const FRPosition p(1, 2, 3);
  const FRPosition on_line = p.project(FRPosition(0, 0, 0), FRVector(0, 0, 2));
  ExpectVec(on_line - FRPosition(), 0, 0, 3, "foot on the z axis");
  // A zero direction returns the line's own point, while a zero normal below returns the projected
  // point unchanged.
  ExpectVec(p.project(FRPosition(5, 5, 5), FRVector()) - FRPosition(), 5, 5, 5, "zero direction");
  ExpectVec(p.project_on_plane(FRPosition(7, 7, 1), FRZAxis) - FRPosition(), 1, 2, 1, "on plane");
  ExpectVec(p.project_on_plane(FRPosition(), FRUnitVector()) - FRPosition(), 1, 2, 3,
            "zero normal");

  // The point coincides with the line's point, yet a null direction defines no line and the answer
  // is 0. The null normal at the end behaves alike.
  EXPECT_EQ(FRPosition(0, 0, 0).is_on_line(FRUnitVector(), FRPosition()), 0);
  EXPECT_EQ(FRPosition(0, 0, 4).is_on_line(FRZAxis, FRPosition()), 1);
  EXPECT_EQ(FRPosition(0.00005, 0, 4).is_on_line(FRZAxis, FRPosition()), 1);
  EXPECT_EQ(FRPosition(0.0002, 0, 4).is_on_line(FRZAxis, FRPosition()), 0);
  EXPECT_EQ(FRPosition(3, 4, 0.00005).is_on_plane(FRPosition(), FRZAxis), 1);
  EXPECT_EQ(FRPosition(3, 4, 0.0002).is_on_plane(FRPosition(), FRZAxis), 0);
  EXPECT_EQ(FRPosition(3, 4, 0).is_on_plane(FRPosition(), FRUnitVector()), 0);
}

TEST(GeometryPosition, ArithmeticAndCrossProducts) {
  const FRPosition p(1, 2, 3);
  // Cross product: (1, 2, 3) x (1, 0, 0) = (0, 3, -2); swapping the operands negates it.
  ExpectVec(p * FRXAxis - FRPosition(), 0, 3, -2, "p x u");
  ExpectVec(FRXAxis * p - FRPosition(), 0, -3, 2, "u x p");
  // The fraction comes first and counts from the first point: a quarter of the way to (4, 8, -4)
  // is (1, 2, -1).
  ExpectVec(interpolate(0.25, FRPosition(0, 0, 0), FRPosition(4, 8, -4)) - FRPosition(), 1, 2, -1,
            "interpolate");
  ExpectVec((p + FRPosition(3, 2, 1)) / 2 - FRPosition(), 2, 2, 2, "average");
  EXPECT_DOUBLE_EQ(p % FRVector(1, 1, 1), 6);
  EXPECT_DOUBLE_EQ(p.distance(FRPosition(1, 2, 0)), 3);
  FRVector v(1, 2, 3);
  // Both the index operator and component() return references, so they can be assigned through.
  v[1] = 5;
  v.component(2) = 7;
  ExpectVec(v, 1, 5, 7, "indexed access");
  ExpectVec(FRVector(1, 0, 0) * FRVector(0, 1, 0), 0, 0, 1, "cross product");
}

}  // namespace
