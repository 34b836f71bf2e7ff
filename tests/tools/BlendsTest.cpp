// The host program's blends command, run as a user runs it: the sample part's fillet and
// chamfer with their sizes, and a clear refusal of what it cannot do.

#include "InspectRun.h"
#include "KernelTestSupport.h"
#include "fixtures/PartFixtures.h"

#include <gtest/gtest.h>

namespace fr::kernel_test {
namespace {

TEST(Blends, TheSamplePartsFilletAndChamfer) {
  using P = fixtures::SamplePart;
  const ToolRun run = runFabscape("blends --quiet");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(numberAfter(run.out, "fillets"), 1);
  EXPECT_EQ(numberAfter(run.out, "chamfers"), 1);
  EXPECT_NEAR(numberAfter(run.out, "radius"), P::filletR, 1e-9);
  // The chamfer takes its distance off both faces at 45 degrees to each.
  EXPECT_NE(run.out.find("\"distances\": [0.004, 0.004]"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\"angles\": [45, 45]"), std::string::npos);
  EXPECT_NE(run.out.find("\"convexity\": \"convex\""), std::string::npos);
  // Two chains, each its own cluster.
  EXPECT_NE(run.out.find("\"clusters\": [{\"id\": 0, \"chains\": [0]}, {\"id\": 1, \"chains\": [1]}]"),
            std::string::npos);
}

TEST(Blends, RefusesWhatItCannotDo) {
  struct Case {
    const char* args;
    int exitCode;
  };
  const Case cases[] = {{"blends --suppress", 2},
                        {"blends --frobnicate", 2},
                        {"blends a.step b.step", 2},
                        {"blends /nonexistent/part.step", 1}};
  for (const Case& c : cases) {
    const ToolRun run = runFabscape(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.args;
    EXPECT_EQ(run.out, "") << c.args;
    EXPECT_NE(run.err.find("fabscape: "), std::string::npos) << c.args;
  }
}

}  // namespace
}  // namespace fr::kernel_test
