// Plane chamfers between planes go by filling the corner they cut off back onto the body: the
// part comes out as the sharp part built directly, and a chamfer whose corner does not close
// is left to the library's face removal with the body untouched.

#include "BlendsTestSupport.h"
#include "blends/CflChain.h"
#include "blends/CflSession.h"
#include "blends/suppress/CflSuppressor.h"
#include "features/CflFeature.h"
#include "fixtures/PartFixtures.h"
#include "fixtures/RaisedFillFixtures.h"
#include "kernel/pk.h"

#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

namespace fr::blends_test {
namespace {

constexpr double kFillDx = 0.1, kFillDy = 0.06, kFillDz = 0.04;

bool OwnsFace(int body, int face) {
  PK_BODY_t owner = PK_ENTITY_null;
  return PK_FACE_ask_body(face, &owner) == PK_ERROR_no_errors && owner == body;
}

class CornerFillProbe : public CflSuppressor {
 public:
  CornerFillProbe() : CflSuppressor(CflSuppressionControls()) {}
  using CflSuppressor::FillRaisedFaces;
};

class CornerFill : public BlendsTest {
 protected:
  void SetUp() override {
    BlendsTest::SetUp();
    ASSERT_TRUE(CflInitializeSession().ok());
  }
};

struct ChamferCase {
  const char* id;
  std::function<fixtures::BlendPart()> chamfered;
  std::function<PK_BODY_t()> sharp;
};

const ChamferCase kChamferCases[] = {
    {"BlockEdge",
     [] { return fixtures::makeChamferedEdgeBlock(kFillDx, kFillDy, kFillDz, 0.004, 0.006); },
     [] { return fixtures::makeBlock(kFillDx, kFillDy, kFillDz); }},
    {"PocketRim",
     [] {
       return fixtures::makeRimChamferPocket(kFillDx, kFillDy, kFillDz, 0.05, 0.03, 0.012, 0.003);
     },
     [] {
       return fixtures::makeRimChamferPocket(kFillDx, kFillDy, kFillDz, 0.05, 0.03, 0.012, 0.0)
           .body;
     }},
};

class SharpPartComesBack : public CornerFill, public testing::WithParamInterface<ChamferCase> {};

TEST_P(SharpPartComesBack, ByFillingTheCornerTheChamferCutOff) {
  const ChamferCase& c = GetParam();
  const fixtures::BlendPart part = c.chamfered();
  ASSERT_NE(part.body, 0);
  ASSERT_EQ(part.blends.size(), 1u);
  ASSERT_EQ(part.supports.size(), 2u);
  for (const int face : part.blends) ASSERT_NE(face, 0);
  const PK_BODY_t sharp = c.sharp();
  ASSERT_NE(sharp, 0);
  const BodyState want = StateOf(sharp);

  AFRList<CflChain*> chains;
  ASSERT_TRUE(CflRecognizeFilletsAndChamfers(part.body, features).ok());
  ASSERT_TRUE(CflChainChamfils(features, chains).ok());
  ASSERT_EQ(chains.num_entry(), 1);
  CflSuppressor suppressor{CflSuppressionControls()};
  suppressor.SuppressChains(part.body, chains, 0);
  EXPECT_TRUE(chains[0]->IsSuppressed());
  EXPECT_EQ(suppressor.GetCornerFills(), 1);
  EXPECT_EQ(suppressor.GetRoad(chains[0]), CflSuppressor::Road::faceDeletion);

  const BodyState got = StateOf(part.body);
  EXPECT_EQ(got.faces, want.faces);
  EXPECT_NEAR(got.volume, want.volume, 1e-12 * want.volume);
  EXPECT_TRUE(got.valid);
  EXPECT_FALSE(OwnsFace(part.body, part.blends[0]));
  for (const int face : part.supports) EXPECT_TRUE(OwnsFace(part.body, face)) << face;
  CflDeleteChains(chains);
}

INSTANTIATE_TEST_SUITE_P(Chamfers, SharpPartComesBack, testing::ValuesIn(kChamferCases),
                         [](const testing::TestParamInfo<ChamferCase>& info) {
                           return std::string(info.param.id);
                         });

// The slanted face takes the plate's whole side down to a knife edge on the bottom: top and
// bottom never meet, so there is no corner to fill, and the body is left as it was.
TEST_F(CornerFill, AChamferRunningOutToAKnifeEdgeIsRefusedUntouched) {
  const double t = 0.008, d = 0.005;
  const fixtures::BlendPart part = fixtures::makeKnifeChamferPlate(kFillDx, kFillDy, t, d);
  ASSERT_NE(part.body, 0);
  ASSERT_EQ(part.blends.size(), 1u);
  ASSERT_NE(part.blends[0], 0);
  const BodyState before = StateOf(part.body);
  ASSERT_EQ(before.faces, 6);
  ASSERT_NEAR(before.volume, (kFillDx - d / 2) * t * kFillDy, 1e-12);
  AFRList<int> faces;
  faces.push(part.blends[0]);
  CornerFillProbe probe;
  EXPECT_EQ(probe.FillRaisedFaces(part.body, faces), 0);
  EXPECT_EQ(probe.GetCornerFills(), 0);
  const BodyState after = StateOf(part.body);
  EXPECT_EQ(after.faces, before.faces);
  EXPECT_DOUBLE_EQ(after.volume, before.volume);
  EXPECT_TRUE(after.valid);
  EXPECT_TRUE(OwnsFace(part.body, part.blends[0]));
}

}  // namespace
}  // namespace fr::blends_test
