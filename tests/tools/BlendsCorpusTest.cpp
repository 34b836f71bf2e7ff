// Real parts from the shared corpus: the host program's blends command answers on each.

#include "InspectRun.h"
#include "Json.h"
#include "KernelTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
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

}  // namespace
}  // namespace fr::kernel_test
