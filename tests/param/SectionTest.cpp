// Face information lists and profile sketches on a 40 x 20 mm pocket, 10 mm deep, in a
// 100 x 60 x 30 mm block and on a 10 mm through slot 5 mm deep.

#include "ParamTestSupport.h"

#include "base/geometry/FRConstants.h"
#include "fixtures/GeomutilFixtures.h"
#include "fixtures/ParamFixtures.h"
#include "geomutil/FRVolumeFeature.h"
#include "kernel/pk.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLSurface.h"
#include "param/FRFaceWithLimits.h"
#include "param/FRParamUtils.h"
#include "param/FRPocketParameterizer.h"
#include "param/detail/ProfileGeometry.h"

#include <cmath>

namespace fr::param_test {
namespace {

using fr::param::detail::EndOf;
using fr::param::detail::MidPointOf;
using fr::param::detail::StartOf;

constexpr double kDx = 0.100, kDy = 0.060, kDz = 0.030;
constexpr double kX0 = 0.030, kX1 = 0.070, kY0 = 0.020, kY1 = 0.040, kDepth = 0.010;

// A large planar sheet on the plane through the point with the normal.
MOD_BODY PlaneSheet(const FRPosition& point, const FRUnitVector& normal) {
  MOD_SURFACE plane;
  EXPECT_EQ(MIL_MODELER::mil_modeler.CreatePlaneSurface(point, normal, plane), 1);
  FRParBox box;
  EXPECT_EQ(plane.getUVRange(box), 1);
  MOD_BODY sheet;
  EXPECT_EQ(MIL_MODELER::mil_modeler.CreateSheetFromSurface(plane, box, sheet), 1);
  return sheet;
}

class Section : public ParamTest {
 protected:
  void SetUp() override {
    ParamTest::SetUp();
    body = MOD_BODY(fixtures::makeRoundedPocketBlock(kDx, kDy, kDz, kX0, kY0, kX1, kY1, kDepth, 0));
    walls = FacesWhere(body, [](const FRBox& b) {
      return Within(0, kX0, kX1)(b) && Within(1, kY0, kY1)(b) && b.high().z() > b.low().z() + 1e-6;
    });
    ASSERT_EQ(walls.size(), 4u);
    roles.SetCreatedShellFaces(ListOf(walls));
    FRPocketParameterizer pocket;
    ASSERT_EQ(pocket.GetShellEdges(&roles, edges), 1);
  }
  void TearDown() override {
    utils.DeleteFaceInfoList(infos);
    utils.DeleteProfiles(profile);
    ParamTest::TearDown();
  }

