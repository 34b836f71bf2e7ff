// Filleted-feature mode (control 403): the blends of the body are recognised first, marked on
// their face records and looked through.

#include "CoreTestSupport.h"
#include "base/containers/AFR_Lin_List.h"
#include "blends/CflModelAttribs.h"
#include "core/AfrAdjacency.h"
#include "core/AfrCflData.h"
#include "core/AfrCoedge.h"
#include "core/AfrFilletedFeature.h"
#include "core/AfrLBody.h"
#include "core/AfrLoop.h"
#include "core/facesets/AfrClueGrowers.h"
#include "core/features/AfrAtomicFeature.h"
#include "core/features/AfrClueFaceSet.h"
#include "features/CflFeature.h"
#include "features/CflFeatureData.h"
#include "features/CflGeom.h"
#include "fixtures/BlendFixtures.h"
#include "fixtures/CoreFixtures.h"
#include "fixtures/PartFixtures.h"
#include "modeler/handles/MDLEntList.h"

#include <memory>
#include <set>

namespace fr::core_test {
namespace {
using namespace fr::fixtures;

class FilletedTest : public BlendTest {};

// With control 403 off nothing is recognised or marked: the fillet is a face like any other
// and its edges count as they are.
TEST_F(FilletedTest, OffTouchesNothing) {
  const BlendPart part = makeEdgeFilletedBlock(0.1, 0.06, 0.04, 0.005);
  ASSERT_NE(part.body, 0);
  EXPECT_EQ(RecogniseBlendsOfBody(part.body), 1);
  EXPECT_EQ(QueryCflFeatureFaceAttrib(part.blends[0]), nullptr);
  auto model = Classified(part.body);
  AFR_FACE* fillet = model->FindFace(MOD_FACE(part.blends[0]));
  AFR_FACE* top = model->FindFace(MOD_FACE(part.supports[0]));
  AFR_FACE* side = model->FindFace(MOD_FACE(part.supports[1]));
  EXPECT_EQ(fillet->IsCflMarked(), 0);
  EXPECT_EQ(fillet->GetCflData(), nullptr);
  EXPECT_EQ(AreAdjacentThroughBlend(top, side), 0);
  // The fillet is a quadrilateral among neighbours with five edges.
  EXPECT_EQ(top->GetDts5(), 4);
}

// A convex fillet between the top and a side: the top sees the side through it, meeting it
// convexly, and counts exactly as a sharp block's face does.
TEST_F(FilletedTest, ConvexFilletIsLookedThrough) {
  ControlScope on(AFR_FILLETED_FEATURE, 1);
  const BlendPart part = makeEdgeFilletedBlock(0.1, 0.06, 0.04, 0.005);
  Recognise(part.body);
  auto model = Classified(part.body);
  AFR_FACE* fillet = model->FindFace(MOD_FACE(part.blends[0]));
  AFR_FACE* top = model->FindFace(MOD_FACE(part.supports[0]));
  AFR_FACE* side = model->FindFace(MOD_FACE(part.supports[1]));
  AFR_FACE* bottom = FaceAt(*model, 0.05, 0.03, 0.0);
  ASSERT_EQ(fillet->IsCflMarked(), 1);
  ASSERT_NE(fillet->GetCflFeature(), nullptr);
  EXPECT_EQ(fillet->GetCflConvexity(), CONCAVE);
  EXPECT_EQ(fillet->GetFaceType(), AFR_NO_FACE_TYPE);
  EXPECT_EQ(fillet->GetClueType(), AFR_NO_CLUE);

  AFR_Lin_List across;
  fillet->GetFacesAcrossBlend(top, across);
  ASSERT_EQ(across.num_entry(), 1);
  EXPECT_EQ(across[0], side);
  AFR_Lin_List unchanged;
  fillet->GetFacesAcrossBlend(bottom, unchanged);
  EXPECT_EQ(unchanged.num_entry(), 0);

  EXPECT_EQ(AreAdjacent(top, side), 0);
  EXPECT_EQ(AreAdjacentThroughBlend(top, side), 1);
  EXPECT_EQ(ConvexityThroughBlend(top, side), CONCAVE);
  AFR_COEDGE* toSide = FindEffectiveCommonCoedge(top, side);
  ASSERT_NE(toSide, nullptr);
  EXPECT_EQ(toSide->GetFaceAcross(), fillet);
  EXPECT_EQ(toSide->GetEffectiveConvexity(), CONCAVE);
  const AFR_Lin_List between = BlendFacesBetween(top, side);
  ASSERT_EQ(between.num_entry(), 1);
  EXPECT_EQ(between[0], fillet);
  EXPECT_EQ(BlendFacesBetween(top, bottom).num_entry(), 0);

  EXPECT_EQ(SignatureOf(*top), (Signature{4, 0, 0, 0, 0, 1, 0, 0, 4, CEF, BLIND_DB_HOLE}));
}

// A concave fillet (in the corner of a step) is seen as a pocket edge would be.
TEST_F(FilletedTest, ConcaveFilletConvexity) {
  ControlScope on(AFR_FILLETED_FEATURE, 1);
  const BlendPart part = makeFilletedStep(0.1, 0.06, 0.04, 0.05, 0.02, 0.004);
  Recognise(part.body);
  auto model = Classified(part.body);
  AFR_FACE* fillet = model->FindFace(MOD_FACE(part.blends[0]));
  AFR_FACE* tread = model->FindFace(MOD_FACE(part.supports[0]));
  AFR_FACE* riser = model->FindFace(MOD_FACE(part.supports[1]));
  ASSERT_EQ(fillet->IsCflMarked(), 1);
  EXPECT_EQ(fillet->GetCflConvexity(), CONVEX);
  EXPECT_EQ(ConvexityThroughBlend(tread, riser), CONVEX);
}

// A pocket whose floor edges are rounded: its floor classifies as a sharp pocket's floor,
// and its face set takes the four floor fillets as walls.
TEST_F(FilletedTest, FilletedPocket) {
  ControlScope on(AFR_FILLETED_FEATURE, 1);
  const PK_BODY_t body =
      makeFloorFilletedPocketBlock(0.1, 0.06, 0.04, 0.03, 0.02, 0.07, 0.04, 0.01, 0.002);
  ASSERT_NE(body, 0);
  Recognise(body);
  auto model = Classified(body);
  AFR_FACE* floor = FaceAt(*model, 0.05, 0.03, 0.03);
  ASSERT_NE(floor, nullptr);
  const Signature s = SignatureOf(*floor);
  EXPECT_EQ(s.dts1, 4);
  EXPECT_EQ(s.dts3, 0);
  EXPECT_EQ(s.dts4, 0);
  EXPECT_EQ(s.dts6, 0);
  EXPECT_EQ(s.dfs0, 1);
  EXPECT_EQ(s.dfs1, 0);
  EXPECT_EQ(s.faceType, CEF);
  EXPECT_EQ(s.clueType, BLIND_DB_HOLE);

  AFR_CLUE_FACESET* raw = nullptr;
  ASSERT_EQ(GrowBlindPocketFaceSet(floor, raw), 1);
  std::unique_ptr<AFR_CLUE_FACESET> set(raw);
  EXPECT_EQ(set->GetDesc().feaType, FEA_HOLE);
  EXPECT_EQ(set->GetDesc().feaSubType, FEA_BLIND);
  EXPECT_EQ(set->GetDesc().volumeType, VOLUME_DEPRESSION);
  int blends = 0;
  for (int i = 0; i < set->GetSideCount(); ++i) blends += set->GetSideFace(i)->IsCflMarked();
  EXPECT_EQ(blends, 4);
  EXPECT_EQ(set->GetSideCount(), 8);
  EXPECT_EQ(set->GetSecondEndFace(0), FaceAt(*model, 0.01, 0.01, 0.04));
}

// The blends are released at their faces, and a copy's faces can drop the marks they
// share with the original without touching the features.
TEST_F(FilletedTest, ReleaseAndDetach) {
  ControlScope on(AFR_FILLETED_FEATURE, 1);
  const BlendPart part = makeCornerFilletedBlock(0.1, 0.06, 0.04, 0.005);
  ASSERT_EQ(RecogniseBlendsOfBody(part.body), 1);
  const int copy = MOD_BODY(part.body).copy().data();
  ASSERT_NE(copy, 0);
  const AFRList<int> copyFaces = FacesOf(copy);
  int marked = 0;
  for (int i = 0; i < copyFaces.num_entry(); ++i)
    marked += QueryCflFeatureFaceAttrib(copyFaces[i]) != nullptr;
  EXPECT_EQ(marked, 4);
  DetachBlendAttributes(copyFaces);
  for (int i = 0; i < copyFaces.num_entry(); ++i)
    EXPECT_EQ(QueryCflFeatureFaceAttrib(copyFaces[i]), nullptr);
  EXPECT_NE(QueryCflFeatureFaceAttrib(part.blends[0]), nullptr);
  const AFRList<int> faces = FacesOf(part.body);
  ReleaseBlendsOfFaces(faces);
  for (int i = 0; i < faces.num_entry(); ++i)
    EXPECT_EQ(QueryCflFeatureFaceAttrib(faces[i]), nullptr);
}

// Spring coedges of one side that do not form one run of their loop, or a blend interacting
// with another, make the springs broken.
TEST_F(FilletedTest, BrokenSprings) {
  auto model = Classified(makeBlock(0.1, 0.06, 0.04));
  AFR_COEDGE* c0 = model->GetFace(0)->GetLoops()->GetFirst();
  const int a = c0->GetCoedge().data(), b = c0->GetNext()->GetCoedge().data(),
            c = c0->GetNext()->GetNext()->GetCoedge().data();
  const auto springs = [&](std::initializer_list<int> side1) {
    AFRList<int> faces, s1, s2, cross, mitre;
    faces.push(model->GetFace(0)->GetFace().data());
    for (int tag : side1) s1.push(tag);
    return std::make_unique<CflFeature>(CflFillet, CflEdgeBlend,
                                        new CflFeatureData(faces, s1, s2, cross, mitre),
                                        new CflConstEdgeFillet, nullptr);
  };
  EXPECT_EQ(BlendSpringsBroken(springs({a, b}).get()), 0);
  EXPECT_EQ(BlendSpringsBroken(springs({a}).get()), 0);
  EXPECT_EQ(BlendSpringsBroken(springs({a, c}).get()), 1);
  auto interacting = springs({a, b});
  interacting->GetFeatureData()->SetInteracting(1);
  EXPECT_EQ(BlendSpringsBroken(interacting.get()), 1);
  EXPECT_EQ(BlendSpringsBroken(nullptr), 0);
}

// A chamfer between two planes: each side lists its plane, and each plane sees the other
// across it. Data without a feature leave a face unmarked, and a face stays marked once
// marked.
TEST_F(FilletedTest, ChamferDataAndMarks) {
  ControlScope on(AFR_FILLETED_FEATURE, 1);
  const BlendPart part = makeChamferedEdgeBlock(0.1, 0.06, 0.04, 0.004, 0.006);
  Recognise(part.body);
  auto model = Classified(part.body);
  AFR_FACE* chamfer = model->FindFace(MOD_FACE(part.blends[0]));
  AFR_FACE* top = model->FindFace(MOD_FACE(part.supports[0]));
  AFR_FACE* side = model->FindFace(MOD_FACE(part.supports[1]));
  ASSERT_TRUE(chamfer && top && side);
  ASSERT_EQ(chamfer->IsCflMarked(), 1);
  const AFR_CFL_DATA* data = chamfer->GetCflData();
  ASSERT_NE(data, nullptr);
  AFR_Lin_List s1, s2;
  chamfer->GetCflSide1Faces(s1);
  chamfer->GetCflSide2Faces(s2);
  ASSERT_EQ(s1.num_entry(), 1);
  ASSERT_EQ(s2.num_entry(), 1);
  EXPECT_EQ(std::set<void*>({s1[0], s2[0]}), std::set<void*>({top, side}));
  AFR_Lin_List across;
  chamfer->GetFacesAcrossBlend(side, across);
  ASSERT_EQ(across.num_entry(), 1);
  EXPECT_EQ(across[0], top);
  EXPECT_EQ(ConvexityThroughBlend(side, top), CONCAVE);

  AFR_FACE* bottom = FaceAt(*model, 0.05, 0.03, 0.0);
  bottom->SetCflData(nullptr, AFR_Lin_List(), AFR_Lin_List(), AFR_Lin_List());
  EXPECT_EQ(bottom->IsCflMarked(), 0);
  EXPECT_EQ(bottom->GetCflConvexity(), UNKNOWN_ANGLE);
  chamfer->SetCflData(nullptr, AFR_Lin_List(), AFR_Lin_List(), AFR_Lin_List());
  EXPECT_EQ(chamfer->IsCflMarked(), 1);
  EXPECT_EQ(chamfer->GetCflFeature(), nullptr);
}

// Recognition on a selected floor and its fillets marks the fillets, which the blend
// recognition of selected faces never chains, and the floor classifies as on the whole body.
// The faces are the body's own here (no part link): the supports are matched by their own
// tags.
TEST_F(FilletedTest, LocalRunMarksTheFilletsOfTheSelection) {
  ControlScope on(AFR_FILLETED_FEATURE, 1);
  const PK_BODY_t body =
      makeFloorFilletedPocketBlock(0.1, 0.06, 0.04, 0.03, 0.02, 0.07, 0.04, 0.01, 0.002);
  ASSERT_NE(body, 0);
  int floorTag = 0;
  AFRList<int> selected;
  MODENT_LIST faces;
  {
    auto whole = Classified(body);
    const AFR_FACE* floor = FaceAt(*whole, 0.05, 0.03, 0.03);
    ASSERT_NE(floor, nullptr);
    floorTag = floor->GetFace().data();
    MODENT_LIST around;
    (void)floor->GetFace().get_adjacent_faces(around);
    ASSERT_EQ(around.num_ents(), 4);
    selected.push(floorTag);
    for (int i = 0; i < around.num_ents(); ++i) selected.push(around.get(i));
    for (int i = 0; i < selected.num_entry(); ++i) faces.push(selected[i]);
  }
  ASSERT_EQ(RecogniseBlendsOfFaces(selected), 1);
  bodies.push_back(body);
  AFR_LBODY local(MOD_BODY(body), faces, 1);
  ASSERT_EQ(local.Initialise(), 1);
  AFR_FACE* floor = local.FindFace(MOD_FACE(floorTag));
  ASSERT_NE(floor, nullptr);
  AFR_Lin_List around;
  (void)floor->GetAdjacentFaces(around, 0, 0, nullptr);
  ASSERT_EQ(around.num_entry(), 4);
  for (int i = 0; i < around.num_entry(); ++i) {
    auto* fillet = static_cast<AFR_FACE*>(around[i]);
    ASSERT_EQ(fillet->IsCflMarked(), 1);
    EXPECT_EQ(fillet->GetCflFeature()->GetChain(), nullptr);
    AFR_Lin_List wall;
    fillet->GetFacesAcrossBlend(floor, wall);
    EXPECT_EQ(wall.num_entry(), 1);
  }
  const Signature s = SignatureOf(*floor);
  EXPECT_EQ(s.dts1, 4);
  EXPECT_EQ(s.dts4, 0);
  EXPECT_EQ(s.dfs0, 1);
  EXPECT_EQ(s.faceType, CEF);
  EXPECT_EQ(s.clueType, BLIND_DB_HOLE);
}

}  // namespace
}  // namespace fr::core_test
