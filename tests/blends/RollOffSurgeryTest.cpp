// A chamfer along a rim where, at one place, the top rolls off into a round and the front
// turns round a corner: its plane face and its curved face meet along an edge whose two ends
// each lie where a support changes. Surgery collapses that edge into the point where all
// four supports meet and gives back the sharp block, its round and its rounded corner.

#include "BlendsTestSupport.h"
#include "blends/CflChain.h"
#include "blends/CflSession.h"
#include "features/CflFeature.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/RollOffFixtures.h"
#include "kernel/pk.h"

#include <gtest/gtest.h>

namespace fr::blends_test {
namespace {

class RollOffSurgery : public BlendsTest {
 protected:
  void SetUp() override {
    BlendsTest::SetUp();
    ASSERT_TRUE(CflInitializeSession().ok());
  }
};

TEST_F(RollOffSurgery, ChamferWhoseSupportsChangeAtOnePlaceGoesBySurgery) {
  struct Case {
    const char* id;
    double d;        // the chamfer's distance
    double x, y, z;  // where the part sits
  };
  const Case kCases[] = {{"Narrow", 0.002, 0, 0, 0},
                         {"Wider", 0.003, 0, 0, 0},
                         {"NarrowFarAway", 0.002, 2.5, -1.25, 0.75}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.id);
    const fixtures::RollOffPart part =
        fixtures::makeRollOffChamfer(0.04, 0.05, 0.02, 0.01, 0.03, c.d);
    ASSERT_NE(part.body, 0);
    ASSERT_TRUE(fixtures::isValid(part.body));
    ASSERT_NO_FATAL_FAILURE(MoveBody(part.body, c.x, c.y, c.z));
    ChainedBlends blends;
    ASSERT_NO_FATAL_FAILURE(RecogniseAndChain(part.body, blends));
    // The round and the rounded corner are fillets the chamfer rests on; the chamfer's three
    // faces (plane, curved, plane) are one chain.
    CflChain* chamfer = LastChamferChain(blends.chains);
    ASSERT_NE(chamfer, nullptr);
    EXPECT_EQ(chamfer->GetFeatureFaces().num_entry(), 3);
    ExpectChainGoesBySurgery(part.body, chamfer, part.sharpFaces, part.sharpVolume);
  }
}

}  // namespace
}  // namespace fr::blends_test
