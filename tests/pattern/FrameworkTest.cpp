/*
 * Pins down what the pattern searches share: message codes, the default seed, comparison of
 * feature parameters, the 4x4 matrix form of a transform, hash keys for doubles, the sorted
 * working list, and how the entry functions fail. The tests are independent, and most call one
 * building block directly. The last ones go through the public entries, where a failure has to
 * come back as an outcome code with a null pattern or an emptied list, and an exception must also
 * reach the host's callback.
 */
#include "PatternTestSupport.h"
#include "pattern/FRCircPattern.h"
#include "pattern/FRCircPatternOptimal.h"
#include "pattern/FRInputPatternData.h"
#include "pattern/FRLinearPattern.h"
#include "pattern/FRLinearPatternOptimal.h"
#include "pattern/FRMirrorPattern.h"
#include "pattern/FRPatternAlgo.h"
#include "pattern/FRPatternEntries.h"
#include "pattern/FRPatternMessages.h"
#include "pattern/FRPolarPattern.h"
#include "pattern/FRRectPattern.h"
#include "pattern/FRRectPatternOptimal.h"
#include "base/geometry/FRConstants.h"
#include "base/geometry/FRTransf.h"
#include "base/messages/FRBaseMessages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>

using namespace pattern_test;

namespace {

TEST(PatternMessages, ModulesHoldTheirRowsAndCodes) {
  EXPECT_STREQ(FRPatternProgress.GetModuleName(), "Pattern");
  EXPECT_EQ(FRPatternProgress.GetMessageCnt(), 7);
  // Codes count up from the module's first row: seven progress rows take 1500 to 1506, and eight
  // error rows 1600 to 1607. Inserting a row in the middle would shift the codes after it.
  EXPECT_EQ(FRPatternProgress.MessageCode(FRPatternProgressRows::PATTERN_START), 1500);
  // The lookup takes a bare code and no module, so the ranges of different modules must not
  // overlap.
  EXPECT_STREQ(FRGetMessage(1501).name, "PATTERN_CALLBACK");
  EXPECT_STREQ(FRGetMessage(1506).name, "PATTERN_END");

  EXPECT_STREQ(FRPatternError.GetModuleName(), "Pattern");
  EXPECT_EQ(FRPatternError.GetMessageCnt(), 8);
  EXPECT_EQ(FRPatternError.MessageCode(FRPatternErrorRows::LINEAR_PATTERN_RECOGNITION_FAILED),
            1600);
  EXPECT_STREQ(FRGetMessage(1602).text, "no instances satisfy circular pattern requirements");
  EXPECT_STREQ(FRGetMessage(1607).name, "EXPECTION_DURING_PATTERN_RECOGNITION");
  EXPECT_STREQ(FRGetMessage(1607).text, "expection encountered during pattern recognition");
}

TEST(PatternData, SeedIsTheLowestXThenYAndOnATieTheLowestZ) {
  struct Case {
    const char* name;
    std::vector<FRPosition> positions;
    int seed;
  };
  // The scan compares each position with the best so far. In the third case the first two tie in x
  // and y, so z decides among all three and 0 beats 5 and 9, although the last has the smallest x.
  // In the fourth, the position at x = 0 has become the best before the third is reached, so its
  // match with the first goes unnoticed.
  const Case cases[] = {
      {"smallest x", {FRPosition(2, 1, 0), FRPosition(1, 5, 0), FRPosition(3, -1, 0)}, 1},
      {"x tie, smallest y", {FRPosition(2, 1, 0), FRPosition(2, 0, 0), FRPosition(3, -1, 0)}, 1},
      // The second ties the first in x and y before the third is seen: all by lowest z.
      {"tie rescans by z", {FRPosition(1, 0, 0), FRPosition(1, 0, 5), FRPosition(0, 0, 9)}, 0},
      {"no tie met", {FRPosition(1, 0, 0), FRPosition(0, 0, 9), FRPosition(1, 0, 3)}, 1},
  };
  for (const Case& c : cases) {
    Traits traits;
    for (const FRPosition& p : c.positions) Add(traits, p);
    FRInputPatternData data;
    data.SetInstances(ListOf(traits));
    EXPECT_EQ(data.GetSeed(), traits[static_cast<std::size_t>(c.seed)].get()) << c.name;
  }

  FRInputPatternData empty;
  EXPECT_EQ(empty.GetSeed(), nullptr);
  Traits later = MakeTraits({At(0, 0)});
  empty.SetInstances(ListOf(later));
  EXPECT_EQ(empty.GetSeed(), later[0].get()) << "an empty list leaves the seed to be chosen later";
}

// A parameter of another class.
class OtherParameter : public FRFeatureParameter {
 public:
  // Answers equal to anything, so a 0 from comparing against it can come only from the other side
  // refusing a foreign class.
  int IsEqual(const FRFeatureParameter*, const double[4][4]) const override { return 1; }
  const char* GetTypeName() const override { return "Other"; }
};

std::unique_ptr<FRPatternFeatureParameter> Parameter(std::vector<double> doubles,
                                                     std::vector<int> ints = {},
                                                     std::vector<FRVector> vectors = {}) {
  FRParamDoubleList d;
  for (double x : doubles) d.append(x);
  FRParamIntList i;
  for (int x : ints) i.append(x);
  FRParamVectorList v;
  for (const FRVector& x : vectors) v.append(PVect{{x.x(), x.y(), x.z()}});
  // The fourth list is passed as null, and the comparisons have to work without it.
  return std::make_unique<FRPatternFeatureParameter>(&d, &i, &v, nullptr);
}

TEST(PatternFeatureParameter, ComparesListsAndMovedDirections) {
  double identity[4][4];
  FRTransfToMatrix(FRTransf(), identity);
  double quarterTurn[4][4];
  // Takes the x direction onto y.
  FRTransfToMatrix(GetRotateTransf(FR_PI / 2.0, FRZAxis), quarterTurn);
  const FRVector x(1, 0, 0);
  const FRVector y(0, 1, 0);

  struct Case {
    const char* name;
    std::unique_ptr<FRPatternFeatureParameter> mine;
    std::unique_ptr<FRPatternFeatureParameter> other;
    const double (*transform)[4];
    int equal;
  };
  // A difference of one whole tolerance already counts as unequal, and lists of different length
  // do not match. In the direction cases the transform applies to the argument's vectors, not to
  // the object's own: x turned by 90 degrees gives the y held by mine, whereas turning mine would
  // give -x.
  Case cases[] = {
      {"same", Parameter({1.0, 2.0}, {3}), Parameter({1.0, 2.0}, {3}), identity, 1},
      {"half a tolerance off", Parameter({1.0}), Parameter({1.0 + FR_RESABS / 2}), identity, 1},
      {"a tolerance off", Parameter({1.0}), Parameter({1.0 + FR_RESABS}), identity, 0},
      {"more doubles", Parameter({1.0}), Parameter({1.0, 2.0}), identity, 0},
      {"other int", Parameter({1.0}, {3}), Parameter({1.0}, {4}), identity, 0},
      {"direction moved onto mine", Parameter({}, {}, {y}), Parameter({}, {}, {x}), quarterTurn, 1},
      {"direction not moved", Parameter({}, {}, {y}), Parameter({}, {}, {x}), identity, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.mine->IsEqual(c.other.get(), c.transform), c.equal) << c.name;
  }
  const auto mine = Parameter({1.0});
  OtherParameter other;
  EXPECT_EQ(mine->IsEqual(&other, identity), 0);
  EXPECT_EQ(mine->IsEqual(nullptr, identity), 0);
}

TEST(PatternTransform, MatrixLayoutAndRoundTrip) {
  // Turn, shift and scale together, so that each part of the matrix has something to carry.
  const FRTransf t =
      GetRotateTransf(0.3, FRPosition(1, 2, 3), FRUnitVector(1, 1, 0)) * GetScaleTransf(2.0);
  double m[4][4];
  FRTransfToMatrix(t, m);
  // The upper 3x3 block is the affine part without the scale, the translation stands in the last
  // column, and the last row is zero up to the corner.
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) EXPECT_EQ(m[i][j], t.get_affine_part().element(i, j));
    EXPECT_EQ(m[i][3], t.get_translation_part()[i]);
    EXPECT_EQ(m[3][i], 0.0);
  }
  // The scale is kept apart in the corner, so code that applies the matrix by hand has to take it
  // into account.
  EXPECT_EQ(m[3][3], 2.0);
  const FRTransf back = MatrixToFRTransf(m);
  const FRPosition p(0.4, -0.7, 1.1);
  // A point off the axis feels the rotation, the translation and the scale, so one comparison
  // covers all three.
  EXPECT_TRUE((p * back) == (p * t));
  EXPECT_EQ(MatrixToFRTransf(m).reflect(), 0);

  double mirror[4][4];
  FRTransfToMatrix(GetReflectTransf(FRXAxis), mirror);
  // The sixteen numbers are all the conversion has to go on, so it must work the reflection out
  // from them.
  EXPECT_EQ(MatrixToFRTransf(mirror).reflect(), 1);
}

