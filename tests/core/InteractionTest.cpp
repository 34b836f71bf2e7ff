// Interactions between atomic features built by hand on the faces of a block: which kinds
// of a common face make which pair of types, the priorities when several faces qualify,
// the one-sided preferred end kinds, the touch test on the feature solids, and the order in
// which the readers list them.

#include "CoreTestSupport.h"
#include "base/containers/AFR_Lin_List.h"
#include "core/api/AfrResults.h"
#include "core/features/AfrAtomicFeature.h"
#include "core/features/AfrInteractions.h"
#include "core/solids/shapes/AfrFeatureList.h"
#include "fixtures/ModelFixtures.h"
#include "fixtures/PartFixtures.h"
#include "modeler/topology/MDLBody.h"

#include <memory>
#include <vector>

namespace fr::core_test {
namespace {
using namespace fr::fixtures;

class InteractionTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    PK_BODY_t block = makeBlock(0.1, 0.06, 0.04);
    top = MOD_FACE(faceInPlane(block, 2, 0.04));
    side = MOD_FACE(faceInPlane(block, 0, 0.0));
  }
  MOD_FACE top, side;
};

struct Pair {
  AFR_FACE_TYPE a, b;  // kinds of the common face on the first and second feature
  int x, y;            // the types each gets (INTER_NONE: no node)
};

TEST_F(InteractionTest, KindsOfTheCommonFaceGiveConverseTypes) {
  const Pair pairs[] = {
      {CSF, SEF1, INTER_WALL_UNDER_END, INTER_END_ON_WALL},
      {CSF, SSF, INTER_WALL_UNDER_SIDE, INTER_SIDE_ON_WALL},
      {CEF, SEF2, INTER_FLOOR_UNDER_END, INTER_END_ON_FLOOR},
      {CEF, SSF, INTER_FLOOR_UNDER_SIDE, INTER_SIDE_ON_FLOOR},
      {SSF, CEF, INTER_SIDE_ON_FLOOR, INTER_FLOOR_UNDER_SIDE},
      {SSF, CSF, INTER_SIDE_ON_WALL, INTER_WALL_UNDER_SIDE},
      {PREFERRED_SEF1, CEF, INTER_END_ON_FLOOR, INTER_FLOOR_UNDER_END},
      {SEF2, CSF, INTER_END_ON_WALL, INTER_WALL_UNDER_END},
      // One-sided: a created face meeting a preferred end gives nothing.
      {CEF, PREFERRED_SEF1, INTER_NONE, INTER_NONE},
      {CSF, CSF, INTER_NONE, INTER_NONE},
  };
  for (const Pair& p : pairs) {
    auto a = std::make_unique<AFR_ATOMIC_FEATURE>(1);
    auto b = std::make_unique<AFR_ATOMIC_FEATURE>(2);
    if (p.a == CSF || p.a == CEF)
      a->AddCreatedFace(top, p.a);
    else
      a->AddSharedFace(top, p.a);
    if (p.b == CSF || p.b == CEF)
      b->AddCreatedFace(top, p.b);
    else
      b->AddSharedFace(top, p.b);
    AFR_Lin_List list;
    list.push(a.get());
    list.push(nullptr);
    list.push(b.get());
    afr_find_interactions(list);
    SCOPED_TRACE(testing::Message() << "kinds " << p.a << "/" << p.b);
    if (p.x == INTER_NONE) {
      EXPECT_EQ(a->GetInteractions(), nullptr);
      EXPECT_EQ(b->GetInteractions(), nullptr);
      continue;
    }
    ASSERT_NE(a->GetInteractions(), nullptr);
    ASSERT_NE(b->GetInteractions(), nullptr);
    EXPECT_EQ(a->GetInteractions()->GetType(), p.x);
    EXPECT_EQ(a->GetInteractions()->GetOther(), b.get());
    EXPECT_EQ(b->GetInteractions()->GetType(), p.y);
    EXPECT_EQ(b->GetInteractions()->GetOther(), a.get());
  }
}

// Wall against side on one face and floor against end on another: one node each, with the
// floor and end types, whichever face comes first.
TEST_F(InteractionTest, FloorAndEndOutrankWallAndSide) {
  AFR_ATOMIC_FEATURE a(1), b(2);
  a.AddCreatedFace(side, CSF);
  a.AddCreatedFace(top, CEF);
  b.AddSharedFace(side, SSF);
  b.AddSharedFace(top, SEF1);
  AFR_Lin_List list;
  list.push(&a);
  list.push(&b);
  afr_find_interactions(list);
  ASSERT_NE(a.GetInteractions(), nullptr);
  EXPECT_EQ(a.GetInteractions()->GetNext(), nullptr);
  EXPECT_EQ(a.GetInteractions()->GetType(), INTER_FLOOR_UNDER_END);
  EXPECT_EQ(b.GetInteractions()->GetType(), INTER_END_ON_FLOOR);
  EXPECT_EQ(a.GetInteractions()->GetFaces().num_entry(), 2);
}

