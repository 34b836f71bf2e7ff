// The host program's inspect command, run as a user runs it: its JSON for the sample part and
// for a part file, and one clear line and a non-zero exit for everything it cannot do.

#include "InspectRun.h"
#include "Json.h"
#include "KernelTestSupport.h"
#include "fixtures/Numbers.h"
#include "fixtures/PartFileFixtures.h"
#include "fixtures/PartFixtures.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace fr::kernel_test {
namespace {

using fr::fixtures::kPi;
const std::string kCorpus = FR_CORPUS_DIR;

class Inspect : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(PK_SESSION_reset(), 0); }
};

// The sample part's counts as a machinist finds them. The block with its counterbored hole,
// fillet and chamfer: six sides, the fillet, the chamfer, the hole's wall and the
// counterbore's wall and floor, 22 edges (6 of them circles) and 12 vertices in 16 loops. The
// pocket adds its floor, four walls and four rounded corners, with 8 edges round the rim and
// 8 round the floor (4 of each arcs), 8 upright edges and 16 vertices, and a loop in the top
// face. The slot across the top splits it in two and adds its floor and two walls: 3 new
// edges in each end face, the top's edges there each cut in two, 4 edges along the slot, and
// 8 vertices. The volume from the dimensions. The answer's one body.
Json expectSample(const ToolRun& run) {
  using P = fixtures::SamplePart;
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  std::string error;
  const Json document = Json::Parse(run.out, &error);
  EXPECT_FALSE(document.IsMissing()) << error << "\n" << run.out;
  EXPECT_EQ(document["bodies"].size(), 1u);
  const Json body = document["bodies"][0];
  EXPECT_EQ(body["faces"].Number(), 11 + 9 + 4);
  EXPECT_EQ(body["shells"].Number(), 1);
  EXPECT_EQ(body["edges"].Number(), 22 + 24 + 12);
  EXPECT_EQ(body["vertices"].Number(), 12 + 16 + 8);
  EXPECT_EQ(body["loops"].Number(), 16 + 10 + 4);
  EXPECT_EQ(body["fins"].Number(), 2 * (22 + 24 + 12));
  const double pocketArea = (P::pocketX1 - P::pocketX0) * (P::pocketY1 - P::pocketY0) -
                            (4 - kPi) * P::pocketCornerR * P::pocketCornerR;
  const double volume = P::dx * P::dy * P::dz - P::filletR * P::filletR * (1 - kPi / 4) * P::dz -
                        P::chamfer * P::chamfer / 2 * P::dz -
                        kPi * P::holeR * P::holeR * (P::dz - P::cbDepth) -
                        kPi * P::cbR * P::cbR * P::cbDepth - pocketArea * P::pocketDepth -
                        (P::slotX1 - P::slotX0) * P::dy * P::slotDepth;
  EXPECT_NEAR(body["volume"].Number(), volume, 1e-8 * volume);
  EXPECT_EQ(body["faces_by_surface"]["plane"].Number(), 8 + 5 + 4);
  EXPECT_EQ(body["faces_by_surface"]["cylinder"].Number(), 3 + 4);
  EXPECT_EQ(body["faces_by_surface"].size(), 2u);
  EXPECT_EQ(body["edges_by_curve"]["line"].Number(), 16 + 16 + 12);
  EXPECT_EQ(body["edges_by_curve"]["circle"].Number(), 6 + 8);
  EXPECT_EQ(body["edges_by_curve"].size(), 2u);
  EXPECT_THAT(body["box"]["low"].Numbers(),
              testing::Pointwise(testing::DoubleNear(1e-9), std::vector<double>{0, 0, 0}));
  EXPECT_THAT(
      body["box"]["high"].Numbers(),
      testing::Pointwise(testing::DoubleNear(1e-9), std::vector<double>{P::dx, P::dy, P::dz}));
  return body;
}