TEST(PatternKeys, DoubleKeyIsTheLow32BitsOfTheScaledValue) {
  doublekey key;
  // The key is an integer carried in a pointer's type and points at nothing. The value is scaled
  // by 1e8: 1.5 gives 150000000.
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(key.key(1.5)), 150000000u);
  // Scaled, this is -1, whose low 32 bits are all ones; on a 64-bit platform the upper half of the
  // pointer must stay clear.
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(key.key(-1e-8)), 0xFFFFFFFFu);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(key.key(std::nan(""))), 0u);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(key.key(std::numeric_limits<double>::infinity())), 0u);
  // Beyond the range of a 64-bit integer: still the low 32 bits, never a bad conversion.
  EXPECT_LE(reinterpret_cast<std::uintptr_t>(key.key(1e300)), 0xFFFFFFFFu);
}

TEST(PatternFrame, SeedDroppedOnceAndEqualDistancesKeepTheirOrder) {
  // The first two share a place, and the last three are all 10 mm from it.
  Traits traits = MakeTraits({At(0, 0), At(0, 0), At(10, 0), At(0, 10), At(-10, 0)});
  FRInputPatternData data;
  data.SetSeed(traits[0].get());
  data.SetInstances(ListOf(traits));
  FRPatternAlgo frame(&data);
  // The working list has to be built before it can be sorted.
  frame.BuildInstances();
  frame.SortByMeasure();
  const auto& working = frame.GetWorkingInstances();
  ASSERT_EQ(working.size(), 4u) << "only one instance at the seed's place is dropped";
  // The second feature at the seed's place stays in, and sorts first with measure 0.
  EXPECT_EQ(working[0]->GetMeasure(), 0.0);
  // Equal measures keep the input order, so traits 2, 3 and 4 follow as given; an unstable sort
  // could swap them.
  EXPECT_EQ(working[1]->GetTrait(), traits[2].get());
  EXPECT_EQ(working[2]->GetTrait(), traits[3].get());
  EXPECT_EQ(working[3]->GetTrait(), traits[4].get());
  EXPECT_TRUE(working[1]->GetOffset() == FRVector(10 * mm, 0, 0));
  frame.ReleaseInstances();
  EXPECT_TRUE(frame.GetWorkingInstances().empty());
}

