// The host program's recognize command, run as a user runs it: the sample part's counterbored
// hole with its template and dimensions, and a clear refusal of what it cannot do.

#include "InspectRun.h"
#include "Json.h"
#include "KernelTestSupport.h"
#include "fixtures/PartFixtures.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fr::kernel_test {
namespace {

TEST(Recognize, TheSamplePartsCounterboredHole) {
  using P = fixtures::SamplePart;
  const ToolRun run = runFabscape("recognize --quiet");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  std::string error;
  const Json document = Json::Parse(run.out, &error);
  ASSERT_FALSE(document.IsMissing()) << error << "\n" << run.out;
  ASSERT_EQ(document["bodies"].size(), 1u);
  const Json& body = document["bodies"][0];
  EXPECT_EQ(body["errors"].size(), 0u);
  ASSERT_EQ(body["features"].size(), 1u) << run.out;
  const Json& hole = body["features"][0];
  EXPECT_EQ(hole["type"].String(), "counterbored hole");
  EXPECT_EQ(hole["template"].String(), "HOLECTRBORE");
  const Json& parameters = hole["parameters"];
  EXPECT_NEAR(parameters["bore_diameter"].Number(), 2 * P::cbR, 1e-9);
  EXPECT_NEAR(parameters["bore_depth"].Number(), P::cbDepth, 1e-9);
  EXPECT_NEAR(parameters["hole_diameter"].Number(), 2 * P::holeR, 1e-9);
  EXPECT_NEAR(parameters["depth"].Number(), P::dz - P::cbDepth, 1e-9);
  // The counterbore over the hole, each with both ends of its wall.
  const Json& segments = hole["segments"];
  ASSERT_EQ(segments.size(), 2u);
  EXPECT_THAT(
      segments[0]["diameters"].Numbers(),
      testing::Pointwise(testing::DoubleNear(1e-9), std::vector<double>{2 * P::cbR, 2 * P::cbR}));
  EXPECT_NEAR(segments[0]["depth"].Number(), P::cbDepth, 1e-9);
  EXPECT_THAT(segments[1]["diameters"].Numbers(),
              testing::Pointwise(testing::DoubleNear(1e-9),
                                 std::vector<double>{2 * P::holeR, 2 * P::holeR}));
  EXPECT_THAT(hole["axis"].Numbers(),
              testing::Pointwise(testing::DoubleNear(1e-9), std::vector<double>{0, 0, -1}));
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
                        {"recognize --interactive --faces 1 --end-face x", 2},
                        // Mill-turn
                        {"recognize --mill-turn --faces 1", 2},
                        {"recognize --mill-turn --interactive --faces 1", 2},
                        {"recognize --mill-turn /nonexistent/part.step", 1}};
  for (const Case& c : cases) {
    const ToolRun run = runFabscape(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.args;
    EXPECT_EQ(run.out, "") << c.args;
    EXPECT_NE(run.err.find("fabscape: "), std::string::npos) << c.args;
  }
}

}  // namespace
}  // namespace fr::kernel_test
