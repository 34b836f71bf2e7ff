// The host program's sheetmetal command, run as a user runs it: an L bracket's thickness, its
// sides, its region, its walls and its bend; a plate's hole and cutout; a plate's stamp; a clear
// refusal of a part that is no sheet metal; the bracket's flange and its flat pattern.

#include "InspectRun.h"
#include "KernelTestSupport.h"
#include "fixtures/SheetMetalFixtures.h"
#include "fixtures/StampFixtures.h"
#include "kernel/pk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace fr::kernel_test {
namespace {

// The number of entries of the array after "KEY": (0 for an empty one, -1 when not found).
int countAfter(const std::string& text, const std::string& key) {
  const size_t at = text.find("\"" + key + "\": [");
  if (at == std::string::npos) return -1;
  const size_t open = text.find('[', at);
  const size_t close = text.find(']', open);
  const std::string inside = text.substr(open + 1, close - open - 1);
  if (inside.find_first_not_of(" \n") == std::string::npos) return 0;
  int n = 1;
  for (char c : inside) n += c == ',' ? 1 : 0;
  return n;
}

int sheetOccurrences(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(SheetMetalVerb, AnLBracket) {
  using L = fixtures::LBracket;
  ASSERT_EQ(PK_SESSION_reset(), 0);
  PK_BODY_t body = fixtures::makeLBracket();
  ASSERT_NE(body, 0);
  const std::string path = tempPath("sheetmetal-bracket.brep");
  std::remove(path.c_str());
  ASSERT_EQ(PK_PART_transmit(1, &body, path.c_str()), 0);
  const ToolRun run = runFabscape("sheetmetal --quiet " + path);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_NEAR(numberAfter(run.out, "thickness"), L::t, 1e-9);
  // Each leg and the bend on each side; one region of all ten faces, recognised.
  EXPECT_EQ(countAfter(run.out, "top_faces"), 3) << run.out;
  EXPECT_EQ(countAfter(run.out, "bottom_faces"), 3);
  EXPECT_EQ(countAfter(run.out, "faces"), 10);
  EXPECT_NE(run.out.find("\"recognized\": true"), std::string::npos);
  // The two legs are walls and the bend between them a 90-degree bend of the built inner
  // radius about the width direction; no face is left.
  int walls = 0;
  for (size_t at = run.out.find("\"direction\""); at != std::string::npos;
       at = run.out.find("\"direction\"", at + 1)) {
    ++walls;
  }
  EXPECT_EQ(walls, 2) << run.out;
  EXPECT_NE(run.out.find("\"kind\": \"cylindrical\""), std::string::npos) << run.out;
  EXPECT_NEAR(numberAfter(run.out, "inner_radius"), L::ri, 1e-9);
  EXPECT_NEAR(numberAfter(run.out, "angle"), 90.0, 1e-6);
  EXPECT_EQ(countAfter(run.out, "unrecognized_faces"), 0);
  std::remove(path.c_str());
}

TEST(SheetMetalVerb, APlateWithAHoleAndACutout) {
  using P = fixtures::SheetPlate;
  ASSERT_EQ(PK_SESSION_reset(), 0);
  PK_BODY_t body = fixtures::makeSheetPlate();
  ASSERT_NE(body, 0);
  const std::string path = tempPath("sheetmetal-plate.brep");
  std::remove(path.c_str());
  ASSERT_EQ(PK_PART_transmit(1, &body, path.c_str()), 0);
  const ToolRun run = runFabscape("sheetmetal --quiet " + path);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // One hole of the built radius, one cutout of the four walls of the opening.
  EXPECT_EQ(sheetOccurrences(run.out, "\"radius\""), 1) << run.out;
  EXPECT_NEAR(numberAfter(run.out, "radius"), P::holeR, 1e-9);
  EXPECT_EQ(sheetOccurrences(run.out, "\"kind\": \"cutout\""), 1) << run.out;
  EXPECT_EQ(countAfter(run.out, "unrecognized_faces"), 0);
  std::remove(path.c_str());
}

TEST(SheetMetalVerb, APlateWithAStamp) {
  using S = fixtures::SurfaceStamp;
  ASSERT_EQ(PK_SESSION_reset(), 0);
  PK_BODY_t body = fixtures::makeSurfaceStampPlate();
  ASSERT_NE(body, 0);
  const std::string path = tempPath("sheetmetal-stamp.brep");
  std::remove(path.c_str());
  ASSERT_EQ(PK_PART_transmit(1, &body, path.c_str()), 0);
  const ToolRun run = runFabscape("sheetmetal --quiet " + path);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // One surface stamp as deep as it was pressed, resting on the plate.
  EXPECT_EQ(sheetOccurrences(run.out, "\"depth\""), 1) << run.out;
  EXPECT_EQ(sheetOccurrences(run.out, "\"kind\": \"surface\""), 1) << run.out;
  EXPECT_NEAR(numberAfter(run.out, "depth"), S::depth, 1e-6);
  EXPECT_EQ(countAfter(run.out, "unrecognized_faces"), 0);
  std::remove(path.c_str());
}

TEST(SheetMetalVerb, NotSheetMetalIsNeitherListedNorLaidFlat) {
  const ToolRun block = runFabscape("sheetmetal --quiet");
  EXPECT_EQ(block.exitCode, 1);
  EXPECT_EQ(block.out, "");
  EXPECT_NE(block.err.find("not sheet metal"), std::string::npos) << block.err;
  const std::string flat = tempPath("sheetmetal-block-flat.stp");
  std::remove(flat.c_str());
  const ToolRun unfold = runFabscape("sheetmetal --quiet --unfold -o " + flat);
  EXPECT_EQ(unfold.exitCode, 1);
  EXPECT_NE(unfold.err.find("not sheet metal"), std::string::npos) << unfold.err;
  EXPECT_EQ(std::fopen(flat.c_str(), "r"), nullptr);
}

TEST(SheetMetalVerb, TheBracketsFlangeAndFlatPattern) {
  using L = fixtures::LBracket;
  ASSERT_EQ(PK_SESSION_reset(), 0);
  PK_BODY_t body = fixtures::makeLBracket();
  const std::string path = tempPath("sheetmetal-flange.brep");
  const std::string flat = tempPath("sheetmetal-flange-flat.step");
  std::remove(path.c_str());
  std::remove(flat.c_str());
  ASSERT_EQ(PK_PART_transmit(1, &body, path.c_str()), 0);
  // The standing leg with its bend is an edge flange of the built radius, square.
  const ToolRun flanges = runFabscape("sheetmetal --quiet --flanges " + path);
  ASSERT_EQ(flanges.exitCode, 0) << flanges.err;
  EXPECT_EQ(sheetOccurrences(flanges.out, "\"kind\": \"edge\""), 1) << flanges.out;
  EXPECT_NEAR(numberAfter(flanges.out, "bend_radius"), L::ri, 1e-9);
  EXPECT_NEAR(numberAfter(flanges.out, "angle"), 90.0, 1e-6);
  // Laid flat on a leg: the legs' flat parts and the bend at its neutral length on the side
  // of the face it lies on (inner or outer, the two legs' largest faces being equal).
  const ToolRun unfold = runFabscape("sheetmetal --quiet --unfold -o " + flat + " " + path);
  ASSERT_EQ(unfold.exitCode, 0) << unfold.err;
  const double legs = (L::legX - L::ri - L::t) + (L::legZ - L::ri - L::t);
  const double half = 3.141592653589793 / 2;
  const double inner = legs + (L::ri + L::t / 3) * half;
  const double outer = legs + (L::ri + L::t + L::t / 3) * half;
  const double length = numberAfter(unfold.out, "length");
  EXPECT_TRUE(std::fabs(length - inner) < 1e-6 || std::fabs(length - outer) < 1e-6) << length;
  EXPECT_NEAR(numberAfter(unfold.out, "width"), L::width, 1e-6);
  EXPECT_NEAR(numberAfter(unfold.out, "area"), length * L::width, 1e-8);
  std::FILE* written = std::fopen(flat.c_str(), "r");
  EXPECT_NE(written, nullptr);
  if (written) std::fclose(written);
  std::remove(path.c_str());
  std::remove(flat.c_str());
}

}  // namespace
}  // namespace fr::kernel_test
