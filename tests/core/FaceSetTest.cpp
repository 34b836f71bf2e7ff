// The face-set searches of the open and virtual features, the generic blind hole and the
// generic through feature, on blocks whose features are known from how they were cut: the
// feature type, its faces by role, and its volume sense.

#include "CoreTestSupport.h"
#include "core/AfrCoedge.h"
#include "core/AfrLoop.h"
#include "core/api/AfrResults.h"
#include "core/control/AfrSession.h"
#include "core/facesets/AfrGenericThrough.h"
#include "core/facesets/AfrOpenFaceSets.h"
#include "core/facesets/AfrThroughSlot.h"
#include "core/facesets/AfrVirtualFaceSets.h"
#include "core/features/AfrAtomicFeature.h"
#include "core/features/AfrClueFaceSet.h"
#include "core/recognition/AfrRecognition.h"
#include "fixtures/CoreFaceSetFixtures.h"
#include "fixtures/CoreFixtures.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/PartFixtures.h"

#include <cmath>
#include <memory>
#include <set>

namespace fr::core_test {
namespace {
using namespace fr::fixtures;

using FaceSet = std::unique_ptr<AFR_CLUE_FACESET>;
using Faces = std::set<AFR_FACE*>;

class FaceSetTest : public CoreTest {
 protected:
  // A 60 x 40 x 30 mm block with the box cut from it.
  void Cut(double x0, double y0, double z0, double x1, double y1, double z1) {
    body = makeBlock(0.06, 0.04, 0.03);
    ASSERT_NE(body, 0);
    ASSERT_EQ(cutBox(body, x0, y0, z0, x1, y1, z1), 0);
    model = Classified(body);
    ASSERT_TRUE(model);
  }
  AFR_FACE* At(double x, double y, double z) {
    AFR_FACE* face = FaceAt(*model, x, y, z);
    EXPECT_NE(face, nullptr) << x << " " << y << " " << z;
    return face;
  }
  PK_BODY_t body = 0;
  std::unique_ptr<AFR_BODY> model;
};

struct FaceSetExpected {
  int type, subType, volume;
  Faces first, second, side, shared;
};

void ExpectFaceSet(const AFR_CLUE_FACESET* set, const FaceSetExpected& e) {
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->GetDesc().feaType, e.type);
  EXPECT_EQ(set->GetDesc().feaSubType, e.subType);
  EXPECT_EQ(set->GetDesc().volumeType, e.volume);
  EXPECT_EQ(Entries(set->GetFirstEndFaces()), e.first);
  EXPECT_EQ(Entries(set->GetSecondEndFaces()), e.second);
  EXPECT_EQ(Entries(set->GetSideFaces()), e.side);
  EXPECT_EQ(Entries(set->GetSharedSideFaces()), e.shared);
}

// A 20 x 20 x 10 mm step cut at the block's corner: floor, two walls up to the top, and the
// block's two side faces leaving the floor along convex edges.
TEST_F(FaceSetTest, CornerStepIsADepressionCornerSlotAndAVirtualCornerSlot) {
  Cut(0.04, -0.01, 0.02, 0.07, 0.02, 0.04);
  AFR_FACE* floor = At(0.05, 0.01, 0.02);
  const Faces walls = {At(0.04, 0.01, 0.025), At(0.05, 0.02, 0.025)};
  const Faces open = {At(0.06, 0.01, 0.01), At(0.02, 0.0, 0.01)};
  AFR_FACE* top = At(0.02, 0.02, 0.03);

  AFR_CLUE_FACESET* raw = nullptr;
  ASSERT_EQ(depression_corner_slot_faceset(floor, model.get(), raw), 1);
  FaceSet set(raw);
  ExpectFaceSet(set.get(),
                {FEA_CORNER_SLOT, FEA_BLIND, VOLUME_DEPRESSION, {floor}, {top}, walls, open});

  raw = nullptr;
  ASSERT_EQ(vb_slot_faceset(floor, raw), 1);
  set.reset(raw);
  ExpectFaceSet(
      set.get(),
      {FEA_VIRTUAL_CORNER_SLOT, FEA_BLIND, VOLUME_DEPRESSION, {floor}, {top}, walls, open});

  // Its floor has no four convexity changes: no open slot, and its face type is kept.
  const int type = floor->GetFaceType();
  raw = nullptr;
  EXPECT_EQ(open_slot_groove_faceset(floor, model.get(), raw), 0);
  EXPECT_EQ(raw, nullptr);
  EXPECT_EQ(floor->GetFaceType(), type);
}

// A 20 mm wide, 10 mm deep groove across the block: an open slot whose walls reach two
// coplanar top faces; from the block's front face a through slot running to its back face.
TEST_F(FaceSetTest, GrooveIsAnOpenSlotAndAGenericThroughSlotNotADepression) {
  Cut(0.02, -0.01, 0.02, 0.04, 0.05, 0.04);
  AFR_FACE* floor = At(0.03, 0.02, 0.02);
  const Faces walls = {At(0.02, 0.02, 0.025), At(0.04, 0.02, 0.025)};
  const Faces open = {At(0.03, 0.0, 0.01), At(0.03, 0.04, 0.01)};
  const Faces tops = {At(0.01, 0.02, 0.03), At(0.05, 0.02, 0.03)};

  const int type = floor->GetFaceType();
  AFR_CLUE_FACESET* raw = nullptr;
  ASSERT_EQ(open_slot_groove_faceset(floor, model.get(), raw), 1);
  FaceSet set(raw);
  ExpectFaceSet(set.get(), {FEA_SLOT, FEA_BLIND, VOLUME_DEPRESSION, {floor}, tops, walls, open});
  EXPECT_EQ(floor->GetFaceType(), type);

  // Walls reaching two top faces are no depression.
  raw = nullptr;
  EXPECT_EQ(depression_corner_slot_faceset(floor, model.get(), raw), 0);
  EXPECT_EQ(raw, nullptr);

  AFR_FACE* front = At(0.03, 0.0, 0.01);
  AFR_FACE* back = At(0.03, 0.04, 0.01);
  Faces inside = walls;
  inside.insert(floor);
  raw = nullptr;
  ASSERT_EQ(gen_thru_faceset(front, raw), 1);
  set.reset(raw);
  ExpectFaceSet(set.get(),
                {FEA_SLOT, FEA_THROUGH, VOLUME_DEPRESSION, {front}, {back}, inside, tops});
  EXPECT_EQ(set->GetMode(), 4);
}

// A round pocket 10 mm across and 10 deep whose wall breaks 1 mm through the 3 mm chamfer on
// the block's front edge: the chamfer's outline dips round the bite, but a wall that winds all
// round its axis is a pocket's, open to no side, and no through slot or corner slot seen from
// any face takes it as a wall.
TEST_F(FaceSetTest, PocketWallBitingAChamferIsNoSlotWall) {
  body = makeChamferBittenPocketBlock(0.06, 0.04, 0.03, 0.003, 0.03, 0.007, 0.005, 0.01);
  ASSERT_NE(body, 0);
  model = Classified(body);
  ASSERT_TRUE(model);
  AFR_FACE* wall = At(0.035, 0.007, 0.025);
  ASSERT_NE(wall, nullptr);
  ASSERT_TRUE(wall->IsClosed());
  for (int i = 0; i < model->GetFaceCount(); ++i) {
    AFR_CLUE_FACESET* raw = nullptr;
    if (!model->GetFace(i) || thru_slot_faceset(model->GetFace(i), raw) == 0) continue;
    FaceSet set(raw);
    EXPECT_EQ(Entries(set->GetSideFaces()).count(wall), 0u) << "seen from face " << i;
  }
}

// A 20 x 20 x 10 mm pocket: from the top face's inner loop a generic blind hole, from its floor
// a virtual blind hole whose far end is the top face.
TEST_F(FaceSetTest, PocketIsAGenericAndAVirtualBlindHole) {
  Cut(0.02, 0.01, 0.02, 0.04, 0.03, 0.04);
  AFR_FACE* top = At(0.01, 0.01, 0.03);
  AFR_FACE* floor = At(0.03, 0.02, 0.02);
  const Faces walls = {At(0.02, 0.02, 0.025), At(0.04, 0.02, 0.025), At(0.03, 0.01, 0.025),
                       At(0.03, 0.03, 0.025)};
  ASSERT_EQ(top->GetDts3(), 1);

  AFR_CLUE_FACESET* raw = nullptr;
  ASSERT_EQ(gbh_faceset(top->GetLoops()->GetNext(), raw), 1);
  FaceSet set(raw);
  ExpectFaceSet(set.get(),
                {FEA_GENERIC_HOLE, FEA_BLIND, VOLUME_DEPRESSION, {floor}, {top}, walls, {}});

  raw = nullptr;
  ASSERT_EQ(vbh_faceset(floor, raw, 1, nullptr), 1);
  set.reset(raw);
  ExpectFaceSet(set.get(),
                {FEA_VIRTUAL_HOLE, FEA_BLIND, VOLUME_DEPRESSION, {floor}, {top}, walls, {}});
  EXPECT_EQ(set->GetReclassifyNeighbours(), 0);
}

// A round bar, 20 mm across and 30 mm long: offered its end face's rim (the run walk offers no
// rim without a concave vertex), the builder goes round both rims of the closed side face and
// meets the other end: a through hole of the periodic kind.
TEST_F(FaceSetTest, RoundBarSeenFromItsEndIsAPeriodicThroughHole) {
  body = makeCylinder(0.01, 0.03);
  ASSERT_NE(body, 0);
  model = Classified(body);
  AFR_FACE* bottom = At(0.0, 0.0, 0.0);
  AFR_FACE* top = At(0.0, 0.0, 0.03);
  AFR_FACE* side = At(0.01, 0.0, 0.015);
  ASSERT_EQ(side->GetKind(), 2);
  AFR_COEDGE* rim = top->GetLoops()->GetFirst();
  AFR_COEDGE* same = rim;
  EXPECT_EQ(gen_thru_builder_kind(rim, same), 3);

  AFR_CLUE_FACESET* raw = nullptr;
  EXPECT_EQ(gen_thru_faceset(top, raw), 0);
  ASSERT_EQ(gen_thru_run_callback(rim, rim, 0, raw), 1);
  FaceSet set(raw);
  ExpectFaceSet(set.get(), {FEA_HOLE, FEA_THROUGH, VOLUME_DEPRESSION, {top}, {bottom}, {side}, {}});
  EXPECT_EQ(set->GetMode(), 2);
}

// A pocket whose floor is a vee of two planes, 5 mm deep below its walls' lower edges: a generic
// blind hole with both planes as its floor.
TEST_F(FaceSetTest, VeeBottomPocketIsAGenericBlindHoleWithTwoFloorFaces) {
  body = makeVeeBottomPocketBlock(0.06, 0.04, 0.03, 0.02, 0.01, 0.04, 0.03, 0.02, 0.015);
  ASSERT_NE(body, 0);
  model = Classified(body);
  AFR_FACE* top = At(0.01, 0.01, 0.03);
  const Faces walls = {At(0.02, 0.02, 0.025), At(0.04, 0.02, 0.025), At(0.03, 0.01, 0.025),
                       At(0.03, 0.03, 0.025)};
  const Faces floors = {At(0.025, 0.02, 0.0175), At(0.035, 0.02, 0.0175)};
  ASSERT_EQ(top->GetDts3(), 1);
  AFR_CLUE_FACESET* raw = nullptr;
  ASSERT_EQ(gbh_faceset(top->GetLoops()->GetNext(), raw), 1);
  FaceSet set(raw);
  ExpectFaceSet(set.get(),
                {FEA_GENERIC_HOLE, FEA_BLIND, VOLUME_DEPRESSION, floors, {top}, walls, {}});
}

// The same pocket cut through the block: the flood from the top face comes back to it.
TEST_F(FaceSetTest, ThroughPocketIsNoGenericBlindHole) {
  Cut(0.02, 0.01, -0.01, 0.04, 0.03, 0.04);
  AFR_FACE* top = At(0.01, 0.01, 0.03);
  ASSERT_EQ(top->GetDts3(), 1);
  AFR_CLUE_FACESET* raw = nullptr;
  EXPECT_EQ(gbh_faceset(top->GetLoops()->GetNext(), raw), 0);
  EXPECT_EQ(raw, nullptr);
}

// A 40 x 20 x 10 mm boss on a block: a protrusion from the base face's inner loop, refused when
// only depressions are wanted; its top, with overhangs not allowed, is no virtual blind hole.
TEST_F(FaceSetTest, BossIsAGenericProtrusion) {
  body = makeRectBossBlock(0.1, 0.06, 0.04, 0.03, 0.02, 0.07, 0.04, 0.01);
  model = Classified(body);
  AFR_FACE* base = At(0.01, 0.01, 0.04);
  AFR_FACE* top = At(0.05, 0.03, 0.05);
  const Faces walls = {At(0.05, 0.02, 0.045), At(0.05, 0.04, 0.045), At(0.03, 0.03, 0.045),
                       At(0.07, 0.03, 0.045)};
  ASSERT_EQ(base->GetDts3(), 1);
  AFR_LOOP* loop = base->GetLoops()->GetNext();

  AFR_CLUE_FACESET* raw = nullptr;
  ASSERT_EQ(gbh_faceset(loop, raw), 1);
  FaceSet set(raw);
  ExpectFaceSet(set.get(),
                {FEA_GENERIC_HOLE, FEA_BLIND, VOLUME_PROTRUSION, {top}, {base}, walls, {}});

  {
    ControlScope volumes(AFR_FEATURE_VOLUME_TYPE_PREFERENCE, 1);
    ControlScope depressions(AFR_DEPRESSION_TYPE, 1);
    ControlScope protrusions(AFR_PROTRUSION_TYPE, 0);
    raw = nullptr;
    EXPECT_EQ(gbh_faceset(loop, raw), 0);
    EXPECT_EQ(raw, nullptr);
  }
  ControlScope overhang(AFR_VBHP_OVERHANG_FEATURE_TYPE_PREFERENCE, 0);
  raw = nullptr;
  EXPECT_EQ(vbh_faceset(top, raw, 1, nullptr), 0);
  EXPECT_EQ(raw, nullptr);
}

// A 20 mm wide slot, 30 mm long, open at the block's front face: a virtual blind slot.
TEST_F(FaceSetTest, SlotOpenAtOneEndIsAVirtualSlot) {
  Cut(0.02, -0.01, 0.02, 0.04, 0.03, 0.04);
  AFR_FACE* floor = At(0.03, 0.01, 0.02);
  const Faces walls = {At(0.02, 0.01, 0.025), At(0.04, 0.01, 0.025), At(0.03, 0.03, 0.025)};
  AFR_CLUE_FACESET* raw = nullptr;
  ASSERT_EQ(vb_slot_faceset(floor, raw), 1);
  FaceSet set(raw);
  ExpectFaceSet(set.get(), {FEA_VIRTUAL_SLOT,
                            FEA_BLIND,
                            VOLUME_DEPRESSION,
                            {floor},
                            {At(0.01, 0.02, 0.03)},
                            walls,
                            {At(0.03, 0.0, 0.01)}});
}

// A 20 x 20 mm pocket sunk to 10 mm above the base across a step of the top (30 mm high on
// the left, 20 mm on the right of x = 30 mm): the blind grower finds no single top, and the
// core finds a virtual blind hole from the pocket's floor up to the lower top, 10 mm.
TEST_F(FaceSetTest, PocketAcrossAStepIsFoundAsAVirtualBlindHole) {
  const PK_BODY_t part = makeBlock(0.06, 0.04, 0.03);
  ASSERT_EQ(cutBox(part, 0.03, -0.01, 0.02, 0.07, 0.05, 0.04), 0);
  ASSERT_EQ(cutBox(part, 0.02, 0.01, 0.01, 0.04, 0.03, 0.04), 0);
  const PK_FACE_t floor = faceAt(part, 0.03, 0.02, 0.01);
  const PK_FACE_t lowWall = faceAt(part, 0.04, 0.02, 0.015);
  const PK_FACE_t lowTop = faceAt(part, 0.05, 0.02, 0.02);

  ASSERT_EQ(afr_initialize(part, "test"), 1);
  int resultBody = 0;
  void* result = nullptr;
  const int n = afr_recog_atomic_features(part, resultBody, result);
  ASSERT_GE(n, 1);
  int found = -1;
  for (int i = 0; i < n && found < 0; ++i) {
    const int id = afr_get_atomic_featureID(result, i);
    FEA_TYPE type = FEA_NO_TYPE;
    FEA_SUB_TYPE subType = FEA_NO_SUB_TYPE;
    VOLUME_TYPE volume = VOLUME_NOT_SET;
    ASSERT_EQ(afr_get_atomic_feattype(result, id, type, subType, volume), 1);
    if (type != FEA_VIRTUAL_HOLE) continue;
    found = id;
    EXPECT_EQ(subType, FEA_BLIND);
    EXPECT_EQ(volume, VOLUME_DEPRESSION);
  }
  ASSERT_GE(found, 0) << "no virtual blind hole among " << n;
  std::set<PK_FACE_t> created, shared;
  for (int j = 1; j <= afr_get_nof_created_faces(result, found); ++j)
    created.insert(afr_get_created_face_on_part(result, found, j));
  for (int j = 1; j <= afr_get_nof_shared_faces(result, found); ++j)
    shared.insert(afr_get_shared_face_on_part(result, found, j));
  // The floor and the wall standing wholly below the lower top are the feature's own.
  EXPECT_EQ(created, (std::set<PK_FACE_t>{floor, lowWall}));
  EXPECT_EQ(shared.count(lowTop), 1u);
  double depth = 0.0, axis[3] = {0, 0, 0};
  ASSERT_EQ(afr_get_feature_depth(result, found, depth), 1);
  EXPECT_NEAR(depth, 0.01, 1e-6);
  ASSERT_EQ(afr_get_feature_axis(result, found, axis), 1);
  EXPECT_NEAR(std::fabs(axis[2]), 1.0, 1e-6);
  (void)afr_delete_atomic_features(result);
  (void)afr_terminate(part);
}

}  // namespace
}  // namespace fr::core_test
