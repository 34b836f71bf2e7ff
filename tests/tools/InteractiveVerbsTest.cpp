// The host program's extrude and revolve commands, run as a user runs them on parts written
// from their dimensions: the feature from each way of picking it, its suppression written to
// a new file while the part read stays as it was, refusals that say why, and the edge numbers
// inspect lists.

#include "InspectRun.h"
#include "KernelTestSupport.h"
#include "fixtures/HoleFixtures.h"
#include "fixtures/InteractiveFixtures.h"
#include "fixtures/Numbers.h"
#include "fixtures/SuppressFixtures.h"
#include "kernel/pk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace fr::kernel_test {
namespace {

// An array of face or edge numbers as a set.
std::set<int> indexSet(const Json& array) {
  std::set<int> out;
  for (const double v : array.Numbers()) out.insert(static_cast<int>(v));
  return out;
}

// The entry of inspect's edge lists with the edge's number; the missing value when there is
// none.
Json edgeNumbered(const Json& document, int index) {
  for (const Json& body : document["bodies"].Items()) {
    for (const Json& edge : body["edge_list"].Items()) {
      if (edge["index"].Number() == index) return edge;
    }
  }
  return Json();
}

// The body written as a BRep file under the temporary folder, for the host to read.
std::string written(PK_BODY_t body, const std::string& name) {
  const std::string path = tempPath(name);
  std::remove(path.c_str());
  EXPECT_EQ(PK_PART_transmit(1, &body, path.c_str()), PK_ERROR_no_errors);
  return path;
}

std::string list(const std::vector<int>& indices) {
  std::string out;
  for (const int i : indices) out += (out.empty() ? "" : ",") + std::to_string(i);
  return out;
}

// A block 100 x 80 x 40 mm with a pocket 40 x 30 mm, 15 mm deep, from the top; its faces and
// edges by their numbers in the file.
struct PocketFile {
  static constexpr double dx = 0.1, dy = 0.08, dz = 0.04;
  static constexpr double x0 = 0.03, y0 = 0.025, w = 0.04, l = 0.03, depth = 0.015;
  static constexpr double floorZ = dz - depth;
  std::string path;
  int floor = 0, top = 0, side = 0;
  std::vector<int> floorEdges;

