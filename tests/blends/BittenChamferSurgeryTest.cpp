// A hole drilled beside a chamfered rim whose wall cuts into the chamfer: surgery grows the
// top round the bite (the hole's rim closes on the top again) and collapses the chamfer into
// the sharp rim, on one chamfer face or across the edge between the straight chamfer and the
// curved one round a rounded corner.

#include "BlendsTestSupport.h"
#include "blends/CflChain.h"
#include "blends/CflSession.h"
#include "features/CflFeature.h"
#include "fixtures/BittenChamferFixtures.h"
#include "fixtures/ModifyFixtures.h"
#include "kernel/pk.h"

#include <gtest/gtest.h>

#include <vector>

namespace fr::blends_test {
namespace {

class BittenChamferSurgery : public BlendsTest {
 protected:
  void SetUp() override {
    BlendsTest::SetUp();
    ASSERT_TRUE(CflInitializeSession().ok());
  }
};

TEST_F(BittenChamferSurgery, ChamferBittenByAHoleGoesBySurgery) {
  struct Case {
    const char* id;
    double hx, hy, rh;  // the hole
    bool mirrored;      // the corner on the left, which turns the chamfer faces' loops
  };
  // The corner's axis is at (0, 0.01); the straight chamfer (3 mm) ends at x = 0.
  const Case kCases[] = {
      {"DeepBite", -0.02, 0.0055, 0.004, false},
      {"ShallowBite", -0.025, 0.0075, 0.005, false},
      {"DeepBiteMirrored", -0.02, 0.0055, 0.004, true},
      // The bite runs on across the edge into the curved chamfer round the corner: the two
      // faces become the plane one, which the cut round the bite can split. Either way round
      // (mirrored, the plane face comes first in the loop).
      {"AcrossTheCross", 0.0, 0.0055, 0.004, false},
      {"AcrossTheCrossMirrored", 0.0, 0.0055, 0.004, true},
      {"AcrossTheCrossShallowBite", 0.001, 0.0065, 0.004, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.id);
    const fixtures::BittenChamferPart part = fixtures::makeBittenChamferBlock(
        0.04, 0.05, 0.02, 0.01, 0.003, c.hx, c.hy, c.rh, c.mirrored);
    ExpectLastChamferGoesBySurgery(part.body, part.sharpFaces, part.sharpVolume);
  }
}

TEST_F(BittenChamferSurgery, ChamferBittenByHolesInARowGoesBySurgery) {
  // Two or three holes along the straight chamfer, each biting it between springs the next
  // shares: the top grows round every bite, the chamfer keeping one side along them all.
  struct Case {
    const char* id;
    std::vector<fixtures::DrilledHole> holes;
    bool mirrored;
  };
  const Case kCases[] = {
      {"TwoHoles", {{-0.03, 0.0055, 0.004}, {-0.015, 0.0075, 0.005}}, false},
      {"TwoHolesMirrored", {{-0.03, 0.0055, 0.004}, {-0.015, 0.0075, 0.005}}, true},
      {"ThreeHoles",
       {{-0.033, 0.0055, 0.003}, {-0.022, 0.0055, 0.003}, {-0.011, 0.005, 0.003}},
       false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.id);
    const fixtures::BittenChamferPart part =
        fixtures::makeBittenChamferBlock(0.04, 0.05, 0.02, 0.01, 0.003, c.holes, c.mirrored);
    ExpectLastChamferGoesBySurgery(part.body, part.sharpFaces, part.sharpVolume);
  }
}

}  // namespace
}  // namespace fr::blends_test
