// Groove parameters, sweep directions and sweep profile sheets on a turned groove, a through
// slot in a 100 x 60 x 30 mm block, a half-round groove and a cone.

#include "ParamTestSupport.h"
#include "base/geometry/FRConstants.h"
#include "fixtures/ParamFixtures.h"
#include "fixtures/PartFixtures.h"
#include "geomutil/FRVolumeFeature.h"
#include "kernel/pk.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "param/FRSketch.h"
#include "param/FRSweepParameterizer.h"

#include <cmath>

namespace fr::param_test {
namespace {

constexpr double kGrooveDx = 0.100, kGrooveDy = 0.060, kGrooveDz = 0.030;
constexpr double kGrooveY0 = 0.025, kGrooveY1 = 0.035, kGrooveDepth = 0.005;

class Groove : public ParamTest {};

FRUtilPocketFeature Walls(const std::vector<int>& walls) {
  FRUtilPocketFeature roles;
  roles.SetCreatedShellFaces(ListOf(walls));
  return roles;
}

TEST_F(Groove, TurnedGrooveIsSweptAlongItsFloorCircle) {
  const double outer = 0.020, inner = 0.014, z0 = 0.030, z1 = 0.042;
  const MOD_BODY body(fixtures::makeGroovedShaft(outer, 0.080, inner, z0, z1));
  // The two annular walls and the floor.
  const std::vector<int> faces = FacesWhere(body, And(Within(0, -outer, outer), Within(2, z0, z1)));
  ASSERT_EQ(faces.size(), 3u);
  FRUtilPocketFeature roles = Walls(faces);
  FRSweepParameterizer sweep;
  MOD_EDGE path;
  double angle = 1.0;
  ASSERT_EQ(sweep.GetGrooveParameters(&roles, path, &angle, nullptr), 1);
  FRPosition centre;
  FRVector axis;
  double radius = 0.0;
  ASSERT_EQ(path.getAnalyticCircleParams(centre, axis, radius), 1);
  EXPECT_NEAR(radius, inner, 1e-7);
  EXPECT_EQ(parallel(axis, FRVector(0, 0, 1)) != 0, true);
  EXPECT_EQ(angle, 0.0);
}

TEST_F(Groove, SlotWallsThatDoNotTouchAreSweptAlongAnOuterEdge) {
  const MOD_BODY body(fixtures::makeThroughSlotBlock(kGrooveDx, kGrooveDy, kGrooveDz, kGrooveY0,
                                                     kGrooveY1, kGrooveDepth));
  const std::vector<int> walls = FacesWhere(body, [](const FRBox& b) {
    return (FlatAt(1, kGrooveY0)(b) || FlatAt(1, kGrooveY1)(b)) &&
           b.low().z() >= kGrooveDz - kGrooveDepth - 1e-6;
  });
  ASSERT_EQ(walls.size(), 2u);
  FRUtilPocketFeature roles = Walls(walls);
  FRSweepParameterizer sweep;
  MOD_EDGE path;
  ASSERT_EQ(sweep.GetGrooveParameters(&roles, path, nullptr, nullptr), 1);
  // An edge of the last wall, straight, running along one of the wall's iso families.
  ASSERT_FALSE(path.isNULL());
  EXPECT_EQ(path.analytic_type(), mil_curve_line);
  const double length = path.length();
  EXPECT_TRUE(std::fabs(length - kGrooveDx) < 1e-7 || std::fabs(length - kGrooveDepth) < 1e-7)
      << length;
  MODENT_LIST wallEdges;
  (void)MOD_FACE(walls[1]).all_edges(wallEdges);
  EXPECT_TRUE(wallEdges.find(path.data()));
}

TEST_F(Groove, CylindricalAndConicalWalls) {
  FRSweepParameterizer sweep;
  // A half-round groove: the edge along the cylinder's axis is the path.
  const double yc = 0.030, r = 0.006;
  const MOD_BODY pipe(fixtures::makeHalfPipeBlock(kGrooveDx, kGrooveDy, kGrooveDz, yc, r));
  const std::vector<int> faces = FacesWhere(pipe, [&](const FRBox& b) {
    return Within(1, yc - r, yc + r)(b) && b.low().z() < kGrooveDz - r / 2;
  });
  ASSERT_EQ(faces.size(), 1u);
  FRUtilPocketFeature roles = Walls(faces);
  MOD_EDGE path;
  ASSERT_EQ(sweep.GetGrooveParameters(&roles, path, nullptr, nullptr), 1);
  EXPECT_NEAR(path.length(), kGrooveDx, 1e-7);
  EXPECT_NEAR(std::fabs(path.end_pos().x() - path.start_pos().x()), kGrooveDx, 1e-7);
  // Measured at that edge, the sweep follows the cylinder's rulings (constant u).
  MOD_FACE face(faces[0]);
  int code = FR_SWEEP_NOT_FOUND;
  ASSERT_EQ(sweep.FindSweepDirection(face, path, code), 1);
  EXPECT_EQ(code, FR_SWEEP_ALONG_U_CURVES);

  // A conical wall is no groove.
  const MOD_BODY cone(fixtures::makeCone(0.010, 0.020));
  const std::vector<int> lateral =
      FacesWhere(cone, [](const FRBox& b) { return b.high().z() - b.low().z() > 0.019; });
  ASSERT_EQ(lateral.size(), 1u);
  FRUtilPocketFeature coneRoles = Walls(lateral);
  EXPECT_EQ(sweep.GetGrooveParameters(&coneRoles, path, nullptr, nullptr), 0);
}

TEST_F(Groove, OffsetCurvesComparedPairwise) {
  MODENT_LIST curves;
  for (const double y : {0.0, 0.01, 0.02}) {
    curves.push(Line(FRPosition(0, y, 0), FRPosition(1, y, 0)));
  }
  FRSweepParameterizer sweep;
  EXPECT_EQ(sweep.CompareIfCurvesParallel(curves, 0.01), 1);
  MODENT_LIST one;
  one.push(curves.get(0));
  EXPECT_EQ(sweep.CompareIfCurvesParallel(one, 0.01), 1);
  curves.push(Line(FRPosition(0, 0.03, 0), FRPosition(1, 0.04, 0)));
  EXPECT_EQ(sweep.CompareIfCurvesParallel(curves, 0.01), 0);
  for (int i = 0; i < curves.num_ents(); ++i) (void)MOD_CURVE(curves.get(i)).delete_curve();
}

TEST_F(Groove, SlotProfileSheetsNeedTheBaseFaceToClose) {
  const MOD_BODY body(fixtures::makeThroughSlotBlock(kGrooveDx, kGrooveDy, kGrooveDz, kGrooveY0,
                                                     kGrooveY1, kGrooveDepth));
  const std::vector<int> slot = FacesWhere(body, [](const FRBox& b) {
    return Within(1, kGrooveY0, kGrooveY1)(b) && b.low().z() >= kGrooveDz - kGrooveDepth - 1e-6 &&
           !FlatAt(2, kGrooveDz)(b);
  });
  ASSERT_EQ(slot.size(), 3u);
  const int topLeft = OneFace(body, And(FlatAt(2, kGrooveDz), Within(1, 0.0, kGrooveY0)));
  ASSERT_NE(topLeft, 0);
  const FRPosition point(0.0, kGrooveY0,
                         kGrooveDz - kGrooveDepth);  // where the slot's floor meets the end face
  const FRUnitVector normal(1, 0, 0);
  FRSweepParameterizer sweep;
  const int bodies = SessionBodies();

  // Without shared faces the open U has no ring of wall edges.
  FRUtilPocketFeature open = Walls(slot);
  MOD_BODY sheet;
  EXPECT_EQ(sweep.CreateProfileSheetBody(&open, point, normal, sheet, 1), 0);
  EXPECT_EQ(sweep.CreateProfileSheetBody(&open, point, normal, sheet, 0), 0);
  EXPECT_EQ(sweep.CreateProfileSheetBody(&open, point, normal, sheet, 2), 0);
  EXPECT_TRUE(sheet.isNULL());
  EXPECT_EQ(SessionBodies(), bodies);

  // With the top face as the shared wall the walls are chained by adjacency and the cut is
  // closed by the top's plane.
  FRUtilPocketFeature based = Walls(slot);
  based.SetSharedShellFaces(ListOf({topLeft}));
  ASSERT_EQ(sweep.CreateProfileSheetBody(&based, point, normal, sheet, 0), 1);
  EXPECT_NEAR(SheetArea(sheet), (kGrooveY1 - kGrooveY0) * kGrooveDepth, 1e-10);
  EXPECT_NEAR(sheet.get_box().low().x(), 0.0, 1e-9);
  EXPECT_NEAR(sheet.get_box().high().x(), 0.0, 1e-9);
  FRSketch sketch;
  ASSERT_EQ(sketch.AddEntity(sheet.face()), 1);
  const AFRList<FRSketchEntity*> entities = sketch.GetSketchEntityList();
  ASSERT_EQ(entities.num_entry(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(entities[i]->GetType(), FR_SKETCH_LINE);
  (void)sheet.delete_body();
  EXPECT_EQ(SessionBodies(), bodies);
}

}  // namespace
}  // namespace fr::param_test
