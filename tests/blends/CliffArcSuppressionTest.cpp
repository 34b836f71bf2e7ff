// Cliff rounds on the thickness of a plate that end at an angle on a curved side. The side's
// tangent plane at the spring leaves the arc at once and a plane square to it stands across
// the plate: neither meets the other side where the arc does. The round's face takes the arc's
// own surface instead and the plate comes back with the sharp corner.

#include "CliffTestSupport.h"
#include "blends/CflChain.h"
#include "blends/CflSession.h"
#include "blends/suppress/CflCliffSuppressor.h"
#include "features/CflFeature.h"
#include "fixtures/CliffArcFixtures.h"
#include "kernel/pk.h"

#include <gtest/gtest.h>

namespace fr::blends_test::cliff_arc {
namespace {

constexpr double kDx = 0.06, kDy = 0.04, kT = 0.0016;

using CliffArc = CliffChainTest;

// Convex and hollow arcs, gentle and tight, the round ending steeply and shallowly on them.
// Given planes, every hollow one and a convex one came back valid with the wrong corner.
TEST_F(CliffArc, ARoundEndingOnAnArcContinuesTheArc) {
  constexpr double r = 0.006;
  for (int k = 0; k < 8; ++k) {
    const bool convex = k < 4;
    const double R = k % 4 < 2 ? 0.1 : 0.3;
    const double lift = k % 2 == 0 ? 0.003 : 0.005;
    SCOPED_TRACE(::testing::Message()
                 << (convex ? "convex" : "hollow") << " arc " << R << ", lift " << lift);
    const fixtures::CliffArcPart made =
        fixtures::makeCliffArcPlate(kDx, kDy, kT, R, convex, r, lift);
    const fixtures::BlendPart& part = made.part;
    ASSERT_NE(part.body, 0);
    ASSERT_NE(part.blends[0], 0);
    ASSERT_NE(part.supports[1], 0);
    CflChain* chain = Recognise(part);
    ASSERT_NE(chain, nullptr);
    ASSERT_TRUE(chain->IsCliff());
    chain->Update();
    CflCliffSuppressor cliff;
    EXPECT_EQ(cliff.SuppressCliffChain(part.body, chain), 1);
    EXPECT_TRUE(chain->IsSuppressed());
    EXPECT_TRUE(Valid(part.body));
    EXPECT_NEAR(VolumeOf(part.body), made.sharpVolume, 1e-12);
    CflDeleteChains(chains);
    CflDeleteFeatures(features);
  }
}

}  // namespace
}  // namespace fr::blends_test::cliff_arc
