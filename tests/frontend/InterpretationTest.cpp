// What a run does with alternative readings of milling features once they are linked: the
// preferred interpretation becomes primary, and the direction clues choose (and, pruning,
// keep only) the interpretations along the host's directions. Features are built by hand:
// only their axes, flags and chains matter here.

#include "FrontendTestSupport.h"
#include "base/geometry/FRConstants.h"
#include "features/CMfgHoleChain.h"
#include "features/CMfgMillingFeature.h"
#include "frontend/CMfgDirectionClueFilter.h"
#include "frontend/CMfgInterpretationBuilder.h"

#include <memory>
#include <vector>

namespace fr::frontend_test {
namespace {

template <class T>
T* Milling(double x, double y, double z) {
  auto* f = new T;
  const double axis[3] = {x, y, z};
  f->SetAxis(axis);
  return f;
}

// A list that owns its entries (and through them their chains).
struct Owned {
  CMfgList<CMfgObject*> list;
  ~Owned() {
    while (!list.IsEmpty()) delete list.RemoveHead();
  }
  std::vector<CMfgObject*> Entries() const {
    std::vector<CMfgObject*> out;
    auto pos = list.GetHeadPosition();
    while (pos) out.push_back(list.GetNext(pos));
    return out;
  }
};

CMfgFeature* Next(CMfgFeature* f) {
  CMfgFeature* next = nullptr;
  f->GetNextInterpretation(next);
  return next;
}

TEST(DirectionClues, AnAxisMatchesOnlyItsOwnDirectionWithinTheTolerance) {
  struct Case {
    double dx, dy, dz;
    int matches;
  };
  const double t = FR_RESABS;
  const Case cases[] = {{0, 0, 1, 1}, {0, 0, -1, 0},    {0.99 * t, 0, 1, 1},
                        {t, 0, 1, 0}, {0, 0, 1 + t, 0}, {0, 0, 2, 0}};
  const std::unique_ptr<CMfgSlotFeature> slot(Milling<CMfgSlotFeature>(0, 0, 1));
  for (const Case& k : cases) {
    CMfgDirectionClueFilter filter;
    const double d[3] = {k.dx, k.dy, k.dz};
    filter.SetDirections(1, d);
    EXPECT_EQ(filter.MatchesDirection(slot.get()), k.matches) << k.dx << " " << k.dz;
  }
  CMfgDirectionClueFilter none;
  EXPECT_EQ(none.MatchesDirection(slot.get()), 0);
}

class DirectionClueFilter : public FrontendTest {
 protected:
  // A hole chain, then a slot along z whose alternative lies along x, then a pocket along y
  // without alternatives.
  void SetUp() override {
    FrontendTest::SetUp();
    slot = Milling<CMfgSlotFeature>(0, 0, 1);
    alternative = Milling<CMfgSlotFeature>(1, 0, 0);
    slot->SetNextInterpretation(alternative);
    pocket = Milling<CMfgPocketFeature>(0, 1, 0);
    hole = new CMfgHoleChain;
    owned.list.AddTail(hole);
    owned.list.AddTail(slot);
    owned.list.AddTail(pocket);
  }
  void Run(int prune, std::vector<std::vector<double>> directions) {
    std::vector<double> flat;
    for (const auto& d : directions) flat.insert(flat.end(), d.begin(), d.end());
    CMfgDirectionClueFilter filter;
    filter.SetDirections(static_cast<int>(directions.size()), flat.data());
    filter.SetPruneFlag(prune);
    filter.Filter(owned.list);
  }
  Owned owned;
  CMfgFeature* hole = nullptr;
  CMfgFeature* slot = nullptr;
  CMfgFeature* alternative = nullptr;
  CMfgFeature* pocket = nullptr;
};

TEST_F(DirectionClueFilter, AMatchingAlternativeTakesThePrimarysPlace) {
  Run(0, {{1, 0, 0}});
  EXPECT_EQ(owned.Entries(), (std::vector<CMfgObject*>{hole, alternative, pocket}));
  EXPECT_EQ(Next(alternative), slot);
  EXPECT_EQ(Next(slot), nullptr);
}

TEST_F(DirectionClueFilter, PruningKeepsOnlyMatchesWithoutAlternatives) {
  // The slot's old primary goes with the alternatives; the pocket matches nothing and goes
  // (the sanitizers check that both are deleted once); the hole is never touched.
  Run(1, {{1, 0, 0}});
  EXPECT_EQ(owned.Entries(), (std::vector<CMfgObject*>{hole, alternative}));
  EXPECT_EQ(Next(alternative), nullptr);
}

TEST_F(DirectionClueFilter, WithoutMatchesTheListStaysUnlessPruned) {
  Run(0, {});
  EXPECT_EQ(owned.Entries(), (std::vector<CMfgObject*>{hole, slot, pocket}));
  EXPECT_EQ(Next(slot), alternative);
  Run(1, {});
  EXPECT_EQ(owned.Entries(), (std::vector<CMfgObject*>{hole}));
}

class Interpretations : public FrontendTest {};

TEST_F(Interpretations, TheReadingWithoutMissingVolumeBecomesPrimaryInPlace) {
  for (const bool slotMissing : {false, true}) {
    SCOPED_TRACE(slotMissing);
    Owned owned;
    auto* slot = Milling<CMfgSlotFeature>(0, 0, 1);
    auto* pocket = Milling<CMfgPocketFeature>(1, 0, 0);
    (slotMissing ? static_cast<CMfgMillingFeature*>(slot) : pocket)->SetFeatureMissingVolumeFlag(1);
    slot->SetNextInterpretation(pocket);
    auto* other = Milling<CMfgPocketFeature>(0, 1, 0);
    owned.list.AddTail(other);
    owned.list.AddTail(slot);
    CMfgInterpretationBuilder().LinkInterpretations(owned.list);
    CMfgFeature* primary = slotMissing ? static_cast<CMfgFeature*>(pocket) : slot;
    CMfgFeature* second = slotMissing ? static_cast<CMfgFeature*>(slot) : pocket;
    EXPECT_EQ(owned.Entries(), (std::vector<CMfgObject*>{other, primary}));
    EXPECT_EQ(Next(primary), second);
    EXPECT_EQ(Next(second), nullptr);
  }
}

// A slot's island boss whose preferred reading stands on nothing the slot owns: the new
// primary leaves the slot's islands and, without a parent, becomes an entry of the list.
TEST_F(Interpretations, ADisplacedIslandWithoutParentJoinsTheList) {
  Owned owned;
  auto* slot = Milling<CMfgSlotFeature>(0, 0, 1);
  auto* boss = Milling<CMfgBossFeature>(0, 0, 1);
  auto* preferred = Milling<CMfgBossFeature>(1, 0, 0);
  boss->SetFeatureMissingVolumeFlag(1);
  boss->SetNextInterpretation(preferred);
  ASSERT_EQ(slot->AddIslandFeature(boss), 1);
  boss->AddParentFeature(slot, MFG_INTERACTION_2);
  owned.list.AddTail(slot);
  CMfgInterpretationBuilder().LinkInterpretations(owned.list);
  EXPECT_EQ(owned.Entries(), (std::vector<CMfgObject*>{slot, preferred}));
  EXPECT_EQ(Next(preferred), boss);
  EXPECT_EQ(Next(boss), nullptr);
  CMfgList<CMfgObject*> islands;
  (void)slot->GetIslands(islands);
  EXPECT_TRUE(islands.IsEmpty());
  EXPECT_EQ(boss->NumParentFeatures(), 0);
}

TEST_F(Interpretations, RulesDecideInOrderAndTiesKeepTheChainOrder) {
  CMfgSlotFeature a, b;
  b.SetNextInterpretation(&a);  // b nearer the head: it wins every tie
  const auto compare = [&] { return CMfgInterpretationBuilder::CompareInterpretations(&a, &b); };
  EXPECT_EQ(compare(), -1);
  EXPECT_EQ(CMfgInterpretationBuilder::CompareInterpretations(&b, &a), 1);
  EXPECT_EQ(CMfgInterpretationBuilder::CompareInterpretations(&a, nullptr), 0);
  // Only a draft of exactly zero counts as none.
  b.SetDraftAngle(1e-12);
  EXPECT_EQ(compare(), 1);
  a.SetDraftAngle(1e-12);
  EXPECT_EQ(compare(), -1);
  // Depths apart by rounding alone (twin readings of a symmetric notch) tie.
  a.SetMaxDepth(0.002);
  b.SetMaxDepth(0.002 + 1e-15);
  EXPECT_EQ(compare(), -1);
  // The smaller depth wins over the chain order, an end of type 3 over the depth, an
  // extrusion over both.
  a.SetMaxDepth(0.01);
  b.SetMaxDepth(0.02);
  EXPECT_EQ(compare(), 1);
  b.SetEndType(static_cast<MfgFeatureEndType>(3));
  EXPECT_EQ(compare(), -1);
  a.SetIsExtrude(1);
  EXPECT_EQ(compare(), 1);
  b.SetNextInterpretation(nullptr);  // both live on the stack
}

}  // namespace
}  // namespace fr::frontend_test
