// Filling a recognised feature into the working body: the body changes, the face model
// follows it (records of vanished faces gone, the faces round the change classified again
// as on a part that never had the feature), and refused or failed changes leave both as
// they were.

#include "CoreTestSupport.h"
#include "core/AfrCoedge.h"
#include "core/AfrLoop.h"
#include "core/control/AfrGlobals.h"
#include "core/facesets/AfrClueGrowers.h"
#include "core/features/AfrClueFaceSet.h"
#include "fixtures/HoleFixtures.h"
#include "fixtures/ModelFixtures.h"
#include "fixtures/PartFixtures.h"
#include "kernel/pk.h"
#include "modeler/topology/MDLBody.h"

#include <memory>
#include <string>

namespace fr::core_test {
namespace {
using namespace fr::fixtures;

class ApplyTest : public CoreTest {};

// The 5 mm radius, 10 mm deep blind hole of the plate, grown from its floor and filled
// with a bar of its size: ApplyFeature's answer.
int FillBlindHole(AFR_BODY& model, int resync = AFR_RESYNC_ANY) {
  AFR_CLUE_FACESET* set = nullptr;
  if (GrowBlindPocketFaceSet(FaceAt(model, 0.05, 0.05, 0.01), set) != 1) return -1;
  std::unique_ptr<AFR_CLUE_FACESET> owned(set);
  set->TypeFaces();
  MOD_BODY solid(makeBar(0.05, 0.05, 0.005, 0.01, 0.02));
  return set->ApplyFeature(solid, &model, resync);
}

// Filling the 10 mm blind hole of a 20 mm plate with a bar of its size leaves a plain
// plate: six faces, each classified as the same face of a plate made without the hole.
TEST_F(ApplyTest, FilledBlindHoleLeavesAPlainPlate) {
  HolePlate plate;
  PK_BODY_t body = makeBlindHolePlate(plate, 0.005, 0.01);
  afr_globals globals;
  auto model = Classified(body);
  ASSERT_EQ(model->GetFaceCount(), 8);
  ASSERT_EQ(FillBlindHole(*model), 1);

  EXPECT_EQ(MOD_BODY(body).num_faces(), 6);
  ASSERT_EQ(model->GetFaceCount(), 6);
  double volume = 0.0;
  ASSERT_EQ(MOD_BODY(body).volume(volume), 1);
  EXPECT_NEAR(volume, plate.dx * plate.dy * plate.dz, 1e-9);

  auto reference = Classified(makeBlock(plate.dx, plate.dy, plate.dz));
  const double points[][3] = {{0.01, 0.01, 0.02}, {0.01, 0.01, 0.0}, {0.0, 0.05, 0.01},
                              {0.1, 0.05, 0.01},  {0.05, 0.0, 0.01}, {0.05, 0.1, 0.01}};
  for (const auto& p : points) {
    AFR_FACE* face = FaceAt(*model, p[0], p[1], p[2]);
    AFR_FACE* expected = FaceAt(*reference, p[0], p[1], p[2]);
    ASSERT_NE(face, nullptr);
    ASSERT_NE(expected, nullptr);
    EXPECT_EQ(SignatureOf(*face), SignatureOf(*expected)) << p[0] << " " << p[1] << " " << p[2];
  }
}

// What the face model keeps through a fill (records of faces that only lost a loop, with
// what their coedge records learnt of the kernel) must read as a model built afresh on the
// filled body, by either way of bringing it in line: every coedge's corners and bends and
// every face's numbers. Beside another hole the fill changes nothing the top face's other
// neighbours read of it, so they are not read again and must still agree.
TEST_F(ApplyTest, FilledModelReadsAsAFreshOne) {
  struct Case {
    const char* name;
    bool secondHole;
    int faces, coedges;  // after the fill: a plate's 6 faces and 24 coedges, with the
                         // second hole's wall and floor and its circles' 4 coedges
  };
  for (const Case& c : {Case{"alone", false, 6, 24}, Case{"beside another hole", true, 8, 28}}) {
    for (const int resync : {AFR_RESYNC_ANY, AFR_RESYNC_GENERAL}) {
      SCOPED_TRACE(std::string(c.name) + (resync == AFR_RESYNC_ANY ? ", in place" : ", general"));
      HolePlate plate;
      PK_BODY_t body = makeBlindHolePlate(plate, 0.005, 0.01);
      if (c.secondHole) {
        const PK_BODY_t tool = makeBar(0.02, 0.02, 0.003, 0.01, 0.03);
        int n = 0;
        ASSERT_EQ(PK_BODY_subtract_bodies(body, 1, &tool, &n, nullptr), PK_ERROR_no_errors);
      }
      afr_globals globals;
      auto model = Classified(body);
      ASSERT_EQ(FillBlindHole(*model, resync), 1);

      auto fresh = Classified(body);
      ASSERT_EQ(model->GetFaceCount(), c.faces);
      ASSERT_EQ(fresh->GetFaceCount(), c.faces);
      int coedges = 0;
      for (int i = 0; i < model->GetFaceCount(); ++i) {
        AFR_FACE* face = model->GetFace(i);
        AFR_FACE* other = fresh->FindFace(face->GetFace());
        ASSERT_NE(other, nullptr);
        face->ComputeDfs3();
        EXPECT_EQ(SignatureOf(*face), SignatureOf(*other)) << "face " << i;
        for (AFR_LOOP* loop = face->GetLoops(); loop; loop = loop->GetNext()) {
          AFR_COEDGE* first = loop->GetFirst();
          for (AFR_COEDGE* r = first; r; r = r->GetNext() == first ? nullptr : r->GetNext()) {
            AFR_COEDGE* q = other->FindCoedge(r->GetCoedge());
            ASSERT_NE(q, nullptr);
            EXPECT_EQ(r->GetStartVertexConvexity(), q->GetStartVertexConvexity());
            EXPECT_EQ(r->GetEndVertexConvexity(), q->GetEndVertexConvexity());
            EXPECT_EQ(r->GetConcaveCurvature(), q->GetConcaveCurvature());
            EXPECT_EQ(r->GetConvexCurvature(), q->GetConvexCurvature());
            ++coedges;
          }
        }
      }
      EXPECT_EQ(coedges, c.coedges);
    }
  }
}

// A 40 x 20 x 10 mm pocket in the top of a 100 x 60 x 40 mm block, its model, and the face
// set grown from its floor and typed.
struct PocketSet {
  PK_BODY_t body = makeBlock(0.1, 0.06, 0.04);
  std::unique_ptr<AFR_BODY> model;
  std::unique_ptr<AFR_CLUE_FACESET> set;
};

void GrowPocketSet(PocketSet& p) {
  ASSERT_EQ(cutBox(p.body, 0.03, 0.02, 0.03, 0.07, 0.04, 0.05), 0);
  p.model = Classified(p.body);
  AFR_CLUE_FACESET* raw = nullptr;
  ASSERT_EQ(GrowBlindPocketFaceSet(FaceAt(*p.model, 0.05, 0.03, 0.03), raw), 1);
  p.set.reset(raw);
  p.set->TypeFaces();
}

// A protrusion other than a hole whose solid's box is more than half the part's is refused
// before anything changes; the solid is not left behind.
TEST_F(ApplyTest, OversizedProtrusionIsRefusedAndChangesNothing) {
  afr_globals globals;
  PocketSet pocket;
  ASSERT_NO_FATAL_FAILURE(GrowPocketSet(pocket));
  const PK_BODY_t body = pocket.body;
  AFR_BODY* const model = pocket.model.get();
  AFR_CLUE_FACESET* const set = pocket.set.get();
  set->GetDesc().volumeType = 1;
  set->GetDesc().feaType = 2;
  const int faces = MOD_BODY(body).num_faces();
  MOD_BODY solid(makeBox(-0.01, -0.01, -0.01, 0.11, 0.07, 0.05));
  const int solidTag = solid.data();
  EXPECT_EQ(set->ApplyFeature(solid, model), 0);
  EXPECT_EQ(MOD_BODY(body).num_faces(), faces);
  EXPECT_EQ(model->GetFaceCount(), faces);
  PK_CLASS_t kind = 0;
  EXPECT_NE(PK_ENTITY_ask_class(solidTag, &kind), PK_ERROR_no_errors);
}

// A plug lying in the material (here beside the pocket, inside the block) fills nothing: the
// union leaves the body as it was, so the fill is refused and the face model keeps every
// record, the pocket's included. Taken as a fill, the pocket's records went while its faces
// stayed, and the recognition found the same pocket again and again without end.
TEST_F(ApplyTest, APlugInTheMaterialFillsNothingAndIsRefused) {
  afr_globals globals;
  PocketSet pocket;
  ASSERT_NO_FATAL_FAILURE(GrowPocketSet(pocket));
  AFR_CLUE_FACESET& set = *pocket.set;
  set.SetMode(0);
  ASSERT_GT(set.GetCreatedCount(), 0);
  const int records = pocket.model->GetFaceCount();
  EXPECT_EQ(
      set.ApplyFeature(MOD_BODY(makeBox(0.075, 0.01, 0.01, 0.09, 0.05, 0.03)), pocket.model.get()),
      0);
  EXPECT_EQ(MOD_BODY(pocket.body).num_faces(), 11);
  EXPECT_EQ(pocket.model->GetFaceCount(), records);
  for (int i = 0; i < set.GetCreatedCount(); ++i)
    EXPECT_EQ(pocket.model->FindFace(set.GetCreatedFace(i)->GetFace()), set.GetCreatedFace(i));
  EXPECT_NEAR(MILBody(pocket.body).GetVolume().GetValue(), 0.1 * 0.06 * 0.04 - 0.04 * 0.02 * 0.01,
              1e-12);
}

}  // namespace
}  // namespace fr::core_test