  MOD_BODY body;
  std::vector<int> walls;
  FRUtilPocketFeature roles;
  AFRList<int> edges;
  FRParamUtils utils;
  AFR_Lin_List infos;
  FRProfile* profile = nullptr;
};

TEST_F(Section, OneRecordPerEdgePairOnTheFaceBetweenThem) {
  AFRList<int> faces = ListOf(walls);
  utils.BuildFaceInfoList(edges, faces, infos);
  ASSERT_EQ(infos.num_entry(), 4);
  for (int i = 0; i < 4; ++i) {
    const auto* record = static_cast<FRFaceWithLimits*>(infos[i]);
    int e1 = 0, e2 = 0, c1 = 0, c2 = 0;
    ASSERT_EQ(record->GetEdge1(e1), 1);
    ASSERT_EQ(record->GetEdge2(e2), 1);
    // The last record pairs the last edge with the first.
    EXPECT_EQ(e1, edges[i]);
    EXPECT_EQ(e2, edges[(i + 1) % 4]);
    MODENT_LIST faceEdges;
    (void)MOD_FACE(record->GetFace()).all_edges(faceEdges);
    EXPECT_TRUE(faceEdges.find(e1) && faceEdges.find(e2));
    EXPECT_EQ(record->GetSurface(), MOD_FACE(record->GetFace()).geometry().data());
    // The limits are copies of the edges' curves, owned by the record.
    ASSERT_EQ(record->GetCurve1(c1), 1);
    ASSERT_EQ(record->GetCurve2(c2), 1);
    EXPECT_NE(c1, MOD_EDGE(e1).geometry().data());
    FRPosition p;
    EXPECT_EQ(record->GetPoint1(p), 0);
    // Walls of a pocket face inwards, against their planes' sense; no concave corner here.
    EXPECT_EQ(record->GetFlipDirectionFlag(), MOD_FACE(record->GetFace()).sense() == 0 ? 1 : 0);
  }
  // Consecutive records never name one face twice.
  for (int i = 0; i < 4; ++i) {
    EXPECT_NE(static_cast<FRFaceWithLimits*>(infos[i])->GetFace(),
              static_cast<FRFaceWithLimits*>(infos[(i + 1) % 4])->GetFace());
  }
}

TEST_F(Section, CluesFollowTheFaceLists) {
  AFRList<int> faces = ListOf(walls);
  utils.BuildFaceInfoList(edges, faces, infos);
  const int inBoth = static_cast<FRFaceWithLimits*>(infos[0])->GetFace();
  const int onlyB = static_cast<FRFaceWithLimits*>(infos[1])->GetFace();
  AFRList<int> a = ListOf({inBoth}), b = ListOf({inBoth, onlyB});
  const FRUnitVector down(0, 0, -1);
  utils.SetCurveDirectionClues(infos, down, a, b);
  for (int i = 0; i < 4; ++i) {
    const auto* record = static_cast<FRFaceWithLimits*>(infos[i]);
    const int face = record->GetFace();
    if (face != inBoth && face != onlyB) {
      EXPECT_EQ(record->GetCurveDirectionClueFlag(), 0);
      continue;
    }
    ASSERT_EQ(record->GetCurveDirectionClueFlag(), 1);
    const MOD_FACE f(face);
    FRUnitVector expected = normalise(down * f.normal(f.getPointOnFace()));
    if (face == onlyB) expected = -expected;
    EXPECT_TRUE(record->GetCurveStartDirection() == expected);
  }
}

TEST_F(Section, PlaneAcrossTheWallsGivesTheirProfile) {
  AFRList<int> faces = ListOf(walls);
  utils.BuildFaceInfoList(edges, faces, infos);
  const double z = kDz - kDepth / 2;
  MOD_BODY plane = PlaneSheet(FRPosition(0.05, 0.03, z), FRUnitVector(0, 0, -1));
  ASSERT_EQ(utils.CreateProfileSketchUsingIntersection(infos, plane, profile, 1, 0), 1);
  ASSERT_EQ(profile->num_entry(), 4);
  const FRProfileFaceMap map = utils.GetProfileFaceIndexMap();
  for (int i = 0; i < 4; ++i) {
    FRProfileSegment* segment = (*profile)[i];
    EXPECT_NEAR(StartOf(*segment).z(), z, 1e-9);
    EXPECT_NEAR(EndOf(*segment).z(), z, 1e-9);
    int face = 0;
    ASSERT_EQ(map.Lookup(segment, face), 1);
    FRPosition mid;
    ASSERT_TRUE(MidPointOf(*segment, mid));
    EXPECT_EQ(MOD_FACE(face).isOnFace(mid, 0), 1);
  }
  MOD_BODY sheet = utils.GetProfileSheetBody();
  EXPECT_NEAR(SheetArea(sheet), (kX1 - kX0) * (kY1 - kY0), 1e-10);
  (void)sheet.delete_body();

  // The same by imprint.
  utils.DeleteProfiles(profile);
  FRParamUtils imprinter;
  ASSERT_EQ(imprinter.CreateProfileSketchUsingImprint(infos, plane, profile, 1, 0), 1);
  EXPECT_EQ(profile->num_entry(), 4);
  MOD_BODY imprinted = imprinter.GetProfileSheetBody();
  EXPECT_NEAR(SheetArea(imprinted), (kX1 - kX0) * (kY1 - kY0), 1e-10);
  (void)imprinted.delete_body();
  (void)plane.delete_body();
}

TEST_F(Section, NoSheetUnlessAskedAndNoSegmentWithoutACrossing) {
  AFRList<int> faces = ListOf(walls);
  utils.BuildFaceInfoList(edges, faces, infos);
  MOD_BODY across = PlaneSheet(FRPosition(0.05, 0.03, kDz - kDepth / 2), FRUnitVector(0, 0, 1));
  FRParamUtilsControls controls;
  controls.SetSheetBodyCreationFlag(0);
  utils.SetControls(controls);
  ASSERT_EQ(utils.CreateProfileSketchUsingIntersection(infos, across, profile, 1, 0), 1);
  EXPECT_TRUE(utils.GetProfileSheetBody().isNULL());
  utils.DeleteProfiles(profile);

  // A vertical plane runs along the vertical wall edges: no limit crosses it.
  MOD_BODY along = PlaneSheet(FRPosition(0.05, 0.03, 0.0), FRUnitVector(1, 0, 0));
  EXPECT_EQ(utils.CreateProfileSketchUsingIntersection(infos, along, profile, 1, 0), 0);
  ASSERT_NE(profile, nullptr);
  EXPECT_LT(profile->num_entry(), 4);
  MOD_EDGE vertical(edges[0]);
  MOD_CURVE line = vertical.geometry();
  int count = 7;
  FRPosition* points = reinterpret_cast<FRPosition*>(1);
  EXPECT_EQ(utils.IntersectCurvePlane(vertical, line, FRPosition(0.05, 0, 0), FRUnitVector(1, 0, 0),
                                      count, points),
            0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(points, nullptr);
  (void)across.delete_body();
  (void)along.delete_body();
}

TEST_F(Section, ChainsOfFacesWithoutSharedEdgesMeetWhereTheirSurfacesDo) {
  // The through slot's walls, floor and one half of the split top face: the top half does
  // not touch the far wall, so its limit there is where their planes meet.
  const double y0 = 0.025, y1 = 0.035, depth = 0.005;
  const MOD_BODY slot(fixtures::makeThroughSlotBlock(kDx, kDy, kDz, y0, y1, depth));
  const int top = OneFace(slot, And(FlatAt(2, kDz), Within(1, 0.0, y0)));
  const int near = OneFace(slot, And(FlatAt(1, y0), Within(2, kDz - depth, kDz)));
  const int floor = OneFace(slot, FlatAt(2, kDz - depth));
  const int far = OneFace(slot, And(FlatAt(1, y1), Within(2, kDz - depth, kDz)));
  ASSERT_TRUE(top && near && floor && far);
  AFRList<int> chain = ListOf({top, near, floor, far});
  utils.BuildSurfaceInfoList(chain, infos);
  ASSERT_EQ(infos.num_entry(), 4);
  const auto* topRecord = static_cast<FRFaceWithLimits*>(infos[0]);
  EXPECT_EQ(topRecord->GetFace(), top);
  int edge = 0, c1 = 0, c2 = 0;
  EXPECT_EQ(topRecord->GetEdge1(edge), 0);
  ASSERT_EQ(topRecord->GetCurve1(c1), 1);
  ASSERT_EQ(topRecord->GetCurve2(c2), 1);
  // The first limit (towards the far wall) is the line y = y1, z = top.
  FRPosition root;
  FRVector direction;
  ASSERT_EQ(MOD_CURVE(c1).getLineParams(root, direction), 1);
  EXPECT_NEAR(root.y(), y1, 1e-9);
  EXPECT_NEAR(root.z(), kDz, 1e-9);

  // A chain of one face gives nothing.
  AFR_Lin_List single;
  AFRList<int> one = ListOf({top});
  utils.BuildSurfaceInfoList(one, single);
  EXPECT_EQ(single.num_entry(), 0);
}

TEST_F(Section, AChainOfTwoFacesUsesBothSharedEdges) {
  // The two halves of a split cylinder meet along two edges: each half runs from one to the
  // other.
  const MOD_BODY cylinder(fixtures::makeSplitCylinder(0.01, 0.02));
  const std::vector<int> halves = FacesWhere(cylinder, [](const FRBox& b) {
    return b.high().z() - b.low().z() > 0.019;
  });
  ASSERT_EQ(halves.size(), 2u);
  AFRList<int> chain = ListOf(halves);
  utils.BuildSurfaceInfoList(chain, infos);
  ASSERT_EQ(infos.num_entry(), 2);
  for (int i = 0; i < 2; ++i) {
    const auto* record = static_cast<FRFaceWithLimits*>(infos[i]);
    int e1 = 0, e2 = 0;
    ASSERT_EQ(record->GetEdge1(e1), 1);
    ASSERT_EQ(record->GetEdge2(e2), 1);
    EXPECT_NE(e1, e2);
  }
}

}  // namespace
}  // namespace fr::param_test
