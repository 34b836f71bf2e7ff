// The check after a replacement on a plate of many cut-outs: a wall of one cut-out moves, and
// the plate's faces are checked on the loops near it only, their outline, far from the move,
// not walked; a crossing of the next cut-out is still seen, and a move up to the outline
// passes. With several unmoved loops near the move, each is checked against the moved loop
// alone: the verdict stays that of the whole body's check.

#include "KernelTestSupport.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/PartFixtures.h"
#include "kernel/pk_modify.h"

#include <gtest/gtest.h>

namespace fr::kernel_test {
namespace {

using namespace fr::fixtures;

// Square holes in a row across the plate; the middle one's walls move.
constexpr int kHoles = 5;
constexpr double kPitch = 0.014, kSide = 0.006, kWidth = 0.03, kHeight = 0.004;
constexpr double kLength = kPitch * (kHoles + 1), kY0 = 0.012;

TEST(ReplaceFarOutline, AHoleWallMovedIsCheckedOnTheLoopsItComesNear) {
  constexpr double kMiddle = 3 * kPitch;
  struct Case {
    const char* what;
    bool alongX;  // the hole's +x wall moves in x; else its +y wall in y
    double to;
    PK_TOKEN_t status;
  };
  const Case kCases[] = {
      {"into the bar, clear of all", true, kMiddle + kSide + 0.002, PK_local_status_ok},
      {"across the next hole", true, 4 * kPitch + 0.002, PK_local_status_failed},
      {"towards the outline, short of it", false, kWidth - 0.002, PK_local_status_ok},
      {"across the next two holes", true, 5 * kPitch + 0.002, PK_local_status_failed},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    PK_SESSION_reset();
    const PK_BODY_t body = makeSquareHoledPlate(kHoles, kPitch, kSide, kY0, kWidth, kHeight);
    ASSERT_NE(body, 0);
    const PK_FACE_t wall = c.alongX ? faceAt(body, kMiddle + kSide, kY0 + kSide / 2, kHeight / 2)
                                    : faceAt(body, kMiddle + kSide / 2, kY0 + kSide, kHeight / 2);
    ASSERT_NE(wall, 0);
    const PK_SURF_t plane =
        c.alongX ? makePlane(c.to, 0, 0, -1, 0, 0) : makePlane(0, c.to, 0, 0, -1, 0);
    const PK_LOGICAL_t sense = PK_LOGICAL_true;
    PK_TOKEN_t status = 0;
    const PK_ERROR_code_t err =
        PK_FACE_replace_surfs_3(1, &wall, &plane, &sense, 1e-4, nullptr, nullptr, &status);
    if (c.status == PK_local_status_ok) {
      ASSERT_EQ(err, PK_ERROR_no_errors);
      EXPECT_EQ(status, PK_local_status_ok);
      const double holes = kHoles * kSide * kSide * kHeight;
      const double grown = (c.alongX ? c.to - kMiddle - kSide : c.to - kY0 - kSide) * kSide;
      EXPECT_NEAR(measuredVolume(body), (kLength * kWidth - grown) * kHeight - holes, 1e-12);
      EXPECT_TRUE(isValid(body));
    } else {
      // Refused outright, or made and found wrong as the whole body is.
      EXPECT_TRUE(err != PK_ERROR_no_errors || status == PK_local_status_failed);
      if (err == PK_ERROR_no_errors) {
        EXPECT_FALSE(isValid(body));
      }
    }
  }
}

// A plate's side moves, so the outline of its top face does, past a row of blind round holes
// whose boxes all meet the swept band: each hole is checked against the new outline.
TEST(ReplaceFarOutline, AnOutlineMovedPastHolesIsCheckedAgainstEach) {
  constexpr int kRow = 4;
  constexpr double kPitchX = 0.014, kY = 0.012, kR = 0.003;  // makeDrilledPlate's
  struct Case {
    const char* what;
    double y0;     // where the new side meets x = 0
    double slope;  // its rise along x
    bool passes;
  };
  const Case kCases[] = {
      // Clear of the first hole by 0.0008 (its centre 0.0038 off the line), of the others more.
      {"tilted, clear of every hole", 0.008, 0.6, true},
      {"through the holes' centres", kY, 0.0, false},
      {"below every hole, leaving them outside", kY - kR - 0.002, 0.0, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    PK_SESSION_reset();
    const PK_BODY_t body = makeDrilledPlate(kRow, 1);
    ASSERT_NE(body, 0);
    const double width = 2 * kY, length = kPitchX * (kRow + 1), height = 0.020;
    const PK_FACE_t side = faceAt(body, length / 2, width, height / 2);
    ASSERT_NE(side, 0);
    const double before = measuredVolume(body);
    const PK_SURF_t plane = makePlane(0, c.y0, 0, -c.slope, 1, 0);
    const PK_LOGICAL_t sense = PK_LOGICAL_true;
    PK_TOKEN_t status = 0;
    const PK_ERROR_code_t err =
        PK_FACE_replace_surfs_3(1, &side, &plane, &sense, 1e-4, nullptr, nullptr, &status);
    if (c.passes) {
      ASSERT_EQ(err, PK_ERROR_no_errors);
      EXPECT_EQ(status, PK_local_status_ok);
      EXPECT_TRUE(isValid(body));
      // The side's trapezium against the old rectangle, times the height.
      const double yEnd = c.y0 + c.slope * length;
      const double added = ((c.y0 + yEnd) / 2 - width) * length * height;
      EXPECT_NEAR(measuredVolume(body), before + added, 1e-12);
    } else {
      // Made, and found wrong as the whole body is.
      ASSERT_EQ(err, PK_ERROR_no_errors);
      EXPECT_EQ(status, PK_local_status_failed);
      EXPECT_FALSE(isValid(body));
    }
  }
}

}  // namespace
}  // namespace fr::kernel_test
