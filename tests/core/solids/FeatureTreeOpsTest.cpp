// Operations on the feature tree of nested features: a boss standing in a pocket with a hole in
// the boss's top, and a hole in the pocket's floor. Solids are blocks whose volumes follow from
// their sizes.

#include "SolidsTestSupport.h"
#include "core/features/AfrAtomicFeature.h"
#include "core/solids/shapes/AfrFeatureList.h"
#include "core/solids/shapes/AfsShape.h"
#include "fixtures/SolidsFixtures.h"
#include "kernel/pk.h"
#include "modeler/handles/MILControls.h"
#include "modeler/topology/MDLBody.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using fr::solids_test::Volume;

constexpr double kStock = 0.1 * 0.1 * 0.02;
constexpr double kPocket = 0.06 * 0.06 * 0.01;  // [0.02, 0.08]^2, 10 mm deep from the top
constexpr double kBoss = 0.01 * 0.01 * 0.01;    // [0.04, 0.05]^2 on the pocket floor
constexpr double kHole = 0.01 * 0.01 * 0.005;   // under the pocket floor, and in the boss

MOD_BODY FeatureTreeOpsBlock(double x0, double y0, double z0, double dx, double dy, double dz) {
  const PK_AXIS2_sf_t frame{{x0 + dx / 2, y0 + dy / 2, z0}, {0, 0, 1}, {1, 0, 0}};
  PK_BODY_t body = 0;
  EXPECT_EQ(PK_BODY_create_solid_block(dx, dy, dz, &frame, &body), 0);
  return MOD_BODY(body);
}

class FeatureTreeOpsTest : public fr::solids_test::SolidsTest {
 protected:
  void SetUp() override {
    SolidsTest::SetUp();
    // List order: pocket, boss, pocket hole, boss hole (ids 5, 6, 3, 7).
    pocket = Add(5, VOLUME_DEPRESSION, FeatureTreeOpsBlock(0.02, 0.02, 0.01, 0.06, 0.06, 0.01));
    boss = Add(6, VOLUME_PROTRUSION, FeatureTreeOpsBlock(0.04, 0.04, 0.01, 0.01, 0.01, 0.01));
    floorHole =
        Add(3, VOLUME_DEPRESSION, FeatureTreeOpsBlock(0.06, 0.06, 0.005, 0.01, 0.01, 0.005));
    bossHole = Add(7, VOLUME_DEPRESSION, FeatureTreeOpsBlock(0.04, 0.04, 0.015, 0.01, 0.01, 0.005));
    Link(boss, pocket, INTER_END_ON_FLOOR, INTER_FLOOR_UNDER_END);
    Link(floorHole, pocket, INTER_END_ON_FLOOR, INTER_FLOOR_UNDER_END);
    Link(bossHole, boss, INTER_END_ON_FLOOR, INTER_FLOOR_UNDER_END);
    list.BuildFeatureTree();
  }

  AFS* Add(int id, VOLUME_TYPE sense, const MOD_BODY& solid) {
    auto* f = new AFR_ATOMIC_FEATURE(id);
    f->SetFeaType(FEA_HOLE);
    f->SetFeaSubType(FEA_BLIND);
    f->SetVolumeType(sense);
    f->SetSolid(solid);
    auto* s = new AFS(f, nullptr, nullptr);
    list.push(s);
    return s;
  }
  static void Link(AFS* child, AFS* parent, INTER_TYPE up, INTER_TYPE down) {
    AFRList<AFR_FACE_NODE*> none;
    (void)child->GetFeature()->AddInteraction(
        new AFR_INTERACTION(parent->GetFeature(), none, up, nullptr));
    (void)parent->GetFeature()->AddInteraction(
        new AFR_INTERACTION(child->GetFeature(), none, down, nullptr));
  }
  std::vector<const AFS*> Children(const AFS* shape) const {
    std::vector<const AFS*> out;
    const AFR_FEATURE_TREE_NODE* node = shape ? list.FindNode(shape) : list.GetTreeRoot();
    for (const AFR_FEATURE_TREE_NODE* c = node ? node->firstChild : nullptr; c;
         c = c->nextSibling) {
      out.push_back(c->data);
    }
    return out;
  }

  AFR_FEATURE_LIST list;
  AFS* pocket = nullptr;
  AFS* boss = nullptr;
  AFS* floorHole = nullptr;
  AFS* bossHole = nullptr;
};

