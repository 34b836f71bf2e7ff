/*
 * Checks that patterns share their members: a member lives while one pattern still holds it, and
 * the last holder to go deletes it. The tests put heap-allocated pockets that report their
 * destruction to a DeathLog into overlapping patterns, then compare the logged order after a
 * delete or a Clean. The log is declared before the features because it must outlive them.
 */
#include "DeathLog.h"
#include "TestLists.h"
#include "features/CMfgMillingFeature.h"
#include "features/CMfgPatternFeature.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using PatternFeaturePocket = Counted<CMfgPocketFeature>;

int Owners(const CMfgFeature& feature) {
  CMfgList<CMfgObject*> owners;
  return feature.GetOwnerPatternFeatures(owners);
}

CMfgList<CMfgObject*>* MemberList(std::initializer_list<CMfgObject*> members) {
  auto* list = new CMfgList<CMfgObject*>();
  for (CMfgObject* member : members) list->AddTail(member);
  return list;
}

TEST(PatternFeature, LastPatternToGoDeletesEachMemberOnce) {
  DeathLog log;
  auto* a = new PatternFeaturePocket(&log);
  auto* b = new PatternFeaturePocket(&log);
  auto* c = new PatternFeaturePocket(&log);
  CMfgList<CMfgObject*> first;
  // A repeated and a null entry: both count, neither breaks the release.
  Fill<CMfgObject*>(first, {a, b, nullptr, a});
  CMfgList<CMfgObject*> second;
  Fill<CMfgObject*>(second, {b, c});
  const double axis[3] = {1.0, 0.0, 0.0};
  auto* linear = new CMfgLinearPatternFeature(a, first, Tags({1, 2, 1}), 0.01, axis);
  auto* circular = new CMfgCircularPatternFeature(b, second, Tags({3}), axis, 0.05, 0.5, axis);
  EXPECT_EQ(linear->GetModuleName(), MFG_MODULE_PATTERN);
  EXPECT_EQ(linear->GetNumFeatures(), 4);
  // The two entries for a in first still make linear a single owner.
  EXPECT_EQ(Owners(*a), 1);
  EXPECT_EQ(Owners(*b), 2);
  AFRList<int> faces = Tags({2});
  linear->GetFeatureFaces(faces);
  // The caller's 2 stays in front, and of the pattern's 1, 2, 1 just the first 1 is new, which
  // gives 2, 1.
  EXPECT_EQ(Values(faces), (std::vector<int>{2, 1}));

  // Only linear holds a, so a dies here, once despite its two entries; b survives because circular
  // still holds it.
  delete linear;
  EXPECT_EQ(log.order, Objects({a}));
  EXPECT_EQ(Owners(*b), 1);
  delete circular;
  EXPECT_EQ(log.order, Objects({a, b, c}));
}

TEST(PatternFeature, CleanedPatternLeavesItsMembersToTheOthers) {
  DeathLog log;
  auto* a = new PatternFeaturePocket(&log);
  auto* b = new PatternFeaturePocket(&log);
  CMfgList<CMfgObject*> members;
  Fill<CMfgObject*>(members, {a, b});
  const double pitch[2] = {0.01, 0.02};
  const double x[3] = {1.0, 0.0, 0.0};
  const double y[3] = {0.0, 1.0, 0.0};
  const double* axes[2] = {x, y};
  auto* redundant = new CMfgRectangularPatternFeature(a, members, Tags({1}), pitch, axes, 1, 2);
  auto* kept = new CMfgRectangularPatternFeature(a, members, Tags({1}), pitch, axes, 1, 2);

  // Clean empties the pattern while the object lives on, and a's owner count falls from 2 to 1.
  redundant->Clean();
  EXPECT_EQ(redundant->GetNumFeatures(), 0);
  CMfgList<CMfgObject*> none;
  redundant->GetFeatures(none);
  EXPECT_EQ(none.GetCount(), 0);
  double gotPitch[2] = {9, 9};
  double gotAxes[2][3];
  redundant->GetPitch(gotPitch);
  redundant->GetAxis(gotAxes);
  // gotPitch starts at 9, so a getter that left the array untouched would fail here.
  EXPECT_EQ(gotPitch[0] + gotPitch[1] + gotAxes[1][1], 0.0);
  EXPECT_EQ(redundant->GetNumRows() + redundant->GetNumColumns(), 0);
  AFRList<int> faces;
  redundant->GetFeatureFaces(faces);
  EXPECT_EQ(faces.num_entry(), 0);
  EXPECT_EQ(Owners(*a), 1);
  delete redundant;
  EXPECT_TRUE(log.order.empty());

  // gotAxes still holds the cleaned pattern's zeros, so the 1.0 below can come only from kept.
  kept->GetAxis(gotAxes);
  EXPECT_EQ(gotAxes[1][1], 1.0);
  delete kept;
  EXPECT_EQ(log.order, Objects({a, b}));
}

TEST(PatternFeature, AMemberDeletedElsewhereLeavesNoDanglingEntry) {
  DeathLog log;
  auto* a = new PatternFeaturePocket(&log);
  auto* b = new PatternFeaturePocket(&log);
  std::unique_ptr<CMfgList<CMfgObject*>> members(MemberList({a, b}));
  auto* pattern = new CMfgLinearPatternFeature(a, *members, Tags({}), 0.0, nullptr);
  // An island deleted by its parent leaves the pattern too.
  auto* parent = new PatternFeaturePocket(&log);
  ASSERT_EQ(parent->AddIslandFeature(a), 1);
  a->AddParentFeature(parent, MFG_INTERACTION_1);
  delete parent;
  EXPECT_EQ(log.Count(a), 1);
  CMfgList<CMfgObject*> left;
  pattern->GetFeatures(left);
  // The entry for a turns null instead of being removed, so b keeps its position.
  EXPECT_EQ(Values(left), Objects({nullptr, b}));
  delete pattern;
  EXPECT_EQ(log.Count(b), 1);
}

}  // namespace
