// Face sets the blind and through clues grow from milled blocks, with the feature type,
// sub-type and volume type a machinist would give each.

#include "CoreTestSupport.h"
#include "base/containers/AFR_Lin_List.h"
#include "core/AfrLoop.h"
#include "core/facesets/AfrClueGrowers.h"
#include "core/facesets/AfrFaceSetWalks.h"
#include "core/features/AfrAtomicFeature.h"
#include "core/features/AfrClueFaceSet.h"
#include "fixtures/CoreFixtures.h"
#include "fixtures/HoleFixtures.h"
#include "fixtures/PartFixtures.h"

#include <memory>
#include <vector>

namespace fr::core_test {
namespace {
using namespace fr::fixtures;

struct Grown {
  int feaType, subType, volumeType;
  int firstEnds, secondEnds, sides, sharedSides;
};

std::ostream& operator<<(std::ostream& os, const Grown& g) {
  return os << "{type " << g.feaType << ", sub " << g.subType << ", volume " << g.volumeType
            << ", lists " << g.firstEnds << "/" << g.secondEnds << "/" << g.sides << "/"
            << g.sharedSides << "}";
}
bool operator==(const Grown& a, const Grown& b) {
  return a.feaType == b.feaType && a.subType == b.subType && a.volumeType == b.volumeType &&
         a.firstEnds == b.firstEnds && a.secondEnds == b.secondEnds && a.sides == b.sides &&
         a.sharedSides == b.sharedSides;
}

Grown Describe(const AFR_CLUE_FACESET& set) {
  const AFR_FEATURE_DESC& d = set.GetDesc();
  return {d.feaType,
          d.feaSubType,
          d.volumeType,
          set.GetFirstEndCount(),
          set.GetSecondEndCount(),
          set.GetSideCount(),
          set.GetSharedSideCount()};
}

class GrowerTest : public CoreTest {
 protected:
  static PK_BODY_t Block() { return makeBlock(0.1, 0.06, 0.04); }
  static PK_BODY_t Cut(double x0, double y0, double z0, double x1, double y1, double z1) {
    PK_BODY_t body = Block();
    EXPECT_EQ(cutBox(body, x0, y0, z0, x1, y1, z1), 0);
    return body;
  }
};

// A 40 x 20 x 10 mm pocket from its floor: the four walls meet the floor along pocket
// edges and the top along convex ones: a blind depression opening in the top.
TEST_F(GrowerTest, BlindPocket) {
  auto model = Classified(Cut(0.03, 0.02, 0.03, 0.07, 0.04, 0.041));
  AFR_FACE* floor = FaceAt(*model, 0.05, 0.03, 0.03);
  AFR_CLUE_FACESET* raw = nullptr;
  ASSERT_EQ(GrowBlindPocketFaceSet(floor, raw), 1);
  std::unique_ptr<AFR_CLUE_FACESET> set(raw);
  EXPECT_EQ(Describe(*set), (Grown{FEA_HOLE, FEA_BLIND, VOLUME_DEPRESSION, 1, 1, 4, 0}));
  EXPECT_EQ(set->GetFirstEndFace(0), floor);
  EXPECT_EQ(set->GetSecondEndFace(0), FaceAt(*model, 0.01, 0.01, 0.04));
  EXPECT_EQ(set->GetDesc().sideLoopOption, 0);
  EXPECT_EQ(set->GetReclassifyNeighbours(), 0);
  EXPECT_EQ(set->GetMode(), 5);

  // Sub-type preferences: blind must be enabled once the preference is on.
  {
    ControlScope preference(AFR_FEATURE_SUB_TYPE_PREFERENCE, 1);
    AFR_CLUE_FACESET* refused = nullptr;
    EXPECT_EQ(GrowBlindPocketFaceSet(floor, refused), 0);
    EXPECT_EQ(refused, nullptr);
    ControlScope blind(AFR_BLIND_TYPE, 1);
    EXPECT_EQ(GrowBlindPocketFaceSet(floor, refused), 1);
    delete refused;
  }
}

// The pocket reaches into a step: its walls meet top faces at two heights, which do not
// make one opening.
TEST_F(GrowerTest, PocketOpeningAtTwoHeightsIsRefused) {
  PK_BODY_t body = Cut(0.05, -0.001, 0.035, 0.101, 0.061, 0.041);
  ASSERT_EQ(cutBox(body, 0.03, 0.02, 0.025, 0.07, 0.04, 0.041), 0);
  auto model = Classified(body);
  AFR_FACE* floor = FaceAt(*model, 0.05, 0.03, 0.025);
  ASSERT_NE(floor, nullptr);
  AFR_CLUE_FACESET* set = nullptr;
  EXPECT_EQ(GrowBlindPocketFaceSet(floor, set), 0);
  EXPECT_EQ(set, nullptr);
}

// A 40 x 20 mm boss 10 mm high from its top: the walls meet the top along convex edges and
// the base along pocket edges: a protrusion, refused when only depressions are wanted.
TEST_F(GrowerTest, Boss) {
  auto model = Classified(makeRectBossBlock(0.1, 0.06, 0.04, 0.03, 0.02, 0.07, 0.04, 0.01));
  AFR_FACE* top = FaceAt(*model, 0.05, 0.03, 0.05);
  AFR_CLUE_FACESET* raw = nullptr;
  ASSERT_EQ(GrowBlindPocketFaceSet(top, raw), 1);
  std::unique_ptr<AFR_CLUE_FACESET> set(raw);
  EXPECT_EQ(Describe(*set), (Grown{FEA_HOLE, FEA_BLIND, VOLUME_PROTRUSION, 1, 1, 4, 0}));
  EXPECT_EQ(set->GetSecondEndFace(0), FaceAt(*model, 0.01, 0.01, 0.04));

  ControlScope preference(AFR_FEATURE_VOLUME_TYPE_PREFERENCE, 1);
  ControlScope depressions(AFR_DEPRESSION_TYPE, 1);
  AFR_CLUE_FACESET* refused = nullptr;
  EXPECT_EQ(GrowBlindPocketFaceSet(top, refused), 0);
  EXPECT_EQ(refused, nullptr);
}

// A round blind hole: the floor's loop closes on the hole's wall, so the round hole grower
// walks the wall to the top face; none is grown when round holes are not wanted.
TEST_F(GrowerTest, RoundBlindHole) {
  auto model = Classified(makeBlindHoleBlock(0.1, 0.06, 0.04, 0.05, 0.03, 0.005, 0.015));
  AFR_FACE* floor = FaceAt(*model, 0.05, 0.03, 0.025);
  AFR_FACE* wall = FaceAt(*model, 0.055, 0.03, 0.03);
  ASSERT_EQ(LoopClosesOnOneFace(floor->GetLoops()), 1);
  AFR_CLUE_FACESET* raw = nullptr;
  ASSERT_EQ(GrowBlindPocketFaceSet(floor, raw), 1);
  std::unique_ptr<AFR_CLUE_FACESET> set(raw);
  EXPECT_EQ(Describe(*set), (Grown{FEA_HOLE, FEA_BLIND, VOLUME_DEPRESSION, 1, 1, 1, 0}));
  EXPECT_EQ(set->GetSideFace(0), wall);
  EXPECT_EQ(set->GetSecondEndFace(0), FaceAt(*model, 0.01, 0.01, 0.04));

  ControlScope preference(AFR_FEATURE_TYPE_PREFERENCE, 1);
  ControlScope holes(AFR_HOLE_FEATURE_TYPE_PREFERENCE, 1);
  ControlScope pockets(AFR_HOLE_POCKET_FEATURE_TYPE, 1);
  AFR_CLUE_FACESET* refused = nullptr;
  EXPECT_EQ(GrowBlindPocketFaceSet(floor, refused), 0);
  EXPECT_EQ(refused, nullptr);
}

// Through holes from the inner loop of the face they open in: a round one walks its wall to
// the face it leaves through; a rectangular one collects its four walls.
TEST_F(GrowerTest, ThroughHoles) {
  const struct {
    const char* name;
    PK_BODY_t body;
    double topZ, bottomZ;
    Grown expected;
  } kCases[] = {
      {"round",
       makeThroughHolePlate(HolePlate{}, 0.005),
       0.02,
       0.0,
       {FEA_HOLE, FEA_THROUGH, VOLUME_DEPRESSION, 1, 1, 1, 0}},
      {"rectangular",
       Cut(0.03, 0.02, -0.001, 0.07, 0.04, 0.041),
       0.04,
       0.0,
       {FEA_HOLE, FEA_THROUGH, VOLUME_DEPRESSION, 1, 1, 4, 0}},
  };
  for (const auto& c : kCases) {
    auto model = Classified(c.body);
    AFR_FACE* top = FaceAt(*model, 0.001, 0.001, c.topZ);
    ASSERT_NE(top, nullptr) << c.name;
    ASSERT_EQ(top->GetClueType(), THRO_HOLE) << c.name;
    AFR_CLUE_FACESET* raw = nullptr;
    ASSERT_EQ(GrowThroughPocketFaceSet(top->GetLoops()->GetNext(), raw, 0), 1) << c.name;
    std::unique_ptr<AFR_CLUE_FACESET> set(raw);
    EXPECT_EQ(Describe(*set), c.expected) << c.name;
    EXPECT_EQ(set->GetFirstEndFace(0), top) << c.name;
    EXPECT_EQ(set->GetSecondEndFace(0), FaceAt(*model, 0.001, 0.001, c.bottomZ)) << c.name;
  }
}

// A 20 x 10 mm slot from x = 50 mm out through the end at x = 100 mm: three walls, the open
// end the floor meets along a convex edge, the top round the opening.
TEST_F(GrowerTest, BlindSlot) {
  auto model = Classified(Cut(0.05, 0.02, 0.03, 0.101, 0.04, 0.041));
  AFR_FACE* floor = FaceAt(*model, 0.07, 0.03, 0.03);
  ASSERT_EQ(floor->GetClueType(), BLIND_DB_SLOT);
  AFR_CLUE_FACESET* raw = nullptr;
  ASSERT_EQ(GrowBlindSlotFaceSet(floor, raw), 1);
  std::unique_ptr<AFR_CLUE_FACESET> set(raw);
  EXPECT_EQ(Describe(*set), (Grown{FEA_SLOT, FEA_BLIND, VOLUME_DEPRESSION, 1, 1, 3, 1}));
  EXPECT_EQ(set->GetSharedSideFace(0), FaceAt(*model, 0.1, 0.01, 0.01));
  EXPECT_EQ(set->GetSecondEndFace(0), FaceAt(*model, 0.01, 0.01, 0.04));
}

// A 30 x 20 x 10 mm notch at the corner (100, 0, 40): two walls, the two block sides it opens
// on as ends, the top.
TEST_F(GrowerTest, BlindCornerSlot) {
  auto model = Classified(Cut(0.07, -0.001, 0.03, 0.101, 0.02, 0.041));
  AFR_FACE* floor = FaceAt(*model, 0.085, 0.01, 0.03);
  ASSERT_EQ(floor->GetClueType(), BLIND_DB_C_SLOT);
  AFR_CLUE_FACESET* raw = nullptr;
  ASSERT_EQ(GrowBlindCornerSlotFaceSet(floor, raw), 1);
  std::unique_ptr<AFR_CLUE_FACESET> set(raw);
  EXPECT_EQ(Describe(*set), (Grown{FEA_CORNER_SLOT, FEA_BLIND, VOLUME_DEPRESSION, 1, 1, 2, 2}));
  EXPECT_EQ(set->GetSecondEndFace(0), FaceAt(*model, 0.01, 0.05, 0.04));
}

// Opening loops: one closing on a closed face is round; a pocket's floor loop is not.
TEST_F(GrowerTest, LoopClosesOnOneFace) {
  auto pocket = Classified(Cut(0.03, 0.02, 0.03, 0.07, 0.04, 0.041));
  EXPECT_EQ(LoopClosesOnOneFace(FaceAt(*pocket, 0.05, 0.03, 0.03)->GetLoops()), 0);
  EXPECT_EQ(LoopClosesOnOneFace(nullptr), 0);
  auto hole = Classified(makeThroughHolePlate(HolePlate{}, 0.005));
  EXPECT_EQ(LoopClosesOnOneFace(FaceAt(*hole, 0.001, 0.001, 0.02)->GetLoops()->GetNext()), 1);
}

TEST_F(GrowerTest, MultiChainCheckFollowsItsControl) {
  auto model = Classified(Cut(0.03, 0.02, 0.03, 0.07, 0.04, 0.041));
  AFR_Lin_List walls, tops;
  walls.push(FaceAt(*model, 0.05, 0.02, 0.035));
  tops.push(FaceAt(*model, 0.01, 0.01, 0.04));
  ControlScope off(AFR_MULTI_CHAIN_CSF_CHECK, 0);
  EXPECT_EQ(CheckMultiChainWalls(walls, tops), 0);
  EXPECT_EQ(walls.num_entry(), 1);
}

}  // namespace
}  // namespace fr::core_test

