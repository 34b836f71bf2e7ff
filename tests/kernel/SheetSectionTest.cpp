// A sheet cut by a plane falls apart along the cut: the pieces on each side are bodies of
// their own, as the hole recogniser's profile sections need.

#include "KernelTestSupport.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/PartFixtures.h"
#include "kernel/pk.h"

#include <gtest/gtest.h>

#include <cmath>

namespace fr::kernel_test {
namespace {

class SheetSectionTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(PK_SESSION_reset(), PK_ERROR_no_errors); }
};

TEST_F(SheetSectionTest, PiecesOnEachSideAreSeparateSheets) {
  const double w = 0.04, h = 0.02, r = 0.005;
  // Across the hole, then beside it; the section cuts the sheet itself.
  struct Cut {
    double x;
    int front, back;
    double frontArea;
  };
  const Cut kCuts[] = {{w / 2, 1, 1, (w * h - M_PI * r * r) / 2},
                       {0.002, 1, 1, w * h - M_PI * r * r - 0.002 * h}};
  for (const Cut& cut : kCuts) {
    const PK_BODY_t sheet = fixtures::makeHoledSheet(w, h, r);
    ASSERT_NE(sheet, 0);
    PK_section_r_t result;
    ASSERT_EQ(PK_BODY_section_with_surf(sheet, fixtures::makePlane(cut.x, 0, 0, 1, 0, 0), nullptr,
                                        nullptr, &result),
              PK_ERROR_no_errors);
    const int front = result.n_front_bodies, back = result.n_back_bodies;
    EXPECT_EQ(front, cut.front) << cut.x;
    EXPECT_EQ(back, cut.back) << cut.x;
    if (front != 1 || back != 1) {
      PK_section_r_f(&result);
      continue;
    }
    EXPECT_NEAR(fixtures::measuredArea(result.front_bodies[0]), cut.frontArea, 1e-12);
    EXPECT_NEAR(fixtures::measuredArea(result.front_bodies[0]) +
                    fixtures::measuredArea(result.back_bodies[0]),
                w * h - M_PI * r * r, 1e-12);
    PK_section_r_f(&result);
  }
}

}  // namespace
}  // namespace fr::kernel_test
