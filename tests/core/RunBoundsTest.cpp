// Widening a through-slot run on the clue face to the faces that bound it, and handing the
// blend faces round a slot to its side faces or walls.

#include "CoreTestSupport.h"
#include "base/containers/AFR_Lin_List.h"
#include "core/AfrAdjacency.h"
#include "core/AfrCoedge.h"
#include "core/AfrFace.h"
#include "core/AfrFilletedFeature.h"
#include "core/AfrLoop.h"
#include "core/facesets/AfrRunBounds.h"
#include "fixtures/BlendFixtures.h"
#include "fixtures/PartFixtures.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"

#include <set>

namespace fr::core_test {
namespace {
using namespace fr::fixtures;

class RunBoundsTest : public CoreTest {};

// The coedge of face's first loop that borders across.
AFR_COEDGE* CoedgeTo(AFR_FACE* face, AFR_FACE* across) {
  AFR_COEDGE* first = face && face->GetLoops() ? face->GetLoops()->GetFirst() : nullptr;
  AFR_COEDGE* c = first;
  while (c) {
    if (c->GetFaceAcross() == across) return c;
    c = c->GetNext();
    if (c == first) break;
  }
  return nullptr;
}

// A 100 x 60 x 40 mm block notched from its front face (y = 0) through its whole height:
// the notch's back wall at y = 20 between walls at x = 40 and x = 60. The run is the top
// face's edge on the back wall, its reference the back wall: the walls lie across the
// reference and are passed, the front faces have it behind them and bound the run.
struct Case {
  const char* name;
  int curved;         // the wall at x = 60 replaced by a round (a cylinder cut at (60, 5))
  int steppedFront;   // the front right of the notch set back to y = 5
  int nonPlanarPass;  // control 402
  int accepted;
};

TEST_F(RunBoundsTest, RunWidensToTheFacesThatBoundIt) {
  const Case cases[] = {
      {"plain notch", 0, 0, 0, 1},
      {"round wall refuses the run", 1, 0, 0, 0},
      {"round wall passed over", 1, 0, 1, 1},
      {"front faces on two planes", 0, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ControlScope pass(AFR_THROUGH_SLOT_WITH_NON_PLANAR_TOP_CSF, c.nonPlanarPass);
    const PK_BODY_t body = makeBlock(0.1, 0.06, 0.04);
    ASSERT_EQ(cutBox(body, 0.04, -0.01, -0.01, 0.06, 0.02, 0.05), 0);
    if (c.curved) {
      ASSERT_EQ(cutCylinder(body, 0.06, 0.005, 0.01, -0.01, 0.05), 0);
    }
    if (c.steppedFront) {
      ASSERT_EQ(cutBox(body, 0.06, -0.01, -0.01, 0.11, 0.005, 0.05), 0);
    }
    auto model = Classified(body);
    AFR_FACE* top = FaceAt(*model, 0.02, 0.03, 0.04);
    AFR_FACE* back = FaceAt(*model, 0.05, 0.02, 0.02);
    AFR_FACE* wallLeft = FaceAt(*model, 0.04, 0.01, 0.02);
    AFR_FACE* frontLeft = FaceAt(*model, 0.02, 0.0, 0.02);
    ASSERT_NE(top, nullptr);
    ASSERT_NE(back, nullptr);
    AFR_COEDGE* run = CoedgeTo(top, back);
    ASSERT_NE(run, nullptr);
    AFR_Lin_List reference;
    reference.push(back);
    AFR_Lin_List walls, sides;
    walls.push(back);
    sides.push(top);
    AFR_COEDGE* before = nullptr;
    AFR_COEDGE* after = nullptr;
    ASSERT_EQ(run_extend_to_bounding_faces(run, run, before, after, walls, sides, reference),
              c.accepted);
    if (!c.accepted) {
      EXPECT_EQ(Entries(walls), (std::set<AFR_FACE*>{back}));
      EXPECT_EQ(Entries(sides), (std::set<AFR_FACE*>{top}));
      continue;
    }
    AFR_FACE* frontRight = FaceAt(*model, 0.09, 0.0, 0.02);
    std::set<AFR_FACE*> passed{back, wallLeft};
    if (c.curved) {
      // What is left of the wall at x = 60, and the round (which may come in pieces).
      passed.insert(FaceAt(*model, 0.06, 0.0175, 0.02));
      for (int i = 0; i < model->GetFaceCount(); ++i)
        if (model->GetFace(i)->GetSurfaceType() != 0) passed.insert(model->GetFace(i));
    } else {
      passed.insert(FaceAt(*model, 0.06, 0.01, 0.02));
    }
    EXPECT_EQ(passed.count(nullptr), 0u);
    EXPECT_EQ(Entries(walls), passed);
    EXPECT_EQ(Entries(sides), (std::set<AFR_FACE*>{frontLeft, frontRight}));
    // The widened run starts and ends on the edges beside the front faces.
    ASSERT_NE(before, nullptr);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(before->GetFaceAcross(), wallLeft);
    EXPECT_EQ(before->GetPrevious()->GetFaceAcross(), frontLeft);
    EXPECT_EQ(after->GetNext()->GetFaceAcross(), frontRight);
  }
}

// Behind a face's plane is the side its material is on: every other face of a block lies
// behind each of its faces (a face on the plane too); across a notch, the notch's back wall
// lies partly in front of a side wall.
TEST_F(RunBoundsTest, FaceLiesBehindPlane) {
  const PK_BODY_t body = makeBlock(0.1, 0.06, 0.04);
  ASSERT_EQ(cutBox(body, 0.04, -0.01, -0.01, 0.06, 0.02, 0.05), 0);
  auto model = Classified(body);
  const MOD_FACE top = FaceAt(*model, 0.05, 0.03, 0.04)->GetFace();
  const MOD_FACE bottom = FaceAt(*model, 0.05, 0.03, 0.0)->GetFace();
  const MOD_FACE back = FaceAt(*model, 0.05, 0.02, 0.02)->GetFace();
  const MOD_FACE wallLeft = FaceAt(*model, 0.04, 0.01, 0.02)->GetFace();
  const MOD_FACE frontLeft = FaceAt(*model, 0.02, 0.0, 0.02)->GetFace();
  EXPECT_EQ(face_lies_behind_plane(top, bottom), 1);
  EXPECT_EQ(face_lies_behind_plane(bottom, top), 1);
  EXPECT_EQ(face_lies_behind_plane(top, top), 1);
  EXPECT_EQ(face_lies_behind_plane(frontLeft, back), 1);
  EXPECT_EQ(face_lies_behind_plane(wallLeft, back), 0);
  EXPECT_EQ(face_lies_behind_plane(back, frontLeft), 0);
}

// The fillet on the block's top edge at x = 0.1 lies between the top and the side x = 0.1
// and touches the front face at its end: between a side face and a seed face it joins the
// sides; beside a wall only, it joins the walls; not looked through, it joins nothing.
TEST_F(RunBoundsTest, BlendFacesJoinTheSidesOrTheWalls) {
  struct Absorb {
    const char* name;
    int filleted;
    int seedIsSide;  // seeds {side x = 0.1} and sides {top}; else seeds {bottom}, sides {side}
    int toSides, toWalls;
  };
  const Absorb cases[] = {
      {"between a side and a seed", 1, 1, 1, 0},
      {"beside a wall", 1, 0, 0, 1},
      {"not looked through", 0, 1, 0, 0},
  };
  for (const Absorb& c : cases) {
    SCOPED_TRACE(c.name);
    ControlScope on(AFR_FILLETED_FEATURE, c.filleted);
    const BlendPart part = makeEdgeFilletedBlock(0.1, 0.06, 0.04, 0.005);
    ASSERT_NE(part.body, 0);
    ASSERT_EQ(RecogniseBlendsOfBody(part.body), 1);
    {
      auto model = Classified(part.body);
      AFR_FACE* fillet = model->FindFace(MOD_FACE(part.blends[0]));
      AFR_FACE* top = model->FindFace(MOD_FACE(part.supports[0]));
      AFR_FACE* side = model->FindFace(MOD_FACE(part.supports[1]));
      AFR_FACE* bottom = FaceAt(*model, 0.05, 0.03, 0.0);
      AFR_FACE* front = FaceAt(*model, 0.05, 0.0, 0.02);
      AFR_Lin_List seeds, ends, walls, sides;
      seeds.push(c.seedIsSide ? side : bottom);
      sides.push(c.seedIsSide ? top : side);
      walls.push(front);
      const std::set<AFR_FACE*> sidesBefore = Entries(sides);
      absorb_blend_faces(seeds, ends, walls, sides);
      std::set<AFR_FACE*> expectSides = sidesBefore, expectWalls{front};
      if (c.toSides) expectSides.insert(fillet);
      if (c.toWalls) expectWalls.insert(fillet);
      EXPECT_EQ(Entries(sides), expectSides);
      EXPECT_EQ(Entries(walls), expectWalls);
    }
    ReleaseBlendsOfFaces(FacesOf(part.body));
  }
}

}  // namespace
}  // namespace fr::core_test
