// The turn-profile definition file: its syntax, the mirror image of a definition, and damaged
// files refused definition by definition with the line of each fault.

#include "turn/FRTurnProfileDef.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace fr::turn_test {
namespace {

// Feeds short definition texts to the turn profile reader and checks which definitions it keeps
// and which problems it reports. Read parses its text on construction, owns the definitions until
// it is destroyed, and hands out segments and names as plain vectors for comparison. Most tests
// are tables whose rows run through one shared loop, so a new row needs only its text and what is
// expected of it. The last test goes through a real file and frees the definitions itself.
struct Read {
  AFRList<FRTurnProfileDef*> defs;
  std::vector<turn::TurnProfileProblem> problems;
  // The returned count is dropped, as the tests judge the reader by the two lists it fills.
  explicit Read(const std::string& text) {
    (void)turn::ReadTurnProfileText(text.data(), text.size(), defs, problems);
  }
  ~Read() { turn::DeleteTurnProfileDefs(defs); }
  // The pointers come from definitions that the destructor deletes, so use them only while this
  // Read is alive.
  std::vector<FRGenericProfileSegmentDef*> Segments(int d) const {
    AFRList<FRGenericProfileSegmentDef*> list;
    defs[d]->GetSegments(list);
    std::vector<FRGenericProfileSegmentDef*> out;
    for (int i = 0; i < list.num_entry(); ++i) out.push_back(list[i]);
    return out;
  }
  std::vector<std::string> Names(int d) const {
    std::vector<std::string> out;
    for (int i = 0; i < defs[d]->GetNumNames(); ++i) out.push_back(defs[d]->GetNames()[i]);
    return out;
  }
};

// A LINE gives start x y, end x y, a trim word and an optional length flag. The four lines cover
// the flag as 1, as 0 and left out, and the trim word as start, none and end.
const char* const kExample =
    "any free text before the start keyword\n"
    "START_PRF_DEFS\n"
    "START_PRF_DEF\n"
    "NAMES 2 ChamferGroove CG1\n"
    "LINE 0 0 -1 -1 TRIM_POINT_LOCATION_START 1\n"
    "LINE -1 -1 -1 -4 NONE 0\n"
    "LINE -1 -4 -5 -4 NONE\n"
    "LINE -5 -4 -5 0 TRIM_POINT_LOCATION_END\n"
    "END_PRF_DEF\n";

TEST(ProfileDefinitionFile, ReadsTheExampleDefinition) {
  const Read r(kExample);
  ASSERT_EQ(r.defs.num_entry(), 1);
  EXPECT_TRUE(r.problems.empty());
  EXPECT_EQ(r.Names(0), (std::vector<std::string>{"ChamferGroove", "CG1"}));
  const auto s = r.Segments(0);
  ASSERT_EQ(s.size(), 4u);
  EXPECT_EQ(s[0]->GetSegmentType(), 0);
  EXPECT_EQ(s[0]->GetTrimPointLocation(), 1);
  // The flag in the text and the getter are opposites: flag 1 makes the length count and gives 0
  // here, flag 0 gives 1.
  EXPECT_EQ(s[0]->GetIgnoreLength(), 0);
  EXPECT_EQ(s[1]->GetIgnoreLength(), 1);
  EXPECT_EQ(s[2]->GetIgnoreLength(), 0) << "no flag means the length counts";
  EXPECT_EQ(s[3]->GetTrimPointLocation(), 2);
  EXPECT_EQ(s[2]->GetStartPos().x(), -1.0);
  EXPECT_EQ(s[2]->GetEndPos().x(), -5.0);
  EXPECT_EQ(s[2]->GetEndPos().y(), -4.0);
}

// One file per row: what the reader keeps of it.
struct SyntaxCase {
  const char* name;
  const char* text;
  int definitions;
  // Must match one of the strings compared in the loop; a new kind of check needs a branch of its
  // own there.
  const char* check;  // what the row looks at, below
};

// Keywords are matched in any case, trim words only in capitals: a trim word in lower case reads
// as no trim and is not reported as a problem.
TEST(ProfileDefinitionFile, SyntaxTable) {
  const SyntaxCase cases[] = {
      {"keywords in any case",
       "start_prf_defs Start_Prf_Def names 1 a line 0 0 1 0 x arc 0 0 2 0 1 CONVEX end_prf_def",
       1, "two segments"},
      {"lower-case trim word is no trim",
       "START_PRF_DEFS START_PRF_DEF LINE 0 0 1 0 trim_point_location_start END_PRF_DEF", 1,
       "trim 0"},
      {"placeholder then END_PRF_DEF keeps the flag 1",
       "START_PRF_DEFS START_PRF_DEF LINE 0 0 1 0 NONE END_PRF_DEF", 1, "length counts"},
      {"end trim with flag 0",
       "START_PRF_DEFS START_PRF_DEF LINE 0 0 1 0 TRIM_POINT_LOCATION_END 0 END_PRF_DEF", 1,
       "trim 2 ignored"},
      {"NAME then NAMES keeps the later names",
       "START_PRF_DEFS START_PRF_DEF NAME x NAMES 2 a b END_PRF_DEF", 1, "names a b"},
      {"NAMES 0 leaves no names", "START_PRF_DEFS START_PRF_DEF NAMES 0 END_PRF_DEF", 1,
       "no names"},
      {"a definition before START_PRF_DEFS is ignored",
       "START_PRF_DEF LINE 0 0 1 0 NONE END_PRF_DEF START_PRF_DEFS", 0, ""},
      {"no START_PRF_DEFS", "START_PRF_DEF NAME a END_PRF_DEF", 0, ""},
      {"a definition without segments is kept", "START_PRF_DEFS START_PRF_DEF END_PRF_DEF", 1,
       "no segments"},
      {"unknown tokens are skipped",
       "START_PRF_DEFS junk START_PRF_DEF more junk LINE 0 0 1 0 NONE END_PRF_DEF trailing", 1,
       "one segment"},
      {"ARC with CONCAVE",
       "START_PRF_DEFS START_PRF_DEF ARC 0 0 2 0 1.5 CONCAVE END_PRF_DEF", 1, "concave arc"},
  };
  for (const SyntaxCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Read r(c.text);
    ASSERT_EQ(r.defs.num_entry(), c.definitions);
    EXPECT_TRUE(r.problems.empty());
    // With no definition kept there is no entry 0 to look into.
    if (c.definitions == 0) continue;
    const auto s = r.Segments(0);
    const std::string check = c.check;
    if (check == "two segments") {
      ASSERT_EQ(s.size(), 2u);
      // Type 1 is an ARC and type 0 a LINE; convexity is 1 for CONVEX and 0 for CONCAVE.
      EXPECT_EQ(s[1]->GetSegmentType(), 1);
      EXPECT_EQ(s[1]->GetConvexity(), 1);
    } else if (check == "trim 0") {
      EXPECT_EQ(s.at(0)->GetTrimPointLocation(), 0);
    } else if (check == "length counts") {
      // END_PRF_DEF stands where the flag could be. It must close the definition rather than be
      // taken as the flag, and the length then counts as if the flag were 1.
      EXPECT_EQ(s.at(0)->GetIgnoreLength(), 0);
    } else if (check == "trim 2 ignored") {
      EXPECT_EQ(s.at(0)->GetTrimPointLocation(), 2);
      EXPECT_EQ(s.at(0)->GetIgnoreLength(), 1);
    } else if (check == "names a b") {
      // NAMES replaces what an earlier NAME gave, so x is gone rather than put before a and b.
      EXPECT_EQ(r.Names(0), (std::vector<std::string>{"a", "b"}));
    } else if (check == "no names") {
      EXPECT_EQ(r.defs[0]->GetNumNames(), 0);
    } else if (check == "no segments") {
      EXPECT_TRUE(s.empty());
    } else if (check == "one segment") {
      EXPECT_EQ(s.size(), 1u);
    } else if (check == "concave arc") {
      ASSERT_EQ(s.size(), 1u);
      EXPECT_EQ(s[0]->GetConvexity(), 0);
      EXPECT_EQ(s[0]->GetRadius(), 1.5);
    }
  }
}

// Coordinates are read as doubles: a value of five integer and four decimal digits survives
// to within the matching tolerance, which single precision would not give.
TEST(ProfileDefinitionFile, NumbersAreReadInDoublePrecision) {
  // Exact equality is meant: the reader must give the same double as the compiler does for the
  // literal. Near 12345 single precision moves in steps of about 0.001, so it would lose the last
  // digits. The line also covers an exponent and a leading plus sign.
  const Read r("START_PRF_DEFS START_PRF_DEF LINE 12345.6789 -0.0001 1e-3 +2.5 NONE END_PRF_DEF");
  ASSERT_EQ(r.defs.num_entry(), 1);
  const auto s = r.Segments(0);
  EXPECT_EQ(s[0]->GetStartPos().x(), 12345.6789);
  EXPECT_EQ(s[0]->GetStartPos().y(), -0.0001);
  EXPECT_EQ(s[0]->GetEndPos().x(), 0.001);
  EXPECT_EQ(s[0]->GetEndPos().y(), 2.5);
}

// A damaged definition is dropped whole, its fault reported at its line, and the definitions
// around it kept.
struct DamagedCase {
  const char* name;
  const char* damaged;  // the middle definition's body
  int line;             // of the fault, counted in the whole file below
};

TEST(ProfileDefinitionFile, DamagedDefinitionsTable) {
  // These strings are named so that they outlive the table, which keeps only their character
  // pointers.
  const std::string longToken(300, 'x');
  const std::string longWord = "LINE 0 0 1 0 " + longToken;
  // Twenty digits, about 1e20, which is more than a 64-bit integer can hold.
  const std::string hugeCount = "NAMES 99999999999999999999 a";
  const DamagedCase cases[] = {
      {"convexity in lower case", "ARC 0 0 2 0 1 convex", 4},
      {"convexity word missing its end", "ARC 0 0 2 0 1 CONV", 4},
      {"a number that does not read", "LINE 0 zero 1 0 NONE", 4},
      {"not a finite number", "LINE 0 0 nan 0 NONE", 4},
      {"a number in a foreign notation", "LINE 0 0 1,5 0 NONE", 4},
      {"negative name count", "NAMES -2 a b", 4},
      {"name count beyond any use", "NAMES 1000 a", 4},
      {"name count not a number", "NAMES two a b", 4},
      {"name count too large to hold", hugeCount.c_str(), 4},
      {"a token of 300 characters", longToken.c_str(), 4},
      {"an over-long trim word", longWord.c_str(), 4},
      {"no END_PRF_DEF before the next definition", "LINE 0 0 1 0 NONE\nSTART_PRF_DEF", 3},
  };
  for (const DamagedCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = std::string("START_PRF_DEFS\nSTART_PRF_DEF NAME first END_PRF_DEF\n") +
                             "START_PRF_DEF\n" + c.damaged + "\nEND_PRF_DEF\n" +
                             "START_PRF_DEF NAME last LINE 0 0 1 0 NONE END_PRF_DEF\n";
    const Read r(text);
    ASSERT_EQ(r.problems.size(), 1u);
    EXPECT_EQ(r.problems[0].line, c.line) << r.problems[0].what;
    // At least two, not exactly two: in the last row the second START_PRF_DEF opens a definition
    // that the following END_PRF_DEF closes, and it may stand between first and last. The last one
    // is therefore looked up from the end of the list.
    ASSERT_GE(r.defs.num_entry(), 2);
    EXPECT_EQ(r.Names(0), std::vector<std::string>{"first"});
    EXPECT_EQ(r.Names(r.defs.num_entry() - 1), std::vector<std::string>{"last"});
  }
}

TEST(ProfileDefinitionFile, DefinitionsCutShortAreDropped) {
  const char* const cases[] = {
      "START_PRF_DEFS START_PRF_DEF NAME a LINE 0 0 1 0 NONE",
      "START_PRF_DEFS START_PRF_DEF LINE 0 0 1",
      "START_PRF_DEFS START_PRF_DEF NAMES 3 a b",
      "START_PRF_DEFS START_PRF_DEF NAME",
      "START_PRF_DEFS START_PRF_DEF ARC 0 0 2 0 1",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    const Read r(text);
    EXPECT_EQ(r.defs.num_entry(), 0);
    ASSERT_EQ(r.problems.size(), 1u);
    EXPECT_EQ(r.problems[0].line, 1);
  }
}

TEST(ProfileDefinitionFile, ReadsAFileAndIgnoresAMissingOne) {
  AFRList<FRTurnProfileDef*> defs;
  std::vector<turn::TurnProfileProblem> problems;
  // A null path and a file that cannot be opened both give 0 definitions and no problem, unlike a
  // damaged file, which reports one.
  EXPECT_EQ(turn::ReadTurnProfileFile(nullptr, defs, problems), 0);
  EXPECT_EQ(turn::ReadTurnProfileFile("/nonexistent/dir/profiles.txt", defs, problems), 0);
  EXPECT_TRUE(problems.empty());
  const std::string path = testing::TempDir() + "turn_profiles.txt";
  std::FILE* f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs(kExample, f);
  // Closing flushes the buffered text, so the reader finds the whole example in the file.
  std::fclose(f);
  EXPECT_EQ(turn::ReadTurnProfileFile(path.c_str(), defs, problems), 1);
  EXPECT_EQ(defs.num_entry(), 1);
  // No Read object owns this list, so the definitions are freed by hand.
  turn::DeleteTurnProfileDefs(defs);
  std::remove(path.c_str());
}

}  // namespace
}  // namespace fr::turn_test
