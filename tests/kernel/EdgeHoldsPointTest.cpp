// Whether an edge holds a point: the answer must be the one the nearest-point query gives
// (within the edge's tolerance), whatever shortcut is taken for points far from the edge.

#include "KernelTestSupport.h"
#include "fixtures/PartFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace fr::kernel_test {
namespace {

using namespace fr::fixtures;

// Whether the nearest point of the edge is within its tolerance of p.
bool nearestWithin(PK_EDGE_t edge, const PK_VECTOR_t& p) {
  double precision = 0;
  EXPECT_EQ(PK_EDGE_ask_precision(edge, &precision), 0);
  PK_TOKEN_t result = 0;
  PK_range_1_r_t range{};
  EXPECT_EQ(PK_TOPOL_range_vector(edge, p, nullptr, &result, &range), 0);
  return result == PK_range_result_found && range.distance <= std::max(1e-6, precision);
}

// Points on, a hair off, just past the tolerance and well off every edge of the body, at
// its ends, its middle and elsewhere along it; each answered as the nearest point answers.
// Counts in on how many of the points lay on their edge.
void expectAgreement(PK_BODY_t body, int& on) {
  on = 0;
  const PK_VECTOR_t offsets[] = {vec(0, 0, 0),       vec(4e-7, 0, 0),    vec(0, -3e-7, 4e-7),
                                 vec(0, 0, 2e-6),    vec(1.5e-6, 0, 0),  vec(1e-4, -1e-4, 0),
                                 vec(0, 2e-3, 2e-3), vec(-0.02, 0, 0.01)};
  for (const PK_EDGE_t edge : edges(body)) {
    PK_CURVE_t curve = 0;
    PK_CLASS_t curveClass = 0;
    PK_VECTOR_t ends[2];
    PK_INTERVAL_t interval{};
    PK_LOGICAL_t sense = 0;
    ASSERT_EQ(PK_EDGE_ask_geometry(edge, PK_LOGICAL_true, &curve, &curveClass, ends, &interval,
                                   &sense),
              0);
    for (const double f : {0.0, 0.3, 0.5, 0.97, 1.0}) {
      PK_VECTOR_t along;
      ASSERT_EQ(PK_CURVE_eval(curve, interval.value[0] + f * (interval.value[1] - interval.value[0]),
                              0, &along),
                0);
      for (const PK_VECTOR_t& d : offsets) {
        const PK_VECTOR_t p = vec(along.coord[0] + d.coord[0], along.coord[1] + d.coord[1],
                                  along.coord[2] + d.coord[2]);
        SCOPED_TRACE("edge " + std::to_string(edge) + " at " + std::to_string(f) + " off by (" +
                     std::to_string(d.coord[0]) + ", " + std::to_string(d.coord[1]) + ", " +
                     std::to_string(d.coord[2]) + ")");
        PK_TOPOL_t holder = -1;
        ASSERT_EQ(PK_EDGE_contains_vector(edge, p, &holder), 0);
        const bool expected = nearestWithin(edge, p);
        EXPECT_EQ(holder != 0, expected);
        on += expected ? 1 : 0;
      }
    }
  }
}

int pointsOn(PK_BODY_t body) {
  int on = 0;
  expectAgreement(body, on);
  return on;
}

TEST(EdgeHoldsPoint, AnswersAsTheNearestPointOnLinesCirclesAndMovedBodies) {
  PK_SESSION_reset();
  // Lines, and the circles of a through hole and of a blind hole's floor.
  const PK_BODY_t block = makeBlindHoleBlock(0.06, 0.04, 0.02, 0.02, 0.02, 0.006, 0.01);
  ASSERT_NE(block, 0);
  ASSERT_EQ(cutCylinder(block, 0.045, 0.02, 0.004, -0.01, 0.03), 0);
  EXPECT_GT(pointsOn(block), 0);
  // Full circles and the seam of a cylinder, and the same edges once the body is turned and
  // moved.
  const PK_BODY_t cylinder = makeCylinder(0.01, 0.02);
  ASSERT_NE(cylinder, 0);
  EXPECT_GT(pointsOn(cylinder), 0);
  const double c = std::cos(0.6), s = std::sin(0.6);
  const PK_TRANSF_sf_t turned{{{c, -s, 0, 0.013}, {s, c, 0, -0.007}, {0, 0, 1, 0.021}, {0, 0, 0, 1}}};
  PK_TRANSF_t transf = 0;
  ASSERT_EQ(PK_TRANSF_create(&turned, &transf), 0);
  for (const PK_BODY_t body : {block, cylinder}) {
    ASSERT_EQ(PK_BODY_transform(body, transf, 1e-8), 0);
    EXPECT_GT(pointsOn(body), 0);
  }
  // After a change, the new edges of the changed body: a hole through the moved block at what
  // was (0.05, 0.033).
  ASSERT_EQ(cutCylinder(block, c * 0.05 - s * 0.033 + 0.013, s * 0.05 + c * 0.033 - 0.007, 0.003,
                        -0.1, 0.1),
            0);
  EXPECT_GT(pointsOn(block), 0);
}

}  // namespace
}  // namespace fr::kernel_test
