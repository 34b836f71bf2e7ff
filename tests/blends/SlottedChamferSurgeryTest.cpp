// A slot cut in through one support of a chamfer: its walls and roof bite the chamfer one
// after the other between two pieces of the chamfer's edge on that support. Surgery grows
// the support round the slot's mouth (the mouth closes in it) and collapses the chamfer.

#include "BlendsTestSupport.h"
#include "blends/CflChain.h"
#include "blends/CflSession.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/SlottedChamferFixtures.h"
#include "kernel/pk.h"

#include <gtest/gtest.h>

namespace fr::blends_test {
namespace {

class SlottedChamferSurgery : public BlendsTest {
 protected:
  void SetUp() override {
    BlendsTest::SetUp();
    ASSERT_TRUE(CflInitializeSession().ok());
  }
};

TEST_F(SlottedChamferSurgery, ChamferBittenBySlotFacesGoesBySurgery) {
  struct Case {
    const char* id;
    double roof, depth, angle;
  };
  // The block is 60 x 40 x 20 mm, its chamfer 5 mm (from z = 15 mm up); the slot 20 mm wide
  // from z = 8 mm.
  const Case kCases[] = {
      {"BlindSlot", 0.018, 0.025, 0.0},
      {"ThroughSlot", 0.018, 0.05, 0.0},
      // The roof's edge on the chamfer is not square to its walls: the corners of the mouth
      // lie where roof, wall and front meet, not straight across from the old ones.
      {"SlantedSlot", 0.018, 0.025, 0.3},
      {"LowRoof", 0.016, 0.025, -0.3},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.id);
    const fixtures::SlottedChamferPart part = fixtures::makeSlottedChamferBlock(
        0.06, 0.04, 0.02, 0.005, 0.02, 0.04, 0.008, c.roof, c.depth, c.angle);
    ExpectLastChamferGoesBySurgery(part.body, part.sharpFaces, part.sharpVolume);
  }
}

}  // namespace
}  // namespace fr::blends_test
