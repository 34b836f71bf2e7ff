// A face given a spline surface whose parameters run ever slower towards one side, so that
// the curves on it of the edges reaching that side bend ever more sharply there.

#include "KernelTestSupport.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/PartFixtures.h"
#include "kernel/fr_kernel_budget.h"
#include "kernel/pk_create.h"
#include "kernel/pk_modify.h"

#include <gtest/gtest.h>

namespace fr::kernel_test {
namespace {

using namespace fr::fixtures;

constexpr double kDx = 0.1, kDy = 0.06, kDz = 0.03;

// The plane z = kDz as a spline whose x grows as the square of u from the block's side x = 0
// (twice the block's length at u = 1) and whose y runs evenly over a block's width past it.
PK_SURF_t slowingPlane() {
  double poles[3 * 3 * 2];
  const double xs[3] = {0, 0, 2 * kDx}, ys[2] = {-kDy, 2 * kDy};
  int k = 0;
  for (double y : ys) {
    for (double x : xs) {
      poles[k++] = x;
      poles[k++] = y;
      poles[k++] = kDz;
    }
  }
  int uMults[] = {3, 3}, vMults[] = {2, 2};
  double uKnots[] = {0, 1}, vKnots[] = {0, 1};
  PK_BSURF_sf_t sf{};
  sf.u_degree = 2;
  sf.v_degree = 1;
  sf.n_u_vertices = 3;
  sf.n_v_vertices = 2;
  sf.vertex_dim = 3;
  sf.is_rational = PK_LOGICAL_false;
  sf.vertex = poles;
  sf.is_u_periodic = PK_LOGICAL_false;
  sf.is_v_periodic = PK_LOGICAL_false;
  sf.n_u_knots = 2;
  sf.u_knot_mult = uMults;
  sf.u_knot = uKnots;
  sf.n_v_knots = 2;
  sf.v_knot_mult = vMults;
  sf.v_knot = vKnots;
  PK_BSURF_t surface = 0;
  return PK_BSURF_create(&sf, &surface) == 0 ? surface : 0;
}

// The top of a block takes the slowing plane: its front and back edges' curves on it go as
// the root of x from the corner, steeper the nearer the corner. They are made within a small
// tolerance without the general projection (held to no work here; it took seconds on such
// curves), and the body passes both checks with its volume.
TEST(SplinePace, EdgesRunningIntoASlowingSideGetTightCurvesOnTheFace) {
  PK_SESSION_reset();
  const PK_BODY_t body = makeBlock(kDx, kDy, kDz);
  ASSERT_NE(body, 0);
  const PK_FACE_t top = faceAt(body, kDx / 2, kDy / 2, kDz);
  ASSERT_NE(top, 0);
  const PK_SURF_t surface = slowingPlane();
  ASSERT_NE(surface, 0);
  const PK_LOGICAL_t sense = PK_LOGICAL_true;
  PK_TOKEN_t check = 0;
  FR_KERNEL_set_budget_scale(1e-9);
  const PK_ERROR_code_t replaced =
      PK_FACE_replace_surfs_3(1, &top, &surface, &sense, 1e-6, nullptr, nullptr, &check);
  FR_KERNEL_set_budget_scale(1.0);
  ASSERT_EQ(replaced, 0);
  EXPECT_EQ(check, PK_local_status_ok);
  for (const double y : {0.0, kDy}) {
    const PK_EDGE_t edge = edgeAt(body, kDx / 2, y, kDz);
    ASSERT_NE(edge, 0);
    double tolerance = 1;
    ASSERT_EQ(PK_EDGE_ask_precision(edge, &tolerance), 0);
    EXPECT_LE(tolerance, 1e-6) << "edge at y = " << y;
  }
  int faults = -1;
  ASSERT_EQ(PK_BODY_check(body, nullptr, &faults, nullptr), 0);
  EXPECT_EQ(faults, 0);
  EXPECT_TRUE(isValid(body));
  EXPECT_NEAR(measuredVolume(body), kDx * kDy * kDz, 1e-6 * kDx * kDy * kDz);
  PK_SESSION_reset();
}

}  // namespace
}  // namespace fr::kernel_test
