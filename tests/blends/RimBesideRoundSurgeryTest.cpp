// A chamfered pocket rim whose far support turns, near two upright corners, from the top
// plane into a concave round tangent to it. Beside the round a corner round's cone sits on
// the round, its chamfers' surfaces not planes: once the corner round and its cone go, the
// walls' edge meets the two chamfers a little apart, and that corner opens into a short edge
// instead of one vertex.

#include "BlendsTestSupport.h"
#include "blends/CflChain.h"
#include "blends/CflSession.h"
#include "blends/suppress/CflSmartSuppressor.h"
#include "features/CflFeature.h"
#include "fixtures/CornerConeFixtures.h"
#include "fixtures/ModifyFixtures.h"
#include "kernel/pk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace fr::blends_test {
namespace {

class RimBesideRoundSurgery : public BlendsTest {
 protected:
  void SetUp() override {
    BlendsTest::SetUp();
    ASSERT_TRUE(CflInitializeSession().ok());
  }
};

int BodyFaceCount(PK_BODY_t body) {
  int faces = 0;
  EXPECT_EQ(PK_BODY_ask_faces(body, &faces, nullptr), 0);
  return faces;
}

TEST_F(RimBesideRoundSurgery, CornerRoundsGoWithTheirConesOnTheRound) {
  // Pocket [0.02, 0.06] x [0.015, 0.05], 12 deep, corners rounded by 4, rim chamfered by 1.5;
  // the top runs into a round of 12 from y = 0.044 on, below the corners at y = 0.05.
  const double dz = 0.03, y1 = 0.05, yTangent = 0.044, foot = 0.012;
  const PK_BODY_t body = fixtures::makeChamferedPocketBesideRound(
      0.08, 0.07, dz, 0.02, 0.015, 0.06, y1, 0.012, 0.004, 0xF, 0.0015, yTangent, foot);
  ASSERT_NE(body, 0);
  AFRList<CflFeature*> features;
  AFRList<CflChain*> chains;
  ASSERT_TRUE(CflRecognizeFilletsAndChamfers(body, features).ok());
  ASSERT_TRUE(CflChainChamfils(features, chains).ok());
  ASSERT_EQ(chains.num_entry(), 6);
  // The rim, the round at the ledge's foot (found by a point on it), the four corner rounds.
  const double s = std::sqrt(0.5);
  const PK_FACE_t footFace =
      fixtures::faceAt(body, 0.005, yTangent + foot * s, dz + foot * (1.0 - s));
  ASSERT_NE(footFace, 0);
  AFRList<CflChain*> kept;
  AFRList<CflChain*> rounds;
  for (int i = 0; i < chains.num_entry(); ++i) {
    const AFRList<int> faces = chains[i]->GetFeatureFaces();
    (faces.num_entry() > 1 || faces.find(footFace) ? kept : rounds).push(chains[i]);
  }
  ASSERT_EQ(rounds.num_entry(), 4);
  CflSmartSuppressor smart;
  smart.SetKeptChains(kept);
  const CflSmartSuppressionControls controls;
  // Each round goes with its cone, no face made; mirror corners take the same volume.
  std::vector<double> taken;
  double volume = fixtures::measuredVolume(body);
  const int faces = BodyFaceCount(body);
  for (int i = 0; i < rounds.num_entry(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(smart.SmartSuppressChain(body, rounds[i], controls), 1)
        << "row " << smart.GetFailureRow(rounds[i]);
    EXPECT_TRUE(fixtures::isValid(body));
    const double now = fixtures::measuredVolume(body);
    taken.push_back(volume - now);
    volume = now;
  }
  EXPECT_EQ(BodyFaceCount(body), faces - 8);
  std::sort(taken.begin(), taken.end());
  EXPECT_GT(taken[0], 0.0);
  EXPECT_NEAR(taken[0], taken[1], 1e-6 * taken[0]);
  // Measured on spline chamfers, the body's volume is good to about a millionth of itself.
  EXPECT_NEAR(taken[2], taken[3], 0.01 * taken[2]);
  // The corners on the round stand higher: they take more than those on the plane.
  EXPECT_GT(taken[2], taken[1] * 1.02);
  CflDeleteChains(chains);
  CflDeleteFeatures(features);
  (void)PK_ENTITY_delete(1, &body);
}

}  // namespace
}  // namespace fr::blends_test
