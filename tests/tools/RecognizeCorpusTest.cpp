// Real parts from the shared corpus: the host program's recognize command ends without error
// on every NIST part, one part per test.

#include "InspectRun.h"
#include "Json.h"
#include "KernelTestSupport.h"
#include "fixtures/CorpusParts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fr::kernel_test {
namespace {

class RecognizeCorpus : public testing::TestWithParam<std::string> {};

TEST_P(RecognizeCorpus, EndsWithoutError) {
  const ToolRun run = runFabscape("recognize --quiet " + GetParam());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  std::string error;
  const Json document = Json::Parse(run.out, &error);
  ASSERT_FALSE(document.IsMissing()) << error;
  ASSERT_GT(document["bodies"].size(), 0u);
  size_t features = 0;
  for (const Json& body : document["bodies"].Items()) {
    // A floor the pocket recogniser cannot read after the core's pass is the one notice a
    // finished run may carry.
    for (const Json& e : body["errors"].Items()) {
      EXPECT_EQ(e["name"].String(), "MCPOCKET_RECOGNITION_FAILED_insufficient_data") << run.out;
    }
    features += body["features"].size();
  }
  // Every NIST test part has machined holes.
  EXPECT_GT(features, 0u);
}

INSTANTIATE_TEST_SUITE_P(Nist, RecognizeCorpus, testing::ValuesIn(fixtures::corpusSteps("nist")),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return fixtures::corpusPartName(info.param);
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(RecognizeCorpus);

// A cutter head's three like slots, each through a 3 mm plate and 5 mm wide with a round end
// drawn as two quarter cylinders. Each slot has its two walls and both quarters for its side
// fillets: the recogniser's copy merged the quarters of each end into one face, and the slots
// found after the first merge kept only the quarter that face stayed linked to, so two of the
// three came without their round end.
TEST(RecognizeCorpusPart, LikeSlotsEachKeepTheirRoundEnd) {
  const std::string path = std::string(FR_CORPUS_DIR) + "/milled/01_02_13-Cutter_head.step";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "no corpus";
  const ToolRun run = runFabscape("recognize --quiet '" + path + "'");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const Json document = Json::Parse(run.out);
  const Json& features = document["bodies"][0]["features"];
  ASSERT_EQ(features.size(), 3u);
  for (const Json& slot : features.Items()) {
    SCOPED_TRACE(slot["faces"].Text());
    EXPECT_EQ(slot["type"].String(), "slot");
    EXPECT_EQ(slot["walls"].size(), 2u);
    EXPECT_EQ(slot["fillets"]["side"].size(), 2u);
    EXPECT_EQ(slot["faces"].size(), 4u);
    EXPECT_NEAR(slot["depth"].Number(), 0.003, 1e-9);
  }
}

}  // namespace
}  // namespace fr::kernel_test
