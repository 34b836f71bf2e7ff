// A low boss whose top is rounded with a radius above its height: the round takes the whole
// wall and meets the floor at an angle. Made in two halves (as files often split a face of
// revolution), the round is two faces on one torus, which new surfaces put on one cylinder:
// the edges between them follow it up from the floor rather than where two surfaces meet.

#include "CliffTestSupport.h"
#include "blends/CflChain.h"
#include "blends/CflSession.h"
#include "blends/suppress/CflCliffSuppressor.h"
#include "fixtures/BossRingFixtures.h"
#include "kernel/pk.h"

#include <gtest/gtest.h>

#include <cmath>

namespace fr::blends_test::cliff_ring {
namespace {

using CliffRing = CliffChainTest;

TEST_F(CliffRing, ARoundedBossInHalvesComesBackWithItsWallAtTheFoot) {
  constexpr double kDx = 0.04, kDy = 0.03, kDz = 0.005, kCx = 0.02, kCy = 0.015;
  struct Case {
    double rt, h, f;
  };
  // The corpus standoff's proportions, then a flatter and a steeper round.
  for (const Case& c :
       {Case{0.00422, 0.001, 0.00203}, Case{0.006, 0.001, 0.004}, Case{0.003, 0.0015, 0.002}}) {
    SCOPED_TRACE(::testing::Message() << "top " << c.rt << ", height " << c.h << ", round " << c.f);
    const PK_BODY_t body = fixtures::makeRoundedBossHalves(kDx, kDy, kDz, kCx, kCy, c.rt, c.h, c.f);
    ASSERT_NE(body, 0);
    ASSERT_TRUE(CflRecognizeFilletsAndChamfers(body, features).ok());
    ASSERT_TRUE(CflChainChamfils(features, chains).ok());
    CflChain* ring = nullptr;
    for (int i = 0; i < chains.num_entry(); ++i) {
      if (chains[i]->IsCliff()) ring = chains[i];
    }
    ASSERT_NE(ring, nullptr);
    ASSERT_EQ(ring->GetFeatureFaces().num_entry(), 2);
    ring->Update();
    CflCliffSuppressor cliff;
    EXPECT_EQ(cliff.SuppressCliffChain(body, ring), 1);
    EXPECT_TRUE(ring->IsSuppressed());
    EXPECT_TRUE(Valid(body));
    const double rb = c.rt + std::sqrt(c.f * c.f - (c.f - c.h) * (c.f - c.h));
    EXPECT_NEAR(VolumeOf(body), kDx * kDy * kDz + M_PI * rb * rb * c.h, 1e-12);
    CflDeleteChains(chains);
    CflDeleteFeatures(features);
  }
}

}  // namespace
}  // namespace fr::blends_test::cliff_ring
