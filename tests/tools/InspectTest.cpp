// The host program's inspect command, run as a user runs it: its JSON for the sample part and
// for a part file, and one clear line and a non-zero exit for everything it cannot do.

#include "InspectRun.h"
#include "KernelTestSupport.h"
#include "fixtures/Numbers.h"
#include "fixtures/PartFileFixtures.h"
#include "fixtures/PartFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sys/wait.h>

namespace fr::kernel_test {
namespace {

using fr::fixtures::kPi;
const std::string kCorpus = FR_CORPUS_DIR;

class Inspect : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(PK_SESSION_reset(), 0); }
};

// The sample part's counts as a machinist finds them: six sides, the fillet, the chamfer,
// the hole's wall and the counterbore's wall and floor; and its volume from its dimensions.
void expectSample(const ToolRun& run) {
  using P = fixtures::SamplePart;
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out.front(), '{');
  EXPECT_EQ(numberAfter(run.out, "faces"), 11);
  EXPECT_EQ(numberAfter(run.out, "shells"), 1);
  EXPECT_EQ(numberAfter(run.out, "edges"), 22);
  EXPECT_EQ(numberAfter(run.out, "vertices"), 12);
  EXPECT_EQ(numberAfter(run.out, "loops"), 16);
  EXPECT_EQ(numberAfter(run.out, "fins"), 44);
  const double volume = P::dx * P::dy * P::dz - P::filletR * P::filletR * (1 - kPi / 4) * P::dz -
                        P::chamfer * P::chamfer / 2 * P::dz -
                        kPi * P::holeR * P::holeR * (P::dz - P::cbDepth) -
                        kPi * P::cbR * P::cbR * P::cbDepth;
  EXPECT_NEAR(numberAfter(run.out, "volume"), volume, 1e-8 * volume);
  EXPECT_NE(run.out.find("\"faces_by_surface\": {\"plane\": 8, \"cylinder\": 3}"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("\"edges_by_curve\": {\"line\": 16, \"circle\": 6}"), std::string::npos);
  EXPECT_NE(run.out.find("\"high\": [0.1, 0.06, 0.03]"), std::string::npos);
}

TEST_F(Inspect, TheBuiltInSamplePart) {
  const ToolRun run = runFabscape("inspect");
  expectSample(run);
  EXPECT_EQ(run.out.find("face_list"), std::string::npos);
  // With the faces: one entry each, the hole's wall with its two winding loops.
  const ToolRun listed = runFabscape("inspect --faces");
  expectSample(listed);
  size_t entries = 0;
  for (size_t at = listed.out.find("\"sense\""); at != std::string::npos;
       at = listed.out.find("\"sense\"", at + 1)) {
    ++entries;
  }
  EXPECT_EQ(entries, 11u);
  EXPECT_NE(listed.out.find("\"surface\": \"cylinder\", \"sense\": \"-\", \"area\": " +
                            std::string("0.0004523893421")),
            std::string::npos)
      << listed.out;
  EXPECT_NE(listed.out.find("[{\"type\": \"winding\", \"fins\": 1}, {\"type\": \"winding\", "
                            "\"fins\": 1}]"),
            std::string::npos);
}

TEST_F(Inspect, APartFileGivesTheSameAnswerAsTheSample) {
  const PK_BODY_t body = fixtures::makeSamplePart();
  const std::string path = tempPath("sample.brep");
  ASSERT_EQ(PK_PART_transmit(1, &body, path.c_str()), 0);
  const ToolRun run = runFabscape("inspect " + path);
  expectSample(run);
  EXPECT_NE(run.out.find("\"part\": \"" + path + "\""), std::string::npos);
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

  const std::string shared = tempPath("two-blocks.brep");
  ASSERT_TRUE(fixtures::writeTwoBlocksSharingAFace(shared));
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
