// Real parts from the shared corpus: every verb ends, the four of a part run at once, each
// under a limit only a hang reaches; a hang fails with the part's name. Sanitized, a part takes
// the four verbs some tens of seconds, so the suite takes the smallest part of each folder;
// FR_CORPUS_EVERY_PART=1 takes every part (the tools benchmark times every verb on every part).

#include "InspectRun.h"
#include "KernelTestSupport.h"
#include "fixtures/CorpusParts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fr::kernel_test {
namespace {

std::vector<std::string> partsToRun() {
  const char* every = std::getenv("FR_CORPUS_EVERY_PART");
  const bool all = every && std::string(every) == "1";
  std::vector<std::string> parts;
  for (const char* folder : {"nist", "mfcad", "milled", "turned", "sheet"}) {
    const std::vector<std::string> in = fixtures::corpusSteps(folder);
    if (all) {
      parts.insert(parts.end(), in.begin(), in.end());
    } else if (!in.empty()) {
      std::error_code error;
      parts.push_back(*std::min_element(in.begin(), in.end(), [&](const auto& a, const auto& b) {
        return std::filesystem::file_size(a, error) < std::filesystem::file_size(b, error);
      }));
    }
  }
  return parts;
}

class VerbsCorpus : public testing::TestWithParam<std::string> {};

TEST_P(VerbsCorpus, EveryVerbEnds) {
  const std::string part = "'" + GetParam() + "'";
  const std::vector<std::string> verbs = {"recognize --quiet " + part, "atomic --quiet " + part,
                                          "blends --quiet --suppress " + part,
                                          "compare --quiet " + part + " " + part};
  const std::vector<ToolRun> runs = runFabscapeAtOnce(verbs);
  for (size_t i = 0; i < verbs.size(); ++i) {
    SCOPED_TRACE("fabscape " + verbs[i]);
    EXPECT_FALSE(runs[i].timedOut) << runs[i].err;
    // A part a verb cannot handle is told as a failure (exit 1), never a crash.
    EXPECT_TRUE(runs[i].exitCode == 0 || runs[i].exitCode == 1) << runs[i].err;
    if (runs[i].exitCode == 0) {
      EXPECT_EQ(runs[i].out.rfind("{", 0), 0u);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Parts, VerbsCorpus, testing::ValuesIn(partsToRun()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return fixtures::corpusPartName(info.param) + "_" +
                                  std::to_string(info.index);
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(VerbsCorpus);

}  // namespace
}  // namespace fr::kernel_test
