// Cliff blends on the thickness of a plate: a corner round tangent off one side that ends at
// an angle on the other. The cliff road gives the round's face a new plane; the body must come
// back with its sharp corner and pass the check.

#include "CliffTestSupport.h"
#include "blends/CflChain.h"
#include "blends/CflSession.h"
#include "blends/suppress/CflCliffSuppressor.h"
#include "features/CflFeature.h"
#include "features/CflFeatureData.h"
#include "fixtures/BlendSuppressFixtures.h"
#include "kernel/pk.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"

#include <gtest/gtest.h>

namespace fr::blends_test {
namespace {

constexpr double kDx = 0.06, kDy = 0.04, kT = 0.0016;

using CliffCorner = CliffChainTest;

// The round leaves the side y = dy at an angle: a plane standing square on that side through
// the spring runs parallel to the other side and never meets it. The face continues the side
// instead and meets the other where the two sides meet: the sharp corner.
TEST_F(CliffCorner, ARoundEndingAtAnAngleContinuesTheSideItEndsOn) {
  constexpr double r = 0.006;
  for (const double lift : {0.002, 0.004}) {
    SCOPED_TRACE(lift);
    const fixtures::BlendPart part = fixtures::makeCliffCornerPlate(kDx, kDy, kT, r, lift);
    ASSERT_NE(part.body, 0);
    ASSERT_NE(part.blends[0], 0);
    CflChain* chain = Recognise(part);
    ASSERT_NE(chain, nullptr);
    ASSERT_TRUE(chain->IsCliff());
    chain->Update();
    CflCliffSuppressor cliff;
    EXPECT_EQ(cliff.SuppressCliffChain(part.body, chain), 1);
    EXPECT_TRUE(chain->IsSuppressed());
    EXPECT_TRUE(Valid(part.body));
    EXPECT_NEAR(VolumeOf(part.body), kDx * kDy * kT, 1e-12);
    CflDeleteChains(chains);
    CflDeleteFeatures(features);
  }
}

// The corner prism, the road taken where new surfaces cannot give a valid body: the region
// between the round, the side it leaves run on and the plane through its other spring, swept
// through the plate, is added to it where the round cut a corner off (a convex round) and cut
// from it where the round filled an inside corner. Either way the plate comes back with its
// sharp corner and the faces the round split merged again.
TEST_F(CliffCorner, TheCornerPrismFillsOrCutsTheCornerTheRoundChanged) {
  struct Prisms : CflCliffSuppressor {
    using CflCliffSuppressor::FillCliffCorners;
  };
  constexpr double r = 0.006, nx = 0.02, ny = 0.015;
  const double notch = (kDx - nx) * (kDy - ny);
  for (const bool inside : {false, true}) {
    for (const double lift : {0.002, 0.004}) {
      SCOPED_TRACE(::testing::Message()
                   << (inside ? "inside corner, lift " : "corner, lift ") << lift);
      const fixtures::BlendPart part =
          inside ? fixtures::makeCliffNotchPlate(kDx, kDy, kT, nx, ny, r, lift)
                 : fixtures::makeCliffCornerPlate(kDx, kDy, kT, r, lift);
      ASSERT_NE(part.body, 0);
      ASSERT_NE(part.blends[0], 0);
      CflChain* chain = Recognise(part);
      ASSERT_NE(chain, nullptr);
      ASSERT_TRUE(chain->IsCliff());
      chain->Update();
      Prisms prisms;
      EXPECT_EQ(prisms.FillCliffCorners(part.body, chain), 1);
      EXPECT_TRUE(chain->GetFeatures()[0]->IsSuppressed());
      EXPECT_TRUE(Valid(part.body));
      EXPECT_NEAR(VolumeOf(part.body), (kDx * kDy - (inside ? notch : 0.0)) * kT, 1e-12);
      int faces = 0;
      ASSERT_EQ(PK_BODY_ask_faces(part.body, &faces, nullptr), PK_ERROR_no_errors);
      EXPECT_EQ(faces, inside ? 8 : 6);
      CflDeleteChains(chains);
      CflDeleteFeatures(features);
    }
  }
}

// A blend whose face another chain's suppression already took (one round split between two
// chains) has nothing left to replace: its chain goes as suppressed, the body untouched.
TEST_F(CliffCorner, ABlendWhoseFaceHasGoneLeavesNothingToReplace) {
  const fixtures::BlendPart part = fixtures::makeCliffCornerPlate(kDx, kDy, kT, 0.006, 0.002);
  ASSERT_NE(part.body, 0);
  CflChain* chain = Recognise(part);
  ASSERT_NE(chain, nullptr);
  MODENT_LIST faces;
  faces.push(part.blends[0]);
  ASSERT_TRUE(MOD_BODY(part.body).delete_faces_heal(faces));
  const double volume = VolumeOf(part.body);
  chain->Update();
  CflCliffSuppressor cliff;
  EXPECT_EQ(cliff.SuppressCliffChain(part.body, chain), 1);
  EXPECT_TRUE(chain->IsSuppressed());
  EXPECT_TRUE(Valid(part.body));
  EXPECT_NEAR(VolumeOf(part.body), volume, 1e-15);
}

}  // namespace
}  // namespace fr::blends_test
