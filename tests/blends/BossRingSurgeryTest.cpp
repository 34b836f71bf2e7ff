// A fillet round the foot of a boss is a band between two rings: its surgery merges the band
// into the boss's wall and gives the remaining ring the sharp edge's circle. It goes by
// surgery (no face deletion), with the wall on its plain cylinder or on one trimmed to the
// wall's old heights, and gives back the sharp body as built, wherever the part sits.

#include "BlendsTestSupport.h"
#include "blends/CflChain.h"
#include "blends/CflSession.h"
#include "blends/suppress/CflSmartSuppressor.h"
#include "features/CflFeature.h"
#include "fixtures/BossRingFixtures.h"
#include "fixtures/ModifyFixtures.h"
#include "kernel/pk.h"

#include <gtest/gtest.h>

#include <cmath>

namespace fr::blends_test {
namespace {

class BossRingSurgery : public BlendsTest {
 protected:
  void SetUp() override {
    BlendsTest::SetUp();
    ASSERT_TRUE(CflInitializeSession().ok());
  }
};

TEST_F(BossRingSurgery, AFilletRoundABossFootGoesBySurgeryToTheSharpBoss) {
  constexpr double dx = 0.06, dy = 0.05, dz = 0.01, r = 0.012, h = 0.015, f = 0.003;
  struct Case {
    const char* id;
    double x, y, z;  // where the part sits
    bool trimmedWall;
  };
  const Case kCases[] = {{"PlainWall", 0, 0, 0, false},
                         {"TrimmedWall", 0, 0, 0, true},
                         {"TrimmedWallFarAway", 3.5, -2.25, 1.75, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.id);
    const PK_BODY_t body =
        fixtures::makeFilletedBoss(dx, dy, dz, dx / 2, dy / 2, r, h, f, c.trimmedWall);
    ASSERT_NE(body, 0);
    ASSERT_NO_FATAL_FAILURE(MoveBody(body, c.x, c.y, c.z));
    AFRList<CflFeature*> features;
    AFRList<CflChain*> chains;
    ASSERT_TRUE(CflRecognizeFilletsAndChamfers(body, features).ok());
    ASSERT_TRUE(CflChainChamfils(features, chains).ok());
    ASSERT_EQ(chains.num_entry(), 1);
    EXPECT_EQ(chains[0]->GetFeatureFaces().num_entry(), 1);
    CflSmartSuppressor smart;
    ASSERT_TRUE(CflSuppressAllChains(body, chains, &smart).ok());
    EXPECT_TRUE(chains[0]->IsSuppressed());
    EXPECT_EQ(smart.GetFailureRow(chains[0]), -1);  // surgery, not face deletion
    int faces = 0;
    ASSERT_EQ(PK_BODY_ask_faces(body, &faces, nullptr), 0);
    EXPECT_EQ(faces, 8);  // six block faces, the boss's wall and top
    const double sharp = dx * dy * dz + M_PI * r * r * h;
    EXPECT_NEAR(fixtures::measuredVolume(body), sharp, 1e-9 * sharp);
    EXPECT_TRUE(fixtures::isValid(body));
    CflDeleteChains(chains);
    CflDeleteFeatures(features);
  }
}

}  // namespace
}  // namespace fr::blends_test
