/*
 * Runs the two searches for rectangular grids on hand-placed traits and compares the grids they
 * return. The basic search is told the seed, the directions and the spacings; the optimal search
 * gets the instances, a mode and minimum counts, and has to work out the pitches itself. Positions
 * go through At in mm, while the search data and the returned spacings use the length unit that mm
 * converts to. Both searches also write to the traits, which the tests read back as steps and
 * claim marks, so the traits have to stay alive until the checks are done.
 */
#include "PatternTestSupport.h"
#include "pattern/FRPatternEntries.h"
#include "pattern/FRRectPattern.h"
#include "pattern/FRRectPatternOptimal.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace pattern_test;

namespace {

const double kRectPatternX[3] = {1.0, 0.0, 0.0};
const double kY[3] = {0.0, 1.0, 0.0};

// The fields from members on are expected results. RunBasic reads the traits, the spacings and the
// two flags, so a test that checks something else can leave the rest empty or zero.
struct BasicCase {
  const char* name;
  Traits traits;  // trait 0 is the seed at the origin
  double spacing1;
  double spacing2;  // mm; 0 for none
  int bothSides;
  int keepGaps;
  std::vector<int> members;  // row-major, -1 for an empty cell; empty: the search fails
  int rows;
  int columns;
  int count;
};

// The outcome is dropped: a failed search shows as a null pointer. The caller owns the pattern,
// while the traits stay with the case.
std::unique_ptr<FRPattern> RunBasic(BasicCase& c) {
  FRRectPatternData data;
  data.SetSeed(c.traits[0].get());
  data.SetInstances(ListOf(c.traits));
  data.SetDirection1(kRectPatternX);
  data.SetSpacing(0, c.spacing1 * mm);
  // With no second spacing the second direction is not set either, and the search sees a single
  // line. In "one row" this leaves the trait at (0, 5) out of the result.
  if (c.spacing2 > 0.0) {
    data.SetDirection2(kY);
    data.SetSpacing(1, c.spacing2 * mm);
  }
  data.SetBothSides(c.bothSides);
  data.SetKeepGaps(c.keepGaps);
  FRPattern* found = nullptr;
  (void)FRRecognizeRectPattern(&data, found);
  return std::unique_ptr<FRPattern>(found);
}

TEST(RectPattern, BasicSearchFillsTheGridRowByRow) {
  // Indices in members refer to the order of MakeTraits. In "a column behind the seed" trait 4
  // lies at x = -10, so the grid starts one column before the seed: row 0 is 4, 0, 1 and row 1 is
  // -1, 2, 3, five filled cells out of six. In "square section" the block of three rows by two
  // columns is filled too, yet the two by two square is the expected answer.
  BasicCase cases[] = {
      {"two by two",
       MakeTraits({At(0, 0), At(10, 0), At(0, 5), At(10, 5)}),
       10,
       5,
       1,
       1,
       {0, 1, 2, 3},
       2,
       2,
       4},
      {"a column behind the seed",
       MakeTraits({At(0, 0), At(10, 0), At(0, 5), At(10, 5), At(-10, 0)}),
       10,
       5,
       1,
       1,
       {4, 0, 1, -1, 2, 3},
       2,
       3,
       5},
      {"out of the plane",
       MakeTraits({At(0, 0), At(10, 0), At(0, 5), At(10, 5, 1)}),
       10,
       5,
       1,
       1,
       {0, 1, 2, -1},
       2,
       2,
       3},
      {"two in one cell",
       MakeTraits({At(0, 0), At(10, 0), At(10.00001, 0)}),
       10,
       5,
       1,
       1,
       {},
       0,
       0,
       0},
      // Rows -2 and 0 filled, row -1 empty: the copy stops before row -1.
      {"an empty row",
       MakeTraits({At(0, 0), At(0, -10), At(10, -10), At(10, 0)}),
       10,
       5,
       1,
       1,
       {1, 2},
       1,
       2,
       2},
      // Only the first direction's line: one row, and no second spacing.
      {"one row",
       MakeTraits({At(0, 0), At(10, 0), At(20, 0), At(0, 5)}),
       10,
       0,
       0,
       1,
       {0, 1, 2},
       1,
       3,
       3},
      // Three by three without its cell (row 1, column 2): the largest filled square.
      {"square section",
       MakeTraits({At(0, 0), At(10, 0), At(20, 0), At(0, 5), At(10, 5), At(0, 10), At(10, 10),
                   At(20, 10)}),
       10,
       5,
       0,
       0,
       {0, 1, 3, 4},
       2,
       2,
       4},
  };
  for (BasicCase& c : cases) {
    std::unique_ptr<FRPattern> pattern = RunBasic(c);
    // No expected members means no pattern, so there is nothing to dereference below.
    if (c.members.empty()) {
      EXPECT_FALSE(pattern) << c.name;
      continue;
    }
    ASSERT_TRUE(pattern) << c.name;
    // static_cast does not check the type, so the type code is asserted before the cast.
    ASSERT_EQ(pattern->GetPatternType(), 2);
    const auto& grid = static_cast<const FRRectPattern&>(*pattern);
    EXPECT_EQ(MemberIndices(grid.GetInstances(), c.traits), c.members) << c.name;
    EXPECT_EQ(grid.GetRowCount(), c.rows) << c.name;
    EXPECT_EQ(grid.GetColumnCount(), c.columns) << c.name;
    // The count is of filled cells, not of rows times columns: "out of the plane" has 2 x 2 cells
    // but a count of 3.
    EXPECT_EQ(grid.GetCount(), c.count) << c.name;
    // A single row of the grid's own has no second spacing.
    if (std::string(c.name) == "one row") {
      EXPECT_EQ(grid.GetSpacing(1), 0.0);
    }
  }
}

// The basic search leaves each member's place on the trait itself, counted from the seed, so a
// member behind the seed gets a negative step.
TEST(RectPattern, MembersCarryTheirRowAndColumn) {
  BasicCase c{"steps", MakeTraits({At(0, 0), At(10, 0), At(0, 5), At(10, 5), At(-10, 0)}),
              10,      5,
              1,       1,
              {},      0,
              0,       0};
  std::unique_ptr<FRPattern> pattern = RunBasic(c);
  ASSERT_TRUE(pattern);
  // Listed in trait order. Trait 3 at (10, 5) is row 1, column 1; trait 4 at (-10, 0) is row 0,
  // column -1.
  const double rows[] = {0, 0, 1, 1, 0};
  const double columns[] = {0, 1, 0, 1, -1};
  for (std::size_t i = 0; i < c.traits.size(); ++i) {
    EXPECT_EQ(c.traits[i]->GetFirstStep(), rows[i]) << i;
    EXPECT_EQ(c.traits[i]->GetSecondStep(), columns[i]) << i;
  }
}

using RectPatternOptimalRun = OptimalResult<FRRectPattern>;

// A grid of rows x columns at the pitches (mm) from the origin, plus extra positions.
std::unique_ptr<RectPatternOptimalRun> RunOptimal(int rows, int columns, double pitchX,
                                                  double pitchY,
                                                  std::initializer_list<FRPosition> extra = {},
                                                  int mode = 0, int minimum = 0) {
  auto run = std::make_unique<RectPatternOptimalRun>();
  // Traits are added row by row, with any extra positions after the whole grid.
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) Add(run->traits, At(c * pitchX, r * pitchY));
  }
  for (const FRPosition& p : extra) Add(run->traits, p);
  FRRectPatternDataOptimal data;
  data.SetInstances(ListOf(run->traits));
  data.SetMode(mode);
  // One minimum serves for both rows and columns.
  data.SetMinimumRowCount(minimum);
  data.SetMinimumColumnCount(minimum);
  run->outcome = FRRecognizeRectPatternOptimal(&data, run->patterns);
  return run;
}

