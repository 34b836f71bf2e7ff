// Euler operators with their geometry put back, geometry attachment that gives back what it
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
};

TEST_F(Euler, SplitAnEdgeAndMergeItBack) {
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
  EXPECT_EQ(edgeCount(block), 13);
  EXPECT_EQ(block.check(), 1);
  EXPECT_EQ(euler.DeleteVertexMergeEdges(newVertex, edge, 1), 1);
  EXPECT_EQ(edgeCount(block), 12);
  EXPECT_EQ(block.check(), 1);
  EXPECT_EQ(edge.start_pos(), FRPosition(0, 0, 0));
  EXPECT_EQ(edge.end_pos(), FRPosition(1, 0, 0));
}

// A diagonal splits the top face and is given a line; deleting it merges the faces again.
TEST_F(Euler, SplitAFaceAndMergeItBack) {
  const MOD_BODY block(fixtures::makeBlock(1, 1, 1));
  const MOD_FACE top(fixtures::faceAt(block.data(), 0.5, 0.5, 1));
  const MOD_VERTEX a(fixtures::vertexAt(block.data(), 0, 0, 1));
  const MOD_VERTEX b(fixtures::vertexAt(block.data(), 1, 1, 1));
  const MilEulerOperators euler;
  MOD_EDGE diagonal;
  ASSERT_EQ(euler.CreateEdgeSplitFaces(top.loop(), a, b, diagonal), 1);
  EXPECT_EQ(block.num_faces(), 7);
  const MOD_CURVE line = modeler.CreateLineSegment(a.get_point(), b.get_point());
  EXPECT_EQ(MilSetGeometry().SetEdgeGeometry(diagonal, line, 1), 1);
  EXPECT_EQ(block.check(), 1);
  EXPECT_EQ(euler.DeleteEdgeMergeFaces(diagonal, diagonal.coedge().owner_face()), 1);
  EXPECT_EQ(block.num_faces(), 6);
  EXPECT_EQ(block.check(), 1);
  MOD_EDGE none;
  EXPECT_EQ(euler.CreateEdgeSplitFaces(top.loop(), a, MOD_VERTEX(), none), 0);
  EXPECT_TRUE(none.isNULL());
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
