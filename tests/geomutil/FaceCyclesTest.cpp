// Face cycles of pocket walls seen along the pocket's axis: a plain rectangular pocket (one
// outline, nothing to split), two pockets apart (two rings, not one set), and a pocket whose
// floor steps up over a rib in its middle (the outline split into three parts).

#include "GeomutilTestSupport.h"
#include "fixtures/PartFixtures.h"
#include "geomutil/FRFaceUtil.h"
#include "modeler/topology/MDLFace.h"

#include <memory>

namespace fr::geomutil_test {
namespace {

constexpr double kFaceCyclesDx = 0.1, kFaceCyclesDy = 0.06, kFaceCyclesDz = 0.04;

// The faces of the body standing upright inside [x0, x1] x [y0, y1].
std::vector<int> WallsIn(const MOD_BODY& body, double x0, double y0, double x1, double y1) {
  return FacesWhere(body, [&](const FRBox& b) {
    return Within(0, x0, x1)(b) && Within(1, y0, y1)(b) && b.high().z() - b.low().z() > 1e-6;
  });
}

void DeleteCycles(AFRList<AFRList<int>*>& cycles) {
  for (int i = 0; i < cycles.num_entry(); ++i) delete cycles[i];
  cycles.clear();
}

class FaceCycles : public GeomutilTest {};

TEST_F(FaceCycles, APlainPocketHasNothingToSplit) {
  MOD_BODY body(fixtures::makeBlock(kFaceCyclesDx, kFaceCyclesDy, kFaceCyclesDz));
  ASSERT_EQ(fixtures::cutBox(body.data(), 0.02, 0.02, 0.03, 0.08, 0.04, kFaceCyclesDz + 0.01), 0);
  const std::vector<int> walls = WallsIn(body, 0.02, 0.02, 0.08, 0.04);
  ASSERT_EQ(walls.size(), 4u);
  const int before = SessionParts();
  AFRList<AFRList<int>*> cycles;
  EXPECT_EQ(FRFaceUtil().CreateFaceCycles(ListOf(walls), FRUnitVector(0, 0, 1), cycles), 0);
  EXPECT_EQ(cycles.num_entry(), 0);
  EXPECT_EQ(SessionParts(), before);
}

TEST_F(FaceCycles, TwoSeparateRingsAreNotOneContour) {
  MOD_BODY body(fixtures::makeBlock(kFaceCyclesDx, kFaceCyclesDy, kFaceCyclesDz));
  ASSERT_EQ(fixtures::cutBox(body.data(), 0.01, 0.02, 0.03, 0.04, 0.04, kFaceCyclesDz + 0.01), 0);
  ASSERT_EQ(fixtures::cutBox(body.data(), 0.06, 0.02, 0.03, 0.09, 0.04, kFaceCyclesDz + 0.01), 0);
  const std::vector<int> walls = WallsIn(body, 0.01, 0.02, 0.09, 0.04);
  ASSERT_EQ(walls.size(), 8u);
  AFRList<AFRList<int>*> cycles;
  EXPECT_EQ(FRFaceUtil().CreateFaceCycles(ListOf(walls), FRUnitVector(0, 0, 1), cycles), 0);
  EXPECT_EQ(cycles.num_entry(), 0);
}

TEST_F(FaceCycles, APocketSteppingUpOverARibGivesACycleForEachPart) {
  // Two pockets 10 mm deep either side of x = 45..55 mm, joined over a rib 5 mm lower than
  // the top: seen from below, the rib's two sides split the outline into three parts.
  MOD_BODY body(fixtures::makeBlock(kFaceCyclesDx, kFaceCyclesDy, kFaceCyclesDz));
  const double top = kFaceCyclesDz + 0.01;
  ASSERT_EQ(fixtures::cutBox(body.data(), 0.020, 0.02, 0.030, 0.045, 0.04, top), 0);
  ASSERT_EQ(fixtures::cutBox(body.data(), 0.055, 0.02, 0.030, 0.080, 0.04, top), 0);
  ASSERT_EQ(fixtures::cutBox(body.data(), 0.045, 0.02, 0.035, 0.055, 0.04, top), 0);
  const std::vector<int> walls = WallsIn(body, 0.02, 0.02, 0.08, 0.04);
  const int ribLeft = FaceWithBox(body, 0.045, 0.02, 0.03, 0.045, 0.04, 0.035);
  const int ribRight = FaceWithBox(body, 0.055, 0.02, 0.03, 0.055, 0.04, 0.035);
  ASSERT_NE(ribLeft, 0);
  ASSERT_NE(ribRight, 0);
  // Every wall but the rib's sides stands on the outline.
  std::vector<int> outline;
  for (const int w : walls) {
    if (w != ribLeft && w != ribRight) outline.push_back(w);
  }
  // Over the rib: its two sides and the long walls' pieces between x = 45 and 55 mm.
  std::vector<int> overRib = FacesWhere(body, [](const FRBox& b) {
    return Within(0, 0.045, 0.055)(b) && Within(1, 0.02, 0.04)(b) && b.high().z() > b.low().z();
  });

  const int before = SessionParts();
  AFRList<AFRList<int>*> cycles;
  ASSERT_EQ(FRFaceUtil().CreateFaceCycles(ListOf(walls), FRUnitVector(0, 0, 1), cycles), 1);
  EXPECT_EQ(SessionParts(), before);
  ASSERT_EQ(cycles.num_entry(), 3);
  EXPECT_TRUE(SameSet(TagsOf(*cycles[0]), outline));
  const bool ribSecond = SameSet(TagsOf(*cycles[1]), overRib);
  EXPECT_TRUE(ribSecond || SameSet(TagsOf(*cycles[2]), overRib));
  // The remaining part: one pocket's three outline walls and the rib side facing it.
  const AFRList<int>& pocket = *cycles[ribSecond ? 2 : 1];
  EXPECT_EQ(pocket.num_entry(), 4);
  EXPECT_TRUE(pocket.find(ribLeft) != pocket.find(ribRight));
  DeleteCycles(cycles);
}

}  // namespace
}  // namespace fr::geomutil_test
