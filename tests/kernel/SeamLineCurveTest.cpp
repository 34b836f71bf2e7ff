// An edge along the seam line of a periodic face that does not hold the seam (the straight
// edge of a half cylinder at u = 2 pi, which is also u = 0) taking a new curve: its curve on
// the face must stay in the period of the face's other edges, or the loop is no longer
// closed in (u, v) and the face fails its check.

#include "KernelTestSupport.h"
#include "fixtures/CylSurgeryFixtures.h"
#include "fixtures/ModifyFixtures.h"
#include "kernel/fr_kernel_regeometry.h"
#include "kernel/pk.h"

#include <gtest/gtest.h>

namespace fr::kernel_test {
namespace {

using namespace fr::fixtures;

constexpr double kSeamLineCurveR = 0.02, kH = 0.03;

TEST(SeamLineCurve, EdgesOfAHalfCylinderTakeNewLinesAndTheBodyStaysValid) {
  PK_SESSION_reset();
  // Its curved face spans u in [pi, 2 pi]; its straight edges lie at x = -r (u = pi) and
  // x = +r (u = 2 pi, where a projection lands at u = 0).
  const PK_BODY_t body = makeHalfCylinderToSeam(kSeamLineCurveR, kH);
  ASSERT_NE(body, 0);
  ASSERT_TRUE(isValid(body));
  const double volume = measuredVolume(body);
  for (const double x : {kSeamLineCurveR, -kSeamLineCurveR}) {
    SCOPED_TRACE(x);
    const PK_EDGE_t edge = edgeAt(body, x, 0, kH / 2);
    ASSERT_NE(edge, 0);
    PK_VERTEX_t ends[2] = {};
    ASSERT_EQ(PK_EDGE_ask_vertices(edge, ends), 0);
    const PK_VECTOR_t a = positionOf(ends[0]);
    const PK_VECTOR_t b = positionOf(ends[1]);
    const PK_POINT_t points[2] = {makePoint(a.coord[0], a.coord[1], a.coord[2]),
                                  makePoint(b.coord[0], b.coord[1], b.coord[2])};
    const double dz = b.coord[2] > a.coord[2] ? 1 : -1;
    const PK_CURVE_t line = makeLine(x, 0, a.coord[2], 0, 0, dz);
    ASSERT_EQ(FR_KERNEL_EDGE_replace_curve(edge, line, points), 0);
    EXPECT_TRUE(isValid(body));
    EXPECT_NEAR(measuredVolume(body), volume, 1e-12);
  }
  PK_SESSION_reset();
}

}  // namespace
}  // namespace fr::kernel_test
