// Signature numbers, face types and clue types of milled blocks, worked out from how each
// block was built: an edge the modeler classes convex is CONCAVE (1) to the core, a
// pocket's floor edge CONVEX (0); a face is a quadrilateral with four edges and no hole.

#include "CoreTestSupport.h"
#include "base/containers/AFR_Lin_List.h"
#include "base/messages/FRNotificationHub.h"
#include "blends/extractor/AfrMessages.h"
#include "core/AfrCoedge.h"
#include "core/AfrLoop.h"
#include "core/control/AfrGlobals.h"
#include "fixtures/CoreFixtures.h"
#include "fixtures/CylSurgeryFixtures.h"
#include "fixtures/HoleFixtures.h"
#include "fixtures/PartFixtures.h"
#include "modeler/handles/MDLEntList.h"

#include <cmath>
#include <vector>

namespace fr::core_test {
namespace {
using namespace fr::fixtures;

constexpr int kNoType = AFR_NO_FACE_TYPE, kNoClue = AFR_NO_CLUE;

struct Expected {
  const char* face;
  double x, y, z;  // a point on the face
  Signature signature;
};

void CheckFaces(PK_BODY_t body, const std::vector<Expected>& faces) {
  ASSERT_NE(body, 0);
  auto model = Classified(body);
  EXPECT_EQ(model->GetUnclassifiedCount(), 0);
  for (const Expected& e : faces) {
    const AFR_FACE* face = FaceAt(*model, e.x, e.y, e.z);
    ASSERT_NE(face, nullptr) << e.face;
    EXPECT_EQ(SignatureOf(*face), e.signature) << e.face;
  }
}

class ClassifyTest : public CoreTest {};

// A block 100 x 60 x 40 mm: six rectangles meeting at convex edges; each is a blind hole's
// floor by the first rule, with nothing but simple faces round it.
TEST_F(ClassifyTest, PlainBlock) {
  const Signature side{4, 0, 0, 0, 0, 1, 0, 0, 4, CEF, BLIND_DB_HOLE};
  CheckFaces(makeBlock(0.1, 0.06, 0.04), {{"top", 0.05, 0.03, 0.04, side},
                                          {"bottom", 0.05, 0.03, 0.0, side},
                                          {"x = 0", 0.0, 0.03, 0.02, side},
                                          {"y = 60", 0.05, 0.06, 0.02, side}});
}

// A 40 x 20 x 10 mm pocket in the top. Floor: its four edges to the walls are pocket edges
// (CONVEX) to simple walls. Walls: one convex edge to the top, three pocket edges (two
// transitions), neighbours quad, quad, quad and the top (two transitions), one neighbour
// that is not simple (the top, with its hole): a slot's floor by rule B. The top has a
// hole. The block's sides now see the top as not a quadrilateral.
TEST_F(ClassifyTest, BlindPocket) {
  PK_BODY_t body = makeBlock(0.1, 0.06, 0.04);
  ASSERT_EQ(cutBox(body, 0.03, 0.02, 0.03, 0.07, 0.04, 0.041), 0);
  CheckFaces(body,
             {{"floor", 0.05, 0.03, 0.03, {4, 0, 0, 0, 0, 1, 0, 4, 0, CEF, BLIND_DB_HOLE}},
              {"wall y = 20", 0.05, 0.02, 0.035, {4, 0, 2, 2, 0, 1, 1, 3, 0, CEF, BLIND_DB_SLOT}},
              {"wall x = 70", 0.07, 0.03, 0.035, {4, 0, 2, 2, 0, 1, 1, 3, 0, CEF, BLIND_DB_SLOT}},
              {"top", 0.01, 0.01, 0.04, {8, 1, 0, 0, 0, 0, 0, 0, 4, SEF, THRO_HOLE}},
              {"side y = 0", 0.05, 0.0, 0.02, {4, 0, 0, 2, 0, 1, 1, 0, 3, CEF, BLIND_DB_SLOT}},
              {"bottom", 0.05, 0.03, 0.0, {4, 0, 0, 0, 0, 1, 0, 0, 4, CEF, BLIND_DB_HOLE}}});
}

// A 20 x 10 mm slot through the block along x. Its floor alternates pocket and convex
// edges (four transitions) and sees both notched ends, which are not simple: no clue.
// The ends are notched eight-sided faces with one run of two concave corners.
TEST_F(ClassifyTest, ThroughSlot) {
  PK_BODY_t body = makeBlock(0.1, 0.06, 0.04);
  ASSERT_EQ(cutBox(body, -0.001, 0.02, 0.03, 0.101, 0.04, 0.041), 0);
  CheckFaces(body, {{"floor", 0.05, 0.03, 0.03, {4, 0, 4, 4, 0, 1, 2, 2, 0, CSF, kNoClue}},
                    {"wall y = 20", 0.05, 0.02, 0.035, {4, 0, 2, 4, 0, 1, 2, 1, 1, CSF, kNoClue}},
                    {"end x = 0", 0.0, 0.03, 0.01, {8, 0, 0, 0, 1, 0, 0, 0, 8, CEF, BLIND_DB_HOLE}},
                    {"top y < 20", 0.05, 0.01, 0.04, {4, 0, 0, 4, 0, 1, 2, 0, 2, CSF, kNoClue}}});
}

// A 40 x 20 mm boss 10 mm high: its top is a block face, its walls meet the base along
// pocket edges; the base's top has the boss's outline as a hole.
TEST_F(ClassifyTest, Boss) {
  CheckFaces(makeRectBossBlock(0.1, 0.06, 0.04, 0.03, 0.02, 0.07, 0.04, 0.01),
             {{"boss top", 0.05, 0.03, 0.05, {4, 0, 0, 0, 0, 1, 0, 0, 4, CEF, BLIND_DB_HOLE}},
              {"boss wall", 0.05, 0.02, 0.045, {4, 0, 2, 2, 0, 1, 1, 0, 3, CEF, BLIND_DB_SLOT}},
              {"base top", 0.01, 0.01, 0.04, {8, 1, 0, 0, 0, 0, 0, 0, 4, SEF, THRO_HOLE}}});
}

// A flat-bottomed hole of radius 5 mm, 15 mm deep: the floor has one circular edge (a
// pocket edge) to the hole's wall, a closed face whose two loops hold one record each.
TEST_F(ClassifyTest, BlindHole) {
  CheckFaces(makeBlindHoleBlock(0.1, 0.06, 0.04, 0.05, 0.03, 0.005, 0.015),
             {{"floor", 0.05, 0.03, 0.025, {1, 0, 0, 0, 0, 1, 0, 1, 0, CEF, BLIND_DB_HOLE}},
              {"wall", 0.055, 0.03, 0.03, {2, 0, 0, 0, 0, 1, -1, 0, 0, CSF, kNoClue}},
              {"top", 0.01, 0.01, 0.04, {5, 1, 0, 0, 0, 0, 0, 0, 4, SEF, THRO_HOLE}}});
}

// A drilled hole: the cone's second loop is its apex, so it is a blind hole's floor whatever
// its other numbers.
TEST_F(ClassifyTest, DrillPointIsBlindHoleFloor) {
  PK_BODY_t body = makeDrilledHolePlate(HolePlate{}, 0.005, 0.01, 118);
  ASSERT_NE(body, 0);
  auto model = Classified(body);
  // A point of the cone 2.5 mm from the axis, below the cylinder's end at 10 mm depth.
  AFR_FACE* cone =
      FaceAt(*model, 0.0525, 0.05, 0.01 - 0.0025 / std::tan(59.0 * 3.14159265358979 / 180.0));
  ASSERT_NE(cone, nullptr);
  ASSERT_EQ(cone->GetKind(), 2);
  EXPECT_EQ(static_cast<AFR_CLOSED_FACE*>(cone)->GetApex(), 1);
  EXPECT_FALSE(cone->GetLoops()->GetLoop().at_apex());
  EXPECT_TRUE(cone->GetLoops()->GetNext()->GetLoop().at_apex());
  EXPECT_EQ(cone->GetFaceType(), CEF);
  EXPECT_EQ(cone->GetClueType(), BLIND_DB_HOLE);
}

// DFS 1 and DFS 3 of every face with one loop, counted over the kernel's distinct
// neighbours of the face and their shared edges. Returns how many of those faces meet a
// neighbour along more than one edge.
int CheckNeighbourCounts(const AFR_BODY& model) {
  int repeated = 0;
  for (int i = 0; i < model.GetFaceCount(); ++i) {
    AFR_FACE* face = model.GetFace(i);
    if (face->GetLoops()->GetNext()) continue;
    MODENT_LIST adjacent;
    (void)face->GetFace().get_adjacent_faces(adjacent);
    if (face->GetLoops()->CoedgeCount() > adjacent.num_ents()) ++repeated;
    int dfs1 = 0, convex = 0, concave = 0;
    for (int k = 0; k < adjacent.num_ents(); ++k) {
      AFR_FACE* q = model.FindFace(MOD_FACE(adjacent.get(k)));
      if (!q) {
        ADD_FAILURE() << "no record for a neighbour of face " << i;
        continue;
      }
      if (q->GetDfs0() == 0) ++dfs1;
      if (q->GetDfs0() != 1) continue;
      const AFR_CONVEXITY c = GetKernelFacePairConvexity(face->GetFace(), q->GetFace());
      convex += c == CONVEX ? 1 : 0;
      concave += c == CONCAVE ? 1 : 0;
    }
    SCOPED_TRACE(testing::Message() << "face " << i << " with " << adjacent.num_ents()
                                    << " neighbours");
    EXPECT_EQ(face->GetDfs1(), dfs1);
    EXPECT_EQ(face->GetDfs3Cx(), convex);
    EXPECT_EQ(face->GetDfs3Cv(), concave);
  }
  return repeated;
}

// A face met along two edges round a loop is one neighbour. A notch cut into the front's
// top edge leaves the front and the top meeting either side of it, each no simple face to
// the other (DFS 1 sees them). A hole wall in two halves, as STEP files give it, has halves
// meeting along both seam lines, and so has its chamfer: each half a simple face to the
// other (DFS 3 sees them).
TEST_F(ClassifyTest, NeighbourMetTwiceCountsOnce) {
  PK_BODY_t notched = makeBlock(0.1, 0.06, 0.04);
  ASSERT_EQ(cutBox(notched, 0.03, -0.001, 0.03, 0.07, 0.02, 0.041), 0);
  const struct {
    const char* name;
    PK_BODY_t body;
    int repeated;
  } cases[] = {{"notched block", notched, 2},
               {"hole in halves", makeChamferedHoleInHalves(0.1, 0.06, 0.04, 0.01, 0.002), 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto model = Classified(c.body);
    EXPECT_EQ(CheckNeighbourCounts(*model), c.repeated);
  }
}

// The sample part: its top and bottom have the through hole, the counterbore's floor is an
// annulus, the sides see top and bottom as holed faces.
TEST_F(ClassifyTest, SamplePart) {
  using P = SamplePart;
  CheckFaces(makeSamplePart(),
             {{"top", 0.02, 0.02, P::dz, {7, 1, 0, 0, 0, 0, 0, 0, 6, SEF, THRO_HOLE}},
              {"side y = 0", 0.05, 0.0, 0.015, {4, 0, 0, 4, 0, 1, 2, 0, 2, CSF, kNoClue}},
              {"counterbore floor",
               P::holeX + 0.007,
               P::holeY,
               P::dz - P::cbDepth,
               {2, 1, 0, 0, 0, 0, 0, 1, 0, SEF, THRO_HOLE}},
              {"counterbore wall",
               P::holeX + P::cbR,
               P::holeY,
               P::dz - 0.004,
               {2, 0, 0, 0, 0, 1, -1, 0, 0, CSF, kNoClue}},
              {"hole wall",
               P::holeX + P::holeR,
               P::holeY,
               0.01,
               {2, 0, 0, 0, 0, 1, -1, 0, 0, CSF, kNoClue}}});
}

// The slot's notched end sees one holed face (the bottom, drilled from below): rule B would
// make it a slot's floor but for its concave corners, which it admits only from the second
// pass on; until then it is a through feature.
TEST_F(ClassifyTest, SecondPassAdmitsConcaveCorners) {
  PK_BODY_t body = makeBlock(0.1, 0.06, 0.04);
  ASSERT_EQ(cutBox(body, -0.001, 0.02, 0.03, 0.101, 0.04, 0.041), 0);
  ASSERT_EQ(cutCylinder(body, 0.05, 0.01, 0.003, -0.001, 0.01), 0);
  afr_globals run;
  auto model = Classified(body);
  AFR_FACE* end = FaceAt(*model, 0.0, 0.03, 0.01);
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(SignatureOf(*end), (Signature{8, 0, 0, 2, 1, 0, 1, 0, 7, SEF, THROUGH_FEATURE}));
  run.SetPass(1);
  model->PreparePass();
  EXPECT_EQ(end->GetFaceType(), CEF);
  EXPECT_EQ(end->GetClueType(), BLIND_DB_SLOT);
  EXPECT_EQ(end->GetPreviousClueType(), THROUGH_FEATURE);
}

// A face that has no outer loop (a torus's only face) cannot be classified; it is left
// untyped and listed, and classification still succeeds for the rest.
TEST_F(ClassifyTest, FaceWithoutOuterLoopIsLeftUntyped) {
  auto model = std::make_unique<AFR_BODY>(MOD_BODY(makeTorus(0.02, 0.005)));
  ASSERT_EQ(model->GetFaceCount(), 1);
  EXPECT_EQ(model->Initialise(), 1);
  EXPECT_EQ(model->GetUnclassifiedCount(), 1);
  EXPECT_EQ(model->GetFace(0)->GetLoops(), nullptr);
  EXPECT_EQ(model->GetFace(0)->GetDts4(), -1);
  EXPECT_EQ(model->GetFace(0)->GetFaceType(), kNoType);
  EXPECT_EQ(model->GetFace(0)->GetClueType(), kNoClue);

  // Re-synchronising it cannot classify it either, and the body says so.
  AFR_Lin_List changed;
  changed.push(model->GetFace(0));
  EXPECT_EQ(model->Update(changed, 0), 0);
  EXPECT_EQ(model->IsUpdated(), 0);
  EXPECT_EQ(model->GetUnclassifiedCount(), 1);
}

// The host hears PRE_INIT, one code 0 per face in each of the three notified steps, then
// POST_INIT; a 0 answer to any of them stops classification with 0.
TEST_F(ClassifyTest, NotificationsAndStops) {
  PK_BODY_t body = makeBlock(0.1, 0.06, 0.04);
  {
    RecordingHost host;
    AFR_BODY model{MOD_BODY(body)};
    ASSERT_EQ(model.Initialise(), 1);
    std::vector<int> expected{AfrCode(FRAfrCallBackRows::PRE_INIT)};
    expected.insert(expected.end(), 18, 0);
    expected.push_back(AfrCode(FRAfrCallBackRows::POST_INIT));
    EXPECT_EQ(host.codes, expected);
  }
  const struct {
    const char* name;
    int stopAt;  // 1-based position of the answer 0
  } kStops[] = {{"PRE_INIT", 1}, {"building loops", 3}, {"counting", 9}, {"POST_INIT", 20}};
  for (const auto& stop : kStops) {
    int seen = 0;
    RecordingHost host([&](int) { return ++seen == stop.stopAt ? 0 : 1; });
    AFR_BODY model{MOD_BODY(body)};
    EXPECT_EQ(model.Initialise(), 0) << stop.name;
    EXPECT_EQ(static_cast<int>(host.codes.size()), stop.stopAt) << stop.name;
  }
}

}  // namespace
}  // namespace fr::core_test
