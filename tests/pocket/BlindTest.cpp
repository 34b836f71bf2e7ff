// Blind pockets through the first pipeline: walls, floors, rims, corner edges, directions,
// profiles and the faces a pocket takes, on blocks whose pockets are known from how they were
// cut.

#include "PocketTestSupport.h"
#include "fixtures/PartFixtures.h"
#include "fixtures/PocketFixtures.h"
#include "fixtures/SuppressFixtures.h"
#include "pocket/FRMcPocketControls.h"
#include "pocket/McPocketEntry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace fr::pocket_test {
namespace {

using fixtures::PocketBlock;
using P = PocketBlock;

class BlindPocket : public PocketTest {};

int MakeFx1() {
  return fixtures::makePocketBlock(P::dx, P::dy, P::dz, P::x0, P::y0, P::w, P::l, P::depth);
}

// The four walls of the PocketBlock pocket.
std::vector<int> PocketWalls(const MOD_BODY& body) {
  std::vector<int> walls;
  const double floor = P::dz - P::depth;
  const FRPosition mid(P::x0 + P::w / 2, P::y0 + P::l / 2, floor + P::depth / 2);
  walls.push_back(FaceWhere(body, PlaneAt(0, P::x0, 1)));
  walls.push_back(FaceWhere(body, PlaneAt(0, P::x0 + P::w, -1)));
  walls.push_back(FaceWhere(body, PlaneAt(1, P::y0, 1)));
  walls.push_back(FaceWhere(body, PlaneAt(1, P::y0 + P::l, -1)));
  (void)mid;
  return walls;
}

TEST_F(BlindPocket, SharpPocketIsOneBlindPocketWithItsWallsFloorAndRim) {
  const MOD_BODY body(MakeFx1());
  ASSERT_FALSE(body.isNULL());
  const int parts = SessionParts();
  const int floor = FaceWhere(body, PlaneAt(2, P::dz - P::depth, 1));
  const int top = FaceWhere(body, PlaneAt(2, P::dz, 1));
  Clusters clusters;
  ASSERT_TRUE(McPocketRecognizePockets(body.data(), clusters.list, nullptr).ok());
  ASSERT_EQ(clusters.list.num_entry(), 1);
  EXPECT_TRUE(clusters.list[0]->GetDirection() == FRVector(0, 0, -1));
  const std::vector<FRMcPocketFeature*> pockets = clusters.Pockets();
  ASSERT_EQ(pockets.size(), 1u);
  FRMcPocketFeature* p = pockets[0];
  EXPECT_EQ(p->GetKind(), McPocketKindBlind);
  EXPECT_TRUE(SameSet(TagsOf(p->GetFeatureFaces()), PocketWalls(body)));
  EXPECT_EQ(TagsOf(p->GetBottomFaces()), std::vector<int>{floor});
  EXPECT_EQ(TagsOf(p->GetSupportFaces()), std::vector<int>{top});
  EXPECT_EQ(p->GetOtherFaces().num_entry(), 4);
  EXPECT_TRUE(SameSet(TagsOf(p->GetFaceList()), PocketWalls(body)));
  EXPECT_NEAR(p->GetBasePoint().z(), P::dz - P::depth, 1e-9);
  EXPECT_TRUE(p->GetDirection() == FRVector(0, 0, -1));
  // The profile: a copy of the floor, in the floor's plane.
  ASSERT_NE(p->GetProfileSheet(), 0);
  EXPECT_NEAR(SheetArea(p->GetProfileSheet()), P::w * P::l, 1e-9);
  EXPECT_NEAR(BoxLow(p->GetProfileSheet()).z(), P::dz - P::depth, 1e-9);
  EXPECT_NEAR(BoxHigh(p->GetProfileSheet()).z(), P::dz - P::depth, 1e-9);
  EXPECT_EQ(p->GetFaceMap().GetCount(), 4);
  (void)McPocketDeleteClusters(clusters.list);
  EXPECT_EQ(SessionParts(), parts);
}

}  // namespace
}  // namespace fr::pocket_test
