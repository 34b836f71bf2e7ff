/*
 * Checks which features a container lists, in what order, and which it deletes when asked to or
 * when it dies. Features are allocated with new and handed over without a delete in the test, so
 * ownership is the point of most cases. Those wrapped in Counted append themselves to a DeathLog
 * on destruction, so the log has to be declared before the container and outlive it. Where the
 * container's own destructor is under test, the container sits in an inner block and the log is
 * read after that block closes.
 */
#include "DeathLog.h"
#include "TestLists.h"
#include "features/CMfgEndProfileFeature.h"
#include "features/CMfgFeatureContainer.h"
#include "features/CMfgGrooveFeature.h"
#include "features/CMfgGrooveProfileFeature.h"
#include "features/CMfgHoleChain.h"
#include "features/CMfgHoleFeature.h"
#include "features/CMfgMillTurnRegion.h"
#include "features/CMfgMillingFeature.h"
#include "features/CMfgPatternFeature.h"
#include "features/CMfgTurnBlockFeature.h"

#include <gtest/gtest.h>

namespace {

using Pocket = Counted<CMfgPocketFeature>;
using Boss = Counted<CMfgBossFeature>;
using Groove = Counted<CMfgGrooveFeature>;
using GrooveProfile = Counted<CMfgGrooveProfileFeature>;
using EndProfile = Counted<CMfgInternalEndProfileFeature>;

// Copies the full list into a vector, so that one comparison covers content, order and repeats.
// Validation reorders and drops entries here while the current list can keep them, hence the two
// helpers.
std::vector<CMfgObject*> All(const CMfgFeatureContainer& container) {
  CMfgList<CMfgObject*> out;
  container.GetAllFeatures(out);
  return Values(out);
}

std::vector<CMfgObject*> Current(const CMfgFeatureContainer& container) {
  CMfgList<CMfgObject*> out;
  container.GetCurrentFeatures(out);
  return Values(out);
}

// Null and repeated entries take up places like any other: one null and the same pocket twice make
// three. The type count also counts the repeat and accepts a null output list.
TEST(FeatureContainer, ListsKeepNullAndRepeatedEntries) {
  DeathLog log;
  auto* pocket = new Pocket(&log);
  {
    CMfgFeatureContainer container;
    container.AddFeature(nullptr);
    container.AddFeature(pocket);
    container.AddFeature(pocket);
    EXPECT_EQ(container.GetNumberOfFeatures(), 3);
    EXPECT_EQ(Current(container), Objects({nullptr, pocket, pocket}));
    EXPECT_EQ(container.GetFeatureAtIndex(0), nullptr);
    EXPECT_EQ(container.GetFeatureAtIndex(1), pocket);
    // Indices just outside 0 to 2 give null instead of failing. Index 0 gives null as well,
    // because null is what is stored there, so a null result alone does not mean the index was out
    // of range.
    EXPECT_EQ(container.GetFeatureAtIndex(-1), nullptr);
    EXPECT_EQ(container.GetFeatureAtIndex(3), nullptr);
    // The pocket sits at 1 and 2; the first place is the one reported.
    EXPECT_EQ(container.GetFeatureIndex(pocket), 1);
    EXPECT_EQ(container.GetFeaturesOfType(MFG_POCKET_FEATURE, nullptr), 2);
    // Emptying the current list must not cost the container its ownership: the pocket still dies,
    // once, at the end of the block.
    container.ClearCurrentFeatures();
    EXPECT_TRUE(Current(container).empty());
  }
  // Listed twice, deleted once.
  EXPECT_EQ(log.Count(pocket), 1);
}

TEST(FeatureContainer, InsertionsAroundAnAbsentReferenceGoToTheEnds) {
  CMfgFeatureContainer container;
  auto* a = new CMfgPocketFeature();
  auto* b = new CMfgSlotFeature();
  auto* c = new CMfgBossFeature();
  auto* d = new CMfgPocketFeature();
  // Stays on the stack and serves only as a reference point. It is never added, so the container
  // has no claim to delete it.
  CMfgSlotFeature absent;
  container.AddFeature(a);
  container.InsertFeatureBefore(b, &absent);
  container.InsertFeatureAfter(c, &absent);
  container.InsertFeatureAfter(d, a);
  // Traced: a alone; b before an absent feature goes to the front, giving b, a; c after an absent
  // one goes to the end, giving b, a, c; d then lands right behind a.
  EXPECT_EQ(All(container), Objects({b, a, d, c}));
  // The insert calls leave the current list alone; just AddFeature extended it.
  EXPECT_EQ(Current(container), Objects({a}));
  EXPECT_EQ(container.GetFeatureIndex(&absent), -1);
  CMfgList<CMfgObject*> slots;
  EXPECT_EQ(container.GetFeaturesOfType(MFG_SLOT_FEATURE, &slots), 1);
  EXPECT_EQ(Values(slots), Objects({b}));
}

// Shows that the module name decides whether a profile's leaves count as constituents, which
// DeleteConstituentFeatureList then deletes and takes out of the profile.
TEST(FeatureContainer, TurningProfilesHandTheirLeavesToTheConstituentList) {
  DeathLog log;
  auto* a = new Groove(&log);
  auto* c = new Groove(&log);
  auto* d = new Groove(&log);
  auto* b = new GrooveProfile(&log);
  CMfgList<CMfgObject*> members;
  Fill<CMfgObject*>(members, {c, d});
  b->SetFeatureList(members);
  auto* profile = new EndProfile(&log);
  profile->SetModuleName(MFG_MODULE_TURN);
  CMfgList<CMfgObject*> leaves;
  // Groove a is named twice and b is itself a profile holding c and d. Walking level by level
  // meets a, b, a and only then c and d, which gives the expected a, c, d with the repeat skipped.
  Fill<CMfgObject*>(leaves, {a, b, a});
  profile->SetFeatureList(leaves);

  CMfgFeatureContainer container;
  container.AddFeature(profile);
  // b is now reachable both through the outer profile and as a feature of its own, and still may
  // be deleted only once.
  container.AddFeature(b);
  container.DeleteConstituentFeatureList();
  // The leaves went, each once, in breadth-first order; the profiles stayed.
  EXPECT_EQ(log.order, Objects({a, c, d}));
  CMfgList<CMfgObject*> left;
  profile->GetFeatureList(left);
  EXPECT_EQ(Values(left), Objects({b}));

  // The same profile from another module keeps its members out of the constituent list.
  DeathLog other;
  auto* groove = new Groove(&other);
  CMfgList<CMfgObject*> grooves;
  Fill<CMfgObject*>(grooves, {groove});
  auto* pocketProfile = new EndProfile(&other);
  pocketProfile->SetModuleName(MFG_MODULE_POCKET);
  pocketProfile->SetFeatureList(grooves);
  {
    CMfgFeatureContainer second;
    second.AddFeature(pocketProfile);
    second.DeleteConstituentFeatureList();
    EXPECT_TRUE(other.order.empty());
  }
  EXPECT_EQ(other.order, Objects({pocketProfile}));
  // The container deleted the profile but not this member, so the test still owns the groove. The
  // delete also writes to the log, so it has to come after the check of the order above.
  delete groove;
}

// The empty profile is reachable through the block and through the container, the groove through
// the block alone. Both have to die exactly once; the block itself is not counted.
TEST(FeatureContainer, NestedProfilesOfATurnBlockAreDeletedOnce) {
  DeathLog log;
  auto* empty = new EndProfile(&log);  // a profile without members is itself a leaf
  auto* groove = new Groove(&log);
  auto* block = new CMfgTurnBlockFeature();
  CMfgList<CMfgObject*> members;
  Fill<CMfgObject*>(members, {empty, groove});
  block->SetBlockFeatures(members);
  {
    CMfgFeatureContainer container;
    container.AddFeature(block);
    container.AddFeature(empty);
  }
  EXPECT_EQ(log.Count(empty), 1);
  EXPECT_EQ(log.Count(groove), 1);
}

// Two profiles that name each other would trap a walk that did not remember what it had visited,
// and would be deleted twice by an owner that simply followed members.
TEST(FeatureContainer, ProfilesNestedInEachOtherDoNotLoop) {
  DeathLog log;
  auto* outer = new Counted<CMfgExternalEndProfileFeature>(&log);
  auto* inner = new Counted<CMfgInternalEndProfileFeature>(&log);
  outer->SetModuleName(MFG_MODULE_TURN);
  CMfgList<CMfgObject*> a;
  Fill<CMfgObject*>(a, {inner});
  outer->SetFeatureList(a);
  CMfgList<CMfgObject*> b;
  Fill<CMfgObject*>(b, {outer});
  inner->SetFeatureList(b);
  {
    CMfgFeatureContainer container;
    container.AddFeature(outer);
    container.AddFeature(inner);
    EXPECT_EQ(All(container), Objects({outer, inner}));
    // Each profile has the other as its member, so neither is a leaf: the constituent list
    // stays empty and deleting it deletes nothing.
    container.DeleteConstituentFeatureList();
    EXPECT_TRUE(log.order.empty());
  }
  EXPECT_EQ(log.Count(outer), 1);
  EXPECT_EQ(log.Count(inner), 1);
}

// Two pockets are duplicates when they claim the same created shell faces, whatever the order: {1,
// 2} and {2, 1} match, and the earlier one wins. A pocket without faces has nothing to match and
// passes.
TEST(FeatureContainer, ValidationDropsDuplicatesOnceAndKeepsWhatPassed) {
  DeathLog log;
  auto* first = new Pocket(&log);
  auto* second = new Pocket(&log);
  auto* faceless = new Pocket(&log);
  auto* island = new Boss(&log);
  auto* neighbour = new Pocket(&log);
  first->SetCreatedShellFaces(Tags({1, 2}));
  second->SetCreatedShellFaces(Tags({2, 1}));
  island->SetCreatedShellFaces(Tags({7}));
  ASSERT_EQ(first->AddIslandFeature(island), 1);
  island->AddParentFeature(first, MFG_INTERACTION_1);
  second->AddInteractingFeature(neighbour);
  neighbour->AddInteractingFeature(second);
  neighbour->SetCreatedShellFaces(Tags({9}));
  {
    CMfgFeatureContainer container;
    for (CMfgFeature* f : std::initializer_list<CMfgFeature*>{first, second, faceless, neighbour}) {
      container.AddFeature(f);
    }
    CMfgList<CMfgObject*> features;
    container.GetAllFeatures(features);
    container.ValidateFeatures(features);
    // The list is edited in place. The second pocket drops out, and the island, which was never
    // added to the container, is appended behind the features that passed.
    EXPECT_EQ(Values(features), Objects({first, faceless, neighbour, island}));
    EXPECT_EQ(All(container), Values(features));
    // The duplicate is unlinked but stays current and alive.
    CMfgList<CMfgObject*> links;
    // The link to the neighbour was set from both sides, so both sides must lose it. The shared
    // output list starts empty, so zero twice means neither call added anything.
    EXPECT_EQ(second->GetInteractingFeatures(links), 0);
    EXPECT_EQ(neighbour->GetInteractingFeatures(links), 0);
    EXPECT_EQ(Current(container), Objects({first, second, faceless, neighbour}));

    // Validating again keeps every feature that passed: its own claims are no duplicates.
    CMfgList<CMfgObject*> again;
    container.GetAllFeatures(again);
    container.ValidateFeatures(again);
    EXPECT_EQ(Values(again), Objects({first, faceless, neighbour, island}));
    EXPECT_TRUE(log.order.empty());
  }
  for (const CMfgObject* f : Objects({first, second, faceless, neighbour, island})) {
    EXPECT_EQ(log.Count(f), 1);
  }
}

// Deletion follows island links downwards through both levels. The other pocket is a parent by a
// plain child link, so it survives and only loses that link.
TEST(FeatureContainer, DeletingAPocketDeletesItsIslandsAndReleasesTheirFaces) {
  DeathLog log;
  auto* pocket = new Pocket(&log);
  auto* island = new Boss(&log);
  auto* inner = new Pocket(&log);  // island of the island
  auto* other = new Pocket(&log);
  pocket->SetCreatedShellFaces(Tags({1}));
  island->SetCreatedShellFaces(Tags({2}));
  inner->SetCreatedShellFaces(Tags({3}));
  ASSERT_EQ(pocket->AddIslandFeature(island), 1);
  island->AddParentFeature(pocket, MFG_INTERACTION_1);
  ASSERT_EQ(island->AddIslandFeature(inner), 1);
  inner->AddParentFeature(island, MFG_INTERACTION_1);
  other->AddChildFeature(pocket);
  pocket->AddParentFeature(other, MFG_INTERACTION_2);

  CMfgFeatureContainer container;
  container.AddFeature(pocket);
  container.AddFeature(other);
  CMfgList<CMfgObject*> features;
  container.GetAllFeatures(features);
  container.ValidateFeatures(features);  // the islands join the lists
  // The two pockets added above plus the island and the island inside it.
  ASSERT_EQ(container.GetNumberOfFeatures(), 4);

  container.DeleteFeature(pocket);
  EXPECT_EQ(log.Count(pocket), 1);
  EXPECT_EQ(log.Count(island), 1);
  EXPECT_EQ(log.Count(inner), 1);
  EXPECT_EQ(All(container), Objects({other}));
  EXPECT_EQ(other->NumChildFeatures(), 0);

  // The faces are free again: a new feature over them passes validation.
  auto* again = new Pocket(&log);
  again->SetCreatedShellFaces(Tags({1}));
  container.AddFeature(again);
  CMfgList<CMfgObject*> next;
  container.GetAllFeatures(next);
  container.ValidateFeatures(next);
  // The new pocket claims face 1, which the deleted pocket held. Had that claim outlived its
  // owner, the new pocket would be dropped as a duplicate.
  EXPECT_EQ(Values(next), Objects({other, again}));
  container.DeleteFeature(nullptr);
}

// Each counted feature except the chain and the parent is added before the feature that also holds
// it, so the container cannot rely on meeting the holder first.
TEST(FeatureContainer, FeaturesHeldAlsoByAnotherFeatureAreDeletedOnce) {
  DeathLog log;
  auto* parent = new Pocket(&log);
  auto* island = new Pocket(&log);
  auto* member = new Pocket(&log);
  auto* chain = new Counted<CMfgHoleChain>(&log);
  auto* segment = new Counted<CMfgHoleFeature>(&log);
  ASSERT_EQ(parent->AddIslandFeature(island), 1);
  island->AddParentFeature(parent, MFG_INTERACTION_1);
  CMfgList<CMfgObject*> members;
  Fill<CMfgObject*>(members, {member});
  // The member reaches the pattern twice, as first argument and in the list, besides being added
  // to the container itself.
  auto* pattern = new CMfgLinearPatternFeature(member, members, Tags({}), 1.0, nullptr);
  CMfgList<CMfgObject*> segments;
  Fill<CMfgObject*>(segments, {segment});
  chain->SetMfgHoleFeatureList(segments);
  auto* regions = new CMfgList<CMfgMillTurnRegion*>();
  regions->AddTail(new CMfgMillTurnRegion());
  {
    CMfgFeatureContainer container;
    // Whatever order the container meets them in, each goes once.
    for (CMfgFeature* f :
         std::initializer_list<CMfgFeature*>{island, parent, member, pattern, segment, chain}) {
      container.AddFeature(f);
    }
    container.AddRegionList(*regions);
  }
  delete regions;
  for (const CMfgObject* f : Objects({parent, island, member, chain, segment})) {
    EXPECT_EQ(log.Count(f), 1);
  }
}

// The island was never added to the container and is held only through its pocket. Once that link
// is cut nothing else points to it, so the container has to take it over, or it would never be
// deleted.
TEST(FeatureContainer, IslandsCutLooseStayOwned) {
  DeathLog log;
  auto* pocket = new Pocket(&log);
  auto* island = new Pocket(&log);
  ASSERT_EQ(pocket->AddIslandFeature(island), 1);
  island->AddParentFeature(pocket, MFG_INTERACTION_1);
  {
    CMfgFeatureContainer container;
    container.AddFeature(pocket);
    container.RemoveAllFeatureInterations(pocket, 1);
    EXPECT_EQ(pocket->NumIslands(), 0);
    EXPECT_EQ(island->NumParentFeatures(), 0);
    container.RemoveAllFeatureInterations(nullptr, 1);
  }
  EXPECT_EQ(log.Count(pocket), 1);
  EXPECT_EQ(log.Count(island), 1);
}

}  // namespace
