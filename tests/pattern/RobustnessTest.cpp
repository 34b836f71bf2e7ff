/*
 * Gives the linear, rectangular and circular searches positions that could keep them from ending
 * or make them build far too much: NaN, infinities, huge values, stacks of coincident traits and
 * one very distant stray. RunEveryOptimal passes the same traits through the three optimal
 * searches in turn, and the last test runs the basic linear search by itself.
 */
#include "PatternTestSupport.h"
#include "pattern/FRCircPattern.h"
#include "pattern/FRCircPatternOptimal.h"
#include "pattern/FRLinearPattern.h"
#include "pattern/FRLinearPatternOptimal.h"
#include "pattern/FRPatternEntries.h"
#include "pattern/FRRectPattern.h"
#include "pattern/FRRectPatternOptimal.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

using namespace pattern_test;

namespace {

template <class Pattern>
void DeleteAll(AFRList<Pattern*>& patterns) {
  // The searches hand over raw pointers that the caller must delete; clearing the list then leaves
  // no dangling entries.
  for (int i = 0; i < patterns.num_entry(); ++i) delete patterns[i];
  patterns.clear();
}

// Runs the three optimal searches and answers how many patterns each found.
std::vector<int> RunEveryOptimal(const Traits& traits) {
  // The counts are in the order linear, rectangular, circular, so found[0] belongs to the linear
  // search, which sees the traits first.
  std::vector<int> found;
  {
    FRLinearPatternDataOptimal data;
    data.SetInstances(ListOf(traits));
    AFRList<FRLinearPattern*> patterns;
    (void)FRRecognizeLinearPatternOptimal(&data, patterns);
    // The count is read before DeleteAll empties the list.
    found.push_back(patterns.num_entry());
    DeleteAll(patterns);
  }
  {
    FRRectPatternDataOptimal data;
    data.SetInstances(ListOf(traits));
    AFRList<FRRectPattern*> patterns;
    (void)FRRecognizeRectPatternOptimal(&data, patterns);
    found.push_back(patterns.num_entry());
    DeleteAll(patterns);
  }
  {
    FRCircPatternDataOptimal data;
    data.SetInstances(ListOf(traits));
    AFRList<FRCircPattern*> patterns;
    (void)FRRecognizeCircPatternOptimal(&data, patterns);
    found.push_back(patterns.num_entry());
    DeleteAll(patterns);
  }
  return found;
}

TEST(PatternRobustness, SearchesEndOnPositionsThatAreNoNumbers) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  Traits traits = MakeTraits({At(0, 0), At(10, 0), At(20, 0)});
  Add(traits, FRPosition(nan, 0, 0));
  Add(traits, FRPosition(inf, -inf, 0));
  Add(traits, FRPosition(1e300, 1e300, 0));
  const std::vector<int> found = RunEveryOptimal(traits);
  EXPECT_EQ(found[0], 1) << "the row of three is still found";
  // Indices 3 and 4 are the NaN and the infinite positions. A mark of 0 after all three searches
  // means that none of them left a claim there.
  for (int i = 3; i < 5; ++i) EXPECT_EQ(traits[static_cast<std::size_t>(i)]->GetClaimMark(), 0.0);
}

TEST(PatternRobustness, SearchesEndOnCoincidentCandidates) {
  Traits traits;
  // Thirteen traits on just three places: the first two places alone give 6 x 6 = 36 pairs that
  // describe the same step.
  for (int i = 0; i < 6; ++i) Add(traits, At(0, 0));
  for (int i = 0; i < 6; ++i) Add(traits, At(10, 0));
  Add(traits, At(20, 0));
  const std::vector<int> found = RunEveryOptimal(traits);
  EXPECT_GE(found[0], 1);
}

TEST(PatternRobustness, AFarStrayDoesNotStretchARow) {
  // The stray lies a hundred million pitches away: it is left out, not laid out.
  Traits traits = MakeTraits({At(0, 0), At(10, 0), At(20, 0), FRPosition(1e6, 0, 0)});
  FRLinearPatternData data;
  data.SetSeed(traits[0].get());
  data.SetInstances(ListOf(traits));
  const double x[3] = {1.0, 0.0, 0.0};
  data.SetDirection(x);
  data.SetSpacing(10 * mm);
  FRPattern* found = nullptr;
  ASSERT_TRUE(FRRecognizeLinearPattern(&data, found).ok());
  std::unique_ptr<FRPattern> pattern(found);
  ASSERT_TRUE(pattern);
  EXPECT_EQ(pattern->GetCount(), 3);
  // The length is checked beside the count because a row laid out as far as the stray would hold
  // empty entries that the count leaves out.
  EXPECT_EQ(pattern->GetInstances().num_entry(), 3);
}

}  // namespace
