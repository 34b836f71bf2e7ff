// Real parts from the shared corpus: the host program's inspect command on each, against
// what the kernel finds in this process.

#include "InspectRun.h"
#include "Json.h"
#include "KernelTestSupport.h"
#include "fixtures/CorpusLabels.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace fr::kernel_test {
namespace {

// Both tests run a part through the host program and compare its JSON with a second source, the
// kernel in this process or the part's label file. A skip in SetUp keeps gtest from running the
// test body, so the tests need no corpus check of their own.
class InspectCorpus : public testing::Test {
 protected:
  void SetUp() override {
    if (corpusSteps().empty()) GTEST_SKIP() << "no corpus";
    ASSERT_EQ(PK_SESSION_reset(), 0);
  }
};

TEST_F(InspectCorpus, InspectReadsEveryPartWithInvariantsAndPositiveVolumes) {
  // A failed ASSERT ends the whole test, so the parts after the first such failure are not tried.
  for (const std::string& file : corpusSteps()) {
    SCOPED_TRACE(file);
    const ToolRun run = runFabscape("inspect " + file);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    std::string error;
    const Json document = Json::Parse(run.out, &error);
    ASSERT_FALSE(document.IsMissing()) << error;
    const Json& answered = document["bodies"];
    // Without this, an answer with no bodies would pass the volume loop unchecked.
    ASSERT_GT(answered.size(), 0u);
    for (const Json& body : answered.Items()) EXPECT_GT(body["volume"].Number(), 0);
    // The same counts as the kernel gives in this process.
    int n = 0;
    PK_PART_t* parts = nullptr;
    ASSERT_EQ(PK_PART_receive(file.c_str(), nullptr, &n, &parts), 0);
    // The tags are copied so that the kernel's array is freed before an ASSERT can return.
    const std::vector<int> bodies(parts, parts + n);
    PK_MEMORY_free(parts);
    ASSERT_EQ(answered.size(), bodies.size());
    // Bodies are matched by position, so the program must list them in the order the kernel
    // received them; the size check above keeps both indices in range.
    for (size_t i = 0; i < bodies.size(); ++i) {
      EXPECT_EQ(brokenInvariant(bodies[i]), "");
      const Counts c = countsOf(bodies[i]);
      EXPECT_EQ(answered[i]["faces"].Number(), c.faces);
      EXPECT_EQ(answered[i]["edges"].Number(), c.edges);
      // Every bounding box holds the body's vertices.
      PK_BOX_t box{};
      ASSERT_EQ(PK_TOPOL_find_box(bodies[i], &box), 0);
      for (PK_VERTEX_t v : vertices(bodies[i])) {
        const PK_VECTOR_t p = positionOf(v);
        for (int k = 0; k < 3; ++k) {
          // The box holds its three lows and then its three highs: for y, k = 1, the bounds are
          // coord[1] and coord[4].
          EXPECT_GE(p.coord[k], box.coord[k] - 1e-7);
          EXPECT_LE(p.coord[k], box.coord[k + 3] + 1e-7);
        }
      }
    }
    // SetUp resets the session once per test, not per part, so each part's bodies are deleted
    // before the next is read.
    ASSERT_EQ(PK_ENTITY_delete(n, bodies.data()), 0);
  }
}

TEST_F(InspectCorpus, InspectPrintsTheNamesTheFileGave) {
  const std::string corpus = FR_CORPUS_DIR;
  const std::string part = corpus + "/mfcad/0-0-19.step";
  const ToolRun run = runFabscape("inspect --faces " + part);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto labels = fixtures::readFaceLabels(corpus + "/mfcad/0-0-19.labels.json");
  ASSERT_FALSE(labels.classByFaceName.empty());
  const Json document = Json::Parse(run.out);
  std::map<std::string, int> named;
  for (const Json* name : document.FindAll("name")) ++named[name->String()];
  // A key the program did not print is inserted here with count 0, and one printed twice counts 2,
  // so both fail.
  for (const auto& [key, cls] : labels.classByFaceName) EXPECT_EQ(named[key], 1) << key;
  // Unnamed faces print no name at all.
  const ToolRun sample = runFabscape("inspect --faces");
  ASSERT_EQ(sample.exitCode, 0) << sample.err;
  EXPECT_TRUE(Json::Parse(sample.out).FindAll("name").empty());
}

}  // namespace
}  // namespace fr::kernel_test
