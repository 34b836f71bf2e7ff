// Attaching a curve moves both ends of the edge in one change; a refusal must still put
// both back.

#include "ModelerTestSupport.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/PartFixtures.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/operations/MilSetGeometry.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLSurface.h"
#include "modeler/topology/MDLVertex.h"

#include <string>
#include <utility>
#include <vector>

namespace fr::modeler_test {
namespace {

using SetGeometry = ModelerTest;

TEST_F(SetGeometry, ARefusedCurvePutsBothMovedEndsBack) {
  const MOD_BODY block(fixtures::makeBlock(1, 1, 1));
  const MOD_EDGE edge(fixtures::edgeAt(block.data(), 0.5, 0, 0));
  const MOD_CURVE old = edge.geometry();
  const MOD_VERTEX start = edge.start_vertex();
  const MOD_VERTEX end = edge.end_vertex();
  const FRPosition startAt = start.get_point();
  const FRPosition endAt = end.get_point();
  // On the bottom face but not the front one: both ends move onto it, then the curve is
  // refused.
  const MOD_CURVE inside =
      MIL_MODELER::mil_modeler.CreateLineSegment(FRPosition(0, 0.3, 0), FRPosition(1, 0.3, 0));
  EXPECT_EQ(MilSetGeometry().SetEdgeGeometry(edge, inside, 1, FRPosition(0, 0.3, 0),
                                             FRPosition(1, 0.3, 0)),
            0);
  EXPECT_EQ(edge.geometry().data(), old.data());
  EXPECT_EQ(start.get_point(), startAt);
  EXPECT_EQ(end.get_point(), endAt);
  EXPECT_EQ(block.check(), 1);
}

// Two top edges of a unit block meeting at the corner (0, 0, 1), which is to go a few microns
// off both; lines along the edges' exact positions, the first given against its edge.
struct CornerEdges {
  MOD_BODY block{fixtures::makeBlock(1, 1, 1)};
  std::vector<int> edges{fixtures::edgeAt(block.data(), 0.5, 0, 1),
                         fixtures::edgeAt(block.data(), 0, 0.5, 1)};
  std::vector<int> senses{0, 1};
  std::vector<int> corner{fixtures::vertexAt(block.data(), 0, 0, 1)};
  std::vector<FRPosition> cornerPoint{FRPosition(2e-6, 3e-6, 1)};
  // Along edge k (exactly on its faces) or, offInside, 1 mm inside the top face.
  std::vector<int> lines(bool offInside = false) const {
    std::vector<int> made;
    const FRPosition far[2] = {FRPosition(1, 0, 1), FRPosition(0, 1, 1)};
    for (size_t k = 0; k < edges.size(); ++k) {
      const MOD_EDGE edge(edges[k]);
      const double shift = offInside && k == 1 ? 1e-3 : 0;
      FRPosition ends[2] = {FRPosition(shift, 0, 1), far[k] + FRVector(shift, 0, 0)};
      // The corner end nearer the edge's start: the line runs along the edge.
      if (edge.start_vertex().get_point().distance(ends[0]) >
          edge.end_vertex().get_point().distance(ends[0])) {
        std::swap(ends[0], ends[1]);
      }
      if (senses[k] == 0) std::swap(ends[0], ends[1]);
      made.push_back(MIL_MODELER::mil_modeler.CreateLineSegment(ends[0], ends[1]).data());
    }
    return made;
  }
};

// In one change as one at a time: the corner goes to its point, then onto the first line and
// from there onto the second (so to the exact corner), a curve given against its edge is
// consumed and the body passes its check.
TEST_F(SetGeometry, EdgesTakeTheirCurvesTogetherAsOneAtATime) {
  CornerEdges oneByOne;
  ASSERT_EQ(MilSetGeometry().SetVertexGeometries(oneByOne.corner, oneByOne.cornerPoint), 1);
  const std::vector<int> oneByOneLines = oneByOne.lines();
  for (size_t k = 0; k < oneByOne.edges.size(); ++k) {
    ASSERT_EQ(MilSetGeometry().SetEdgeGeometry(MOD_EDGE(oneByOne.edges[k]),
                                               MOD_CURVE(oneByOneLines[k]), oneByOne.senses[k]),
              1);
  }
  CornerEdges together;
  const std::vector<int> lines = together.lines();
  ASSERT_EQ(MilSetGeometry().SetEdgeGeometries(together.edges, lines, together.senses,
                                               together.corner, together.cornerPoint),
            1);

  const FRPosition corner(0, 0, 1);
  for (const CornerEdges* body : {&oneByOne, &together}) {
    const MOD_VERTEX at(fixtures::vertexAt(body->block.data(), 0, 0, 1));
    ASSERT_FALSE(at.isNULL());
    EXPECT_LT(at.get_point().distance(corner), 1e-12);
    EXPECT_EQ(body->block.check(), 1);
  }
  EXPECT_FALSE(fixtures::isLive(lines[0]));  // its reversed copy went on instead
  EXPECT_EQ(MOD_EDGE(together.edges[1]).geometry().data(), lines[1]);
  EXPECT_EQ(MOD_EDGE(oneByOne.edges[1]).geometry().data(), oneByOneLines[1]);
}

TEST_F(SetGeometry, ARefusedCurveAmongSeveralChangesNothing) {
  CornerEdges corner;
  const std::string before = fixtures::brepText(corner.block.data());
  const std::vector<int> lines = corner.lines(true);
  EXPECT_EQ(MilSetGeometry().SetEdgeGeometries(corner.edges, lines, corner.senses, corner.corner,
                                               corner.cornerPoint),
            0);
  EXPECT_EQ(fixtures::brepText(corner.block.data()), before);
  for (const int line : lines) EXPECT_TRUE(fixtures::isLive(line));
}

// A chain's corner plans may each give an edge its curve: the last one stands, as one at a
// time, and the earlier one is consumed.
TEST_F(SetGeometry, AnEdgeGivenTwiceKeepsItsLastCurve) {
  CornerEdges corner;
  const std::vector<int> first = corner.lines();
  const std::vector<int> again = corner.lines();
  const std::vector<int> edges{corner.edges[0], corner.edges[1], corner.edges[1]};
  const std::vector<int> curves{first[0], first[1], again[1]};
  const std::vector<int> senses{corner.senses[0], corner.senses[1], corner.senses[1]};
  ASSERT_EQ(MilSetGeometry().SetEdgeGeometries(edges, curves, senses, corner.corner,
                                               corner.cornerPoint),
            1);
  EXPECT_EQ(MOD_EDGE(corner.edges[1]).geometry().data(), again[1]);
  EXPECT_FALSE(fixtures::isLive(first[1]));
  EXPECT_TRUE(fixtures::isLive(again[0]));  // never given
  const MOD_VERTEX at(fixtures::vertexAt(corner.block.data(), 0, 0, 1));
  ASSERT_FALSE(at.isNULL());
  EXPECT_LT(at.get_point().distance(FRPosition(0, 0, 1)), 1e-12);
  EXPECT_EQ(corner.block.check(), 1);
}

// The top and front faces of a unit block given planes of their own: both in one change, or,
// one plane being off its face's boundary, neither.
TEST_F(SetGeometry, FacesTakeTheirSurfacesTogetherOrNotAtAll) {
  struct Case {
    double topHeight;
    int result;
  };
  for (const Case& c : {Case{1.0, 1}, Case{1.1, 0}}) {
    SCOPED_TRACE(c.topHeight);
    const MOD_BODY block(fixtures::makeBlock(1, 1, 1));
    const MOD_FACE top(fixtures::faceAt(block.data(), 0.5, 0.5, 1));
    const MOD_FACE front(fixtures::faceAt(block.data(), 0.5, 0, 0.5));
    const int oldTop = top.geometry().data();
    const int oldFront = front.geometry().data();
    MOD_SURFACE topPlane, frontPlane;
    ASSERT_EQ(MIL_MODELER::mil_modeler.CreatePlaneSurface(FRPosition(0, 0, c.topHeight),
                                                          FRUnitVector(0, 0, 1), topPlane),
              1);
    ASSERT_EQ(MIL_MODELER::mil_modeler.CreatePlaneSurface(FRPosition(0, 0, 0),
                                                          FRUnitVector(0, -1, 0), frontPlane),
              1);
    const std::vector<int> faces{top.data(), front.data()};
    const std::vector<int> planes{topPlane.data(), frontPlane.data()};
    EXPECT_EQ(MilSetGeometry().SetFaceGeometries(faces, planes, {1, 1}), c.result);
    EXPECT_EQ(top.geometry().data(), c.result == 1 ? topPlane.data() : oldTop);
    EXPECT_EQ(front.geometry().data(), c.result == 1 ? frontPlane.data() : oldFront);
    EXPECT_EQ(block.check(), 1);
  }
  const MOD_BODY block(fixtures::makeBlock(1, 1, 1));
  const int top = fixtures::faceAt(block.data(), 0.5, 0.5, 1);
  MOD_SURFACE plane;
  ASSERT_EQ(MIL_MODELER::mil_modeler.CreatePlaneSurface(FRPosition(0, 0, 1), FRUnitVector(0, 0, 1),
                                                        plane),
            1);
  EXPECT_EQ(MilSetGeometry().SetFaceGeometries({top, top}, {plane.data(), plane.data()}, {1, 1}),
            0);
}

}  // namespace
}  // namespace fr::modeler_test
