// How a recognised blend relates to the rest of the solid: interaction when something cuts
// through it, intrusion of its removal into neighbouring faces.

#include "BlendsTestSupport.h"

#include "blends/CflChain.h"
#include "blends/CflFeatureTest.h"
#include "blends/CflSession.h"
#include "features/CflFeature.h"
#include "features/CflFeatureData.h"
#include "features/CflGeom.h"
#include "fixtures/BlendFixtures.h"
#include "fixtures/PartFixtures.h"

namespace fr::blends_test {
namespace {

TEST_F(BlendsTest, AHoleThroughAFilletMakesItInteractingAndKeepsItInPlace) {
  const double dx = 0.1, dy = 0.06, dz = 0.04, r = 0.005;
  const fixtures::BlendPart part = fixtures::makeEdgeFilletedBlock(dx, dy, dz, r);
  ASSERT_NE(part.body, 0);
  // The hole is centred at x = 0.0975 with a radius of 1 mm, so it spans 0.0965 to 0.0985, inside
  // the 5 mm the fillet takes off below x = 0.1. It runs from z = -0.01 to 0.05, past both faces
  // of the 0.04 block.
  ASSERT_EQ(fixtures::cutCylinder(part.body, dx - r / 2, dy / 2, 0.001, -0.01, dz + 0.01), 0);
  ASSERT_TRUE(CflRecognizeFilletsAndChamfers(part.body, features).ok());
  ASSERT_EQ(features.num_entry(), 1);
  EXPECT_EQ(features[0]->GetFeatureData()->GetFace(), part.blends[0]);
  EXPECT_TRUE(features[0]->GetFeatureData()->IsInteracting());
  // A chain holding just this fillet must refuse suppression, which is how an interacting blend
  // stays in place.
  CflLeafChain leaf;
  leaf.AddFeature(features[0]);
  EXPECT_EQ(leaf.IsSuppressable(), 0);
}

TEST_F(BlendsTest, UntouchedBlendsNeitherInteractNorIntrude) {
  const fixtures::BlendPart part = fixtures::makeFilletIntoChamferBlock(0.1, 0.06, 0.04, 0.005, 0.003);
  ASSERT_NE(part.body, 0);
  ASSERT_TRUE(CflRecognizeFilletsAndChamfers(part.body, features).ok());
  ASSERT_EQ(features.num_entry(), 2);
  // The fillet runs into the chamfer, yet two blends meeting each other must not count as
  // interaction.
  for (int i = 0; i < features.num_entry(); ++i) {
    EXPECT_FALSE(features[i]->GetFeatureData()->IsInteracting());
    EXPECT_EQ(CflFeatureTest(features[i]).IsIntruding(), 0);
  }
}

TEST_F(BlendsTest, ChamferAnglesWithoutACornerGiveNoIntrusion) {
  const fixtures::BlendPart part = fixtures::makeChamferedEdgeBlock(0.1, 0.06, 0.04, 0.003, 0.003);
  ASSERT_NE(part.body, 0);
  ASSERT_TRUE(CflRecognizeChamfers(part.body, features).ok());
  ASSERT_EQ(features.num_entry(), 1);
  // Supports at equal and opposite angles never meet in a corner the chamfer could reach.
  auto* chamfer = static_cast<CflEdgeChamfer*>(features[0]->GetGeom());
  // Just the recorded angles change; the body keeps its even 45 degree chamfer. The test thus
  // reaches angles that the part itself would not give.
  chamfer->SetAngle1(0.5);
  chamfer->SetAngle2(-0.5);
  EXPECT_EQ(CflFeatureTest(features[0]).IsIntruding(), 0);
  // Now the angles sum to 0.5 instead of 0, but one of them is zero.
  chamfer->SetAngle2(0.0);
  EXPECT_EQ(CflFeatureTest(features[0]).IsIntruding(), 0);
  // A null feature is accepted and answers 0 to both questions.
  EXPECT_EQ(CflFeatureTest(nullptr).IsIntruding(), 0);
  EXPECT_EQ(CflFeatureTest(nullptr).IsInteracting(), 0);
}

}  // namespace
}  // namespace fr::blends_test
