// Revolved features recognised from picked faces: axis, a position on it, angle, the solid
// and the face lists; chains of revolved faces; grooves; suppression.

#include "InteractiveTestSupport.h"
#include "fixtures/GeomutilFixtures.h"
#include "fixtures/HoleFixtures.h"
#include "fixtures/InteractiveFixtures.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/ParamFixtures.h"
#include "interactive/revolve/IfrRevolveFeature.h"
#include "modeler/topology/MDLBody.h"

#include <cmath>

namespace fr::interactive_test {
namespace {

// R1 to R3: bores in a block 100 x 80 x 40 mm about the vertical line through (50, 40) mm.
const fixtures::HolePlate kBlock{0.1, 0.08, 0.04, 0.05, 0.04};

void ExpectVerticalAxisThrough(const IfrRevolveFeature& f, double x, double y, const char* what) {
  const double* axis = f.GetRevolveAxis();
  EXPECT_NEAR(std::fabs(axis[2]), 1.0, 1e-9) << what;
  const double* at = f.GetRefPosOnAxis();
  EXPECT_NEAR(at[0], x, 1e-7) << what;
  EXPECT_NEAR(at[1], y, 1e-7) << what;
}

using RevolveTest = InteractiveTest;

TEST_F(RevolveTest, ThroughBoreFromItsWall) {
  const double r = 0.005;
  const PK_BODY_t part = fixtures::makeThroughHolePlate(kBlock, r);
  ASSERT_NE(part, 0);
  const int wall = Face(part, kBlock.x + r, kBlock.y, 0.02);
  IfrRevolveFeature feature;
  const FROutcome out = RevolveFromFaces(ListOf({wall}), IFR_DEPRESSION, feature);
  ASSERT_TRUE(out.ok()) << out.GetErrorCode();
  EXPECT_NEAR(feature.GetRevolveAngle(), 2 * kPi, 1e-6);
  ExpectVerticalAxisThrough(feature, kBlock.x, kBlock.y, "bore");
  EXPECT_NEAR(Volume(feature.GetSolid()), kPi * r * r * kBlock.dz, 1e-11);
  EXPECT_EQ(SetOf(feature.GetCreatedShellFaces()), SetOf(std::vector<int>{wall}));
  EXPECT_EQ(SetOf(feature.GetCreatedFaces()), SetOf(std::vector<int>{wall}));
  EXPECT_EQ(feature.GetCreatedEndFaces().num_entry(), 0);
  EXPECT_EQ(
      SetOf(feature.GetSupportEndFaces()),
      SetOf(std::vector<int>{Face(part, 0.01, 0.01, 0.0), Face(part, 0.01, 0.01, kBlock.dz)}));
  EXPECT_EQ(feature.GetSharedShellFaces().num_entry() + feature.GetSharedEndFaces().num_entry(), 0);

  // Suppressed, the bore is gone and the block is whole.
  ASSERT_TRUE(SuppressIfrRevolveFeature(part, feature, IFR_DEPRESSION).ok());
  EXPECT_NEAR(Volume(part), kBlock.dx * kBlock.dy * kBlock.dz, 1e-12);
  EXPECT_EQ(FaceCount(part), 6);
}

TEST_F(RevolveTest, ChainsOfBores) {
  struct Case {
    const char* name;
    PK_BODY_t body;
    double wallX, wallZ;  // a point on the wall picked, on y = kBlock.y
    int revolved, planar, capping;
    double volume;
  };
  const double r = 0.005, rTop = 0.01, dTop = 0.01, depth = 0.02;
  const Case cases[] = {
      {"through", fixtures::makeThroughHolePlate(kBlock, r), kBlock.x + r, 0.02, 1, 0, 0,
       kPi * r * r * kBlock.dz},
      {"blind", fixtures::makeBlindHolePlate(kBlock, r, depth), kBlock.x + r, 0.03, 1, 0, 1,
       kPi * r * r * depth},
      {"stepped", fixtures::makeSteppedHolePlate(kBlock, rTop, dTop, r, 0.0), kBlock.x + rTop,
       0.035, 2, 1, 0, kPi * (rTop * rTop * dTop + r * r * (kBlock.dz - dTop))},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.body, 0) << c.name;
    const int wall = Face(c.body, c.wallX, kBlock.y, c.wallZ);
    IfrRevolveFeature feature;
    IfrRevFaceChain chain;
    const FROutcome out =
        RevolveFromFacesWithChaining(ListOf({wall}), IFR_DEPRESSION, feature, chain);
    ASSERT_TRUE(out.ok()) << c.name << ": " << out.GetErrorCode();
    EXPECT_EQ(chain.GetRevFaceList().num_entry(), c.revolved) << c.name;
    EXPECT_EQ(chain.GetIntmPlanarFaceList().num_entry(), c.planar) << c.name;
    EXPECT_EQ(chain.GetCappingFaceList().num_entry(), c.capping) << c.name;
    EXPECT_NEAR(feature.GetRevolveAngle(), 2 * kPi, 1e-6) << c.name;
    EXPECT_NEAR(Volume(feature.GetSolid()), c.volume, 1e-11) << c.name;

    AFRList<int> walk = ListOf({77, 78});
    ASSERT_TRUE(IfrBuildRevChain(wall, IFR_DEPRESSION, walk).ok()) << c.name;
    EXPECT_EQ(walk.num_entry(), 2 + c.revolved + c.planar) << c.name;
    EXPECT_EQ(walk[0], 77) << c.name;
  }

