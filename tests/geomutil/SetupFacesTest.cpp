// Faces seen from a setup direction and the faces gathered round a selected pocket floor,
// on a plate with two pockets far apart.

#include "GeomutilTestSupport.h"
#include "fixtures/PartFixtures.h"
#include "geomutil/FRFaceUtil.h"
#include "modeler/topology/MDLFace.h"

#include <cmath>

namespace fr::geomutil_test {
namespace {

class SetupFaces : public GeomutilTest {};

TEST_F(SetupFaces, WhatATopDownToolSeesOfEachKindOfFace) {
  const double a = 0.04;
  MOD_BODY block(fixtures::makeBlock(a, a, a));
  ASSERT_EQ(fixtures::cutCylinder(block.data(), a / 2, a / 2, 0.005, a / 2, a + 0.001), 0);
  const MOD_BODY cone(fixtures::makeCone(0.01, 0.02));
  const MOD_BODY sphere(fixtures::makeSphere(0.01));
  auto isWall = [](const FRBox& b) { return b.high().z() - b.low().z() > 1e-6; };
  struct Case {
    const char* face;
    int tag, visible, wall;
  };
  const Case cases[] = {
      {"top", FacesWhere(block, FlatAt(2, a)).at(0), 1, 0},
      {"bottom", FacesWhere(block, FlatAt(2, 0.0)).at(0), 0, 0},
      {"side", FaceWithBox(block, 0, 0, 0, a, 0, a), 0, 1},
      {"hole wall",
       FacesWhere(block,
                  [&](const FRBox& b) { return isWall(b) && b.high().x() - b.low().x() < a / 2; })
           .at(0),
       0, 1},
      {"cone", FacesWhere(cone, isWall).at(0), 1, 0},
      {"sphere", FacesWhere(sphere, isWall).at(0), 1, 0},
  };
  const FRUnitVector down(0, 0, -1);
  FRFaceUtil util;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.face);
    int wall = -1;
    EXPECT_EQ(util.BasicVisibiltyTest(MOD_FACE(c.tag), down, wall), c.visible);
    EXPECT_EQ(wall, c.wall);
  }
}

TEST_F(SetupFaces, AroundAPocketFloorTheWallsAndWhateverLiesWithinATenthOfAMetre) {
  // A 1 m x 0.6 m plate 40 mm thick with two 100 mm pockets 10 mm deep, far apart.
  const double dx = 1.0, dy = 0.6, dz = 0.04, depth = 0.01;
  MOD_BODY plate(fixtures::makeBlock(dx, dy, dz));
  ASSERT_EQ(fixtures::cutBox(plate.data(), 0.05, 0.05, dz - depth, 0.15, 0.15, dz + 0.01), 0);
  ASSERT_EQ(fixtures::cutBox(plate.data(), 0.8, 0.4, dz - depth, 0.9, 0.5, dz + 0.01), 0);
  const int floorA = FaceWithBox(plate, 0.05, 0.05, dz - depth, 0.15, 0.15, dz - depth);
  const int floorB = FaceWithBox(plate, 0.8, 0.4, dz - depth, 0.9, 0.5, dz - depth);
  ASSERT_NE(floorA, 0);
  ASSERT_NE(floorB, 0);
  const std::vector<int> wallsA = FacesWhere(plate, [&](const FRBox& b) {
    return Within(0, 0.05, 0.15)(b) && Within(1, 0.05, 0.15)(b) && b.high().z() > b.low().z();
  });
  ASSERT_EQ(wallsA.size(), 4u);

  FRFaceUtil util;
  FRUnitVector down(0, 0, -1);
  AFRList<int> seeds = ListOf({floorA, wallsA[0]});
  AFRList<int> result;
  util.CollectSetupFaces(plate, seeds, result, down);
  // Pocket A, the plate's top and bottom and the two sides near it; nothing of pocket B.
  std::vector<int> expected = wallsA;
  expected.push_back(floorA);
  expected.push_back(FacesWhere(plate, FlatAt(2, dz)).at(0));
  expected.push_back(FacesWhere(plate, FlatAt(2, 0.0)).at(0));
  expected.push_back(FaceWithBox(plate, 0, 0, 0, 0, dy, dz));
  expected.push_back(FaceWithBox(plate, 0, 0, 0, dx, 0, dz));
  EXPECT_TRUE(SameSet(TagsOf(result), expected));

  // A second pocket's floor brings its own neighbourhood; nothing is listed twice.
  AFRList<int> more = ListOf({floorB});
  util.CollectSetupFaces(plate, more, result, down);
  EXPECT_TRUE(result.find(floorB));
  EXPECT_TRUE(result.find(FaceWithBox(plate, dx, 0, 0, dx, dy, dz)));
  EXPECT_EQ(result.num_entry(), 9 + 5 + 2);  // its pocket and the two far sides
}

}  // namespace
}  // namespace fr::geomutil_test
