/*
 * Checks matrices and transforms through what they do to points, vectors and unit vectors. Points
 * are row vectors multiplied from the left, so in a product A * B the transform A acts first. A
 * transform holds an affine part, a translation and a separate scaling factor, and several tests
 * depend on that split: unit vectors skip the factor, and the debug text prints it on its own.
 * Later tests cover inverses, including transforms that have none, and the mapping of a plane onto
 * z = 0.
 */
#include "GeometryTestSupport.h"
#include "base/geometry/FRConstants.h"
#include "base/geometry/FRMatrix.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRTransf.h"
#include "base/geometry/FRVector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

TEST(GeometryMatrix, ProductsAndRotationConvention) {
  // A default matrix is all zeros, unlike a default FRTransf, which is the identity.
  const FRMatrix zero;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) EXPECT_EQ(zero.element(i, j), 0.0);
  }
  // The three vectors become rows. A row vector times m therefore picks out a row, (1, 2, 3), and
  // m times a column vector picks out a column, (1, 4, 7).
  const FRMatrix m(FRVector(1, 2, 3), FRVector(4, 5, 6), FRVector(7, 8, 10));
  EXPECT_EQ(m.transpose().element(0, 2), 7);
  ExpectVec(FRVector(1, 0, 0) * m, 1, 2, 3, "row product");
  ExpectVec(m * FRVector(1, 0, 0), 1, 4, 7, "column product");
  const FRMatrix mm = m * GetScalingMatrix(1, 2, 3);
  EXPECT_EQ(mm.element(2, 2), 30);
  EXPECT_EQ(mm.element(1, 1), 10);
  FRMatrix acc = m;
  acc *= GetScalingMatrix(2);
  EXPECT_EQ(acc.element(2, 0), 14);

  // v * M turns counter-clockwise, M * v the other way.
  const FRMatrix rz = GetRotationMatrix(FR_PI_by_2, FRVector(0, 0, 1));
  ExpectPos(FRPosition(1, 0, 0) * rz, 0, 1, 0, "row vector turns counter-clockwise");
  ExpectPos(rz * FRPosition(1, 0, 0), 0, -1, 0, "column vector turns clockwise");
  ExpectVec(FRVector(0, 1, 0) * GetRotationMatrix(FR_PI_by_2, FRVector(3, 0, 0)), 0, 0, 1,
            "about x, unnormalised axis");
  // With a zero axis no rotation can be formed; cos(angle) stays on the diagonal and the
  // off-diagonal term is 0. The result is not an identity, so callers must not pass a null axis
  // expecting one.
  const FRMatrix flat = GetRotationMatrix(0.5, FRVector());
  EXPECT_NEAR(flat.element(0, 0), std::cos(0.5), 1e-15);
  EXPECT_EQ(flat.element(0, 1), 0);

  // The normal has length 5, but the mirror image keeps its size, so the normal's length has no
  // influence.
  const FRMatrix mirror = GetReflectionMatrix(FRVector(0, 0, 5));
  ExpectVec(FRVector(1, 2, 3) * mirror, 1, 2, -3, "reflection in z = 0");
  EXPECT_EQ(mirror.element(0, 1), mirror.element(1, 0));
}

