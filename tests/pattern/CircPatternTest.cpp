/*
 * Lays test features out on circles in millimetres, runs the seeded and the unseeded circular
 * pattern search on them, and checks the geometry found and which feature fills which place.
 * Circle makes the features, RunBasic or RunOptimal passes raw pointers to them into the search,
 * and ExpectTurning and MemberIndices read the result back. The patterns point at features owned
 * by a Traits vector, so that vector has to outlive them. A place's index times the pitch is its
 * turn from the seed, and an empty place holds null.
 */
#include "PatternTestSupport.h"
#include "pattern/FRCircPattern.h"
#include "pattern/FRCircPatternOptimal.h"
#include "pattern/FRPatternEntries.h"
#include "pattern/FRPatternMessages.h"
#include "base/geometry/FRConstants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace pattern_test;

namespace {

// Off the origin, so a centre left at zero would fail the comparisons.
const FRPosition kCentre = At(100, 50);
constexpr double kRadius = 30;  // mm

// Angles run counterclockwise from x. The radius is scaled by mm here while the centre is already
// a scaled position: OnCircle(90) is 30 mm along y from the centre, the same place as At(100, 80).
FRPosition OnCircle(double degrees, double radius = kRadius, const FRPosition& centre = kCentre) {
  const double a = degrees * FR_PI / 180.0;
  return centre + FRVector(radius * mm * std::cos(a), radius * mm * std::sin(a), 0.0);
}

// The order of the angles becomes the index order that MemberIndices reports, and RunBasic takes
// index 0 as the seed.
Traits Circle(std::initializer_list<double> degrees) {
  Traits traits;
  for (double d : degrees) Add(traits, OnCircle(d));
  return traits;
}

// Needs at least one trait. An axis, direction or angle must be set in data before the call, since
// the search runs here. The outcome is dropped, so a failed search shows as an empty pointer.
std::unique_ptr<FRCircPattern> RunBasic(FRCircPatternData& data, const Traits& traits) {
  data.SetSeed(traits[0].get());
  data.SetInstances(ListOf(traits));
  FRCircPattern* found = nullptr;
  (void)FRRecognizeCircPattern(&data, found);
  return std::unique_ptr<FRCircPattern>(found);
}

// Each filled member lies one pitch (times the empty places between) on from the one
// before it about the pattern's axis: counterclockwise (sense 1) or clockwise (-1).
void ExpectTurning(const FRCircPattern& pattern, int sense, const char* name) {
  const FRPosition centre(pattern.GetCentre());
  const FRVector axis(pattern.GetAxis());
  const FRPatternTraitList& members = pattern.GetInstances();
  int previous = -1;
  for (int i = 0; i < members.num_entry(); ++i) {
    if (!members[i]) continue;
    if (previous >= 0) {
      const FRVector a = FRPosition(members[previous]->GetPosition()) - centre;
      const FRVector b = FRPosition(members[i]->GetPosition()) - centre;
      double angle = 0.0;
      ASSERT_TRUE(a.angle(b, angle));
      // The angle between two vectors stops at 180 degrees, so the cross product's side tells a
      // long step from a short one: a step of 240 measures 120 with the product against the sense,
      // and 360 - 120 restores it. At exactly 180 both branches give the same value.
      if (sense * ((a * b) % axis) < 0.0) angle = 2 * FR_PI - angle;
      // The tolerance is in radians, about 0.57 degrees, which lets the hole that is 0.0955
      // degrees off its place pass.
      EXPECT_NEAR(angle, (i - previous) * pattern.GetPitch(), 0.01) << name << " member " << i;
    }
    // Empty places skip this line, so the next angle is measured from the last filled member and
    // compared with as many pitches as there are index steps: 2 to 4 over an empty 3 is 120
    // degrees.
    previous = i;
  }
}

TEST(CircPattern, BoltCircleGivesCentreRadiusAndPitch) {
  struct Case {
    const char* name;
    std::initializer_list<double> degrees;  // the first is the seed
    double pitch;                            // degrees
    int entries;
    std::vector<int> nulls;  // indices of empty positions
    int count;
  };
  // The number of entries is 360 over the pitch, not the number of holes: holes 30 degrees apart
  // give 12 places, and four holes leave 4 to 11 empty. With 180 missing at a pitch of 60, the gap
  // is index 3.
  const Case cases[] = {
      {"six on a bolt circle", {0, 60, 120, 180, 240, 300}, 60, 6, {}, 6},
      {"one missing", {0, 60, 120, 240, 300}, 60, 6, {3}, 5},
      // 0.05 mm along the circle off its place: within the tolerance of a length.
      {"a hole slightly off its angle", {0, 60, 120.0955, 180, 240, 300}, 60, 6, {}, 6},
      // A partial arc: the rest of the circle is laid out as empty positions.
      {"partial arc", {0, 30, 60, 90}, 30, 12, {4, 5, 6, 7, 8, 9, 10, 11}, 4},
  };
  for (const Case& c : cases) {
    Traits traits = Circle(c.degrees);
    FRCircPatternData data;
    std::unique_ptr<FRCircPattern> pattern = RunBasic(data, traits);
    ASSERT_TRUE(pattern) << c.name;
    EXPECT_EQ(pattern->GetPatternType(), 3);
    EXPECT_TRUE(FRPosition(pattern->GetCentre()) == kCentre) << c.name;
    EXPECT_NEAR(pattern->GetRadius(), kRadius * mm, 1e-9) << c.name;
    EXPECT_NEAR(pattern->GetPitch(), c.pitch * FR_PI / 180.0, 1e-9) << c.name;
    // Either direction of the axis is accepted here; ExpectTurning then checks that the members
    // run counterclockwise about the one chosen.
    EXPECT_NEAR(std::fabs(pattern->GetAxis()[2]), 1.0, 1e-9) << c.name;
    EXPECT_EQ(pattern->GetInstances().num_entry(), c.entries) << c.name;
    EXPECT_EQ(pattern->GetCount(), c.count) << c.name;
    EXPECT_EQ(pattern->GetSeed(), traits[0].get()) << c.name;
    std::vector<int> nulls;
    for (int i = 0; i < pattern->GetInstances().num_entry(); ++i) {
      if (!pattern->GetInstances()[i]) nulls.push_back(i);
    }
    EXPECT_EQ(nulls, c.nulls) << c.name;
    ExpectTurning(*pattern, 1, c.name);
  }
}

TEST(CircPattern, AnArcRunsCounterclockwiseFromTheSeed) {
  // Drawn clockwise from the seed: the axis turns over so that the steps count up.
  Traits traits = Circle({90, 60, 30, 0});
  FRCircPatternData data;
  std::unique_ptr<FRCircPattern> pattern = RunBasic(data, traits);
  ASSERT_TRUE(pattern);
  EXPECT_NEAR(pattern->GetAxis()[2], -1.0, 1e-9);
  // Three steps of 30 degrees lead clockwise from 90 to the hole at 0, trait 3.
  EXPECT_EQ(MemberIndices(pattern->GetInstances(), traits)[3], 3);

  // With the axis given the search keeps it and counts about it.
  FRCircPatternData given;
  const double up[3] = {0.0, 0.0, 1.0};
  given.SetAxis(kCentre.get_coords(), up);
  given.SetGivenAngle(FR_PI / 6.0);
  std::unique_ptr<FRCircPattern> about = RunBasic(given, traits);
  ASSERT_TRUE(about);
  EXPECT_EQ(about->GetAxis()[2], 1.0);
  // Counted counterclockwise from 90, the hole at 0 lies 270 degrees on, which is place 9; those
  // at 30 and 60 follow at 10 and 11.
  EXPECT_EQ(MemberIndices(about->GetInstances(), traits),
            (std::vector<int>{0, -1, -1, -1, -1, -1, -1, -1, -1, 3, 2, 1}));
}

TEST(CircPattern, SeedAndOneNeedAnAxis) {
  Traits traits = MakeTraits({At(0, 0), At(20, 0)});
  FRCircPatternData bare;
  // Many circles pass through two points, so without a direction there is nothing to settle on.
  EXPECT_FALSE(RunBasic(bare, traits));

  FRCircPatternData data;
  const double up[3] = {0.0, 0.0, 1.0};
  data.SetDirection(up);
  std::unique_ptr<FRCircPattern> pattern = RunBasic(data, traits);
  ASSERT_TRUE(pattern);
  // With the plane known, the two points are taken as the ends of a diameter: 20 mm apart gives a
  // radius of 10 mm and the midpoint as centre.
  EXPECT_NEAR(pattern->GetRadius(), 10 * mm, 1e-12);
  EXPECT_TRUE(FRPosition(pattern->GetCentre()) == At(10, 0));
  EXPECT_EQ(MemberIndices(pattern->GetInstances(), traits), (std::vector<int>{0, 1}));
}

TEST(CircPattern, CandidatesOffTheCircleOrUnlikeAreLeftOut) {
  Traits traits = Circle({0, 60, 180, 300});
  Add(traits, OnCircle(120, kRadius + 0.2));   // 0.2 mm outside the circle
  Add(traits, OnCircle(240), 2.0);             // another size
  FRCircPatternData data;
  std::unique_ptr<FRCircPattern> pattern = RunBasic(data, traits);
  ASSERT_TRUE(pattern);
  EXPECT_EQ(pattern->GetCount(), 4);
  const std::vector<int> members = MemberIndices(pattern->GetInstances(), traits);
  EXPECT_EQ(std::count(members.begin(), members.end(), 4), 0);
  EXPECT_EQ(std::count(members.begin(), members.end(), 5), 0);
  // The places at 120 and 240 degrees stay in the list as empty ones.
  EXPECT_EQ(std::count(members.begin(), members.end(), -1), 2);
}

TEST(CircPattern, FeaturesAreComparedTurnedOntoTheSeed) {
  // Slots pointing away from the centre are alike once turned onto the seed; the one at
  // 180 degrees pointing along x, as the seed's slot does, is not.
  Traits traits;
  for (double d : {0.0, 90.0, 180.0, 270.0}) {
    const FRVector radial = OnCircle(d) - kCentre;
    traits.push_back(std::make_unique<TestTrait>(OnCircle(d), 1.0, &radial));
  }
  const FRVector alongX(1, 0, 0);
  traits[2] = std::make_unique<TestTrait>(OnCircle(180), 1.0, &alongX);
  FRCircPatternData data;
  std::unique_ptr<FRCircPattern> pattern = RunBasic(data, traits);
  ASSERT_TRUE(pattern);
  // With a pitch of 90, index 2 is the place at 180 whichever way the axis points.
  EXPECT_EQ(MemberIndices(pattern->GetInstances(), traits)[2], -1);
  EXPECT_EQ(pattern->GetCount(), 3);
}

TEST(CircPattern, AStrayNearTheSeedDoesNotTurnTheAxis) {
  // The stray and the nearest bolt hole make a second circle through the seed; the bolt
  // circle's axis must still match its steps.
  Traits traits = Circle({0, 60, 120, 180, 240, 300});
  // About 9.8 mm from the seed, against 30 mm to the neighbouring holes, so the stray is the
  // seed's nearest candidate.
  Add(traits, OnCircle(0) + FRVector(-4 * mm, 9 * mm, 0));
  FRCircPatternData data;
  std::unique_ptr<FRCircPattern> pattern = RunBasic(data, traits);
  ASSERT_TRUE(pattern);
  EXPECT_EQ(pattern->GetCount(), 6);
  ExpectTurning(*pattern, 1, "with a stray");
}

using OptimalRun = OptimalResult<FRCircPattern>;

std::unique_ptr<OptimalRun> RunOptimal(Traits traits, int mode = 0, int minimum = 0) {
  auto run = std::make_unique<OptimalRun>();
  // The traits move in before their pointers are listed, so the patterns and the features they
  // refer to live together in the returned run.
  run->traits = std::move(traits);
  FRCircPatternDataOptimal data;
  data.SetInstances(ListOf(run->traits));
  data.SetMode(mode);
  data.SetMinimumCount(minimum);
  run->outcome = FRRecognizeCircPatternOptimal(&data, run->patterns);
  return run;
}

TEST(CircPattern, OptimalSearchFindsTheBoltCircle) {
  auto run = RunOptimal(Circle({0, 60, 120, 180, 240, 300}));
  ASSERT_TRUE(run->outcome.ok());
  ASSERT_EQ(run->patterns.num_entry(), 1);
  const FRCircPattern& circle = *run->patterns[0];
  EXPECT_EQ(circle.GetCount(), 6);
  EXPECT_EQ(circle.GetInstances().num_entry(), 6);
  EXPECT_NEAR(circle.GetPitch(), FR_PI / 3.0, 1e-9);
  EXPECT_NEAR(circle.GetRadius(), kRadius * mm, 1e-9);
  EXPECT_EQ(circle.GetSeed(), circle.GetInstances()[0]);
  // Two-sided steps count counterclockwise members negative: the list runs clockwise.
  ExpectTurning(circle, -1, "optimal");
  // A mark of -1 is left on features taken into a pattern; those left over read 0, as the next
  // tests check.
  for (const auto& t : run->traits) EXPECT_EQ(t->GetClaimMark(), -1.0);
}

TEST(CircPattern, OptimalSearchLeavesARowAlone) {
  Traits traits = Circle({0, 60, 120, 180, 240, 300});
  for (double x : {300.0, 320.0, 340.0}) Add(traits, At(x, 0));
  auto run = RunOptimal(std::move(traits));
  ASSERT_TRUE(run->outcome.ok());
  ASSERT_EQ(run->patterns.num_entry(), 1);
  EXPECT_EQ(run->patterns[0]->GetCount(), 6);
  // Read through the run, as the local vector has been moved from. Three points in a row lie on no
  // common circle, so they stay unclaimed.
  for (std::size_t i = 6; i < 9; ++i) EXPECT_EQ(run->traits[i]->GetClaimMark(), 0.0);
}

TEST(CircPattern, OptimalSearchMinimumAndStop) {
  // Four holes against a minimum of five: finding too few is still a success, with an empty list.
  auto few = RunOptimal(Circle({0, 90, 180, 270}), 1, 5);
  EXPECT_TRUE(few->outcome.ok());
  EXPECT_EQ(few->patterns.num_entry(), 0);
  for (const auto& t : few->traits) EXPECT_EQ(t->GetClaimMark(), 0.0);

  // Created after the first search, which has to finish. With this host the second one ends at its
  // first call and reports an error instead of an empty success.
  RecordingHost host(0);
  auto stopped = RunOptimal(Circle({0, 60, 120, 180, 240, 300}));
  EXPECT_EQ(stopped->outcome.GetErrorCode(),
            FRPatternError.MessageCode(FRPatternErrorRows::CIRC_PATTERN_RECOGNITION_OPTIMAL_FAILED));
  EXPECT_EQ(stopped->patterns.num_entry(), 0);
  EXPECT_EQ(host.Calls().size(), 1u);
}

}  // namespace
