// A pocket near a block's chamfered front edge, its rim chamfered too, the two chamfers taking
// the whole rim between them: the chamfer along the pocket's front wall meets the front
// chamfer along a ridge on the top's plane and no top, so it is read as no blend. The ring's
// chain of the other three chamfers ends against it at both corners. Suppressing the chain
// raises the side walls to the top: at each corner the front wall's chamfer is cut off by the
// side wall along a new edge, from the pocket's corner up to the ridge's line. The front chamfer
// then goes too, the top growing round the pocket's opening.

#include "BlendsTestSupport.h"
#include "blends/CflChain.h"
#include "blends/CflSession.h"
#include "features/CflFeature.h"
#include "features/CflGeom.h"
#include "fixtures/MirrorFixtures.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/RidgeChamferFixtures.h"
#include "kernel/pk.h"

#include <gtest/gtest.h>

#include <cmath>

namespace fr::blends_test {
namespace {

class RidgeChamferSurgery : public BlendsTest {
 protected:
  void SetUp() override {
    BlendsTest::SetUp();
    ASSERT_TRUE(CflInitializeSession().ok());
  }
};

TEST_F(RidgeChamferSurgery, RingEndingOnTheFrontWallsChamferGoes) {
  struct Case {
    const char* id;
    double front, pocket;
    bool splineRim;
  };
  const Case kCases[] = {{"EqualChamfers", 0.002, 0.002, false},
                         {"NarrowerOnThePocket", 0.002, 0.001, false},
                         {"RimOfSplines", 0.002, 0.002, true}};
  struct Variant {
    const char* id;
    double normal[3];  // of the mirror plane through the block's middle; none when 0
  };
  const Variant kVariants[] = {{"AsBuilt", {0, 0, 0}},
                               {"MirroredEndToEnd", {1, 0, 0}},
                               {"MirroredSlanted", {0.36, 0.48, 0.8}}};
  const double middle[3] = {0.03, 0.02, 0.0075};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.id);
    for (const Variant& v : kVariants) {
      SCOPED_TRACE(v.id);
      const fixtures::RidgeChamferPart part =
          fixtures::makeRidgeChamferPart(c.front, c.pocket, c.splineRim);
      ASSERT_NE(part.body, 0);
      int body = part.body;
      if (v.normal[0] != 0 || v.normal[2] != 0) {
        body = fixtures::makeMirroredBody(part.body, {}, middle, v.normal).body;
      }
      ASSERT_NE(body, 0);
      ASSERT_TRUE(fixtures::isValid(body));
      ChainedBlends blends;
      ASSERT_NO_FATAL_FAILURE(RecogniseAndChain(body, blends));
      // The ring's chain: the back's and the sides' chamfers, each of the pocket's width.
      CflChain* ring = nullptr;
      for (int i = 0; i < blends.chains.num_entry(); ++i) {
        if (blends.chains[i]->GetFeatureFaces().num_entry() == 3) ring = blends.chains[i];
      }
      ASSERT_NE(ring, nullptr);
      const AFRList<CflFeature*> chamfers = ring->GetFeatures();
      ASSERT_EQ(chamfers.num_entry(), 3);
      for (int i = 0; i < chamfers.num_entry(); ++i) {
        const auto* chamfer = dynamic_cast<const CflEdgeChamfer*>(chamfers[i]->GetGeom());
        ASSERT_NE(chamfer, nullptr);
        EXPECT_NEAR(chamfer->GetWidth(), c.pocket * std::sqrt(2.0), 1e-9);
      }
      ExpectChainGoesBySurgery(body, ring, part.sharpFaces, part.sharpVolume);
      // Then the front chamfer, which the front wall's chamfer bites along the ridge: the top
      // grows round the pocket's opening, meeting that chamfer along the ridge.
      CflChain* front = nullptr;
      for (int i = 0; i < blends.chains.num_entry(); ++i) {
        if (blends.chains[i] != ring && !blends.chains[i]->IsSuppressed()) front = blends.chains[i];
      }
      ASSERT_NE(front, nullptr);
      ASSERT_EQ(front->GetFeatureFaces().num_entry(), 1);
      ExpectChainGoesBySurgery(body, front, part.bareFaces, part.bareVolume);
    }
  }
}

}  // namespace
}  // namespace fr::blends_test
