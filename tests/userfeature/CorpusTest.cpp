// Real parts from the shared corpus: the part graph has a node per face and joins every two
// faces that share an edge, leaves nothing on the model, and its text reads back whole. A
// separate binary, labelled "corpus".

#include "UserFeatureTestSupport.h"
#include "fixtures/CorpusParts.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLEdge.h"
#include "userfeature/UdfAttribs.h"
#include "userfeature/UdfPartGraph.h"

#include <set>
#include <string>
#include <utility>

namespace fr::userfeature_test {
namespace {

using CorpusTest = UdfSessionTest;

void CheckPart(const std::string& file) {
  SCOPED_TRACE(file);
  const std::vector<int> bodies = fixtures::readBodies(file);
  ASSERT_FALSE(bodies.empty());
  const MOD_BODY body(bodies.front());
  UdfPartGraph g(body);
  const std::vector<int> faces = Faces(body);
  ASSERT_EQ(g.number_of_nodes(), static_cast<int>(faces.size()));

  std::set<std::pair<int, int>> joined;
  for (const GTL::edge& e : g.all_edges()) {
    const int a = node_element(g, e.source()).face().data();
    const int b = node_element(g, e.target()).face().data();
    joined.insert({std::min(a, b), std::max(a, b)});
  }
  MODENT_LIST edges;
  (void)body.all_edges(edges);
  int shared = 0;
  for (int i = 0; i < edges.num_ents(); ++i) {
    const MOD_COEDGE c = MOD_EDGE(edges.get(i)).coedge();
    const int a = c.owner_face().data(), b = c.owner_face_partner().data();
    if (a == 0 || b == 0 || a == b) continue;
    ++shared;
    EXPECT_TRUE(joined.count({std::min(a, b), std::max(a, b)})) << "faces " << a << ", " << b;
    EXPECT_FALSE(MDLAttrib::FindAttrib(MDLEntity(a), *UdfEntityIdAttribDef()));
  }
  EXPECT_GT(shared, 0);

  const std::string text = Written([&](std::FILE* f) { g.write(f); });
  udf_graph back;
  std::FILE* in = Reading(text);
  std::string fault;
  EXPECT_EQ(back.read(in, &fault), 1) << fault;
  std::fclose(in);
  EXPECT_EQ(back.number_of_nodes(), g.number_of_nodes());
  EXPECT_EQ(back.number_of_edges(), g.number_of_edges());
}

TEST_F(CorpusTest, NistParts) {
  const std::vector<std::string> parts = fixtures::corpusSteps("nist");
  if (parts.empty()) GTEST_SKIP() << "no corpus";
  for (const std::string& part : parts) CheckPart(part);
}

TEST_F(CorpusTest, MfcadBlocks) {
  const std::vector<std::string> parts = fixtures::corpusSteps("mfcad");
  if (parts.empty()) GTEST_SKIP() << "no corpus";
  for (std::size_t i = 0; i < parts.size(); i += 3) CheckPart(parts[i]);
}

}  // namespace
}  // namespace fr::userfeature_test
