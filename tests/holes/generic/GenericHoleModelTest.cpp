// The generic hole model on plates whose holes are known from how they were built: end
// types, reversal, coaxial chains (order, orientation, type, radii) and the records'
// ownership.

#include "GenericHoleModelSupport.h"
#include "GenericHoleTestSupport.h"
#include "base/geometry/FRConstants.h"
#include "fixtures/HoleFixtures.h"
#include "holes/generic/FAtomicHoleFeature.h"
#include "holes/generic/FFeatureCoaxChain.h"
#include "holes/generic/FHoleRecords.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLLoop.h"

#include <cmath>
#include <memory>

namespace fr::generic_hole_test {
namespace {
using namespace fr::fixtures;

const HolePlate kGenericHoleModelPlate;  // 0.1 x 0.1 x 0.02, axis at (0.05, 0.05)
constexpr double kX = 0.05, kY = 0.05;
constexpr double kGenericHoleModelR = 0.004;
const FRUnitVector kUp = FRUnitVector::FromNormalised(0, 0, 1);
const FRUnitVector kDown = FRUnitVector::FromNormalised(0, 0, -1);

TEST(GenericHoleRecords, AFeatureWithoutGeometryAndLoopGroupsOwnedOnce) {
  FAtomicHoleFeature bare(nullptr, nullptr, nullptr, FATOMIC_NONE, 0);
  EXPECT_EQ(bare.GetRadius(), 0.0);
  EXPECT_EQ(bare.GetVolumeType(), FVOLUME_NONE);
  EXPECT_TRUE(bare.GetStartPoint() == FRPosition());
  EXPECT_TRUE(bare.GetEndPoint() == FRPosition());
  bare.Reverse();  // no wall, no ends: unchanged
  EXPECT_EQ(bare.GetWall(), nullptr);

  // Two loops of one chain in one group, and a third in another chain: the group goes with
  // the first loop destroyed and only once (the sanitizer sees a second delete).
  auto* tail = new FLoop();
  auto* head = new FLoop(MOD_LOOP(), tail);
  auto* other = new FLoop();
  auto* group = new FLoopGroup(7, head, {tail, other});
  EXPECT_EQ(other->GetGroup(), group);
  delete head;
  EXPECT_EQ(other->GetGroup(), nullptr);
  delete other;

  // An end whose first loop has no coedges is concave whatever follows.
  MODENT_LIST none;
  FHoleEnd end(nullptr, new FLoopExten(none, new FLoopExten(none, nullptr)), nullptr);
  EXPECT_EQ(end.type, FHOLE_END_CONCAVE);
  FHoleEnd noLoops(nullptr, nullptr, nullptr);
  EXPECT_EQ(noLoops.type, FHOLE_END_UNCLASSIFIED);
}

TEST_F(GenericHoleTest, EndTypesOfACounterboredHole) {
  constexpr double rCb = 0.008, cbDepth = 0.006;
  const MOD_BODY body(
      makeCounterboredPlate(kGenericHoleModelPlate, kGenericHoleModelR, rCb, cbDepth));
  ASSERT_FALSE(body.isNULL());
  // Both walls along +z: the first end is the upper one.
  struct Case {
    const char* wall;
    int nth;
    int first, second;
  } const cases[] = {
      // Top rim convex; the shoulder meets the counterbore wall in a concave edge.
      {"counterbore", 0, FHOLE_END_CONVEX, FHOLE_END_CONCAVE},
      // The hole's rim on the shoulder and on the bottom face are both convex.
      {"hole", 1, FHOLE_END_CONVEX, FHOLE_END_CONVEX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wall);
    const MOD_FACE face = HoleFace(body, kX, kY, c.nth);
    ASSERT_FALSE(face.isNULL());
    std::unique_ptr<FAtomicHoleFeature> f(FeatureOfFace(face, kUp));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->GetFirstEnd()->type, c.first);
    EXPECT_EQ(f->GetSecondEnd()->type, c.second);
    EXPECT_EQ(f->GetVolumeType(), FVOLUME_DEPRESSION);
    EXPECT_GT(f->GetStartPoint().z(), f->GetEndPoint().z());
  }
}

TEST_F(GenericHoleTest, AnEndWhosePartnerCannotBeReachedKeepsTheEarlierType) {
  // A sheet's edges have one face: no partner across them.
  const MOD_BODY plate(makeBlindHolePlate(kGenericHoleModelPlate, kGenericHoleModelR, 0.01));
  const MOD_BODY sheet = HoleFace(plate, kX, kY).make_sheet();
  ASSERT_FALSE(sheet.isNULL());
  MODENT_LIST faces, outer, inner;
  sheet.all_faces(faces);
  ASSERT_EQ(faces.num_ents(), 1);
  MOD_FACE(faces.get(0)).all_loops(outer, inner);
  ASSERT_GE(outer.num_ents(), 1);
  MODENT_LIST coedges;
  (void)MOD_LOOP(outer.get(0)).all_coedges(coedges);
  ASSERT_GT(coedges.num_ents(), 0);
  FHoleEnd alone(nullptr, new FLoopExten(coedges, nullptr), nullptr);
  EXPECT_EQ(alone.type, FHOLE_END_UNCLASSIFIED);
  // After a loop of the hole's own rim, which is convex, the sheet loop changes nothing.
  MODENT_LIST rim;
  const MOD_FACE wall = HoleFace(plate, kX, kY);
  MODENT_LIST wallOuter, wallInner;
  wall.all_loops(wallOuter, wallInner);
  ASSERT_EQ(wallOuter.num_ents(), 2);
  for (int i = 0; i < 2 && rim.num_ents() == 0; ++i) {
    MODENT_LIST loop;
    (void)MOD_LOOP(wallOuter.get(i)).all_coedges(loop);
    if (MOD_COEDGE(loop.get(0)).edge_mid_convexity() == MIL_EDGE_CONVEX) rim = loop;
  }
  ASSERT_GT(rim.num_ents(), 0);
  FHoleEnd both(nullptr, new FLoopExten(rim, new FLoopExten(coedges, nullptr)), nullptr);
  EXPECT_EQ(both.type, FHOLE_END_CONVEX);
}

TEST_F(GenericHoleTest, ReversalTurnsAFeatureEndForEndAndTwiceBack) {
  constexpr double depth = 0.012, angle = 118.0;
  const MOD_BODY body(makeBlindHolePlate(kGenericHoleModelPlate, kGenericHoleModelR, depth));
  const MOD_BODY drilled(
      makeDrilledHolePlate(kGenericHoleModelPlate, kGenericHoleModelR, depth, angle));
  const MOD_FACE wall = HoleFace(body, kX, kY, 0);
  const MOD_FACE point = HoleFace(drilled, kX, kY, 1);
  ASSERT_FALSE(wall.isNULL() || point.isNULL());

  // Into the hole: the first end is the bottom (concave to the floor), the second the rim
  // on the top face (convex).
  std::unique_ptr<FAtomicHoleFeature> f(FeatureOfFace(wall, kDown));
  ASSERT_TRUE(f);
  const double top = kGenericHoleModelPlate.dz, bottom = kGenericHoleModelPlate.dz - depth;
  EXPECT_NEAR(f->GetStartPoint().z(), bottom, 1e-7);
  EXPECT_NEAR(f->GetEndPoint().z(), top, 1e-7);
  EXPECT_EQ(f->GetFirstEnd()->type, FHOLE_END_CONCAVE);
  EXPECT_EQ(f->GetSecondEnd()->type, FHOLE_END_CONVEX);

  f->Reverse();
  FRVector axis;
  f->GetAxis(axis);
  EXPECT_NEAR(axis.z(), 1.0, 1e-9);
  EXPECT_NEAR(f->GetStartPoint().z(), top, 1e-7);
  EXPECT_NEAR(f->GetEndPoint().z(), bottom, 1e-7);
  EXPECT_EQ(f->GetFirstEnd()->type, FHOLE_END_CONVEX);
  EXPECT_EQ(f->GetSecondEnd()->type, FHOLE_END_CONCAVE);
  EXPECT_NEAR(f->GetRadius(), kGenericHoleModelR, 1e-9);
  EXPECT_EQ(f->GetVolumeType(), FVOLUME_DEPRESSION);
  EXPECT_EQ(f->GetWall()->FirstFace().data(), wall.data());
  // The faces across the new first end are the top face's.
  ASSERT_NE(f->GetFirstEnd()->faces, nullptr);
  EXPECT_NEAR(f->GetFirstEnd()->faces->face.get_box().high().z(), top, 1e-7);

  f->Reverse();
  f->GetAxis(axis);
  EXPECT_NEAR(axis.z(), -1.0, 1e-9);
  EXPECT_NEAR(f->GetStartPoint().z(), bottom, 1e-7);
  EXPECT_EQ(f->GetFirstEnd()->type, FHOLE_END_CONCAVE);
  EXPECT_EQ(f->GetSecondEnd()->type, FHOLE_END_CONVEX);

  // A feature with one end record is left as it is; one of no surface kind loses its
  // parameter object.
  FRUnitVector up = kUp;
  const auto endOf = [&](FHoleEnd* next) {
    return new FHoleEnd(nullptr, new FLoopExten(MODENT_LIST(), nullptr), next);
  };
  const auto wallOf = [&] {
    return new FHoleWall(nullptr, new FHoleFaceGroup(new FHoleFaceNode(wall)));
  };
  const auto paramOf = [&] {
    return new FHoleParam(FVOLUME_DEPRESSION, kGenericHoleModelR, FRPosition(0, 0, 1), FRPosition(),
                          FRPosition(0, 0, 1), FRPosition(), FRPosition(), up);
  };
  FAtomicHoleFeature oneEnd(wallOf(), endOf(nullptr), paramOf(), FATOMIC_CYLINDER, 0);
  oneEnd.Reverse();
  oneEnd.GetAxis(axis);
  EXPECT_NEAR(axis.z(), 1.0, 1e-12);
  EXPECT_EQ(oneEnd.GetSecondEnd(), nullptr);
  FAtomicHoleFeature noKind(wallOf(), endOf(endOf(nullptr)), paramOf(), FATOMIC_NONE, 0);
  noKind.Reverse();
  EXPECT_EQ(noKind.GetParam(), nullptr);
  EXPECT_EQ(noKind.GetRadius(), 0.0);

  // The drill point keeps its half-angle (read again from its surface).
  std::unique_ptr<FAtomicHoleFeature> cone(FeatureOfFace(point, kDown));
  ASSERT_TRUE(cone);
  EXPECT_EQ(cone->GetType(), FATOMIC_CONE);
  const double half = angle / 2.0 * FR_PI / 180.0;
  ASSERT_NE(dynamic_cast<FConeParam*>(cone->GetParam()), nullptr);
  EXPECT_NEAR(std::fabs(static_cast<FConeParam*>(cone->GetParam())->GetHalfAngle()), half, 1e-9);
  cone->Reverse();
  ASSERT_NE(dynamic_cast<FConeParam*>(cone->GetParam()), nullptr);
  EXPECT_NEAR(std::fabs(static_cast<FConeParam*>(cone->GetParam())->GetHalfAngle()), half, 1e-9);
  cone->GetAxis(axis);
  EXPECT_NEAR(axis.z(), 1.0, 1e-9);
}

TEST_F(GenericHoleTest, ABlindHoleChainPointsIntoTheBottomWhicheverWayItWasBuilt) {
  constexpr double depth = 0.012;
  const MOD_BODY body(makeBlindHolePlate(kGenericHoleModelPlate, kGenericHoleModelR, depth));
  const MOD_FACE wall = HoleFace(body, kX, kY);
  ASSERT_FALSE(wall.isNULL());
  for (const FRUnitVector& along : {kUp, kDown}) {
    SCOPED_TRACE(along.z());
    std::unique_ptr<FFeatureCoaxChain> chain(ChainOfFaces({wall}, along, 3));
    ASSERT_EQ(chain->GetFeatureCount(), 1);
    EXPECT_EQ(chain->GetId(), 3);
    EXPECT_EQ(chain->GetChainType(), FCHAIN_ONE_END_CLOSED);
    EXPECT_NEAR(chain->GetAxis().z(), -1.0, 1e-9);
    FRVector axis;
    chain->GetFeature(0)->GetAxis(axis);
    EXPECT_NEAR(axis.z(), -1.0, 1e-9);
    EXPECT_NEAR(chain->GetLargestRadius(), kGenericHoleModelR, 1e-9);
    EXPECT_NEAR(chain->GetSmallestRadius(), kGenericHoleModelR, 1e-9);
  }
}

TEST_F(GenericHoleTest, ChainsOfAHoleWithAConeEndAndOfASteppedHole) {
  // A drilled hole: cylinder then drill point, one end closed, axis into the point. The
  // exact cone brings its two end radii: r and 0 at the apex.
  constexpr double depth = 0.012, angle = 90.0;
  const double apex = kGenericHoleModelPlate.dz - depth -
                      kGenericHoleModelR / std::tan(angle / 2.0 * FR_PI / 180.0);
  const MOD_BODY drilled(
      makeDrilledHolePlate(kGenericHoleModelPlate, kGenericHoleModelR, depth, angle));
  const MOD_FACE wall = HoleFace(drilled, kX, kY, 0);
  const MOD_FACE point = HoleFace(drilled, kX, kY, 1);
  ASSERT_FALSE(wall.isNULL() || point.isNULL());
  for (const FRUnitVector& along : {kUp, kDown}) {
    SCOPED_TRACE(along.z());
    std::unique_ptr<FFeatureCoaxChain> chain(ChainOfFaces({point, wall}, along, 0));
    ASSERT_EQ(chain->GetFeatureCount(), 2);
    EXPECT_EQ(chain->GetChainType(), FCHAIN_ONE_END_CLOSED);
    EXPECT_NEAR(chain->GetAxis().z(), -1.0, 1e-9);
    // From the entry to the bottom.
    EXPECT_EQ(chain->GetFeature(0)->GetWall()->FirstFace().data(), wall.data());
    EXPECT_EQ(chain->GetFeature(1)->GetWall()->FirstFace().data(), point.data());
    EXPECT_NEAR(chain->GetLargestRadius(), kGenericHoleModelR, 1e-7);
    EXPECT_NEAR(chain->GetSmallestRadius(), 0.0, 1e-7);
    EXPECT_NEAR(chain->GetEndPoint().z(), kGenericHoleModelPlate.dz, 1e-7);
    EXPECT_NEAR(chain->GetStartPoint().z(), apex, 1e-7);
  }

  // A stepped through hole: two coaxial cylinders, both ends open.
  constexpr double rCb = 0.008, cbDepth = 0.006;
  const MOD_BODY stepped(
      makeCounterboredPlate(kGenericHoleModelPlate, kGenericHoleModelR, rCb, cbDepth));
  const MOD_FACE upper = HoleFace(stepped, kX, kY, 0);
  const MOD_FACE lower = HoleFace(stepped, kX, kY, 1);
  std::unique_ptr<FFeatureCoaxChain> chain(ChainOfFaces({lower, upper}, kDown, 1));
  ASSERT_EQ(chain->GetFeatureCount(), 2);
  EXPECT_EQ(chain->GetChainType(), FCHAIN_BOTH_ENDS_OPEN);
  EXPECT_NEAR(std::fabs(chain->GetAxis().z()), 1.0, 1e-9);
  EXPECT_NEAR(chain->GetLargestRadius(), rCb, 1e-9);
  EXPECT_NEAR(chain->GetSmallestRadius(), kGenericHoleModelR, 1e-9);
  // The features keep one direction.
  FRVector a0, a1;
  chain->GetFeature(0)->GetAxis(a0);
  chain->GetFeature(1)->GetAxis(a1);
  EXPECT_GT(a0 % a1, 0.99);
  // Wide segment first, then the list turned because its outer rim matched no other loop:
  // the narrow segment is listed first and the start point is the wide rim's.
  EXPECT_NEAR(chain->GetFeature(0)->GetRadius(), kGenericHoleModelR, 1e-9);
  EXPECT_NEAR(chain->GetStartPoint().z(), kGenericHoleModelPlate.dz, 1e-7);
  EXPECT_NEAR(chain->GetEndPoint().z(), 0.0, 1e-7);
}

}  // namespace
}  // namespace fr::generic_hole_test
