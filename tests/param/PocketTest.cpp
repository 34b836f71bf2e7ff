// Pocket axis, extrusion type, depth, draft and profile sheet on pockets cut into a 100 x 60
// x 30 mm block: a 40 x 20 mm pocket 10 mm deep with sharp corners, the same with 5 mm corner
// radii, the same with walls drafted 3 degrees, and a round pocket.

#include "ParamTestSupport.h"
#include "base/geometry/FRConstants.h"
#include "fixtures/Numbers.h"
#include "fixtures/ParamFixtures.h"
#include "fixtures/PartFixtures.h"
#include "geomutil/FRVolumeFeature.h"
#include "kernel/pk.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "param/FRPocketParameterizer.h"
#include "param/FRSketch.h"
#include "param/FRSweepParameterizer.h"

#include <cmath>

namespace fr::param_test {
namespace {

constexpr double kPocketDx = 0.100, kPocketDy = 0.060, kPocketDz = 0.030;
constexpr double kPocketX0 = 0.030, kPocketX1 = 0.070, kPocketY0 = 0.020, kPocketY1 = 0.040,
                 kPocketDepth = 0.010;
constexpr double kFloor = kPocketDz - kPocketDepth;
using fr::fixtures::kPi;

enum class Corners { sharp, rounded, drafted };
constexpr double kRadius = 0.005;
constexpr double kDraft = 3.0 * kPi / 180.0;

struct Pocket {
  MOD_BODY body;
  std::vector<int> walls, fillets;
  int floor = 0, top = 0;
  FRUtilPocketFeature roles;
};

// The pocket and its face roles, picked by where the faces lie.
Pocket MakePocket(Corners corners) {
  Pocket p;
  switch (corners) {
    case Corners::sharp:
      p.body = fixtures::makeRoundedPocketBlock(kPocketDx, kPocketDy, kPocketDz, kPocketX0,
                                                kPocketY0, kPocketX1, kPocketY1, kPocketDepth, 0.0);
      break;
    case Corners::rounded:
      p.body =
          fixtures::makeRoundedPocketBlock(kPocketDx, kPocketDy, kPocketDz, kPocketX0, kPocketY0,
                                           kPocketX1, kPocketY1, kPocketDepth, kRadius);
      break;
    case Corners::drafted:
      p.body =
          fixtures::makeDraftedPocketBlock(kPocketDx, kPocketDy, kPocketDz, kPocketX0, kPocketY0,
                                           kPocketX1, kPocketY1, kPocketDepth, kDraft);
      break;
  }
  EXPECT_FALSE(p.body.isNULL());
  const double reach = 0.002;  // the drafted walls lean out this far at most
  p.floor = OneFace(p.body, FlatAt(2, kFloor));
  p.top = OneFace(p.body, FlatAt(2, kPocketDz));
  const BoxTest inPocket = And(Within(0, kPocketX0 - reach, kPocketX1 + reach),
                               Within(1, kPocketY0 - reach, kPocketY1 + reach));
  for (const int f : FacesWhere(p.body, inPocket)) {
    if (f == p.floor) continue;
    const FRBox b = MOD_FACE(f).get_box();
    const bool flatInXOrY = FlatAt(0, b.low().x())(b) || FlatAt(1, b.low().y())(b);
    (corners == Corners::rounded && !flatInXOrY ? p.fillets : p.walls).push_back(f);
  }
  std::vector<int> created = p.walls;
  created.insert(created.end(), p.fillets.begin(), p.fillets.end());
  p.roles.SetCreatedShellFaces(ListOf(created));
  p.roles.SetShellFilletFaces(ListOf(p.fillets));
  p.roles.SetCreatedEndFaces(ListOf({p.floor}));
  p.roles.SetSharedEndFaces(ListOf({p.top}));
  return p;
}

class PocketParams : public ParamTest {};

TEST_F(PocketParams, SharpPocketAxisTypeDepthAndWallEdges) {
  Pocket p = MakePocket(Corners::sharp);
  ASSERT_EQ(p.walls.size(), 4u);
  ASSERT_NE(p.floor, 0);
  ASSERT_NE(p.top, 0);
  FRPocketParameterizer parameterizer;

  FRUnitVector axis;
  EXPECT_EQ(parameterizer.CheckIsExtrude(ListOf(p.walls), &p.roles, &axis), FR_POCKET_PLANAR_WALLS);
  ASSERT_EQ(parameterizer.GetPocketAxis(&p.roles, &axis), 1);
  EXPECT_TRUE(axis == FRVector(0, 0, -1));

  double depth = 0.0;
  FRPosition top, bottom;
  ASSERT_EQ(parameterizer.GetPocketDepth(&p.roles, axis, depth, &top, &bottom), 1);
  EXPECT_NEAR(depth, kPocketDepth, 1e-7);
  EXPECT_NEAR(top.z(), kPocketDz, 1e-7);
  EXPECT_NEAR(bottom.z(), kFloor, 1e-7);

  AFRList<int> edges;
  ASSERT_EQ(parameterizer.GetShellEdges(&p.roles, edges), 1);
  ASSERT_EQ(edges.num_entry(), 4);
  for (int i = 0; i < 4; ++i) {
    const MOD_EDGE edge(edges[i]);
    EXPECT_NEAR(edge.length(), kPocketDepth, 1e-7);
    EXPECT_NEAR(std::fabs(edge.end_pos().z() - edge.start_pos().z()), kPocketDepth, 1e-7);
  }

  // Without a top the bottom is never written; a null axis measures nothing.
  FRPosition untouched(1, 2, 3);
  EXPECT_EQ(parameterizer.GetPocketDepth(&p.roles, axis, depth, nullptr, &untouched), 1);
  EXPECT_TRUE(untouched == FRPosition(1, 2, 3));
  FRUnitVector none;
  EXPECT_EQ(parameterizer.GetPocketDepth(&p.roles, none, depth, &top, &bottom), 0);
}

TEST_F(PocketParams, RoundPocketIsExtrudedAlongItsAxis) {
  const double r = 0.008, depth = 0.012;
  const MOD_BODY body(
      fixtures::makeBlindHoleBlock(kPocketDx, kPocketDy, kPocketDz, 0.05, 0.03, r, depth));
  FRUtilPocketFeature roles;
  roles.SetCreatedShellFaces(ListOf(FacesWhere(
      body, And(Within(0, 0.05 - r, 0.05 + r), Within(2, kPocketDz - depth, kPocketDz)))));
  const int floor = OneFace(body, FlatAt(2, kPocketDz - depth));
  roles.SetCreatedEndFaces(ListOf({floor}));
  roles.SetSharedEndFaces(ListOf({OneFace(body, FlatAt(2, kPocketDz))}));
  ASSERT_EQ(roles.GetCreatedShellFaces().num_entry(), 2);  // the wall and the floor
  roles.SetCreatedShellFaces(
      ListOf({roles.GetCreatedShellFaces()[0] == floor ? roles.GetCreatedShellFaces()[1]
                                                       : roles.GetCreatedShellFaces()[0]}));
  FRPocketParameterizer parameterizer;
  FRUnitVector axis;
  EXPECT_EQ(parameterizer.CheckIsExtrude(roles.GetCreatedShellFaces(), &roles, &axis),
            FR_POCKET_EXTRUDED);
  ASSERT_EQ(parameterizer.GetPocketAxis(&roles, &axis), 1);
  EXPECT_TRUE(axis == FRVector(0, 0, -1));
  double measured = 0.0;
  ASSERT_EQ(parameterizer.GetPocketDepth(&roles, axis, measured, nullptr, nullptr), 1);
  EXPECT_NEAR(measured, depth, 1e-7);
  // Against a tilted axis the wall is no extrusion.
  EXPECT_EQ(
      parameterizer.CheckIsExtrude(roles.GetCreatedShellFaces(), &roles, FRUnitVector(1, 0, 1)),
      FR_POCKET_NOT_EXTRUDED);
}

struct ProfileCase {
  const char* name;
  Corners corners;
  size_t records;   // taper records: walls and fillets
  double draft;     // each wall's deviation from the axis
  int lines, arcs;  // of the profile at mid depth
  double area;
};

// At mid depth the drafted walls stand out by tan(3 deg) x 5 mm on each side.
const double kOut = std::tan(kDraft) * kPocketDepth / 2;
const ProfileCase kProfiles[] = {
    {"sharp", Corners::sharp, 4, 0.0, 4, 0, (kPocketX1 - kPocketX0) * (kPocketY1 - kPocketY0)},
    {"rounded", Corners::rounded, 8, 0.0, 4, 4,
     (kPocketX1 - kPocketX0) * (kPocketY1 - kPocketY0) - (4 - kPi) * kRadius* kRadius},
    {"drafted", Corners::drafted, 4, -kDraft, 4, 0,
     (kPocketX1 - kPocketX0 + 2 * kOut) * (kPocketY1 - kPocketY0 + 2 * kOut)},
};

TEST_F(PocketParams, DraftAndProfileSheetFollowTheWalls) {
  for (const ProfileCase& c : kProfiles) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(PK_SESSION_reset(), 0);
    Pocket p = MakePocket(c.corners);
    FRPocketParameterizer parameterizer;
    FRUnitVector axis;
    ASSERT_EQ(parameterizer.GetPocketAxis(&p.roles, &axis), 1);
    EXPECT_TRUE(axis == FRVector(0, 0, -1));

    FRPocketTaperInfo taper;
    ASSERT_EQ(parameterizer.GetPocketTaperInfo(&p.roles, axis, &taper), 1);
    const AFRList<FRFaceTaperInfo*>& records = taper.GetFaceTaperInfoList();
    ASSERT_EQ(static_cast<size_t>(records.num_entry()), c.records);
    for (int i = 0; i < records.num_entry(); ++i) {
      EXPECT_EQ(records[i]->IsExtrude(), 1);
      EXPECT_NEAR(records[i]->GetAngle(), c.draft, 1e-6);
    }
    EXPECT_EQ(taper.IsUniformDraft(), 1);
    EXPECT_NEAR(taper.GetUniformDraftAngle(), c.draft, 1e-6);

    MOD_BODY sheet;
    FRMap<int, int> edgeFaces;
    const double z = kFloor + kPocketDepth / 2;
    ASSERT_EQ(parameterizer.CreateProfileSheetBody(&p.roles, FRPosition(0.05, 0.03, z), axis, sheet,
                                                   edgeFaces, 0),
              1);
    EXPECT_NEAR(SheetArea(sheet), c.area, 1e-9);
    // Each sheet edge maps to the wall it was cut from: the wall passes through its middle.
    MODENT_LIST edges;
    (void)sheet.all_edges(edges);
    ASSERT_EQ(edges.num_ents(), c.lines + c.arcs);
    AFRList<int> mapped;
    for (int i = 0; i < edges.num_ents(); ++i) {
      int wall = 0;
      ASSERT_EQ(edgeFaces.Lookup(edges.get(i), wall), 1);
      ASSERT_NE(wall, 0);
      EXPECT_EQ(MOD_FACE(wall).isOnFace(MOD_EDGE(edges.get(i)).mid_pos(), 0), 1);
      mapped.add(wall);
    }
    EXPECT_EQ(mapped.num_entry(), edges.num_ents());

    // The profile as a planar sketch: its lines and arcs.
    FRSketch sketch;
    sketch.SetPlane(FRPosition(0.05, 0.03, z), axis);
    ASSERT_EQ(sketch.AddEntity(sheet.face()), 1);
    const AFRList<FRSketchEntity*> entities = sketch.GetSketchEntityList();
    int lines = 0, arcs = 0;
    for (int i = 0; i < entities.num_entry(); ++i) {
      lines += entities[i]->GetType() == FR_SKETCH_LINE ? 1 : 0;
      arcs += entities[i]->GetType() == FR_SKETCH_CIRCLE ? 1 : 0;
    }
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(arcs, c.arcs);
    (void)sheet.delete_body();
  }
}

TEST_F(PocketParams, OneDraftedWallLeavesNoUniformDraft) {
  Pocket sharp = MakePocket(Corners::sharp);
  FRPocketParameterizer parameterizer;
  FRPocketTaperInfo taper;
  // Measured against an axis tilted towards +x, the walls facing along x deviate.
  const FRUnitVector tilted(std::sin(kDraft), 0.0, -std::cos(kDraft));
  ASSERT_EQ(parameterizer.GetPocketTaperInfo(&sharp.roles, tilted, &taper), 1);
  EXPECT_EQ(taper.IsUniformDraft(), 0);
  int deviating = 0;
  const AFRList<FRFaceTaperInfo*>& records = taper.GetFaceTaperInfoList();
  for (int i = 0; i < records.num_entry(); ++i) {
    deviating += std::fabs(std::fabs(records[i]->GetAngle()) - kDraft) < 1e-6 ? 1 : 0;
  }
  EXPECT_EQ(deviating, 2);
}

TEST_F(PocketParams, GrooveParametersOfPocketWalls) {
  Pocket sharp = MakePocket(Corners::sharp);
  FRSweepParameterizer sweep;
  MOD_EDGE path;
  double angle = 7.0;
  FRUnitVector direction(1, 0, 0);
  ASSERT_EQ(sweep.GetGrooveParameters(&sharp.roles, path, &angle, &direction), 1);
  // Parallel wall edges: the path is a vertical wall edge and no draft is written.
  ASSERT_FALSE(path.isNULL());
  EXPECT_NEAR(path.length(), kPocketDepth, 1e-7);
  EXPECT_EQ(angle, 0.0);
  EXPECT_TRUE(direction == FRVector(1, 0, 0));

  ASSERT_EQ(PK_SESSION_reset(), 0);
  Pocket drafted = MakePocket(Corners::drafted);
  ASSERT_EQ(sweep.GetGrooveParameters(&drafted.roles, path, &angle, &direction), 1);
  // The direction is the sum of the wall normals (towards the opening); against it each wall
  // deviates by the draft.
  EXPECT_NEAR(angle, kDraft, 1e-6);
  EXPECT_TRUE(direction == FRVector(0, 0, 1));
}

TEST_F(PocketParams, OnlyASheetIsMeasuredByItsOutline) {
  // Four walls and no ends: only the outline of a sheet's faces gives a depth. A small solid
  // (8 cm3) is no sheet.
  const MOD_BODY solid(fixtures::makeBlock(0.02, 0.02, 0.02));
  FRUtilPocketFeature sides;
  sides.SetCreatedShellFaces(
      ListOf(FacesWhere(solid, [](const FRBox& b) { return b.high().z() - b.low().z() > 0.019; })));
  ASSERT_EQ(sides.GetCreatedShellFaces().num_entry(), 4);
  FRPocketParameterizer parameterizer;
  FRUnitVector down(0, 0, -1);
  double depth = 1.0;
  EXPECT_EQ(parameterizer.GetPocketDepth(&sides, down, depth, nullptr, nullptr), 0);
  EXPECT_EQ(depth, 0.0);

  const MOD_BODY sheet(fixtures::makeHoledSheet(0.03, 0.02, 0.005));
  FRUtilPocketFeature flat;
  flat.SetCreatedShellFaces(ListOf({sheet.face().data()}));
  FRUnitVector along(1, 0, 0);
  ASSERT_EQ(parameterizer.GetPocketDepth(&flat, along, depth, nullptr, nullptr), 1);
  EXPECT_NEAR(depth, 0.03, 1e-7);
}

}  // namespace
}  // namespace fr::param_test
