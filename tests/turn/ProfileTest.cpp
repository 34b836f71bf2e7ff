// The turned profile: the ring of a part's half section with its direction letters and
// convexities, chamfers and fillets on it, and editing the ring.

#include "GrooveTestSupport.h"
#include "base/geometry/FRConstants.h"
#include "turn/AafrCflRecogniser.h"
#include "turn/AafrProfile.h"

#include <cmath>

namespace fr::turn_test {
namespace {

class Profile : public TurnTest {};

// Each part's ring from the bottom right corner, counter-clockwise.
TEST_F(Profile, LettersAndConvexityOfTheRing) {
  struct Case {
    const char* name;
    TurnSection section;
    const char* ring;
  };
  const Case cases[] = {
      {"plain shaft", PlainShaft(), "+C+E+G+A"},
      {"bored shaft", BoredShaft(), "+C+E+G+A"},
      {"square groove", SquareGrooveShaft(), "+C+E+G-E-C+E+G+A"},
      // The floor starts right of its centre: a concave arc of class A.
      {"obround groove", ObroundGrooveShaft(), "+C+E+G-X-C+E+G+A"},
      {"face groove", FaceGrooveShaft(), "+C+E-C-A+C+E+G+A"},
      {"bore groove", BoreGrooveShaft(), "+C+E+G+A+C-A-G+A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GrooveRun run(c.section, GrooveRun::Options::ProfileOnly());
    ASSERT_TRUE(run.placed);
    const AafrProfile* p = run.recogniser().GetProfile();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(RingText(*p), c.ring);
  }
}

TEST_F(Profile, RingStartsAtTheBottomRightCornerAndStartsOnTheLeftEnd) {
  GrooveRun run(PlainShaft(), GrooveRun::Options::ProfileOnly());
  const AafrProfile& p = *run.recogniser().GetProfile();
  ASSERT_EQ(p.GetNumEntities(), 8);
  const auto* first = fr::turn::VertexOf(p.GetEntity(0));
  ASSERT_NE(first, nullptr);
  EXPECT_NEAR(first->GetPosition().x(), kL, 1e-9);
  EXPECT_NEAR(first->GetPosition().y(), 0.0, 1e-9);
  // The start edge enters the left end point, the bottom left corner: the left end face.
  ASSERT_NE(p.GetStart(), nullptr);
  EXPECT_EQ(p.GetStart()->GetLetter(), 'G');
  EXPECT_EQ(p.GetEntity(-1), nullptr);
  EXPECT_EQ(p.GetEntity(8), nullptr);
  // Every edge leads to the part face it is the section of.
  for (int i = 1; i < 7; i += 2) {
    EXPECT_NE(fr::turn::EdgeOf(p.GetEntity(i))->GetPartnerFace().data(), 0) << "edge " << i;
  }
}

// A 1 mm 45-degree chamfer on the right outer corner becomes a chamfer; the 1 mm fillet in a
// groove's floor corner becomes a fillet whose ratio is its sweep, a quarter turn.
TEST_F(Profile, ChamferAndFilletOnTheRing) {
  GrooveRun run(ChamferFilletShaft(), GrooveRun::Options::ProfileOnly());
  ASSERT_TRUE(run.placed);
  const AafrProfile& p = *run.recogniser().GetProfile();
  EXPECT_EQ(RingText(p), "+C+D*+E+G-X*-E-C+E+G+A");
  const AafrChamfer* chamfer = nullptr;
  const AafrFillet* fillet = nullptr;
  for (int i = 1; i < p.GetNumEntities(); i += 2) {
    if (!chamfer) chamfer = dynamic_cast<const AafrChamfer*>(p.GetEntity(i));
    if (!fillet) fillet = dynamic_cast<const AafrFillet*>(p.GetEntity(i));
  }
  ASSERT_NE(chamfer, nullptr);
  ASSERT_NE(fillet, nullptr);
  EXPECT_EQ(chamfer->GetBlendKind(), 0);
  EXPECT_EQ(chamfer->GetConvex(), 1);
  EXPECT_NEAR(chamfer->GetAngle(), FR_PI / 4.0, 1e-6);
  EXPECT_NEAR(chamfer->GetChamferLength(), 0.001, 1e-7);
  const AafrCflRecogniser angles(0, 0, 0, 0);
  EXPECT_NEAR(angles.VertexAngle(chamfer->StartVertex()), 135.0, 1e-6);
  EXPECT_NEAR(angles.VertexAngle(chamfer->EndVertex()), 135.0, 1e-6);
  EXPECT_EQ(fillet->GetBlendKind(), 1);
  EXPECT_EQ(fillet->GetConvex(), 0);
  EXPECT_NEAR(fillet->GetRadius(), 0.001, 1e-9);
  EXPECT_NEAR(fillet->GetRatio(), FR_PI / 2.0, 1e-6);
}

// The thresholds decide: a fillet radius above the maximum stays an arc; the 45-degree switch
// keeps a 45-degree chamfer; a ratio leaving no room keeps the chamfer a line.
TEST_F(Profile, BlendThresholds) {
  struct Case {
    const char* name;
    double maxFillet, ratio;
    int only45;
    const char* ring;
  };
  const Case cases[] = {
      {"fillet radius just above the maximum", 0.001 - 2e-4, 0.1, 0, "+C+D*+E+G-X-E-C+E+G+A"},
      {"fillet radius at the maximum", 0.001, 0.1, 0, "+C+D*+E+G-X*-E-C+E+G+A"},
      {"45-degree chamfers only", 0.01, 0.1, 1, "+C+D*+E+G-X*-E-C+E+G+A"},
      {"chamfers no longer than 1 percent", 0.01, 0.01, 0, "+C+D+E+G-X*-E-C+E+G+A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GrooveRun::Options o = GrooveRun::Options::ProfileOnly();
    o.controls.maximumFilletRadius = c.maxFillet;
    o.controls.chamferToGrooveDepthRatio = c.ratio;
    o.controls.allowOnlyFourtyFiveDegreeChamfers = c.only45;
    GrooveRun run(ChamferFilletShaft(), o);
    EXPECT_EQ(RingText(*run.recogniser().GetProfile()), c.ring);
  }
}

// A radial line is never short enough for a chamfer, however short; a 30-degree chamfer has
// corners of exactly 120 and 150 degrees, inside the window, but not the 45-degree switch.
TEST_F(Profile, RadialLinesAndSteepChamfers) {
  GrooveRun plain(PlainShaft(), GrooveRun::Options::ProfileOnly());
  const AafrProfile& p = *plain.recogniser().GetProfile();
  const AafrCflRecogniser generous(0.01, 1.0, 1.0, 0);
  EXPECT_EQ(generous.IsSmallEnough(fr::turn::EdgeOf(p.GetEntity(1))), 0) << "the right end";
  EXPECT_EQ(generous.IsSmallEnough(fr::turn::EdgeOf(p.GetEntity(3))), 1) << "the diameter";
  const double dx = 0.001 * std::cos(FR_PI / 6.0), dy = 0.001 * std::sin(FR_PI / 6.0);
  const TurnSection steep{{kL, 0.0}, {kL, kR - dy}, {kL - dx, kR}, {0.0, kR}, {0.0, 0.0}};
  GrooveRun::Options o = GrooveRun::Options::ProfileOnly();
  GrooveRun thirty(steep, o);
  EXPECT_EQ(RingText(*thirty.recogniser().GetProfile()), "+C+D*+E+G+A");
  o.controls.allowOnlyFourtyFiveDegreeChamfers = 1;
  GrooveRun only45(steep, o);
  EXPECT_EQ(RingText(*only45.recogniser().GetProfile()), "+C+D+E+G+A");
}

TEST(DirectionLetter, Boundaries) {
  const double t = FR_RESABS;
  struct Case {
    double angle;
    char letter;
  };
  const Case cases[] = {
      {-t / 2, 'A'},
      {t / 2, 'A'},
      {2 * t, 'B'},
      {FR_PI / 2, 'C'},
      {2.0, 'D'},
      {FR_PI, 'E'},
      {4.0, 'F'},
      {3 * FR_PI / 2, 'G'},
      {5.5, 'H'},
      {-2 * t, 'H'},
      {FR_PI / 2 + 2 * t, 'D'},
      {FR_PI / 4, 'B'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AafrDirectionLetter(FRVector(std::cos(c.angle), std::sin(c.angle), 0)), c.letter)
        << "angle " << c.angle;
  }
}

TEST_F(Profile, InsertAndRemoveKeepTheRingList) {
  GrooveRun run(PlainShaft(), GrooveRun::Options::ProfileOnly());
  AafrProfile& p = *run.recogniser().GetProfile();
  auto* extra = new AafrVertex(FRPosition(0.05, 0.0, 0.0));
  EXPECT_EQ(p.InsertBefore(extra, p.GetEntity(0)), 0);
  EXPECT_EQ(p.GetEntity(p.GetNumEntities() - 1), extra) << "before entity 0 is at the end";
  EXPECT_EQ(p.Remove(extra), 1);
  EXPECT_EQ(p.Remove(extra), 0);
  delete extra;
  AafrEdge* start = p.GetStart();
  AafrEntity* following = start->NextNext();
  ASSERT_EQ(p.Remove(start), 1);
  EXPECT_EQ(p.GetStart(), following);
  EXPECT_EQ(p.GetStartReplaced(), 1);
  // The removed edge is the caller's; its place is taken again so the ring can be deleted.
  EXPECT_EQ(p.InsertBefore(start, start->Next()), 0);
}

}  // namespace
}  // namespace fr::turn_test
