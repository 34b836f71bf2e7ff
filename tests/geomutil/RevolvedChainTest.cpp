// Chains of faces about one axis on turned and drilled parts whose profiles are known: a
// shaft of two cylinders, a shoulder, a cone, a third cylinder and a rounded end; a
// counterbored through hole; a blind hole; a boss; a cylinder stored as two half faces; a
// lone sphere.

#include "GeomutilTestSupport.h"
#include "fixtures/GeometryFixtures.h"
#include "fixtures/GeomutilFixtures.h"
#include "fixtures/PartFixtures.h"
#include "geomutil/FRRevFaceUtil.h"
#include "modeler/topology/MDLFace.h"

#include <cmath>

namespace fr::geomutil_test {
namespace {

using S = fixtures::TurnedShaft;
using RevolvedChainP = fixtures::SamplePart;

// Each test builds a part from a fixture, picks its faces out by their bounding boxes, and hands a
// face tag to FRRevFaceUtil as the seed of a chain. FRBuildRevChain fills the caller's list with
// the chained faces and keeps the revolved, intermediate planar and capping faces and the axis in
// the record, so the getters are read after a build on the same object. A volume type set before
// the build decides whether the seed is accepted. Other tests call the per-face and grouping
// queries directly, without a build.
class RevolvedChain : public GeomutilTest {};

// A face lying between two heights, within a radius, not flat.
BoxTest Band(double z0, double z1, double r) {
  // The captures are by value because the returned test outlives this call. The last argument is
  // compared with the box's highest x, so it equals the radius just for an axis at x = 0;
  // elsewhere callers pass centre plus radius, such as 0.02 + 0.005 = 0.025.
  return [=](const FRBox& b) {
    return std::fabs(b.low().z() - z0) < 1e-6 && std::fabs(b.high().z() - z1) < 1e-6 &&
           std::fabs(b.high().x() - r) < 1e-6;
  };
}

struct Shaft {
  MOD_BODY body;
  // Zero stands for a face that was not found.
  int a = 0, shoulder = 0, b = 0, cone = 0, c = 0, torus = 0, bottom = 0, end = 0;
};

// The lookup returns a value, so it can't use a fatal assertion: a missing or ambiguous face is
// recorded as a failure and the caller still runs, with 0 or the first match in that field.
Shaft MakeShaft() {
  Shaft s;
  s.body = MOD_BODY(fixtures::makeTurnedShaft());
  auto one = [&](const BoxTest& test) {
    const std::vector<int> found = FacesWhere(s.body, test);
    EXPECT_EQ(found.size(), 1u);
    return found.empty() ? 0 : found[0];
  };
  s.a = one(Band(0, S::z1, S::a));
  s.shoulder = one(FlatAt(2, S::z1));
  s.b = one(Band(S::z1, S::z2, S::b));
  // The cone's box reaches out to its widest radius, which is that of the cylinder b, so just the
  // heights tell the two apart. The rounded end and c are told apart the same way.
  s.cone = one(Band(S::z2, S::z3, S::b));
  s.c = one(Band(S::z3, S::z4, S::c));
  s.torus = one(Band(S::z4, S::length, S::c));
  s.bottom = one(FlatAt(2, 0.0));
  s.end = one(FlatAt(2, S::length));
  return s;
}

TEST_F(RevolvedChain, AFreshRecordAndThePerFaceQueries) {
  FRRevFaceUtil chain;
  EXPECT_EQ(chain.GetRevFaceList().num_entry(), 0);
  EXPECT_EQ(chain.GetCappingFaceList().num_entry(), 0);
  EXPECT_EQ(chain.GetAxis().len(), 0.0);
  EXPECT_EQ(chain.GetRefPos().len(), 0.0);
  EXPECT_EQ(chain.GetVolType(), FR_VOLUME_TYPE_NOT_SET);

  const MOD_BODY sphere(fixtures::makeSphere(0.01));
  const MOD_BODY block(fixtures::makeBlock(0.01, 0.01, 0.01));
  // Both outputs start out non-zero, so the zero lengths expected below prove that the call wrote
  // them.
  FRUnitVector axis(1, 0, 0);
  FRPosition centre(1, 1, 1);
  EXPECT_EQ(chain.IsFaceRevolved(sphere.face().data(), axis, &centre), 1);
  EXPECT_EQ(axis.len(), 0.0);  // a sphere has no axis of its own
  EXPECT_NEAR(centre.len(), 0.0, 1e-12);
  EXPECT_EQ(chain.IsFaceRevolved(block.face().data(), axis, nullptr), 0);

  // A planar seed: nothing happens.
  AFRList<int> out = ListOf({77});
  // The 77 already in the list must survive: a refused seed returns 0 and neither clears the
  // caller's list nor adds to it.
  EXPECT_EQ(chain.FRBuildRevChain(block.face().data(), out), 0);
  EXPECT_EQ(TagsOf(out), std::vector<int>{77});
  EXPECT_EQ(chain.GetRevFaceList().num_entry(), 0);
}

TEST_F(RevolvedChain, TheTurnedShaftFromItsLargestCylinder) {
  const Shaft s = MakeShaft();
  // A face that was not found would be 0 here and would then be compared as if it were a tag.
  ASSERT_NE(s.torus, 0);
  FRRevFaceUtil chain;
  AFRList<int> out;
  ASSERT_EQ(chain.FRBuildRevChain(s.a, out), 1);
  // The output list mixes the revolved faces with the flat shoulder between them; the record keeps
  // the two kinds in separate lists. The flat ends appear in neither, but as capping faces.
  EXPECT_TRUE(SameSet(TagsOf(out), {s.a, s.shoulder, s.b, s.cone, s.c, s.torus}));
  EXPECT_EQ(out[0], s.torus);  // ordered by adjacency from the last revolved face
  EXPECT_TRUE(SameSet(TagsOf(chain.GetRevFaceList()), {s.a, s.b, s.cone, s.c, s.torus}));
  EXPECT_EQ(TagsOf(chain.GetIntmPlanarFaceList()), std::vector<int>{s.shoulder});
  EXPECT_TRUE(SameSet(TagsOf(chain.GetCappingFaceList()), {s.bottom, s.end}));
  EXPECT_EQ(chain.GetRevEndFaceList().num_entry(), 0);
  const FRUnitVector axis = chain.GetAxis();
  // Either sense along z is accepted, and the reference position may lie at any height, so its z
  // is not checked.
  EXPECT_NEAR(std::fabs(axis.z()), 1.0, 1e-9);
  EXPECT_NEAR(chain.GetRefPos().x(), 0.0, 1e-9);
  EXPECT_NEAR(chain.GetRefPos().y(), 0.0, 1e-9);

  // The shaft's outermost face is the largest cylinder, and every face of it is the skin of
  // a protrusion.
  AFRList<int> farthest;
  FRPosition point;
  EXPECT_EQ(chain.FindFarthestRadialFacePoint(chain.GetRevFaceList(), farthest, point), 1);
  EXPECT_EQ(TagsOf(farthest), std::vector<int>{s.a});
  // The shaft's axis is the z axis through the origin, so the distance in x and y is the radius at
  // the point.
  EXPECT_NEAR(std::hypot(point.x(), point.y()), S::a, 1e-6);
  for (const int f : {s.a, s.b, s.cone, s.c, s.torus}) {
    const MOD_FACE face(f);
    EXPECT_EQ(chain.FindVolumeType(face, face.getPointOnFace()), FR_VOLUME_TYPE_PROTRUSION);
  }
  EXPECT_EQ(chain.FindVolumeType(MOD_FACE(s.shoulder), FRPosition()), FR_VOLUME_TYPE_NOT_SET);

  // This call stores the extents and the radius in the record, so it has to come before the three
  // getters below.
  chain.FindAxialRadialExtents(chain.GetRevFaceList());
  const FRPosition lower = chain.GetLowerAxialExtent(), upper = chain.GetUpperAxialExtent();
  EXPECT_NEAR(std::fabs(upper.z() - lower.z()), S::length, 1e-6);
  // The order follows the axis, not z. With an axis of (0, 0, -1) the lower extent is the end at z
  // = length and the upper one at z = 0, and the product is still +length.
  EXPECT_GT((upper - lower) % FRVector(axis), 0.0);  // lower lies against the axis
  EXPECT_NEAR(chain.GetMaxRadius(), S::a, 1e-6);
}

TEST_F(RevolvedChain, TheShaftIsAValidProtrusionAndNotADepression) {
  const Shaft s = MakeShaft();
  FRRevFaceUtil boss;
  // The type must be set before the build, which tests the seed against it.
  boss.SetVolType(FR_VOLUME_TYPE_PROTRUSION);
  AFRList<int> out;
  ASSERT_EQ(boss.FRBuildRevChain(s.a, out), 1);
  EXPECT_TRUE(SameSet(TagsOf(out), {s.a, s.shoulder, s.b, s.cone, s.c, s.torus}));

  FRRevFaceUtil groove;
  groove.SetVolType(FR_VOLUME_TYPE_DEPRESSION);
  AFRList<int> none;
  // A seed of the wrong type leaves no partial result, neither in the caller's list nor in the
  // record.
  EXPECT_EQ(groove.FRBuildRevChain(s.a, none), 0);
  EXPECT_EQ(none.num_entry(), 0);
  EXPECT_EQ(groove.GetRevFaceList().num_entry(), 0);
  EXPECT_EQ(groove.GetCappingFaceList().num_entry(), 0);
}

TEST_F(RevolvedChain, ACounterboredHoleRunsAcrossItsShoulder) {
  const MOD_BODY body(fixtures::makeSamplePart());
  const double floorZ = RevolvedChainP::dz - RevolvedChainP::cbDepth;
  const std::vector<int> hole =
      FacesWhere(body, Band(0, floorZ, RevolvedChainP::holeX + RevolvedChainP::holeR));
  const std::vector<int> bore = FacesWhere(
      body, Band(floorZ, RevolvedChainP::dz, RevolvedChainP::holeX + RevolvedChainP::cbR));
  // The shoulder is a ring whose outer edge is the counterbore's, so its box spans the counterbore
  // radius and has no height.
  const int shoulder = FaceWithBox(body, RevolvedChainP::holeX - RevolvedChainP::cbR,
                                   RevolvedChainP::holeY - RevolvedChainP::cbR, floorZ,
                                   RevolvedChainP::holeX + RevolvedChainP::cbR,
                                   RevolvedChainP::holeY + RevolvedChainP::cbR, floorZ);
  ASSERT_EQ(hole.size(), 1u);
  ASSERT_EQ(bore.size(), 1u);
  FRRevFaceUtil chain;
  AFRList<int> out;
  // The seed is the narrow hole, so the chain has to cross the flat shoulder to reach the
  // counterbore.
  ASSERT_EQ(chain.FRBuildRevChain(hole[0], out), 1);
  EXPECT_TRUE(SameSet(TagsOf(out), {hole[0], bore[0], shoulder}));
  EXPECT_EQ(TagsOf(chain.GetIntmPlanarFaceList()), std::vector<int>{shoulder});
  // Hole walls face their axis: the material they bound lies outside them.
  for (const int f : {hole[0], bore[0]}) {
    const MOD_FACE face(f);
    EXPECT_EQ(chain.FindVolumeType(face, face.getPointOnFace()), FR_VOLUME_TYPE_DEPRESSION);
  }

  FRRevFaceUtil depression;
  depression.SetVolType(FR_VOLUME_TYPE_DEPRESSION);
  AFRList<int> clipped;
  EXPECT_EQ(depression.FRBuildRevChain(hole[0], clipped), 1);
  EXPECT_TRUE(SameSet(TagsOf(clipped), {hole[0], bore[0], shoulder}));
  FRRevFaceUtil protrusion;
  protrusion.SetVolType(FR_VOLUME_TYPE_PROTRUSION);
  AFRList<int> none;
  EXPECT_EQ(protrusion.FRBuildRevChain(hole[0], none), 0);

  // Pruning a boss chain drops the outermost depression group with the flat face next to
  // it, then the next one.
  AFRList<int> faces = ListOf({bore[0], shoulder, hole[0]});
  chain.RemoveRadiallyFarthestFacesFromBossChain(faces, FR_VOLUME_TYPE_DEPRESSION);
  EXPECT_EQ(faces.num_entry(), 3);  // only for protrusions
  // The list is edited in place. The counterbore is the wider group and goes with the shoulder,
  // leaving 1 of 3 faces; the hole goes next, leaving 0.
  chain.RemoveRadiallyFarthestFacesFromBossChain(faces, FR_VOLUME_TYPE_PROTRUSION);
  EXPECT_EQ(faces.num_entry(), 0);
}

TEST_F(RevolvedChain, TheFlatBottomOfABlindHoleCapsIt) {
  const double r = 0.005, depth = 0.01, dz = 0.03;
  const MOD_BODY body(fixtures::makeBlindHoleBlock(0.04, 0.04, dz, 0.02, 0.02, r, depth));
  // With these sizes the wall runs from z = 0.02 to 0.03 and its box reaches x = 0.025.
  const std::vector<int> wall = FacesWhere(body, Band(dz - depth, dz, 0.02 + r));
  const int bottom =
      FaceWithBox(body, 0.02 - r, 0.02 - r, dz - depth, 0.02 + r, 0.02 + r, dz - depth);
  ASSERT_EQ(wall.size(), 1u);
  ASSERT_NE(bottom, 0);
  FRRevFaceUtil chain;
  AFRList<int> out;
  ASSERT_EQ(chain.FRBuildRevChain(wall[0], out), 1);
  // Unlike the counterbore's shoulder, this floor has no further revolved face beyond it, so it
  // ends the chain and stays out of the output.
  EXPECT_EQ(TagsOf(out), std::vector<int>{wall[0]});
  // The block's top, which the wall meets at its open end, is not listed as a cap.
  EXPECT_EQ(TagsOf(chain.GetCappingFaceList()), std::vector<int>{bottom});
}

TEST_F(RevolvedChain, ABossIsAProtrusionCappedByItsTop) {
  const double dz = 0.02, r = 0.005, h = 0.01;
  const MOD_BODY body(fixtures::makeBossBlock(0.04, 0.04, dz, 0.02, 0.02, r, h));
  const std::vector<int> skin = FacesWhere(body, Band(dz, dz + h, 0.02 + r));
  ASSERT_EQ(skin.size(), 1u);
  FRRevFaceUtil chain;
  chain.SetVolType(FR_VOLUME_TYPE_PROTRUSION);
  AFRList<int> out;
  ASSERT_EQ(chain.FRBuildRevChain(skin[0], out), 1);
  EXPECT_EQ(TagsOf(out), std::vector<int>{skin[0]});
  // The block's face round the foot of the boss, at z = 0.02, is not a cap; the boss's own top at
  // z = 0.03 is.
  EXPECT_EQ(TagsOf(chain.GetCappingFaceList()), FacesWhere(body, FlatAt(2, dz + h)));
  const MOD_FACE face(skin[0]);
  EXPECT_EQ(chain.FindVolumeType(face, face.getPointOnFace()), FR_VOLUME_TYPE_PROTRUSION);
  FRRevFaceUtil groove;
  groove.SetVolType(FR_VOLUME_TYPE_DEPRESSION);
  AFRList<int> none;
  EXPECT_EQ(groove.FRBuildRevChain(skin[0], none), 0);
}

TEST_F(RevolvedChain, TwoHalfFacesOfOneCylinderAreOneSplitGroup) {
  const double r = 0.01, h = 0.02;
  const MOD_BODY body(fixtures::makeSplitCylinder(r, h));
  const std::vector<int> halves =
      FacesWhere(body, [&](const FRBox& b) { return b.high().z() - b.low().z() > h / 2; });
  ASSERT_EQ(halves.size(), 2u);
  FRRevFaceUtil chain;
  // Each half serves as the seed once, since the group must include the seed and not depend on
  // which half was picked.
  for (const int half : halves) {
    MOD_FACE face(half);
    AFRList<int> group;
    EXPECT_EQ(chain.CollectSplitHolesFaces(face, group), 1);
    EXPECT_TRUE(SameSet(TagsOf(group), halves));
    FRUnitVector axis(0, 0, 1);
    FRPosition first, second;
    double r1 = 0.0, r2 = 0.0;
    ASSERT_EQ(chain.GetAxialExtentsOfSplitHoleFaces(face, axis, first, second, r1, r2), 1);
    EXPECT_NEAR(std::fabs(second.z() - first.z()), h, 1e-9);  // spans both halves' height
    EXPECT_NEAR(r1, r, 1e-9);
    EXPECT_NEAR(r2, r, 1e-9);
  }
  AFRList<int> out;
  ASSERT_EQ(chain.FRBuildRevChain(halves[0], out), 1);
  EXPECT_TRUE(SameSet(TagsOf(out), halves));
  // The caps are the two end discs; the seams between the halves are crossed, not capped.
  EXPECT_EQ(chain.GetCappingFaceList().num_entry(), 2);
  // A plane has no axial extent.
  MOD_FACE disc(FacesWhere(body, FlatAt(2, 0.0)).at(0));
  FRUnitVector axis(0, 0, 1);
  FRPosition first(9, 9, 9), second;
  double r1 = 0.0, r2 = 0.0;
  // A refused face returns 0 and leaves the 9 in the first position as it was.
  EXPECT_EQ(chain.GetAxialExtentsOfSplitHoleFaces(disc, axis, first, second, r1, r2), 0);
  EXPECT_EQ(first.x(), 9.0);
}

TEST_F(RevolvedChain, CoplanarGroupsAndVertexNeighbourhoods) {
  const MOD_BODY twins(fixtures::makeTwinBlocks());
  const std::vector<int> top = FacesWhere(twins, FlatAt(2, 1.0));
  ASSERT_EQ(top.size(), 2u);
  FRRevFaceUtil chain;
  MOD_FACE half(top[0]);
  AFRList<int> group;
  EXPECT_EQ(chain.CollectSplitPlanarFaces(half, group), 1);
  EXPECT_TRUE(SameSet(TagsOf(group), top));

  const MOD_BODY block(fixtures::makeBlock(0.02, 0.02, 0.02));
  AFRList<int> around;
  chain.GetExternalVertexAdjacentFaces(MOD_FACE(FacesWhere(block, FlatAt(2, 0.02)).at(0)), around);
  // Each of the top's four corners touches two sides, which makes eight meetings but four distinct
  // faces. The top itself is left out, and the bottom shares no corner with it.
  EXPECT_EQ(around.num_entry(), 4);
}

TEST_F(RevolvedChain, ALoneSphereTakesAnyAxisThroughItsCentre) {
  const MOD_BODY sphere(fixtures::makeSphere(0.01));
  FRRevFaceUtil chain;
  AFRList<int> out;
  ASSERT_EQ(chain.FRBuildRevChain(sphere.face().data(), out), 1);
  EXPECT_EQ(TagsOf(out), std::vector<int>{sphere.face().data()});
  // The sphere gives no axis, so the chain falls back on +x; here the sign is checked too.
  EXPECT_NEAR(chain.GetAxis().x(), 1.0, 1e-12);
  EXPECT_NEAR(chain.GetRefPos().len(), 0.0, 1e-9);

  // A copied record must carry the face list along with it.
  const FRRevFaceUtil copy(chain);
  EXPECT_EQ(TagsOf(copy.GetRevFaceList()), TagsOf(chain.GetRevFaceList()));
}

}  // namespace
}  // namespace fr::geomutil_test
