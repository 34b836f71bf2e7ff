// Face-adjacency graphs of parts built in code: node and arc values, the arcs a run of edges,
// a split rim and a four-edge vertex give, attributes and relations, and nothing left on the
// model after a build.

#include "UserFeatureTestSupport.h"
#include "fixtures/GeomutilFixtures.h"
#include "fixtures/HoleFixtures.h"
#include "fixtures/PartFixtures.h"
#include "fixtures/UserFeatureFixtures.h"
#include "geomutil/FRUtilAttrib.h"
#include "modeler/handles/MDLEntList.h"
#include "userfeature/UdfAttribs.h"
#include "userfeature/UdfPartGraph.h"
#include "userfeature/graph/udf_attributes.h"
#include "userfeature/graph/udf_relations.h"

#include <cmath>
#include <map>
#include <memory>

namespace fr::userfeature_test {
namespace {

using GraphTest = UdfSessionTest;

// Builds small solids whose faces and edges can be counted by hand and compares the graph made
// from them with those counts. A body goes into a graph with one node per face and one arc per run
// of edges two faces share; attach_attributes and attach_relations then fill the lists on the node
// and arc records, so tests that look at those lists call them first. Faces are found by position
// or surface type and translated to node ids, because the graph has its own numbering.
int CountOf(const udf_attrib_list<udf_arc>& list, int id) {
  int n = 0;
  for (const auto& a : list) n += a->id() == id;
  return n;
}

TEST_F(GraphTest, BlockGivesSixFacesAndTwelveRightAngledArcs) {
  const MOD_BODY body(fixtures::makeBlock(0.1, 0.06, 0.03));
  UdfPartGraph g(body);
  // A block has six faces and twelve edges, and each edge joins a different pair of faces, so it
  // gives one arc.
  ASSERT_EQ(g.number_of_nodes(), 6);
  ASSERT_EQ(g.number_of_edges(), 12);
  const FRBox box = body.get_box();
  for (const udf_node_record* r : g.node_records()) {
    const udf_node& n = r->element;
    EXPECT_EQ(n.dts1(), 4);
    EXPECT_EQ(n.dts2() + n.dts3() + n.dts4() + n.dts6(), 0);
    EXPECT_EQ(n.dts5(), 1);
    EXPECT_EQ(n.surface_type(), udf_surface_plane);
    // Flat faces give 0 here; the tests below expect -1 for the wall of a hole and 1 for the wall
    // of a boss.
    EXPECT_EQ(n.volume_sense(), 0);
    // Each arc is counted at both its ends: six faces of degree 4 make the twelve arcs.
    EXPECT_EQ(g.degree(r->node), 4);
    // The axis is the outward normal: from the block's middle towards the face.
    const FRPosition middle = interpolate(0.5, box.low(), box.high());
    const FRPosition onFace = n.face().getPointOnFace();
    // The dot product shows only the side the axis points to, so any point on the face will do;
    // the length is checked separately.
    EXPECT_GT((onFace - middle) % n.axis_direction(), 0.0);
    EXPECT_NEAR(n.axis_direction().len(), 1.0, 1e-12);
  }
  for (const udf_arc_record* r : g.arc_records()) {
    const udf_arc& a = r->element;
    EXPECT_EQ(a.curve_type(), 0);
    EXPECT_EQ(a.convexity(), 0);
    EXPECT_EQ(a.convexity_sign(), 2);
    EXPECT_EQ(a.is_angle_constant(), 1);
    EXPECT_NEAR(a.angle(), kPi / 2, 1e-9);
    EXPECT_EQ(a.is_analytic(), 1);
    EXPECT_NEAR(a.analytic_angle(), kPi / 2, 1e-9);
    // The run is the arc's one edge, its middle halfway.
    const FRPosition middle = interpolate(0.5, a.run_start(), a.run_end());
    // This holds because the edges are straight; on a curved run the middle would lie off the
    // chord.
    EXPECT_LT((middle - a.mid_point()).len(), 1e-9);
  }
}

TEST_F(GraphTest, BlockAttributesAndRelations) {
  // The body handle is a temporary that ends with this statement, so the graph must not rely on
  // that handle object afterwards.
  UdfPartGraph g(MOD_BODY(fixtures::makeBlock(0.1, 0.06, 0.03)));
  g.attach_attributes();
  g.attach_relations();
  int coaxial = 0, codefined = 0, parallel = 0;
  for (const udf_node_record* r : g.node_records()) {
    EXPECT_EQ(r->attributes.size(), 7u);
    for (const auto& rel : r->relations) {
      coaxial += rel->id() == udf_id_coaxial;
      codefined += rel->id() == udf_id_codefined;
    }
  }
  for (const udf_arc_record* r : g.arc_records()) {
    EXPECT_EQ(r->attributes.size(), 3u);
    EXPECT_EQ(CountOf(r->attributes, udf_id_convexity), 1);
    EXPECT_EQ(CountOf(r->attributes, udf_id_right_angle), 1);
    EXPECT_EQ(CountOf(r->attributes, udf_id_right_analytic_angle), 1);
    // Each straight arc is parallel to the opposite arc on each of its two faces.
    EXPECT_EQ(r->relations.size(), 2u);
    // A block has four edges in each direction. Of the three parallel to a given one, two share a
    // face with it and the third lies diagonally across, so twelve arcs with two relations each
    // give 24.
    parallel += static_cast<int>(r->relations.size());
  }
  EXPECT_EQ(coaxial, 6);  // three pairs of opposite faces, each relation kept on both
  EXPECT_EQ(codefined, 0);
  EXPECT_EQ(parallel, 24);

  // A level with a tolerance: the level stays what was asked.
  g.set_group_level(udf_group_alignment, -1, 0.15);
  // The attributes were attached before the level was set, and they are not attached again, so the
  // new level has to reach the existing objects.
  for (const udf_arc_record* r : g.arc_records()) {
    for (const auto& a : r->attributes) {
      if (a->id() != udf_id_right_angle) continue;
      // A cast to a reference throws if the object is not of this type, so an id that disagrees
      // with its class cannot pass unnoticed.
      const auto& angle = dynamic_cast<const udf_right_angle&>(*a);
      EXPECT_EQ(angle.get_level(), -1);
      EXPECT_DOUBLE_EQ(angle.get_tol(), 0.15);
    }
  }
}

TEST_F(GraphTest, ThreeParallelPlanesRelateThroughTheFirst) {
  // A plate with a blind step: top, step floor and bottom are parallel. Pairs are taken
  // larger id first; a pair whose two faces both relate already is not evaluated.
  const PK_BODY_t plate = fixtures::makeBlock(0.1, 0.06, 0.02);
  // The cutter reaches 0.001 past the block at the front, back, right and top, so none of those
  // sides coincides with a block face. Only its planes at x = 0.05 and z = 0.01 leave new faces.
  ASSERT_EQ(fixtures::cutBox(plate, 0.05, -0.001, 0.01, 0.101, 0.061, 0.021), 0);
  const MOD_BODY body(plate);
  std::vector<udf_node> nodes;
  // The order of the heights sets the order of the nodes, which the expected counts at the end
  // depend on: top, step floor, bottom.
  for (const double z : {0.02, 0.01, 0.0}) nodes.emplace_back(MOD_FACE(FaceFlatAt(body, 2, z)));
  for (const udf_node& n : nodes) ASSERT_NE(n.face().data(), 0);
  // Only the three chosen faces go in, so the plate's other parallel faces cannot add relations.
  udf_graph g;
  g.build(nodes);
  g.attach_relations();
  std::vector<int> coaxial;
  for (const udf_node_record* r : g.node_records()) {
    int n = 0;
    for (const auto& rel : r->relations) n += rel->id() == udf_id_coaxial;
    coaxial.push_back(n);
  }
  // Floor with top is related first, then bottom with top. By the time bottom meets floor both
  // have a relation, so that pair is skipped: two for the top, one for each of the others.
  EXPECT_EQ(coaxial, (std::vector<int>{2, 1, 1}));
}

TEST_F(GraphTest, HolePlateRimArcsAndTheHoleWall) {
  fixtures::HolePlate plate;
  plate.dx = 0.1;
  plate.dy = 0.06;
  plate.dz = 0.01;
  plate.x = 0.05;
  plate.y = 0.03;
  const MOD_BODY body(fixtures::makeThroughHolePlate(plate, 0.005));
  UdfPartGraph g(body);
  ASSERT_EQ(g.number_of_nodes(), 7);
  // Twelve arcs from the block's edges and one for each of the two rims of the hole.
  EXPECT_EQ(g.number_of_edges(), 14);
  const std::vector<int> walls = FacesOfCode(body, udf_surface_cylinder);
  ASSERT_EQ(walls.size(), 1u);
  const int wall = NodeIdOfFace(g, walls[0]);
  const int top = NodeIdOfFace(g, FaceFlatAt(body, 2, 0.01));
  const udf_node n = node_element(g, g.node_of(wall));
  EXPECT_EQ(n.volume_sense(), -1);
  EXPECT_EQ(n.dts5(), 2);
  EXPECT_EQ(node_element(g, g.node_of(top)).dts3(), 1);
  // The wall closes on itself round the axis but must not get an arc to itself.
  EXPECT_EQ(ArcsBetween(g, wall, wall), 0);
  ASSERT_EQ(ArcsBetween(g, wall, top), 1);
  g.attach_attributes();
  // The count of one asserted above guarantees that this loop finds an arc to check; without it a
  // missing arc would pass silently.
  for (const udf_arc_record* r : g.arc_records()) {
    const int s = r->edge.source().id(), t = r->edge.target().id();
    // Which of the two faces is the source is not fixed, so both directions are accepted.
    if (!((s == wall && t == top) || (s == top && t == wall))) continue;
    EXPECT_EQ(r->element.curve_type(), 1);
    EXPECT_EQ(r->element.convexity(), 0);
    // The hole runs along the top's normal and the expected analytic angle is 0, yet the arc still
    // carries the right analytic angle attribute, as the block's arcs do at a quarter turn.
    EXPECT_NEAR(r->element.analytic_angle(), 0.0, 1e-9);
    EXPECT_EQ(CountOf(r->attributes, udf_id_right_analytic_angle), 1);
  }
}

TEST_F(GraphTest, ARimSplitInTwoStillJoinsItsFaces) {
  const MOD_BODY body(fixtures::makeSplitRimHolePlate(0.1, 0.06, 0.01, 0.05, 0.03, 0.005));
  const std::vector<int> walls = FacesOfCode(body, udf_surface_cylinder);
  ASSERT_EQ(walls.size(), 1u);
  MODENT_LIST wallEdges;
  ASSERT_EQ(MOD_FACE(walls[0]).all_edges(wallEdges), 4);  // two half rims at each end
  UdfPartGraph g(body);
  // The same 14 as for the unsplit hole: the two half rims at each end form a single run.
  EXPECT_EQ(g.number_of_edges(), 14);
  const int wall = NodeIdOfFace(g, walls[0]);
  EXPECT_EQ(ArcsBetween(g, wall, NodeIdOfFace(g, FaceFlatAt(body, 2, 0.01))), 1);
  EXPECT_EQ(ArcsBetween(g, wall, NodeIdOfFace(g, FaceFlatAt(body, 2, 0.0))), 1);
}

TEST_F(GraphTest, BossWallLooksAwayFromItsAxis) {
  const MOD_BODY body(fixtures::makeBossBlock(0.1, 0.06, 0.01, 0.05, 0.03, 0.005, 0.01));
  UdfPartGraph g(body);
  const std::vector<int> walls = FacesOfCode(body, udf_surface_cylinder);
  ASSERT_EQ(walls.size(), 1u);
  EXPECT_EQ(node_element(g, g.node_of(NodeIdOfFace(g, walls[0]))).volume_sense(), 1);
}

TEST_F(GraphTest, PyramidApexJoinsTwoOppositeFaces) {
  const MOD_BODY body(fixtures::makePyramid(0.02, 0.01));
  UdfPartGraph g(body);
  ASSERT_EQ(g.number_of_nodes(), 5);
  // The pyramid has eight edges, four round the base and four slanted; the ninth arc comes from
  // the apex, where four edges meet.
  ASSERT_EQ(g.number_of_edges(), 9);
  // The side faces in order round the base; opposite ones share no edge.
  std::vector<int> sides;
  for (const int f : Faces(body)) {
    // The base lies low, so a face whose box reaches above 0.005 is a side face.
    if (MOD_FACE(f).get_box().high().z() > 0.005) sides.push_back(NodeIdOfFace(g, f));
  }
  ASSERT_EQ(sides.size(), 4u);
  int crossings = 0;
  for (std::size_t i = 0; i < sides.size(); ++i) {
    // Starting at i + 1 takes each of the six pairs once: four neighbouring pairs and two opposite
    // ones, of which only one gets an arc.
    for (std::size_t j = i + 1; j < sides.size(); ++j) {
      const int arcs = ArcsBetween(g, sides[i], sides[j]);
      EXPECT_LE(arcs, 1);
      crossings += arcs;
    }
  }
  // Four arcs along the slanted edges, one across the apex.
  EXPECT_EQ(crossings, 5);
  int vertexArcs = 0;
  for (const udf_arc_record* r : g.arc_records()) {
    const udf_node a = node_element(g, r->edge.source()), b = node_element(g, r->edge.target());
    // Faces with a common edge are passed over, which leaves the arc made at the vertex.
    if (MOD_FACE(a.face()).find_common_coedge(b.face()).data() != 0) continue;
    ++vertexArcs;
    EXPECT_EQ(r->element.convexity(), 0);
  }
  EXPECT_EQ(vertexArcs, 1);
}

TEST_F(GraphTest, NothingIsLeftOnTheModelAfterABuild) {
  const MOD_BODY body(fixtures::makeSamplePart());
  { UdfPartGraph g(body); }
  MODENT_LIST faces, edges;
  (void)body.all_faces(faces);
  (void)body.all_edges(edges);
  // The graph has already gone out of scope, so what it put on faces and edges while building must
  // be gone by now.
  for (int i = 0; i < faces.num_ents(); ++i) {
    const MDLEntity face(faces.get(i));
    EXPECT_FALSE(MDLAttrib::FindAttrib(face, *UdfEntityIdAttribDef()));
    EXPECT_EQ(QueryFRUtilFaceAttrib(MOD_FACE(faces.get(i))), nullptr);
  }
  for (int i = 0; i < edges.num_ents(); ++i) {
    EXPECT_EQ(QueryFRUtilEdgeAttrib(MOD_EDGE(edges.get(i))), nullptr);
  }
}

TEST_F(GraphTest, PartRecordsClaimsAndTheEdgesOfTwoRuns) {
  // A slot open at the front splits the top's front edge into two runs with the front face.
  const PK_BODY_t block = fixtures::makeBlock(0.1, 0.06, 0.01);
  // The slot stops at y = 0.02 and z = 0.005, so the top stays one face behind it and the front
  // stays one face below it. Their common edge is cut in two, which gives two arcs between the
  // same pair of nodes.
  ASSERT_EQ(fixtures::cutBox(block, 0.04, -0.001, 0.005, 0.06, 0.02, 0.011), 0);
  UdfPart part(block);
  ASSERT_TRUE(part.graph);
  const MOD_BODY body(block);
  const int top = NodeIdOfFace(*part.graph, FaceFlatAt(body, 2, 0.01));
  const int front = NodeIdOfFace(*part.graph, FaceFlatAt(body, 1, 0.0));
  std::vector<GTL::edge> runs;
  for (const GTL::edge& e : part.graph->all_edges()) {
    const int s = e.source().id(), t = e.target().id();
    if ((s == top && t == front) || (s == front && t == top)) runs.push_back(e);
  }
  ASSERT_EQ(runs.size(), 2u);
  AFRList<int> edges;
  // The entry put in first shows that edges_of_arcs appends: one old entry and one edge for each
  // run make three.
  edges.push(-1);
  part.edges_of_arcs(runs, edges);
  ASSERT_EQ(edges.num_entry(), 3);
  EXPECT_EQ(edges[0], -1);
  EXPECT_NE(edges[1], edges[2]);

  const std::vector<GTL::node> feature = {part.graph->node_of(top), part.graph->node_of(front)};
  part.graph->claim_nodes(feature);
  for (const GTL::node& n : part.graph->all_nodes()) {
    EXPECT_EQ(part.graph->is_claimed(n), n.id() == top || n.id() == front);
  }
  AFRList<int> faces;
  // The nodes are passed in the reverse of the claimed order, and the faces must follow the order
  // passed, so the front comes first.
  part.faces_of_nodes({feature[1], feature[0]}, faces);
  ASSERT_EQ(faces.num_entry(), 2);
  EXPECT_EQ(faces[0], FaceFlatAt(body, 1, 0.0));
  part.rebuild();
  // Nodes are read again from part.graph after the rebuild, and none may still carry a claim.
  for (const GTL::node& n : part.graph->all_nodes()) EXPECT_FALSE(part.graph->is_claimed(n));

  // A sphere has one face and no edges, so it gives a single node without arcs.
  UdfPart sphere(fixtures::makeSphere(0.01));
  EXPECT_EQ(sphere.node_count(), 1);
  EXPECT_EQ(sphere.graph->number_of_edges(), 0);
  // A part made without a body must answer 0.
  EXPECT_EQ(UdfPart().node_count(), 0);
}

}  // namespace
}  // namespace fr::userfeature_test
