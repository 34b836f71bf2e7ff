// Planes whose axes are left-handed, as on a mirror image: the normal answered for them is the
// way their forward faces look, and fills made straight from a depression's planes come out
// as on the body itself, of the volume the cut took; so do they on a part turned off the axes.

#include "KernelTestSupport.h"
#include "fixtures/HandedFillFixtures.h"
#include "fixtures/MirrorFixtures.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/ParamFixtures.h"
#include "kernel/fr_kernel_facedelete.h"
#include "kernel/ki.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace fr::kernel_test {
namespace {

using HandFill = PK_ERROR_code_t (*)(int, const PK_FACE_t*, PK_BODY_t*, int*, PK_FACE_t**,
                                     PK_FACE_t**);

constexpr double kHandDx = 0.1, kHandDy = 0.06, kHandDz = 0.04;

class HandedFill : public testing::Test {
 protected:
  void SetUp() override { PK_SESSION_reset(); }
};

TEST_F(HandedFill, MirrorImageTakesTheSameFill) {
  struct Case {
    const char* id;
    fixtures::WalledBlock part;
    HandFill fill;
    double volume;  // of the cut
  };
  fixtures::WalledBlock slot;
  slot.body = fixtures::makeThroughSlotBlock(kHandDx, kHandDy, kHandDz, 0.02, 0.035, 0.01);
  slot.walls = {fixtures::faceAt(slot.body, 0.5 * kHandDx, 0.02, kHandDz - 0.005),
                fixtures::faceAt(slot.body, 0.5 * kHandDx, 0.035, kHandDz - 0.005),
                fixtures::faceAt(slot.body, 0.5 * kHandDx, 0.0275, kHandDz - 0.01)};
  const Case cases[] = {
      {"blind pocket",
       fixtures::makeBlindPocketBlock(kHandDx, kHandDy, kHandDz, 0.02, 0.015, 0.07, 0.04, 0.012),
       FR_KERNEL_FACE_make_planar_fill, 0.05 * 0.025 * 0.012},
      {"through slot", slot, FR_KERNEL_FACE_make_notch_fill, kHandDx * 0.015 * 0.01},
      {"edge step", fixtures::makeEdgeStepBlock(kHandDx, kHandDy, kHandDz, 0.03, 0.015),
       FR_KERNEL_FACE_make_corner_fill, 0.03 * 0.015 * kHandDy},
  };
  const double point[3] = {0, 0, 0}, normal[3] = {1, 0, 0};
  for (const Case& c : cases) {
    ASSERT_NE(c.part.body, 0) << c.id;
    const fixtures::MirroredBody image =
        fixtures::makeMirroredBody(c.part.body, c.part.walls, point, normal);
    ASSERT_NE(image.body, 0) << c.id;
    for (const auto& [hand, walls] :
         {std::make_pair("as built", c.part.walls), std::make_pair("mirrored", image.faces)}) {
      SCOPED_TRACE(std::string(c.id) + ", " + hand);
      for (const PK_FACE_t w : walls) ASSERT_NE(w, 0);
      PK_BODY_t solid = 0;
      int n = 0;
      PK_FACE_t* faces = nullptr;
      PK_FACE_t* sources = nullptr;
      const PK_ERROR_code_t err =
          c.fill(static_cast<int>(walls.size()), walls.data(), &solid, &n, &faces, &sources);
      EXPECT_EQ(err, PK_ERROR_no_errors);
      if (err != PK_ERROR_no_errors) continue;
      PK_MEMORY_free(faces);
      PK_MEMORY_free(sources);
      EXPECT_NEAR(volumeOf(solid), c.volume, 1e-9 * c.volume);
      EXPECT_EQ(faultCount(solid), 0);
    }
  }
}

// A through slot turned off the axes: the boxes square to the axes round its walls and round
// the block's other faces swell until they overlap, yet nothing but the slot's own faces comes
// near it, and its fill is the one made before the turn.
TEST_F(HandedFill, ASlotTurnedOffTheAxesTakesTheSameFill) {
  fixtures::WalledBlock slot;
  slot.body = fixtures::makeThroughSlotBlock(kHandDx, kHandDy, kHandDz, 0.02, 0.035, 0.01);
  ASSERT_NE(slot.body, 0);
  slot.walls = {fixtures::faceAt(slot.body, 0.5 * kHandDx, 0.02, kHandDz - 0.005),
                fixtures::faceAt(slot.body, 0.5 * kHandDx, 0.035, kHandDz - 0.005),
                fixtures::faceAt(slot.body, 0.5 * kHandDx, 0.0275, kHandDz - 0.01)};
  for (const PK_FACE_t w : slot.walls) ASSERT_NE(w, 0);
  // A turn of 0.7 rad about (1, 2, 3)/|(1, 2, 3)|, then a shift.
  const double n = std::sqrt(14.0), ux = 1 / n, uy = 2 / n, uz = 3 / n;
  const double c = std::cos(0.7), s = std::sin(0.7), t = 1 - c;
  PK_TRANSF_sf_t turn{{{t * ux * ux + c, t * ux * uy - s * uz, t * ux * uz + s * uy, 0.12},
                       {t * ux * uy + s * uz, t * uy * uy + c, t * uy * uz - s * ux, -0.05},
                       {t * ux * uz - s * uy, t * uy * uz + s * ux, t * uz * uz + c, 0.07},
                       {0, 0, 0, 1}}};
  PK_TRANSF_t transf = 0;
  ASSERT_EQ(PK_TRANSF_create(&turn, &transf), PK_ERROR_no_errors);
  ASSERT_EQ(PK_BODY_transform(slot.body, transf, 1e-6), PK_ERROR_no_errors);
  PK_BODY_t solid = 0;
  int count = 0;
  PK_FACE_t* faces = nullptr;
  PK_FACE_t* sources = nullptr;
  ASSERT_EQ(FR_KERNEL_FACE_make_notch_fill(static_cast<int>(slot.walls.size()), slot.walls.data(),
                                           &solid, &count, &faces, &sources),
            PK_ERROR_no_errors);
  PK_MEMORY_free(faces);
  PK_MEMORY_free(sources);
  EXPECT_EQ(count, 6);
  const double volume = kHandDx * 0.015 * 0.01;
  EXPECT_NEAR(volumeOf(solid), volume, 1e-9 * volume);
  EXPECT_EQ(faultCount(solid), 0);
}

TEST_F(HandedFill, PlaneNormalIsTheWayForwardFacesLook) {
  const fixtures::WalledBlock part =
      fixtures::makeBlindPocketBlock(kHandDx, kHandDy, kHandDz, 0.02, 0.015, 0.07, 0.04, 0.012);
  ASSERT_NE(part.body, 0);
  // The top, whose material lies below it, and the pocket's floor, whose lies below too.
  const std::vector<PK_FACE_t> faces = {fixtures::faceAt(part.body, 0.01, 0.01, kHandDz),
                                        part.walls[4]};
  const double point[3] = {0, 0, 0}, normal[3] = {1, 0, 0};
  const fixtures::MirroredBody image = fixtures::makeMirroredBody(part.body, faces, point, normal);
  ASSERT_NE(image.body, 0);
  for (const PK_FACE_t face : image.faces) {
    SCOPED_TRACE(face);
    PK_SURF_t surf = 0;
    PK_LOGICAL_t forward = PK_LOGICAL_true;
    ASSERT_EQ(PK_FACE_ask_oriented_surf(face, &surf, &forward), PK_ERROR_no_errors);
    int type = 0, ifail = 0;
    double at[3], direction[3], reals[2];
    OUTSUR(surf, &type, at, direction, reals, &ifail);
    ASSERT_EQ(ifail, 0);
    PK_PLANE_sf_t plane{};
    ASSERT_EQ(PK_PLANE_ask(surf, &plane), PK_ERROR_no_errors);
    const double outward = forward == PK_LOGICAL_true ? direction[2] : -direction[2];
    EXPECT_NEAR(outward, 1.0, 1e-12);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(direction[k], plane.basis_set.axis.coord[k], 1e-12);
  }
}

}  // namespace
}  // namespace fr::kernel_test
