/*
 * Checks the links between features: parents with their interaction type, children, interacting
 * features, owner patterns, and the alternative readings a feature owns. Plain links do not own
 * their target, so those tests use features on the stack. Readings are owned, so those tests
 * allocate them and count destructions through a pointer to an int that outlives the feature.
 */
#include "TestLists.h"
#include "features/CMfgMillingFeature.h"
#include "features/CMfgTurnFeature.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Counts its destructions, so a test sees what a feature deleted.
class CountedPocket : public CMfgPocketFeature {
 public:
  explicit CountedPocket(int* deaths) : m_deaths(deaths) {}
  // The counter belongs to the test and must still exist when the last pocket dies.
  ~CountedPocket() override { ++*m_deaths; }

 private:
  int* m_deaths;
};

// The same parent is added with first and then with second; stored is the type expected to remain.
struct UpgradeCase {
  const char* name;
  MfgInteractionType first;
  MfgInteractionType second;
  MfgInteractionType stored;
};

// Adding a known parent again makes no second entry, and it changes the stored type in one case,
// from 1 to 2. A stored 0 stays 0 even when 2 follows, so this is not simply the larger of the
// two.
TEST(FeatureRelations, ParentInteractionIsOnlyRaisedFromOneToTwo) {
  const UpgradeCase cases[] = {
      {"1 then 2", MFG_INTERACTION_1, MFG_INTERACTION_2, MFG_INTERACTION_2},
      {"2 then 1", MFG_INTERACTION_2, MFG_INTERACTION_1, MFG_INTERACTION_2},
      {"1 then 0", MFG_INTERACTION_1, MFG_INTERACTION_0, MFG_INTERACTION_1},
      {"0 then 2", MFG_INTERACTION_0, MFG_INTERACTION_2, MFG_INTERACTION_0},
      {"2 then 2", MFG_INTERACTION_2, MFG_INTERACTION_2, MFG_INTERACTION_2},
  };
  for (const UpgradeCase& c : cases) {
    SCOPED_TRACE(c.name);
    CMfgPocketFeature child;
    CMfgPocketFeature parent;
    child.AddParentFeature(&parent, c.first);
    child.AddParentFeature(&parent, c.second);
    EXPECT_EQ(child.NumParentFeatures(), 1);
    MfgInteractionType type = MFG_INTERACTION_2;
    EXPECT_EQ(child.GetParentFeatureInteractionType(&parent, type), 1);
    EXPECT_EQ(type, c.stored);
  }
}

// Parents and types have to stay matched by position. Taking out the middle one of three must
// leave types 0 and 2; if only the parent went, c would read the type that belonged to b.
TEST(FeatureRelations, RemovingAParentRemovesItsInteractionType) {
  CMfgPocketFeature child;
  CMfgPocketFeature a;
  CMfgPocketFeature b;
  CMfgPocketFeature c;
  child.AddParentFeature(&a, MFG_INTERACTION_0);
  child.AddParentFeature(&b, MFG_INTERACTION_1);
  child.AddParentFeature(&c, MFG_INTERACTION_2);
  child.RemoveParentFeature(&b);
  CMfgList<MfgInteractionType> types;
  child.GetParentInteractionTypes(types);
  EXPECT_EQ(Values(types), (std::vector<MfgInteractionType>{MFG_INTERACTION_0, MFG_INTERACTION_2}));
  // Starts at a value other than 0, so the check below shows that a failed lookup still overwrites
  // the output, with MFG_INTERACTION_0.
  MfgInteractionType type = MFG_INTERACTION_1;
  EXPECT_EQ(child.GetParentFeatureInteractionType(&b, type), 0);
  EXPECT_EQ(type, MFG_INTERACTION_0);
  EXPECT_EQ(child.GetParentFeatureInteractionType(&c, type), 1);
  EXPECT_EQ(type, MFG_INTERACTION_2);
}

