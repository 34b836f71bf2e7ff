// The upright corner rounds of a pocket or boss under a chamfered rim: round each of them
// the rim's chamfer is a cone standing on the round. A round suppressed while the rim stays
// takes its cone with it: the walls meet in a sharp edge and the two plane chamfers beside
// the cone in a mitre down to it, as a rim chamfered over a sharp corner is (a valley in the
// pocket, a ridge on the boss).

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

class CornerConeSurgery : public BlendsTest {
 protected:
  void SetUp() override {
    BlendsTest::SetUp();
    ASSERT_TRUE(CflInitializeSession().ok());
  }
};

constexpr double kDx = 0.08, kDy = 0.06, kDz = 0.03;
constexpr double kX0 = 0.02, kY0 = 0.015, kX1 = 0.06, kY1 = 0.045, kDepth = 0.012;
constexpr double kRound = 0.004, kChamfer = 0.0015;

PK_BODY_t Pocket(int rounded, bool boss) {
  return fixtures::makeChamferedPocket(kDx, kDy, kDz, kX0, kY0, kX1, kY1, kDepth, kRound, rounded,
                                       kChamfer, boss);
}

int FaceCount(PK_BODY_t body) {
  int faces = 0;
  EXPECT_EQ(PK_BODY_ask_faces(body, &faces, nullptr), 0);
  return faces;
}

TEST_F(CornerConeSurgery, ARoundGoesBySurgeryWithItsConeWhileTheRimStays) {
  for (const bool boss : {false, true}) {
    SCOPED_TRACE(boss ? "boss" : "pocket");
    const PK_BODY_t body = Pocket(0xF, boss);
    ASSERT_NE(body, 0);
    AFRList<CflFeature*> features;
    AFRList<CflChain*> chains;
    ASSERT_TRUE(CflRecognizeFilletsAndChamfers(body, features).ok());
    ASSERT_TRUE(CflChainChamfils(features, chains).ok());
    ASSERT_EQ(chains.num_entry(), 5);
    AFRList<CflChain*> rim;
    AFRList<CflChain*> rounds;
    for (int i = 0; i < chains.num_entry(); ++i) {
      (chains[i]->GetFeatureFaces().num_entry() == 8 ? rim : rounds).push(chains[i]);
    }
    ASSERT_EQ(rim.num_entry(), 1);
    ASSERT_EQ(rounds.num_entry(), 4);
    CflSmartSuppressor smart;
    smart.SetKeptChains(rim);
    const CflSmartSuppressionControls controls;
    // The rounds in turn: after each the body is as built with only the corners left rounded.
    int left = 0xF;
    for (int i = 0; i < rounds.num_entry(); ++i) {
      SCOPED_TRACE(i);
      ASSERT_EQ(smart.SmartSuppressChain(body, rounds[i], controls), 1)
          << "row " << smart.GetFailureRow(rounds[i]);
      EXPECT_TRUE(rounds[i]->IsSuppressed());
      EXPECT_TRUE(fixtures::isValid(body));
      // Which corner went: the one whose reference matches the volume.
      const double volume = fixtures::measuredVolume(body);
      int matched = -1;
      for (int k = 0; k < 4; ++k) {
        if (!(left >> k & 1)) continue;
        const PK_BODY_t reference = Pocket(left & ~(1 << k), boss);
        ASSERT_NE(reference, 0);
        const double expected = fixtures::measuredVolume(reference);
        if (std::abs(volume - expected) < 1e-9 * expected) {
          matched = k;
          EXPECT_EQ(FaceCount(body), FaceCount(reference));
        }
        (void)PK_ENTITY_delete(1, &reference);
      }
      ASSERT_GE(matched, 0) << "volume " << volume;
      left &= ~(1 << matched);
    }
    EXPECT_FALSE(rim[0]->IsSuppressed());
    // The rim, its corners now mitres, goes after them: the plain pocket or boss is left.
    smart.SetKeptChains(AFRList<CflChain*>());
    EXPECT_EQ(smart.SmartSuppressChain(body, rim[0], controls), 1)
        << "row " << smart.GetFailureRow(rim[0]);
    const double plain = kDx * kDy * kDz + (boss ? 1 : -1) * (kX1 - kX0) * (kY1 - kY0) * kDepth;
    EXPECT_NEAR(fixtures::measuredVolume(body), plain, 1e-9 * plain);
    EXPECT_EQ(FaceCount(body), 11);
    EXPECT_TRUE(fixtures::isValid(body));
    CflDeleteChains(chains);
    CflDeleteFeatures(features);
    (void)PK_ENTITY_delete(1, &body);
  }
}

}  // namespace
}  // namespace fr::blends_test
