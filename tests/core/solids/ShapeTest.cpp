// Shape parameters, the shape kinds with their parameter strings, and the feature tree.

#include "core/features/AfrAtomicFeature.h"
#include "core/solids/shapes/AfrFeatureList.h"
#include "core/solids/shapes/AfsParameters.h"
#include "core/solids/shapes/AfsShape.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Checks the typed parameter list, the choice of a shape kind from two profiles with the strings
// the kinds produce, and the feature tree. Profile makes the named value sets that the shapes
// take, and StringOf reads a shape's text back. Family adds features to a list and links them;
// BuildFeatureTree has to run after that, since the nodes looked up come from it. In the parameter
// calls type 1 is a double and 2 an int.
TEST(ShapeParameterTest, SetGetAndTypeMismatch) {
  ShapeParameterList list;
  const double five = 5.0;
  EXPECT_EQ(list.SetParameter("DEPTH", 1, &five), 1);
  double d = 0.0;
  int i = 0;
  EXPECT_EQ(list.GetParameter("DEPTH", 1, &d), 1);
  EXPECT_EQ(d, 5.0);
  EXPECT_EQ(list.GetParameter("DEPTH", 2, &i), 0);
  EXPECT_EQ(list.SetParameter("X", 3, &five), 0);
  EXPECT_EQ(list.Count(), 1);
  const int three = 3;
  EXPECT_EQ(list.SetParameter("N", 2, &three), 1);
  EXPECT_EQ(list.SetParameter("N", 1, &five), 0);  // an int stays an int
  EXPECT_EQ(list.GetParameter("N", 2, &i), 1);
  EXPECT_EQ(i, 3);
  EXPECT_EQ(list.RemoveParameter("absent"), 0);
  EXPECT_EQ(list.RemoveParameter("DEPTH"), 1);
  EXPECT_EQ(list.Count(), 1);
  // N was added second and is at index 0 once DEPTH is gone, so an index must not be kept across a
  // removal.
  EXPECT_EQ(list.IndexOfParameter("N"), 0);
}

// The values all get the name "V", so a shape can tell them apart only by position. The tests pass
// the result on to a shape and do not delete it themselves.
AFSShapeResult* Profile(const char* name, std::initializer_list<double> values,
                        FRPosition at = FRPosition(0, 0, 0)) {
  auto* p = new AFSShapeResult(static_cast<int>(values.size()));
  p->SetName(name);
  int k = 0;
  for (double v : values) (void)p->SetParameter(k++, "V", v);
  p->SetPosition(at);
  return p;
}

std::string StringOf(const AFS& shape) {
  // The caller owns the returned array and must free it with delete[]. Null gets its own text
  // below so that it cannot pass for an empty string.
  std::unique_ptr<char[]> text(shape.GetParameterString());
  return text ? text.get() : "<null>";
}

// A missing profile does not count against the other: OBROUND alone gives 4. Two different names
// give 0, and so do U twice and TEE alone, although their profiles do not conflict.
TEST(ShapeKindTest, FactoryPicksTheKindBothProfilesName) {
  struct Case {
    const char* first;
    const char* second;
    int kind;
  } cases[] = {{"CIRCLE", "RECTANGLE", 0},   {"U", "U", 0},          {"TEE", nullptr, 0},
               {"OBROUND", nullptr, 4},      {nullptr, "CIRCLE", 2}, {"RECTANGLE", "RECTANGLE", 1},
               {"IRREGULAR", "IRREGULAR", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first ? c.first : "-") + "/" + (c.second ? c.second : "-"));
    std::unique_ptr<AFS> shape(
        CreateFeatureShape(nullptr, c.first ? Profile(c.first, {1, 2, 3}) : nullptr,
                           c.second ? Profile(c.second, {1, 2, 3}) : nullptr));
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->GetShapeKind(), c.kind);
  }
  std::unique_ptr<AFS> plain(
      CreateFeatureShape(nullptr, Profile("CIRCLE", {1}), Profile("RECTANGLE", {1, 2, 3})));
  EXPECT_EQ(StringOf(*plain), "");
}

TEST(ShapeKindTest, ParameterStrings) {
  // The length is the larger of the first profile's two sides.
  RECTANGULAR_SHP_AFS rect(nullptr, Profile("RECTANGLE", {2, 6, 0.5}), nullptr);
  // The leading 3 counts the name and value pairs, and numbers carry six decimals. Of the sides 2
  // and 6, the 6 becomes the length.
  EXPECT_EQ(StringOf(rect), "3#Length#6.000000#Width#2.000000#Corner#0.500000");
  OBROUND_SHP_AFS obround(nullptr, nullptr, Profile("OBROUND", {5, 2, 1}));
  // Only the second profile is given, and its 5, 2 and 1 do not show up: the sizes are not taken
  // from it.
  EXPECT_EQ(StringOf(obround), "3#Length#0.000000#Width#0.000000#Corner#0.000000");
  CIRCULAR_SHP_AFS circle(nullptr, Profile("CIRCLE", {5}),
                          Profile("CIRCLE", {5}, FRPosition(1, 2, 3)));
  // The location is the second profile's position; the first one sits at the origin.
  EXPECT_EQ(StringOf(circle),
            "3#Radius#5.000000#Depth#0.000000#Location#1.000000 2.000000 3.000000");
  IRREGULAR_SHP_AFS irregular(nullptr, Profile("IRREGULAR", {4, 3, 1}), nullptr);
  EXPECT_EQ(StringOf(irregular), "");
  // Values far beyond what a fixed buffer would hold come out whole.
  RECTANGULAR_SHP_AFS huge(nullptr, Profile("RECTANGLE", {1e300, 1e299, 1e298}), nullptr);
  const std::string text = StringOf(huge);
  EXPECT_EQ(text.rfind("3#Length#1", 0), 0u);
  EXPECT_GT(text.size(), 600u);
  // The last value still ends in its six decimals, so the text was not cut off.
  EXPECT_EQ(text.substr(text.size() - 7), ".000000");
}

