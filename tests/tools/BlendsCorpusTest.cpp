// Real parts from the shared corpus: the host program's blends command answers on each.

#include "InspectRun.h"
#include "KernelTestSupport.h"

#include <gtest/gtest.h>

namespace fr::kernel_test {
namespace {

TEST(BlendsCorpus, AnswersOnEveryPart) {
  if (corpusSteps().empty()) GTEST_SKIP() << "no corpus";
  for (const std::string& file : corpusSteps()) {
    SCOPED_TRACE(file);
    const ToolRun run = runFabscape("blends --quiet " + file);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find("\"bodies\": ["), std::string::npos);
    EXPECT_NE(run.out.find("\"clusters\": "), std::string::npos);
  }
}

}  // namespace
}  // namespace fr::kernel_test
