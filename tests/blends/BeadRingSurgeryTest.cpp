// A bead along the rim of a washer's top face is a fillet between the rim's wall, which it
// leaves tangent, and the top face, which it meets at an angle (a cliff). As a file gives it,
// its rim on the top face comes in two pieces and the wall's other rim starts a quarter turn
// away. Its surgery merges the pieces into one ring, merges the band into the wall and gives
// the ring the circle where the wall meets the top face: the sharp washer, as face deletion
// would make it, without running the face deletion.

#include "BlendsTestSupport.h"
#include "blends/CflChain.h"
#include "blends/CflMessages.h"
#include "blends/CflSession.h"
#include "blends/suppress/CflSmartSuppressor.h"
#include "features/CflFeature.h"
#include "fixtures/BeadRingFixtures.h"
#include "fixtures/ModifyFixtures.h"
#include "kernel/pk.h"

#include <gtest/gtest.h>

#include <cmath>

namespace fr::blends_test {
namespace {

class BeadRingSurgery : public BlendsTest {
 protected:
  void SetUp() override {
    BlendsTest::SetUp();
    ASSERT_TRUE(CflInitializeSession().ok());
  }
};

TEST_F(BeadRingSurgery, BeadsOnAWashersRimsGoBySurgeryToTheSharpWasher) {
  constexpr double ri = 0.016, ro = 0.0315, z0 = -0.0015, z1 = 0.000425, zc = 0.0, f = 0.0015;
  for (const Placement& c : kPlacements) {
    SCOPED_TRACE(c.id);
    const PK_BODY_t body = fixtures::readBeadedWasher(ri, ro, z0, z1, zc, f);
    ASSERT_NE(body, 0);
    ASSERT_NO_FATAL_FAILURE(MoveBody(body, c.x, c.y, c.z));
    // the two walls, the bottom and the top
    const double sharp = M_PI * (ro * ro - ri * ri) * (z1 - z0);
    ExpectSharpBySurgery(body, 2, 4, sharp);
  }
}

// Surgery takes a cliff chain only when its blends are bands between two rims; the driver
// that tries surgery alone refuses every cliff chain, as before.
TEST_F(BeadRingSurgery, TheSurgeryDriverAloneStillRefusesCliffChains) {
  const PK_BODY_t body = fixtures::readBeadedWasher(0.016, 0.0315, -0.0015, 0.000425, 0.0, 0.0015);
  ASSERT_NE(body, 0);
  AFRList<CflFeature*> features;
  AFRList<CflChain*> chains;
  ASSERT_TRUE(CflRecognizeFilletsAndChamfers(body, features).ok());
  ASSERT_TRUE(CflChainChamfils(features, chains).ok());
  ASSERT_EQ(chains.num_entry(), 2);
  const double before = fixtures::measuredVolume(body);
  CflSmartSuppressor smart;
  smart.SmartSuppressChains(body, chains, CflSmartSuppressionControls());
  for (int i = 0; i < chains.num_entry(); ++i) {
    EXPECT_TRUE(chains[i]->IsCliff());
    EXPECT_FALSE(chains[i]->IsSuppressed());
    EXPECT_EQ(smart.GetFailureRow(chains[i]),
              FRCflErrorRows::CFL_SUPPRESSION_CLIFF_EDGE_FILLET_FAILED);
  }
  EXPECT_NEAR(fixtures::measuredVolume(body), before, 1e-15);
  CflDeleteChains(chains);
  CflDeleteFeatures(features);
}

// The fillet where a pin leaves a ball: its band merges into the pin's wall, which drops the
// seam it had and gets one joining its rims, and the ball, left as a cap round its rim, gets
// its seam and pole back.
TEST_F(BeadRingSurgery, AFilletWhereAPinLeavesABallGoesBySurgeryToTheSharpPin) {
  constexpr double R = 0.016, r = 0.0115, h = 0.03, f = 0.003;
  for (const Placement& c : kPlacements) {
    SCOPED_TRACE(c.id);
    const PK_BODY_t body = fixtures::readFilletedBallPin(R, r, h, f);
    ASSERT_NE(body, 0);
    ASSERT_NO_FATAL_FAILURE(MoveBody(body, c.x, c.y, c.z));
    // the ball, the pin's wall and its end
    const double sharp = 4.0 / 3.0 * M_PI * R * R * R + M_PI * r * r * h -
                         2.0 / 3.0 * M_PI * (R * R * R - std::pow(R * R - r * r, 1.5));
    ExpectSharpBySurgery(body, 1, 3, sharp);
  }
}

}  // namespace
}  // namespace fr::blends_test
