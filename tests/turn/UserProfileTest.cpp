// User turn profiles: a definition of the file found on the profile as written and mirrored,
// with its names and trim points; searches that could go round for ever end.

#include "GrooveTestSupport.h"
#include "turn/AafrFeature.h"
#include "turn/AafrProfile.h"
#include "turn/TfrFeature.h"

#include <cstdio>
#include <string>
#include <vector>

namespace fr::turn_test {
namespace {

class UserProfiles : public TurnTest {
 protected:
  void TearDown() override {
    std::remove(path.c_str());
    TurnTest::TearDown();
  }
  // Writes the definitions and names the file in the options.
  GrooveRun::Options WithDefinitions(const std::string& text) {
    path = testing::TempDir() + "user_turn_profiles.txt";
    std::FILE* f = std::fopen(path.c_str(), "w");
    EXPECT_NE(f, nullptr);
    if (f) {
      std::fputs(text.c_str(), f);
      std::fclose(f);
    }
    GrooveRun::Options o;
    o.controls.SetProfileDefinitionPath(path.c_str());
    return o;
  }
  std::string path;
};

// The chamfered groove of the fixture: a 1 mm chamfer, a wall of any length, a 4 mm floor and
// a 4 mm wall, in metres.
const char* const kChamferGroove =
    "START_PRF_DEFS\n"
    "START_PRF_DEF\n"
    "NAMES 2 ChamferGroove CG1\n"
    "LINE 0 0 -0.001 -0.001 TRIM_POINT_LOCATION_START 1\n"
    "LINE -0.001 -0.001 -0.001 -0.004 NONE 0\n"
    "LINE -0.001 -0.004 -0.005 -0.004 NONE\n"
    "LINE -0.005 -0.004 -0.005 0 TRIM_POINT_LOCATION_END\n"
    "END_PRF_DEF\n";

std::vector<FRPosition> Trims(const AafrFeature& f) {
  AFRList<TfrVertex*> trims;
  f.GetTrimVertices(trims);
  std::vector<FRPosition> out;
  for (int i = 0; i < trims.num_entry(); ++i) {
    double p[3];
    trims[i]->GetPosition(p);
    out.emplace_back(p[0], p[1], p[2]);
  }
  return out;
}

TEST_F(UserProfiles, AsWrittenAndMirrored) {
  for (const bool mirrored : {false, true}) {
    SCOPED_TRACE(mirrored ? "chamfer on the left shoulder" : "chamfer on the right shoulder");
    GrooveRun run(ChamferedGrooveShaft(mirrored), WithDefinitions(kChamferGroove));
    ASSERT_TRUE(run.placed);
    EXPECT_TRUE(run.recogniser().GetProfileDefinitionProblems().empty());
    ASSERT_EQ(run.userProfiles.size(), 1u);
    const AafrFeature& f = *run.userProfiles[0];
    EXPECT_EQ(f.GetCategory(), 2);
    EXPECT_EQ(f.GetGrooveType(), 5);
    EXPECT_EQ(f.GetNumEdges(), 4);
    ASSERT_EQ(f.GetNameCount(), 2);
    EXPECT_STREQ(f.GetAlternativeNames()[0], "ChamferGroove");
    EXPECT_STREQ(f.GetAlternativeNames()[1], "CG1");
    // The trim points are the mouth's two ends, the start one first.
    const std::vector<FRPosition> expected{FRPosition(0.045, kR, 0), FRPosition(0.04, kR, 0)};
    EXPECT_EQ(Trims(f), expected);
    AFRList<FRProfileSegment*> segments;
    f.GetProfileSegments(segments);
    EXPECT_EQ(segments.num_entry(), 4);
  }
}

TEST_F(UserProfiles, ADefinitionThatFitsNowhere) {
  const std::string text =
      "START_PRF_DEFS START_PRF_DEF NAME wide LINE 0 0 -0.01 0 NONE LINE -0.01 0 -0.01 -0.004 "
      "NONE LINE -0.01 -0.004 -0.02 -0.004 NONE END_PRF_DEF";
  GrooveRun run(ChamferedGrooveShaft(false), WithDefinitions(text));
  EXPECT_TRUE(run.userProfiles.empty());
}

// A run that starts on the last edge of the ring goes on round past entity 0; when none of
// its pieces can be filled the profile stays as it was, and the search ends instead of
// finding the same run again.
TEST_F(UserProfiles, ARunRoundTheStartOfTheRingEnds) {
  const std::string text =
      "START_PRF_DEFS START_PRF_DEF NAME round "
      "LINE 0 0 0.1 0 NONE LINE 0 0 0 0.02 NONE LINE 0 0 -0.1 0 NONE 0 END_PRF_DEF";
  GrooveRun::Options o = WithDefinitions(text);
  o.regions = o.match = o.sides = false;
  GrooveRun run(PlainShaft(), o);
  // As written, then its mirror image (the outer diameter, the left end and the axis).
  ASSERT_EQ(run.userProfiles.size(), 2u);
  const AafrFeature& f = *run.userProfiles[0];
  ASSERT_EQ(f.GetNumEdges(), 3);
  EXPECT_EQ(f.GetVertex(0)->GetPosition(), FRPosition(0, 0, 0));
  EXPECT_EQ(f.GetVertex(3)->GetPosition(), FRPosition(0, kR, 0));
}

TEST_F(UserProfiles, DefinitionProblemsAreKept) {
  GrooveRun run(PlainShaft(), WithDefinitions("START_PRF_DEFS\nSTART_PRF_DEF\nARC 0 0 1 0 1 bent\n"
                                               "END_PRF_DEF\n"));
  ASSERT_EQ(run.recogniser().GetProfileDefinitionProblems().size(), 1u);
  EXPECT_EQ(run.recogniser().GetProfileDefinitionProblems()[0].line, 3);
  EXPECT_TRUE(run.userProfiles.empty());
}

}  // namespace
}  // namespace fr::turn_test
