// Interactions among generic hole chains and their suppression in interaction order, on
// blocks whose holes and volumes are known from how they were built.

#include "GenericHoleTestSupport.h"
#include "fixtures/GenericHoleShapes.h"
#include "fixtures/HoleFixtures.h"
#include "holes/generic/FGHoleInteractions.h"
#include "holes/generic/FGHoleSuppress.h"
#include "modeler/topology/MDLLoop.h"

#include <algorithm>
#include <cmath>

namespace fr::generic_hole_test {
namespace {
using namespace fr::fixtures;

constexpr double kDx = 0.06, kDy = 0.06, kDz = 0.04;
constexpr double kRz = 0.008, kRy = 0.004;
const double kBlock = kDx * kDy * kDz;

double VolumeOf(const MOD_BODY& body) {
  double v = 0.0;
  (void)body.volume(v);
  return v;
}

// The hole along y crosses the vertical hole: its wall falls into two pieces, one each side,
// each its own chain; the vertical wall carries the two openings as inner loops.
class CrossingHoles : public GenericHoleTest {
 protected:
  void SetUp() override {
    GenericHoleTest::SetUp();
    body = MOD_BODY(makeCrossingHolesBlock(kDx, kDy, kDz, kRz, kRy, 0.0, kDz / 2));
    ASSERT_FALSE(body.isNULL());
    Recognise(body, FGHoleOptions(), chains);
    ASSERT_EQ(chains.count(), 3);
    for (int i = 0; i < chains.count(); ++i) {
      if (std::fabs(chains[i]->GetLargestRadius() - kRz) < 1e-7) vertical = chains[i];
    }
    ASSERT_NE(vertical, nullptr);
  }
  void TearDown() override {
    FGHoleInteractionStampHead() = nullptr;
    GenericHoleTest::TearDown();
  }
  MOD_BODY body;
  Chains chains;
  FFeatureCoaxChain* vertical = nullptr;
};

TEST_F(CrossingHoles, CrossingWallsInteractAndFormOneNetwork) {
  AFR_Lin_List list;
  for (int i = 0; i < chains.count(); ++i) list.push(chains[i]);
  IIG_GenHole generator;
  generator.CollectChainFaces(&list);
  generator.StampInteractions();
  ASSERT_EQ(generator.Networks().size(), 1u);
  std::vector<int> ids = generator.Networks()[0];
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<int>{0, 1, 2}));

  // The openings in the vertical wall border the crossing pieces' walls: kind 4; the
  // pieces' rims on the vertical wall: kind 3.
  const MOD_FACE wall = vertical->GetFeature(0)->GetWall()->FirstFace();
  MODENT_LIST outer, inner;
  wall.all_loops(outer, inner);
  ASSERT_EQ(inner.num_ents(), 2);
  for (int i = 0; i < inner.num_ents(); ++i) {
    const auto stamps = IIG_GenHole::LoopInteractions(MOD_LOOP(inner.get(i)));
    ASSERT_EQ(stamps.size(), 1u);
    EXPECT_EQ(stamps[0]->interactionKind, 4);
    EXPECT_EQ(stamps[0]->ownerChain, vertical->GetId());
  }
  for (int i = 0; i < chains.count(); ++i) {
    if (chains[i] == vertical) continue;
    const MOD_FACE piece = chains[i]->GetFeature(0)->GetWall()->FirstFace();
    MODENT_LIST o, in;
    piece.all_loops(o, in);
    int kind3 = 0;
    for (int l = 0; l < o.num_ents(); ++l)
      for (const InteractionStamp* s : IIG_GenHole::LoopInteractions(MOD_LOOP(o.get(l))))
        if (s->interactionKind == 3 && s->otherChain == vertical->GetId()) ++kind3;
    EXPECT_EQ(kind3, 1);
  }
  generator.ReleaseGeneratedInfo();
}

// Networks and face lists name chains by id: listed in another order, or as a subset, the
// chains keep their interactions and their faces.
TEST_F(CrossingHoles, ChainsAreNamedByIdWhateverTheirPositions) {
  AFR_Lin_List reversed;
  for (int i = chains.count() - 1; i >= 0; --i) reversed.push(chains[i]);
  IIG_GenHole generator;
  generator.CollectChainFaces(&reversed);
  generator.StampInteractions();
  ASSERT_EQ(generator.Networks().size(), 1u);
  for (int i = 0; i < chains.count(); ++i) {
    const int id = chains[i]->GetId();
    EXPECT_EQ(generator.FindNetworkOfChain(id), 0);
    const MODENT_LIST* faces = generator.GetChainFaces(id);
    ASSERT_NE(faces, nullptr);
    for (int tag : ChainFaces(*chains[i])) EXPECT_TRUE(faces->find(tag)) << "chain " << id;
  }
  generator.ReleaseGeneratedInfo();

  // The two crossing pieces without the vertical hole touch nothing: a network each.
  AFR_Lin_List pieces;
  for (int i = chains.count() - 1; i >= 0; --i)
    if (chains[i] != vertical) pieces.push(chains[i]);
  IIG_GenHole apart;
  apart.CollectChainFaces(&pieces);
  apart.StampInteractions();
  EXPECT_EQ(apart.Networks().size(), 2u);
  apart.ReleaseGeneratedInfo();
}

