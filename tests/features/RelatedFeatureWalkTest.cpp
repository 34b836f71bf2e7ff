#include "TestLists.h"
#include "features/CMfgEndProfileFeature.h"
#include "features/CMfgGrooveFeature.h"
#include "features/CMfgGrooveProfileFeature.h"
#include "features/CMfgMillingFeature.h"
#include "features/CMfgTurnFeature.h"

#include <gtest/gtest.h>

namespace {

// Links child under parent both ways, as the interaction code does.
void Link(CMfgFeature& parent, CMfgFeature& child) {
  child.AddParentFeature(&parent, MFG_INTERACTION_1);
  parent.AddChildFeature(&child);
}

std::vector<CMfgObject*> Walk(const CMfgFeature& feature, MfgParentChildOption option) {
  CMfgList<CMfgObject*> out;
  const int count = feature.GetParentChildFeaturesRecursively(out, option);
  EXPECT_EQ(count, out.GetCount());
  return Values(out);
}

TEST(RelatedFeatureWalk, LoneFeatureYieldsItself) {
  CMfgSlotFeature slot;
  EXPECT_EQ(Walk(slot, MFG_PARENTS_AND_CHILDREN), Objects({&slot}));
}

TEST(RelatedFeatureWalk, ElementAndGrooveRelationsOfMillingFeaturesAreDropped) {
  CMfgPocketFeature pocket;
  CMfgInternalElement inner;
  CMfgExternalElement outer;
  CMfgGrooveFeature groove;
  Link(inner, pocket);
  Link(outer, pocket);
  Link(pocket, groove);
  EXPECT_EQ(Walk(pocket, MFG_PARENTS_AND_CHILDREN), Objects({&pocket}));
}

TEST(RelatedFeatureWalk, FollowsIslandsParentsAndChildrenByOption) {
  CMfgPocketFeature pocket;
  CMfgBossFeature island;
  CMfgSlotFeature child;
  CMfgPocketFeature parent;
  CMfgSlotFeature grandchild;
  pocket.AddIslandFeature(&island);
  island.AddParentFeature(&pocket, MFG_INTERACTION_1);
  Link(pocket, child);
  Link(parent, pocket);
  Link(child, grandchild);

  EXPECT_EQ(Walk(pocket, MFG_PARENTS_AND_CHILDREN),
            Objects({&pocket, &island, &parent, &child, &grandchild}));
  EXPECT_EQ(Walk(pocket, MFG_CHILDREN_ONLY), Objects({&pocket, &island, &child, &grandchild}));
  EXPECT_EQ(Walk(pocket, MFG_PARENTS_ONLY), Objects({&pocket, &parent}));
  // Any other option value means both.
  EXPECT_EQ(Walk(pocket, static_cast<MfgParentChildOption>(7)).size(), 5u);
  pocket.RemoveIslandFeature(&island);  // the island lives on the stack
}

TEST(RelatedFeatureWalk, FeatureReachedTwiceIsListedOnce) {
  CMfgPocketFeature a;
  CMfgPocketFeature b;
  CMfgPocketFeature c;
  CMfgPocketFeature shared;
  Link(a, b);
  Link(a, c);
  Link(b, shared);
  Link(c, shared);
  EXPECT_EQ(Walk(a, MFG_PARENTS_AND_CHILDREN), Objects({&a, &b, &c, &shared}));
}

TEST(RelatedFeatureWalk, TurningProfilesWalkTheRelationsOfTheirMembers) {
  CMfgExternalEndProfileFeature profile;
  profile.SetModuleName(MFG_MODULE_TURN);
  CMfgGrooveFeature groove;
  CMfgExternalElement element;
  CMfgList<CMfgObject*> members;
  Fill<CMfgObject*>(members, {&groove});
  profile.SetFeatureList(members);
  Link(element, groove);
  // A turning walk keeps elements: the profile reaches the groove's parent.
  EXPECT_EQ(Walk(profile, MFG_PARENTS_AND_CHILDREN), Objects({&profile, &element}));
}

TEST(RelatedFeatureWalk, SteppedGrooveStepsLeaveTheWalkWithoutSkippingOthers) {
  // parent -> stepped groove; the stepped groove's steps A and B are its parent's children
  // too, and come before the stepped groove in the walk. Removing them must not make the walk
  // skip C, the child of the stepped groove's own step.
  CMfgSteppedGrooveFeature stepped;
  stepped.SetModuleName(MFG_MODULE_TURN);
  CMfgGrooveFeature parent;
  parent.SetModuleName(MFG_MODULE_TURN);
  CMfgGrooveFeature stepA;
  stepA.SetModuleName(MFG_MODULE_TURN);
  CMfgGrooveFeature stepB;
  stepB.SetModuleName(MFG_MODULE_TURN);
  CMfgGrooveFeature c;
  c.SetModuleName(MFG_MODULE_TURN);
  CMfgGrooveFeature d;
  d.SetModuleName(MFG_MODULE_TURN);
  CMfgList<CMfgObject*> steps;
  Fill<CMfgObject*>(steps, {&stepA, &stepB});
  stepped.SetFeatureList(steps);
  Link(parent, stepA);
  Link(parent, stepB);
  Link(parent, stepped);
  Link(stepA, c);
  Link(c, d);

  // Work list: parent, then parent's children stepA, stepB, stepped; walking stepped (its
  // members' relations bring parent and c) removes stepA and stepB. c is still walked: its
  // parent stepA comes back, and its child d follows.
  const std::vector<CMfgObject*> walk = Walk(parent, MFG_PARENTS_AND_CHILDREN);
  EXPECT_EQ(walk, Objects({&parent, &stepped, &c, &stepA, &d}));
}

}  // namespace
