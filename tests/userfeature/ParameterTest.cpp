// Parameters of a template measured on a part through an entity map: missing entities,
// edge length, the angle and distance of two planes, the end-face sketch, and clones.

#include "UserFeatureTestSupport.h"
#include "fixtures/PartFixtures.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "userfeature/UdfEntityMap.h"
#include "userfeature/UdfParameter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace fr::userfeature_test {
namespace {

using ParameterTest = UdfSessionTest;

constexpr double kParameterPi = 3.14159265358979323846;

TEST_F(ParameterTest, MeasuresOfABlock) {
  const double dx = 0.1, dy = 0.06, dz = 0.03;
  const MOD_BODY block(fixtures::makeBlock(dx, dy, dz));
  const int top = FaceFlatAt(block, 2, dz), bottom = FaceFlatAt(block, 2, 0.0);
  const int left = FaceFlatAt(block, 0, 0.0);
  const MODENT_LIST common = MOD_FACE(top).find_common_coedge_list(MOD_FACE(left));
  ASSERT_EQ(common.num_ents(), 1);
  const int edge = MOD_COEDGE(common.get(0)).edge().data();
  UdfEntityMap map;
  map.Set(1, top);
  map.Set(2, bottom);
  map.Set(3, left);
  map.Set(4, edge);

  EXPECT_EQ(UdfEdgeLengthParameter(4).Evaluate(nullptr), -1.0);
  EXPECT_EQ(UdfEdgeLengthParameter(9).Evaluate(&map), -1.0);
  EXPECT_EQ(UdfEdgeAngleParameter(9).Evaluate(&map), -1.0);
  EXPECT_EQ(UdfPlanePlaneAngleParameter(1, 9).Evaluate(&map), -1.0);
  EXPECT_NEAR(UdfEdgeLengthParameter(4).Evaluate(&map), dy, 1e-9);
  EXPECT_NEAR(UdfPlanePlaneAngleParameter(1, 2).Evaluate(&map), kParameterPi, 1e-9);
  EXPECT_NEAR(UdfPlanePlaneAngleParameter(1, 3).Evaluate(&map), kParameterPi / 2, 1e-9);
  EXPECT_NEAR(UdfPlanePlaneDistanceParameter(1, 2).Evaluate(&map), dz, 1e-9);
  EXPECT_NEAR(UdfPlanePlaneDistanceParameter(2, 1).Evaluate(&map), dz, 1e-9);
  // Measured along the second face's normal: a perpendicular pair gives the offset of a
  // point of the first face from the second's plane.
  const double across = UdfPlanePlaneDistanceParameter(1, 3).Evaluate(&map);
  EXPECT_GE(across, 0.0);
  EXPECT_LE(across, dx + 1e-9);

  const int sheet = UdfEndFaceSketch(1, 0).Evaluate(&map);
  ASSERT_NE(sheet, 0);
  EXPECT_EQ(MOD_BODY(sheet).num_faces(), 1);
  EXPECT_NEAR(MOD_BODY(sheet).get_box().low()[2], dz, 1e-9);
  // Moved onto the bottom face's plane.
  const int moved = UdfEndFaceSketch(1, 2).Evaluate(&map);
  ASSERT_NE(moved, 0);
  EXPECT_NEAR(MOD_BODY(moved).get_box().low()[2], 0.0, 1e-9);
}

TEST(UdfParameters, ClonesCarryTheIdsButNoName) {
  UdfPlanePlaneDistanceParameter p(3, 7);
  p.SetName("gap");
  EXPECT_STREQ(p.GetName(), "gap");
  EXPECT_EQ(p.GetType(), 1);
  const std::unique_ptr<UdfParameterBase> c = p.Clone();
  const auto* copy = dynamic_cast<const UdfPlanePlaneDistanceParameter*>(c.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->firstFaceId, 3);
  EXPECT_EQ(copy->secondFaceId, 7);
  EXPECT_EQ(copy->GetName(), nullptr);
  EXPECT_EQ(UdfEndFaceSketch(1, 2).GetType(), 2);
}

}  // namespace
}  // namespace fr::userfeature_test
