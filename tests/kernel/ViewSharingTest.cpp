// A body's views share the records of its curves and surfaces: a view takes over those of
// the view before it and adds its own after them. Going back to a mark and changing the body
// another way must leave each view its own records, and the view before them untouched.

#include "KernelTestSupport.h"
#include "fixtures/HoleFixtures.h"
#include "fixtures/PartFixtures.h"
#include "fixtures/ViewFixtures.h"
#include "kernel/pk.h"

#include <gtest/gtest.h>

#include <vector>

namespace fr::kernel_test {
namespace {

using fr::fixtures::viewDifference;

// Each edge's curve and each face's surface, by the tags the body answers: the class and a
// point of each, in body order (the tags themselves differ from change to change).
std::vector<double> geometryOf(PK_BODY_t body) {
  std::vector<double> out;
  for (PK_EDGE_t e : edges(body)) {
    PK_CURVE_t curve = 0;
    PK_VECTOR_t p{};
    EXPECT_EQ(PK_EDGE_ask_curve(e, &curve), 0);
    EXPECT_EQ(PK_CURVE_eval(curve, 0.3, 0, &p), 0);
    out.insert(out.end(), {double(classOf(curve)), p.coord[0], p.coord[1], p.coord[2]});
  }
  for (PK_FACE_t f : faces(body)) {
    PK_SURF_t surf = 0;
    PK_VECTOR_t p{}, normal{};
    EXPECT_EQ(PK_FACE_ask_surf(f, &surf), 0);
    EXPECT_EQ(
        PK_SURF_eval_with_normal(surf, PK_UV_t{{0.2, 0.4}}, 0, 0, PK_LOGICAL_false, &p, &normal),
        0);
    out.insert(out.end(), {double(classOf(surf)), p.coord[0], p.coord[1], p.coord[2],
                           normal.coord[0], normal.coord[1], normal.coord[2]});
  }
  return out;
}

TEST(ViewSharing, ChangesMadeAfterGoingBackKeepTheirOwnCurvesAndSurfaces) {
  constexpr double kR = 0.002, kPitch = 0.008, kDz = 0.01;
  ASSERT_EQ(PK_SESSION_reset(), 0);
  const PK_BODY_t plate = fixtures::makeThroughHoleGrid(3, 2, kR, kPitch, kDz);
  ASSERT_NE(plate, 0);
  const std::vector<double> start = geometryOf(plate);
  const PK_PMARK_t pmark = markOf(plate);
  // Two holes of other sizes between the plate's, cut in turn after going back each time:
  // each change adds its circles and cylinder after the records of the view it started from.
  const double at[2][3] = {{1.5 * kPitch, 1.5 * kPitch, kR / 2},
                           {2.5 * kPitch, 1.5 * kPitch, kR / 3}};
  std::vector<double> cut[2];
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE(round);
    const int k = round % 2;
    ASSERT_EQ(fixtures::cutCylinder(plate, at[k][0], at[k][1], at[k][2], -kDz, 2 * kDz), 0);
    ASSERT_EQ(viewDifference(plate), "");
    if (round < 2) {
      cut[k] = geometryOf(plate);
      ASSERT_NE(cut[k], start);
    } else {
      EXPECT_EQ(geometryOf(plate), cut[k]);
    }
    if (round % 3 == 2) {
      // A second change on top of the first, then back past both.
      ASSERT_EQ(fixtures::cutCylinder(plate, 0.5 * kPitch, 0.5 * kPitch, kR / 4, -kDz, 2 * kDz), 0);
      ASSERT_EQ(viewDifference(plate), "");
    }
    ASSERT_EQ(goBack(pmark), 0);
    ASSERT_EQ(viewDifference(plate), "");
    EXPECT_EQ(geometryOf(plate), start);
    EXPECT_EQ(brokenInvariant(plate), "");
  }
}

}  // namespace
}  // namespace fr::kernel_test
