// A chamfered pocket rim whose far chamfer's top edge lies on the line where the top runs into
// a concave round: the chamfer's far support is that round, though the pocket lies on the
// plane's side of the line. Surgery restores the top there as that plane, not as the round
// carried on past its edge (which rises above the plane and leaves the pocket's end walls
// folded where they meet it).

#include "BlendsTestSupport.h"
#include "blends/CflChain.h"
#include "blends/CflSession.h"
#include "blends/suppress/CflSmartSuppressor.h"
#include "features/CflFeature.h"
#include "fixtures/CornerConeFixtures.h"
#include "fixtures/ModifyFixtures.h"
#include "kernel/pk.h"

#include <gtest/gtest.h>

namespace fr::blends_test {
namespace {

class RimOnRoundSurgery : public BlendsTest {
 protected:
  void SetUp() override {
    BlendsTest::SetUp();
    ASSERT_TRUE(CflInitializeSession().ok());
  }
};

int FaceTotal(PK_BODY_t body) {
  int faces = 0;
  EXPECT_EQ(PK_BODY_ask_faces(body, &faces, nullptr), 0);
  return faces;
}

TEST_F(RimOnRoundSurgery, FarChamferOnTheRoundsEdgeGoesBackToThePlane) {
  // Pocket [0.02, 0.06] x [0.015, 0.05], 8 deep, rim chamfered by 1.5; the top runs into a
  // round of 12 from y = 0.0515 on, where the far chamfer ends.
  const double dz = 0.03, y1 = 0.05, c = 0.0015, R = 0.012;
  const PK_BODY_t sharp = fixtures::makeChamferedPocketAtRound(0.08, 0.07, dz, 0.02, 0.015, 0.06,
                                                               y1, 0.008, 0.004, 0, 0, y1 + c, R);
  ASSERT_NE(sharp, 0);
  const double volume = fixtures::measuredVolume(sharp);
  const int faces = FaceTotal(sharp);
  (void)PK_ENTITY_delete(1, &sharp);
  // Corners sharp (the chamfers meet in mitres), or rounded by 4 (their rounds and cones go
  // first, leaving the mitres).
  for (const int rounded : {0, 0xF}) {
    SCOPED_TRACE(rounded);
    const PK_BODY_t body = fixtures::makeChamferedPocketAtRound(
        0.08, 0.07, dz, 0.02, 0.015, 0.06, y1, 0.008, 0.004, rounded, c, y1 + c, R);
    ASSERT_NE(body, 0);
    AFRList<CflFeature*> features;
    AFRList<CflChain*> chains;
    ASSERT_TRUE(CflRecognizeFilletsAndChamfers(body, features).ok());
    ASSERT_TRUE(CflChainChamfils(features, chains).ok());
    // The round at the ledge's foot stays; the rim goes first (with its cones, when the
    // corners are rounded), then the corner rounds.
    AFRList<CflChain*> kept;
    AFRList<CflChain*> order;
    CflChain* rim = nullptr;
    for (int i = 0; i < chains.num_entry(); ++i) {
      const AFRList<CflFeature*> blends = chains[i]->GetFeatures();
      const bool round = blends.num_entry() == 1 && blends[0]->GetType() == CflFillet &&
                         blends[0]->GetFeatureData() &&
                         fixtures::measuredArea(blends[0]->GetFeatureData()->GetFace()) > 1e-4;
      if (round) {
        kept.push(chains[i]);
      } else if (chains[i]->GetFeatureFaces().num_entry() > 1) {
        rim = chains[i];
      } else {
        order.push(chains[i]);
      }
    }
    ASSERT_NE(rim, nullptr);
    ASSERT_EQ(kept.num_entry(), 1);
    ASSERT_EQ(order.num_entry(), rounded == 0 ? 0 : 4);
    AFRList<CflChain*> sequence;
    sequence.push(rim);
    for (int i = 0; i < order.num_entry(); ++i) sequence.push(order[i]);
    CflSmartSuppressor smart;
    smart.SetKeptChains(kept);
    const CflSmartSuppressionControls controls;
    for (int i = 0; i < sequence.num_entry(); ++i) {
      ASSERT_EQ(smart.SmartSuppressChain(body, sequence[i], controls), 1)
          << "chain " << i << " row " << smart.GetFailureRow(sequence[i]);
    }
    EXPECT_TRUE(fixtures::isValid(body));
    EXPECT_NEAR(fixtures::measuredVolume(body), volume, 1e-9 * volume);
    EXPECT_EQ(FaceTotal(body), faces);
    CflDeleteChains(chains);
    CflDeleteFeatures(features);
    (void)PK_ENTITY_delete(1, &body);
  }
}

}  // namespace
}  // namespace fr::blends_test
