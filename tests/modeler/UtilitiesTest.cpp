// The free modelling utilities on a 40 x 30 x 20 mm block with an 8 mm deep pocket
// [10, 30] x [10, 20] mm, a block with a slot across its top, and chains of edges.

#include "ModelerTestSupport.h"
#include "fixtures/ModelFixtures.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/PartFixtures.h"
#include "kernel/pk.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/operations/mil_utilities.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLLoop.h"

#include <set>

namespace fr::modeler_test {
namespace {

using fixtures::faceAt;

// Exercises the free utility functions on faces, loops, bodies and edge chains whose answers can
// be read off the block sizes. SetUp builds a new pocketed block for each test and picks its top,
// bottom and pocket floor by a point on them, so a test can add bodies of its own without
// disturbing another. Many of the utilities answer through reference arguments and some leave
// these alone when there is nothing to report, so the tests fill them with marker values or
// earlier results and look at them again afterwards.
class Utilities : public ModelerTest {
 protected:
  void SetUp() override {
    ModelerTest::SetUp();
    pocketed = fixtures::makeBlock(0.04, 0.03, 0.02);
    // The pocket's floor is at z = 0.012, which is 0.02 - 0.008. The tool runs on to z = 0.03 so
    // that the pocket is open at the top.
    ASSERT_EQ(fixtures::cutBox(pocketed, 0.01, 0.01, 0.012, 0.03, 0.02, 0.03), 0);
    // This point must stay outside the pocket's opening, which begins at x = y = 0.01. Bottom and
    // floor are picked at the same x and y and differ only in z.
    top = faceAt(pocketed, 0.002, 0.002, 0.02);
    bottom = faceAt(pocketed, 0.02, 0.015, 0);
    floor = faceAt(pocketed, 0.02, 0.015, 0.012);
  }
  // A set drops order and repeats, so tests that care about duplicates also check num_ents.
  static std::set<int> setOf(const MODENT_LIST& list) {
    std::set<int> out;
    for (int i = 0; i < list.num_ents(); ++i) out.insert(list.get(i));
    return out;
  }
  PK_BODY_t pocketed = 0;
  int top = 0, bottom = 0, floor = 0;
};

TEST_F(Utilities, FacesAlongADirection) {
  MODENT_LIST normal;
  EXPECT_EQ(milGetAllNormalFaces(MOD_BODY(pocketed), FRUnitVector(0, 0, -1), normal), 1);
  EXPECT_EQ(setOf(normal), (std::set<int>{top, bottom, floor})) << "against the direction too";
  // The list still holds the three faces of the first call, so a count of 3 shows that faces
  // already present are skipped.
  EXPECT_EQ(milGetAllNormalFaces(MOD_BODY(pocketed), FRUnitVector(0, 0, 1), normal), 1);
  EXPECT_EQ(normal.num_ents(), 3) << "nothing added twice";

  MOD_FACE low, high;
  double up[3] = {0, 0, 1};
  mil_find_extreme_faces_in_direction(MOD_BODY(pocketed), low, high, up);
  EXPECT_EQ(high.data(), top);
  EXPECT_EQ(low.data(), bottom);
  // Without a direction both handles are emptied, unlike the list versions below, which leave
  // theirs as they were.
  mil_find_extreme_faces_in_direction(MOD_BODY(pocketed), low, high, nullptr);
  EXPECT_TRUE(low.isNULL());
  EXPECT_TRUE(high.isNULL());

  MODENT_LIST zFaces;
  // The floor, which is neither extreme, goes first, so taking the first entry for an answer would
  // fail.
  for (int f : {floor, top, bottom}) zFaces.push(f);
  MOD_FACE max(1), min(1);
  mil_find_extreme_zfaces(zFaces, max, min);
  EXPECT_EQ(max.data(), top);
  EXPECT_EQ(min.data(), bottom);
  MODENT_LIST one, none;
  one.push(floor);
  // A single face is both the highest and the lowest. The same handles then go into the call with
  // an empty list, where they must still name the floor.
  mil_find_extreme_xfaces(one, max, min);
  EXPECT_EQ(max.data(), floor);
  EXPECT_EQ(min.data(), floor);
  mil_find_extreme_yfaces(none, max, min);
  EXPECT_EQ(max.data(), floor) << "nothing written for an empty list";
}

// The pocket's rim on the top face: every wall leads down to the floor, 8 mm below.
TEST_F(Utilities, DepthOfAnOpening) {
  MODENT_LIST outer, inner;
  MOD_FACE(top).all_loops(outer, inner);
  ASSERT_EQ(inner.num_ents(), 1);
  double height = -1.0;
  // The loop passed in is the one on the top face; the height is measured from there to the face
  // the walls lead down to, 0.02 - 0.012.
  EXPECT_EQ(milGetHoleHeight(MOD_LOOP(inner.get(0)), height), 1);
  EXPECT_NEAR(height, 0.008, 1e-9);
  EXPECT_EQ(milGetHoleHeight(MOD_LOOP(outer.get(0)), height), 1) << "the block's own rim";
  EXPECT_NEAR(height, 0.02, 1e-9);
  // Beside a slot the walls lead down to the bottom and to the slot's floor.
  const int slotted = fixtures::makeBlock(0.04, 0.03, 0.02);
  ASSERT_EQ(fixtures::cutBox(slotted, 0.01, -1, 0.01, 0.03, 1, 1), 0);
  double untouched = -1.0;
  // The strip left of the slot has three walls that reach the bottom at z = 0 and one that stops
  // at the slot's floor at z = 0.01. With no common depth the call returns 0 and does not touch
  // the output.
  EXPECT_EQ(milGetHoleHeight(MOD_FACE(faceAt(slotted, 0.005, 0.015, 0.02)).loop(), untouched), 0);
  EXPECT_EQ(untouched, -1.0);
}

// A slot across the top splits it into two coplanar faces.
TEST_F(Utilities, ParallelAndNearestFaces) {
  int slotted = fixtures::makeBlock(0.04, 0.03, 0.02);
  ASSERT_EQ(fixtures::cutBox(slotted, 0.01, -1, 0.01, 0.03, 1, 1), 0);
  const int left = faceAt(slotted, 0.005, 0.015, 0.02);
  const int right = faceAt(slotted, 0.035, 0.015, 0.02);
  MODENT_LIST all;
  (void)MOD_BODY(slotted).all_faces(all);
  // Which half of the top comes first depends on the body's face order, so it is looked up instead
  // of assumed.
  int first = 0;
  for (int i = 0; i < all.num_ents() && first == 0; ++i) {
    if (all.get(i) == left || all.get(i) == right) first = all.get(i);
  }
  MODENT_LIST x, y, z;
  // Faces are sorted by the axis their normal follows. Both halves of the top lie at z = 0.02 and
  // count as one plane, hence 3 in z and not 4.
  mil_find_parallel_faces(slotted, x, y, z);
  EXPECT_EQ(x.num_ents(), 4) << "two ends and the slot's two walls";
  EXPECT_EQ(y.num_ents(), 2);
  EXPECT_EQ(z.num_ents(), 3) << "top, slot floor, bottom";
  EXPECT_EQ(z.find(first), 1);
  EXPECT_EQ(z.find(first == left ? right : left), 0) << "one face per plane, the first";

  MOD_BODY body(slotted);
  MOD_FACE face(right);
  // The answer is the first face of the body in the same plane, which may be the other half of the
  // top. The wall and the slot's floor are alone in their planes and give themselves.
  EXPECT_EQ(mil_get_nearest_face(body, face).data(), first) << "the face's own plane";
  MOD_FACE slotFloor(faceAt(slotted, 0.02, 0.015, 0.01));
  MOD_FACE wall(faceAt(slotted, 0.01, 0.015, 0.015));
  EXPECT_EQ(mil_get_nearest_face(body, wall).data(), wall.data());
  EXPECT_EQ(mil_get_nearest_face(body, slotFloor).data(), slotFloor.data());
}

TEST_F(Utilities, BoxesAndTheLargestBody) {
  MOD_BODY block(pocketed);
  EXPECT_EQ(mil_get_bodybox(block), FRBox(FRPosition(0, 0, 0), FRPosition(0.04, 0.03, 0.02)));
  const int twin = fixtures::makeBlock(0.04, 0.03, 0.02);
  const int big = fixtures::makeBlock(0.05, 0.03, 0.02);
  MODENT_LIST bodies;
  bodies.push(pocketed);
  bodies.push(twin);
  MOD_BODY largest;
  // The box diagonal decides, not the volume: the pocketed block has less material than its twin
  // but the same box, and it wins by coming first. The larger block's diagonal is about 0.062
  // against 0.054.
  mil_get_largest_body(bodies, largest);
  EXPECT_EQ(largest.data(), pocketed) << "the first among equal diagonals";
  bodies.push(big);
  mil_get_largest_body(bodies, largest);
  EXPECT_EQ(largest.data(), big);
  MOD_BODY untouched(twin);
  MODENT_LIST none;
  mil_get_largest_body(none, untouched);
  EXPECT_EQ(untouched.data(), twin);
}

// Three straight edges end to end along x, and a pair of half circles closing a circle.
TEST_F(Utilities, EdgeChains) {
  const MOD_BODY line(fixtures::makePolyline({0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0}, {}));
  const int a = fixtures::edgeAt(line.data(), 0.5, 0, 0);
  const int b = fixtures::edgeAt(line.data(), 1.5, 0, 0);
  const int c = fixtures::edgeAt(line.data(), 2.5, 0, 0);
  const MOD_BODY circle(fixtures::makeCylinder(1, 1));
  const int ring = fixtures::edgeAt(circle.data(), 1, 0, 1);
  MIL_MODELER& modeler = MIL_MODELER::mil_modeler;
  int arc = modeler.CreateCircle(FRPosition(), FRUnitVector(0, 0, 1), 1, FRPosition()).data();
  // The same full circle is passed twice, and the two points at x = 1 and x = -1 cut it into two
  // half circles.
  int arcs[2] = {arc, arc};
  int* curves = arcs;
  double ends[6] = {1, 0, 0, -1, 0, 0};
  double* points = ends;
  const MOD_BODY halves = modeler.CreateWireBodyFromCurves(2, curves, points, 1);
  MODENT_LIST pair;
  (void)halves.all_edges(pair);
  ASSERT_EQ(pair.num_ents(), 2);

  struct Case {
    const char* name;
    std::vector<int> edges;
    int connected, closed;
  };
  const Case cases[] = {
      {"one ring edge", {ring}, 1, 1},
      {"two half circles", {pair.get(0), pair.get(1)}, 1, 1},
      {"an open chain of three", {a, b, c}, 1, 0},
      {"two apart", {a, c}, 0, -1},
      {"none", {}, 0, -1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    MODENT_LIST edges;
    for (int e : k.edges) edges.push(e);
    // Stays at -1 when the edges are not connected, because closed is not written in that case.
    int closed = -1;
    EXPECT_EQ(CheckConnectivity(edges, closed), k.connected);
    EXPECT_EQ(closed, k.closed);
  }

  FRPosition shared(9, 9, 9);
  // The half circles meet at both ends, so either point would do; the test fixes which one is
  // reported.
  EXPECT_EQ(AreConnected(MOD_EDGE(pair.get(0)), MOD_EDGE(pair.get(1)), &shared), 1);
  EXPECT_EQ(shared, MOD_EDGE(pair.get(0)).start_pos()) << "the first edge's start is preferred";
  EXPECT_EQ(AreConnected(MOD_EDGE(a), MOD_EDGE(c), &shared), 0);

  MODENT_LIST scrambled, ordered;
  // The middle edge comes first, so the chain has to grow at its front, by a, as well as at its
  // end, by c.
  for (int e : {b, a, c}) scrambled.push(e);
  EXPECT_EQ(ArrangeEdgesForProfile(scrambled, ordered), 1);
  EXPECT_EQ(tagsOf(ordered), (std::vector<int>{a, b, c}));
  MODENT_LIST stray, partial;
  // The ring touches neither line edge. The call returns 0, yet a is still placed ahead of b
  // although it comes after the ring in the input.
  for (int e : {b, ring, a}) stray.push(e);
  EXPECT_EQ(ArrangeEdgesForProfile(stray, partial), 0);
  EXPECT_EQ(tagsOf(partial), (std::vector<int>{a, b})) << "the edges placed are kept";

  EXPECT_EQ(CreateLinearCurve(FRPosition(0, 0, 0), FRPosition(2, 0, 0)).type(), mil_curve_line);
  // Coinciding points give no direction for a line, so the handle comes back empty.
  EXPECT_TRUE(CreateLinearCurve(FRPosition(1, 1, 1), FRPosition(1, 1, 1)).isNULL());
}

TEST_F(Utilities, ImprintingFacesOnFaces) {
  // The slab stands on the block: its underside is at z = 0.02, the height of the block's top, and
  // lies well inside the top's outline, so its four sides all become new edges there.
  const int slab = fixtures::makeBox(0.01, 0.01, 0.02, 0.03, 0.02, 0.03);
  const int block = fixtures::makeBlock(0.04, 0.03, 0.02);
  MODENT_LIST targets, tools, r1, r2, r3, r4;
  targets.push(faceAt(block, 0.02, 0.015, 0.02));
  tools.push(faceAt(slab, 0.02, 0.015, 0.02));
  EXPECT_EQ(mil_imprint_faces(targets, tools, r1, r2, r3, r4), 1);
  EXPECT_EQ(r1.num_ents(), 4) << "the slab's rectangle on the block's top";
  EXPECT_EQ(r2.num_ents(), 0) << "the tools are not imprinted";
}

}  // namespace
}  // namespace fr::modeler_test
