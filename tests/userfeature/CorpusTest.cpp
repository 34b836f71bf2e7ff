// Real parts from the shared corpus: the part graph has a node per face and joins every two
// faces that share an edge, leaves nothing on the model, and its text reads back whole; a
// template made from a labelled rectangular pocket finds that pocket and nothing that is no
// rectangular pocket. A separate binary, labelled "corpus".

#include "RecognitionTestSupport.h"
#include "UserFeatureTestSupport.h"
#include "fixtures/CorpusParts.h"
#include "kernel/fr_kernel.h"
#include "kernel/pk.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLEdge.h"
#include "userfeature/UdfAttribs.h"
#include "userfeature/UdfFacesetTemplate.h"
#include "userfeature/UdfFeature.h"
#include "userfeature/UdfPartGraph.h"
#include "userfeature/UdfRecognition.h"

#include <algorithm>
#include <map>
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

// The class of each face of a labelled part: its name in the file.
std::map<int, std::string> LabelsOf(const MOD_BODY& body) {
  std::map<int, std::string> labels;
  for (const int f : Faces(body)) {
    char* name = nullptr;
    if (FR_KERNEL_ask_face_name(f, &name) == PK_ERROR_no_errors && name) labels[f] = name;
    PK_MEMORY_free(name);
  }
  return labels;
}

TEST_F(CorpusTest, ARectangularPocketTemplateFindsRectangularPocketsOnly) {
  // The class of a rectangular pocket's faces in the labelled parts.
  const std::string kRectangularPocket = "14";
  const std::string dir = std::string(FR_CORPUS_DIR) + "/milled/";
  const std::vector<int> source = fixtures::readBodies(dir + "6_true.stp");
  if (source.empty()) GTEST_SKIP() << "no corpus";
  const MOD_BODY body(source.front());
  const std::map<int, std::string> labels = LabelsOf(body);
  std::vector<int> pocket;
  for (const auto& [face, label] : labels) {
    if (label == kRectangularPocket) pocket.push_back(face);
  }
  ASSERT_EQ(pocket.size(), 5u);
  const std::unique_ptr<UdfFacesetTemplate> t = MakeTemplate(body.data(), pocket, "RECT_POCKET");
  ASSERT_TRUE(t);
  AFRList<UdfTemplateBase*> templates;
  templates.append(t.get());

  for (const char* part : {"6_true.stp", "1_true.stp", "2_true.stp", "3_true.stp"}) {
    SCOPED_TRACE(part);
    const std::vector<int> bodies = fixtures::readBodies(dir + part);
    ASSERT_FALSE(bodies.empty());
    const std::map<int, std::string> partLabels = LabelsOf(MOD_BODY(bodies.front()));
    AFRList<UdfFeatureBase*> found;
    EXPECT_TRUE(UdfRecognizeTemplates(bodies.front(), templates, found).IsOk());
    int pockets = 0;
    for (const auto& [face, label] : partLabels) pockets += label == kRectangularPocket;
    // One instance per labelled pocket (five faces each), every face of it labelled so.
    EXPECT_EQ(found.num_entry() * 5, pockets);
    for (int i = 0; i < found.num_entry(); ++i) {
      AFRList<int> faces;
      found[i]->GetFeatureFaces(faces);
      EXPECT_EQ(faces.num_entry(), 5);
      for (int k = 0; k < faces.num_entry(); ++k) {
        const auto label = partLabels.find(faces[k]);
        EXPECT_TRUE(label != partLabels.end() && label->second == kRectangularPocket)
            << "face " << faces[k];
      }
    }
    (void)UdfDeleteFeatures(found);
  }
}

}  // namespace
}  // namespace fr::userfeature_test
