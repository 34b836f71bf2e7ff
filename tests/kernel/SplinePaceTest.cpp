// A face given a spline surface whose parameters run ever slower towards one side, so that
// the curves on it of the edges reaching that side bend ever more sharply there; and one whose
// edges run along knot lines the surface runs on across.

#include "KernelTestSupport.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/PartFixtures.h"
#include "kernel/fr_kernel_budget.h"
#include "kernel/pk_create.h"
#include "kernel/pk_modify.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace fr::kernel_test {
namespace {

using namespace fr::fixtures;

constexpr double kDx = 0.1, kDy = 0.06, kDz = 0.03;

// The plane z = kDz as a spline of degree two in u, along x through the three xs, and of
// degree one in v, along y through the ys at the knots given.
PK_SURF_t planeSpline(const std::array<double, 3>& xs, const std::vector<double>& ys,
                      std::vector<int> vMults, std::vector<double> vKnots) {
  std::vector<double> poles;
  for (double y : ys) {
    for (double x : xs) poles.insert(poles.end(), {x, y, kDz});
  }
  int uMults[] = {3, 3};
  double uKnots[] = {0, 1};
  PK_BSURF_sf_t sf{};
  sf.u_degree = 2;
  sf.v_degree = 1;
  sf.n_u_vertices = 3;
  sf.n_v_vertices = static_cast<int>(ys.size());
  sf.vertex_dim = 3;
  sf.is_rational = PK_LOGICAL_false;
  sf.vertex = poles.data();
  sf.is_u_periodic = PK_LOGICAL_false;
  sf.is_v_periodic = PK_LOGICAL_false;
  sf.n_u_knots = 2;
  sf.u_knot_mult = uMults;
  sf.u_knot = uKnots;
  sf.n_v_knots = static_cast<int>(vKnots.size());
  sf.v_knot_mult = vMults.data();
  sf.v_knot = vKnots.data();
  PK_BSURF_t surface = 0;
  return PK_BSURF_create(&sf, &surface) == 0 ? surface : 0;
}

// The top of a block takes the surface with the general projection held to no work (it took
// seconds on such curves): the curves on it of the edges through the (x, y) given are made
// within a small tolerance all the same, and the body passes both checks with its volume.
void expectTopTakesSurfaceTightly(PK_SURF_t surface,
                                  const std::vector<std::array<double, 2>>& edges) {
  const PK_BODY_t body = makeBlock(kDx, kDy, kDz);
  ASSERT_NE(body, 0);
  const PK_FACE_t top = faceAt(body, kDx / 2, kDy / 2, kDz);
  ASSERT_NE(top, 0);
  ASSERT_NE(surface, 0);
  const PK_LOGICAL_t sense = PK_LOGICAL_true;
  PK_TOKEN_t check = 0;
  FR_KERNEL_set_budget_scale(1e-9);
  const PK_ERROR_code_t replaced =
      PK_FACE_replace_surfs_3(1, &top, &surface, &sense, 1e-6, nullptr, nullptr, &check);
  FR_KERNEL_set_budget_scale(1.0);
  ASSERT_EQ(replaced, 0);
  EXPECT_EQ(check, PK_local_status_ok);
  for (const auto& [x, y] : edges) {
    const PK_EDGE_t edge = edgeAt(body, x, y, kDz);
    ASSERT_NE(edge, 0);
    double tolerance = 1;
    ASSERT_EQ(PK_EDGE_ask_precision(edge, &tolerance), 0);
    EXPECT_LE(tolerance, 1e-6) << "edge at " << x << ", " << y;
  }
  int faults = -1;
  ASSERT_EQ(PK_BODY_check(body, nullptr, &faults, nullptr), 0);
  EXPECT_EQ(faults, 0);
  EXPECT_TRUE(isValid(body));
  EXPECT_NEAR(measuredVolume(body), kDx * kDy * kDz, 1e-6 * kDx * kDy * kDz);
  PK_SESSION_reset();
}

// x grows as the square of u from the block's side x = 0 (twice the block's length at u = 1)
// and y runs evenly over a block's width past it: the front and back edges' curves go as the
// root of x from the corner, steeper the nearer the corner.
TEST(SplinePace, EdgesRunningIntoASlowingSideGetTightCurvesOnTheFace) {
  PK_SESSION_reset();
  expectTopTakesSurfaceTightly(planeSpline({0, 0, 2 * kDx}, {-kDy, 2 * kDy}, {2, 2}, {0, 1}),
                               {{kDx / 2, 0}, {kDx / 2, kDy}});
}

// Even in both parameters, with inner knots of v where y = 0 and y = kDy: C0 there on paper
// though the plane runs on, where the library's curve follower would search the whole surface
// at every step. The front and back edges run along those lines, the side edges across them.
TEST(SplinePace, EdgesAlongKnotLinesOfARunningOnSplineAreFollowed) {
  PK_SESSION_reset();
  expectTopTakesSurfaceTightly(
      planeSpline({-kDx / 2, kDx / 2, 3 * kDx / 2}, {-kDy, 0, kDy, 2 * kDy}, {2, 1, 1, 2},
                  {0, 1.0 / 3, 2.0 / 3, 1}),
      {{kDx / 2, 0}, {kDx / 2, kDy}, {0, kDy / 2}, {kDx, kDy / 2}});
}

}  // namespace
}  // namespace fr::kernel_test