TEST_F(FeatureTreeOpsTest, ParentQueries) {
  ASSERT_EQ(Children(pocket), (std::vector<const AFS*>{boss, floorHole}));
  EXPECT_EQ(AFR_FEATURE_LIST::CountParents(pocket), 0);
  EXPECT_EQ(AFR_FEATURE_LIST::CountParents(bossHole), 1);
  EXPECT_EQ(AFR_FEATURE_LIST::CountParents(nullptr), 0);
  // The floor hole (id 3) has the later pocket (id 5) as parent; the boss hole (id 7) has only
  // the earlier boss (id 6).
  EXPECT_EQ(list.LastEarlierParent(2), pocket);
  EXPECT_EQ(list.LastEarlierParent(3), nullptr);
  AFR_Lin_List children;
  list.CollectProtrusionChildren(pocket, children);
  ASSERT_EQ(children.num_entry(), 1);
  EXPECT_NE(children.find(boss), 0);
  // A protrusion with two parents is not a child of a depression it merely stands on.
  Link(boss, floorHole, INTER_SIDE_ON_WALL, INTER_WALL_UNDER_SIDE);
  EXPECT_EQ(AFR_FEATURE_LIST::CountParents(boss), 2);
  AFR_Lin_List none;
  list.CollectProtrusionChildren(floorHole, none);
  EXPECT_EQ(none.num_entry(), 0);
}

TEST_F(FeatureTreeOpsTest, FoldingTheBossCutsItFromThePocket) {
  EXPECT_EQ(list.FoldProtrusions(), 1);
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.FindFeature(6), nullptr);
  EXPECT_NEAR(Volume(pocket->GetFeature()->GetSolid()), kPocket - kBoss, 1e-12);
  // The boss's hole moves up to the end of the pocket's children.
  EXPECT_EQ(Children(pocket), (std::vector<const AFS*>{floorHole, bossHole}));
  EXPECT_NEAR(Volume(bossHole->GetFeature()->GetSolid()), kHole, 1e-12);
}

TEST_F(FeatureTreeOpsTest, RemovingASubtreeDropsItsShapesButLeavesTheSolid) {
  const MOD_BODY kept = pocket->GetFeature()->GetSolid();
  AFS* lone = Add(9, VOLUME_DEPRESSION, MOD_BODY());
  list.BuildFeatureTree();
  EXPECT_EQ(list.RemoveFeatureSubtree(nullptr), 0);
  EXPECT_EQ(list.RemoveFeatureSubtree(pocket), 1);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.At(0), lone);
  EXPECT_EQ(Children(nullptr), (std::vector<const AFS*>{lone}));
  // The pocket's solid is the caller's now.
  EXPECT_NEAR(Volume(kept), kPocket, 1e-12);
  MOD_BODY doomed = kept;
  (void)doomed.delete_body();
}

TEST_F(FeatureTreeOpsTest, SuppressingThePocketFillsThePart) {
  const double none[4] = {0, 0, 0, 0};
  MOD_BODY part(fr::fixtures::makeProfilePocketBlock(
      0.1, 0.1, 0.02, fr::fixtures::roundedRectOutline(0.02, 0.02, 0.06, 0.06, none), 0.01));
  ASSERT_FALSE(part.isNULL());
  ASSERT_NEAR(Volume(part), kStock - kPocket, 1e-12);
  // Without a solid there is nothing to put back: nothing changes.
  AFS* empty = Add(9, VOLUME_DEPRESSION, MOD_BODY());
  EXPECT_EQ(list.SuppressFeature(empty, part), 0);
  EXPECT_EQ(list.Count(), 5);
  EXPECT_EQ(list.SuppressFeature(pocket, part), 1);
  EXPECT_NEAR(Volume(part), kStock, 1e-12);
  // The pocket and its tree nodes go; the shapes below stay listed.
  EXPECT_EQ(list.Count(), 4);
  EXPECT_EQ(list.FindFeature(5), nullptr);
  EXPECT_EQ(list.FindNode(boss), nullptr);
  EXPECT_EQ(list.FindFeature(6), boss);
  // A protrusion is taken away again.
  EXPECT_EQ(list.SuppressFeature(boss, part), 1);
  EXPECT_NEAR(Volume(part), kStock - kBoss, 1e-12);
}

}  // namespace
