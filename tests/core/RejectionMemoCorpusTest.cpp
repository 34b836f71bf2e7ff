// On corpus parts where the loop meets the same candidate again before the part changes
// (two MFCAD blocks and a NIST part), the memo turns those down without building them, and
// the run's features, faces, solids and result body are those of a run without it.

#include "CoreTestSupport.h"
#include "RejectionMemoSupport.h"
#include "fixtures/CorpusParts.h"

#include <string>
#include <vector>

namespace fr::core_test {
namespace {

class RejectionMemoCorpus : public CoreTest, public testing::WithParamInterface<std::string> {};

TEST_P(RejectionMemoCorpus, TurnsDownRepeatsAndGivesTheSameRun) {
  const std::vector<int> bodies =
      fixtures::readBodies(std::string(FR_CORPUS_DIR) + "/" + GetParam());
  ASSERT_FALSE(bodies.empty()) << GetParam();
  EXPECT_GT(ExpectTheSameRunWithAndWithoutTheMemo(bodies[0]).remembered, 0);
}

INSTANTIATE_TEST_SUITE_P(Parts, RejectionMemoCorpus,
                         testing::Values("mfcad/4-4-19.step", "mfcad/12-12-19.step",
                                         "nist/nist_ctc_01_asme1_rd.stp"),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return fixtures::corpusPartName(info.param);
                         });

}  // namespace
}  // namespace fr::core_test