TEST_F(Inspect, TheBuiltInSamplePart) {
  using P = fixtures::SamplePart;
  const Json plain = expectSample(runFabscape("inspect"));
  EXPECT_TRUE(plain["face_list"].IsMissing());
  // With the faces: one entry each, numbered in order; the hole's wall, inward, with its two
  // winding loops.
  const Json listed = expectSample(runFabscape("inspect --faces"));
  const Json& faces = listed["face_list"];
  ASSERT_EQ(faces.size(), 24u);
  int walls = 0;
  for (size_t i = 0; i < faces.size(); ++i) {
    EXPECT_EQ(faces[i]["index"].Number(), static_cast<double>(i + 1));
    const double wallArea = 2 * kPi * P::holeR * (P::dz - P::cbDepth);
    if (std::fabs(faces[i]["area"].Number() - wallArea) > 1e-9) continue;
    ++walls;
    EXPECT_EQ(faces[i]["surface"].String(), "cylinder");
    EXPECT_EQ(faces[i]["sense"].String(), "-");
    ASSERT_EQ(faces[i]["loops"].size(), 2u);
    for (const Json& loop : faces[i]["loops"].Items()) {
      EXPECT_EQ(loop["type"].String(), "winding");
      EXPECT_EQ(loop["fins"].Number(), 1);
    }
  }
  EXPECT_EQ(walls, 1);
}

TEST_F(Inspect, APartFileGivesTheSameAnswerAsTheSample) {
  const PK_BODY_t body = fixtures::makeMilledSamplePart();
  const std::string path = tempPath("sample.brep");
  ASSERT_EQ(PK_PART_transmit(1, &body, path.c_str()), 0);
  const ToolRun run = runFabscape("inspect " + path);
  (void)expectSample(run);
  EXPECT_EQ(Json::Parse(run.out)["part"].String(), path);
  std::remove(path.c_str());
}

TEST_F(Inspect, WhatCannotBeReadIsOneLineAndAFailure) {
  const std::string missing = tempPath("missing.step");
  std::remove(missing.c_str());
  const std::string truncated = tempPath("truncated.step");
  writeFile(truncated, "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('a part'),'2;1');\nFILE_NA");
  const std::string empty = tempPath("empty.step");
  writeFile(empty,
            "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\nFILE_NAME('','',(''),(''),'',"
            "'','');\nFILE_SCHEMA(('AUTOMOTIVE_DESIGN'));\nENDSEC;\nDATA;\nENDSEC;\n"
            "END-ISO-10303-21;\n");
  const std::string text = tempPath("words.brep");
  writeFile(text, "these are not the shapes you are looking for\n");
  const std::string folder = tempFolder();
  for (const std::string& part : {missing, truncated, empty, text, folder}) {
    SCOPED_TRACE(part);
    const ToolRun run = runFabscape("inspect " + part);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    ASSERT_FALSE(run.err.empty());
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    EXPECT_EQ(run.err.rfind("fabscape: " + part + ": ", 0), 0u) << run.err;
  }
  for (const std::string& file : {truncated, empty, text}) std::remove(file.c_str());
}

TEST_F(Inspect, ABrokenCorpusFileFailsCleanly) {
  const std::string source = largestCorpusStep();
  if (source.empty()) GTEST_SKIP() << "no corpus";
  const std::string text = fileText(source);
  const std::string path = tempPath("cut.step");
  writeFile(path, text.substr(0, text.size() / 3));
  const ToolRun run = runFabscape("inspect " + path);
  // A reader may recover some bodies from what is there; it must never crash or hang.
  EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 1) << run.exitCode;
  if (run.exitCode == 1) {
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
  }
  std::remove(path.c_str());
}

TEST_F(Inspect, ADamagedStepFileNamesTheEntity) {
  if (kCorpus.empty()) GTEST_SKIP() << "no corpus";
  std::string text = fileText(kCorpus + "/nist/nist_ftc_11_asme1_rb.stp");
  const std::string from = "#144=DIRECTION('',(0.0,0.0,-1.0));";
  const size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos);
  text.replace(at, from.size(), "#144=DIRECTION('',(0.0,0.0,0.0));");
  const std::string path = tempPath("zero.step");
  writeFile(path, text);
  const ToolRun run = runFabscape("inspect " + path);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "fabscape: " + path + ": damaged STEP data: entity #144 (DIRECTION): zero length\n");
  std::remove(path.c_str());
}

