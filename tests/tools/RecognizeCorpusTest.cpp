// Real parts from the shared corpus: the host program's recognize command ends without error
// on every NIST part, one part per test.

#include "InspectRun.h"
#include "Json.h"
#include "KernelTestSupport.h"
#include "fixtures/CorpusParts.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace fr::kernel_test
