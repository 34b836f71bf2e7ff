// The told point-on-face answer on a face with many holes, where it classifies a point with
// only the holes that could hold it: each "on" or "off" must agree with the distance the
// nearest-point query finds, and every point clear of the tolerance must be told.

#include "KernelTestSupport.h"
#include "fixtures/HoledFaceFixtures.h"
#include "fixtures/ModifyFixtures.h"
#include "kernel/fr_face_tell.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace fr::kernel_test {
namespace {

using namespace fr::fixtures;

constexpr double kFaceTellsHolesTol = 1e-6;
constexpr int kFaceTellsHolesCells = 5;
constexpr double kFaceTellsHolesPitch = 0.02, kFaceTellsHolesR = 0.005;

TEST(FaceTellsPoint, AFaceWithManyHolesAnswersAsTheNearestPoint) {
  PK_SESSION_reset();
  const PK_BODY_t sheet =
      makeSheetWithHoles(kFaceTellsHolesCells, kFaceTellsHolesPitch, kFaceTellsHolesR);
  ASSERT_NE(sheet, 0);
  const PK_FACE_t face = faceAt(sheet, 0.5 * kFaceTellsHolesPitch + 2 * kFaceTellsHolesR,
                                0.5 * kFaceTellsHolesPitch, 0.0);
  ASSERT_NE(face, 0);
  // Round each hole: its centre, just inside and just outside its rim (three tolerances),
  // on the rim, and a point inside the hole's box but outside the hole; then a cell corner,
  // points off the plane and past the outline.
  struct Offset {
    const char* what;
    double dx, dy, dz;
    int answer;  // 1 on, 0 off, -1 not told
  };
  const double d = 3 * kFaceTellsHolesTol, diagonal = 0.8 * kFaceTellsHolesR;
  const Offset offsets[] = {
      {"the hole's centre", 0, 0, 0, 0},
      {"just inside the rim", kFaceTellsHolesR - d, 0, 0, 0},
      {"just outside the rim", 0, -kFaceTellsHolesR - d, 0, 1},
      {"on the rim", -kFaceTellsHolesR, 0, 0, 1},
      {"in the hole's box, off the hole", diagonal, diagonal, 0, 1},
      {"the cell's corner", -0.5 * kFaceTellsHolesPitch, -0.5 * kFaceTellsHolesPitch, 0, 1},
      {"over the face, off its plane", diagonal, -diagonal, d, 0},
  };
  // Every answer is asked before any nearest point: the nearest-point query leaves the face a
  // kept classifier, which the told answer would then use instead.
  struct Asked {
    std::string what;
    PK_VECTOR_t p;
    int expected, answer;
  };
  std::vector<Asked> asked;
  for (int i = 0; i < kFaceTellsHolesCells; ++i) {
    for (int j = 0; j < kFaceTellsHolesCells; ++j) {
      const double cx = (i + 0.5) * kFaceTellsHolesPitch, cy = (j + 0.5) * kFaceTellsHolesPitch;
      for (const Offset& o : offsets) {
        Asked a{std::string(o.what) + " of hole " + std::to_string(i) + "," + std::to_string(j),
                PK_VECTOR_t{{cx + o.dx, cy + o.dy, o.dz}}, o.answer, -2};
        ASSERT_EQ(FR_KERNEL_FACE_tells_vector(face, a.p, kFaceTellsHolesTol, &a.answer), 0);
        asked.push_back(a);
      }
    }
  }
  for (const double x : {-0.01, kFaceTellsHolesCells * kFaceTellsHolesPitch + 0.01}) {
    Asked a{"past the outline", PK_VECTOR_t{{x, 0.5 * kFaceTellsHolesPitch, 0}}, 0, -2};
    ASSERT_EQ(FR_KERNEL_FACE_tells_vector(face, a.p, kFaceTellsHolesTol, &a.answer), 0);
    asked.push_back(a);
  }
  for (const Asked& a : asked) {
    SCOPED_TRACE(a.what);
    EXPECT_EQ(a.answer, a.expected);
    PK_TOKEN_t result = 0;
    PK_range_1_r_t range{};
    ASSERT_EQ(PK_TOPOL_range_vector(face, a.p, nullptr, &result, &range), 0);
    if (a.answer == 1) {
      EXPECT_LT(range.distance, kFaceTellsHolesTol);
    } else if (a.answer == 0) {
      EXPECT_GT(range.distance, kFaceTellsHolesTol);
    }
  }
}

}  // namespace
}  // namespace fr::kernel_test
