// A chamfer whose end runs on smoothly into a face beyond the chain (one plane of a rim
// chamfer ring taken alone, the ring's cones left) has no sharp corner to restore there: its
// restored edge would meet the cone's surface tangentially, at no one point. Surgery refuses
// it in the analysis, before any change to the body, while the whole ring, whose pieces run on
// smoothly into each other, still goes by surgery.

#include "BlendsTestSupport.h"
#include "blends/CflChain.h"
#include "blends/CflMessages.h"
#include "blends/CflSession.h"
#include "blends/suppress/CflSmartSuppressor.h"
#include "features/CflFeature.h"
#include "features/CflFeatureData.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/RoundedRimFixtures.h"
#include "kernel/pk.h"

#include <gtest/gtest.h>

namespace fr::blends_test {
namespace {

class SmoothEndSurgery : public BlendsTest {
 protected:
  void SetUp() override {
    BlendsTest::SetUp();
    ASSERT_TRUE(CflInitializeSession().ok());
  }
};

PK_CLASS_t SurfaceClass(int face) {
  PK_SURF_t surf = 0;
  PK_CLASS_t kind = 0;
  if (PK_FACE_ask_surf(face, &surf) != PK_ERROR_no_errors) return 0;
  (void)PK_ENTITY_ask_class(surf, &kind);
  return kind;
}

int FaceCount(PK_BODY_t body) {
  int faces = 0;
  EXPECT_EQ(PK_BODY_ask_faces(body, &faces, nullptr), PK_ERROR_no_errors);
  return faces;
}

TEST_F(SmoothEndSurgery, OneChamferOfARingIsRefusedBeforeSurgeryWhileTheRingGoes) {
  const fixtures::RoundedRimPocket p;
  struct Case {
    const char* id;
    bool wholeRing;
  };
  for (const Case c : {Case{"OnePlaneAlone", false}, Case{"WholeRing", true}}) {
    SCOPED_TRACE(c.id);
    const PK_BODY_t body = fixtures::makeRoundedRimPocketBlock(p);
    ASSERT_NE(body, 0);
    AFRList<CflFeature*> found;
    ASSERT_TRUE(CflRecognizeFilletsAndChamfers(body, found).ok());
    // The rim chamfers: four planes along the walls and four cones round the corners.
    AFRList<CflFeature*> ring;
    CflFeature* plane = nullptr;
    for (int i = 0; i < found.num_entry(); ++i) {
      if (found[i]->GetType() != CflChamfer || !found[i]->GetFeatureData()) continue;
      ring.push(found[i]);
      const int face = found[i]->GetFeatureData()->GetFace();
      if (!plane && SurfaceClass(face) == PK_CLASS_plane) plane = found[i];
    }
    ASSERT_EQ(ring.num_entry(), 8);
    ASSERT_NE(plane, nullptr);
    AFRList<CflFeature*> taken;
    if (c.wholeRing) {
      taken = ring;
    } else {
      taken.push(plane);
    }
    AFRList<CflChain*> chains;
    ASSERT_TRUE(CflChainChamfils(taken, chains).ok());
    ASSERT_EQ(chains.num_entry(), 1);
    const int before = FaceCount(body);
    const double volume = fixtures::measuredVolume(body);
    CflSmartSuppressor smart;
    const int went = smart.SmartSuppressChain(body, chains[0], CflSmartSuppressionControls());
    if (c.wholeRing) {
      EXPECT_EQ(went, 1);
      EXPECT_TRUE(chains[0]->IsSuppressed());
      EXPECT_EQ(FaceCount(body), before - 8);
      // The sharp rim gives back a leg by leg half-square prism along the whole rim line.
      EXPECT_GT(fixtures::measuredVolume(body), volume);
    } else {
      EXPECT_EQ(went, 0);
      EXPECT_FALSE(chains[0]->IsSuppressed());
      // Refused by the analysis: no step of the surgery ran.
      EXPECT_EQ(smart.GetFailureRow(chains[0]),
                FRCflErrorRows::CFL_SUPPRESSION_NO_CROSS_CURVE_REASON);
      EXPECT_EQ(FaceCount(body), before);
      EXPECT_NEAR(fixtures::measuredVolume(body), volume, 1e-12);
    }
    EXPECT_TRUE(fixtures::isValid(body));
    CflDeleteChains(chains);
    CflDeleteFeatures(found);
    (void)PK_ENTITY_delete(1, &body);
  }
}

}  // namespace
}  // namespace fr::blends_test
