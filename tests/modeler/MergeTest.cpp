// Merging the topology an edit leaves redundant: an edge between faces on one surface, and
// the vertices where the edges round it now run on along one curve.

#include "ModelerTestSupport.h"
#include "base/geometry/FRInterval.h"
#include "fixtures/ModelFixtures.h"
#include "fixtures/ModifyFixtures.h"
#include "kernel/pk.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLEdge.h"

namespace fr::modeler_test {
namespace {

class Merge : public ModelerTest {};

// A unit block whose top is split by a line across it: one edge more on the top, and each
// edge it ends on split in two at a new vertex.
MOD_BODY splitBlock(MODENT_LIST& added) {
  MOD_BODY block(fixtures::makeBox(0, 0, 0, 1, 1, 1));
  PK_LINE_sf_t sf{};
  sf.basis_set.location = PK_VECTOR_t{{0.5, -1, 1}};
  sf.basis_set.axis = PK_VECTOR_t{{0, 1, 0}};
  PK_LINE_t line = 0;
  EXPECT_EQ(PK_LINE_create(&sf, &line), 0);
  MODENT_LIST vertices;
  EXPECT_EQ(block.imprintCurveOnWireBody(MOD_CURVE(line), FRInterval(0.0, 3.0), added, vertices),
            1);
  return block;
}

struct Counts {
  int faces, edges, vertices;
};

Counts countsOf(const MOD_BODY& body) {
  MODENT_LIST edges, vertices;
  (void)body.all_edges(edges);
  (void)body.all_vertices(vertices);
  return {body.num_faces(), edges.num_ents(), vertices.num_ents()};
}

TEST_F(Merge, EdgeListsMergeTheirEdgesAndTheVerticesAtTheirEnds) {
  struct Case {
    const char* name;
    int (MOD_BODY::*merge)(MODENT_LIST&) const;
    Counts after;
  };
  // Split: 7 faces, 15 edges, 10 vertices. The vertices merge only once the edge has gone
  // (while it stands, three edges meet at each).
  const Case cases[] = {
      {"edges", &MOD_BODY::merge_edgelist, {6, 14, 10}},
      {"edges and vertices", &MOD_BODY::merge_edgevertexlist, {6, 12, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MODENT_LIST added;
    const MOD_BODY block = splitBlock(added);
    ASSERT_EQ(added.num_ents(), 1);
    const Counts split = countsOf(block);
    ASSERT_EQ(split.faces, 7);
    ASSERT_EQ(split.edges, 15);
    ASSERT_EQ(split.vertices, 10);
    EXPECT_EQ((block.*c.merge)(added), 1);
    const Counts merged = countsOf(block);
    EXPECT_EQ(merged.faces, c.after.faces);
    EXPECT_EQ(merged.edges, c.after.edges);
    EXPECT_EQ(merged.vertices, c.after.vertices);
    EXPECT_EQ(block.check(), 1);
    EXPECT_NEAR(fixtures::measuredVolume(block.data()), 1.0, 1e-9);
  }
}

TEST_F(Merge, EdgeAndVertexMergeLeavesEverythingElse) {
  // The top and the bottom split alike; only the top's edge is merged.
  MODENT_LIST top;
  const MOD_BODY block = splitBlock(top);
  PK_LINE_sf_t sf{};
  sf.basis_set.location = PK_VECTOR_t{{0.5, -1, 0}};
  sf.basis_set.axis = PK_VECTOR_t{{0, 1, 0}};
  PK_LINE_t line = 0;
  ASSERT_EQ(PK_LINE_create(&sf, &line), 0);
  MODENT_LIST bottom, vertices;
  ASSERT_EQ(block.imprintCurveOnWireBody(MOD_CURVE(line), FRInterval(0.0, 3.0), bottom, vertices),
            1);
  ASSERT_EQ(bottom.num_ents(), 1);
  MODENT_LIST faces;
  (void)block.all_faces(faces);
  ASSERT_EQ(faces.num_ents(), 8);
  EXPECT_EQ(block.merge_edgevertexlist(top), 1);
  const Counts merged = countsOf(block);
  EXPECT_EQ(merged.faces, 7);
  EXPECT_EQ(merged.edges, 15);
  EXPECT_EQ(merged.vertices, 10);
  // The bottom's edge and every face but one of the top's keep their tags.
  MODENT_LIST edges, after;
  (void)block.all_edges(edges);
  (void)block.all_faces(after);
  EXPECT_TRUE(edges.find(bottom.get(0)));
  int kept = 0;
  for (int i = 0; i < faces.num_ents(); ++i) kept += after.find(faces.get(i)) ? 1 : 0;
  EXPECT_EQ(kept, 7);
  EXPECT_EQ(block.check(), 1);
}

TEST_F(Merge, EdgeAndVertexMergeOnASheet) {
  // Two squares knitted along x = 1: their common edge and its ends go.
  MOD_BODY sheet(fixtures::makeRectSheet(0, 0, 1, 1, 0));
  ASSERT_EQ(sheet.stitch(MOD_BODY(fixtures::makeRectSheet(1, 0, 2, 1, 0)), 0), 1);
  MODENT_LIST edges, common;
  (void)sheet.all_edges(edges);
  for (int i = 0; i < edges.num_ents(); ++i) {
    const MOD_EDGE edge(edges.get(i));
    if (edge.start_pos().x() == 1.0 && edge.end_pos().x() == 1.0) common.add(edges.get(i));
  }
  ASSERT_EQ(common.num_ents(), 1);
  EXPECT_EQ(sheet.merge_edgevertexlist(common), 1);
  const Counts merged = countsOf(sheet);
  EXPECT_EQ(merged.faces, 1);
  EXPECT_EQ(merged.edges, 4);
  EXPECT_EQ(merged.vertices, 4);
}

}  // namespace
}  // namespace fr::modeler_test
