// The merges of real parts, as read and after faces grown over, against the library's own
// whole merge of them: the same faces in the same order, though only some of them go to the
// library's unifier.

#include "KernelTestSupport.h"
#include "fixtures/CorpusParts.h"
#include "fixtures/MergeFixtures.h"
#include "fixtures/ModifyFixtures.h"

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

// A milled part's two chamfers grown over in turn, each followed by a merge: the second,
// of a body merged before, only round what the deletion changed. Each gives what merging a
// copy of the body, never merged, gives, and what the library's whole merge gives: that
// leaves a curve of three faces a period away each time, and they are merged again with those
// faces' edges and vertices kept.
TEST(MergeCorpusTest, FaceDeletionsOfAReadPartMergeAsACopyMergedWholeDoes) {
  std::string file;
  for (const std::string& path : fixtures::corpusSteps("milled")) {
    if (path.find("engine_mount") != std::string::npos) file = path;
  }
  if (file.empty()) GTEST_SKIP() << "no corpus";
  ASSERT_EQ(PK_SESSION_reset(), PK_ERROR_no_errors);
  std::vector<int> bodies;
  (void)receivePart(file, &bodies);
  ASSERT_EQ(bodies.size(), 1u);
  // The chamfers by their middles: one the full height of a corner, one along a rib's top.
  const double middles[2][3] = {{-0.01838, -0.038, 0.048}, {-0.0309, -0.0105, 0.037}};
  const int breaking[2] = {3, 3};
  for (int k = 0; k < 2; ++k) {
    const double* at = middles[k];
    const PK_FACE_t chamfer = fixtures::faceAt(bodies[0], at[0], at[1], at[2]);
    ASSERT_NE(chamfer, 0);
    int n = 0;
    PK_BODY_t* made = nullptr;
    ASSERT_EQ(PK_FACE_delete(1, &chamfer, PK_FACE_heal_grow, PK_LOGICAL_false, PK_LOGICAL_false,
                             &n, &made, nullptr),
              PK_ERROR_no_errors);
    PK_MEMORY_free(made);
    int broken = -1;
    const std::vector<fixtures::FaceSummary> expected =
        fixtures::libraryMergeKeepingBrokenSummaries(bodies[0], &broken);
    EXPECT_EQ(broken, breaking[k]);
    // A copy is not known merged: it is merged over the whole body.
    PK_BODY_t copy = 0;
    ASSERT_EQ(PK_ENTITY_copy(bodies[0], &copy), PK_ERROR_no_errors);
    ASSERT_EQ(PK_TOPOL_delete_redundant(bodies[0]), PK_ERROR_no_errors);
    ASSERT_EQ(PK_TOPOL_delete_redundant(copy), PK_ERROR_no_errors);
    const std::vector<fixtures::FaceSummary> merged = fixtures::faceSummaries(bodies[0]);
    EXPECT_EQ(fixtures::summaryDifference(merged, fixtures::faceSummaries(copy), 1e-12), "");
    EXPECT_EQ(fixtures::summaryDifference(merged, expected, 1e-12), "");
    ASSERT_EQ(PK_ENTITY_delete(1, &copy), PK_ERROR_no_errors);
    int faults = -1;
    PK_check_fault_t* found = nullptr;
    ASSERT_EQ(PK_BODY_check(bodies[0], nullptr, &faults, &found), PK_ERROR_no_errors);
    PK_MEMORY_free(found);
    EXPECT_EQ(faults, 0);
  }
}

}  // namespace
}  // namespace fr::kernel_test
