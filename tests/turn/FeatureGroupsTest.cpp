// Features of a mill-turn part grouped by the location of turned features, milling features
// without profile sheets removed, and the mill-turn filter by mode, on feature objects made
// here.

#include "TurnTestSupport.h"
#include "features/CMfgHoleChain.h"
#include "features/CMfgMillTurnFeatureInfo.h"
#include "features/CMfgMillingFeature.h"
#include "features/CMfgTurnFeature.h"
#include "fixtures/PartFixtures.h"
#include "turn/millturn/MillTurnFeatureGroups.h"

#include <memory>
#include <vector>

namespace fr::turn_test {
namespace {

// Hands back a new turned feature that the caller must delete. The axis is always z through the
// origin, so the features made here differ in their location alone.
CMfgTurnFeature* Turned(MfgTurnFeatureLocationType location) {
  auto* f = new CMfgTurnFeature();
  f->SetModuleName(MFG_MODULE_TURN);
  f->SetFeatureLocationType(location);
  const double axis[3] = {0, 0, 1}, point[3] = {0, 0, 0};
  f->SetTurnAxis(axis);
  f->SetTurnAxisRefPosition(point);
  return f;
}

// The direction and the base sweep flag are set on a separate info object, which the pocket
// receives by pointer. The pocket itself is the caller's to delete.
CMfgPocketFeature* Pocket(MfgMillTurnDirection direction, int baseSweep = 0) {
  auto* p = new CMfgPocketFeature();
  p->SetModuleName(MFG_MODULE_CORE);
  auto* info = new CMfgMillTurnFeatureInfo();
  info->SetMillTurnDirection(direction);
  info->SetBaseSweepFlag(baseSweep);
  p->SetFeatureInfo(info);
  return p;
}

// Copies the pointers in list order, so comparing with an expected vector checks identity and
// order as well as count.
std::vector<CMfgObject*> Items(const CMfgList<CMfgObject*>& list) {
  std::vector<CMfgObject*> out;
  auto at = list.GetHeadPosition();
  while (at) out.push_back(list.GetNext(at));
  return out;
}

// Deletes from the copy made by Items, so the list is not walked while its objects go, then drops
// the dangling pointers. Lists here can share objects, so call it on only one list holding a given
// feature.
void DeleteAll(CMfgList<CMfgObject*>& list) {
  for (CMfgObject* object : Items(list)) delete object;
  list.RemoveAll();
}

TEST(FeatureGroups, TurnedFeaturesTakeTheirRelatedFeaturesIntoTheirGroup) {
  CMfgTurnFeature* outside = Turned(MFG_TURN_LOCATION_EXTERNAL_RIGHT);
  CMfgTurnFeature* bore = Turned(MFG_TURN_LOCATION_INTERNAL);
  CMfgTurnFeature* face = Turned(MFG_TURN_LOCATION_RIGHT_FACE);
  CMfgTurnFeature* unplaced = Turned(MFG_TURN_LOCATION_NOT_SET);
  CMfgPocketFeature* onBore = Pocket(MFG_MILLTURN_COAXIAL);
  CMfgPocketFeature* onUnplaced = Pocket(MFG_MILLTURN_COAXIAL);
  CMfgPocketFeature* loose = Pocket(MFG_MILLTURN_COAXIAL);
  // Each relation is set on both features, the child on its parent and the parent on its child.
  bore->AddChildFeature(onBore);
  onBore->AddParentFeature(bore, MFG_INTERACTION_1);
  unplaced->AddChildFeature(onUnplaced);
  onUnplaced->AddParentFeature(unplaced, MFG_INTERACTION_1);
  CMfgList<CMfgObject*> all, external, internal, third, rest;
  for (CMfgObject* f :
       std::vector<CMfgObject*>{loose, bore, onBore, face, outside, unplaced, onUnplaced}) {
    all.AddTail(f);
  }
  GroupFeaturesBasedOnExternalInternalLocation(all, external, internal, third, rest);
  // The four groups take 1 + 2 + 1 + 1 = 5 of the seven features. The missing two are the turned
  // feature with no location set and its child, which must not fall into the rest either.
  EXPECT_EQ(Items(external), std::vector<CMfgObject*>{outside});
  EXPECT_EQ(Items(internal), (std::vector<CMfgObject*>{bore, onBore}));
  EXPECT_EQ(Items(third), std::vector<CMfgObject*>{face});
  EXPECT_EQ(Items(rest), std::vector<CMfgObject*>{loose});
  // Grouping copies pointers out and leaves the input list whole, so that list can serve for the
  // deletion below.
  EXPECT_EQ(all.GetCount(), 7);
  // The links are undone on both sides first, because the parents stand before their children in
  // the list and would be deleted while still referred to.
  bore->RemoveChildFeature(onBore);
  onBore->RemoveParentFeature(bore);
  unplaced->RemoveChildFeature(onUnplaced);
  onUnplaced->RemoveParentFeature(unplaced);
  DeleteAll(all);
}

TEST(FeatureGroups, CoaxialHoleLocationWithoutAWalk) {
  int location = -1;
  AFRList<int> first, second;
  EXPECT_EQ(GetCoaxialHoleLocation(nullptr, first, second, location), 0);
  CMfgHoleChain chain;
  first.push(11);
  // The side holding a face decides the answer: 11 in the first list gives 1, and the same lists
  // swapped give 0.
  EXPECT_EQ(GetCoaxialHoleLocation(&chain, first, second, location), 1);
  EXPECT_EQ(location, 1);
  EXPECT_EQ(GetCoaxialHoleLocation(&chain, second, first, location), 1);
  EXPECT_EQ(location, 0);
}

class MillFeatureProfiles : public TurnTest {};

TEST_F(MillFeatureProfiles, FeaturesWithoutSheetsGoAndTheirSheetedIslandsStay) {
  auto sheet = [] { return fixtures::makeHoledSheet(0.01, 0.01, 0.002); };
  CMfgPocketFeature* whole = Pocket(MFG_MILLTURN_COAXIAL);
  whole->SetTopProfileSheet(sheet());
  whole->SetBottomProfileSheet(sheet());
  CMfgPocketFeature* bare = Pocket(MFG_MILLTURN_COAXIAL);
  // Only a top sheet is set, so having one of the two sheets is not enough to stay.
  bare->SetTopProfileSheet(sheet());
  CMfgBossFeature* keptIsland = new CMfgBossFeature();
  keptIsland->SetTopProfileSheet(sheet());
  keptIsland->SetBottomProfileSheet(sheet());
  CMfgBossFeature* bareIsland = new CMfgBossFeature();
  ASSERT_EQ(bare->AddIslandFeature(keptIsland), 1);
  ASSERT_EQ(bare->AddIslandFeature(bareIsland), 1);
  CMfgList<CMfgObject*> features;
  features.AddTail(whole);
  features.AddTail(bare);
  RemoveMillFeaturesWithoutProfiles(features);
  // The sheeted island moves up into the list in place of its removed pocket, while the island
  // without sheets goes with it.
  EXPECT_EQ(Items(features), (std::vector<CMfgObject*>{whole, keptIsland}));
  DeleteAll(features);
  // Five sheets were made: two on each survivor and one on the removed pocket. A count of zero
  // shows that the removal freed that one and that deleting the survivors freed the other four.
  EXPECT_EQ(SessionBodies(), 0);
}

TEST(MillTurnFilter, ModesKeepTurnedFeaturesAndPassingInterpretations) {
  // A pocket whose first reading fails mode 3 and whose second, a base sweep, passes.
  CMfgPocketFeature* reread = Pocket(MFG_MILLTURN_OTHER_DIRECTION);
  CMfgPocketFeature* sweep = Pocket(MFG_MILLTURN_OTHER_DIRECTION, 1);
  reread->SetNextInterpretation(sweep);
  CMfgPocketFeature* failing = Pocket(MFG_MILLTURN_OTHER_DIRECTION);
  CMfgTurnFeature* turned = Turned(MFG_TURN_LOCATION_EXTERNAL);
  CMfgList<CMfgObject*> input, out;
  input.AddTail(reread);
  input.AddTail(failing);
  input.AddTail(turned);
  MillTurnFeatureFilter filter;
  filter.SetMode(3);
  EXPECT_EQ(filter.Filter(input, 3, out), 1);
  // The passing second reading stands where its pocket stood, ahead of the turned feature, so
  // input order holds.
  EXPECT_EQ(Items(out), (std::vector<CMfgObject*>{sweep, turned}));
  // Starts non-null so that the null expected below must have been written by the call.
  CMfgFeature* next = reread;
  sweep->GetNextInterpretation(next);
  EXPECT_EQ(next, nullptr);
  DeleteAll(out);

  // Mode 1 fails every feature but a turned one; a filter left at mode 5 passes all.
  CMfgList<CMfgObject*> second, kept;
  // Even a coaxial base sweep does not pass mode 1.
  second.AddTail(Pocket(MFG_MILLTURN_COAXIAL, 1));
  second.AddTail(Turned(MFG_TURN_LOCATION_INTERNAL));
  MillTurnFeatureFilter strict;
  strict.SetMode(1);
  (void)strict.Filter(second, 1, kept);
  EXPECT_EQ(kept.GetCount(), 1);
  DeleteAll(kept);
  CMfgList<CMfgObject*> third, all;
  third.AddTail(Pocket(MFG_MILLTURN_OTHER_DIRECTION));
  third.AddTail(Turned(MFG_TURN_LOCATION_INTERNAL));
  // No SetMode call here, so GetMode supplies the mode the filter was constructed with.
  MillTurnFeatureFilter open;
  (void)open.Filter(third, open.GetMode(), all);
  // The pocket has the same direction and no base sweep, like the one mode 3 dropped above, yet it
  // is kept here.
  EXPECT_EQ(all.GetCount(), 2);
  DeleteAll(all);
}

}  // namespace
}  // namespace fr::turn_test