// Holes through a plate share its top and bottom only as ends, which means nothing between
// them; a pocket whose floor is the top meets each, the holes listed before it and after.
TEST_F(InteractionTest, EndsSharedByManyFeaturesMeetOnlyTheFaceMadeOnThem) {
  MOD_FACE bottom(faceInPlane(makeBlock(0.1, 0.06, 0.04), 2, 0.0));
  std::vector<std::unique_ptr<AFR_ATOMIC_FEATURE>> holes;
  for (int i = 0; i < 5; ++i) {
    holes.push_back(std::make_unique<AFR_ATOMIC_FEATURE>(10 + i));
    holes.back()->AddSharedFace(top, SEF1);
    holes.back()->AddSharedFace(bottom, SEF2);
  }
  AFR_ATOMIC_FEATURE pocket(2);
  pocket.AddCreatedFace(top, CEF);
  AFR_Lin_List list;
  list.push(holes[0].get());
  list.push(holes[1].get());
  list.push(&pocket);
  for (int i = 2; i < 5; ++i) list.push(holes[i].get());
  afr_find_interactions(list);
  for (const auto& hole : holes) {
    ASSERT_NE(hole->GetInteractions(), nullptr);
    EXPECT_EQ(hole->GetInteractions()->GetNext(), nullptr);
    EXPECT_EQ(hole->GetInteractions()->GetOther(), &pocket);
    EXPECT_EQ(hole->GetInteractions()->GetType(), INTER_END_ON_FLOOR);
  }
  // The pocket's list runs newest first: the holes in the order the pairs were met, reversed.
  std::vector<AFR_ATOMIC_FEATURE*> met;
  for (const AFR_INTERACTION* i = pocket.GetInteractions(); i; i = i->GetNext()) {
    EXPECT_EQ(i->GetType(), INTER_FLOOR_UNDER_END);
    met.push_back(i->GetOther());
  }
  const std::vector<AFR_ATOMIC_FEATURE*> expected = {holes[4].get(), holes[3].get(),
                                                      holes[2].get(), holes[1].get(),
                                                      holes[0].get()};
  EXPECT_EQ(met, expected);
}

// Solids placed apart: the common part face does not make them meet.
TEST_F(InteractionTest, SolidFacesThatDoNotTouchGiveNoNodes) {
  MOD_FACE near(faceInPlane(makeBox(0, 0, 0, 0.01, 0.01, 0.01), 2, 0.01));
  MOD_FACE far(faceInPlane(makeBox(1, 1, 1, 1.01, 1.01, 1.01), 2, 1.01));
  AFR_ATOMIC_FEATURE a(1), b(2);
  a.AddCreatedFace(top, near, CEF);
  b.AddSharedFace(top, far, SEF1);
  AFR_Lin_List list;
  list.push(&a);
  list.push(&b);
  afr_find_interactions(list);
  EXPECT_EQ(a.GetInteractions(), nullptr);
  EXPECT_EQ(b.GetInteractions(), nullptr);
}

// A hole meeting two pockets: the reader lists the partner found last first.
TEST_F(InteractionTest, ReaderListsTheNewestInteractionFirst) {
  const auto list = std::make_unique<AFR_FEATURE_LIST>();
  auto* hole = new AFR_ATOMIC_FEATURE(1);
  auto* pocket1 = new AFR_ATOMIC_FEATURE(2);
  auto* pocket2 = new AFR_ATOMIC_FEATURE(3);
  hole->AddSharedFace(top, SEF1);
  hole->AddSharedFace(side, SEF2);
  pocket1->AddCreatedFace(top, CEF);
  pocket2->AddCreatedFace(side, CSF);
  AFR_Lin_List features;
  for (AFR_ATOMIC_FEATURE* f : {hole, pocket1, pocket2}) features.push(f);
  afr_find_interactions(features);
  for (AFR_ATOMIC_FEATURE* f : {hole, pocket1, pocket2}) AppendFeatureShape(*list, f);
  const void* result = list.get();

  EXPECT_EQ(afr_get_interacting_featcount(result, 1), 2);
  int other = 0;
  INTER_TYPE type = INTER_NONE;
  ASSERT_EQ(afr_get_interacting_featinfo(result, 1, 1, other, type), 1);
  EXPECT_EQ(other, 3);
  EXPECT_EQ(type, INTER_END_ON_WALL);
  ASSERT_EQ(afr_get_interacting_featinfo(result, 1, 2, other, type), 1);
  EXPECT_EQ(other, 2);
  EXPECT_EQ(type, INTER_END_ON_FLOOR);
  EXPECT_EQ(afr_get_interacting_featinfo(result, 1, 3, other, type), 0);
  EXPECT_EQ(afr_get_atomic_featureID(result, 0), 1);
  EXPECT_EQ(afr_get_atomic_featureID(result, 2), 3);
}

}  // namespace
}  // namespace fr::core_test