TEST(PatternEntries, NothingToSearchReportsEachKindsFailure) {
  const int linear = FRPatternError.MessageCode(FRPatternErrorRows::LINEAR_PATTERN_RECOGNITION_FAILED);
  FRLinearPatternData linearData;
  FRPattern sentinel;
  // Starts out non-null, so the null seen afterwards proves that the entry clears its output on
  // failure. The object is on the stack, so the entry must not delete what it is handed.
  FRPattern* pattern = &sentinel;
  EXPECT_EQ(FRRecognizeLinearPattern(&linearData, pattern).GetErrorCode(), linear);
  EXPECT_EQ(pattern, nullptr);
  // Null data ends in the same error row as data without instances.
  EXPECT_EQ(FRRecognizeLinearPattern(nullptr, pattern).GetErrorCode(), linear);

  FRRectPatternData rectData;
  EXPECT_EQ(FRRecognizeRectPattern(&rectData, pattern).GetErrorCode(),
            FRPatternError.MessageCode(FRPatternErrorRows::RECTANGULAR_PATTERN_RECOGNITION_FAILED));
  FRCircPatternData circData;
  FRCircPattern* circ = nullptr;
  EXPECT_EQ(FRRecognizeCircPattern(&circData, circ).GetErrorCode(),
            FRPatternError.MessageCode(FRPatternErrorRows::CIRCULAR_PATTERN_RECOGNITION_FAILED));
  FRPolarPatternData polarData;
  FRPolarPattern* polar = nullptr;
  EXPECT_EQ(FRRecognizePolarPattern(&polarData, polar).GetErrorCode(),
            FRPatternError.MessageCode(FRPatternErrorRows::POLAR_PATTERN_RECOGNITION_FAILED));

  // Optimal entries empty the caller's list before they fail.
  FRLinearPatternDataOptimal linearOptimal;
  AFRList<FRLinearPattern*> linears;
  // One null entry is enough to show that the list is emptied, and it leaves nothing to free.
  linears.append(nullptr);
  EXPECT_EQ(FRRecognizeLinearPatternOptimal(&linearOptimal, linears).GetErrorCode(),
            FRPatternError.MessageCode(FRPatternErrorRows::LINEAR_PATTERN_RECOGNITION_OPTIMAL_FAILED));
  EXPECT_EQ(linears.num_entry(), 0);
  FRRectPatternDataOptimal rectOptimal;
  AFRList<FRRectPattern*> rects;
  EXPECT_EQ(FRRecognizeRectPatternOptimal(&rectOptimal, rects).GetErrorCode(),
            FRPatternError.MessageCode(FRPatternErrorRows::RECT_PATTERN_RECOGNITION_OPTIMAL_FAILED));
  FRCircPatternDataOptimal circOptimal;
  AFRList<FRCircPattern*> circs;
  EXPECT_EQ(FRRecognizeCircPatternOptimal(&circOptimal, circs).GetErrorCode(),
            FRPatternError.MessageCode(FRPatternErrorRows::CIRC_PATTERN_RECOGNITION_OPTIMAL_FAILED));
}

