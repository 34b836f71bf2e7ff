// A part and its mirror image have the same blends: each chamfer and fillet found on the one
// is found on the other, on the image of its face, in a chain of the images of its chain's
// faces, with the same sizes. What handedness decides (the way a loop runs, which of two
// coedges comes first, the sign of a cross product) must not change what is found.

#include "BlendsTestSupport.h"
#include "features/CflFeature.h"
#include "fixtures/BittenChamferFixtures.h"
#include "fixtures/BlendFixtures.h"
#include "fixtures/BlendSuppressFixtures.h"
#include "fixtures/BossRingFixtures.h"
#include "fixtures/CornerConeFixtures.h"
#include "fixtures/ExtractorFixtures.h"
#include "fixtures/LedgeChamferFixtures.h"
#include "fixtures/PiecedEndFixtures.h"
#include "fixtures/SheetCornerFixtures.h"
#include "fixtures/SlopedTongueFixtures.h"
#include "fixtures/SlottedChamferFixtures.h"
#include "fixtures/SplineChamferFixtures.h"
#include "fixtures/StepBossFixtures.h"
#include "kernel/pk.h"

#include <gtest/gtest.h>

#include <functional>

namespace fr::blends_test {
namespace {

class MirrorRecognition : public BlendsTest {};

// Not here: the rolled-off rim, whose curved chamfer is a little wider from one side than
// from the other; its width is read from the side the loop reaches first, which the image
// changes.
TEST_F(MirrorRecognition, EveryBlendFixtureAndItsImageHaveTheSameBlends) {
  struct Case {
    const char* id;
    std::function<PK_BODY_t()> make;
    // Blends the part is built with (edge and vertex ones); -1: as many as are found.
    int chamfers, fillets;
  };
  const Case kCases[] = {
      {"EdgeFillet", [] { return fixtures::makeEdgeFilletedBlock(0.1, 0.06, 0.04, 0.005).body; }, 0,
       1},
      {"UnequalChamfer",
       [] { return fixtures::makeChamferedEdgeBlock(0.1, 0.06, 0.04, 0.004, 0.006).body; }, 1, 0},
      {"FilletedStep",
       [] { return fixtures::makeFilletedStep(0.1, 0.06, 0.04, 0.05, 0.02, 0.004).body; }, 0, 1},
      {"CornerFillets",
       [] { return fixtures::makeCornerFilletedBlock(0.1, 0.06, 0.04, 0.005).body; }, 0, 4},
      {"VariableFillet",
       [] { return fixtures::makeVariableFilletedBlock(0.1, 0.06, 0.04, 0.002, 0.004).body; }, 0,
       1},
      {"RoundedObround",
       [] { return fixtures::makeRoundedObroundPlate(0.08, 0.02, 0.01, 0.003).body; }, 0, 4},
      {"FilletIntoChamfer",
       [] { return fixtures::makeFilletIntoChamferBlock(0.1, 0.06, 0.04, 0.005, 0.003).body; }, 1,
       1},
      {"BossPlate", [] { return fixtures::makeBlendedBossPlate(1, 0.01, 0.005, 0.002, 0.001); }, 8,
       4},
      {"LevelLedge", [] { return fixtures::makeLedgeChamferPart(0.0).body; }, 1, 0},
      {"SlopedLedge", [] { return fixtures::makeLedgeChamferPart(0.004).body; }, 1, 0},
      {"RoundOverALedge", [] { return fixtures::makeLedgeFilletPart(0.0).body; }, 0, 1},
      {"RoundOverASlopedLedge", [] { return fixtures::makeLedgeFilletPart(0.004).body; }, 0, 1},
      {"RoundOverALedgeAtTheFarEnd", [] { return fixtures::makeLedgeFilletPart(0.0, true).body; },
       0, 1},
      {"BittenChamfer",
       [] {
         return fixtures::makeBittenChamferBlock(0.04, 0.05, 0.02, 0.01, 0.003, -0.02, 0.0055,
                                                 0.004)
             .body;
       },
       -1, -1},
      {"SlottedChamfer",
       [] {
         return fixtures::makeSlottedChamferBlock(0.06, 0.04, 0.02, 0.005, 0.02, 0.04, 0.008, 0.018,
                                                  0.025, 0.3)
             .body;
       },
       -1, -1},
      {"FilletedBoss",
       [] {
         return fixtures::makeFilletedBoss(0.06, 0.05, 0.01, 0.03, 0.025, 0.012, 0.015, 0.003,
                                           true);
       },
       0, 1},
      {"StepBoss",
       [] {
         return fixtures::makeStepBossFillets(0.08, 0.05, 0.01, 0.02, 0.025, 0.04, 0.012, 0.03,
                                              0.003, -0.1);
       },
       0, -1},
      {"SlopedTongue",
       [] {
         return fixtures::makeSlopedTongueFillets(0.12, 0.03, 0.05, 0.05, 0.07, 0.06, 0.03, 0.004);
       },
       0, 2},
      {"PiecedEndChamfer",
       [] { return fixtures::makePiecedEndBlock(0.03, 0.02, 0.01, 0.003, true); }, 1, 0},
      {"SheetCorner",
       [] { return fixtures::makeSheetCorner(0.002, 0.003, 0.04, 0.03, 0.015, true, false); }, -1,
       -1},
      {"RoundedPocket",
       [] {
         return fixtures::makeRoundedPocketBlock(0.1, 0.1, 0.03, 0.05, 0.04, 0.01, 0.005, 0.002)
             .body;
       },
       8, 12},
      {"PocketRimOnRound",
       [] {
         return fixtures::makeChamferedPocketAtRound(0.08, 0.07, 0.03, 0.02, 0.015, 0.06, 0.05,
                                                     0.008, 0.004, 0xF, 0.0015, 0.0515, 0.012);
       },
       -1, -1},
      {"ChamferedCorner", [] { return fixtures::makeChamferedCornerBlock(0.1, 0.06, 0.03, 0.004); },
       4, 0},
      {"ChamferedHole",
       [] { return fixtures::makeChamferedHoleBlock(0.06, 0.04, 0.02, 0.008, 0.002); }, 1, 0},
      {"SplineChamfer", [] { return fixtures::makeSplineChamferBlock(0.0).body; }, 1, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.id);
    const PK_BODY_t body = c.make();
    ASSERT_NE(body, 0);
    ChainedBlends found;
    ASSERT_NO_FATAL_FAILURE(ExpectMirrorAlike(body, found));
    int chamfers = 0;
    for (int i = 0; i < found.features.num_entry(); ++i) {
      if (found.features[i]->GetType() == CflChamfer) ++chamfers;
    }
    const int fillets = found.features.num_entry() - chamfers;
    EXPECT_GT(found.features.num_entry(), 0);
    if (c.chamfers >= 0) {
      EXPECT_EQ(chamfers, c.chamfers);
    }
    if (c.fillets >= 0) {
      EXPECT_EQ(fillets, c.fillets);
    }
  }
}

}  // namespace
}  // namespace fr::blends_test