TEST(FeatureRelations, SelfNullAndRepeatedLinksAreIgnored) {
  CMfgPocketFeature feature;
  CMfgPocketFeature other;
  feature.AddParentFeature(&feature, MFG_INTERACTION_1);
  feature.AddParentFeature(nullptr, MFG_INTERACTION_1);
  // The second round repeats each link, so the counts below would grow if repeats were stored.
  for (int i = 0; i < 2; ++i) {
    feature.AddChildFeature(&feature);
    feature.AddChildFeature(nullptr);
    feature.AddChildFeature(&other);
    feature.AddInteractingFeature(&feature);
    feature.AddInteractingFeature(&other);
    feature.AddOwnerPatternFeature(&feature);
    feature.AddOwnerPatternFeature(&other);
  }
  CMfgList<CMfgObject*> list;
  EXPECT_EQ(feature.NumParentFeatures(), 0);
  EXPECT_EQ(feature.GetChildFeatures(list), 1);
  // The list still holds the child from the line before, so 2 fits that child plus one interacting
  // feature.
  EXPECT_EQ(feature.GetInteractingFeatures(list), 2);
  EXPECT_EQ(feature.GetOwnerPatternFeatures(list), 1);
}

// The getters append to the caller's list but differ in what they return. Three nulls plus the
// pattern make a list of 4, yet the pattern getter returns its own 1; the child getter then
// returns the whole length, 5.
TEST(FeatureRelations, OwnerPatternCountIsTheFeaturesAndChildCountTheCallers) {
  CMfgPocketFeature feature;
  CMfgPocketFeature pattern;
  CMfgPocketFeature child;
  feature.AddOwnerPatternFeature(&pattern);
  feature.AddChildFeature(&child);
  CMfgList<CMfgObject*> callers;
  Fill<CMfgObject*>(callers, {nullptr, nullptr, nullptr});
  EXPECT_EQ(feature.GetOwnerPatternFeatures(callers), 1);
  EXPECT_EQ(callers.GetCount(), 4);
  EXPECT_EQ(feature.GetChildFeatures(callers), 5);
}

TEST(FeatureRelations, NextInterpretationDiesWithTheFeatureUnlessAnInternalElement) {
  int deaths = 0;
  auto* reading = new CountedPocket(&deaths);
  {
    CMfgPocketFeature feature;
    feature.SetNextInterpretation(reading);
    // A feature cannot be its own reading: it would delete itself.
    feature.SetNextInterpretation(&feature);
    CMfgFeature* next = nullptr;
    feature.GetNextInterpretation(next);
    EXPECT_EQ(next, reading);
  }
  EXPECT_EQ(deaths, 1);

  auto element = std::make_unique<CMfgInternalElement>();
  {
    CMfgPocketFeature feature;
    // The element stays with its unique_ptr. If the feature deleted it too, it would be destroyed
    // twice, and reading its type after the block would touch freed memory.
    feature.SetNextInterpretation(element.get());
  }
  EXPECT_EQ(element->GetType(), MFG_INTERNAL_ELEMENT);
}

// Setting a list deletes the old readings that the new list does not name. The comparison has to
// come before any deletion, because the incoming list may hold the very same pointers.
TEST(FeatureRelations, ModuleInterpretationsHandedBackAreKept) {
  int deaths = 0;
  {
    CMfgPocketFeature feature;
    auto* first = new CountedPocket(&deaths);
    auto* second = new CountedPocket(&deaths);
    CMfgList<CMfgObject*> readings;
    Fill<CMfgObject*>(readings, {first, second});
    feature.SetModuleInterpretationList(readings);

    // The setter given its own getter's result keeps the objects alive.
    CMfgList<CMfgObject*> own;
    feature.GetModuleInterpretationList(own);
    feature.SetModuleInterpretationList(own);
    EXPECT_EQ(deaths, 0);

    // A new list replaces the old one: the object not named again goes.
    CMfgList<CMfgObject*> next;
    Fill<CMfgObject*>(next, {second});
    feature.SetModuleInterpretationList(next);
    EXPECT_EQ(deaths, 1);
    CMfgList<CMfgObject*> now;
    feature.GetModuleInterpretationList(now);
    EXPECT_EQ(Values(now), Objects({second}));
  }
  // One death from the replacement, and one when the feature went and took the remaining reading
  // with it.
  EXPECT_EQ(deaths, 2);
}

}  // namespace
