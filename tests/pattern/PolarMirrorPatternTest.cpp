/*
 * Tests the polar search, which places candidates by distance and angle about a centre, and the
 * mirror search, which pairs candidates of two sides across a plane. Both can work out their frame
 * when none is given: the centre from the candidates, the plane from the first candidate of each
 * side. The helpers fill the search data, run the search and take ownership of the raw result,
 * where null means no pattern.
 */
#include "PatternTestSupport.h"
#include "pattern/FRMirrorPattern.h"
#include "pattern/FRPatternEntries.h"
#include "pattern/FRPolarPattern.h"
#include "base/geometry/FRConstants.h"
#include "base/messages/FRBaseMessages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace pattern_test;

namespace {

// The angle is in degrees from the x axis and the radius in millimetres, but centre is already a
// position in metres.
FRPosition Polar(double degrees, double radius, const FRPosition& centre) {
  const double a = degrees * FR_PI / 180.0;
  return centre + FRVector(radius * mm * std::cos(a), radius * mm * std::sin(a), 0.0);
}

// Needs at least one trait, since the first becomes the seed. The outcome is dropped, so callers
// have to test the pointer.
std::unique_ptr<FRPolarPattern> RunPolar(FRPolarPatternData& data, const Traits& traits) {
  data.SetSeed(traits[0].get());
  data.SetInstances(ListOf(traits));
  FRPolarPattern* found = nullptr;
  (void)FRRecognizePolarPattern(&data, found);
  return std::unique_ptr<FRPolarPattern>(found);
}

TEST(PolarPattern, EntriesGiveDistanceAndAngleAboutTheFittedCentre) {
  const FRPosition centre = At(40, 20);
  Traits traits;
  // Three points not on one line fix a circle, so the centre at (40, 20) can be recovered without
  // being given.
  for (double d : {0.0, 90.0, 200.0}) Add(traits, Polar(d, 5, centre));
  FRPolarPatternData data;
  std::unique_ptr<FRPolarPattern> pattern = RunPolar(data, traits);
  ASSERT_TRUE(pattern);
  EXPECT_EQ(pattern->GetPatternType(), 5);
  EXPECT_TRUE(FRPosition(pattern->GetCentre()) == centre);
  EXPECT_EQ(pattern->IsEqualRadius(), 1);
  EXPECT_EQ(MemberIndices(pattern->GetInstances(), traits), (std::vector<int>{0, 1, 2}));
  const double angles[] = {0.0, FR_PI / 2.0, 200.0 * FR_PI / 180.0};
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(pattern->GetEntry(i));
    EXPECT_NEAR(pattern->GetEntry(i)->distance, 5 * mm, 1e-9) << i;
    EXPECT_NEAR(pattern->GetEntry(i)->angle, angles[i], 1e-9) << i;
    EXPECT_EQ(pattern->GetEntry(i)->unused, -1.0);
  }
  EXPECT_EQ(pattern->GetEntry(3), nullptr);
}

TEST(PolarPattern, CentreGivenStillTellsTheTwoSidesApart) {
  // Without a fitted circle the normal comes from the candidates: instances a quarter turn
  // either side of the reference direction get different angles.
  const FRPosition centre = At(0, 0);
  Traits traits;
  Add(traits, Polar(0, 5, centre));
  Add(traits, Polar(270, 8, centre));
  Add(traits, Polar(90, 5, centre));
  FRPolarPatternData data;
  data.SetCentre(centre.get_coords());
  data.SetCentreGiven(1);
  const double reference[3] = {1.0, 0.0, 0.0};
  data.SetReferenceDirection(reference);
  std::unique_ptr<FRPolarPattern> pattern = RunPolar(data, traits);
  ASSERT_TRUE(pattern);
  EXPECT_EQ(pattern->IsEqualRadius(), 0);
  ASSERT_EQ(pattern->GetInstances().num_entry(), 3);
  EXPECT_NEAR(pattern->GetEntry(1)->angle, FR_PI / 2.0, 1e-9);
  // Entries are ordered by angle, not by input: the trait at 270 degrees was added second but
  // comes third. The radii 5 and 8 mm make the equal radius flag 0.
  EXPECT_NEAR(pattern->GetEntry(2)->angle, 3.0 * FR_PI / 2.0, 1e-9);
}

// No circle passes through three different points on one line, so the centre falls back to the
// seed and the distances are simply 0, 10 and 25 mm. The candidate at 40 mm has another size and
// is dropped.
TEST(PolarPattern, CollinearCandidatesCentreOnTheSeedAndUnlikeOnesAreLeftOut) {
  Traits traits = MakeTraits({At(0, 0), At(10, 0), At(25, 0)});
  Add(traits, At(40, 0), 2.0);
  FRPolarPatternData data;
  std::unique_ptr<FRPolarPattern> pattern = RunPolar(data, traits);
  ASSERT_TRUE(pattern);
  EXPECT_TRUE(FRPosition(pattern->GetCentre()) == At(0, 0));
  EXPECT_EQ(MemberIndices(pattern->GetInstances(), traits), (std::vector<int>{0, 1, 2}));
  EXPECT_NEAR(pattern->GetEntry(2)->distance, 25 * mm, 1e-12);
}

