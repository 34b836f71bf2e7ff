// A chamfered wall edge that runs on over a ledge, whose front meets the chamfer on the wall's
// plane: surgery grows the wall over the chamfer's part beside the ledge, the ledge's front
// meeting the wall where it met the chamfer, and restores the sharp edge along the whole run.

#include "BlendsTestSupport.h"
#include "blends/CflChain.h"
#include "blends/CflSession.h"
#include "fixtures/LedgeChamferFixtures.h"
#include "fixtures/ModifyFixtures.h"
#include "kernel/pk.h"

#include <gtest/gtest.h>

namespace fr::blends_test {
namespace {

class LedgeChamferSurgery : public BlendsTest {
 protected:
  void SetUp() override {
    BlendsTest::SetUp();
    ASSERT_TRUE(CflInitializeSession().ok());
  }
};

TEST_F(LedgeChamferSurgery, WallGrowsOverTheChamferBesideTheLedge) {
  struct Case {
    const char* id;
    double tilt;
  };
  // The ledge's front parallel to the chamfer's other support, or sloping away from the
  // chamfer's edge on the wall.
  const Case kCases[] = {{"LevelLedge", 0.0}, {"SlopedLedge", 0.004}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.id);
    const fixtures::LedgeChamferPart part = fixtures::makeLedgeChamferPart(c.tilt);
    ASSERT_NE(part.body, 0);
    ASSERT_TRUE(fixtures::isValid(part.body));
    ChainedBlends blends;
    ASSERT_NO_FATAL_FAILURE(RecogniseAndChain(part.body, blends));
    CflChain* chamfer = LastChamferChain(blends.chains);
    ASSERT_NE(chamfer, nullptr);
    ExpectChainGoesBySurgery(part.body, chamfer, part.sharpFaces, part.sharpVolume);
  }
}

}  // namespace
}  // namespace fr::blends_test