TEST(GeometryTransf, PointAndVectorMappings) {
  const FRTransf id;
  ExpectPos(FRPosition(3, -4, 5) * id, 3, -4, 5, "identity");

  struct Case {
    const char* name;
    FRTransf t;
    FRPosition in;
    FRPosition out;
  };
  // Rotation about (1, 0, 0) turns the offset (1, 0, 0) of the input into (0, 1, 0), giving (1, 1,
  // 0). The reflections with point (0, 0, 1) mirror in z = -1, not z = 1: height 0 goes to -2 and
  // 3 goes to -5. In the composed cases the left factor acts first: the origin moves to 1 and is
  // doubled to 2, or is doubled to 0 and then moved to 1. The y hint (1, 1, 0) is made
  // perpendicular to x, so local y is (0, 1, 0).
  const Case kCases[] = {
      {"rotate about a point",
       GetRotateTransf(FR_PI_by_2, FRPosition(1, 0, 0), FRZAxis),
       {2, 0, 0},
       {1, 1, 0}},
      {"reflect through -p", GetReflectTransf(FRPosition(0, 0, 1), FRZAxis), {0, 0, 0}, {0, 0, -2}},
      {"reflect through -p, off plane",
       GetReflectTransf(FRPosition(0, 0, 1), FRZAxis),
       {1, 2, 3},
       {1, 2, -5}},
      {"reflect in a diagonal plane", GetReflectTransf(FRVector(1, -1, 0)), {1, 0, 0}, {0, 1, 0}},
      {"non-uniform scale", GetScaleTransf(1, 2, 3), {1, 1, 1}, {1, 2, 3}},
      {"uniform scale", GetScaleTransf(2, 2, 2), {1, 0, 0}, {2, 0, 0}},
      {"translate then scale",
       GetTranslateTransf(FRVector(1, 0, 0)) * GetScaleTransf(2),
       {0, 0, 0},
       {2, 0, 0}},
      {"scale then translate",
       GetScaleTransf(2) * GetTranslateTransf(FRVector(1, 0, 0)),
       {0, 0, 0},
       {1, 0, 0}},
      {"local origin",
       GetCoordinateTransf({1, 2, 3}, FRXAxis, FRUnitVector(1, 1, 0)),
       {0, 0, 0},
       {1, 2, 3}},
      {"local y",
       GetCoordinateTransf({1, 2, 3}, FRXAxis, FRUnitVector(1, 1, 0)),
       {0, 1, 0},
       {1, 3, 3}},
      {"local z",
       GetCoordinateTransf({1, 2, 3}, FRXAxis, FRUnitVector(1, 1, 0)),
       {0, 0, 2},
       {1, 2, 5}},
      {"inverse of a translation",
       GetTranslateTransf(FRVector(1, 2, 3)).inverse(),
       {0, 0, 0},
       {-1, -2, -3}},
  };
  // The same mapping must come out of the value, in-place and pointer forms of the operator.
  for (const Case& c : kCases) {
    ExpectPos(c.in * c.t, c.out.x(), c.out.y(), c.out.z(), c.name);
    FRPosition p = c.in;
    p *= c.t;
    ExpectPos(p, c.out.x(), c.out.y(), c.out.z(), std::string(c.name) + " (in place)");
    ExpectPos(c.in * &c.t, c.out.x(), c.out.y(), c.out.z(), std::string(c.name) + " (pointer)");
  }

  // A null transform pointer stands for the identity, both when applied and when composed.
  const FRTransf* none = nullptr;
  ExpectPos(FRPosition(1, 2, 3) * none, 1, 2, 3, "null transform");
  ExpectVec(FRVector(1, 2, 3) * none, 1, 2, 3, "null transform, vector");
  ExpectPos(FRPosition(1, 2, 3) * (GetScaleTransf(2) * none), 2, 4, 6, "composition with null");

  // Vectors ignore the translation; unit vectors ignore the scaling as well.
  const FRTransf moved_scaled = GetScaleTransf(3) * GetTranslateTransf(FRVector(5, 5, 5));
  ExpectVec(FRVector(1, 0, 0) * moved_scaled, 3, 0, 0, "vector");
  ExpectVec(FRXAxis * moved_scaled, 1, 0, 0, "unit vector");
}

TEST(GeometryTransf, UnitVectorsAreNotRenormalised) {
  const FRTransf rot = GetRotateTransf(0.7, FRVector(1, 2, 3));
  EXPECT_NEAR((FRUnitVector(1, 1, 0) * rot).len(), 1.0, 1e-15);
  const FRTransf scale = GetScaleTransf(1, 2, 3);
  // Factors 1, 2, 3 are stored as a matrix divided by sqrt(1 + 4 + 9) plus the factor sqrt(14). A
  // unit vector sees the matrix alone, so x comes out with length 1/sqrt(14).
  const double expect = 1.0 / std::sqrt(14.0);
  ExpectVec(FRXAxis * scale, expect, 0, 0, "u * T");
  FRUnitVector u = FRXAxis;
  u *= scale;
  ExpectVec(u, expect, 0, 0, "u *= T");
  FRVector v = FRXAxis;
  v *= scale;
  ExpectVec(v, 1, 0, 0, "as a plain vector the scaling applies");
}

