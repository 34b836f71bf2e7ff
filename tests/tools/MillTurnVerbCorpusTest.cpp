// Real turned parts from the shared corpus: "fabscape recognize --mill-turn" ends without
// error on each, finds its turning axis and divides it into regions that hold faces of the
// part, and refers only to features it lists, one part per test.

#include "InspectRun.h"
#include "Json.h"
#include "KernelTestSupport.h"
#include "fixtures/CorpusParts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

namespace fr::kernel_test {
namespace {

class MillTurnVerbCorpus : public testing::TestWithParam<std::string> {};

TEST_P(MillTurnVerbCorpus, EndsWithoutError) {
  const ToolRun run = runFabscape("recognize --quiet --mill-turn " + GetParam());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  std::string error;
  const Json document = Json::Parse(run.out, &error);
  ASSERT_FALSE(document.IsMissing()) << error;
  ASSERT_GT(document["bodies"].size(), 0u);
  const Json& body = document["bodies"][0];
  // Recognisers may report what they could not do (the outcome list); the run still ends.
  EXPECT_FALSE(body["errors"].IsMissing());
  // Every part here is turned: a unit axis, and regions that share no face.
  const Json& direction = body["turning_axis"]["direction"];
  ASSERT_EQ(direction.size(), 3u);
  double length = 0.0;
  for (const Json& c : direction.Items()) length += c.Number() * c.Number();
  EXPECT_NEAR(std::sqrt(length), 1.0, 1e-9);
  ASSERT_GT(body["regions"].size(), 0u);
  std::set<double> seen;
  for (const Json& region : body["regions"].Items()) {
    for (const Json& face : region["faces"].Items()) {
      EXPECT_GT(face.Number(), 0.0);
      EXPECT_TRUE(seen.insert(face.Number()).second) << face.Number();
    }
  }
  for (const Json& feature : body["features"].Items()) {
    for (const Json& face : feature["faces"].Items()) EXPECT_GT(face.Number(), 0.0);
  }
  // Every feature an entry refers to (a profile's members, a hole's turned parent, a region's
  // features) is itself listed.
  const double listed = static_cast<double>(body["features"].size());
  const auto expectListed = [&](const Json& ids, const char* what) {
    for (const Json& id : ids.Items()) {
      EXPECT_GE(id.Number(), 0.0) << what;
      EXPECT_LT(id.Number(), listed) << what;
    }
  };
  for (const Json& feature : body["features"].Items()) {
    for (const char* link : {"members", "parents", "children", "interacting"}) {
      if (!feature[link].IsMissing()) expectListed(feature[link], link);
    }
  }
  for (const Json& region : body["regions"].Items()) expectListed(region["features"], "region");
}

INSTANTIATE_TEST_SUITE_P(Turned, MillTurnVerbCorpus,
                         testing::ValuesIn(fixtures::corpusSteps("turned")),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return fixtures::corpusPartName(info.param);
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(MillTurnVerbCorpus);

}  // namespace
}  // namespace fr::kernel_test
