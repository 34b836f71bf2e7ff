// Merged faces on parts stored split: two fused unit blocks whose top, bottom, front and back
// each come in two coplanar halves, and a cylinder whose side is two half faces.

#include "GeomutilTestSupport.h"
#include "base/geometry/FRConstants.h"
#include "fixtures/GeometryFixtures.h"
#include "fixtures/GeomutilFixtures.h"
#include "fixtures/PartFixtures.h"
#include "geomutil/FRMergedFace.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"

#include <cmath>

namespace fr::geomutil_test {
namespace {

class MergedFace : public GeomutilTest {
 protected:
  void SetUp() override {
    GeomutilTest::SetUp();
    twins = MOD_BODY(fixtures::makeTwinBlocks());
    ASSERT_FALSE(twins.isNULL());
    InitializeFRMergedFaceSession(MOD_ENT(twins.data()));
  }
  void TearDown() override {
    TerminateFRMergedFaceSession();
    GeomutilTest::TearDown();
  }

  MOD_BODY twins;
};

TEST_F(MergedFace, TwoCoplanarHalvesAreOneFace) {
  std::vector<int> top = FacesWhere(twins, FlatAt(2, 1.0));
  ASSERT_EQ(top.size(), 2u);
  FRMergedFace* merged = CreateMergedFace(top[0]);
  ASSERT_NE(merged, nullptr);
  EXPECT_EQ(CreateMergedFace(top[1]), merged);
  EXPECT_EQ(GetCreatedMergedFace(top[1]), merged);
  AFRList<int> members;
  merged->GetConstituentFaces(members);
  EXPECT_TRUE(SameSet(TagsOf(members), top));

  AFRList<FRMergedFace*> list;
  GetMergedFaces(ListOf(top), list);
  ASSERT_EQ(list.num_entry(), 1);
  AFRList<int> seeds, all;
  GetRepresentativeFaces(list, seeds);
  EXPECT_EQ(TagsOf(seeds), std::vector<int>{top[0]});  // the face it was grown from
  GetConstituentFaces(list, all);
  EXPECT_EQ(all.num_entry(), 2);

  // Built: a sheet of one 2 m x 1 m face whose edges each lie on an edge of the halves.
  const int before = SessionParts();
  const int face = merged->GetMergedFace();
  ASSERT_NE(face, 0);
  EXPECT_EQ(merged->GetMergedFace(), face);  // built once
  EXPECT_NEAR(MOD_FACE(face).area(), 2.0, 1e-9);
  EXPECT_EQ(SessionParts(), before + 1);
  AFRList<int> external;
  merged->GetExternalEdges(external);
  EXPECT_EQ(external.num_entry(), MOD_FACE(face).num_edges());
  for (int i = 0; i < external.num_entry(); ++i) {
    ASSERT_NE(external[i], 0);
    EXPECT_NEAR(MOD_EDGE(external[i]).get_box().low().z(), 1.0, 1e-9);
  }

  DeleteMergedFaces(list);
  EXPECT_EQ(list.num_entry(), 0);
  EXPECT_EQ(GetCreatedMergedFace(top[0]), nullptr);
  EXPECT_EQ(GetCreatedMergedFace(top[1]), nullptr);
  EXPECT_EQ(SessionParts(), before);  // the sheet went with it
}

TEST_F(MergedFace, AFaceWithoutTwinIsAGroupOfOne) {
  int end = FaceWithBox(twins, 0, 0, 0, 0, 1, 1);
  ASSERT_NE(end, 0);
  AFRList<FRMergedFace*> list;
  GetMergedFaces(ListOf({end}), list);
  ASSERT_EQ(list.num_entry(), 1);
  AFRList<int> members;
  list[0]->GetConstituentFaces(members);
  EXPECT_EQ(TagsOf(members), std::vector<int>{end});
  const int face = list[0]->GetMergedFace();
  ASSERT_NE(face, 0);
  EXPECT_NEAR(MOD_FACE(face).area(), 1.0, 1e-9);
  DeleteMergedFaces(list);
}

TEST_F(MergedFace, NeighboursOfAMergedFaceIncludeItself) {
  std::vector<int> top = FacesWhere(twins, FlatAt(2, 1.0));
  AFRList<FRMergedFace*> list;
  GetMergedFaces(ListOf({top[0]}), list);
  AFRList<int> around;
  list[0]->GetAdjacentFaces(around);
  EXPECT_EQ(around.num_entry(), 8);  // each half: its twin, its front, back and end face
  AFRList<FRMergedFace*> neighbours;
  list[0]->GetAdjacentMergedFaces(neighbours);
  // Itself, the merged front, the merged back and the two ends.
  EXPECT_EQ(neighbours.num_entry(), 5);
  EXPECT_TRUE(neighbours.find(list[0]));
  neighbours.remove(list[0]);
  DeleteMergedFaces(neighbours);
  DeleteMergedFaces(list);
}

TEST_F(MergedFace, ACylinderInTwoHalvesBuildsOneCylindricalFace) {
  const double r = 0.01, h = 0.02;
  const MOD_BODY body(fixtures::makeSplitCylinder(r, h));
  std::vector<int> halves =
      FacesWhere(body, [&](const FRBox& b) { return b.high().z() - b.low().z() > h / 2; });
  ASSERT_EQ(halves.size(), 2u);
  AFRList<FRMergedFace*> list;
  GetMergedFaces(ListOf(halves), list);
  ASSERT_EQ(list.num_entry(), 1);
  const int face = list[0]->GetMergedFace();
  ASSERT_NE(face, 0);
  EXPECT_EQ(MOD_FACE(face).analytic_type(), mil_surf_cone);
  EXPECT_NEAR(MOD_FACE(face).area(), 2 * FR_PI * r * h, 1e-9);
  DeleteMergedFaces(list);
}

TEST_F(MergedFace, AMergedFaceDeletedDirectlyUnlinksItsFaces) {
  std::vector<int> top = FacesWhere(twins, FlatAt(2, 1.0));
  FRMergedFace* merged = CreateMergedFace(top[0]);
  ASSERT_NE(merged, nullptr);
  delete merged;
  EXPECT_EQ(GetCreatedMergedFace(top[0]), nullptr);
  EXPECT_EQ(FindFRMergedFaceAttribute(top[0]), nullptr);

  // A face taken over by a later group keeps its new link when the old group goes.
  FRMergedFace* first = CreateMergedFace(top[0]);
  FRMergedFace* second = new FRMergedFace(MOD_FACE(top[1]));
  EXPECT_EQ(GetCreatedMergedFace(top[0]), second);
  delete first;
  EXPECT_EQ(GetCreatedMergedFace(top[0]), second);
  delete second;
}

TEST_F(MergedFace, OutsideASessionNothingIsMadeOrFound) {
  std::vector<int> top = FacesWhere(twins, FlatAt(2, 1.0));
  FRMergedFace* merged = CreateMergedFace(top[0]);
  ASSERT_NE(merged, nullptr);
  // Closing the session unlinks every face; the merged face stays its owner's.
  TerminateFRMergedFaceSession();
  EXPECT_EQ(GetCreatedMergedFace(top[0]), nullptr);
  EXPECT_EQ(CreateMergedFace(top[1]), nullptr);
  EXPECT_EQ(AttachFRMergedFaceAttribute(top[1]), nullptr);
  delete merged;
}

}  // namespace
}  // namespace fr::geomutil_test