TEST(GeometryTransf, FlagsAndEquality) {
  EXPECT_EQ(GetRotateTransf(0, FRZAxis).rotate(), 0);
  EXPECT_EQ(GetRotateTransf(0.1, FRZAxis).rotate(), 1);
  // Mirroring in a coordinate plane maps the axes onto themselves, so the rotate flag stays 0; the
  // diagonal mirror further down mixes x and y and sets it.
  const FRTransf coord_plane = GetReflectTransf(FRVector(0, 0, 2));
  EXPECT_EQ(coord_plane.rotate(), 0);
  EXPECT_EQ(coord_plane.reflect(), 1);
  EXPECT_EQ(GetReflectTransf(FRVector(1, 1, 0)).rotate(), 1);

  // Two mirrors make a proper rotation, so the reflect flags cancel instead of accumulating.
  const FRTransf two_mirrors =
      GetReflectTransf(FRVector(1, 0, 0)) * GetReflectTransf(FRVector(0, 1, 0));
  EXPECT_EQ(two_mirrors.reflect(), 0);
  const FRTransf turn_and_mirror =
      GetRotateTransf(0.3, FRZAxis) * GetReflectTransf(FRVector(0, 1, 0));
  EXPECT_EQ(turn_and_mirror.rotate(), 1);
  EXPECT_EQ(turn_and_mirror.reflect(), 1);

  // One flag is set on an otherwise identical transform: equality ignores flags. It is also far
  // tighter than position equality, since a shift of 1e-12 already counts as different.
  const FRTransf flagged(GetScalingMatrix(1), FRVector(), 1.0, 1, 0, 0);
  EXPECT_TRUE(flagged == FRTransf());
  EXPECT_TRUE(GetTranslateTransf(FRVector(1e-12, 0, 0)) != FRTransf());

  // The three-factor form stores sqrt(4 + 4 + 4) = 2 * sqrt(3) and sets shear even when the
  // factors are equal.
  const FRTransf s = GetScaleTransf(2, 2, 2);
  EXPECT_NEAR(s.GetScalingMatrix(), 2 * std::sqrt(3.0), 1e-15);
  EXPECT_EQ(s.shear(), 1);
  // The flags come from the arguments; a positive scaling holds no mirror from which reflect could
  // be derived.
  EXPECT_EQ(GetRestoreTransf(s.affine(), s.translation(), s.get_scaling_part(), 0, 1, 1).reflect(),
            1);
}

TEST(GeometryTransf, InverseRoundTrips) {
  const FRPosition p(0.3, -1.2, 2.5);
  const FRTransf kTransfs[] = {
      GetRotateTransf(0.9, FRPosition(1, 2, 3), FRUnitVector(1, -1, 2)),
      GetReflectTransf(FRPosition(0, 0, 1), FRUnitVector(1, 2, 2)),
      GetScaleTransf(3) * GetTranslateTransf(FRVector(1, 2, 3)),
      GetCoordinateTransf({1, 2, 3}, FRUnitVector(0, 1, 1), FRUnitVector(1, 0, 0)),
      // Non-uniform scalings invert through the true inverse of their affine part.
      GetScaleTransf(1, 2, 3),
      GetScaleTransf(1, 2, 3) * GetRotateTransf(0.4, FRXAxis) *
          GetTranslateTransf(FRVector(1, 1, 1)),
  };
  for (const FRTransf& t : kTransfs) {
    const FRPosition back = (p * t) * t.inverse();
    ExpectPos(back, p.x(), p.y(), p.z(), "inverse");
    FRTransf checked;
    ASSERT_EQ(t.inverse(checked), 1);
    ExpectPos((p * t) * checked, p.x(), p.y(), p.z(), "checked inverse");
  }
  ExpectPos(FRPosition(1, 2, 3) * GetScaleTransf(2, 2, 2).inverse(), 0.5, 1, 1.5, "scale inverse");
}

