// Euler operators as the modeler offers them, geometry attachment that gives back what it
// could not change, and intersections of surfaces and curves.

#include "ModelerTestSupport.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/PartFixtures.h"
#include "kernel/pk.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/operations/MilEulerOperators.h"
#include "modeler/operations/MilIntersectors.h"
#include "modeler/operations/MilSetGeometry.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLLoop.h"
#include "modeler/topology/MDLSurface.h"
#include "modeler/topology/MDLVertex.h"

namespace fr::modeler_test {
namespace {

MIL_MODELER& modeler = MIL_MODELER::mil_modeler;

class Euler : public ModelerTest {
 protected:
  static bool alive(int tag) {
    PK_LOGICAL_t is = PK_LOGICAL_false;
    return PK_ENTITY_is(tag, &is) == 0 && is == PK_LOGICAL_true;
  }
  static int edgeCount(const MOD_BODY& body) {
    MODENT_LIST edges;
    return body.all_edges(edges);
  }
  // The coedge of the face that ends at the point (the first in loop order), as the kernel
  // reports its loops.
  static MOD_COEDGE coedgeEndingAt(const MOD_FACE& face, const FRPosition& at) {
    MODENT_LIST loops;
    (void)face.all_loops(loops);
    for (int i = 0; i < loops.num_ents(); ++i) {
      MODENT_LIST coedges;
      (void)MOD_LOOP(loops.get(i)).all_coedges(coedges);
      for (int j = 0; j < coedges.num_ents(); ++j) {
        if (MOD_COEDGE(coedges.get(j)).end_pos() == at) return MOD_COEDGE(coedges.get(j));
      }
    }
    return MOD_COEDGE();
  }
};

// What the modeler adds to the kernel's operators: the piece chosen by a vertex, geometry put
// back on what the kernel leaves without, entities chosen by vertex or face rather than by
// fin, and failures that leave the outputs alone. The kernel's own scenarios are in the
// kernel's tests.

// Splitting next to a vertex makes the new edge the piece at that vertex, with a copy of the
// curve; merging back with its geometry puts one curve over both pieces.
TEST_F(Euler, SplitAnEdgeNextToAVertexAndMergeItBack) {
  const MOD_BODY block(fixtures::makeBlock(1, 1, 1));
  const MOD_EDGE edge(fixtures::edgeAt(block.data(), 0.5, 0, 0));
  const MOD_VERTEX start = edge.start_vertex();
  const MilEulerOperators euler;
  MOD_VERTEX newVertex(777);
  MOD_EDGE newEdge(888);
  EXPECT_EQ(euler.CreateVertexSplitEdge(edge, MOD_VERTEX(fixtures::vertexAt(block.data(), 1, 1, 1)),
                                        newVertex, newEdge),
            0)
      << "a vertex of another edge";
  EXPECT_EQ(newVertex.data(), 777);
  EXPECT_EQ(newEdge.data(), 888);

  ASSERT_EQ(euler.CreateVertexSplitEdge(edge, start, newVertex, newEdge), 1);
  EXPECT_TRUE(newEdge.start_vertex().data() == start.data() ||
              newEdge.end_vertex().data() == start.data());
  EXPECT_EQ(newVertex.get_point(), FRPosition(0.5, 0, 0));
  EXPECT_EQ(curveClassOf(newEdge.data()), PK_CLASS_line);
  EXPECT_NE(newEdge.geometry().data(), edge.geometry().data()) << "a copy of the curve";
  EXPECT_EQ(block.check(), 1);

  EXPECT_EQ(euler.DeleteVertexMergeEdges(newVertex, edge, 1), 1);
  EXPECT_EQ(curveClassOf(edge.data()), PK_CLASS_line);
  EXPECT_EQ(edge.start_pos(), FRPosition(0, 0, 0));
  EXPECT_EQ(edge.end_pos(), FRPosition(1, 0, 0));
  EXPECT_EQ(block.check(), 1);
}

// A diagonal between two vertices splits the top face; deleting it with a face named removes
// that face, whichever side of the edge it lies on.
TEST_F(Euler, SplitAFaceBetweenVerticesAndMergeAwayTheNamedFace) {
  const MilEulerOperators euler;
  for (const bool ownerGoes : {true, false}) {
    SCOPED_TRACE(ownerGoes ? "the face of the edge's first coedge" : "the other face");
    const MOD_BODY block(fixtures::makeBlock(1, 1, 1));
    const MOD_FACE top(fixtures::faceAt(block.data(), 0.5, 0.5, 1));
    const MOD_VERTEX a(fixtures::vertexAt(block.data(), 0, 0, 1));
    const MOD_VERTEX b(fixtures::vertexAt(block.data(), 1, 1, 1));
    MOD_EDGE diagonal;
    ASSERT_EQ(euler.CreateEdgeSplitFaces(top.loop(), a, b, diagonal), 1);
    const int ends[] = {diagonal.start_vertex().data(), diagonal.end_vertex().data()};
    EXPECT_TRUE((ends[0] == a.data() && ends[1] == b.data()) ||
                (ends[0] == b.data() && ends[1] == a.data()));
    const MOD_CURVE line = modeler.CreateLineSegment(a.get_point(), b.get_point());
    EXPECT_EQ(MilSetGeometry().SetEdgeGeometry(diagonal, line, 1), 1);
    const MOD_FACE owner = diagonal.coedge().owner_face();
    const MOD_FACE other = diagonal.coedge().owner_face_partner();
    const MOD_FACE gone = ownerGoes ? owner : other;
    const MOD_FACE kept = ownerGoes ? other : owner;
    ASSERT_EQ(euler.DeleteEdgeMergeFaces(diagonal, gone), 1);
    EXPECT_FALSE(alive(gone.data()));
    EXPECT_TRUE(alive(kept.data()));
    EXPECT_EQ(block.check(), 1);
  }
  const MOD_BODY block(fixtures::makeBlock(1, 1, 1));
  const MOD_FACE top(fixtures::faceAt(block.data(), 0.5, 0.5, 1));
  MOD_EDGE none;
  EXPECT_EQ(
      euler.CreateEdgeSplitFaces(top.loop(), MOD_VERTEX(fixtures::vertexAt(block.data(), 0, 0, 1)),
                                 MOD_VERTEX(), none),
      0);
  EXPECT_TRUE(none.isNULL());
}

// A spur grows from a corner of the top face and goes again with its free vertex; the edge
// handed to the deletion is not used. A corner where three edges meet is no spur.
TEST_F(Euler, ASpurEdgeGoesWithItsFreeVertex) {
  const MOD_BODY block(fixtures::makeBlock(1, 1, 1));
  const MOD_FACE top(fixtures::faceAt(block.data(), 0.5, 0.5, 1));
  const MOD_COEDGE toCorner = coedgeEndingAt(top, FRPosition(1, 1, 1));
  ASSERT_FALSE(toCorner.isNULL());
  const MilEulerOperators euler;
  MOD_VERTEX tip;
  MOD_EDGE spur;
  ASSERT_EQ(euler.CreateEdgeAndVertex(toCorner.loop(), toCorner, tip, spur), 1);
  EXPECT_TRUE(spur.start_vertex().data() == tip.data() || spur.end_vertex().data() == tip.data());
  EXPECT_EQ(euler.DeleteEdgeAndVertex(tip, MOD_EDGE()), 1);
  EXPECT_FALSE(alive(spur.data()));
  EXPECT_FALSE(alive(tip.data()));
  EXPECT_EQ(block.check(), 1);
  EXPECT_EQ(euler.DeleteEdgeAndVertex(MOD_VERTEX(fixtures::vertexAt(block.data(), 1, 1, 1)), spur),
            0);
  EXPECT_EQ(edgeCount(block), 12);
}

// Slitting from a coedge: that coedge's face keeps the edge, the other face takes the twin;
// unslitting takes the slit face and the twin away again.
TEST_F(Euler, SlitFromACoedgeKeepsTheEdgeOnItsFace) {
  const MilEulerOperators euler;
  for (const bool fromPartner : {false, true}) {
    SCOPED_TRACE(fromPartner ? "from the partner coedge" : "from the edge's coedge");
    const MOD_BODY block(fixtures::makeBlock(1, 1, 1));
    const MOD_EDGE edge(fixtures::edgeAt(block.data(), 0.5, 0, 1));
    const MOD_COEDGE from = fromPartner ? edge.coedge().partner() : edge.coedge();
    const MOD_FACE keeper = from.owner_face();
    const MOD_FACE across = from.owner_face_partner();
    MOD_FACE slit;
    MOD_EDGE twin;
    ASSERT_EQ(euler.CreateFaceSlitEdge(from, slit, twin), 1);
    MODENT_LIST kept, moved;
    (void)keeper.all_edges(kept);
    (void)across.all_edges(moved);
    EXPECT_TRUE(kept.find(edge.data()));
    EXPECT_TRUE(moved.find(twin.data()));
    EXPECT_FALSE(moved.find(edge.data()));
    EXPECT_EQ(euler.DeleteFaceUnslit(slit, edge), 1);
    EXPECT_FALSE(alive(twin.data()));
    EXPECT_EQ(block.check(), 1);
    EXPECT_EQ(euler.DeleteFaceUnslit(MOD_FACE(fixtures::faceAt(block.data(), 0.5, 0.5, 1)), edge),
              0)
        << "a face that is no slit";
  }
}

// A corner opened into a new edge between the top and the side keeps its point on the new
// vertex, a point of its own; merging the edge's vertices puts the block back.
TEST_F(Euler, OpenAVertexIntoAnEdgeAndMergeItBack) {
  const MOD_BODY block(fixtures::makeBlock(1, 1, 1));
  const FRPosition at(1, 1, 1);
  const MOD_VERTEX corner(fixtures::vertexAt(block.data(), 1, 1, 1));
  const MOD_COEDGE onTop =
      coedgeEndingAt(MOD_FACE(fixtures::faceAt(block.data(), 0.5, 0.5, 1)), at);
  const MOD_COEDGE onSide =
      coedgeEndingAt(MOD_FACE(fixtures::faceAt(block.data(), 1, 0.5, 0.5)), at);
  ASSERT_FALSE(onTop.isNULL() || onSide.isNULL());
  const MilEulerOperators euler;
  MOD_EDGE between;
  MOD_VERTEX twin;
  EXPECT_EQ(euler.OpenVertexIntoEdge(corner, onTop, onTop, between, twin), 0);
  EXPECT_EQ(edgeCount(block), 12) << "a refused split changes nothing";
  ASSERT_EQ(euler.OpenVertexIntoEdge(corner, onTop, onSide, between, twin), 1);
  EXPECT_EQ(edgeCount(block), 13);
  EXPECT_EQ(twin.get_point(), at);
  PK_POINT_t own = PK_ENTITY_null;
  EXPECT_EQ(PK_VERTEX_ask_point(twin.data(), &own), 0);
  EXPECT_NE(own, PK_ENTITY_null) << "the new vertex holds a point of its own";
  EXPECT_EQ(euler.DeleteEdgeMergeVertices(between, twin), 1);
  EXPECT_EQ(edgeCount(block), 12);
  EXPECT_TRUE(alive(corner.data()));
  EXPECT_EQ(corner.get_point(), at);
  EXPECT_EQ(block.check(), 1);
}

// A square hole through the block: a bridge between two vertices joins the top's outer loop
// to the hole's, and deleting it gives back a loop other than the one kept.
TEST_F(Euler, JoinTwoLoopsAtVerticesAndSplitThemAgain) {
  const PK_BODY_t body = fixtures::makeBlock(1, 1, 1);
  ASSERT_EQ(fixtures::cutBox(body, 0.4, 0.4, -0.1, 0.6, 0.6, 1.1), 0);
  const MOD_BODY block(body);
  const MOD_FACE top(fixtures::faceAt(body, 0.1, 0.1, 1));
  ASSERT_EQ(top.num_loops(), 2);
  const MOD_COEDGE outer = coedgeEndingAt(top, FRPosition(0, 0, 1));
  const MOD_COEDGE inner = coedgeEndingAt(top, FRPosition(0.4, 0.4, 1));
  ASSERT_FALSE(outer.isNULL() || inner.isNULL());
  const MOD_VERTEX corner(fixtures::vertexAt(body, 0, 0, 1));
  const MOD_VERTEX holeCorner(fixtures::vertexAt(body, 0.4, 0.4, 1));
  const MilEulerOperators euler;
  MOD_EDGE bridge;
  ASSERT_EQ(euler.CreateEdgeMergeLoops(outer.loop(), inner.loop(), corner, holeCorner, bridge), 1);
  const int ends[] = {bridge.start_vertex().data(), bridge.end_vertex().data()};
  EXPECT_TRUE((ends[0] == corner.data() && ends[1] == holeCorner.data()) ||
              (ends[0] == holeCorner.data() && ends[1] == corner.data()));
  ASSERT_EQ(top.num_loops(), 1);
  const MOD_LOOP joined = top.loop();

  MOD_LOOP made;
  ASSERT_EQ(euler.DeleteEdgeSplitLoop(bridge, made), 1);
  MODENT_LIST loops;
  ASSERT_EQ(top.all_loops(loops), 2);
  EXPECT_TRUE(loops.find(made.data()));
  EXPECT_TRUE(loops.find(joined.data()));
  EXPECT_NE(made.data(), joined.data());
  EXPECT_EQ(block.check(), 1);
  EXPECT_EQ(euler.DeleteEdgeSplitLoop(MOD_EDGE(fixtures::edgeAt(body, 0.5, 0, 1)), made), 0)
      << "an edge between two faces";
}

// A blind hole covered where it meets the top leaves a disc bounded by a ring edge. Cut into
// two edges, the rim is first made a ring again; then the disc goes with it.
TEST_F(Euler, ARingEdgeGoesWithItsDisc) {
  constexpr double x = 0.5, y = 0.5, r = 0.1;
  const PK_BODY_t body = fixtures::makeBlindHoleBlock(1, 1, 1, x, y, r, 0.3);
  const PK_FACE_t hole[] = {fixtures::faceAt(body, x + r, y, 0.85),
                            fixtures::faceAt(body, x, y, 0.7)};
  int n = 0;
  ASSERT_EQ(PK_FACE_delete(2, hole, PK_FACE_heal_cover, PK_LOGICAL_true, PK_LOGICAL_false, &n,
                           nullptr, nullptr),
            0);
  const MOD_FACE disc(fixtures::faceAt(body, x, y, 1));
  const MOD_EDGE rim(fixtures::edgeAt(body, x + r, y, 1));
  ASSERT_FALSE(disc.isNULL() || rim.isNULL());
  PK_VERTEX_t v1 = 0, v2 = 0;
  PK_EDGE_t none = 0, half = 0;
  ASSERT_EQ(PK_EDGE_euler_split(rim.data(), PK_LOGICAL_false, &v1, &none), 0);
  ASSERT_EQ(PK_EDGE_euler_split(rim.data(), PK_LOGICAL_false, &v2, &half), 0);
  ASSERT_EQ(disc.loop().num_coedges(), 2);

  const MilEulerOperators euler;
  ASSERT_EQ(euler.DeleteRingEdgeMergeFaces(rim, disc), 1);
  EXPECT_FALSE(alive(disc.data()));
  const MOD_BODY block(body);
  EXPECT_EQ(block.num_faces(), 6);
  EXPECT_EQ(block.check(), 1);
  EXPECT_NEAR(fixtures::measuredVolume(body), 1.0, 1e-9);
}

// Opening the middle edge of a two-square strip from its free end: the opened edge keeps its
// own curve, and the new edge and vertex get geometry of their own.
TEST_F(Euler, OpenAnEdgeOfASheet) {
  constexpr double a = 0.01;
  const MOD_BODY strip(fixtures::makeStripSheet(2, a));
  const MOD_EDGE middle(fixtures::edgeAt(strip.data(), a, a / 2, 0));
  const MOD_FACE left(fixtures::faceAt(strip.data(), a / 2, a / 2, 0));
  const MOD_COEDGE toCorner = coedgeEndingAt(left, FRPosition(a, a, 0));
  ASSERT_EQ(toCorner.edge().data(), middle.data());
  const int curve = curveClassOf(middle.data());
  const MOD_CURVE own = middle.geometry();
  const MilEulerOperators euler;
  MOD_EDGE opened;
  MOD_VERTEX twin;
  ASSERT_EQ(euler.OpenEdgeCut(middle, toCorner, opened, twin), 1);
  EXPECT_EQ(edgeCount(strip), 8);
  EXPECT_EQ(middle.geometry().data(), own.data()) << "the opened edge keeps its curve";
  EXPECT_EQ(curveClassOf(opened.data()), curve);
  EXPECT_NE(opened.geometry().data(), own.data());
  EXPECT_EQ(twin.get_point(), FRPosition(a, a, 0));
  // The two squares now meet at one vertex only, each along an edge of its own.
  for (const MOD_EDGE& e : {middle, opened}) {
    PK_EDGE_type_t type;
    ASSERT_EQ(PK_EDGE_ask_type(e.data(), &type), 0);
    EXPECT_EQ(type.fins, PK_EDGE_fins_laminar);
    EXPECT_EQ(e.start_pos(), FRPosition(a, 0, 0));
    EXPECT_EQ(e.end_pos(), FRPosition(a, a, 0));
  }

  const MOD_BODY block(fixtures::makeBlock(1, 1, 1));
  const MOD_EDGE solid(fixtures::edgeAt(block.data(), 0.5, 0, 1));
  EXPECT_EQ(euler.OpenEdgeCut(solid, solid.coedge(), opened, twin), 0) << "no free end";
  EXPECT_EQ(edgeCount(block), 12);
}

TEST_F(Euler, GeometryAttachment) {
  const MOD_BODY block(fixtures::makeBlock(1, 1, 1));
  const MilSetGeometry set;

  // An edge given a copy of its line running the other way takes a reversed copy of that,
  // and the given curve is consumed.
  const MOD_EDGE edge(fixtures::edgeAt(block.data(), 0.5, 0, 0));
  const MOD_CURVE backwards = modeler.CreateLineSegment(FRPosition(1, 0, 0), FRPosition(0, 0, 0));
  EXPECT_EQ(set.SetEdgeGeometry(edge, backwards, 0), 1);
  EXPECT_FALSE(alive(backwards.data()));
  EXPECT_EQ(edge.start_pos(), FRPosition(0, 0, 0));
  EXPECT_EQ(edge.end_pos(), FRPosition(1, 0, 0));
  EXPECT_EQ(block.check(), 1);

  // A curve the edge cannot lie on is refused: the edge keeps its curve and its vertices.
  const MOD_CURVE old = edge.geometry();
  const MOD_CURVE far = modeler.CreateLineSegment(FRPosition(0, 5, 5), FRPosition(1, 5, 6));
  const MOD_CURVE circle =
      modeler.CreateCircle(FRPosition(0, 0, 0), FRUnitVector(1, 0, 0), 0.5, FRPosition());
  EXPECT_EQ(set.SetEdgeGeometry(edge, circle, 1, FRPosition(0, 0, 0), FRPosition(1, 0, 0)), 0);
  EXPECT_EQ(edge.geometry().data(), old.data());
  EXPECT_EQ(edge.start_pos(), FRPosition(0, 0, 0));
  EXPECT_EQ(edge.end_pos(), FRPosition(1, 0, 0));
  EXPECT_TRUE(alive(circle.data())) << "a refused curve stays the caller's";
  EXPECT_EQ(block.check(), 1);
  EXPECT_EQ(set.SetEdgeGeometry(MOD_EDGE(), far, 1), 0);

  const MOD_VERTEX corner(fixtures::vertexAt(block.data(), 1, 1, 1));
  EXPECT_EQ(set.SetVertexGeometry(corner, FRPosition(1, 1, 1)), 1);
  EXPECT_EQ(corner.get_point(), FRPosition(1, 1, 1));
  EXPECT_EQ(set.SetVertexGeometry(MOD_VERTEX(), FRPosition()), 0);

  const MOD_FACE top(fixtures::faceAt(block.data(), 0.5, 0.5, 1));
  MOD_SURFACE plane;
  ASSERT_EQ(modeler.CreatePlaneSurface(FRPosition(0, 0, 1), FRUnitVector(0, 0, 1), plane), 1);
  EXPECT_EQ(set.SetFaceGeometry(top, plane, 1), 1);
  EXPECT_EQ(top.geometry().data(), plane.data());
  EXPECT_EQ(block.check(), 1);
}

TEST_F(Euler, Intersections) {
  const MilIntersectors meet;
  MOD_SURFACE floor, wall, ceiling;
  ASSERT_EQ(modeler.CreatePlaneSurface(FRPosition(0, 0, 0), FRUnitVector(0, 0, 1), floor), 1);
  ASSERT_EQ(modeler.CreatePlaneSurface(FRPosition(1, 0, 0), FRUnitVector(1, 0, 0), wall), 1);
  ASSERT_EQ(modeler.CreatePlaneSurface(FRPosition(0, 0, 2), FRUnitVector(0, 0, 1), ceiling), 1);
  MODENT_LIST curves;
  EXPECT_EQ(meet.IntersectSurfaceWithSurface(floor, wall, curves), 1);
  ASSERT_EQ(curves.num_ents(), 1);
  EXPECT_EQ(MOD_CURVE(curves.get(0)).type(), mil_curve_line);
  EXPECT_EQ(meet.IntersectSurfaceWithSurface(floor, ceiling, curves), 1) << "parallel planes";
  EXPECT_EQ(curves.num_ents(), 1);

  const MOD_CURVE down = modeler.CreateLineSegment(FRPosition(3, 4, 1), FRPosition(3, 4, 0));
  const MOD_CURVE level = modeler.CreateLineSegment(FRPosition(0, 0, 1), FRPosition(1, 0, 1));
  int count = -1;
  FRPosition* points = nullptr;
  ASSERT_EQ(meet.IntersectSurfaceWithCurve(floor, down, count, points), 1);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(points[0], FRPosition(3, 4, 0));
  delete[] points;
  points = nullptr;
  EXPECT_EQ(meet.IntersectSurfaceWithCurve(floor, level, count, points), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(points, nullptr);

  const MOD_CURVE across = modeler.CreateLineSegment(FRPosition(3, 0, 1), FRPosition(3, 1, 1));
  ASSERT_EQ(meet.IntersectCurveWithCurve(level, across, count, points), 1);
  EXPECT_EQ(points[0], FRPosition(3, 0, 1));
  delete[] points;
  points = nullptr;
  count = -1;
  EXPECT_EQ(meet.IntersectCurveWithCurve(level, down, count, points), 0) << "skew lines";
  EXPECT_EQ(count, -1) << "count untouched";
}

}  // namespace
}  // namespace fr::modeler_test