  PocketFile() {
    EXPECT_EQ(PK_SESSION_reset(), 0);
    const PK_BODY_t body = fixtures::makePocketBlock(dx, dy, dz, x0, y0, w, l, depth);
    EXPECT_NE(body, 0);
    path = written(body, "pocket-block.brep");
    floor = fixtures::fileFaceIndexAt(path, x0 + w / 2, y0 + l / 2, floorZ);
    top = fixtures::fileFaceIndexAt(path, 0.01, 0.01, dz);
    side = fixtures::fileFaceIndexAt(path, 0.0, dy / 2, dz / 2);
    floorEdges = {fixtures::fileEdgeIndexAt(path, x0, y0 + l / 2, floorZ),
                  fixtures::fileEdgeIndexAt(path, x0 + w, y0 + l / 2, floorZ),
                  fixtures::fileEdgeIndexAt(path, x0 + w / 2, y0, floorZ),
                  fixtures::fileEdgeIndexAt(path, x0 + w / 2, y0 + l, floorZ)};
  }
  ~PocketFile() { std::remove(path.c_str()); }
};

TEST(InteractiveVerbs, APocketFromEachWayOfPickingIt) {
  using P = PocketFile;
  const PocketFile part;
  ASSERT_NE(part.floor * part.top, 0);
  for (const int edge : part.floorEdges) ASSERT_NE(edge, 0);
  const std::string edges = list(part.floorEdges);
  const std::string picks[] = {
      "--faces " + std::to_string(part.floor),
      "--edges " + edges,
      "--end-faces " + list({part.floor, part.top}),
      "--edges " + edges + " --up-to " + std::to_string(part.top),
  };
  for (const std::string& pick : picks) {
    SCOPED_TRACE(pick);
    const ToolRun run = runFabscape("extrude " + pick + " " + part.path);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const Json document = documentOf(run);
    EXPECT_EQ(document["part"].String(), part.path);
    EXPECT_TRUE(document["suppression"].IsMissing()) << "nothing suppressed unless asked";
    const Json& feature = document["feature"];
    EXPECT_EQ(feature["kind"].String(), "depression") << run.out;
    const std::vector<double> direction = feature["direction"].Numbers();
    ASSERT_EQ(direction.size(), 3u) << run.out;
    EXPECT_NEAR(direction[0], 0.0, 1e-9);
    EXPECT_NEAR(direction[1], 0.0, 1e-9);
    EXPECT_NEAR(direction[2], 1.0, 1e-9);
    EXPECT_NEAR(feature["depth"].Number(), P::depth, 1e-9);
    EXPECT_NEAR(feature["draft"].Number(), 0.0, 1e-6);
    EXPECT_NEAR(feature["solid_volume"].Number(), P::w * P::l * P::depth, 1e-12);
    EXPECT_EQ(indexSet(feature["created_end"]), std::set<int>{part.floor});
    EXPECT_EQ(indexSet(feature["support_end"]), std::set<int>{part.top});
    EXPECT_EQ(indexSet(feature["created_shell"]).size(), 4u);
  }
}

TEST(InteractiveVerbs, SuppressionFillsThePocketAndWritesANewFile) {
  using P = PocketFile;
  const PocketFile part;
  const std::string before = fileText(part.path);
  const std::string out = tempPath("pocket-filled.step");
  std::remove(out.c_str());
  const ToolRun run = runFabscape("extrude --faces " + std::to_string(part.floor) +
                                  " --suppress -o " + out + " " + part.path);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const Json suppression = documentOf(run)["suppression"];
  EXPECT_TRUE(suppression["suppressed"].Bool()) << run.out;
  const Json& filled = suppression["result"];
  EXPECT_TRUE(filled["valid"].Bool()) << run.out;
  EXPECT_EQ(filled["faces"].Number(), 6);
  EXPECT_NEAR(filled["volume"].Number(), P::dx * P::dy * P::dz, 1e-12);
  EXPECT_EQ(fileText(part.path), before);

  ASSERT_EQ(PK_SESSION_reset(), 0);
  std::vector<int> bodies;
  ASSERT_EQ(receivePart(out, &bodies), PK_ERROR_no_errors);
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_NEAR(volumeOf(bodies[0]), P::dx * P::dy * P::dz, 1e-10);
  std::remove(out.c_str());

  // Asked to write over the part it read, it refuses before it reads.
  const ToolRun over = runFabscape("extrude --faces " + std::to_string(part.floor) +
                                   " --suppress -o " + part.path + " " + part.path);
  EXPECT_EQ(over.exitCode, 2);
  EXPECT_NE(over.err.find("overwrite"), std::string::npos) << over.err;
  EXPECT_EQ(fileText(part.path), before);
}

TEST(InteractiveVerbs, RefusalsSayWhy) {
  const PocketFile part;
  const std::string file = " " + part.path;
  struct Case {
    std::string args;
    int exitCode;
    const char* says;  // in stderr
  };
  const Case cases[] = {
      // The block's side sinks into nothing; the pocket's floor is no face of revolution.
      {"extrude --depression --faces " + std::to_string(part.side) + file, 1,
       "no extruded feature"},
      {"revolve --faces " + std::to_string(part.floor) + file, 1, "no revolved feature"},
      {"extrude --faces 999" + file, 1, "no face 999"},
      {"extrude --faces 1,2" + file, 2, "one face"},
      {"extrude --faces 1 --edges 2" + file, 2, "one of"},
      {"extrude --faces 0" + file, 2, "indices"},
      {"revolve --faces 1 -o x.brep" + file, 2, "--suppress"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const ToolRun run = runFabscape(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    if (c.exitCode == 2) {
      EXPECT_EQ(run.out, "");
    }
    if (c.exitCode == 1 && c.args.find("999") == std::string::npos) {
      // A refused pick still prints one whole document: each sense tried, with its error;
      // the message names the part.
      const Json document = documentOf(run);
      EXPECT_TRUE(document["feature"].IsNull()) << run.out;
      const Json& refused = document["refused"];
      std::set<std::string> senses;
      for (const Json& attempt : refused.Items()) {
        senses.insert(attempt["kind"].String());
        EXPECT_EQ(attempt["name"].String().rfind("IFR_ERROR_", 0), 0u) << attempt.Text();
        EXPECT_NE(attempt["code"].Number(), 0) << attempt.Text();
      }
      const bool oneSense = c.args.find("--depression") != std::string::npos;
      EXPECT_EQ(refused.size(), oneSense ? 1u : 2u) << run.out;
      const std::set<std::string> tried = oneSense
                                              ? std::set<std::string>{"depression"}
                                              : std::set<std::string>{"depression", "protrusion"};
      EXPECT_EQ(senses, tried);
      EXPECT_EQ(run.out.back(), '\n');
      EXPECT_NE(run.err.find(part.path), std::string::npos);
    }
  }
}

TEST(InteractiveVerbs, AStepBoreRevolvedAndSuppressed) {
  // A bore 10 mm across through a block 100 x 80 x 40 mm, counterbored 20 mm across and
  // 10 mm deep from the top, about the vertical through (50, 40) mm.
  ASSERT_EQ(PK_SESSION_reset(), 0);
  const fixtures::HolePlate block{0.1, 0.08, 0.04, 0.05, 0.04};
  const double r = 0.005, rTop = 0.01, dTop = 0.01;
  const std::string path =
      written(fixtures::makeSteppedHolePlate(block, rTop, dTop, r, 0.0), "stepped-bore.brep");
  const int wide = fixtures::fileFaceIndexAt(path, block.x + rTop, block.y, block.dz - dTop / 2);
  ASSERT_NE(wide, 0);
  const ToolRun run =
      runFabscape("revolve --faces " + std::to_string(wide) + " --suppress " + path);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const Json document = documentOf(run);
  const Json& feature = document["feature"];
  EXPECT_EQ(feature["kind"].String(), "depression") << run.out;
  const std::vector<double> axis = feature["axis"].Numbers();
  const std::vector<double> at = feature["position"].Numbers();
  ASSERT_EQ(axis.size(), 3u);
  ASSERT_EQ(at.size(), 3u);
  EXPECT_NEAR(std::fabs(axis[2]), 1.0, 1e-9);
  EXPECT_NEAR(at[0], block.x, 1e-7);
  EXPECT_NEAR(at[1], block.y, 1e-7);
  EXPECT_NEAR(feature["angle"].Number(), 360.0, 1e-6);
  const std::set<int> revolved = indexSet(feature["chain"]["revolved"]);
  EXPECT_EQ(revolved.size(), 2u);
  EXPECT_EQ(revolved.count(wide), 1u) << "the picked face is in its chain";
  EXPECT_EQ(feature["chain"]["planar"].size(), 1u);
  const double bore = fixtures::kPi * (rTop * rTop * dTop + r * r * (block.dz - dTop));
  EXPECT_NEAR(feature["solid_volume"].Number(), bore, 1e-11);
  const Json& suppression = document["suppression"];
  EXPECT_TRUE(suppression["suppressed"].Bool());
  EXPECT_NEAR(suppression["result"]["volume"].Number(), block.dx * block.dy * block.dz, 1e-12);
  std::remove(path.c_str());
}

TEST(InteractiveVerbs, InspectNumbersEdgesAsTheFileHasThem) {
  const PocketFile part;
  const int edge = part.floorEdges[0];  // the floor's edge along y at x = x0
  const int wall = fixtures::fileFaceIndexAt(part.path, PocketFile::x0, PocketFile::y0 + 0.01,
                                             PocketFile::floorZ + 0.005);
  const ToolRun run = runFabscape("inspect --edges " + part.path);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const Json entry = edgeNumbered(documentOf(run), edge);
  ASSERT_FALSE(entry.IsMissing()) << run.out;
  EXPECT_NEAR(entry["length"].Number(), PocketFile::l, 1e-9) << entry.Text();
  EXPECT_EQ(indexSet(entry["faces"]), (std::set<int>{part.floor, wall})) << entry.Text();

  // A cylinder's seam is numbered as a viewer numbers it, but is no edge to pick.
  ASSERT_EQ(PK_SESSION_reset(), 0);
  const double radius = 0.01, height = 0.02;
  const std::string rod = written(fixtures::makeCylinderBody(radius, height), "rod.brep");
  const int seam = fixtures::fileEdgeIndexAt(rod, radius, 0.0, height / 2);
  ASSERT_NE(seam, 0);
  const ToolRun listed = runFabscape("inspect --edges " + rod);
  const Json seamEntry = edgeNumbered(documentOf(listed), seam);
  ASSERT_FALSE(seamEntry.IsMissing()) << listed.out;
  EXPECT_EQ(seamEntry.Text(), "{\"index\":" + std::to_string(seam) + ",\"tag\":0}");
  const ToolRun picked = runFabscape("extrude --edges " + std::to_string(seam) + " " + rod);
  EXPECT_EQ(picked.exitCode, 1);
  EXPECT_NE(picked.err.find("seam"), std::string::npos) << picked.err;
  std::remove(rod.c_str());
}

}  // namespace
}  // namespace fr::kernel_test