namespace fr::core_test {
namespace {

// The shared walks of the face-set algorithms, on the pocket.
TEST_F(GrowerTest, FaceSetWalks) {
  auto model = Classified(Cut(0.03, 0.02, 0.03, 0.07, 0.04, 0.041));
  AFR_FACE* floor = FaceAt(*model, 0.05, 0.03, 0.03);
  AFR_FACE* top = FaceAt(*model, 0.01, 0.01, 0.04);
  AFR_Lin_List walls, none, moved;
  ASSERT_EQ(faceset_collect_dfs0_walls(floor, walls), 1);
  EXPECT_EQ(walls.num_entry(), 4);
  EXPECT_EQ(faceset_collect_dfs0_walls(nullptr, walls), 0);

  // No qualifying pair: agreement holds, the sense check does not.
  EXPECT_EQ(faceset_convexity_agrees(none, walls), 1);
  EXPECT_EQ(faceset_convexity_check(none, walls, 0), 0);
  EXPECT_EQ(faceset_convexity_check(none, walls, 1), 0);
  // The walls meet the top convexly, the floor along pocket edges.
  AFR_Lin_List tops, floors;
  tops.push(top);
  floors.push(floor);
  EXPECT_EQ(faceset_convexity_agrees(walls, tops), 1);
  EXPECT_EQ(faceset_convexity_check(floors, walls, 1), 1);
  EXPECT_EQ(faceset_convexity_check(tops, walls, 0), 1);
  EXPECT_EQ(faceset_edge_convexity_through_blends(floor, walls, 1), CONVEX);
  EXPECT_EQ(faceset_edge_convexity_through_blends(top, walls, 0), CONCAVE);
  EXPECT_EQ(faceset_edge_convexity_through_blends(floor, tops, 0), UNKNOWN_ANGLE);
  EXPECT_EQ(faceset_adjacent_walls_have_dts6(walls), 0);
  EXPECT_EQ(faceset_contour_closed(floor, walls, none, none), 1);
  EXPECT_EQ(faceset_contour_closed(top, walls, none, none), 0);

  // Against an empty reference every wall is detached.
  AFR_Lin_List copy = walls;
  EXPECT_EQ(faceset_move_detached_walls(copy, none, moved), 1);
  EXPECT_EQ(copy.num_entry(), 0);
  ASSERT_EQ(moved.num_entry(), 4);
  EXPECT_EQ(static_cast<AFR_FACE*>(moved[0])->GetFaceType(), S_CSF);

  // Walls of one clue type with as many edges and fewer transitions: none beats the floor.
  AFR_FACE* picked = nullptr;
  EXPECT_EQ(faceset_pick_simplest_face(floor, walls, picked), 0);
  AFR_FACE* first = nullptr;
  AFR_FACE* second = nullptr;
  faceset_pick_two_touching(floors, walls, first, second);
  EXPECT_EQ(first, walls[0]);
  EXPECT_EQ(second, walls[1]);
}

}  // namespace
}  // namespace fr::core_test
