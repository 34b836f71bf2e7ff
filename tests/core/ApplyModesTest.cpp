// How the face model follows the body when a feature is filled in, by creation mode: the
// in-place update of a change that only took the created faces away gives the same records
// as reading the faces round the change again; mode 2 keeps the side faces that are no
// walls of the feature; the side loop option re-reads a face that ran into a filled wall.

#include "CoreTestSupport.h"
#include "core/AfrCflData.h"
#include "core/AfrLoop.h"
#include "core/control/AfrGlobals.h"
#include "core/control/AfrSession.h"
#include "core/facesets/AfrClueGrowers.h"
#include "core/features/AfrAtomicFeature.h"
#include "core/features/AfrClueFaceSet.h"
#include "fixtures/BlendFixtures.h"
#include "fixtures/HoleFixtures.h"
#include "fixtures/ModelFixtures.h"
#include "fixtures/PartFixtures.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <set>

namespace fr::core_test {
namespace {
using namespace fr::fixtures;

class ApplyModesTest : public BlendTest {};

// Indices of the list's records in the model.
std::set<int> IndicesOf(const AFR_BODY& model, const AFR_Lin_List& list) {
  std::set<int> out;
  for (int i = 0; i < model.GetFaceCount(); ++i)
    if (list.find(model.GetFace(i))) out.insert(i);
  return out;
}

int LoopCount(const AFR_FACE& face) {
  int n = 0;
  for (AFR_LOOP* l = face.GetLoops(); l; l = l->GetNext()) ++n;
  return n;
}

// Every record has the signature of the record of its face in a model read afresh from the
// body; none is missing.
void ExpectAsReadAfresh(const AFR_BODY& model) {
  auto fresh = Classified(model.GetBody().data());
  ASSERT_EQ(model.GetFaceCount(), fresh->GetFaceCount());
  for (int i = 0; i < model.GetFaceCount(); ++i) {
    AFR_FACE* face = model.GetFace(i);
    AFR_FACE* expected = fresh->FindFace(face->GetFace());
    ASSERT_NE(expected, nullptr) << "face " << i;
    EXPECT_EQ(SignatureOf(*face), SignatureOf(*expected)) << "face " << i;
    EXPECT_EQ(face->GetKind(), expected->GetKind()) << "face " << i;
  }
}

struct FillCase {
  const char* name;
  std::function<PK_BODY_t()> part;
  double floor[3];  // a point on the feature's floor
  double top[3];    // a point on the face the feature opens from
  std::function<PK_BODY_t()> plug;
  bool inPlace;           // whether the change leaves only whole inner loops to drop
  int faces;              // faces of the filled part
  bool filleted = false;  // chamfers and fillets recognised and looked through
};

// Each feature is grown from its floor, typed, given mode 0 and filled with a plug of its
// size, once letting the face model follow in place and once reading the faces round the
// change again: the two models hold the same records in the same order with the same
// numbers, loops, signatures and neighbourhood, and both are what a fresh reading gives.
TEST_F(ApplyModesTest, InPlaceUpdateMatchesRereading) {
  HolePlate plate;  // 100 x 100 x 20 mm
  const FillCase cases[] = {
      // The blind hole of radius 5 mm and depth 10 mm at the plate's middle: floor and wall
      // go, the top loses the hole's inner loop.
      {"blind hole",
       [&] { return makeBlindHolePlate(plate, 0.005, 0.01); },
       {0.05, 0.05, 0.01},
       {0.01, 0.01, 0.02},
       [] { return makeBar(0.05, 0.05, 0.005, 0.01, 0.02); },
       true,
       6},
      // A 40 x 20 x 10 mm pocket in the top of a 100 x 60 x 40 mm block.
      {"pocket",
       [] {
         PK_BODY_t b = makeBlock(0.1, 0.06, 0.04);
         EXPECT_EQ(cutBox(b, 0.03, 0.02, 0.03, 0.07, 0.04, 0.05), 0);
         return b;
       },
       {0.05, 0.03, 0.03},
       {0.01, 0.01, 0.04},
       [] { return makeBox(0.03, 0.02, 0.03, 0.07, 0.04, 0.04); },
       true,
       6},
      // A 20 mm wide, 10 mm deep slot cut 30 mm in from the front: the front and the top
      // each lose part of their outer loop, whose edges either side merge.
      {"slot",
       [] {
         PK_BODY_t b = makeBlock(0.1, 0.06, 0.04);
         EXPECT_EQ(cutBox(b, 0.04, -0.01, 0.03, 0.06, 0.03, 0.05), 0);
         return b;
       },
       {0.05, 0.01, 0.03},
       {0.01, 0.01, 0.04},
       [] { return makeBox(0.04, 0.0, 0.03, 0.06, 0.03, 0.04); },
       false,
       6},
      // The pocket in the same block with its top edge along y at x = 0.1 rounded (r 5 mm),
      // the fillet looked through: its record keeps naming the top and the side.
      {"pocket beside a fillet",
       [] {
         PK_BODY_t b = makeEdgeFilletedBlock(0.1, 0.06, 0.04, 0.005).body;
         EXPECT_EQ(cutBox(b, 0.03, 0.02, 0.03, 0.07, 0.04, 0.05), 0);
         return b;
       },
       {0.05, 0.03, 0.03},
       {0.01, 0.01, 0.04},
       [] { return makeBox(0.03, 0.02, 0.03, 0.07, 0.04, 0.04); },
       true,
       7,
       true},
  };
  for (const FillCase& c : cases) {
    SCOPED_TRACE(c.name);
    ControlScope filleted(AFR_FILLETED_FEATURE, c.filleted ? 1 : 0);
    afr_globals globals;
    std::unique_ptr<AFR_BODY> models[2];
    std::unique_ptr<AFR_CLUE_FACESET> sets[2];
    for (int k = 0; k < 2; ++k) {
      const PK_BODY_t part = c.part();
      if (c.filleted) Recognise(part);
      models[k] = Classified(part);
      AFR_CLUE_FACESET* raw = nullptr;
      ASSERT_EQ(GrowBlindPocketFaceSet(FaceAt(*models[k], c.floor[0], c.floor[1], c.floor[2]), raw),
                1);
      sets[k].reset(raw);
      raw->SetMode(0);
      raw->TypeFaces();
    }
    // The loop records the in-place update keeps carry this mark through it.
    AFR_FACE* top = FaceAt(*models[0], c.top[0], c.top[1], c.top[2]);
    ASSERT_NE(top, nullptr);
    top->GetLoops()->SetEntitySet(new AFR_ENTITY_SET);

    ASSERT_EQ(sets[0]->ApplyFeature(MOD_BODY(c.plug()), models[0].get()), 1);
    ASSERT_EQ(sets[1]->ApplyFeature(MOD_BODY(c.plug()), models[1].get(), AFR_RESYNC_GENERAL), 1);
    EXPECT_EQ(top->GetLoops()->GetEntitySet() != nullptr, c.inPlace);

    const AFR_BODY& a = *models[0];
    const AFR_BODY& b = *models[1];
    EXPECT_EQ(a.GetBody().num_faces(), c.faces);
    ASSERT_EQ(a.GetFaceCount(), c.faces);
    ASSERT_EQ(b.GetFaceCount(), c.faces);
    for (int i = 0; i < a.GetFaceCount(); ++i) {
      const AFR_FACE& fa = *a.GetFace(i);
      const AFR_FACE& fb = *b.GetFace(i);
      EXPECT_EQ(fa.GetNumber(), fb.GetNumber()) << "face " << i;
      EXPECT_EQ(fa.GetKind(), fb.GetKind()) << "face " << i;
      EXPECT_EQ(LoopCount(fa), LoopCount(fb)) << "face " << i;
      EXPECT_EQ(SignatureOf(fa), SignatureOf(fb)) << "face " << i;
    }
    EXPECT_EQ(IndicesOf(a, sets[0]->GetNeighbourFaces()),
              IndicesOf(b, sets[1]->GetNeighbourFaces()));
    EXPECT_EQ(top->GetDts3(), 0);
    for (int i = 0; i < a.GetFaceCount(); ++i) {
      if (!a.GetFace(i)->GetCflData()) continue;
      EXPECT_EQ(IndicesOf(a, a.GetFace(i)->GetCflData()->Side1()),
                IndicesOf(b, b.GetFace(i)->GetCflData()->Side1()));
      EXPECT_EQ(IndicesOf(a, a.GetFace(i)->GetCflData()->Side2()),
                IndicesOf(b, b.GetFace(i)->GetCflData()->Side2()));
    }
    ExpectAsReadAfresh(a);
  }
}

// A mode 2 face set naming the block's bottom among the walls of a pocket: the bottom does
// not border the preferred second end (the top), so it is shared rather than filled, stays
// in the model and keeps its link to the caller's face; the real walls and the floor go.
TEST_F(ApplyModesTest, Mode2SharesLooseSideFacesAndKeepsTheirLinks) {
  PK_BODY_t source = makeBlock(0.1, 0.06, 0.04);
  ASSERT_EQ(cutBox(source, 0.03, 0.02, 0.03, 0.07, 0.04, 0.05), 0);
  ASSERT_EQ(afr_initialize(source, "test"), 1);
  {
    const MOD_BODY copy = afr_copy_body_with_partlinks(MOD_BODY(source));
    ASSERT_FALSE(copy.isNULL());
    afr_globals globals;
    auto model = Classified(copy.data());
    AFR_FACE* floor = FaceAt(*model, 0.05, 0.03, 0.03);
    AFR_FACE* top = FaceAt(*model, 0.01, 0.01, 0.04);
    AFR_FACE* bottom = FaceAt(*model, 0.05, 0.03, 0.0);
    AFR_Lin_List first, second, sides, none;
    first.push(floor);
    second.push(top);
    for (const auto& p : {std::array<double, 3>{0.03, 0.03, 0.035},
                          {0.07, 0.03, 0.035},
                          {0.05, 0.02, 0.035},
                          {0.05, 0.04, 0.035}})
      sides.push(FaceAt(*model, p[0], p[1], p[2]));
    sides.push(bottom);
    for (int i = 0; i < sides.num_entry(); ++i) ASSERT_NE(sides[i], nullptr);
    AFR_CLUE_FACESET set(first, second, sides, none,
                         AFR_FEATURE_DESC(FEA_VIRTUAL_HOLE, FEA_BLIND, VOLUME_DEPRESSION, 0, 0), 0);
    set.SetMode(2);
    set.TypeFaces();
    ASSERT_EQ(set.GetPreferredEnd2(), top);
    ASSERT_TRUE(set.GetCreatedFaces().find(bottom));
    const MOD_FACE bottomFace = bottom->GetFace();
    const MOD_FACE bottomLink = afr_get_partlink_face(bottomFace);
    ASSERT_FALSE(bottomLink.isNULL());

    ASSERT_EQ(set.ApplyFeature(MOD_BODY(makeBox(0.03, 0.02, 0.03, 0.07, 0.04, 0.04)), model.get()),
              1);
    EXPECT_FALSE(set.GetCreatedFaces().find(bottom));
    EXPECT_TRUE(set.GetSharedFaces().find(bottom));
    EXPECT_EQ(set.GetCreatedCount(), 0);  // the floor and the walls were filled
    EXPECT_EQ(model->FindFace(bottomFace), bottom);
    EXPECT_EQ(afr_get_partlink_face(bottomFace).data(), bottomLink.data());
    EXPECT_EQ(MOD_BODY(copy).num_faces(), 6);
    ExpectAsReadAfresh(*model);
    (void)MOD_BODY(copy).delete_body();
  }
  EXPECT_EQ(afr_terminate(source), 1);
}

// A 6 mm hole along x from the side runs into the wall of a 20 mm through hole along z.
// Filled in mode 1 with the side loop option, the cross hole's wall, whose end loop lay on
// the filled wall, is read again as a new record, also when the face set names it as a
// wall after the first; with or without the option the model is what a fresh reading of
// the filled plate gives.
TEST_F(ApplyModesTest, SideLoopOptionRereadsTheFaceEndingOnTheWall) {
  HolePlate plate;
  const struct {
    int option;
    bool crossIsWall;
  } cases[] = {{0, false}, {1, false}, {1, true}};
  for (const auto& c : cases) {
    const int option = c.option;
    SCOPED_TRACE(testing::Message() << option << " " << c.crossIsWall);
    afr_globals globals;
    auto model = Classified(makeCrossHolePlate(plate, 0.01, 0.003, 0.01));
    AFR_FACE* wall = FaceAt(*model, 0.05, 0.06, 0.005);
    AFR_FACE* cross = FaceAt(*model, 0.02, 0.05, 0.013);
    ASSERT_NE(wall, nullptr);
    ASSERT_NE(cross, nullptr);
    ASSERT_GT(wall->GetDts3(), 0);
    const MOD_FACE crossFace = cross->GetFace();
    int highest = 0;
    for (int i = 0; i < model->GetFaceCount(); ++i)
      highest = std::max(highest, model->GetFace(i)->GetNumber());
    AFR_Lin_List first, second, sides, none;
    first.push(FaceAt(*model, 0.01, 0.01, 0.02));
    second.push(FaceAt(*model, 0.01, 0.01, 0.0));
    sides.push(wall);
    if (c.crossIsWall) sides.push(cross);
    AFR_CLUE_FACESET set(first, second, sides, none,
                         AFR_FEATURE_DESC(FEA_HOLE, FEA_THROUGH, VOLUME_DEPRESSION, option, 0), 0);
    set.SetMode(1);
    set.TypeFaces();
    ASSERT_EQ(set.ApplyFeature(MOD_BODY(makeBar(0.05, 0.05, 0.01, 0.0, 0.02)), model.get()), 1);
    AFR_FACE* after = model->FindFace(crossFace);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->GetNumber() > highest, option == 1);
    ExpectAsReadAfresh(*model);
  }
}

}  // namespace
}  // namespace fr::core_test
