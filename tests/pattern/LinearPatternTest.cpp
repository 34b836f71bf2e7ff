/*
 * Runs the linear pattern searches on small rows of test candidates and checks which traits join a
 * row, at which step, and with what spacing. One search takes a seed and optional direction,
 * spacing and limits; the optimal one gets only candidates and finds the rows itself. Traits are
 * built first and handed over as raw pointers, so they have to outlive the pattern, whose member
 * lists are turned back into trait indices for comparison. The searches also write first steps and
 * claim marks into the traits, so each run builds fresh ones. The last test watches the search
 * through a recording host.
 */
#include "PatternTestSupport.h"
#include "pattern/FRLinearPattern.h"
#include "pattern/FRLinearPatternOptimal.h"
#include "pattern/FRPatternEntries.h"
#include "pattern/FRPatternMessages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace pattern_test;

namespace {

const double kX[3] = {1.0, 0.0, 0.0};

// A row along x: the seed at 0 (trait 0), then candidates at the given x (mm), each with
// its size.
struct RowCandidate {
  double x;
  double size = 1.0;
};

// The seed gets the default size 1.0, so a candidate given another size is unlike the seed.
// Candidate n of the list becomes trait n, since the seed takes index 0.
Traits Row(std::initializer_list<RowCandidate> candidates) {
  Traits traits;
  Add(traits, At(0, 0));
  for (const RowCandidate& c : candidates) Add(traits, At(c.x, 0), c.size);
  return traits;
}

TEST(LinearPattern, BasicSearchPlacesCandidatesAtWholeSteps) {
  struct Case {
    const char* name;
    Traits traits;
    double spacing;  // mm; 0 lets the search find it
    bool given;      // direction given along x
    int bothSides;
    int gapLimit;
    // A limit on the candidates besides the seed: with 2, the case below expects three members.
    // The cases that set no limit pass -1.
    int count;
    std::vector<int> members;  // trait indices, -1 for an empty position
    int patternCount;
    // May be shorter than traits; only the leading traits are then checked, as for the candidate
    // at 25 mm that gets no place.
    std::vector<double> firstSteps;  // of traits 0.. in order
  };
  // In the first case the offsets 10, 20 and 40 at a 10 mm pitch are steps 1, 2 and 4, so step 3
  // shows as -1 and the count is 4, not 5. With both sides, the list is not in order along the
  // axis: the seed and step 1 come first, then trait 2 at step -2 and the empty position. A
  // candidate of another size leaves its place empty and keeps first step 0.
  Case cases[] = {
      {"one side with a gap",
       Row({{10}, {20}, {40}}),
       10,
       true,
       0,
       -1,
       -1,
       {0, 1, 2, -1, 3},
       4,
       {0, 1, 2, 4}},
      {"both sides", Row({{10}, {-20}}), 10, true, 1, -1, -1, {0, 1, 2, -1}, 3, {0, 1, -2}},
      {"off pitch removed", Row({{10}, {25}}), 10, true, 0, -1, -1, {0, 1}, 2, {0, 1}},
      {"nearest two only", Row({{10}, {20}, {30}}), 10, true, 0, -1, 2, {0, 1, 2}, 3, {0, 1, 2}},
      // The walk stops at the first missing position; the count still holds the rest.
      {"gap limit 0", Row({{10}, {30}, {40}}), 10, true, 0, 0, -1, {0, 1}, 4, {0, 1}},
      {"seed and one", Row({{10}}), 10, true, 0, -1, -1, {0, 1}, 2, {0, 1}},
      {"direction and spacing found",
       Row({{10}, {20}}),
       0,
       false,
       0,
       -1,
       -1,
       {0, 1, 2},
       3,
       {0, 1, 2}},
      {"other sizes left out",
       Row({{10, 2.0}, {20}}),
       10,
       true,
       0,
       -1,
       -1,
       {0, -1, 2},
       2,
       {0, 0, 2}},
  };
  for (Case& c : cases) {
    FRLinearPatternData data;
    data.SetSeed(c.traits[0].get());
    data.SetInstances(ListOf(c.traits));
    data.SetSpacing(c.spacing * mm);
    if (c.given) data.SetDirection(kX);
    data.SetBothSides(c.bothSides);
    data.SetGapLimit(c.gapLimit);
    data.SetCount(c.count);
    FRPattern* found = nullptr;
    EXPECT_TRUE(FRRecognizeLinearPattern(&data, found).ok()) << c.name;
    // The caller owns the result. It is wrapped before the first ASSERT, because a failing ASSERT
    // returns from the test and would leak a raw pointer.
    std::unique_ptr<FRPattern> pattern(found);
    ASSERT_TRUE(pattern) << c.name;
    // Type 1 is the linear pattern, which the static_cast below relies on.
    ASSERT_EQ(pattern->GetPatternType(), 1);
    const auto& linear = static_cast<const FRLinearPattern&>(*pattern);
    EXPECT_EQ(MemberIndices(linear.GetInstances(), c.traits), c.members) << c.name;
    EXPECT_EQ(linear.GetCount(), c.patternCount) << c.name;
    EXPECT_EQ(linear.GetSeed(), c.traits[0].get()) << c.name;
    // Every case uses a 10 mm pitch along positive x, so both are checked against constants; a
    // case with another pitch would need its own expected value.
    EXPECT_NEAR(linear.GetSpacing(), 10 * mm, 1e-12) << c.name;
    EXPECT_EQ(linear.GetDirection()[0], 1.0) << c.name;
    for (std::size_t i = 0; i < c.firstSteps.size(); ++i) {
      EXPECT_EQ(c.traits[i]->GetFirstStep(), c.firstSteps[i]) << c.name << " trait " << i;
    }
  }
}

// The offsets are 0.0001 mm and 0.5 mm. The first row keeps all three members; the second loses
// its last one and counts 2.
TEST(LinearPattern, SpacingTestMeasuresTheDeviationAsALength) {
  // At a 10 mm pitch, members 0.1 um off their positions (modelling noise) belong to the
  // row; a member half a millimetre off a 100 mm pitch does not.
  struct Case {
    const char* name;
    double spacing;  // metres
    double second;   // x of the candidate at two pitches, metres
    int count;
  };
  const Case cases[] = {
      {"noise at a small pitch", 0.01, 0.02 + 1e-7, 3},
      {"half a millimetre at a long pitch", 0.1, 0.2 + 0.0005, 2},
  };
  for (const Case& c : cases) {
    // These positions are already in metres, so they bypass At, which would scale them by a
    // thousandth.
    Traits traits =
        MakeTraits({FRPosition(0, 0, 0), FRPosition(c.spacing, 0, 0), FRPosition(c.second, 0, 0)});
    FRLinearPatternData data;
    data.SetSeed(traits[0].get());
    data.SetInstances(ListOf(traits));
    data.SetSpacing(c.spacing);
    data.SetDirection(kX);
    FRPattern* found = nullptr;
    (void)FRRecognizeLinearPattern(&data, found);
    std::unique_ptr<FRPattern> pattern(found);
    ASSERT_TRUE(pattern) << c.name;
    EXPECT_EQ(pattern->GetCount(), c.count) << c.name;
  }
}

// Offsets 0, 10, 20 and 35 mm have gaps of 10, 10 and 15, which makes two runs. The first run
// lists the seed and the members reached by its gap; the second lists only trait 3, since trait 2
// already belongs to the first.
TEST(LinearPattern, VariableSpacingGivesRunsOfEqualGaps) {
  Traits traits = Row({{10}, {20}, {35}});
  FRLinearPatternData data;
  data.SetSeed(traits[0].get());
  data.SetInstances(ListOf(traits));
  data.SetDirection(kX);
  data.SetVariableSpacing(1);
  FRPattern* found = nullptr;
  ASSERT_TRUE(FRRecognizeLinearPattern(&data, found).ok());
  std::unique_ptr<FRPattern> pattern(found);
  ASSERT_TRUE(pattern);
  // Members of a variable pattern are held in the run lists, so the ordinary instance list is
  // empty, and with no common pitch the spacing reads 0.
  EXPECT_EQ(pattern->GetInstances().num_entry(), 0);
  ASSERT_EQ(pattern->GetRunCount(), 2);
  EXPECT_NEAR(pattern->GetRunSpacing(0), 10 * mm, 1e-12);
  EXPECT_NEAR(pattern->GetRunSpacing(1), 15 * mm, 1e-12);
  EXPECT_EQ(MemberIndices(pattern->GetRunList(0), traits), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(MemberIndices(pattern->GetRunList(1), traits), (std::vector<int>{3}));
  EXPECT_EQ(pattern->GetCount(), 4);
  EXPECT_EQ(static_cast<const FRLinearPattern&>(*pattern).GetSpacing(), 0.0);
  // 3.5 is the 35 mm offset measured in the first run's 10 mm gap, so first steps here need not be
  // whole.
  EXPECT_DOUBLE_EQ(traits[3]->GetFirstStep(), 3.5);

  // With a given spacing a variable search is not run at all.
  data.SetSpacing(10 * mm);
  // found still holds the address owned by pattern, so null afterwards shows that the call clears
  // its output even when it does no search.
  EXPECT_TRUE(FRRecognizeLinearPattern(&data, found).ok());
  EXPECT_EQ(found, nullptr);
}

TEST(LinearPattern, RenumberStartsAtTheFarNegativeEnd) {
  Traits traits = Row({{-30}, {-10}, {10}, {30}});
  FRLinearPatternData data;
  data.SetSeed(traits[0].get());
  data.SetInstances(ListOf(traits));
  data.SetSpacing(10 * mm);
  data.SetDirection(kX);
  data.SetBothSides(1);
  data.SetRenumber(1);
  FRPattern* found = nullptr;
  ASSERT_TRUE(FRRecognizeLinearPattern(&data, found).ok());
  std::unique_ptr<FRPattern> pattern(found);
  ASSERT_TRUE(pattern);
  // Relative to trait 0 the steps run from -3 to 3. Shifted to start at 0 they become 0 to 6, with
  // the places at -20 and 20 mm empty. The pattern's seed moves to trait 1 at -30 mm, and the old
  // seed ends up at step 3.
  EXPECT_EQ(MemberIndices(pattern->GetInstances(), traits),
            (std::vector<int>{1, -1, 2, 0, 3, -1, 4}));
  EXPECT_EQ(pattern->GetSeed(), traits[1].get());
  EXPECT_EQ(traits[1]->GetFirstStep(), 0.0);
  EXPECT_EQ(traits[0]->GetFirstStep(), 3.0);
  EXPECT_EQ(traits[4]->GetFirstStep(), 6.0);
}

TEST(LinearPattern, RenumberEndsOnStepsThatAreNotWholeOrRepeat) {
  // Repeated steps and fractional steps once made the renumbering walk run for ever.
  Traits traits = MakeTraits({At(0, 0), At(1, 0), At(2, 0), At(3, 0)});
  const double steps[] = {0.0, 1.0, 1.0, 2.5};
  FRPatternTraitList list;
  for (std::size_t i = 0; i < traits.size(); ++i) {
    traits[i]->SetFirstStep(steps[i]);
    list.append(traits[i].get());
  }
  FRPatternInstanceTrait* seed = traits[0].get();
  Renumber(list, seed);
  // Trait 0 already has the lowest step, so it stays the seed. For the colliding steps only the
  // number of entries is checked, not their order.
  EXPECT_EQ(list.num_entry(), 4);
  EXPECT_EQ(seed, traits[0].get());

  // A step far out is counted, not laid out: the list stays as it was.
  traits[3]->SetFirstStep(1e12);
  // Laying out one entry per whole step would take a list of about 1e12 entries.
  Renumber(list, seed);
  EXPECT_EQ(MemberIndices(list, traits), (std::vector<int>{0, 1, 2, 3}));
}

// Optimal searches over alike candidates on the x axis (mm).
using LinearPatternOptimalRun = OptimalResult<FRLinearPattern>;

// No seed, direction or spacing is passed, and unlike in Row no candidate is added at 0, so trait
// indices follow xs directly. The result can't be copied because it deletes its patterns, hence
// the unique_ptr.
std::unique_ptr<LinearPatternOptimalRun> RunOptimal(std::initializer_list<RowCandidate> xs,
                                                    int mode = 0, int minimum = 0) {
  auto run = std::make_unique<LinearPatternOptimalRun>();
  for (const RowCandidate& c : xs) Add(run->traits, At(c.x, 0), c.size);
  FRLinearPatternDataOptimal data;
  data.SetInstances(ListOf(run->traits));
  data.SetMode(mode);
  data.SetMinimumCount(minimum);
  run->outcome = FRRecognizeLinearPatternOptimal(&data, run->patterns);
  return run;
}

// Keeps the order in which the search returned the patterns. Empty positions are not in the
// counts, which is why the tests compare list lengths separately.
std::vector<int> Counts(const AFRList<FRLinearPattern*>& patterns) {
  std::vector<int> counts;
  for (int i = 0; i < patterns.num_entry(); ++i) counts.push_back(patterns[i]->GetCount());
  return counts;
}

TEST(LinearPattern, OptimalSearchFindsEveryRow) {
  struct Case {
    const char* name;
    // An initializer_list does not own its values. Initialising the array with braces keeps them
    // alive as long as cases; a copied Case would still point to the same values.
    std::initializer_list<RowCandidate> xs;
    std::vector<int> counts;
    std::vector<int> entries;  // member list lengths
  };
  // At a 10 mm pitch, 105 is 10.5 steps from 0, so 105 and 115 form their own row. 100 and 110 are
  // steps 10 and 11, so they join the first row: five members over twelve positions.
  const Case cases[] = {
      {"row of five at 20 mm", {{0}, {20}, {40}, {60}, {80}}, {5}, {5}},
      {"four in a row", {{0}, {10}, {20}, {30}}, {4}, {4}},
      {"two rows on one line", {{0}, {10}, {20}, {105}, {115}}, {3, 2}, {3, 2}},
      {"one row across a long gap", {{0}, {10}, {20}, {100}, {110}}, {5}, {12}},
      {"one missing", {{0}, {20}, {40}, {80}}, {4}, {5}},
      // The candidate a millimetre off its place is left out and stays free.
      {"one off pitch", {{0}, {20}, {40}, {61}, {80}}, {4}, {5}},
      {"two alike", {{0}, {10}}, {2}, {2}},
  };
  for (const Case& c : cases) {
    auto run = RunOptimal(c.xs);
    EXPECT_TRUE(run->outcome.ok()) << c.name;
    EXPECT_EQ(Counts(run->patterns), c.counts) << c.name;
    std::vector<int> entries;
    for (int i = 0; i < run->patterns.num_entry(); ++i) {
      entries.push_back(run->patterns[i]->GetInstances().num_entry());
      // Either sense along the x axis is accepted, because no direction was given.
      EXPECT_NEAR(std::fabs(run->patterns[i]->GetDirection()[0]), 1.0, 1e-12) << c.name;
    }
    EXPECT_EQ(entries, c.entries) << c.name;
  }
}

TEST(LinearPattern, OptimalSearchClaimsMembersAndLeavesSteps) {
  auto run = RunOptimal({{0}, {20}, {40}, {61}, {80}});
  ASSERT_EQ(run->patterns.num_entry(), 1);
  const FRLinearPattern& row = *run->patterns[0];
  EXPECT_NEAR(row.GetSpacing(), 20 * mm, 1e-12);
  EXPECT_EQ(MemberIndices(row.GetInstances(), run->traits), (std::vector<int>{0, 1, 2, -1, 4}));
  // A member is marked -1 and a free candidate 0. The step alone can't tell them apart: trait 0 as
  // first member and trait 3 at 61 mm both have step 0.
  const double claims[] = {-1, -1, -1, 0, -1};
  const double steps[] = {0, 1, 2, 0, 4};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(run->traits[static_cast<std::size_t>(i)]->GetClaimMark(), claims[i]) << i;
    EXPECT_EQ(run->traits[static_cast<std::size_t>(i)]->GetFirstStep(), steps[i]) << i;
  }
}

// By position alone this would be one row of five at 10 mm. Split by size it gives 0, 20, 40 and
// 10, 30.
TEST(LinearPattern, OptimalSearchNeverMixesSizes) {
  auto run = RunOptimal({{0, 1.0}, {10, 2.0}, {20, 1.0}, {30, 2.0}, {40, 1.0}});
  ASSERT_TRUE(run->outcome.ok());
  ASSERT_EQ(run->patterns.num_entry(), 2);
  for (int i = 0; i < run->patterns.num_entry(); ++i) {
    const FRPatternTraitList& members = run->patterns[i]->GetInstances();
    const FRFeatureParameter* first = run->patterns[i]->GetSeed()->GetFeatureParameter();
    // The identity compares the features without moving them.
    double identity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    for (int k = 0; k < members.num_entry(); ++k) {
      // Entries are null at empty positions.
      if (members[k]) {
        EXPECT_TRUE(first->IsEqual(members[k]->GetFeatureParameter(), identity));
      }
    }
  }
  EXPECT_EQ(Counts(run->patterns), (std::vector<int>{3, 2}));
}

TEST(LinearPattern, OptimalSearchModesAndFailures) {
  auto single = RunOptimal({{0}});
  EXPECT_EQ(
      single->outcome.GetErrorCode(),
      FRPatternError.MessageCode(FRPatternErrorRows::LINEAR_PATTERN_RECOGNITION_OPTIMAL_FAILED));

  // No three of 0, 10 and 55 are evenly spaced, so a minimum of 3 leaves nothing. That is a
  // success with an empty result, unlike the single candidate above, and no trait stays claimed.
  auto minimum = RunOptimal({{0}, {10}, {55}}, 1, 3);
  EXPECT_TRUE(minimum->outcome.ok());
  EXPECT_EQ(minimum->patterns.num_entry(), 0);
  for (const auto& t : minimum->traits) EXPECT_EQ(t->GetClaimMark(), 0.0);

  // Mode 2 stops at the first group smaller than the largest: the offset-10 group (2 pairs)
  // gives the row 0, 10, 20; the pair of strays at 55 and 97 is never tried.
  auto largest = RunOptimal({{0}, {10}, {20}, {55}, {97}}, 2);
  EXPECT_EQ(Counts(largest->patterns), (std::vector<int>{3}));
  // Mode 0 goes on to the smaller groups, so 55 and 97 become a row of two.
  auto every = RunOptimal({{0}, {10}, {20}, {55}, {97}}, 0);
  EXPECT_EQ(Counts(every->patterns), (std::vector<int>{3, 2}));
}

TEST(LinearPattern, HostSeesEveryStepAndCanStopTheSearch) {
  {
    // Data, 4 positions, the pair count, 3 offset groups, the largest group, 1 pattern.
    RecordingHost host;
    auto run = RunOptimal({{0}, {10}, {20}, {30}});
    EXPECT_EQ(host.Count(PatternCallbackCode()), 11);
    ASSERT_EQ(host.Calls().size(), 11u);
    // The notification passes the trait's own coordinate array, not a copy, so addresses can be
    // compared.
    EXPECT_EQ(host.Calls()[1].data, const_cast<double*>(run->traits[0]->GetPosition()));
    EXPECT_EQ(host.Calls().back().data, run->patterns[0]);
  }
  {
    // Answering 0 to the very first call ends the search there with the failure code.
    RecordingHost host(0);
    auto run = RunOptimal({{0}, {10}, {20}, {30}});
    EXPECT_EQ(
        run->outcome.GetErrorCode(),
        FRPatternError.MessageCode(FRPatternErrorRows::LINEAR_PATTERN_RECOGNITION_OPTIMAL_FAILED));
    EXPECT_EQ(host.Calls().size(), 1u);
  }
  {
    // Stopped at the second pattern: the first stays with the caller, the second is freed.
    // Data, 5 positions, pair count, groups 10, 20, 85, 95, 105, 115, largest, pattern 1,
    // pattern 2.
    RecordingHost host(15);
    // Counting from 0, the data is call 0, positions are 1 to 5, the pair count 6, groups 7 to 12,
    // the largest 13, and the patterns 14 and 15.
    auto run = RunOptimal({{0}, {10}, {20}, {105}, {115}});
    EXPECT_EQ(
        run->outcome.GetErrorCode(),
        FRPatternError.MessageCode(FRPatternErrorRows::LINEAR_PATTERN_RECOGNITION_OPTIMAL_FAILED));
    EXPECT_EQ(Counts(run->patterns), (std::vector<int>{3}));
  }
}

}  // namespace
