// A blend band round the foot of a boss merged into the boss's wall (the ring between them
// deleted with the band), then the band's other ring given the sharp edge's circle: the wall
// is a cylinder face bounded by two rings, which the kernel's topology shows without a seam,
// but the face must have one to pass the check. Its wall may also lie on a cylinder trimmed
// to its old heights, which the new circle lies below.

#include "KernelTestSupport.h"
#include "fixtures/BeadRingFixtures.h"
#include "fixtures/BossRingFixtures.h"
#include "fixtures/ModifyFixtures.h"
#include "kernel/pk.h"

#include <gtest/gtest.h>

#include <cmath>

namespace fr::kernel_test {
namespace {

using namespace fr::fixtures;

constexpr double kRingSeamDx = 0.06, kRingSeamDy = 0.05, kRingSeamDz = 0.01, kRingSeamR = 0.012,
                 kRingSeamH = 0.015, kF = 0.003;

PK_CLASS_t surfaceClass(PK_FACE_t face) {
  PK_SURF_t surf = 0;
  PK_CLASS_t cls = 0;
  if (PK_FACE_ask_surf(face, &surf) != 0 || PK_ENTITY_ask_class(surf, &cls) != 0) return 0;
  return cls;
}

// The fin of the edge on a face of the class; 0 when none.
PK_FIN_t finOn(PK_EDGE_t edge, PK_CLASS_t cls) {
  int n = 0;
  PK_FIN_t* fins = nullptr;
  if (PK_EDGE_ask_fins(edge, &n, &fins) != 0) return 0;
  PK_FIN_t found = 0;
  for (int k = 0; k < n && !found; ++k) {
    PK_FACE_t face = 0;
    if (PK_FIN_ask_face(fins[k], &face) == 0 && surfaceClass(face) == cls) found = fins[k];
  }
  PK_MEMORY_free(fins);
  return found;
}

// The ring between faces on surfaces of the two classes; 0 when none.
PK_EDGE_t ringBetween(PK_BODY_t body, PK_CLASS_t a, PK_CLASS_t b) {
  int n = 0;
  PK_EDGE_t* edges = nullptr;
  if (PK_BODY_ask_edges(body, &n, &edges) != 0) return 0;
  PK_EDGE_t found = 0;
  for (int i = 0; i < n && !found; ++i) {
    int nf = 0;
    PK_FACE_t* faces = nullptr;
    if (PK_EDGE_ask_faces(edges[i], &nf, &faces) != 0) continue;
    if (nf == 2) {
      const PK_CLASS_t x = surfaceClass(faces[0]), y = surfaceClass(faces[1]);
      if ((x == a && y == b) || (x == b && y == a)) found = edges[i];
    }
    PK_MEMORY_free(faces);
  }
  PK_MEMORY_free(edges);
  return found;
}

TEST(RingSeam, AWallThatTookInTheBandRoundItsFootGetsItsSeamBack) {
  struct Case {
    const char* id;
    bool trimmedWall;
  };
  for (const Case& c : {Case{"PlainWall", false}, Case{"TrimmedWall", true}}) {
    SCOPED_TRACE(c.id);
    PK_SESSION_reset();
    const double cx = kRingSeamDx / 2, cy = kRingSeamDy / 2;
    const PK_BODY_t body = makeFilletedBoss(kRingSeamDx, kRingSeamDy, kRingSeamDz, cx, cy,
                                            kRingSeamR, kRingSeamH, kF, c.trimmedWall);
    ASSERT_NE(body, 0);
    const PK_EDGE_t top = ringBetween(body, PK_CLASS_cyl, PK_CLASS_torus);
    const PK_EDGE_t foot = ringBetween(body, PK_CLASS_plane, PK_CLASS_torus);
    ASSERT_NE(top, 0);
    ASSERT_NE(foot, 0);
    // The band goes with the ring it shares with the wall.
    int nFins = 0;
    PK_FIN_t* fins = nullptr;
    ASSERT_EQ(PK_EDGE_ask_fins(top, &nFins, &fins), 0);
    ASSERT_EQ(nFins, 2);
    PK_LOGICAL_t bandPositive = PK_LOGICAL_false;
    for (int k = 0; k < 2; ++k) {
      PK_FACE_t face = 0;
      ASSERT_EQ(PK_FIN_ask_face(fins[k], &face), 0);
      if (surfaceClass(face) == PK_CLASS_torus) {
        ASSERT_EQ(PK_FIN_is_positive(fins[k], &bandPositive), 0);
      }
    }
    PK_MEMORY_free(fins);
    ASSERT_EQ(PK_EDGE_euler_delete_ring_face(top, bandPositive), 0);
    // The foot ring becomes the wall's foot: the circle of radius r at the block's top (a
    // ring has no vertex of its own here; its end follows the curve).
    const PK_TOPOL_t ring = foot;
    ASSERT_EQ(PK_TOPOL_detach_geom(1, &ring), 0);
    const PK_CURVE_t circle = makeCircle(cx, cy, kRingSeamDz, 0, 0, 1, kRingSeamR);
    ASSERT_EQ(PK_EDGE_attach_curves(1, &foot, &circle), 0);

    int faces = 0;
    ASSERT_EQ(PK_BODY_ask_faces(body, &faces, nullptr), 0);
    EXPECT_EQ(faces, 8);
    int nFaults = 0;
    ASSERT_EQ(PK_BODY_check(body, nullptr, &nFaults, nullptr), 0);
    EXPECT_EQ(nFaults, 0);
    EXPECT_TRUE(isValid(body));
    const double sharp =
        kRingSeamDx * kRingSeamDy * kRingSeamDz + M_PI * kRingSeamR * kRingSeamR * kRingSeamH;
    EXPECT_NEAR(measuredVolume(body), sharp, 1e-9 * sharp);
    // The ring keeps its tag, and stays a ring between the wall and the block's top.
    EXPECT_EQ(ringBetween(body, PK_CLASS_cyl, PK_CLASS_plane), foot);
  }
  PK_SESSION_reset();
}

// A neck read from a file: a cone meeting a convex torus band through a concave one, each
// wall with its seam in the file on a spline that ends at the wall's rims. The concave band
// goes with its ring on the cone and its other ring takes the circle where the cone meets
// the convex torus: both walls now run past their old seams' ends (a spline reaches no
// further), so each gets a seam on its surface's line between its rims, the torus's on the
// circle of its tube.
TEST(RingSeam, WallsWhoseSeamsEndedAtAGoneBandGetSeamsToTheirNewRims) {
  PK_SESSION_reset();
  const NeckedShaft shaft = readNeckedShaft();
  ASSERT_NE(shaft.body, 0);
  const PK_BODY_t body = shaft.body;
  int before = 0;
  ASSERT_EQ(PK_BODY_ask_faces(body, &before, nullptr), 0);
  ASSERT_EQ(before, 6);
  const PK_EDGE_t onCone = ringBetween(body, PK_CLASS_cone, PK_CLASS_torus);
  ASSERT_NE(onCone, 0);
  PK_LOGICAL_t bandPositive = PK_LOGICAL_false;
  ASSERT_EQ(PK_FIN_is_positive(finOn(onCone, PK_CLASS_torus), &bandPositive), 0);
  ASSERT_EQ(PK_EDGE_euler_delete_ring_face(onCone, bandPositive), 0);
  const PK_EDGE_t ring = ringBetween(body, PK_CLASS_cone, PK_CLASS_torus);
  ASSERT_NE(ring, 0);
  const PK_TOPOL_t topol = ring;
  ASSERT_EQ(PK_TOPOL_detach_geom(1, &topol), 0);
  const PK_CURVE_t circle = makeCircle(0, 0, shaft.sharpZ, 0, 0, 1, shaft.sharpR);
  ASSERT_EQ(PK_EDGE_attach_curves(1, &ring, &circle), 0);

  int faces = 0;
  ASSERT_EQ(PK_BODY_ask_faces(body, &faces, nullptr), 0);
  EXPECT_EQ(faces, 5);
  int nFaults = 0;
  ASSERT_EQ(PK_BODY_check(body, nullptr, &nFaults, nullptr), 0);
  EXPECT_EQ(nFaults, 0);
  EXPECT_TRUE(isValid(body));
  EXPECT_EQ(ringBetween(body, PK_CLASS_cone, PK_CLASS_torus), ring);
  PK_SESSION_reset();
}

}  // namespace
}  // namespace fr::kernel_test