TEST(RectPattern, OptimalSearchFindsTheGrid) {
  struct Case {
    const char* name;
    int rows, columns;
    double pitchX, pitchY;
    std::initializer_list<FRPosition> extra;
    int patternRows, patternColumns, count;
    double spacing1, spacing2;  // mm
  };
  // Spacing 1 is the pitch between columns and spacing 2 the pitch between rows. "a single row" is
  // given a pitchY of 10 but has no second row to show it, so its second spacing is 0.
  const Case cases[] = {
      {"three by four", 3, 4, 15, 25, {}, 3, 4, 12, 15, 25},
      {"three by two", 2, 3, 10, 20, {}, 2, 3, 6, 10, 20},
      {"a grid and a stray", 2, 3, 10, 20, {At(503, 307)}, 2, 3, 6, 10, 20},
      {"a single row", 1, 4, 10, 10, {}, 1, 4, 4, 10, 0},
  };
  for (const Case& c : cases) {
    auto run = RunOptimal(c.rows, c.columns, c.pitchX, c.pitchY, c.extra);
    EXPECT_TRUE(run->outcome.ok()) << c.name;
    ASSERT_GE(run->patterns.num_entry(), 1) << c.name;
    const FRRectPattern& grid = *run->patterns[0];
    EXPECT_EQ(grid.GetRowCount(), c.patternRows) << c.name;
    EXPECT_EQ(grid.GetColumnCount(), c.patternColumns) << c.name;
    EXPECT_EQ(grid.GetCount(), c.count) << c.name;
    EXPECT_NEAR(grid.GetSpacing(0), c.spacing1 * mm, 1e-12) << c.name;
    EXPECT_NEAR(grid.GetSpacing(1), c.spacing2 * mm, 1e-12) << c.name;
    // A claim mark of -1 shows that a trait was taken by a grid. "a grid and a stray" has seven
    // traits and expects six marks, so a claimed stray would fail here.
    int claimed = 0;
    for (const auto& t : run->traits) claimed += t->GetClaimMark() == -1.0 ? 1 : 0;
    EXPECT_EQ(claimed, c.count) << c.name;
  }
}

TEST(RectPattern, OptimalSearchCompletesAnLShape) {
  auto run = std::make_unique<RectPatternOptimalRun>();
  // Three corners of a 10 mm square. The fourth cell is kept as -1, which gives two rows and two
  // columns with a count of 3.
  run->traits = MakeTraits({At(0, 0), At(10, 0), At(0, 10)});
  FRRectPatternDataOptimal data;
  data.SetInstances(ListOf(run->traits));
  run->outcome = FRRecognizeRectPatternOptimal(&data, run->patterns);
  ASSERT_EQ(run->patterns.num_entry(), 1);
  const FRRectPattern& grid = *run->patterns[0];
  EXPECT_EQ(MemberIndices(grid.GetInstances(), run->traits), (std::vector<int>{0, 1, 2, -1}));
  EXPECT_EQ(grid.GetRowCount(), 2);
  EXPECT_EQ(grid.GetColumnCount(), 2);
  EXPECT_EQ(grid.GetCount(), 3);
}

TEST(RectPattern, OptimalSearchDropsGridsBelowTheMinimum) {
  // A 2 x 2 grid against a minimum of 3. Dropping it leaves an empty list and a good outcome:
  // finding nothing is not an error.
  auto run = RunOptimal(2, 2, 10, 10, {}, 1, 3);
  EXPECT_TRUE(run->outcome.ok());
  EXPECT_EQ(run->patterns.num_entry(), 0);
}

}  // namespace
