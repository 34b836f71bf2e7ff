// Openings cut out of a planar sheet as inner loops of its face, and the openings refused.

#include "KernelTestSupport.h"
#include "fixtures/CompareFixtures.h"
#include "fixtures/ModelFixtures.h"
#include "fixtures/ModifyFixtures.h"
#include "kernel/fr_kernel_openings.h"
#include "kernel/pk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace fr::kernel_test {
namespace {

using fixtures::makeDiscSheet;
using fixtures::makeRectSheet;
using fixtures::measuredArea;
using fixtures::measuredVolume;

class SheetOpeningsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(PK_SESSION_reset(), PK_ERROR_no_errors); }
};

// A 4 x 3 sheet with a disc, a square and a disc facing the other way inside it: each becomes
// an inner loop of the one face, which keeps its tag, checks clean and thickens into the
// solid of the area left.
TEST_F(SheetOpeningsTest, OpeningsInsideTheFaceBecomeItsInnerLoops) {
  const PK_BODY_t sheet = makeRectSheet(0, 0, 4, 3, 0);
  const PK_FACE_t face = faces(sheet).front();
  const std::vector<PK_BODY_t> openings = {makeDiscSheet(1, 1, 0, 0, 0, 1, 0.5, 0),
                                           makeRectSheet(2.5, 1.5, 3, 2, 0),
                                           makeDiscSheet(1, 2.2, 0, 0, 0, -1, 0.3, 0)};
  ASSERT_EQ(FR_KERNEL_SHEET_cut_openings(sheet, 3, openings.data()), PK_ERROR_no_errors);
  EXPECT_EQ(faces(sheet), std::vector<int>{face});
  EXPECT_EQ(loopsOf(face).size(), 4u);
  const double area = 12 - M_PI * 0.25 - 0.25 - M_PI * 0.09;
  EXPECT_NEAR(measuredArea(sheet), area, 1e-9);
  EXPECT_EQ(faultCount(sheet), 0);
  // The openings are the caller's, untouched.
  for (const PK_BODY_t opening : openings) EXPECT_EQ(faces(opening).size(), 1u);
  ASSERT_EQ(PK_BODY_thicken_3(sheet, 0, 0.5, 1e-4, nullptr), PK_ERROR_no_errors);
  EXPECT_NEAR(measuredVolume(sheet), area * 0.5, 1e-9);
  EXPECT_EQ(faultCount(sheet), 0);
}

// What a boolean would have to sort out is refused, the sheet left as it was.
TEST_F(SheetOpeningsTest, OpeningsNotClearInsideAreRefused) {
  struct Case {
    std::string name;
    std::function<std::vector<PK_BODY_t>(PK_BODY_t sheet)> openings;
  };
  const Case cases[] = {
      {"across the outline",
       [](PK_BODY_t) { return std::vector<PK_BODY_t>{makeRectSheet(3.5, 1, 4.5, 2, 0)}; }},
      {"round the whole face",
       [](PK_BODY_t) { return std::vector<PK_BODY_t>{makeRectSheet(-1, -1, 5, 4, 0)}; }},
      {"overlapping each other",
       [](PK_BODY_t) {
         return std::vector<PK_BODY_t>{makeDiscSheet(1, 1, 0, 0, 0, 1, 0.5, 0),
                                       makeDiscSheet(1.6, 1, 0, 0, 0, 1, 0.5, 0)};
       }},
      {"off the plane",
       [](PK_BODY_t) { return std::vector<PK_BODY_t>{makeDiscSheet(1, 1, 0.1, 0, 0, 1, 0.5, 0)}; }},
      {"tilted",
       [](PK_BODY_t) { return std::vector<PK_BODY_t>{makeDiscSheet(1, 1, 0, 0, 1, 1, 0.5, 0)}; }},
      {"the sheet itself", [](PK_BODY_t sheet) { return std::vector<PK_BODY_t>{sheet}; }},
      {"a solid",
       [](PK_BODY_t) { return std::vector<PK_BODY_t>{fixtures::makeBox(1, 1, 0, 2, 2, 1)}; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PK_BODY_t sheet = makeRectSheet(0, 0, 4, 3, 0);
    const std::vector<int> before = allTags(sheet);
    const std::vector<PK_BODY_t> openings = c.openings(sheet);
    EXPECT_EQ(
        FR_KERNEL_SHEET_cut_openings(sheet, static_cast<int>(openings.size()), openings.data()),
        PK_ERROR_bad_value);
    EXPECT_EQ(allTags(sheet), before);
    EXPECT_NEAR(measuredArea(sheet), 12, 1e-9);
  }
  // A solid is no sheet to cut.
  const PK_BODY_t box = fixtures::makeBox(0, 0, 0, 1, 1, 1);
  const PK_BODY_t disc = makeDiscSheet(0.5, 0.5, 1, 0, 0, 1, 0.2, 0);
  EXPECT_EQ(FR_KERNEL_SHEET_cut_openings(box, 1, &disc), PK_ERROR_bad_value);
}

}  // namespace
}  // namespace fr::kernel_test