  // Every face of the stepped bore picked, the shoulder too: still the one chain.
  const PK_BODY_t stepped = cases[2].body;
  const AFRList<int> picks =
      ListOf({Face(stepped, kBlock.x + rTop, kBlock.y, 0.035),
              Face(stepped, kBlock.x + (r + rTop) / 2, kBlock.y, kBlock.dz - dTop),
              Face(stepped, kBlock.x + r, kBlock.y, 0.01)});
  IfrRevolveFeature feature;
  IfrRevFaceChain chain;
  ASSERT_TRUE(RevolveFromFacesWithChaining(picks, IFR_DEPRESSION, feature, chain).ok());
  EXPECT_EQ(chain.GetRevFaceList().num_entry(), 2);
  EXPECT_EQ(chain.GetIntmPlanarFaceList().num_entry(), 1);
  EXPECT_NEAR(Volume(feature.GetSolid()), cases[2].volume, 1e-11);
}

TEST_F(RevolveTest, ChainRefusals) {
  const PK_BODY_t part = fixtures::makeThroughHolePlate(kBlock, 0.005);
  AFRList<int> walk;
  EXPECT_EQ(
      IfrBuildRevChain(Face(part, 0.01, 0.01, kBlock.dz), IFR_DEPRESSION, walk).GetErrorCode(),
      FRIfrError.MessageCode(FRIfrErrorRows::IFR_ERROR_wrong_inputs));
  EXPECT_EQ(IfrBuildRevChain(Face(part, kBlock.x + 0.005, kBlock.y, 0.02),
                             static_cast<VOLUME_TYPE>(3), walk)
                .GetErrorCode(),
            FRIfrError.MessageCode(FRIfrErrorRows::IFR_ERROR_geometry_check_failed));
  EXPECT_EQ(walk.num_entry(), 0);

  // Two bores on different axes picked together: no one chain holds both; the chain and the
  // feature stay as they were.
  const PK_BODY_t two = fixtures::makeThroughHoleGrid(2, 1, 0.003, 0.02, 0.01);
  ASSERT_NE(two, 0);
  const AFRList<int> walls = ListOf({Face(two, 0.023, 0.02, 0.005), Face(two, 0.043, 0.02, 0.005)});
  IfrRevolveFeature feature;
  IfrRevFaceChain chain;
  EXPECT_EQ(RevolveFromFacesWithChaining(walls, IFR_DEPRESSION, feature, chain).GetErrorCode(),
            FRIfrError.MessageCode(FRIfrErrorRows::IFR_ERROR_boolean_failed));
  EXPECT_EQ(chain.GetRevFaceList().num_entry(), 0);
  EXPECT_EQ(feature.GetSolid(), 0);
}

TEST_F(RevolveTest, GrooveOfAShaft) {
  // R4: a shaft of radius 20 mm with a groove 10 mm wide down to radius 15 mm.
  const double outer = 0.02, inner = 0.015, z0 = 0.04, z1 = 0.05;
  const PK_BODY_t shaft = fixtures::makeGroovedShaft(outer, 0.1, inner, z0, z1);
  ASSERT_NE(shaft, 0);
  const int bottom = Face(shaft, inner, 0.0, (z0 + z1) / 2);
  const double volume = kPi * (outer * outer - inner * inner) * (z1 - z0);
  IfrRevolveFeature fromFace, fromFaces;
  const FROutcome one = RecognizeGroove(bottom, IFR_DEPRESSION, fromFace);
  ASSERT_TRUE(one.ok()) << one.GetErrorCode();
  EXPECT_NEAR(fromFace.GetRevolveAngle(), 2 * kPi, 1e-6);
  EXPECT_NEAR(Volume(fromFace.GetSolid()), volume, 1e-10);
  const AFRList<int> faces =
      ListOf({bottom, Face(shaft, 0.017, 0.0, z0), Face(shaft, 0.017, 0.0, z1)});
  const FROutcome many = IfrRecognizeGrooveFromFaces(faces, fromFaces);
  ASSERT_TRUE(many.ok()) << many.GetErrorCode();
  EXPECT_NEAR(fromFaces.GetRevolveAngle(), 2 * kPi, 1e-6);
  EXPECT_NEAR(Volume(fromFaces.GetSolid()), volume, 1e-10);
  ExpectVerticalAxisThrough(fromFaces, 0.0, 0.0, "groove");
}

TEST_F(RevolveTest, PartialRevolutions) {
  // R5: a quarter ring 20 to 30 mm about (50, 40) mm, 10 deep, from +x round to +y.
  const double cx = 0.05, cy = 0.04, r0 = 0.02, r1 = 0.03, depth = 0.01, dz = 0.04;
  const PK_BODY_t slot =
      fixtures::makeSectorSlotBlock(0.1, 0.08, dz, cx, cy, r0, r1, depth, kPi / 2);
  ASSERT_NE(slot, 0);
  const double s = std::sqrt(0.5);
  const int innerWall = Face(slot, cx + r0 * s, cy + r0 * s, dz - depth / 2);
  IfrRevolveFeature sector;
  IfrRevFaceChain chain;
  const FROutcome out =
      RevolveFromFacesWithChaining(ListOf({innerWall}), IFR_DEPRESSION, sector, chain);
  ASSERT_TRUE(out.ok()) << out.GetErrorCode();
  EXPECT_NEAR(sector.GetRevolveAngle(), kPi / 2, 1e-4);
  EXPECT_NEAR(Volume(sector.GetSolid()), kPi / 4 * (r1 * r1 - r0 * r0) * depth, 1e-10);

  // S1: the inside of a bent sheet's bend, a quarter of a cylinder about the bend's axis. The
  // profile is turned into the quarter the face spans.
  const double t = 0.002, ri = 0.003, w = 0.04;
  const PK_BODY_t bracket = fixtures::makeLBracket(t, ri, 0.05, 0.03, w);
  ASSERT_NE(bracket, 0);
  const double c = ri + t;
  const int bend = Face(bracket, c - ri * s, w / 2, c - ri * s);
  IfrRevolveFeature quarter;
  const FROutcome bent = RevolveFromFaces(ListOf({bend}), IFR_PROTRUSION, quarter);
  ASSERT_TRUE(bent.ok()) << bent.GetErrorCode();
  EXPECT_NEAR(quarter.GetRevolveAngle(), kPi / 2, 1e-4);
  EXPECT_NEAR(Volume(quarter.GetSolid()), kPi / 4 * ri * ri * w, 1e-11);
  const FRBox box = MOD_BODY(quarter.GetSolid()).get_box();
  EXPECT_NEAR(box.low().x(), t, 1e-7);
  EXPECT_NEAR(box.high().x(), c, 1e-7);
  EXPECT_NEAR(box.low().z(), t, 1e-7);
  EXPECT_NEAR(box.high().z(), c, 1e-7);
}

TEST_F(RevolveTest, ConesSpheresAndSplitFaces) {
  // R6: a conical pit whose apex lies on the axis.
  const double r = 0.008, h = 0.012;
  const PK_BODY_t pit =
      fixtures::makeProfiledHolePlate(kBlock, {{r + 0.001 * r / h, -0.001}, {0.0, h}});
  ASSERT_NE(pit, 0);
  IfrRevolveFeature cone;
  const FROutcome out = RevolveFromFaces(
      ListOf({Face(pit, kBlock.x + r / 2, kBlock.y, kBlock.dz - h / 2)}), IFR_DEPRESSION, cone);
  ASSERT_TRUE(out.ok()) << out.GetErrorCode();
  EXPECT_NEAR(Volume(cone.GetSolid()), kPi * r * r * h / 3, 1e-11);

  // R7: a cylinder split into two half faces chains both halves from either.
  const PK_BODY_t split = fixtures::makeSplitCylinder(0.01, 0.03);
  ASSERT_NE(split, 0);
  for (const double side : {1.0, -1.0}) {
    AFRList<int> walk;
    ASSERT_TRUE(
        IfrBuildRevChain(Face(split, side * 0.01, 0.0, 0.015), IFR_COAXIAL_CHAIN, walk).ok());
    EXPECT_EQ(walk.num_entry(), 2);
  }

  // R8: a lone spherical pit chains on its own; no revolve is recognised from it alone.
  const double rs = 0.006;
  const PK_BODY_t dimple =
      fixtures::makeProfiledHolePlate(kBlock, {{rs, -0.001}, {rs, 0.0, true, 0.0, 0.0}, {0.0, rs}});
  ASSERT_NE(dimple, 0);
  const int sphere = Face(dimple, kBlock.x, kBlock.y, kBlock.dz - rs);
  AFRList<int> walk;
  EXPECT_TRUE(IfrBuildRevChain(sphere, IFR_COAXIAL_CHAIN, walk).ok());
  IfrRevolveFeature none;
  EXPECT_FALSE(RevolveFromFaces(ListOf({sphere}), IFR_DEPRESSION, none).ok());
}

}  // namespace
}  // namespace fr::interactive_test