// Mirror data from two sides (mm), each trait with an optional direction.
struct Side {
  FRPosition position;
  FRVector direction;
};

// Members are destroyed in reverse order, so the pattern goes before the traits its pairs point
// to. Moving the run keeps those pointers valid, because each trait is a separate heap object.
struct MirrorRun {
  Traits first;
  Traits second;
  std::unique_ptr<FRMirrorPattern> pattern;
  FROutcome outcome;
};

// A null point or normal leaves that part of the plane unset for the search to find.
MirrorRun RunMirror(std::initializer_list<Side> first, std::initializer_list<Side> second,
                    const double* point = nullptr, const double* normal = nullptr) {
  MirrorRun run;
  for (const Side& s : first) run.first.push_back(std::make_unique<TestTrait>(s.position, 1.0, &s.direction));
  for (const Side& s : second) run.second.push_back(std::make_unique<TestTrait>(s.position, 1.0, &s.direction));
  FRMirrorPatternData data;
  data.AppendFirstSide(ListOf(run.first));
  data.AppendSecondSide(ListOf(run.second));
  if (point) data.SetPlanePoint(point);
  if (normal) data.SetPlaneNormal(normal);
  FRMirrorPattern* found = nullptr;
  run.outcome = FRRecognizeMirrorPattern(&data, found);
  run.pattern.reset(found);
  return run;
}

TEST(MirrorPattern, PairsMirrorImages) {
  const double origin[3] = {0.0, 0.0, 0.0};
  const double xNormal[3] = {1.0, 0.0, 0.0};
  const FRVector up(0, 0, 1);
  {
    // Reflecting (-5, 1) in the plane x = 0 gives (5, 1), so the first candidate of the second
    // side matches and the one at (5, 2) stays unpaired.
    MirrorRun run = RunMirror({{At(-5, 1), up}}, {{At(5, 1), up}, {At(5, 2), up}}, origin, xNormal);
    ASSERT_TRUE(run.pattern);
    EXPECT_EQ(run.pattern->GetPatternType(), 4);
    EXPECT_EQ(run.pattern->GetCount(), 1);
    ASSERT_EQ(run.pattern->GetPairs().num_entry(), 1);
    EXPECT_EQ(run.pattern->GetPairs()[0]->GetFirst(), run.first[0].get());
    EXPECT_EQ(run.pattern->GetPairs()[0]->GetSecond(), run.second[0].get());
    EXPECT_EQ(run.pattern->GetSeed(), nullptr);
  }
  {
    // No plane given: halfway between the first candidates of the two sides.
    MirrorRun run = RunMirror({{At(0, 0), up}}, {{At(10, 0), up}});
    ASSERT_TRUE(run.pattern);
    // The midpoint of 0 and 10 mm is 5, and the normal points from the first side to the second.
    EXPECT_TRUE(FRPosition(run.pattern->GetPlanePoint()) == At(5, 0));
    EXPECT_TRUE(FRVector(run.pattern->GetPlaneNormal()) == FRVector(1, 0, 0));
  }
  {
    // Slots turned away from the plane mirror each other; slots turned the same way do not.
    const FRVector out(-1, 1, 0);
    const FRVector in(1, 1, 0);
    // Reflection in x turns (-1, 1) into (1, 1), which is in. The unturned direction in the second
    // run therefore fails although the positions match.
    MirrorRun mirrored = RunMirror({{At(-5, 1), out}}, {{At(5, 1), in}}, origin, xNormal);
    EXPECT_TRUE(mirrored.pattern);
    MirrorRun same = RunMirror({{At(-5, 1), out}}, {{At(5, 1), out}}, origin, xNormal);
    EXPECT_FALSE(same.pattern);
    EXPECT_EQ(same.outcome.GetErrorCode(), FRErrorModule.MessageCode(FRErrorModuleRows::FR_FAILED));
  }
}

TEST(MirrorPattern, DistancesMustAgreeAndEachCandidatePairsOnce) {
  const double origin[3] = {0.0, 0.0, 0.0};
  const double xNormal[3] = {1.0, 0.0, 0.0};
  const FRVector up(0, 0, 1);
  // The candidates lie 5 and 5.2 mm from the plane, and a difference of 0.2 mm is too much for a
  // pair.
  MirrorRun apart = RunMirror({{At(-5, 1), up}}, {{At(5.2, 1), up}}, origin, xNormal);
  EXPECT_FALSE(apart.pattern);

  // Both first-side candidates fit the single partner; the earlier one takes it and the other gets
  // no pair.
  MirrorRun twice = RunMirror({{At(-5, 1), up}, {At(-5, 1), up}}, {{At(5, 1), up}}, origin, xNormal);
  ASSERT_TRUE(twice.pattern);
  ASSERT_EQ(twice.pattern->GetPairs().num_entry(), 1);
  EXPECT_EQ(twice.pattern->GetPairs()[0]->GetFirst(), twice.first[0].get());

  // An empty side counts as success without a pattern, whereas two filled sides with no match gave
  // FR_FAILED in the test above.
  MirrorRun empty = RunMirror({}, {{At(5, 1), up}}, origin, xNormal);
  EXPECT_TRUE(empty.outcome.ok());
  EXPECT_FALSE(empty.pattern);
}

}  // namespace
