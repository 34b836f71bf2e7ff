// The shape signature database reader on sound files and on a table of damaged ones.

#include "core/solids/shapedb/ShapeSignatureDb.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

namespace {

// Feeds text to the shape database reader through temporary files and checks the database it
// leaves behind. Block writes one shape record, Read runs the reader and returns its result code,
// and the tests look at the outcome through afr_shape_database(). That state is shared between
// reads, so the checks on one file must come before the next read. Angles stand in degrees in the
// files and come out in radians, hence this factor.
const double kDegree = std::acos(-1.0) / 180.0;

// A temporary file holding the text, positioned at its start; closed by the caller or reader.
std::FILE* FileOf(const std::string& text) {
  std::FILE* f = std::tmpfile();
  if (f) {
    // Writing by size rather than as a C string keeps embedded zero bytes, which the four-byte
    // noise case needs.
    std::fwrite(text.data(), 1, text.size(), f);
    // Without this the reader would start at the end of the text just written.
    std::rewind(f);
  }
  return f;
}

int Read(const std::string& signatures, const char* tolerances = nullptr) {
  std::FILE* sig = FileOf(signatures);
  // The tolerance stream is handed over and not closed here; the signature stream stays with this
  // function, which closes it below.
  const int result = afr_read_shape_database(sig, tolerances ? FileOf(tolerances) : nullptr);
  std::fclose(sig);
  return result;
}

// One shape block: number, name, id, open, linear, circular, boundary type, cxcv, side groups,
// angle groups, edge names.
std::string Block(int id, int linear, int circular, const std::string& boundary) {
  // The boundary text goes in twice, as boundary type and as cxcv. The counts are passed
  // separately so that a test can make them disagree with it: "0101" has two 0s and two 1s and so
  // fits 2 linear and 2 circular edges.
  return "1\nSLOT\n" + std::to_string(id) + "\n0\n" + std::to_string(linear) + "\n" +
         std::to_string(circular) + "\n" + boundary + "\n" + boundary +
         "\nG2 N2 1 3 = N2 2 4\nG1 N2 1 2\n2\nTOP 1\nBOTTOM 3\n";
}

TEST(ShapeDbTest, ReadsShapesGroupsNamesAndIndexes) {
  // The ids equal the blocks' positions, and the linear counts 4, 3, 4 make the first and third
  // shape share one index entry.
  const std::string file =
      "3\n" + Block(0, 4, 0, "0000") + Block(1, 3, 0, "000") + Block(2, 4, 0, "0000");
  ASSERT_EQ(Read(file), SHAPE_DB_OK);
  const ShapeDatabase& db = afr_shape_database();
  ASSERT_EQ(db.shapes.size(), 3u);
  EXPECT_EQ(db.shapes[1].name, "SLOT");
  EXPECT_EQ(db.shapes[1].linear, 3);
  ASSERT_EQ(db.sideGroups[0].groups.size(), 2u);
  EXPECT_EQ(db.sideGroups[0].groups[1].members, (std::vector<int>{2, 4}));
  EXPECT_EQ(db.sideGroups[0].relations[0], '=');
  ASSERT_EQ(db.edgeNames[2].entries.size(), 2u);
  EXPECT_EQ(db.edgeNames[2].entries[1].name, "BOTTOM");
  EXPECT_EQ(db.edgeNames[2].entries[1].edge, 3);
  // Keys in order of first appearance; the entry for 4 holds slots 0 and 2.
  ASSERT_EQ(db.byLinear.size(), 2u);
  EXPECT_EQ(db.byLinear[0].key, 4);
  EXPECT_EQ(db.byLinear[1].key, 3);
  ASSERT_EQ(db.byLinear[0].holders.size(), 2u);
  // Holders point at the elements of shapes, so that vector must not reallocate once the index is
  // built.
  EXPECT_EQ(db.byLinear[0].holders[0], &db.shapes[0]);
  EXPECT_EQ(db.byLinear[0].holders[1], &db.shapes[2]);
  std::ostringstream dump;
  afr_dump_ref_shape(dump, db.shapes[0]);
  EXPECT_NE(dump.str().find("\n boundary type:0000"), std::string::npos);
  // Defaults without a tolerance file, angles in radians.
  EXPECT_DOUBLE_EQ(db.tolerances.dimtol, 0.001);
  EXPECT_DOUBLE_EQ(db.tolerances.angtol, 0.05 * kDegree);
  // A count of zero is a valid file and clears the three shapes read before, whereas an empty file
  // is malformed.
  EXPECT_EQ(Read("0\n"), SHAPE_DB_OK);
  EXPECT_TRUE(afr_shape_database().shapes.empty());
}

TEST(ShapeDbTest, ToleranceFileValuesRangesAndOrder) {
  const std::string one = "1\n" + Block(0, 2, 2, "0101");
  ASSERT_EQ(Read(one, "0.5 1 0.002\n0.3 120 60\n0.1 30 60\n"), SHAPE_DB_OK);
  const ShapeTolerances& t = afr_shape_database().tolerances;
  EXPECT_DOUBLE_EQ(t.dimtol, 0.001);  // out of range
  EXPECT_NE(afr_shape_database().diagnostics.find("DIMTOL value out of range"), std::string::npos);
  // Only the refused value falls back: the 1 and 0.002 on the same line as the bad 0.5 are still
  // taken.
  EXPECT_DOUBLE_EQ(t.angtol, kDegree);
  EXPECT_DOUBLE_EQ(t.divtol, 0.002);
  EXPECT_DOUBLE_EQ(t.chamferTol, 0.3);
  EXPECT_DOUBLE_EQ(t.chamfCornerSpec1, 90 * kDegree);  // 120 > 60: both reset
  EXPECT_DOUBLE_EQ(t.chamfCornerSpec2, 90 * kDegree);
  EXPECT_DOUBLE_EQ(t.filletCornerSpec1, 30 * kDegree);
  // An unreadable tolerance file leaves every default.
  ASSERT_EQ(Read(one, "x y z\n"), SHAPE_DB_OK);
  // The read before gave 0.1 for this value, so 0.2 shows that the defaults are restored, not
  // merely left alone.
  EXPECT_DOUBLE_EQ(afr_shape_database().tolerances.filletTol, 0.2);
}

TEST(ShapeDbTest, DamagedFilesFailCleanly) {
  const std::string good = Block(0, 2, 2, "0101");
  const std::string longName(200, 'N');
  struct Case {
    const char* what;
    std::string text;
    int result;
  } cases[] = {
      {"linear count mismatch", "1\n" + Block(0, 3, 2, "0101"), SHAPE_DB_LINEAR_MISMATCH},
      {"circular count mismatch", "1\n" + Block(0, 2, 3, "0101"), SHAPE_DB_CIRCULAR_MISMATCH},
      {"empty file", "", SHAPE_DB_MALFORMED},
      {"count not a number", "many\n" + good, SHAPE_DB_MALFORMED},
      {"negative count", "-3\n" + good, SHAPE_DB_MALFORMED},
      {"huge count", "2000000000\n" + good, SHAPE_DB_MALFORMED},
      {"truncated block", "1\n" + good.substr(0, good.size() / 2), SHAPE_DB_MALFORMED},
      {"fewer blocks than counted", "2\n" + good, SHAPE_DB_MALFORMED},
      {"id outside the database", "1\n" + Block(5, 2, 2, "0101"), SHAPE_DB_MALFORMED},
      {"negative id", "1\n" + Block(-1, 2, 2, "0101"), SHAPE_DB_MALFORMED},
      {"over-long name", "1\n1\n" + longName + "\n0\n0\n1\n0\n0\n0\nG0\nG0\n0\n",
       SHAPE_DB_MALFORMED},
      {"over-long line", "1 " + std::string(300, ' ') + "x\n" + good, SHAPE_DB_MALFORMED},
      {"boundary longer than its edges", "1\n" + Block(0, 1, 0, "00000"), SHAPE_DB_MALFORMED},
      {"negative group count", "1\n1\nS\n0\n0\n1\n0\n0\n0\nG-2\nG0\n0\n", SHAPE_DB_MALFORMED},
      {"group count without number", "1\n1\nS\n0\n0\n1\n0\n0\n0\nG\nG0\n0\n", SHAPE_DB_MALFORMED},
      {"member not a number", "1\n1\nS\n0\n0\n1\n0\n0\n0\nG1 N1 x\nG0\n0\n", SHAPE_DB_MALFORMED},
      {"edge names cut short", "1\n1\nS\n0\n0\n1\n0\n0\n0\nG0\nG0\n3\nA 1\n", SHAPE_DB_MALFORMED},
      {"binary noise", std::string("\x01\xff\x00\x7f", 4), SHAPE_DB_MALFORMED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Read(c.text), c.result);
    // The defaults stand after every failure.
    EXPECT_DOUBLE_EQ(afr_shape_database().tolerances.dimtol, 0.001);
  }
  // Called directly because Read passes a file it has made; a null signature file has a result
  // code of its own.
  EXPECT_EQ(afr_read_shape_database(nullptr, nullptr), SHAPE_DB_NO_FILE);
}

}  // namespace
