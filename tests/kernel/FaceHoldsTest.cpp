// The quick on-face answer: true only where the full nearest-point query puts the point within
// the tolerance of the face, and it never claims a point beside the face or off its surface.

#include "KernelTestSupport.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/PartFixtures.h"
#include "kernel/fr_face_holds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace fr::kernel_test {
namespace {

using namespace fr::fixtures;

constexpr double kTol = 1e-6;

TEST(FaceHolds, PointsOnAndBesideAFace) {
  PK_SESSION_reset();
  // A block 100 x 60 x 30 mm with a hole of radius 4 mm through its top face at (75, 30):
  // the top face (z = 30 mm) and the hole's wall.
  constexpr double dz = 0.03, r = 0.004;
  const PK_BODY_t body = makeBlindHoleBlock(0.1, 0.06, dz, 0.075, 0.03, r, 0.006);
  ASSERT_NE(body, 0);
  const PK_FACE_t top = faceAt(body, 0.02, 0.02, dz);
  const PK_FACE_t wall = faceAt(body, 0.075 + r, 0.03, dz - 0.003);
  ASSERT_NE(top, 0);
  ASSERT_NE(wall, 0);
  struct Case {
    const char* name;
    PK_FACE_t face;
    PK_VECTOR_t point;
    bool holds;
  };
  const double c = std::cos(0.7) * r, s = std::sin(0.7) * r;
  const Case kCases[] = {
      {"inside the top", top, vec(0.02, 0.02, dz), true},
      {"on the top's outer edge", top, vec(0.0, 0.02, dz), true},
      {"on the top's rim of the hole", top, vec(0.075 + c, 0.03 + s, dz), true},
      {"on the top's plane inside the hole", top, vec(0.075, 0.03, dz), false},
      {"on the top's plane beyond the block", top, vec(0.12, 0.02, dz), false},
      {"above the top", top, vec(0.02, 0.02, dz + 1e-5), false},
      {"on the wall", wall, vec(0.075 + c, 0.03 + s, dz - 0.002), true},
      {"on the wall's cylinder below the floor", wall, vec(0.075 + c, 0.03 + s, dz - 0.01), false},
  };
  for (const Case& k : kCases) {
    SCOPED_TRACE(k.name);
    PK_LOGICAL_t holds = PK_LOGICAL_false;
    ASSERT_EQ(FR_KERNEL_FACE_holds_vector(k.face, k.point, kTol, &holds), PK_ERROR_no_errors);
    EXPECT_EQ(holds == PK_LOGICAL_true, k.holds);
    // What it claims, the full query agrees with.
    PK_TOKEN_t result = 0;
    PK_range_1_r_t range{};
    ASSERT_EQ(PK_TOPOL_range_vector(k.face, k.point, nullptr, &result, &range), PK_ERROR_no_errors);
    if (holds == PK_LOGICAL_true) EXPECT_LT(range.distance, kTol);
  }
}

TEST(FaceHolds, RefusesWhatIsNoFaceOrNoPoint) {
  PK_SESSION_reset();
  const PK_BODY_t body = makeBlock(0.1, 0.06, 0.03);
  ASSERT_NE(body, 0);
  const PK_FACE_t top = faceAt(body, 0.02, 0.02, 0.03);
  ASSERT_NE(top, 0);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  PK_LOGICAL_t holds = PK_LOGICAL_true;
  EXPECT_EQ(FR_KERNEL_FACE_holds_vector(top, vec(0, 0, 0), kTol, nullptr), PK_ERROR_null_arg);
  EXPECT_EQ(FR_KERNEL_FACE_holds_vector(top, vec(nan, 0, 0), kTol, &holds), PK_ERROR_bad_value);
  EXPECT_EQ(FR_KERNEL_FACE_holds_vector(top, vec(0, 0, 0), 0.0, &holds), PK_ERROR_bad_value);
  EXPECT_EQ(FR_KERNEL_FACE_holds_vector(body, vec(0, 0, 0), kTol, &holds), PK_ERROR_wrong_class);
  EXPECT_EQ(FR_KERNEL_FACE_holds_vector(0, vec(0, 0, 0), kTol, &holds), PK_ERROR_null_tag);
  EXPECT_EQ(holds, PK_LOGICAL_true);  // untouched on refusal
}

}  // namespace
}  // namespace fr::kernel_test
