// Corner-through pockets: notches in a face's outer boundary that run through the part.

#include "PocketTestSupport.h"
#include "fixtures/PartFixtures.h"
#include "pocket/FRMcPocketControls.h"
#include "pocket/McPocketEntry.h"

#include <gtest/gtest.h>

namespace fr::pocket_test {
namespace {

constexpr double kCornerDx = 0.100, kCornerDy = 0.060, kCornerDz = 0.010;

class CornerPocket : public PocketTest {
 protected:
  // The corner-through recogniser on its own: the blind recogniser would take a notch's
  // walls first as a step seen from the side.
  FRMcPocketControls Controls() {
    FRMcPocketControls c;
    c.m_bCornerThroughPockets = 1;
    c.m_bBlindPockets = 0;
    c.m_bThroughPockets = 0;
    return c;
  }
};

TEST_F(CornerPocket, NotchCutFromACornerIsOneCornerThroughPocket) {
  // A 30 x 20 mm block taken out of the corner at (100, 60) mm.
  const int tag = fixtures::makeBlock(kCornerDx, kCornerDy, kCornerDz);
  ASSERT_EQ(fixtures::cutBox(tag, 0.070, 0.040, -0.001, 0.101, 0.061, 0.011), 0);
  const MOD_BODY body(tag);
  const int top = FaceWhere(body, PlaneAt(2, kCornerDz, 1));
  const int bottom = FaceWhere(body, PlaneAt(2, 0.0, -1));
  const std::vector<int> walls = {FaceWhere(body, PlaneAt(0, 0.070, 1)),
                                  FaceWhere(body, PlaneAt(1, 0.040, 1))};
  const std::vector<int> flanks = {FaceWhere(body, PlaneAt(0, kCornerDx, 1)),
                                   FaceWhere(body, PlaneAt(1, kCornerDy, 1))};
  const FRMcPocketControls controls = Controls();
  Clusters clusters;
  ASSERT_TRUE(McPocketRecognizePockets(body.data(), clusters.list, &controls).ok());
  const std::vector<FRMcPocketFeature*> corner = clusters.PocketsOfKind(McPocketKindCornerThrough);
  ASSERT_EQ(corner.size(), 1u);
  FRMcPocketFeature* p = corner[0];
  EXPECT_TRUE(SameSet(TagsOf(p->GetFeatureFaces()), walls));
  EXPECT_TRUE(SameSet(TagsOf(p->GetSharedFaces()), flanks));
  EXPECT_EQ(TagsOf(p->GetEndFaces()), std::vector<int>{bottom});
  EXPECT_EQ(TagsOf(p->GetSupportFaces()), std::vector<int>{top});
  EXPECT_TRUE(p->GetDirection() == FRVector(0, 0, -1));
  EXPECT_EQ(p->GetFaceList().num_entry(), 4);
  EXPECT_EQ(p->GetOtherFaces().num_entry(), 3);
  // No profile in the first pipeline's cluster stage.
  EXPECT_EQ(p->GetProfileSheet(), 0);
}

TEST_F(CornerPocket, SlotInASideIsOneRunOfThreeWalls) {
  // A slot 20 mm wide, 15 mm deep into the side y = 0.
  const int tag = fixtures::makeBlock(kCornerDx, kCornerDy, kCornerDz);
  ASSERT_EQ(fixtures::cutBox(tag, 0.040, -0.001, -0.001, 0.060, 0.015, 0.011), 0);
  const MOD_BODY body(tag);
  const FRMcPocketControls controls = Controls();
  Clusters clusters;
  ASSERT_TRUE(McPocketRecognizePockets(body.data(), clusters.list, &controls).ok());
  const std::vector<FRMcPocketFeature*> corner = clusters.PocketsOfKind(McPocketKindCornerThrough);
  ASSERT_EQ(corner.size(), 1u);
  EXPECT_EQ(corner[0]->GetFeatureFaces().num_entry(), 3);
  // The two parts of the side face flank the slot.
  EXPECT_EQ(corner[0]->GetSharedFaces().num_entry(), 2);
}

TEST_F(CornerPocket, SwitchedOffByDefault) {
  const int tag = fixtures::makeBlock(kCornerDx, kCornerDy, kCornerDz);
  ASSERT_EQ(fixtures::cutBox(tag, 0.070, 0.040, -0.001, 0.101, 0.061, 0.011), 0);
  Clusters clusters;
  ASSERT_TRUE(McPocketRecognizePockets(tag, clusters.list, nullptr).ok());
  EXPECT_EQ(clusters.PocketsOfKind(McPocketKindCornerThrough).size(), 0u);
}

}  // namespace
}  // namespace fr::pocket_test
