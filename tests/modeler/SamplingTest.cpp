// Sampling a face about an axis: its greatest distance from the axis (with the sampling
// tolerance 0.0001 added), within an axial window, inside its boundary, and by stations.

#include "ModelerTestSupport.h"
#include "base/geometry/FRInterval.h"
#include "fixtures/ModelerFixtures.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/PartFixtures.h"
#include "kernel/pk.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"

#include <cmath>

namespace fr::modeler_test {
namespace {

constexpr double kTolerance = 0.0001;
MIL_MODELER& samplingModeler = MIL_MODELER::mil_modeler;

class Sampling : public ModelerTest {};

TEST_F(Sampling, GreatestDistanceAndAxialRange) {
  const MOD_FACE side(fixtures::faceAt(fixtures::makeCylinder(0.01, 0.02), 0.01, 0, 0.01));
  ASSERT_FALSE(side.isNULL());
  double distance = -1.0;
  FRInterval range;
  ASSERT_EQ(samplingModeler.GetMaxDistanceFromAxis(side, FRPosition(0, 0, 0), FRVector(0, 0, 1),
                                                   distance, range),
            1);
  EXPECT_NEAR(distance, 0.01 + kTolerance, 1e-9);
  EXPECT_NEAR(range.low(), 0.0, 1e-9);
  EXPECT_NEAR(range.high(), 0.02, 1e-9);

  // Along x the range is the face's extent along x.
  ASSERT_EQ(samplingModeler.GetMaxDistanceFromAxis(side, FRPosition(0, 0, 0), FRVector(1, 0, 0),
                                                   distance, range),
            1);
  EXPECT_NEAR(range.low(), -0.01, 1e-9);
  EXPECT_NEAR(range.high(), 0.01, 1e-9);

  double untouched = -1.0;
  const FRInterval before = range;
  EXPECT_EQ(
      samplingModeler.GetMaxDistanceFromAxis(side, FRPosition(), FRVector(), untouched, range), 0);
  EXPECT_EQ(untouched, -1.0);
  EXPECT_EQ(range, before);
  EXPECT_EQ(samplingModeler.GetMaxDistanceFromAxis(MOD_FACE(), FRPosition(), FRVector(0, 0, 1),
                                                   untouched, range),
            0);
}

// A sphere of radius 10 mm about a vertical axis 3 mm off its centre, towards 0.1 rad: the
// farthest point lies on the equator between two samples of the first grid, where only the
// refinement round the farthest sample finds it.
TEST_F(Sampling, RefinementFindsAFarthestPointBetweenSamples) {
  const MOD_FACE sphere = MOD_BODY(fixtures::makeSphere(0.01)).face();
  const double offset = 0.003;
  const FRPosition axisPoint(offset * std::cos(0.1), offset * std::sin(0.1), 0);
  double distance = 0.0;
  FRInterval range;
  ASSERT_EQ(
      samplingModeler.GetMaxDistanceFromAxis(sphere, axisPoint, FRVector(0, 0, 1), distance, range),
      1);
  EXPECT_NEAR(distance, 0.01 + offset + kTolerance, 1e-8);
}

TEST_F(Sampling, WithinAnAxialWindow) {
  const MOD_FACE side(fixtures::faceAt(fixtures::makeCylinder(0.01, 0.02), 0.01, 0, 0.01));
  double distance = 0.0;
  EXPECT_EQ(samplingModeler.GetMaxDistanceFromAxisInInterval(
                side, FRPosition(), FRVector(0, 0, 1), FRPosition(0, 0, 0.005),
                FRPosition(0, 0, 0.015), 0, 10, distance),
            1);
  EXPECT_NEAR(distance, 0.01 + kTolerance, 1e-9);
  double untouched = -1.0;
  EXPECT_EQ(samplingModeler.GetMaxDistanceFromAxisInInterval(
                side, FRPosition(), FRVector(0, 0, 1), FRPosition(0, 0, 0.05),
                FRPosition(0, 0, 0.06), 0, 32, untouched),
            0)
      << "a window beyond the face";
  EXPECT_EQ(untouched, -1.0);
}

// The triangle (0, 0), (20, 0), (0, 20) mm seen from the x axis: between x = 10 and 20 mm
// its points lie at most 10 mm from the axis, the corners of its (u, v) box 20 mm.
TEST_F(Sampling, InsideTheFaceBoundaryOnly) {
  const FRPosition corners[3] = {FRPosition(0, 0, 0), FRPosition(0.02, 0, 0),
                                 FRPosition(0, 0.02, 0)};
  const mil_curve_type lines[3] = {mil_curve_line, mil_curve_line, mil_curve_line};
  double radii[3] = {0, 0, 0};
  const FRPosition centres[3];
  const MOD_BODY triangle =
      samplingModeler.CreateSheetBody(3, corners, FRUnitVector(0, 0, 1), lines, radii, centres);
  ASSERT_FALSE(triangle.isNULL());
  const MOD_FACE face = triangle.face();
  double inside = 0.0, box = 0.0;
  ASSERT_EQ(samplingModeler.GetMaxDistanceFromAxisInInterval(face, FRPosition(), FRVector(1, 0, 0),
                                                             FRPosition(0.01, 0, 0),
                                                             FRPosition(0.02, 0, 0), 1, 32, inside),
            1);
  ASSERT_EQ(samplingModeler.GetMaxDistanceFromAxisInInterval(face, FRPosition(), FRVector(1, 0, 0),
                                                             FRPosition(0.01, 0, 0),
                                                             FRPosition(0.02, 0, 0), 0, 32, box),
            1);
  // The window's ends are taken within FR_RESABS along the axis, so the triangle's edge
  // may rise by half of it.
  EXPECT_NEAR(inside, 0.01 + kTolerance, 0.5e-4);
  EXPECT_NEAR(box, 0.02 + kTolerance, 1e-6);
}

// A frustum of radius 20 mm at z = 0 narrowing to 10 mm at z = 10 mm, in two stations.
TEST_F(Sampling, RadiiByStations) {
  const MOD_FACE side(fixtures::faceAt(fixtures::makeFrustum(0.02, 0.01, 0.01), 0.015, 0, 0.005));
  ASSERT_FALSE(side.isNULL());
  double radii[2] = {0, 0}, positions[2] = {0, 0};
  ASSERT_EQ(samplingModeler.GetMaxProfileFromAxisInInterval(
                side, FRPosition(), FRVector(0, 0, 1), FRPosition(0, 0, 0), FRPosition(0, 0, 0.01),
                0, 32, 2, radii, positions),
            1);
  EXPECT_NEAR(radii[0], 0.02, 1e-9);
  EXPECT_NEAR(radii[1], 0.015, 1e-9);
  EXPECT_GE(positions[0], 0.0);
  EXPECT_LT(positions[0], 0.005);
  EXPECT_GE(positions[1], 0.005);
  EXPECT_LE(positions[1], 0.01 + 1e-9);

  EXPECT_EQ(samplingModeler.GetMaxProfileFromAxisInInterval(
                side, FRPosition(), FRVector(0, 0, 1), FRPosition(0, 0, 0), FRPosition(0, 0, 0.01),
                0, 32, 1, radii, positions),
            0);
  double many[100], at[100];
  EXPECT_EQ(samplingModeler.GetMaxProfileFromAxisInInterval(
                side, FRPosition(), FRVector(0, 0, 1), FRPosition(0, 0, 0), FRPosition(0, 0, 0.01),
                0, 32, 100, many, at),
            0)
      << "stations the grid cannot fill";
  EXPECT_EQ(many[1], -1.0);
}

}  // namespace
}  // namespace fr::modeler_test
