// Outlines of face sets on parts whose outlines are known from how they were cut: a block's
// top face, a rectangular pocket (floor and walls) and a through pocket in a block, the
// counterbore floor of the sample part (a face with a hole), and a flat sheet tiled by four
// squares whose diagonal pairs touch only at the centre.

#include "GeomutilTestSupport.h"
#include "fixtures/GeomutilFixtures.h"
#include "fixtures/PartFixtures.h"
#include "geomutil/FRBoundary.h"
#include "geomutil/FRFaceUtil.h"
#include "geomutil/FRRegion.h"
#include "geomutil/FRVolumeFeature.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"

#include <cmath>
#include <memory>

namespace fr::geomutil_test {
namespace {

// A 100 x 60 x 40 mm block with a 40 x 20 x 10 mm pocket in its top face.
constexpr double kRegionDx = 0.100, kRegionDy = 0.060, kRegionDz = 0.040;
constexpr double kPx0 = 0.030, kPx1 = 0.070, kPy0 = 0.020, kPy1 = 0.040, kDepth = 0.010;

struct Pocket {
  MOD_BODY body;
  int floor = 0, top = 0;
  std::vector<int> walls;
};

Pocket MakePocket(bool through) {
  Pocket p;
  p.body = MOD_BODY(fixtures::makeBlock(kRegionDx, kRegionDy, kRegionDz));
  const double bottom = through ? -0.001 : kRegionDz - kDepth;
  EXPECT_EQ(fixtures::cutBox(p.body.data(), kPx0, kPy0, bottom, kPx1, kPy1, kRegionDz + 0.001), 0);
  if (!through)
    p.floor = FaceWithBox(p.body, kPx0, kPy0, kRegionDz - kDepth, kPx1, kPy1, kRegionDz - kDepth);
  p.top = FacesWhere(p.body, FlatAt(2, kRegionDz)).at(0);
  p.walls = FacesWhere(p.body, [&](const FRBox& b) {
    return Within(0, kPx0, kPx1)(b) && Within(1, kPy0, kPy1)(b) && b.high().z() > b.low().z();
  });
  return p;
}

std::vector<int> CoedgesOf(const FRBoundary& b) {
  AFRList<int> coedges;
  b.GetBoundaryCoedges(coedges);
  return TagsOf(coedges);
}

class Region : public GeomutilTest {};

TEST_F(Region, TheTopFaceOfABlockIsBoundedByItsFourEdges) {
  const double a = 0.02;
  const MOD_BODY body(fixtures::makeBlock(a, a, a));
  const int top = FaceWithBox(body, 0, 0, a, a, a, a);
  FRRegion region(ListOf({top}));
  ASSERT_EQ(region.GetOuterLoops().num_entry(), 1);
  const FRBoundary& loop = *region.GetOuterLoops()[0];
  EXPECT_EQ(loop.GetNumFins(), 4);
  AFRList<int> edges, vertices;
  loop.GetBoundaryEdges(edges);
  loop.GetBoundaryVertices(vertices);
  EXPECT_TRUE(SameSet(TagsOf(edges), EdgesWhere(body, FlatAt(2, a))));
  EXPECT_EQ(vertices.num_entry(), 4);
  std::unique_ptr<AFRList<int>> neighbours(region.GetNeighbourFaces());
  EXPECT_EQ(neighbours->num_entry(), 4);
  AFRList<int> rim;
  EXPECT_EQ(region.GetBoundaryFaces(rim), 1);
  EXPECT_EQ(TagsOf(rim), std::vector<int>{top});
  EXPECT_EQ(region.IsNonManifold(), 0);
  EXPECT_EQ(region.IsNonManifold(), 0);
}

TEST_F(Region, APocketsWallsAndFloorHaveOneOutlineAtTheMouth) {
  const Pocket p = MakePocket(false);
  ASSERT_NE(p.floor, 0);
  ASSERT_EQ(p.walls.size(), 4u);
  std::vector<int> faces = p.walls;
  faces.push_back(p.floor);
  FRRegion region(ListOf(faces));
  ASSERT_EQ(region.GetOuterLoops().num_entry(), 1);
  const std::vector<int> mouth = CoedgesOf(*region.GetOuterLoops()[0]);
  ASSERT_EQ(mouth.size(), 4u);
  for (const int c : mouth) {
    // Each runs along the top of a wall and has the block's top face across it.
    EXPECT_NEAR(MOD_COEDGE(c).mid_pos().z(), kRegionDz, 1e-9);
    EXPECT_EQ(MOD_COEDGE(c).owner_face_partner().data(), p.top);
  }
  std::unique_ptr<AFRList<int>> neighbours(region.GetNeighbourFaces());
  EXPECT_EQ(TagsOf(*neighbours), std::vector<int>{p.top});
  AFRList<int> outside, corners;
  EXPECT_EQ(region.GetAdjacentFacesAndCoedges(outside, corners), 1);
  EXPECT_EQ(TagsOf(outside), std::vector<int>{p.top});
  EXPECT_EQ(corners.num_entry(), 0);

  // The boundary of the volume feature made of these faces is the same mouth.
  FRVolumeFeature feature(ListOf(faces), AFRList<int>(), FR_VOLUME_DEPRESSION);
  std::unique_ptr<AFRList<int>> outline(FRFeatureUtil().GetBoundaryCoedges(&feature));
  EXPECT_TRUE(SameSet(TagsOf(*outline), mouth));
  std::unique_ptr<AFRList<int>> none(FRFeatureUtil().GetBoundaryCoedges(nullptr));
  EXPECT_EQ(none->num_entry(), 0);
}

TEST_F(Region, AThroughPocketOpensAtBothEnds) {
  const Pocket p = MakePocket(true);
  ASSERT_EQ(p.walls.size(), 4u);
  FRVolumeFeature feature(ListOf(p.walls), AFRList<int>(), FR_VOLUME_DEPRESSION);
  std::unique_ptr<AFRList<int>> outline(FRFeatureUtil().GetBoundaryCoedges(&feature));
  ASSERT_EQ(outline->num_entry(), 8);
  int atTop = 0;
  for (int i = 0; i < outline->num_entry(); ++i) {
    atTop += std::fabs(MOD_COEDGE((*outline)[i]).mid_pos().z() - kRegionDz) < 1e-9;
  }
  EXPECT_EQ(atTop, 4);
}

TEST_F(Region, CornersOfAPocketFloorSeeTheVerticalEdgesBetweenTheWalls) {
  const Pocket p = MakePocket(false);
  FRRegion region(ListOf({p.floor}));
  ASSERT_EQ(region.GetOuterLoops().num_entry(), 1);
  const FRBoundary& floor = *region.GetOuterLoops()[0];
  AFRList<int> external;
  floor.GetExternalCoedges(external);
  ASSERT_EQ(external.num_entry(), 4);
  for (int i = 0; i < external.num_entry(); ++i) {
    const MOD_COEDGE c(external[i]);
    const FRBox b = c.edge().get_box();
    EXPECT_NEAR(b.high().z() - b.low().z(), kDepth, 1e-9);   // a wall-to-wall edge
    EXPECT_NEAR(c.end_pos().z(), kRegionDz - kDepth, 1e-9);  // ending at the floor corner
  }
  AFRList<int> outside, corners;
  EXPECT_EQ(region.GetAdjacentFacesAndCoedges(outside, corners), 1);
  EXPECT_TRUE(SameSet(TagsOf(outside), p.walls));
  EXPECT_TRUE(SameSet(TagsOf(corners), TagsOf(external)));

  // Adding the walls moves the outline up to the mouth.
  region.AddFaces(ListOf(p.walls));
  ASSERT_EQ(region.GetOuterLoops().num_entry(), 1);
  EXPECT_NEAR(MOD_COEDGE(CoedgesOf(*region.GetOuterLoops()[0])[0]).mid_pos().z(), kRegionDz, 1e-9);
}

TEST_F(Region, AFaceWithAHoleHasTwoOutlines) {
  using P = fixtures::SamplePart;
  const MOD_BODY body(fixtures::makeSamplePart());
  const int floor = FaceWithBox(body, P::holeX - P::cbR, P::holeY - P::cbR, P::dz - P::cbDepth,
                                P::holeX + P::cbR, P::holeY + P::cbR, P::dz - P::cbDepth);
  ASSERT_NE(floor, 0);
  FRRegion region(ListOf({floor}));
  EXPECT_EQ(region.GetOuterLoops().num_entry(), 2);
  EXPECT_EQ(region.GetInnerLoops().num_entry(), 0);
}

TEST_F(Region, FacesTouchingAtAVertexAreSeparateComponents) {
  const double a = 0.01;
  const MOD_BODY sheet(fixtures::makeTiledSheet(a));
  ASSERT_FALSE(sheet.isNULL());
  const int lowLeft = FaceWithBox(sheet, 0, 0, 0, a, a, 0);
  const int highRight = FaceWithBox(sheet, a, a, 0, 2 * a, 2 * a, 0);
  const int lowRight = FaceWithBox(sheet, a, 0, 0, 2 * a, a, 0);
  ASSERT_NE(lowLeft, 0);
  ASSERT_NE(highRight, 0);
  const AFRList<int> diagonal = ListOf({lowLeft, highRight});
  EXPECT_EQ(GetNumRegions(diagonal), 2);
  AFRList<FRRegion*> regions;
  EXPECT_EQ(CreateRegions(diagonal, regions), 1);
  EXPECT_EQ(regions.num_entry(), 2);
  DeleteRegions(regions);
  EXPECT_EQ(regions.num_entry(), 0);
  EXPECT_EQ(GetNumRegions(ListOf({lowLeft, lowRight})), 1);

  // As one region the two squares have a single outline crossing the centre twice.
  FRRegion both(diagonal);
  ASSERT_EQ(both.GetOuterLoops().num_entry(), 1);
  EXPECT_EQ(both.GetOuterLoops()[0]->GetNumFins(), 8);
  // The sheet's free edges leave the corner walk nowhere to turn.
  AFRList<int> outside, corners;
  EXPECT_EQ(both.GetAdjacentFacesAndCoedges(outside, corners), 0);
}

TEST_F(Region, ThreeSquaresOnOneHingeAreNonManifoldAndStillGiveOutlines) {
  const double a = 0.01;
  const MOD_BODY sheet(fixtures::makeHingedSheet(a));
  ASSERT_FALSE(sheet.isNULL());
  const int right = FaceWithBox(sheet, 0, 0, 0, a, a, 0);
  const int left = FaceWithBox(sheet, -a, 0, 0, 0, a, 0);
  const int up = FaceWithBox(sheet, 0, 0, 0, 0, a, a);
  ASSERT_NE(right, 0);
  ASSERT_NE(left, 0);
  ASSERT_NE(up, 0);
  const AFRList<int> all = ListOf({right, left, up});
  EXPECT_EQ(FRNonManifoldUtil::IsNonManifoldEntityPresent(all), 1);
  EXPECT_EQ(FRNonManifoldUtil::IsNonManifoldEntityPresent(ListOf({right})), 1);
  FRRegion hinged(all);
  EXPECT_EQ(hinged.IsNonManifold(), 1);
  EXPECT_EQ(GetNumRegions(all), 1);

  // The walks round the hinge's ends come back: one outline over the nine free edges, with
  // nothing outside the sheet to meet at its corners.
  ASSERT_EQ(hinged.GetOuterLoops().num_entry(), 1);
  EXPECT_EQ(hinged.GetOuterLoops()[0]->GetNumFins(), 9);
  AFRList<int> external;
  hinged.GetOuterLoops()[0]->GetExternalCoedges(external);
  EXPECT_EQ(external.num_entry(), 0);
  AFRList<int> outside, corners;
  (void)hinged.GetAdjacentFacesAndCoedges(outside, corners);
  EXPECT_EQ(outside.num_entry(), 0);
  EXPECT_EQ(corners.num_entry(), 0);

  // One flat square of a manifold sheet is not.
  const MOD_BODY tiles(fixtures::makeTiledSheet(a));
  FRRegion flat(ListOf({FaceWithBox(tiles, 0, 0, 0, a, a, 0)}));
  EXPECT_EQ(flat.IsNonManifold(), 0);
}

TEST_F(Region, EmptyAndRepeatedFaceLists) {
  const double a = 0.02;
  const MOD_BODY body(fixtures::makeBlock(a, a, a));
  AFRList<FRRegion*> regions;
  EXPECT_EQ(CreateRegions(AFRList<int>(), regions), 1);
  EXPECT_EQ(regions.num_entry(), 0);
  EXPECT_EQ(GetNumRegions(AFRList<int>()), 0);
  // A face listed twice is one component, not two.
  const int top = FaceWithBox(body, 0, 0, a, a, a, a);
  EXPECT_EQ(GetNumRegions(ListOf({top, top})), 1);
  EXPECT_EQ(CreateRegions(ListOf({top, top}), regions), 1);
  EXPECT_EQ(regions.num_entry(), 1);
  DeleteRegions(regions);
}

TEST_F(Region, BoundariesOwnTheirFinsAndLinkThemInACycle) {
  const double a = 0.02;
  const MOD_BODY body(fixtures::makeBlock(a, a, a));
  MODENT_LIST top, side;
  MOD_FACE(FaceWithBox(body, 0, 0, a, a, a, a)).all_coedges(&top, nullptr);
  FRBoundary five(ListOf({top.get(0), top.get(1), top.get(2), top.get(3), top.get(0)}));
  const FRBoundary three(ListOf({top.get(0), top.get(1), top.get(2)}));
  five = three;
  AFRList<FRFin*> fins;
  five.GetFins(fins);
  ASSERT_EQ(fins.num_entry(), 3);
  AFRList<FRFin*> original;
  three.GetFins(original);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NE(fins[i], original[i]);  // fins of its own
    EXPECT_EQ(fins[i]->GetNext(), fins[(i + 1) % 3]);
    EXPECT_EQ(fins[(i + 1) % 3]->GetPrevious(), fins[i]);
    EXPECT_EQ(fins[i]->GetCoedge().data(), top.get(i));
  }

