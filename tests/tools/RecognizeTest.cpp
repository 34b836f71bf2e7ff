// The host program's recognize command, run as a user runs it: the sample part's counterbored
// hole with its template and dimensions, and a clear refusal of what it cannot do.

#include "InspectRun.h"
#include "KernelTestSupport.h"
#include "fixtures/PartFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace fr::kernel_test {
namespace {

bool Has(const std::vector<double>& values, double expected) {
  return std::any_of(values.begin(), values.end(),
                     [&](double v) { return std::fabs(v - expected) < 1e-9; });
}

TEST(Recognize, TheSamplePartsCounterboredHole) {
  using P = fixtures::SamplePart;
  const ToolRun run = runFabscape("recognize --quiet");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(numbersAfter(run.out, "type_code").size(), 1u) << run.out;
  EXPECT_NE(run.out.find("\"type\": \"counterbored hole\""), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\"template\": \"HOLECTRBORE\""), std::string::npos);
  EXPECT_NEAR(numberAfter(run.out, "bore_diameter"), 2 * P::cbR, 1e-9);
  EXPECT_NEAR(numberAfter(run.out, "bore_depth"), P::cbDepth, 1e-9);
  EXPECT_NEAR(numberAfter(run.out, "hole_diameter"), 2 * P::holeR, 1e-9);
  // The compound hole's depth, then each segment's.
  const std::vector<double> depths = numbersAfter(run.out, "depth");
  ASSERT_EQ(depths.size(), 3u);
  EXPECT_NEAR(depths[0], P::dz - P::cbDepth, 1e-9);
  EXPECT_TRUE(Has(depths, P::cbDepth));
  // Both ends of each wall: 18 mm for the counterbore, 10 mm for the hole.
  EXPECT_NE(run.out.find("\"diameters\": [0.018, 0.018]"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\"diameters\": [0.01, 0.01]"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\"errors\": []"), std::string::npos);
}

TEST(Recognize, RefusesWhatItCannotDo) {
  struct Case {
    const char* args;
    int exitCode;
  };
  const Case cases[] = {{"recognize --frobnicate", 2},
                        {"recognize a.step b.step", 2},
                        {"recognize /nonexistent/part.step", 1},
                        // Picks
                        {"recognize --faces", 2},
                        {"recognize --faces 0", 2},
                        {"recognize --faces 1,,2", 2},
                        {"recognize --faces 1 --level 3", 2},
                        {"recognize --interactive", 2},
                        {"recognize --faces 1 --end-face 2", 2},
                        {"recognize --interactive --faces 1 --end-face 1,2", 2},
                        {"recognize --interactive --faces 1 --end-face x", 2}};
  for (const Case& c : cases) {
    const ToolRun run = runFabscape(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.args;
    EXPECT_EQ(run.out, "") << c.args;
    EXPECT_NE(run.err.find("fabscape: "), std::string::npos) << c.args;
  }
}

}  // namespace
}  // namespace fr::kernel_test
