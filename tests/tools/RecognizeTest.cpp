// The host program's recognize command, run as a user runs it: the sample part's counterbored
// hole with its template and dimensions, its pocket and slot with theirs, the cavity volume a
// stock leaves, the same answer with the library's open-ended work in a child process, and a
// clear refusal of what it cannot do.

#include "InspectRun.h"
#include "Json.h"
#include "KernelTestSupport.h"
#include "fixtures/Numbers.h"
#include "fixtures/PartFixtures.h"
#include "kernel/pk.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace fr::kernel_test {
namespace {

const Json* FeatureOfType(const Json& body, const std::string& type) {
  for (const Json& f : body["features"].Items()) {
    if (f["type"].String() == type) return &f;
  }
  return nullptr;
}

TEST(Recognize, TheSamplePartsCounterboredHolePocketAndSlot) {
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
  ASSERT_EQ(body["features"].size(), 3u) << run.out;

  const Json* hole = FeatureOfType(body, "counterbored hole");
  ASSERT_NE(hole, nullptr) << run.out;
  EXPECT_EQ((*hole)["template"].String(), "HOLECTRBORE");
  const Json& parameters = (*hole)["parameters"];
  EXPECT_NEAR(parameters["bore_diameter"].Number(), 2 * P::cbR, 1e-9);
  EXPECT_NEAR(parameters["bore_depth"].Number(), P::cbDepth, 1e-9);
  EXPECT_NEAR(parameters["hole_diameter"].Number(), 2 * P::holeR, 1e-9);
  EXPECT_NEAR(parameters["depth"].Number(), P::dz - P::cbDepth, 1e-9);
  // The counterbore over the hole, each with both ends of its wall.
  const Json& segments = (*hole)["segments"];
  ASSERT_EQ(segments.size(), 2u);
  EXPECT_THAT(
      segments[0]["diameters"].Numbers(),
      testing::Pointwise(testing::DoubleNear(1e-9), std::vector<double>{2 * P::cbR, 2 * P::cbR}));
  EXPECT_NEAR(segments[0]["depth"].Number(), P::cbDepth, 1e-9);
  EXPECT_THAT(segments[1]["diameters"].Numbers(),
              testing::Pointwise(testing::DoubleNear(1e-9),
                                 std::vector<double>{2 * P::holeR, 2 * P::holeR}));
  EXPECT_THAT((*hole)["axis"].Numbers(),
              testing::Pointwise(testing::DoubleNear(1e-9), std::vector<double>{0, 0, -1}));

  // The faces' areas by index, to know the floors from how the part was built.
  const Json faces = Json::Parse(runFabscape("inspect --faces").out)["bodies"][0]["face_list"];
  const auto areaOf = [&faces](const Json& index) {
    const size_t i = static_cast<size_t>(index.Number());
    return i >= 1 && i <= faces.size() ? faces[i - 1]["area"].Number() : -1.0;
  };

  // The blind pocket from the top: its floor, four walls and four rounded corners.
  const Json* pocket = FeatureOfType(body, "pocket");
  ASSERT_NE(pocket, nullptr) << run.out;
  const double length = P::pocketY1 - P::pocketY0, width = P::pocketX1 - P::pocketX0;
  EXPECT_EQ((*pocket)["end"].String(), "blind");
  ASSERT_EQ((*pocket)["floor"].size(), 1u);
  EXPECT_NEAR(areaOf((*pocket)["floor"][0]),
              length * width - (4 - fixtures::kPi) * P::pocketCornerR * P::pocketCornerR, 1e-9);
  EXPECT_EQ((*pocket)["walls"].size(), 4u);
  EXPECT_EQ((*pocket)["fillets"]["side"].size(), 4u);
  EXPECT_EQ((*pocket)["open_sides"].size(), 0u);
  EXPECT_THAT((*pocket)["axis"].Numbers(),
              testing::Pointwise(testing::DoubleNear(1e-9), std::vector<double>{0, 0, -1}));
  EXPECT_NEAR((*pocket)["depth"].Number(), P::pocketDepth, 1e-9);
  const Json& profile = (*pocket)["bottom_profile"];
  EXPECT_EQ(profile["shape"].String(), "rectangle");
  EXPECT_NEAR(profile["length"].Number(), length, 1e-9);
  EXPECT_NEAR(profile["width"].Number(), width, 1e-9);
  EXPECT_NEAR(profile["corner_radius"].Number(), P::pocketCornerR, 1e-9);

  // The slot, through the block along y between its two end faces, its floor a wall of that
  // reading; from the top, the blind slot on its floor.
  const Json* slot = FeatureOfType(body, "slot");
  ASSERT_NE(slot, nullptr) << run.out;
  EXPECT_EQ((*slot)["end"].String(), "through");
  EXPECT_EQ((*slot)["walls"].size(), 3u);
  EXPECT_EQ((*slot)["open_sides"].size(), 2u);
  EXPECT_NEAR(std::fabs((*slot)["axis"][1].Number()), 1.0, 1e-9);
  EXPECT_NEAR((*slot)["depth"].Number(), P::dy, 1e-9);
  const Json& section = (*slot)["bottom_profile"];
  EXPECT_EQ(section["shape"].String(), "rectangle");
  EXPECT_NEAR(section["length"].Number(), P::slotX1 - P::slotX0, 1e-9);
  EXPECT_NEAR(section["width"].Number(), P::slotDepth, 1e-9);
  ASSERT_EQ((*slot)["alternatives"].size(), 1u);
  const Json& fromTop = (*slot)["alternatives"][0];
  EXPECT_EQ(fromTop["type"].String(), "slot");
  EXPECT_EQ(fromTop["end"].String(), "blind");
  ASSERT_EQ(fromTop["floor"].size(), 1u);
  EXPECT_NEAR(areaOf(fromTop["floor"][0]), (P::slotX1 - P::slotX0) * P::dy, 1e-9);
  EXPECT_NEAR(fromTop["depth"].Number(), P::slotDepth, 1e-9);
}

// A 100 x 60 x 20 mm block cut from stock 10 mm taller: the one cavity volume is the 10 mm
// slab over the block's top face.
TEST(Recognize, TheCavityVolumeBetweenAStockAndThePart) {
  ASSERT_EQ(PK_SESSION_reset(), 0);
  const double dx = 0.1, dy = 0.06, dz = 0.02, faced = 0.01;
  const PK_BODY_t block = fixtures::makeBlock(dx, dy, dz);
  const PK_BODY_t stock = fixtures::makeBlock(dx, dy, dz + faced);
  const std::string part = tempPath("recognize-faced.brep");
  const std::string stockFile = tempPath("recognize-stock.brep");
  ASSERT_EQ(PK_PART_transmit(1, &block, part.c_str()), 0);
  ASSERT_EQ(PK_PART_transmit(1, &stock, stockFile.c_str()), 0);

  const ToolRun run = runFabscape("recognize --quiet --stock " + stockFile + " " + part);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const Json document = Json::Parse(run.out);
  ASSERT_EQ(document["bodies"].size(), 1u) << run.out;
  const Json* volume = FeatureOfType(document["bodies"][0], "cavity volume");
  ASSERT_NE(volume, nullptr) << run.out;
  // The top face by its area and height, from inspect.
  const Json faces =
      Json::Parse(runFabscape("inspect --faces " + part).out)["bodies"][0]["face_list"];
  ASSERT_EQ((*volume)["floor"].size(), 1u) << run.out;
  const size_t floor = static_cast<size_t>((*volume)["floor"][0].Number());
  ASSERT_TRUE(floor >= 1 && floor <= faces.size());
  EXPECT_NEAR(faces[floor - 1]["area"].Number(), dx * dy, 1e-9);
  EXPECT_NEAR((*volume)["depth"].Number(), faced, 1e-6);
  EXPECT_NEAR((*volume)["solid_volume"].Number(), dx * dy * faced, 1e-9);
  // Without the stock there is nothing to machine.
  const ToolRun plain = runFabscape("recognize --quiet " + part);
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  EXPECT_EQ(FeatureOfType(Json::Parse(plain.out)["bodies"][0], "cavity volume"), nullptr);

  // A stock of two bodies is refused as a stock that cannot be used.
  const PK_BODY_t two[] = {block, stock};
  const std::string pair = tempPath("recognize-two-stocks.brep");
  ASSERT_EQ(PK_PART_transmit(2, two, pair.c_str()), 0);
  const ToolRun refused = runFabscape("recognize --quiet --stock " + pair + " " + part);
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_NE(refused.err.find("one body"), std::string::npos) << refused.err;
  for (const std::string& file : {part, stockFile, pair}) std::remove(file.c_str());
}

// The sample part's hole layers are taken off by the library's face removal: in a child
// process (--isolate before the verb or among its options) it gives the answer it gives on a
// worker thread, to the last digit.
TEST(Recognize, IsolatedInAChildProcessTheAnswerIsTheSame) {
  const ToolRun onThread = runFabscape("recognize --quiet");
  ASSERT_EQ(onThread.exitCode, 0) << onThread.err;
  for (const char* args : {"--isolate recognize --quiet", "recognize --isolate --quiet"}) {
    SCOPED_TRACE(args);
    const ToolRun inChild = runFabscape(args);
    ASSERT_EQ(inChild.exitCode, 0) << inChild.err;
    EXPECT_EQ(inChild.err, "");
    EXPECT_EQ(inChild.out, onThread.out);
  }
  const ToolRun help = runFabscape("--help");
  EXPECT_NE(help.out.find("usage: fabscape [--isolate] VERB"), std::string::npos);
}

// A generated block with a rounded pocket, an open rounded pocket, two slots, a row of six
// counterbored through holes, a blind hole and two blind holes crossing. One fill there takes
// away a pocket's corner round with the walls beside it, while the records of the blends next
// to the change were still listed to be read again: the sanitized run read the freed record.
TEST(Recognize, AFillThatTakesABlendWithItsNeighboursRunsToTheEnd) {
  const ToolRun run = runFabscape(std::string("recognize --quiet ") + FR_TEST_DATA_DIR +
                                  "/brep/block_pockets_slots_holes.brep");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const Json document = documentOf(run);
  ASSERT_EQ(document["bodies"].size(), 1u);
  std::map<std::string, int> count;
  for (const Json& f : document["bodies"][0]["features"].Items()) ++count[f["type"].String()];
  EXPECT_EQ(count["counterbored hole"], 6) << run.out;
  EXPECT_EQ(count["simple hole"], 3) << run.out;
  EXPECT_EQ(count["pocket"], 2) << run.out;
  EXPECT_EQ(count["slot"], 2) << run.out;
}

TEST(Recognize, RefusesWhatItCannotDo) {
  struct Case {
    const char* args;
    int exitCode;
  };
  const Case cases[] = {{"recognize --frobnicate", 2},
                        {"--isolate", 2},
                        {"--isolate --isolate recognise", 2},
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
                        {"recognize --mill-turn /nonexistent/part.step", 1},
                        // Stock
                        {"recognize --stock", 2},
                        {"recognize --stock s.stp --faces 1", 2},
                        {"recognize --stock s.stp --interactive --faces 1", 2},
                        {"recognize --stock s.stp --mill-turn", 2},
                        {"recognize --stock s.stp --udf t.udf", 2},
                        {"recognize --stock /nonexistent/stock.step", 1}};
  for (const Case& c : cases) {
    const ToolRun run = runFabscape(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.args;
    EXPECT_EQ(run.out, "") << c.args;
    EXPECT_NE(run.err.find("fabscape: "), std::string::npos) << c.args;
  }
}

}  // namespace
}  // namespace fr::kernel_test
