// Pockets cut from two directions into each other: how the pocket mapper splits interacting
// pockets by direction and which direction it rebuilds, on records and features made in
// code.

#include "features/CMfgFeatureFactory.h"
#include "features/CMfgMillingFeature.h"
#include "kernel/pk.h"
#include "mappers/CMfgMcPocketMapper.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

namespace fr::mappers_test {
namespace {

AFRList<int> FaceList(std::initializer_list<int> faces) {
  AFRList<int> out;
  for (int f : faces) out.push(f);
  return out;
}

class PocketInteraction : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(PK_SESSION_reset(), 0); }
  CMfgFeature* Pocket(double x, double y, double z) {
    auto* f = dynamic_cast<CMfgMillingFeature*>(
        CMfgFeatureFactory().CreateFeature(MFG_POCKET_FEATURE, nullptr));
    const double axis[3] = {x, y, z};
    f->SetAxis(axis);
    owned.emplace_back(f);
    return f;
  }
  std::vector<std::unique_ptr<CMfgFeature>> owned;
};

TEST_F(PocketInteraction, GroupsSplitByTheDirectionTheirPocketsAreCutFrom) {
  const struct {
    const char* name;
    std::vector<std::vector<double>> axes;
    int result;
    int inA, inB;
  } cases[] = {
      {"one direction", {{0, 0, -1}, {0, 0, -2}}, 1, 2, 0},
      {"top and side", {{0, 0, -1}, {1, 0, 0}, {0, 0, -1}}, 2, 2, 1},
      {"top and bottom", {{0, 0, -1}, {0, 0, 1}}, 2, 1, 1},
      {"three directions", {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}, 3, -1, -1},
  };
  CMfgMcPocketMapper mapper;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CMfgList<CMfgObject*> group, a, b;
    for (const auto& axis : c.axes) group.AddTail(Pocket(axis[0], axis[1], axis[2]));
    EXPECT_EQ(mapper.SplitByAxis(group, a, b), c.result);
    if (c.result == 3) continue;
    EXPECT_EQ(a.GetCount(), c.inA);
    EXPECT_EQ(b.GetCount(), c.inB);
  }
}

TEST_F(PocketInteraction, TheDirectionWhoseWallsTheOtherCutsIsRebuilt) {
  // Face tags stand for faces; no kernel body is read. A's pocket has walls 1, 2 and the
  // shared end face 10; B's walls 10 and 3 (A's top face is one of B's walls) and the shared
  // end face 20.
  CMfgMcPocketInfo a, b;
  a.m_WallFaces = FaceList({1, 2});
  a.m_SharedEndFaces = FaceList({10});
  b.m_WallFaces = FaceList({10, 3});
  b.m_SharedEndFaces = FaceList({20});
  AFRList<CMfgMcPocketInfo*> recordsA, recordsB;
  recordsA.push(&a);
  recordsB.push(&b);
  CMfgMcPocketMapper mapper;
  EXPECT_EQ(mapper.ChooseGroupToRebuild(recordsA, recordsB), 2);
  EXPECT_EQ(mapper.ChooseGroupToRebuild(recordsB, recordsA), 1);
  // Each cuts the other's walls: neither is preferred...
  a.m_WallFaces = FaceList({1, 20});
  EXPECT_EQ(mapper.ChooseGroupToRebuild(recordsA, recordsB), 0);
  // ...unless one's walls also meet the other's end fillets: then the other is rebuilt.
  b.m_BottomFilletFaces = FaceList({1});
  EXPECT_EQ(mapper.ChooseGroupToRebuild(recordsA, recordsB), 2);
  // Cutting none: nothing to choose.
  a.m_WallFaces = FaceList({1, 2});
  b.m_WallFaces = FaceList({3});
  EXPECT_EQ(mapper.ChooseGroupToRebuild(recordsA, recordsB), 0);
}

TEST_F(PocketInteraction, InterpretationsWithoutBothProfilesArePrunedFromTheChain) {
  auto* head = dynamic_cast<CMfgMillingFeature*>(Pocket(0, 0, -1));
  auto* profiled = new CMfgSlotFeature();
  auto* bare = new CMfgSlotFeature();
  profiled->SetTopProfileSheet(0);
  head->SetNextInterpretation(bare);
  bare->SetNextInterpretation(profiled);
  CMfgMcPocketMapper mapper;
  mapper.PruneInterpretations(head);
  CMfgFeature* next = nullptr;
  head->GetNextInterpretation(next);
  // Neither has both sheets: the chain ends at the feature.
  EXPECT_EQ(next, nullptr);
}

}  // namespace
}  // namespace fr::mappers_test
