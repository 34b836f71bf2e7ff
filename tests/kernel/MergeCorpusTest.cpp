// The first merge of real parts, as read, against the library's own whole merge of them: the
// same faces in the same order, though only some of them go to the library's unifier.

#include "KernelTestSupport.h"
#include "fixtures/CorpusParts.h"
#include "fixtures/MergeFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fr::kernel_test {
namespace {

TEST(MergeCorpusTest, ReadPartsMergeAsTheLibraryMergesThemWhole) {
  const std::vector<std::string> parts = fixtures::corpusSteps("nist");
  if (parts.empty()) GTEST_SKIP() << "no corpus";
  for (const std::string& file : parts) {
    SCOPED_TRACE(file);
    ASSERT_EQ(PK_SESSION_reset(), PK_ERROR_no_errors);
    std::vector<int> bodies;
    (void)receivePart(file, &bodies);
    ASSERT_EQ(bodies.size(), 1u);
    const std::vector<fixtures::FaceSummary> expected =
        fixtures::libraryMergeSummaries(bodies[0]);
    ASSERT_EQ(PK_TOPOL_delete_redundant(bodies[0]), PK_ERROR_no_errors);
    const std::vector<fixtures::FaceSummary> merged = fixtures::faceSummaries(bodies[0]);
    EXPECT_EQ(fixtures::summaryDifference(merged, expected, 1e-12), "");
  }
}

}  // namespace
}  // namespace fr::kernel_test
