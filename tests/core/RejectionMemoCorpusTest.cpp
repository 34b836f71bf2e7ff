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
  const std::vector<int> bodies = fixtures::readBodies(std::string(FR_CORPUS_DIR) + "/" + GetParam());
  ASSERT_FALSE(bodies.empty()) << GetParam();
  const PK_BODY_t body = bodies[0];

  const RunRecord without = RecordRun(body, false);
  const RunRecord with = RecordRun(body, true);
  ASSERT_FALSE(without.text.empty());
  EXPECT_EQ(with.text, without.text);
  EXPECT_EQ(with.counts.fills, without.counts.fills);
  EXPECT_EQ(without.counts.remembered, 0);
  EXPECT_GT(with.counts.remembered, 0);
  EXPECT_EQ(with.counts.rejectedBuilds + with.counts.remembered, without.counts.rejectedBuilds);
}

INSTANTIATE_TEST_SUITE_P(Parts, RejectionMemoCorpus,
                         testing::Values("mfcad/4-4-19.step", "mfcad/12-12-19.step",
                                         "nist/nist_ctc_01_asme1_rd.stp"),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return fixtures::corpusPartName(info.param);
                         });

}  // namespace
}  // namespace fr::core_test