TEST_F(CrossingHoles, SuppressionGivesBackTheBodyAsBuiltAndLeavesTheHostsBody) {
  const double before = VolumeOf(body);
  MODENT_LIST hostFaces;
  body.all_faces(hostFaces);
  const double holes = M_PI * kRz * kRz * kDz;  // the vertical hole alone

  struct Case {
    const char* what;
    bool keepVertical;
    bool failedBefore;  // the vertical hole's id already in the failed list
    double volume;
  } const cases[] = {
      {"all chains", false, false, kBlock},
      // The vertical hole kept: the crossing pieces go, it stays.
      {"vertical kept", true, false, kBlock - holes},
      // A failed id the caller brings is retried: the kept hole goes after all.
      {"vertical kept, but listed as failed", true, true, kBlock},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AFRList<int*> keep, failed;
    int kept = vertical->GetId();
    if (c.keepVertical) keep.push(&kept);
    if (c.failedBefore) failed.push(new int(vertical->GetId()));
    int out = -1;
    ASSERT_EQ(afr_suppress_ghole_feat_coax_chains(chains.list, body.data(), out, keep, failed), 1);
    EXPECT_EQ(failed.num_entry(), 0);
    ASSERT_GT(out, 0);
    EXPECT_NE(out, body.data());
    EXPECT_NEAR(VolumeOf(MOD_BODY(out)), c.volume, 1e-9);
    // The host's body is as it was.
    EXPECT_NEAR(VolumeOf(body), before, 1e-12);
    MODENT_LIST now;
    body.all_faces(now);
    EXPECT_EQ(now.num_ents(), hostFaces.num_ents());
    while (failed.num_entry() > 0) delete failed.pop();
  }
}

// A small hole drilled off-axis into the floor of a larger blind hole: its rim rests on the
// larger hole's floor (interaction kind 2), so keeping it keeps the larger hole too.
TEST_F(GenericHoleTest, AKeptHoleKeepsTheHoleItRestsOn) {
  const double R = 0.01, d = 0.01, r = 0.002, d2 = 0.005;
  const MOD_BODY body(makeHoleInFloorBlock(kDx, kDy, kDz, R, d, r, 0.005, d2));
  ASSERT_FALSE(body.isNULL());
  Chains chains;
  Recognise(body, FGHoleOptions(), chains);
  ASSERT_EQ(chains.count(), 2);
  FFeatureCoaxChain* small = chains[0]->GetLargestRadius() < R / 2 ? chains[0] : chains[1];
  FFeatureCoaxChain* large = small == chains[0] ? chains[1] : chains[0];

  AFR_Lin_List list;
  list.push(chains[0]);
  list.push(chains[1]);
  IIG_GenHole generator;
  generator.CollectChainFaces(&list);
  generator.StampInteractions();
  ASSERT_EQ(generator.Networks().size(), 1u);
  const MOD_FACE wall = small->GetFeature(0)->GetWall()->FirstFace();
  MODENT_LIST outer, inner;
  wall.all_loops(outer, inner);
  int restsOn = 0;
  for (int l = 0; l < outer.num_ents(); ++l)
    for (const InteractionStamp* s : IIG_GenHole::LoopInteractions(MOD_LOOP(outer.get(l))))
      if (s->interactionKind == 2 && s->otherChain == large->GetId()) ++restsOn;
  EXPECT_EQ(restsOn, 1);
  generator.ReleaseGeneratedInfo();
  FGHoleInteractionStampHead() = nullptr;

  const double asBuilt = VolumeOf(body);
  struct Case {
    bool keepSmall;
    double volume;
  } const cases[] = {{false, kBlock}, {true, asBuilt}};
  for (const Case& c : cases) {
    AFRList<int*> keep, failed;
    int kept = small->GetId();
    if (c.keepSmall) keep.push(&kept);
    int out = 0;
    ASSERT_EQ(afr_suppress_ghole_feat_coax_chains(chains.list, body.data(), out, keep, failed), 1);
    EXPECT_EQ(failed.num_entry(), 0);
    ASSERT_GT(out, 0);
    EXPECT_NEAR(VolumeOf(MOD_BODY(out)), c.volume, 1e-9) << "keep small " << c.keepSmall;
    FGHoleInteractionStampHead() = nullptr;
  }
}

TEST_F(GenericHoleTest, ABossNetworkIsNotSuppressedAndAnEmptyListDoesNothing) {
  const MOD_BODY pin(makePinPlate(HolePlate(), 0.005, 0.01));
  const double before = VolumeOf(pin);
  Chains chains;
  Recognise(pin, FGHoleOptions(), chains);
  ASSERT_EQ(chains.count(), 1);
  AFRList<int*> keep, failed;
  int out = -1;
  ASSERT_EQ(afr_suppress_ghole_feat_coax_chains(chains.list, pin.data(), out, keep, failed), 1);
  EXPECT_EQ(failed.num_entry(), 0);
  ASSERT_GT(out, 0);
  EXPECT_NEAR(VolumeOf(MOD_BODY(out)), before, 1e-12);

  FGHoleChainList none;
  int untouched = -1;
  ASSERT_EQ(afr_suppress_ghole_feat_coax_chains(none, pin.data(), untouched, keep, failed), 1);
  EXPECT_EQ(untouched, -1);
}

}  // namespace
}  // namespace fr::generic_hole_test
