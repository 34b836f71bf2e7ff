#include "KernelTestSupport.h"
#include "fixtures/ModelerFixtures.h"
#include "fixtures/ModifyFixtures.h"
#include "kernel/pk_geometry.h"
#include "kernel/pk_modify.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace fr::kernel_test {
namespace {

using namespace fr::fixtures;

constexpr double kBlockX = 0.1, kBlockY = 0.06, kBlockZ = 0.03;

// The highest point of the face's surface over its whole parameter box.
double highestOfSurface(PK_FACE_t face) {
  PK_SURF_t surf = 0;
  PK_UVBOX_t box{};
  if (PK_FACE_ask_surf(face, &surf) != 0 || PK_SURF_ask_uvbox(surf, &box) != 0) return 0.0;
  double highest = -1.0;
  for (const double u : {box.param[0], box.param[2]}) {
    for (const double v : {box.param[1], box.param[3]}) {
      PK_VECTOR_t p{}, normal{};
      if (PK_SURF_eval_with_normal(surf, PK_UV_t{{u, v}}, 0, 0, PK_LOGICAL_false, &p, &normal))
        return 0.0;
      highest = std::max(highest, p.coord[2]);
    }
  }
  return highest;
}

// A spline side that meets two new faces only once grown is grown once, as far as the first
// face given that it meets reaches: the top (a wide face, a long growth) or the end (a short
// one). The choice once followed the edges' order in a map of shapes, so their addresses.
TEST(ReplaceSurface, ASideGrownForTwoNewFacesGrowsAsTheFirstGivenReaches) {
  double highest[2] = {0.0, 0.0};
  for (const int topFirst : {1, 0}) {
    SCOPED_TRACE(topFirst ? "top first" : "end first");
    PK_SESSION_reset();
    const PK_BODY_t body = makeSplineBlock(kBlockX, kBlockY, kBlockZ);
    ASSERT_NE(body, 0);
    const PK_FACE_t top = faceAt(body, kBlockX / 2, kBlockY / 2, kBlockZ);
    const PK_FACE_t end = faceAt(body, kBlockX, kBlockY / 2, kBlockZ / 2);
    const PK_FACE_t side = faceAt(body, kBlockX / 2, 0, kBlockZ / 2);
    const PK_SURF_t newTop = makePlane(0, 0, 0.05, 0, 0, 1);
    const PK_SURF_t newEnd = makePlane(0.12, 0, 0, 1, 0, 0);
    const PK_FACE_t faces[2] = {topFirst ? top : end, topFirst ? end : top};
    const PK_SURF_t surfs[2] = {topFirst ? newTop : newEnd, topFirst ? newEnd : newTop};
    const PK_LOGICAL_t senses[2] = {PK_LOGICAL_true, PK_LOGICAL_true};
    PK_TOKEN_t result = 0;
    ASSERT_EQ(PK_FACE_replace_surfs_3(2, faces, surfs, senses, 1e-4, nullptr, nullptr, &result), 0);
    EXPECT_EQ(result, PK_local_status_ok);
    EXPECT_TRUE(isValid(body));
    EXPECT_NEAR(measuredVolume(body), 0.12 * kBlockY * 0.05, 1e-12);
    highest[topFirst] = highestOfSurface(side);
  }
  // Grown by twice the diagonal of the face reached for: 0.233 for the top, 0.134 for the end.
  EXPECT_NEAR(highest[1] - kBlockZ, 0.233, 0.02);
  EXPECT_NEAR(highest[0] - kBlockZ, 0.134, 0.02);
}

}  // namespace
}  // namespace fr::kernel_test
