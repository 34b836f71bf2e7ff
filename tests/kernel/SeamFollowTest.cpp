// A vertex moved round a cylinder at the end of the wall's seam (which the kernel's topology
// hides): the seam follows it to the new line of the surface, its other vertex sliding along
// the rim, so the wall stays valid and the solid keeps its volume. A fillet's restored corner
// landing where a file put a wall's seam asks exactly this.

#include "KernelTestSupport.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/StepBossFixtures.h"
#include "kernel/fr_kernel_regeometry.h"
#include "kernel/pk.h"

#include <gtest/gtest.h>

#include <cmath>

namespace fr::kernel_test {
namespace {

using namespace fr::fixtures;

// The body's vertex at p; 0 when none is within 1e-9.
PK_VERTEX_t seamFollowVertexAt(PK_BODY_t body, const PK_VECTOR_t& p) {
  for (const int vertex : vertices(body)) {
    if (distance(positionOf(vertex), p) < 1e-9) return vertex;
  }
  return 0;
}

TEST(SeamFollow, AVertexMovedRoundACylinderTakesTheWallsSeamWithIt) {
  constexpr double r = 0.02, h = 0.03;
  struct Case {
    const char* id;
    double angle;    // where the top seam vertex goes
    double radius;   // how far from the axis
    bool follows;    // whether the seam and its bottom vertex follow
    double x, y, z;  // where the part sits
  };
  const Case kCases[] = {{"Round", 0.5, r, true, 0, 0, 0},
                         {"RoundTheOtherWay", -1.2, r, true, 0, 0, 0},
                         {"RoundFarAway", 0.5, r, true, 2.5, -1.5, 3.25},
                         {"OffTheSurface", 0.5, 1.1 * r, false, 0, 0, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.id);
    const PK_BODY_t body = makeCylinderSplitRims(r, h);
    ASSERT_NE(body, 0);
    if (c.x != 0 || c.y != 0 || c.z != 0) {
      PK_TRANSF_t move = 0;
      ASSERT_EQ(PK_TRANSF_create_translation(PK_VECTOR_t{{c.x, c.y, c.z}}, &move), 0);
      ASSERT_EQ(PK_BODY_transform(body, move, 1e-7), 0);
    }
    const PK_VERTEX_t top = seamFollowVertexAt(body, PK_VECTOR_t{{c.x + r, c.y, c.z + h}});
    const PK_VERTEX_t bottom = seamFollowVertexAt(body, PK_VECTOR_t{{c.x + r, c.y, c.z}});
    ASSERT_NE(top, 0);
    ASSERT_NE(bottom, 0);
    const double cx = c.x + c.radius * std::cos(c.angle), cy = c.y + c.radius * std::sin(c.angle);
    PK_POINT_sf_t sf{{{cx, cy, c.z + h}}};
    PK_POINT_t point = 0;
    ASSERT_EQ(PK_POINT_create(&sf, &point), 0);
    ASSERT_EQ(FR_KERNEL_VERTEX_replace_points(1, &top, &point), 0);
    const PK_VECTOR_t now = positionOf(bottom);  // the bottom vertex keeps its tag
    if (!c.follows) {
      EXPECT_NEAR(now.coord[0], c.x + r, 1e-12);
      EXPECT_NEAR(now.coord[1], c.y, 1e-12);
      continue;
    }
    EXPECT_NEAR(now.coord[0], cx, 1e-9);
    EXPECT_NEAR(now.coord[1], cy, 1e-9);
    EXPECT_NEAR(now.coord[2], c.z, 1e-9);
    int faces = 0;
    ASSERT_EQ(PK_BODY_ask_faces(body, &faces, nullptr), 0);
    EXPECT_EQ(faces, 3);
    const double built = M_PI * r * r * h;
    EXPECT_NEAR(measuredVolume(body), built, 1e-9 * built);
    EXPECT_TRUE(isValid(body));
  }
}

}  // namespace
}  // namespace fr::kernel_test
