// The second pipeline: the body seen along a setup direction, its visibility map, sheet
// features and the pockets read off them.

#include "PocketTestSupport.h"
#include "fixtures/PartFixtures.h"
#include "fixtures/PocketFixtures.h"
#include "fixtures/SuppressFixtures.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/handles/MILControls.h"
#include "pocket/FRMcPocketControls.h"
#include "pocket/McPocketEntry.h"
#include "pocket/view/FRFaceProjector.h"
#include "pocket/view/FRVisibleRecords.h"
#include "pocket/view/McPocketRecognizer2.h"
#include "pocket/view/McPocketVisibleOps.h"

#include <gtest/gtest.h>

#include <memory>

namespace fr::pocket_test {
namespace {

using fixtures::PocketBlock;
using P = PocketBlock;

// Tests of recognition along a setup direction. They share controls that look straight down on a
// part lying with its top at +z.
class SetupView : public PocketTest {
 protected:
  // Returns the controls by value, so a test can change its own copy, for instance by adding a
  // hole limit.
  FRMcPocketControls Down() {
    FRMcPocketControls c;
    c.SetSetupDirection(FRVector(0, 0, -1));
    return c;
  }
};

TEST_F(SetupView, NullDirectionGivesNothing) {
  const MOD_BODY body(fixtures::makeBlock(P::dx, P::dy, P::dz));
  // Default controls carry a null setup direction. The run then reports success with no cluster
  // instead of failing.
  const FRMcPocketControls controls;
  Clusters clusters;
  EXPECT_TRUE(McPocketRecognizePockets2(body.data(), clusters.list, &controls).ok());
  EXPECT_EQ(clusters.list.num_entry(), 0);
  int sense = 0;
  ASSERT_TRUE(mil_get_control_state(MIL_CONTROL_BODY_SENSE, sense));
  // The body sense switch reads 1 after the early return too, so leaving without work does not
  // disturb it.
  EXPECT_EQ(sense, 1);
  // Null controls mean the defaults: no setup direction either.
  EXPECT_TRUE(McPocketRecognizePockets2(body.data(), clusters.list, nullptr).ok());
  EXPECT_EQ(clusters.list.num_entry(), 0);
}

TEST_F(SetupView, VisibilityMapOfAPocketedBlock) {
  const MOD_BODY body(
      fixtures::makePocketBlock(P::dx, P::dy, P::dz, P::x0, P::y0, P::w, P::l, P::depth));
  // Counted once the body exists, so the difference at the end covers just the parts made by the
  // projection.
  const int parts = SessionParts();
  const int floor = FaceWhere(body, PlaneAt(2, P::dz - P::depth, 1));
  const int top = FaceWhere(body, PlaneAt(2, P::dz, 1));
  MODENT_LIST all;
  (void)body.all_faces(all);
  AFRList<int> faces;
  for (int i = 0; i < all.num_ents(); ++i) faces.push(all.get(i));
  // The viewing plane 1.1 times the depth above the top, looking down.
  const double planeZ = P::dz + 1.1 * P::dz;
  FRFaceProjector projector;
  FRVisibilityMap* made = nullptr;
  // The plane's normal points up, back towards the viewer and against the direction of sight.
  // Distances are measured from this plane down to the faces.
  ASSERT_EQ(projector.Project(body, faces, FRPosition(0, 0, planeZ), FRUnitVector(0, 0, 1), &made),
            1);
  // The projector hands over a raw pointer and the caller owns the map from here on. The sheets it
  // holds go with it.
  const std::unique_ptr<FRVisibilityMap> map(made);
  // The top and the floor are seen; walls along the view and the bottom are not.
  ASSERT_EQ(map->m_visibleFaces.num_entry(), 2);
  const FRVisibleFace* seenFloor = nullptr;
  const FRVisibleFace* seenTop = nullptr;
  for (int i = 0; i < 2; ++i) {
    const FRVisibleFace* v = map->m_visibleFaces[i];
    // A visible face can stand for several model faces, so it is identified by looking for the tag
    // in its list rather than by its position.
    if (v->m_modelFaces.find(floor)) seenFloor = v;
    if (v->m_modelFaces.find(top)) seenTop = v;
  }
  ASSERT_NE(seenFloor, nullptr);
  ASSERT_NE(seenTop, nullptr);
  // The top lies 1.1 x dz below the plane, and the floor lies deeper by the pocket's depth, at 1.1
  // x dz + depth.
  EXPECT_NEAR(seenTop->m_distance, planeZ - P::dz, 1e-7);
  EXPECT_NEAR(seenFloor->m_distance, planeZ - (P::dz - P::depth), 1e-7);
  EXPECT_EQ(seenFloor->m_seenFlat, 1);
  // The floor's border: four edges with the top as near face and a wall standing on each.
  EXPECT_EQ(seenFloor->m_edges.num_entry(), 4);
  for (int i = 0; i < seenFloor->m_edges.num_entry(); ++i) {
    const FRVisibleEdge* e = seenFloor->m_edges[i];
    // Near and far go by distance from the viewing plane: the top is closer to it than the floor,
    // so it is the near face of all four edges.
    EXPECT_EQ(e->m_nearFace, seenTop);
    EXPECT_EQ(e->m_farFace, seenFloor);
    EXPECT_EQ(e->m_sideFaces.num_entry(), 1);
  }
  McPocketSetup setup;
  // The floor's neighbour across its edges is the top, which has the smaller distance. Lower
  // therefore means closer to the viewing plane here, not smaller in z, and the top has no such
  // neighbour.
  EXPECT_EQ(setup.HasLowerVisibleNeighbour(seenFloor), 1);
  EXPECT_EQ(setup.HasLowerVisibleNeighbour(seenTop), 0);
  // The plane sheet and the two projected sheets live in the map.
  EXPECT_EQ(SessionParts(), parts + 3);
}

TEST_F(SetupView, PocketedBlockGivesTheBlindPocketAlongTheSetupDirection) {
  const MOD_BODY body(
      fixtures::makePocketBlock(P::dx, P::dy, P::dz, P::x0, P::y0, P::w, P::l, P::depth));
  // Taken before the run, so that parts left behind by the run or by the clusters show up once the
  // inner block has closed.
  const int parts = SessionParts();
  const int floor = FaceWhere(body, PlaneAt(2, P::dz - P::depth, 1));
  const int top = FaceWhere(body, PlaneAt(2, P::dz, 1));
  const FRMcPocketControls controls = Down();
  {
    Clusters clusters;
    ASSERT_TRUE(McPocketRecognizePockets2(body.data(), clusters.list, &controls).ok());
    ASSERT_EQ(clusters.list.num_entry(), 1);
    // The cluster itself keeps a null direction. The setup direction is found on its pocket.
    EXPECT_TRUE(clusters.list[0]->GetDirection() == FRNullVector);
    const std::vector<FRMcPocketFeature*> pockets = clusters.Pockets();
    ASSERT_EQ(pockets.size(), 1u);
    FRMcPocketFeature* p = pockets[0];
    EXPECT_EQ(p->GetKind(), McPocketKindBlind);
    EXPECT_EQ(p->GetId(), 1);
    EXPECT_EQ(TagsOf(p->GetBottomFaces()), std::vector<int>{floor});
    EXPECT_EQ(TagsOf(p->GetSupportFaces()), std::vector<int>{top});
    EXPECT_EQ(p->GetFeatureFaces().num_entry(), 4);
    // The pocket points along the view, from the opening into the material, and not along the
    // outward normal of the top.
    EXPECT_TRUE(p->GetDirection() == FRVector(0, 0, -1));
    // The base point and the profile both lie at the height of the floor, dz - depth, and not at
    // the pocket's mouth.
    EXPECT_NEAR(p->GetBasePoint().z(), P::dz - P::depth, 1e-7);
    ASSERT_NE(p->GetProfileSheet(), 0);
    EXPECT_NEAR(SheetArea(p->GetProfileSheet()), P::w * P::l, 1e-9);
    EXPECT_NEAR(BoxLow(p->GetProfileSheet()).z(), P::dz - P::depth, 1e-7);
  }
  // The map, sheet features and profiles are gone with the run and the clusters.
  EXPECT_EQ(SessionParts(), parts);
  int sense = 0;
  ASSERT_TRUE(mil_get_control_state(MIL_CONTROL_BODY_SENSE, sense));
  EXPECT_EQ(sense, 1);
}

TEST_F(SetupView, ThroughOpeningIsSeenAsAnOpeningWithExitFaces) {
  const MOD_BODY body(fixtures::makeThroughOpeningBlock(0.1, 0.06, 0.01, 0.03, 0.02, 0.04, 0.02));
  const int bottom = FaceWhere(body, PlaneAt(2, 0.0, -1));
  const FRMcPocketControls controls = Down();
  Clusters clusters;
  ASSERT_TRUE(McPocketRecognizePockets2(body.data(), clusters.list, &controls).ok());
  const std::vector<FRMcPocketFeature*> openings = clusters.PocketsOfKind(McPocketKindThrough);
  ASSERT_EQ(openings.size(), 1u);
  FRMcPocketFeature* p = openings[0];
  EXPECT_EQ(p->GetFeatureFaces().num_entry(), 4);
  // Nothing closes the opening from below, so there is no bottom face and the face list comes down
  // to the four walls. The plate's underside is reported as the end face instead.
  EXPECT_EQ(p->GetBottomFaces().num_entry(), 0);
  EXPECT_TRUE(SameSet(TagsOf(p->GetFaceList()), TagsOf(p->GetFeatureFaces())));
  EXPECT_EQ(TagsOf(p->GetEndFaces()), std::vector<int>{bottom});
}

TEST_F(SetupView, DrilledHoleAlongTheDirectionIsNoPocket) {
  const MOD_BODY body(fixtures::makeThroughHoleBlock(0.1, 0.06, 0.01, 0.05, 0.03, 0.005));
  FRMcPocketControls controls = Down();
  // The hole is 0.010 across and so falls under the limit of 0.02.
  controls.SetHoleDiameterLimit(0.02);
  Clusters clusters;
  ASSERT_TRUE(McPocketRecognizePockets2(body.data(), clusters.list, &controls).ok());
  EXPECT_EQ(clusters.Pockets().size(), 0u);
}

TEST(SheetFeatureOrder, ByDepthOpeningsFirstThenDeeperTiesById) {
  McPocketSheetFeature opening, deep, shallow, deepToo;
  opening.m_depth = 0.0;
  opening.m_id = 4;
  deep.m_depth = 0.05;
  deep.m_id = 2;
  deepToo.m_depth = 0.05;
  deepToo.m_id = 3;
  shallow.m_depth = 0.03;
  shallow.m_id = 1;
  AFRList<McPocketSheetFeature*> list;
  // The features are pushed out of order, and the list just points at objects on the stack, so
  // they must not be handed to McPocketDeleteSheetFeatures.
  list.push(&shallow).push(&deepToo).push(&opening).push(&deep);
  // A depth of 0 marks an opening and goes first. The rest run from deep to shallow: both of 0.05
  // come before 0.03, and ids 2 and 3 settle the tie between them.
  list.qsort(McPocketCompareByDepth);
  ASSERT_EQ(list.num_entry(), 4);
  EXPECT_EQ(list[0], &opening);
  EXPECT_EQ(list[1], &deep);
  EXPECT_EQ(list[2], &deepToo);
  EXPECT_EQ(list[3], &shallow);
  // Visible faces of equal non-zero distance compare 1 both ways.
  FRVisibleFace a, b;
  a.m_distance = b.m_distance = 0.02;
  EXPECT_EQ(McPocketCompareVisibleFacesByHeight(&a, &b), 1);
  EXPECT_EQ(McPocketCompareVisibleFacesByHeight(&b, &a), 1);
}

TEST(SheetFeatureMaking, SubPocketWithoutAcrossFacesGivesNone) {
  McPocketSheetFeatureInfo info;
  // This kind needs across faces. With none set, the call returns 0 and leaves the output list as
  // it was.
  info.m_kind = 4;
  AFRList<McPocketSheetFeature*> out;
  EXPECT_EQ(McPocketMakeSheetFeature(&info, out), 0);
  EXPECT_EQ(out.num_entry(), 0);
  FRVisibleFace seed;
  seed.m_distance = 0.02;
  McPocketSheetFeatureInfo floors[3];
  for (McPocketSheetFeatureInfo& f : floors) {
    f.m_kind = 1;
    // All three infos share one seed, which stays on the stack and has to outlive the calls that
    // read it.
    f.m_seed = &seed;
    EXPECT_EQ(McPocketMakeSheetFeature(&f, out), 1);
  }
  // The refused sub-pocket used up no number, so the third feature made has id 3.
  EXPECT_EQ(out[2]->m_id, 3);
  // The depth is taken from the seed's distance to the viewing plane.
  EXPECT_DOUBLE_EQ(out[2]->m_depth, 0.02);
  // The features made are the caller's to free.
  McPocketDeleteSheetFeatures(out);
}

}  // namespace
}  // namespace fr::pocket_test
