// On corpus parts where the loop meets the same candidate again before the part changes
// (an MFCAD block), the memo turns those down without building them, and the run's features,
// faces, solids and result body are those of a run without it.

#include "CoreTestSupport.h"
#include "RejectionMemoSupport.h"
#include "fixtures/CorpusParts.h"

#include <string>
#include <vector>

namespace fr::core_test {
namespace {

class RejectionMemoCorpus : public CoreTest, public testing::WithParamInterface<std::string> {};

// The parts whose runs meet a candidate again, as far as the corpus at hand holds them.
std::vector<std::string> PartsMeetingRepeats() {
  std::vector<std::string> parts;
  for (const std::string& path : fixtures::corpusSteps()) {
    for (const std::string name : {"/12-12-19.step"}) {
      if (path.size() >= name.size() &&
          path.compare(path.size() - name.size(), name.size(), name) == 0)
        parts.push_back(path);
    }
  }
  return parts;
}

TEST_P(RejectionMemoCorpus, TurnsDownRepeatsAndGivesTheSameRun) {
  const std::vector<int> bodies = fixtures::readBodies(GetParam());
  ASSERT_FALSE(bodies.empty()) << GetParam();
  EXPECT_GT(ExpectTheSameRunWithAndWithoutTheMemo(bodies[0]).remembered, 0);
}

INSTANTIATE_TEST_SUITE_P(Parts, RejectionMemoCorpus, testing::ValuesIn(PartsMeetingRepeats()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return fixtures::corpusPartName(info.param);
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(RejectionMemoCorpus);

}  // namespace
}  // namespace fr::core_test
