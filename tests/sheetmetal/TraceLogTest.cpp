// The trace log: its level from the environment, its file, indentation and dump lines.

#include "fixtures/PartFixtures.h"
#include "kernel/pk.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "sheetmetal/infrastructure/SMFRTraceLog.h"
#include "sheetmetal/infrastructure/SMFRWallData.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
constexpr const char* kVariable = "KORFR_SMFR_TRACE_LEVEL";

// A file that is missing or cannot be opened gives an empty string rather than an error, so a case
// expecting text fails on its comparison.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Each case runs in a directory of its own, so the log file it makes is its own.
class TraceLog : public testing::Test {
 protected:
  // The starting directory is saved before the switch, for TearDown to go back to. The process id
  // and the case name keep cases and concurrent runs apart, and a directory left by an earlier
  // process with the same id is cleared first.
  void SetUp() override {
    ASSERT_EQ(PK_SESSION_reset(), 0);
    m_home = fs::current_path();
    m_dir =
        fs::temp_directory_path() / ("smfr-trace-" + std::to_string(::getpid()) + "-" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
    fs::current_path(m_dir);
  }
  void TearDown() override {
    ::unsetenv(kVariable);
    // Restarted with the variable unset, so this case's level does not carry over into the next.
    SMFRRestartTraceLog();
    // Leave the directory before deleting it: the next SetUp asks for the current path, which must
    // still exist.
    fs::current_path(m_home);
    fs::remove_all(m_dir);
  }
  // Restarts the log at a level and returns the log file's path.
  fs::path Start(const char* level, std::size_t limit = kTraceLimitBytes) {
    ::setenv(kVariable, level, 1);
    // The variable has to be set by now, as the restarted log takes its level from it.
    SMFRRestartTraceLog(limit);
    return m_dir / "SMFRLog.log";
  }
  // Everything written so far, read back.
  std::string Written() {
    // The file is read through a separate stream, which sees only what has been flushed.
    SMFRGetTraceLog().Flush();
    return ReadFile(m_dir / "SMFRLog.log");
  }

  fs::path m_home;
  fs::path m_dir;
};

TEST_F(TraceLog, LevelIsExactlyOneTwoOrThree) {
  struct Case {
    const char* text;
    int level;
  };
  // Only the bare digit counts: " 1" and "01", which a numeric parse would read as 1, give 0.
  for (const Case& c :
       {Case{"1", 1}, Case{"2", 2}, Case{"3", 3}, Case{"0", 0}, Case{"4", 0}, Case{" 1", 0},
        Case{"01", 0}, Case{"1 ", 0}, Case{"debug", 0}, Case{"", 0}}) {
    ::setenv(kVariable, c.text, 1);
    EXPECT_EQ(SMFRTraceLog::ReadTraceLevel(), c.level) << '"' << c.text << '"';
  }
  ::unsetenv(kVariable);
  EXPECT_EQ(SMFRTraceLog::ReadTraceLevel(), 0);
}

TEST_F(TraceLog, LevelZeroTouchesNoFile) {
  // "4" is out of range and so means level 0.
  const fs::path file = Start("4");
  EXPECT_EQ(SMFRGetTraceStream(1), nullptr);
  SMFRTraceScope scope("Quiet", 1);
  scope.Enter();
  SMFRLogPosition("Bend axis", FRPosition(1, 0, 0.5), 1);
  SMFRGetTraceLog().Flush();
  EXPECT_FALSE(fs::exists(file));
}

TEST_F(TraceLog, FileIsEmptiedWhenTracedAndKeepsItsLevel) {
  {
    // The inner block closes this stream, so the old text is on disk before the log starts.
    std::ofstream old(m_dir / "SMFRLog.log");
    old << "from an earlier run\n";
  }
  const fs::path file = Start("1");
  // Loading alone leaves the file as it was.
  EXPECT_EQ(ReadFile(file), "from an earlier run\n");
  ASSERT_NE(SMFRGetTraceStream(0), nullptr);
  EXPECT_EQ(SMFRGetTraceStream(2), nullptr);
  *SMFRGetTraceStream(1) << "level one" << std::endl;
  // Level 2 is above the level 1 in force, so this adds no line to the text compared below.
  SMFRLogPosition("skipped", FRPosition(), 2);
  EXPECT_EQ(Written(), "level one\n");
}

TEST_F(TraceLog, ScopesIndentEveryStream) {
  // The scopes are opened at level 1 but the text goes to the level 3 stream, and its two tabs
  // show that the depth is shared.
  Start("3");
  {
    SMFRTraceScope a("A", 1);
    a.Enter();
    {
      SMFRTraceScope b("B", 1);
      b.Enter();
      *SMFRGetTraceStream(3) << "inside" << std::endl;
    }
  }
  EXPECT_EQ(Written(), "Entered  A\n\tEntered  B\n\t\tinside\n\tExited   B\nExited   A\n");
  SMFRFileMessageLog* stream = SMFRGetTraceStream(1);
  stream->ResetIndent();
  stream->Indent(1);
  // Taking three levels from a depth of one stops at 0 instead of going to -2.
  EXPECT_EQ(stream->Unindent(3), 0);
}

TEST_F(TraceLog, ScopeEndsOnAnException) {
  Start("1");
  try {
    SMFRTraceScope scope("Thrower", 1);
    scope.Enter();
    // Unwinding destroys the scope before the handler runs, so the exit line comes ahead of
    // "after", which has no tab because the depth is back at 0.
    throw 1;
  } catch (int) {
  }
  *SMFRGetTraceStream(1) << "after" << std::endl;
  EXPECT_EQ(Written(), "Entered  Thrower\nExited   Thrower\nafter\n");
}

TEST_F(TraceLog, TimePrefixFollowsTheIndentation) {
  Start("1");
  SMFRFileMessageLog* stream = SMFRGetTraceStream(1);
  stream->Indent(1);
  stream->EnableTimeStamp();
  *stream << "stamped" << std::endl;
  stream->DisableTimeStamp();
  stream->Unindent(1);
  // A tab, "Www Mmm dd hh:mm:ss yyyy" without its line end, a tab, the text.
  const std::string text = Written();
  // One tab, 24 characters of time, one tab, and the 8 of "stamped" with its line end: 34 in all.
  ASSERT_EQ(text.size(), 1 + 24 + 1 + 8u) << text;
  EXPECT_EQ(text[0], '\t');
  EXPECT_EQ(text.substr(25), "\tstamped\n");
  // The tab at index 0 shifts the stamp by one: the weekday is at 1 to 3, the month at 5 to 7, the
  // day at 9 and 10, the hour from 12 and the year from 21.
  for (const std::size_t blank : {4, 8, 11, 20}) EXPECT_EQ(text[blank], ' ') << text;
  EXPECT_EQ(text[14], ':');
  EXPECT_EQ(text[17], ':');
}

TEST_F(TraceLog, DumpLines) {
  const MOD_BODY block(fr::fixtures::makeBlock(0.01, 0.02, 0.03));
  MODENT_LIST faces;
  block.all_faces(faces);
  const int f1 = faces.get(0);
  const int f2 = faces.get(1);
  MODENT_LIST edges;
  block.all_edges(edges);
  AFRList<int> two;
  two.push(f1);
  two.push(f2);
  AFRList<int> edge;
  edge.push(edges.get(0));
  Start("3");
  SMFRLogFaceList("TopFaces: ", two, 3, 0);
  // An empty list still writes its label, but without the VIZ_SHOW_FACE word.
  SMFRLogFaceList("TopFaces: ", AFRList<int>(), 3, 0);
  SMFRLogEdgeList("TopEdges: ", edge, 3, 0);
  SMFRLogPosition("Bend axis", FRPosition(1, 0, 0.5), 1);
  SMFRWallData first;
  first.SetFeatureId(7);
  SMFRWallData third;
  third.SetFeatureId(9);
  AFRList<SMFRFeatureData*> supports;
  supports.push(&first);
  // The null entry counts towards the 3 features reported but gets no block of its own, and the
  // next one keeps its position as number 3.
  supports.push(nullptr);
  supports.push(&third);
  int positive = 1;
  int negative = -1;
  int unknown = 0;
  AFRList<int*> orientations;
  orientations.push(&positive);
  orientations.push(&negative);
  // Copied before the third orientation is pushed, so it holds two for three supports. The call
  // given this list writes nothing, which is why the expected text has only one "Support Features"
  // heading.
  AFRList<int*> mismatched = orientations;
  orientations.push(&unknown);
  SMFRLogSupportFeatures("Support Features ", supports, mismatched, 3);
  SMFRLogSupportFeatures("Support Features ", supports, orientations, 3);
  // The dump shows persistent tags, not the integers held in the lists.
  const std::string f = std::to_string(MOD_FACE(f1).GetPersistentTag());
  const std::string g = std::to_string(MOD_FACE(f2).GetPersistentTag());
  const std::string e = std::to_string(MOD_EDGE(edges.get(0)).GetPersistentTag());
  EXPECT_EQ(Written(), "TopFaces:  : VIZ_SHOW_FACE " + f + " , " + g + " , \n" + "TopFaces:  : \n" +
                           "TopEdges:  : " + e + " , \n" + "Bend axis : 1 , 0 , 0.5\n" +
                           "Support Features \nNumber of support features : 3\n"
                           "Support Feature : 1\n\tFeature Id : 7\n\tSMFR_ORIENTATION_POSITIVE\n"
                           "Support Feature : 3\n\tFeature Id : 9\n\tSMFR_ORIENTATION_UNKNOWN\n");
}

TEST_F(TraceLog, SymbolicLinkIsNotFollowed) {
  {
    std::ofstream target(m_dir / "elsewhere.txt");
    target << "keep me\n";
  }
  // The link takes the log's name before the log starts, so the log meets it when it goes to
  // write.
  fs::create_symlink(m_dir / "elsewhere.txt", m_dir / "SMFRLog.log");
  Start("1");
  *SMFRGetTraceStream(1) << "redirected?" << std::endl;
  SMFRGetTraceLog().Flush();
  EXPECT_EQ(ReadFile(m_dir / "elsewhere.txt"), "keep me\n");
}

TEST_F(TraceLog, StopsGrowingAtItsLimit) {
  // Forty lines of 11 bytes would make 440. The bound of 200 leaves room above the limit of 100
  // for the closing notice about the size limit.
  Start("1", 100);
  for (int i = 0; i < 40; ++i) *SMFRGetTraceStream(1) << "0123456789" << std::endl;
  const std::string text = Written();
  EXPECT_EQ(text.substr(0, 11), "0123456789\n");
  EXPECT_LT(text.size(), 200u);
  EXPECT_NE(text.find("size limit"), std::string::npos);
}

}  // namespace
