// Pockets cut from two directions into each other: how the pocket mapper splits interacting
// pockets by direction and which direction it rebuilds, on records and features made in
// code.

#include "features/CMfgFeatureFactory.h"
#include "features/CMfgMillingFeature.h"
#include "fixtures/IslandSlotFixtures.h"
#include "kernel/pk.h"
#include "mappers/CMfgControls.h"
#include "mappers/CMfgMapperContext.h"
#include "mappers/CMfgMcPocketMapper.h"
#include "mappers/CMfgProcess.h"
#include "modeler/topology/MDLBody.h"

#include <gtest/gtest.h>

#include <algorithm>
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

namespace fr::mappers_test {
namespace {

class IslandSlotProcess : public CMfgProcess {
 public:
  int Run(int&, CMfgList<CMfgObject*>&, int&) override { return 0; }
};

TEST_F(PocketInteraction, ASlotRoundIslandsKeepsItsDepthAndTheIslandsTheirHeights) {
  // A slot 20 mm wide and 8 mm deep across a 100 x 60 x 30 mm block, with islands 4 and 6 mm
  // high on its floor. The slot's depth runs to the block's top, not to an island's.
  const double dz = 0.03, depth = 0.008, h1 = 0.004, h2 = 0.006;
  int host = fixtures::makeSlotWithTwoIslandsBlock(0.1, 0.06, dz, 0.02, 0.04, depth, 0.008, h1, h2);
  ASSERT_NE(host, 0);
  IslandSlotProcess process;
  CMfgControls controls;
  CMfgPocketControls pocket;
  controls.GetPocketControls(pocket);
  pocket.SetAllowOpenSlotsWithIslands(1);
  controls.SetPocketControls(pocket);
  process.SetControls(controls);
  int working = MOD_BODY(host).copy().data();
  CMfgMapperContext context(host);
  context.SetFaceMap(CMfgMapperContext::BuildFaceMap(working, host));
  CMfgMcPocketMapper mapper;
  mapper.SetProcess(&process);
  mapper.SetFilletedPocketFlag(1);
  CMfgList<CMfgObject*> out;
  int newBody = 0;
  ASSERT_EQ(mapper.Map(working, out, newBody, &context), 1);
  std::vector<double> bosses, slots;
  auto pos = out.GetHeadPosition();
  while (pos) {
    auto* f = dynamic_cast<CMfgMillingFeature*>(out.GetNext(pos));
    if (f && f->GetType() == MFG_BOSS_FEATURE) bosses.push_back(f->GetMaxDepth());
    if (f && f->GetType() == MFG_SLOT_FEATURE) slots.push_back(f->GetMaxDepth());
  }
  while (!out.IsEmpty()) delete out.RemoveHead();
  std::sort(bosses.begin(), bosses.end());
  ASSERT_EQ(bosses.size(), 2u);
  EXPECT_NEAR(bosses[0], h1, 1e-6);
  EXPECT_NEAR(bosses[1], h2, 1e-6);
  ASSERT_EQ(slots.size(), 1u);
  EXPECT_NEAR(slots[0], depth, 1e-6);
}

}  // namespace
}  // namespace fr::mappers_test
