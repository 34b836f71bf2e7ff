// Real parts from the shared corpus: the host program's blends command answers on each.

#include "InspectRun.h"
#include "Json.h"
#include "KernelTestSupport.h"
#include "fixtures/CorpusParts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace fr::kernel_test {
namespace {

TEST(BlendsCorpus, AnswersOnEveryPart) {
  if (corpusSteps().empty()) GTEST_SKIP() << "no corpus";
  for (const std::string& file : corpusSteps()) {
    SCOPED_TRACE(file);
    const ToolRun run = runFabscape("blends --quiet " + file);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    std::string error;
    const Json document = Json::Parse(run.out, &error);
    ASSERT_FALSE(document.IsMissing()) << error;
    ASSERT_GT(document["bodies"].size(), 0u);
    // Every chain is in a cluster, and every cluster's chains are chains of the body.
    for (const Json& body : document["bodies"].Items()) {
      std::vector<double> clustered;
      for (const Json& cluster : body["clusters"].Items()) {
        for (double chain : cluster["chains"].Numbers()) clustered.push_back(chain);
      }
      std::vector<double> chains;
      for (const Json& chain : body["chains"].Items()) chains.push_back(chain["id"].Number());
      std::sort(clustered.begin(), clustered.end());
      EXPECT_EQ(clustered, chains);
    }
  }
}

// FTC-11's two ring fillets are cliff chains that surgery takes: both go by surgery, and the
// report says so.
TEST(BlendsCorpus, SuppressionNamesTheRoadEachChainTook) {
  std::string ftc11;
  for (const std::string& file : corpusSteps()) {
    if (file.find("ftc_11") != std::string::npos) ftc11 = file;
  }
  if (ftc11.empty()) GTEST_SKIP() << "no FTC-11 in the corpus";
  const ToolRun run = runFabscape("blends --quiet --suppress " + ftc11);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const Json document = Json::Parse(run.out);
  std::vector<std::string> roads;
  for (const Json* by : document.FindAll("by")) roads.push_back(by->String());
  EXPECT_EQ(roads, (std::vector<std::string>{"surgery", "surgery"})) << run.out;
}

// What -o writes reads back through the same host with the suppressed body's face count and
// volume, in both formats; the first part's BRep holds surfaces trimmed one way only.
TEST(BlendsCorpus, SuppressedPartsReadBack) {
  struct Case {
    const char* folder;
    const char* part;
    const char* extension;
  };
  const Case cases[] = {{"milled", "2lD06EZjpMB6kDapojLsUDk5X2Iq8Zrjz4TlrYUo.stp", ".brep"},
                        {"nist", "nist_ftc_11_asme1_rb.stp", ".stp"},
                        {"milled", "1_true.stp", ".brep"},
                        {"milled", "3_true.stp", ".step"}};
  int tried = 0;
  for (const Case& c : cases) {
    std::string file;
    for (const std::string& f : fixtures::corpusSteps(c.folder)) {
      if (f.substr(f.find_last_of('/') + 1) == c.part) file = f;
    }
    if (file.empty()) continue;
    ++tried;
    SCOPED_TRACE(file);
    const std::string written = tempPath(std::string("read-back") + c.extension);
    std::remove(written.c_str());
    const ToolRun run = runFabscape("blends --quiet --suppress -o " + written + " " + file);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<double> faces = numbersAfter(run.out, "result\": {\"faces");
    const std::vector<double> volumes = numbersAfter(run.out, "volume");
    ASSERT_FALSE(faces.empty()) << run.out;
    const ToolRun back = runFabscape("inspect " + written);
    ASSERT_EQ(back.exitCode, 0) << back.err;
    EXPECT_EQ(numbersAfter(back.out, "faces"), faces);
    const std::vector<double> backVolumes = numbersAfter(back.out, "volume");
    ASSERT_EQ(backVolumes.size(), volumes.size());
    for (size_t i = 0; i < volumes.size(); ++i) {
      EXPECT_NEAR(backVolumes[i], volumes[i], 1e-6 * std::fabs(volumes[i]));
    }
    std::remove(written.c_str());
  }
  if (tried == 0) GTEST_SKIP() << "no corpus";
}

}  // namespace
}  // namespace fr::kernel_test
