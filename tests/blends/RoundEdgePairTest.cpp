// An edge rounded by two faces that rest on each other: each quarter round of a plate's or a
// tube's rounded end, or of an S-shaped step, is the other's support across their shared
// tangent edge, so each is the other's parent and child. Neither may wait for the other to go
// first; what keeps surgery from either is its tangent side, where no sharp edge is left to
// restore, and the plate's quarters still go together by the road for such sides.

#include "BlendsTestSupport.h"
#include "blends/CflChain.h"
#include "blends/CflMessages.h"
#include "blends/CflSession.h"
#include "blends/suppress/CflSmartSuppressor.h"
#include "features/CflFeature.h"
#include "features/CflFeatureData.h"
#include "fixtures/ModelFixtures.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/RoundEdgeFixtures.h"
#include "kernel/pk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace fr::blends_test {
namespace {

constexpr double kLength = 0.03, kWidth = 0.02, kThickness = 0.004;

class RoundEdgePair : public BlendsTest {
 protected:
  void SetUp() override {
    BlendsTest::SetUp();
    ASSERT_TRUE(CflInitializeSession().ok());
  }
};

int CylinderFaces(PK_BODY_t body) {
  int count = 0;
  for (int face : FacesOfBody(body)) {
    PK_SURF_t surf = 0;
    PK_CLASS_t kind = 0;
    if (PK_FACE_ask_surf(face, &surf) == PK_ERROR_no_errors &&
        PK_ENTITY_ask_class(surf, &kind) == PK_ERROR_no_errors && kind == PK_CLASS_cyl) {
      ++count;
    }
  }
  return count;
}

TEST_F(RoundEdgePair, EachQuarterIsRefusedForItsTangentSideNotForTheOther) {
  struct Case {
    const char* id;
    PK_BODY_t (*make)();
  };
  const Case cases[] = {
      {"PlateEnd", [] { return fixtures::makeRoundEndedPlate(kLength, kWidth, kThickness); }},
      // Each quarter a band between two rims, the kind of cliff blend surgery may take.
      {"TubeEnd", [] { return fixtures::makeRoundEndedTube(kLength, kWidth, kThickness); }},
      // A concave quarter rising from the floor into a convex one.
      {"SStep",
       [] {
         return fixtures::makeRoundedStep(kThickness, kThickness, kLength, kWidth, kThickness);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const PK_BODY_t body = c.make();
    ASSERT_NE(body, 0);
    ChainedBlends blends;
    RecogniseAndChain(body, blends);
    ASSERT_EQ(blends.features.num_entry(), 2);
    ASSERT_EQ(blends.chains.num_entry(), 2);
    CflFeature* a = blends.features[0];
    CflFeature* b = blends.features[1];
    // The fixture's point: each rests on the other.
    ASSERT_TRUE(a->GetParentFeatures().find(b) && a->GetChildFeatures().find(b));
    ASSERT_TRUE(b->GetParentFeatures().find(a) && b->GetChildFeatures().find(a));

    const size_t faces = FacesOfBody(body).size();
    const double volume = fixtures::measuredVolume(body);
    CflSmartSuppressor smart;
    for (int i = 0; i < blends.chains.num_entry(); ++i) {
      SCOPED_TRACE(i);
      CflChain* chain = blends.chains[i];
      EXPECT_EQ(smart.SmartSuppressChain(body, chain, CflSmartSuppressionControls()), 0);
      EXPECT_EQ(smart.GetFailureRow(chain),
                FRCflErrorRows::CFL_SUPPRESSION_CLIFF_EDGE_FILLET_FAILED);
      EXPECT_FALSE(chain->IsSuppressed());
    }
    EXPECT_EQ(FacesOfBody(body).size(), faces);
    EXPECT_NEAR(fixtures::measuredVolume(body), volume, 1e-15);
  }
}

TEST_F(RoundEdgePair, OnlyTheQuarterItRestsOnLetsAQuarterOnToSurgery) {
  const PK_BODY_t body = fixtures::makeRoundEndedPlate(kLength, kWidth, kThickness);
  ASSERT_NE(body, 0);
  ChainedBlends blends;
  RecogniseAndChain(body, blends);
  ASSERT_EQ(blends.features.num_entry(), 2);
  CflFeature* a = blends.features[0];
  CflChain* chainA = a->GetChain()->GetRootChain();
  CflChain* chainB = blends.features[1]->GetChain()->GetRootChain();
  ASSERT_NE(chainA, chainB);
  // A blend resting on one quarter only holds that one back, until it has gone.
  AFRList<int> none;
  auto* other = new CflFeature(CflFillet, CflEdgeBlend,
                               new CflFeatureData(none, none, none, none, none), nullptr, nullptr);
  blends.features.push(other);
  other->AddParentFeature(a);
  a->AddChildFeature(other);
  CflSmartSuppressor smart;
  const CflSmartSuppressionControls controls;
  EXPECT_EQ(smart.SmartSuppressChain(body, chainA, controls), 0);
  EXPECT_EQ(smart.GetFailureRow(chainA), FRCflErrorRows::CFL_SUPPRESSION_INTERACTIONS);
  EXPECT_EQ(smart.SmartSuppressChain(body, chainB, controls), 0);
  EXPECT_EQ(smart.GetFailureRow(chainB), FRCflErrorRows::CFL_SUPPRESSION_CLIFF_EDGE_FILLET_FAILED);
  other->SetSuppressed(1);
  EXPECT_EQ(smart.SmartSuppressChain(body, chainA, controls), 0);
  EXPECT_EQ(smart.GetFailureRow(chainA), FRCflErrorRows::CFL_SUPPRESSION_CLIFF_EDGE_FILLET_FAILED);
}

// Face deletion of one quarter alone grows the other over it: both lie on one cylinder, so
// the body would stay as it was with the quarter reported gone. That road keeps both waiting.
TEST_F(RoundEdgePair, FaceDeletionGrowsNeitherQuarterOverTheOther) {
  const PK_BODY_t body = fixtures::makeRoundEndedPlate(kLength, kWidth, kThickness);
  ASSERT_NE(body, 0);
  ChainedBlends blends;
  RecogniseAndChain(body, blends);
  ASSERT_EQ(blends.chains.num_entry(), 2);
  const size_t faces = FacesOfBody(body).size();
  ASSERT_TRUE(CflSuppressChamfils(body, blends.chains).ok());
  EXPECT_FALSE(blends.chains[0]->IsSuppressed());
  EXPECT_FALSE(blends.chains[1]->IsSuppressed());
  EXPECT_EQ(FacesOfBody(body).size(), faces);
}

TEST_F(RoundEdgePair, BothQuartersGoTogetherToASquareEnd) {
  const PK_BODY_t body = fixtures::makeRoundEndedPlate(kLength, kWidth, kThickness);
  ASSERT_NE(body, 0);
  ChainedBlends blends;
  RecogniseAndChain(body, blends);
  ASSERT_EQ(blends.chains.num_entry(), 2);
  const double r = kThickness / 2;
  EXPECT_NEAR(fixtures::measuredVolume(body), (kLength * kThickness + M_PI * r * r / 2) * kWidth,
              1e-12);

  ASSERT_TRUE(CflSuppressAllChains(body, blends.chains, nullptr).ok());
  for (int i = 0; i < blends.chains.num_entry(); ++i) {
    EXPECT_TRUE(blends.chains[i]->IsSuppressed()) << i;
  }
  EXPECT_EQ(CylinderFaces(body), 0);
  // The end squared off where the rounds reached, one face as on the plate built square: the
  // plate runs on to x = length + r.
  const PK_BODY_t plain = fixtures::makeBox(0, 0, 0, kLength + r, kWidth, kThickness);
  ASSERT_NE(plain, 0);
  EXPECT_EQ(FacesOfBody(body).size(), FacesOfBody(plain).size());
  EXPECT_NEAR(fixtures::measuredVolume(body), fixtures::measuredVolume(plain), 1e-12);
  EXPECT_TRUE(fixtures::isValid(body));

  // Both quarters now name the one end face, and each still reports its edge against its
  // own side as restored, a live edge of that face.
  const std::vector<int> faces = FacesOfBody(body);
  const auto inBody = [&](int face) {
    return std::find(faces.begin(), faces.end(), face) != faces.end();
  };
  const int end = blends.features[0]->GetFeatureData()->GetFace();
  EXPECT_TRUE(inBody(end));
  EXPECT_EQ(blends.features[1]->GetFeatureData()->GetFace(), end);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const AFRList<CflEdgeFeature*> records = blends.features[i]->GetTreeData()->GetEdgeFeatures();
    int live = 0;
    for (int j = 0; j < records.num_entry(); ++j) {
      if (!records[j] || records[j]->GetEdge() == 0) continue;
      ++live;
      PK_BODY_t owner = 0;
      EXPECT_EQ(PK_EDGE_ask_body(records[j]->GetEdge(), &owner), PK_ERROR_no_errors);
      EXPECT_EQ(owner, body);
      EXPECT_TRUE(inBody(records[j]->GetFace1()) && inBody(records[j]->GetFace2()));
      EXPECT_TRUE(records[j]->GetFace1() == end || records[j]->GetFace2() == end);
    }
    EXPECT_EQ(live, 1);
  }
}

}  // namespace
}  // namespace fr::blends_test
