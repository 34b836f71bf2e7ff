// Real parts from the shared corpus: the host program's recognize command ends without error
// on every NIST part, one part per test.

#include "InspectRun.h"
#include "KernelTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace fr::kernel_test {
namespace {

std::vector<std::string> NistSteps() {
  std::vector<std::string> out;
  for (const std::string& file : corpusSteps()) {
    if (file.find("/nist/") != std::string::npos) out.push_back(file);
  }
  std::sort(out.begin(), out.end());
  return out;
}

class RecognizeCorpus : public testing::TestWithParam<std::string> {};

TEST_P(RecognizeCorpus, EndsWithoutError) {
  const ToolRun run = runFabscape("recognize --quiet " + GetParam());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_NE(run.out.find("\"errors\": []"), std::string::npos);
  EXPECT_GT(numbersAfter(run.out, "type_code").size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Nist, RecognizeCorpus, testing::ValuesIn(NistSteps()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param.substr(info.param.rfind('/') + 1);
                           name = name.substr(0, name.find('.'));
                           for (char& ch : name) {
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(RecognizeCorpus);

}  // namespace
}  // namespace fr::kernel_test