// A parameter whose comparison throws, as a host's own parameter might.
class ThrowingParameter : public FRFeatureParameter {
 public:
  int IsEqual(const FRFeatureParameter*, const double[4][4]) const override {
    throw std::runtime_error("comparison failed");
  }
  const char* GetTypeName() const override { return "Throwing"; }
};

TEST(PatternEntries, AnExceptionBecomesTheExceptionRowAndIsNotified) {
  Traits traits = MakeTraits({At(0, 0), At(10, 0), At(20, 0)});
  // Placed on the seed, so the search meets the throwing comparison when it compares candidates
  // with it.
  traits[0]->SetParameter(std::make_unique<ThrowingParameter>());
  // Must exist before the search runs in order to record its notifications.
  RecordingHost host;
  FRLinearPatternData data;
  data.SetSeed(traits[0].get());
  data.SetInstances(ListOf(traits));
  FRPattern* pattern = nullptr;
  const FROutcome outcome = FRRecognizeLinearPattern(&data, pattern);
  EXPECT_EQ(outcome.GetErrorCode(),
            FRPatternError.MessageCode(FRPatternErrorRows::EXPECTION_DURING_PATTERN_RECOGNITION));
  EXPECT_EQ(pattern, nullptr);
  const int exceptionCode = FRCommonCallBack.MessageCode(FRCommonCallBackRows::AFR_EXCEPTION);
  // Notified exactly once, and as the last call: no further progress message follows the
  // exception.
  ASSERT_EQ(host.Count(exceptionCode), 1);
  EXPECT_EQ(host.Calls().back().code, exceptionCode);
}

}  // namespace
