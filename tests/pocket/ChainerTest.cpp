// Chaining pockets into clusters by direction and ordering each cluster: children before
// their parents, deepest first, ties by number.

#include "PocketTestSupport.h"
#include "fixtures/PartFixtures.h"
#include "pocket/McPocketAttribs.h"
#include "pocket/McPocketChainer.h"
#include "pocket/McPocketMessages.h"
#include "pocket/McPocketSetup.h"

#include <gtest/gtest.h>

namespace fr::pocket_test {
namespace {

class Chaining : public PocketTest {
 protected:
  // A pocket with its direction, base point, id and kind; feature faces when walls.
  FRMcPocketFeature* Pocket(const FRVector& direction, const FRPosition& base, int id,
                            int kind = McPocketKindBlind, bool walls = true) {
    // Allocated on the heap because CreateChains takes the pockets over: it either puts them into
    // a cluster or deletes them.
    auto* p = new FRMcPocketFeature();
    p->m_direction = direction;
    p->m_basePoint = base;
    p->m_id = id;
    p->m_kind = kind;
    // A made-up number, different for each id. It makes the list of feature faces non-empty, which
    // decides whether a lone blind pocket is kept.
    if (walls) p->m_featureFaces.push(1000 + id);
    return p;
  }
};

const FRVector kDown(0, 0, -1);

TEST_F(Chaining, DirectionsSplitClustersAndLoneEmptyPocketsGo) {
  struct Case {
    const char* what;
    FRVector second;
    int kind;
    bool walls;
    int volumeMode;
    int clusters;
  };
  // The first pocket points down and has a wall, so it gives one cluster in every case. A result
  // of 1 therefore means that the second pocket either joined it, as with the tilt of 0.00005, or
  // was dropped, as with the empty blind pocket. A result of 2 means that it got a cluster of its
  // own.
  const Case cases[] = {
      {"opposite directions", FRVector(0, 0, 1), McPocketKindBlind, true, 0, 2},
      {"within tolerance", FRVector(0.00005, 0, -1), McPocketKindBlind, true, 0, 1},
      {"lone empty blind pocket dropped", FRVector(1, 0, 0), McPocketKindBlind, false, 0, 1},
      {"lone reversed blind kept", FRVector(1, 0, 0), McPocketKindReversedBlind, false, 0, 2},
      {"volume mode keeps lone pockets", FRVector(1, 0, 0), McPocketKindBlind, false, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AFRList<FRMcPocketFeature*> pockets;
    pockets.push(Pocket(kDown, FRPosition(), 1));
    pockets.push(Pocket(c.second, FRPosition(), 2, c.kind, c.walls));
    Clusters clusters;
    McPocketChainer chainer;
    chainer.SetVolumeMode(c.volumeMode);
    // Dropping a pocket still counts as success.
    EXPECT_EQ(chainer.CreateChains(pockets, clusters.list), 1);
    EXPECT_EQ(clusters.list.num_entry(), c.clusters);
  }
}

TEST_F(Chaining, HostStopLeavesNoPocketBehind) {
  RecordingHost host;
  // Stops at the first report that a chain was made. The three directions differ, so at that point
  // one pocket is in a cluster and two are still waiting.
  host.StopAt(FRMcPocketProgressRows::FRMCPOCKET_POST_CHAIN_CREATE, 1);
  AFRList<FRMcPocketFeature*> pockets;
  pockets.push(Pocket(kDown, FRPosition(), 1));
  pockets.push(Pocket(FRVector(1, 0, 0), FRPosition(), 2));
  pockets.push(Pocket(FRVector(0, 1, 0), FRPosition(), 3));
  Clusters clusters;
  EXPECT_EQ(McPocketChainer().CreateChains(pockets, clusters.list), 1);
  // The pockets not clustered are deleted (the sanitizer sees any left).
  EXPECT_EQ(clusters.list.num_entry(), 1);
  EXPECT_EQ(host.Count(FRMcPocketProgressRows::FRMCPOCKET_POST_CHAIN_CREATE), 1);
}

TEST_F(Chaining, CompareAlongDirectionPutsDeepestFirstAndBreaksTiesById) {
  FRMcPocketFeature deep, shallow, level1, level2, unnumbered;
  for (FRMcPocketFeature* p : {&deep, &shallow, &level1, &level2, &unnumbered}) {
    p->m_direction = kDown;
  }
  // The direction is -z, so a smaller z lies further along it: 0.01 is deeper than 0.02.
  deep.m_basePoint = FRPosition(0, 0, 0.01);
  shallow.m_basePoint = FRPosition(0, 0, 0.02);
  level1.m_basePoint = FRPosition(0.01, 0, 0.02);
  level2.m_basePoint = FRPosition(0.03, 0, 0.02);
  // These three share the height 0.02, which leaves the number to decide between them. The
  // different x positions must not matter.
  shallow.m_id = 7;
  level1.m_id = 3;
  level2.m_id = 5;
  // -1 means that the second argument belongs in front, and 1 that the order is right as it
  // stands.
  EXPECT_EQ(McPocketCompareFeaturesAlongDirection(&shallow, &deep), -1);
  EXPECT_EQ(McPocketCompareFeaturesAlongDirection(&deep, &shallow), 1);
  EXPECT_EQ(McPocketCompareFeaturesAlongDirection(&level2, &level1), -1);
  EXPECT_EQ(McPocketCompareFeaturesAlongDirection(&level1, &level2), 1);
  unnumbered.m_basePoint = FRPosition(0.05, 0, 0.02);
  // A pocket with a number goes ahead of one without.
  EXPECT_EQ(McPocketCompareFeaturesAlongDirection(&level1, &unnumbered), 1);
  EXPECT_EQ(McPocketCompareFeaturesAlongDirection(nullptr, &level1), 1);

  FRMcPocketCluster cluster(kDown);
  AFRList<FRMcPocketFeature*> list;
  list.push(&level2).push(&shallow).push(&deep).push(&level1);
  cluster.SetFeatures(list);
  McPocketSequencer sequencer;
  // Sorts by depth and number without working out parents and children, as the check on deep's
  // empty parent list confirms.
  sequencer.SetSortOnly(1);
  ASSERT_EQ(sequencer.SequenceCluster(&cluster), 1);
  const AFRList<FRMcPocketFeature*>& sorted = cluster.GetFeatures();
  ASSERT_EQ(sorted.num_entry(), 4);
  // Deepest first at 0.01, then the three at 0.02 by number: 3, 5, 7.
  EXPECT_EQ(sorted[0], &deep);
  EXPECT_EQ(sorted[1], &level1);
  EXPECT_EQ(sorted[2], &level2);
  EXPECT_EQ(sorted[3], &shallow);
  EXPECT_EQ(deep.GetParentFeatures().num_entry(), 0);
  // The pockets are local variables, so they are taken out before the cluster is destroyed and
  // could delete them.
  cluster.GetFeatures().clear();
  EXPECT_EQ(sequencer.SequenceCluster(nullptr), 0);
}

TEST_F(Chaining, PocketCutIntoAFloorIsItsChildAndComesFirst) {
  const MOD_BODY body(fixtures::makeBlock(0.1, 0.06, 0.03));
  // Faces of a plain block play the roles of floor and walls. Their shape does not matter here,
  // just which pocket lists them and as what.
  const int floorA = FaceWhere(body, PlaneAt(2, 0.03, 1));
  const int wallA = FaceWhere(body, PlaneAt(0, 0.0, -1));
  const int wallB = FaceWhere(body, PlaneAt(0, 0.1, 1));
  // A encloses B; A is deeper along the direction, so the sort alone would put it first.
  FRMcPocketFeature* a = Pocket(kDown, FRPosition(0, 0, 0.0), 1, McPocketKindBlind, false);
  FRMcPocketFeature* b = Pocket(kDown, FRPosition(0, 0, 0.02), 2, McPocketKindBlind, false);
  a->m_featureFaces.push(wallA);
  a->m_bottomFaces.push(floorA);
  b->m_featureFaces.push(wallB);
  // The same face is A's bottom and B's support, and this makes B the child of A.
  b->m_supportFaces.push(floorA);
  (void)PutFeatureFaceAttributes(a);
  (void)PutFeatureFaceAttributes(b);
  AFRList<FRMcPocketFeature*> pockets;
  pockets.push(a).push(b);
  Clusters clusters;
  ASSERT_EQ(McPocketChainer().CreateChains(pockets, clusters.list), 1);
  ASSERT_EQ(clusters.list.num_entry(), 1);
  const AFRList<FRMcPocketFeature*>& order = clusters.list[0]->GetFeatures();
  ASSERT_EQ(order.num_entry(), 2);
  // By depth A would lead, with its base at z = 0 against 0.02 for B. The rule that a child comes
  // before its parent overrides the sort.
  EXPECT_EQ(order[0], b);
  EXPECT_EQ(order[1], a);
  EXPECT_TRUE(b->GetParentFeatures().find(a));
  EXPECT_TRUE(a->GetChildFeatures().find(b));
}

TEST_F(Chaining, NullPocketAtTheFrontEndsChainingWithoutSequencing) {
  AFRList<FRMcPocketFeature*> pockets;
  pockets.push(nullptr);
  Clusters clusters;
  // Answers 0, where the other tests get 1 even when a pocket is dropped or the host stops the
  // run.
  EXPECT_EQ(McPocketChainer().CreateChains(pockets, clusters.list), 0);
  EXPECT_EQ(clusters.list.num_entry(), 0);
}

}  // namespace
}  // namespace fr::pocket_test