  // A disc bounded by one circle: its single fin follows itself.
  const MOD_BODY cylinder(fixtures::makeCylinder(0.01, 0.02));
  MODENT_LIST circle;
  MOD_FACE(FacesWhere(cylinder, FlatAt(2, 0.0)).at(0)).all_coedges(&circle, nullptr);
  ASSERT_EQ(circle.num_ents(), 1);
  const FRBoundary disc(ListOf({circle.get(0)}));
  disc.GetFins(fins);
  ASSERT_EQ(fins.num_entry(), 1);
  EXPECT_EQ(fins[0]->GetNext(), fins[0]);
  EXPECT_EQ(fins[0]->GetPrevious(), fins[0]);
}

TEST_F(Region, FeatureRecordsKeepOrDropRepeatsAsTheyShould) {
  FRVolumeFeature feature(ListOf({5, 7, 5}), ListOf({9, 9}), FR_VOLUME_PROTRUSION);
  EXPECT_EQ(TagsOf(feature.GetFeatureFaces()), (std::vector<int>{5, 7}));
  EXPECT_EQ(TagsOf(feature.GetBaseFaces()), std::vector<int>{9});
  EXPECT_EQ(feature.GetVolumeType(), FR_VOLUME_PROTRUSION);
  feature.SetBaseFaces(AFRList<int>());
  EXPECT_EQ(feature.GetBaseFaces().num_entry(), 0);
  const FRVolumeFeature copy(feature);
  EXPECT_EQ(TagsOf(copy.GetFeatureFaces()), (std::vector<int>{5, 7}));

  FRUtilPocketFeature pocket;
  pocket.SetCreatedShellFaces(ListOf({3, 3}));
  EXPECT_EQ(TagsOf(pocket.GetCreatedShellFaces()), (std::vector<int>{3, 3}));
  const FRUtilPocketFeature six(ListOf({1}), ListOf({2}), ListOf({3}), ListOf({4}), ListOf({5}),
                                ListOf({6}));
  pocket = six;
  EXPECT_EQ(TagsOf(pocket.GetEndFilletFaces()), std::vector<int>{6});
  EXPECT_EQ(TagsOf(pocket.GetSharedEndFaces()), std::vector<int>{4});
}

}  // namespace
}  // namespace fr::geomutil_test
