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
  size_t n = 0;
  for (size_t at = run.out.find("\"by\": \"surgery\""); at != std::string::npos;
       at = run.out.find("\"by\": \"surgery\"", at + 1)) {
    ++n;
  }
  EXPECT_EQ(n, 2u) << run.out;
  EXPECT_EQ(run.out.find("face deletion"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace fr::kernel_test
