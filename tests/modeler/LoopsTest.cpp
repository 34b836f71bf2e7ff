// Loop classification: outer, inner, winding round an axis, degenerate, at a cone's apex.

#include "ModelerTestSupport.h"
#include "fixtures/PartFixtures.h"
#include "kernel/pk.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLLoop.h"
#include "modeler/topology/MDLVertex.h"

namespace fr::modeler_test {
namespace {

// Sorts the loops of faces on simple solids into outer and inner and checks what each reports
// about its coedges, apex and neighbours. Each test builds a body, picks a face by its bounding
// box or as the body's only face, and goes from the face to its loops and from there to coedges
// and adjacent faces. The curved faces are the special cases, as their loops may have no vertex or
// no coedge at all.
class Loops : public ModelerTest {};

// The hole's axis stands in the middle of the 0.04 x 0.03 block, and the hole's radius is 5 mm.
constexpr double kX = 0.02, kY = 0.015, kR = 0.005;

TEST_F(Loops, TheHolesWallHasTwoWindingRingsBothOuter) {
  const PK_BODY_t body =
      fixtures::makeCounterboredBlock(0.04, 0.03, 0.01, kX, kY, kR, 0.008, 0.004);
  // The counterbore takes the upper 4 mm of the 10 mm block, so the narrower wall ends at z =
  // 0.006. That height tells it from the wider wall above.
  const MOD_FACE wall(faceWithBox(body, kX - kR, kY - kR, 0, kX + kR, kY + kR, 0.006));
  ASSERT_FALSE(wall.isNULL());
  MODENT_LIST outer, inner;
  wall.all_loops(outer, inner);
  EXPECT_EQ(outer.num_ents(), 2);
  EXPECT_EQ(inner.num_ents(), 0);
  for (int i = 0; i < outer.num_ents(); ++i) {
    const MOD_LOOP ring(outer.get(i));
    EXPECT_EQ(ring.num_coedges(), 1);
    EXPECT_EQ(ring.at_apex(), 0);
    EXPECT_EQ(ring.degenerate_geometry(), 0);
    // A ring edge has no vertex to classify.
    EXPECT_TRUE(ring.start().edge().start_vertex().isNULL());
    EXPECT_EQ(ring.start().edge().periodic(), 1);
    EXPECT_EQ(ring.start().vertex_convexity(1), MIL_VERTEX_UNDETERMINED);
    // The ring counts as closed although it has no end vertices to compare.
    EXPECT_EQ(MILLoop(ring.data()).IsClosedForTolerance(1e-9).GetValue(), 1);
  }
  EXPECT_EQ(wall.IsConvex(), 1) << "one coedge per loop";
  // Starts away from the origin so that the reset made by a failed IsConeAtApex can be seen.
  FRPosition apex(1, 1, 1);
  EXPECT_EQ(MILFace(wall.data()).IsConeAtApex(apex).GetValue(), 0);
  EXPECT_EQ(MOD_LOOP(outer.get(0)).cone_apex_pos(apex), 0) << "a cylinder has no apex";
  EXPECT_EQ(apex, FRPosition()) << "IsConeAtApex starts from the origin";
}

TEST_F(Loops, AConeClosedAtItsApexHasAnApexLoop) {
  constexpr double r = 0.02, h = 0.03;
  const PK_BODY_t body = fixtures::makeCone(r, h);
  const MOD_FACE side(faceWithBox(body, -r, -r, 0, r, r, h));
  ASSERT_FALSE(side.isNULL());
  MODENT_LIST outer, inner;
  side.all_loops(outer, inner);
  ASSERT_EQ(outer.num_ents(), 2) << "the base ring and the apex";
  EXPECT_EQ(inner.num_ents(), 0);
  // The order in which the two loops are listed is not relied on; at_apex decides which is which.
  MOD_LOOP apexLoop, baseLoop;
  for (int i = 0; i < 2; ++i) {
    const MOD_LOOP l(outer.get(i));
    (l.at_apex() ? apexLoop : baseLoop) = l;
  }
  ASSERT_FALSE(apexLoop.isNULL());
  ASSERT_FALSE(baseLoop.isNULL());
  // An apex loop has no coedges, yet it is not degenerate, unlike the loops at a sphere's poles.
  // Code that walks coedges must allow for a loop with none.
  EXPECT_EQ(apexLoop.degenerate_geometry(), 0);
  EXPECT_EQ(apexLoop.num_coedges(), 0);
  EXPECT_EQ(apexLoop.external(), 1);
  EXPECT_EQ(baseLoop.num_coedges(), 1);
  FRPosition apex;
  EXPECT_EQ(apexLoop.cone_apex_pos(apex), 1);
  EXPECT_EQ(apex, FRPosition(0, 0, h));
  MILLoop atApex, other;
  FRPosition found;
  EXPECT_EQ(MILFace(side.data()).IsConeAtApex(found, &atApex, &other).GetValue(), 1);
  EXPECT_EQ(found, FRPosition(0, 0, h));
  EXPECT_EQ(static_cast<int>(atApex), apexLoop.data());
  EXPECT_EQ(static_cast<int>(other), baseLoop.data());
  EXPECT_EQ(side.IsConvex(), 0);
  // The common-coedge walk stops at the apex loop when that comes first.
  const MOD_FACE base(faceWithBox(body, -r, -r, 0, r, r, 0));
  // The kernel may give either loop first, so the expected answer is worked out from the actual
  // order: null if the apex loop leads, otherwise the coedge shared with the base.
  const bool apexFirst = side.loop().data() == apexLoop.data();
  EXPECT_EQ(side.find_common_coedge(base).isNULL(), apexFirst);
}

// num_loops and loop() find nothing on a full sphere, while the array form of all_loops supplies
// two loops for the poles. The two counts are therefore not interchangeable.
TEST_F(Loops, ASpheresPolesAreDegenerateLoops) {
  const PK_BODY_t body = fixtures::makeSphere(0.01);
  const MOD_FACE face(MOD_BODY(body).face());
  EXPECT_EQ(face.num_loops(), 0);
  int count = -1;
  // The array belongs to the caller and is released with delete[] below.
  MOD_LOOP* loops = face.all_loops(&count);
  ASSERT_EQ(count, 2);
  for (int i = 0; i < count; ++i) {
    EXPECT_EQ(loops[i].degenerate_geometry(), 1);
    EXPECT_EQ(loops[i].at_apex(), 1);
    EXPECT_EQ(loops[i].num_coedges(), 0);
  }
  delete[] loops;
  EXPECT_TRUE(face.loop().isNULL());
  EXPECT_TRUE(face.external_loop().isNULL());
  EXPECT_EQ(face.find_common_coedge_location(face), -1);
}

TEST_F(Loops, CoedgeListsAndNeighboursOfALoop) {
  const PK_BODY_t cube = fixtures::makeBlock(1, 1, 1);
  const MOD_FACE top(faceWithBox(cube, 0, 0, 1, 1, 1, 1));
  const MOD_LOOP loop = top.loop();
  MODENT_LIST coedges, faces;
  EXPECT_EQ(loop.all_coedges(coedges), 4);
  // This list skips coedges it already holds but still returns the number walked, whereas
  // all_faces appends its tags again on a second call.
  EXPECT_EQ(loop.all_coedges(coedges), 4) << "walked again, nothing added";
  EXPECT_EQ(coedges.num_ents(), 4);
  loop.all_adjacent_faces(faces);
  EXPECT_EQ(faces.num_ents(), 4);
  int n = 0;
  MOD_COEDGE* array = loop.getAllCoEdges(&n);
  ASSERT_EQ(n, 4);
  // The array and the list follow the loop in the same order, so they can be compared index by
  // index.
  for (int i = 0; i < n; ++i) EXPECT_EQ(array[i].data(), coedges.get(i));
  delete[] array;
  EXPECT_EQ(MILLoop(loop.data()).IsClosedForTolerance(1e-9).GetValue(), 1);
  EXPECT_TRUE(loop.next().isNULL());
  EXPECT_EQ(loop.face().data(), top.data());
}

TEST_F(Loops, APlatesTopFaceListsItsSidesThenEachHoleWallOnce) {
  // Two blind holes of radius 3 mm, 10 mm deep, at x = 14 and 28 mm, y = 12 mm, in a plate
  // 42 x 24 x 20 mm.
  constexpr double px = 0.014, py = 0.012, r = 0.003, top = 0.02, floor = 0.01;
  const PK_BODY_t body = fixtures::makeDrilledPlate(2, 1);
  const MOD_FACE plate(faceWithBox(body, 0, 0, top, 3 * px, 2 * py, top));
  ASSERT_FALSE(plate.isNULL());
  // The walls reach from the holes' floor at z = 0.01 to the top at 0.02, with x from 0.011 to
  // 0.017 for the first and from 0.025 to 0.031 for the second.
  const int walls[2] = {faceWithBox(body, px - r, py - r, floor, px + r, py + r, top),
                        faceWithBox(body, 2 * px - r, py - r, floor, 2 * px + r, py + r, top)};
  ASSERT_NE(walls[0], 0);
  ASSERT_NE(walls[1], 0);

  MODENT_LIST all, outer, inner;
  // The two optional lists split the same faces by the kind of loop they were met on, and the
  // first list holds them all. Each hole's wall appears once, after the four sides.
  plate.get_adjacent_faces(all, &outer, &inner);
  ASSERT_EQ(outer.num_ents(), 4) << "the four sides";
  for (int i = 0; i < outer.num_ents(); ++i) {
    EXPECT_NE(outer.get(i), walls[0]);
    EXPECT_NE(outer.get(i), walls[1]);
  }
  ASSERT_EQ(inner.num_ents(), 2) << "one wall per hole";
  EXPECT_TRUE(inner.find(walls[0]) && inner.find(walls[1]));
  ASSERT_EQ(all.num_ents(), 6);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(all.get(i), outer.get(i)) << "outer loop first";
  // The inner faces start at index 4, straight after the four outer ones.
  for (int i = 0; i < 2; ++i) EXPECT_EQ(all.get(4 + i), inner.get(i));

  // A wall's two rings wind round its axis: both outer, the plate and the floor across.
  const int hole = faceWithBox(body, px - r, py - r, floor, px + r, py + r, floor);
  MODENT_LIST wallAll, wallOuter, wallInner;
  MOD_FACE(walls[0]).get_adjacent_faces(wallAll, &wallOuter, &wallInner);
  EXPECT_EQ(wallInner.num_ents(), 0);
  ASSERT_EQ(wallOuter.num_ents(), 2);
  // Each ring contributes one neighbour: the plate's top at z = 0.02 and the hole's floor at z =
  // 0.01. The order is left open.
  EXPECT_TRUE(wallOuter.find(plate.data()) && wallOuter.find(hole));
}

}  // namespace
}  // namespace fr::modeler_test