TEST(GeometryTransf, TransformsWithoutInverseAreReported) {
  const FRTransf kSingular[] = {
      GetScaleTransf(1, 1, 0),
      GetScaleTransf(0),
      GetScaleTransf(0, 0, 0),
  };
  for (const FRTransf& t : kSingular) {
    // The recognisable translation (7, 7, 7) shows that a failed inverse leaves its output
    // untouched. The form without a status returns the identity instead, which a caller cannot
    // tell from a real inverse.
    FRTransf result = GetTranslateTransf(FRVector(7, 7, 7));
    EXPECT_EQ(t.inverse(result), 0);
    EXPECT_TRUE(result == GetTranslateTransf(FRVector(7, 7, 7)));
    EXPECT_TRUE(t.inverse() == FRTransf());
  }
  // Factors all 0 collapse everything onto the origin instead of producing NaN.
  ExpectPos(FRPosition(1, 2, 3) * GetScaleTransf(0, 0, 0), 0, 0, 0, "collapse");
}

TEST(GeometryTransf, TransformToXYPlane) {
  struct Case {
    const char* name;
    FRUnitVector normal;
    FRPosition p;
  };
  const Case kCases[] = {
      {"z through origin", FRZAxis, {0, 0, 0}},
      {"z, offset point", FRZAxis, {1, 2, 3}},
      {"minus z", -FRZAxis, {0, 0, 4}},
      {"x", FRXAxis, {5, 0, 0}},
      {"y", FRYAxis, {-1, 7, 2}},
      {"oblique", FRUnitVector(1, 2, 3), {1, 2, 3}},
      {"oblique down", FRUnitVector(-2, 0.5, -1), {-3, 0.25, 8}},
  };
  for (const Case& c : kCases) {
    const FRTransf t = get_transform_to_xy_plane(c.normal, c.p);
    ExpectVec(c.normal * t, 0, 0, 1, std::string(c.name) + ": normal onto z");
    ExpectPos(c.p * t, 0, 0, 0, std::string(c.name) + ": point onto the origin");
    // A second point of the plane lands in z = 0 at its distance from p.
    const FRVector in_plane = normalise(c.normal * FRVector(0.3, 0.7, 0.1)) * 2.0;
    // The cross product with the normal lies in the plane and is scaled to length 2. As p lands on
    // the origin, the length of q is its distance from p.
    const FRPosition q = (c.p + in_plane) * t;
    EXPECT_NEAR(q.z(), 0.0, 1e-12) << c.name;
    EXPECT_NEAR(q.len(), 2.0, 1e-12) << c.name;
  }
}

TEST(GeometryTransf, DebugText) {
  // The scaling acts after the translation, so the stored translation is doubled to (2, -4, 1)
  // while the affine part remains the identity.
  const FRTransf t = GetTranslateTransf(FRVector(1, -2, 0.5)) * GetScaleTransf(2);
  // A null stream must be tolerated.
  t.debug("T", nullptr);
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  t.debug("T", f);
  // A stream has to be repositioned between writing and reading; without this the text just
  // written would not be read back.
  std::rewind(f);
  std::string text;
  char buf[256];
  while (std::fgets(buf, sizeof buf, f)) text += buf;
  std::fclose(f);
  // Numbers are 15 characters wide with six decimals and separated by one space, so the spacing
  // matters here.
  const std::string expected =
      "T\n Affine part : \n"
      "       1.000000        0.000000        0.000000\n"
      "       0.000000        1.000000        0.000000\n"
      "       0.000000        0.000000        1.000000\n"
      "\n Translation part : \n"
      "       2.000000       -4.000000        1.000000\n"
      "\n Scaling part : \n"
      "       2.000000\n\n";
  EXPECT_EQ(text, expected);
}

}  // namespace
