// How far faces of revolution reach along their axes and how near to and far from them they
// come, checked against the dimensions the parts were built with.

#include "ModelerTestSupport.h"
#include "fixtures/ModelerFixtures.h"
#include "fixtures/PartFixtures.h"
#include "kernel/pk.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"

#include <cmath>

namespace fr::modeler_test {
namespace {

// Builds one small solid per test, finds the face to measure by its surface class, and compares
// the answers with the dimensions the solid was built from. The end points and radii along the
// axis come from MOD_FACE; the nearest and farthest points from the axis, asked for all but the
// cylinder, come from a MILFace made from the same face's data(). A successful call is asserted to
// give 1 before its outputs are read, and the radii start from values that are not the expected
// answers, so an output left unwritten shows.
class Extents : public ModelerTest {};

// The face of the body whose surface is of the kernel class.
MOD_FACE faceOfClass(PK_BODY_t body, int cls) {
  // The predicate accepts every box, so the list holds all faces of the body and only the class
  // decides. The first match wins, which is why each body here is asked for a class that one face
  // is meant to have.
  const std::vector<int> found = facesWhere(body, [](const FRBox&) { return true; });
  for (int face : found) {
    if (surfaceClassOf(face) == cls) return MOD_FACE(face);
  }
  return MOD_FACE();
}

TEST_F(Extents, ConeFromBaseToApex) {
  constexpr double r = 0.02, h = 0.03;
  const MOD_FACE side = faceOfClass(fixtures::makeCone(r, h), PK_CLASS_cone);
  ASSERT_FALSE(side.isNULL());
  FRPosition point;
  FRUnitVector axis;
  double radius = 0, halfAngle = 0;
  ASSERT_EQ(side.get_analytic_cyl_params(point, radius, halfAngle, axis), 1);
  EXPECT_NEAR(halfAngle, std::atan(r / h), 1e-9);
  FRPosition plus, minus;
  double plusR = -1, minusR = -1;
  ASSERT_EQ(side.getConeParamsAxialExtents(plus, minus, plusR, minusR), 1);
  // The plus end lies further along the axis, whichever way the kernel points it.
  EXPECT_GT((plus - minus) % axis, 0.0);
  // The axis may run from base to apex or back, so the ends are told apart by radius: the wider
  // one is the base.
  const bool baseIsPlus = plusR > minusR;
  const FRPosition base = baseIsPlus ? plus : minus, apex = baseIsPlus ? minus : plus;
  EXPECT_EQ(base, FRPosition(0, 0, 0));
  EXPECT_EQ(apex, FRPosition(0, 0, h));
  EXPECT_NEAR(std::max(plusR, minusR), r, 1e-7);
  EXPECT_NEAR(std::min(plusR, minusR), 0.0, 1e-7);

  FRPosition nearPoint, farPoint;
  double nearR = -1, farR = -1;
  ASSERT_EQ(MILFace(side.data())
                .GetRadialExtentsOfConicalFace(nearPoint, nearR, farPoint, farR)
                .GetValue(),
            1);
  EXPECT_NEAR(farR, r, 1e-7);
  EXPECT_NEAR(nearR, 0.0, 1e-7);
  EXPECT_NEAR(farPoint.z(), 0.0, 1e-7);
  // Every point of the base circle is equally far, so only the distance from the axis and the
  // height are fixed, not x and y themselves.
  EXPECT_NEAR(std::hypot(farPoint.x(), farPoint.y()), r, 1e-7);
  EXPECT_EQ(nearPoint, FRPosition(0, 0, h));
}

TEST_F(Extents, CylinderWallOfAHole) {
  constexpr double x = 0.02, y = 0.015, rHole = 0.005, dz = 0.01;
  const PK_BODY_t body = fixtures::makeBlindHoleBlock(0.04, 0.03, dz, x, y, rHole, 0.006);
  const MOD_FACE wall = faceOfClass(body, PK_CLASS_cyl);
  FRPosition plus, minus;
  double plusR = -1, minusR = -1;
  ASSERT_EQ(wall.getConeParamsAxialExtents(plus, minus, plusR, minusR), 1);
  EXPECT_NEAR(plusR, rHole, 1e-7);
  EXPECT_NEAR(minusR, rHole, 1e-7);
  // The hole is 0.006 deep from the top at 0.01, so its wall runs from z = 0.004 to 0.01; either
  // end may be the plus one.
  EXPECT_NEAR(std::fabs(plus.z() - minus.z()), 0.006, 1e-7);
  EXPECT_NEAR(std::min(plus.z(), minus.z()), dz - 0.006, 1e-7);
  EXPECT_EQ(FRPosition(plus.x(), plus.y(), 0), FRPosition(x, y, 0));
  // A face of another type gives value 0 and leaves the outputs alone.
  const MOD_FACE top(faceWithBox(body, 0, 0, dz, 0.04, 0.03, dz));
  FRPosition untouched(7, 7, 7);
  double r7 = 7;
  // One variable stands for both points and one for both radii, so a write to either output would
  // show.
  EXPECT_EQ(top.getConeParamsAxialExtents(untouched, untouched, r7, r7), 0);
  EXPECT_EQ(untouched, FRPosition(7, 7, 7));
  EXPECT_EQ(r7, 7.0);
}

TEST_F(Extents, HemisphereFromPoleToEquator) {
  constexpr double R = 0.01;
  const MOD_FACE cap = faceOfClass(fixtures::makeHemisphere(R), PK_CLASS_sphere);
  ASSERT_FALSE(cap.isNULL());
  FRPosition plus, minus;
  double plusR = -1, minusR = -1;
  // The caller supplies the axis for a sphere, and the plus end follows it: here the pole, with
  // the centre of the equator as the minus end.
  ASSERT_EQ(cap.getSphereParamsAxialExtents(FRZAxis, plus, minus, plusR, minusR), 1);
  EXPECT_EQ(plus, FRPosition(0, 0, R));
  EXPECT_EQ(plusR, 0.0) << "the pole's radius snaps to exactly 0";
  EXPECT_EQ(minus, FRPosition(0, 0, 0));
  EXPECT_NEAR(minusR, R, 1e-7);

  FRPosition nearPoint, farPoint;
  double nearR = -1, farR = -1;
  ASSERT_EQ(MILFace(cap.data())
                .GetRadialExtentsOfSphericalFace(FRZAxis, nearPoint, nearR, farPoint, farR)
                .GetValue(),
            1);
  EXPECT_EQ(nearR, 0.0);
  EXPECT_EQ(nearPoint, FRPosition(0, 0, R));
  EXPECT_NEAR(farR, R, 1e-7);
  EXPECT_NEAR(farPoint.z(), 0.0, 1e-7);
  EXPECT_NEAR(std::hypot(farPoint.x(), farPoint.y()), R, 1e-7);
}

TEST_F(Extents, TorusTopAndBottomOfItsTube) {
  constexpr double R = 0.02, r = 0.005;
  const MOD_FACE ring = faceOfClass(fixtures::makeTorus(R, r), PK_CLASS_torus);
  ASSERT_FALSE(ring.isNULL());
  FRPosition plus, minus;
  double plusR = -1, minusR = -1;
  ASSERT_EQ(ring.getTorusParamsAxialExtents(plus, minus, plusR, minusR), 1);
  EXPECT_NEAR(std::fabs(plus.z()), r, 1e-7);
  EXPECT_NEAR(plus.z(), -minus.z(), 1e-7);
  // The highest and lowest circles of the tube lie straight above and below its centre line, so
  // their radius is R = 0.02, not R + r or R - r.
  EXPECT_NEAR(plusR, R, 1e-7);
  EXPECT_NEAR(minusR, R, 1e-7);

  // Seeds: anything is nearer than 1 m and farther than 0.
  FRPosition nearPoint, farPoint;
  double nearR = 1.0, farR = 0.0;
  ASSERT_EQ(MILFace(ring.data())
                .GetRadialExtentsOfToroidalFace(nearPoint, nearR, farPoint, farR, 9, 9)
                .GetValue(),
            1);
  EXPECT_NEAR(nearR, R - r, 1e-7);
  EXPECT_NEAR(farR, R + r, 1e-7);
  double untouched = 5.0;
  EXPECT_EQ(MILFace(ring.data())
                .GetRadialExtentsOfToroidalFace(nearPoint, untouched, farPoint, untouched, 1, 9)
                .GetValue(),
            0);
  EXPECT_EQ(untouched, 5.0);
}

}  // namespace
}  // namespace fr::modeler_test