// Features [parent, child, ...] linked by direct interactions.
struct Family {
  std::unique_ptr<AFR_FEATURE_LIST> list = std::make_unique<AFR_FEATURE_LIST>();
  // Link takes positions in this vector, not feature ids. Add pushes to the list in step, so the
  // same index serves for both.
  std::vector<AFR_ATOMIC_FEATURE*> features;
  AFS* Add(int id) {
    auto* f = new AFR_ATOMIC_FEATURE(id);
    features.push_back(f);
    auto* s = new AFS(f, nullptr, nullptr);
    list->push(s);
    return s;
  }
  // child names parent as a feature it ends on (direct); parent names child back (indirect).
  void Link(int child, int parent, INTER_TYPE type = INTER_END_ON_FLOOR) {
    AFRList<AFR_FACE_NODE*> none;
    AFR_ATOMIC_FEATURE* c = features[static_cast<size_t>(child)];
    AFR_ATOMIC_FEATURE* p = features[static_cast<size_t>(parent)];
    (void)c->AddInteraction(new AFR_INTERACTION(p, none, type, nullptr));
    (void)p->AddInteraction(new AFR_INTERACTION(c, none, INTER_FLOOR_UNDER_END, nullptr));
  }
};

const AFS* ParentShapeOf(const AFR_FEATURE_LIST& list, const AFS* shape) {
  const AFR_FEATURE_TREE_NODE* node = list.FindNode(shape);
  // Null can mean no node, no parent, or the root as parent, whose data is null. Tests that must
  // tell these apart compare the node's parent with the root.
  return node && node->parent ? node->parent->data : nullptr;
}

TEST(FeatureTreeTest, NestedFeaturesHangUnderTheirLastParent) {
  Family fam;
  AFS* hole = fam.Add(10);  // listed before its parents
  AFS* pocket = fam.Add(11);
  AFS* step = fam.Add(12);
  AFS* lone = fam.Add(13);
  // Interactions are kept newest first: the hole's parents in order are step, pocket.
  fam.Link(0, 1);
  // Linked second, step comes first among the hole's parents and pocket last, so the hole hangs
  // under pocket.
  fam.Link(0, 2);
  fam.list->BuildFeatureTree();
  const AFR_FEATURE_TREE_NODE* root = fam.list->GetTreeRoot();
  ASSERT_TRUE(root);
  EXPECT_EQ(ParentShapeOf(*fam.list, pocket), nullptr);  // under the root
  EXPECT_EQ(fam.list->FindNode(pocket)->parent, root);
  EXPECT_EQ(fam.list->FindNode(lone)->parent, root);
  EXPECT_EQ(ParentShapeOf(*fam.list, hole), pocket);
  EXPECT_EQ(fam.list->FindNode(step)->parent, root);
  EXPECT_EQ(fam.list->FindFeature(11), pocket);
  EXPECT_EQ(fam.list->FindFeature(99), nullptr);
  AFR_Lin_List parents;
  // The 0 is the hole's position in the list. Both parents are found, although the tree puts the
  // hole under just one.
  EXPECT_EQ(fam.list->CollectParentShapes(0, parents), 2);
}

TEST(FeatureTreeTest, CycleOfParentsEnds) {
  Family fam;
  AFS* a = fam.Add(1);
  AFS* b = fam.Add(2);
  fam.Link(0, 1);
  fam.Link(1, 0);
  fam.list->BuildFeatureTree();
  // A parent met again on the way up counts as absent: both get a node, one under the other.
  const AFR_FEATURE_TREE_NODE* na = fam.list->FindNode(a);
  const AFR_FEATURE_TREE_NODE* nb = fam.list->FindNode(b);
  ASSERT_TRUE(na && nb);
  // Which of the two ends up on top is left open.
  EXPECT_TRUE(na->parent == nb || nb->parent == na);
}

TEST(FeatureTreeTest, EmptyListBuildsTheRootAlone) {
  AFR_FEATURE_LIST list;
  list.BuildFeatureTree();
  ASSERT_TRUE(list.GetTreeRoot());
  EXPECT_EQ(list.GetTreeRoot()->firstChild, nullptr);
  EXPECT_TRUE(list.RebuildPartBody().isNULL());
}

TEST(FeatureNameTest, NamesByTypeAndSense) {
  AFR_ATOMIC_FEATURE* f = new AFR_ATOMIC_FEATURE(1);
  f->SetFeaType(FEA_HOLE);
  f->SetFeaSubType(FEA_BLIND);
  f->SetVolumeType(VOLUME_DEPRESSION);
  AFS pocket(f, nullptr, nullptr);
  // No profiles are given, so the answer has to come from the feature, set up here by type,
  // subtype and sense.
  EXPECT_EQ(IsPocket(&pocket), 1);
  EXPECT_EQ(GetFeatureName(nullptr), nullptr);
}

}  // namespace