// The document is JSON whatever the part's name holds, and a document that cannot be written
// is a failure that says so.
TEST_F(Inspect, TheAnswerIsValidJsonOrAFailureThatSaysSo) {
  const PK_BODY_t block = fixtures::makeBlock(0.1, 0.06, 0.03);
  // Latin-1 bytes, a lone continuation byte, an overlong slash, and one good UTF-8 letter.
  const std::string path = tempPath("n\xe9\x80\xc0\xaf-\xc3\xa9.brep");
  ASSERT_EQ(PK_PART_transmit(1, &block, path.c_str()), 0);
  const ToolRun run = runFabscape("inspect --quiet '" + path + "'");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("n\\ufffd\\ufffd\\ufffd\\ufffd-\xc3\xa9.brep\","), std::string::npos)
      << run.out;
  std::remove(path.c_str());

  const std::string err = tempPath("full.err");
  const int status =
      std::system((std::string(FR_FABSCAPE) + " inspect --quiet >/dev/full 2>" + err).c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  EXPECT_EQ(fileText(err).rfind("fabscape: the answer could not be written to standard output", 0),
            0u)
      << fileText(err);
  std::remove(err.c_str());
}

// Faces take their index from the file's whole shape: a sheet left out beside a solid keeps
// its numbers (and the answer says it was left out), a face two solids share is one face.
TEST_F(Inspect, FacesAreNumberedAsTheFileHasThem) {
  const PK_BODY_t sheet = fixtures::makeHoledSheet(0.04, 0.03, 0.005);
  const PK_BODY_t block = fixtures::makeBlock(0.1, 0.06, 0.03);
  int sheetFaces = 0;
  ASSERT_EQ(PK_BODY_ask_faces(sheet, &sheetFaces, nullptr), 0);
  const PK_BODY_t sheetFirst[] = {sheet, block};
  const std::string withSheet = tempPath("sheet-and-block.brep");
  ASSERT_EQ(PK_PART_transmit(2, sheetFirst, withSheet.c_str()), 0);
  const ToolRun run = runFabscape("inspect --faces " + withSheet);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::vector<double> expected, left;
  for (int i = 1; i <= sheetFaces; ++i) left.push_back(i);
  for (int i = 1; i <= 6; ++i) expected.push_back(sheetFaces + i);
  const std::vector<double> indices = numbersAfter(run.out, "index");
  EXPECT_EQ(std::set<double>(indices.begin(), indices.end()),
            std::set<double>(expected.begin(), expected.end()))
      << run.out;
  std::string leftList = "\"left_out\": {\"faces\": [";
  for (int i = 1; i <= sheetFaces; ++i) leftList += (i > 1 ? ", " : "") + std::to_string(i);
  EXPECT_NE(run.out.find(leftList + "], \"why\": "), std::string::npos) << run.out;
  std::remove(withSheet.c_str());

  // The shared face is one face of the file, in place or placed by a location (which the
  // read moves into the geometry of both blocks at once).
  for (const bool placed : {false, true}) {
    SCOPED_TRACE(placed ? "placed" : "in place");
    const std::string shared = tempPath("two-blocks.brep");
    ASSERT_TRUE(fixtures::writeTwoBlocksSharingAFace(shared, placed));
    const ToolRun two = runFabscape("inspect --faces " + shared);
    ASSERT_EQ(two.exitCode, 0) << two.err;
    const std::vector<double> both = numbersAfter(two.out, "index");
    ASSERT_EQ(both.size(), 12u) << two.out;  // six faces listed for each block
    const std::set<double> distinct(both.begin(), both.end());
    EXPECT_EQ(distinct.size(), 11u);
    EXPECT_EQ(*distinct.begin(), 1);
    EXPECT_EQ(*distinct.rbegin(), 11);
    EXPECT_EQ(two.out.find("left_out"), std::string::npos);
    std::remove(shared.c_str());
  }
}

TEST_F(Inspect, BadArgumentsAndHelp) {
  struct Case {
    const char* args;
    int exitCode;
  };
  const Case cases[] = {
      {"", 2}, {"look", 2}, {"inspect --fast", 2}, {"inspect a.step b.step", 2}, {"inspect ''", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const ToolRun run = runFabscape(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("fabscape: ", 0), 0u);
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
  }
  for (const char* args : {"--help", "inspect --help"}) {
    SCOPED_TRACE(args);
    const ToolRun run = runFabscape(args);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out.rfind("usage: fabscape ", 0), 0u);
    EXPECT_NE(run.out.find("inspect [--quiet] [--faces] [--edges] [PART]"), std::string::npos);
    EXPECT_EQ(run.err, "");
  }
}

}  // namespace
}  // namespace fr::kernel_test
