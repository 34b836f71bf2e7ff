// A bead along a washer's rim, read from a file as written, taken off by Euler steps: the
// bead's rim on the top face comes in two pieces, merged into one ring; the band goes into
// the rim's wall with the ring between them; the remaining ring takes the circle where the
// wall meets the top face. The wall then has two rims whose vertices, hidden from the
// kernel's topology, stand on different lines of the surface (the wall's foot starts at -y,
// the ring's vertex is left at -x), and the new rim may be laid a period from the foot: the
// ring's vertex slides round to the foot's line and the wall gets its seam back.

#include "KernelTestSupport.h"
#include "fixtures/BeadRingFixtures.h"
#include "fixtures/ModifyFixtures.h"
#include "kernel/pk.h"

#include <gtest/gtest.h>

#include <cmath>

namespace fr::kernel_test {
namespace {

using namespace fr::fixtures;

constexpr double kRi = 0.016, kRo = 0.0315, kZ0 = -0.0015, kZ1 = 0.000425, kZc = 0.0,
                 kRingSlideF = 0.0015;

TEST(RingSlide, AWallThatTookInABeadGetsItsSeamBackWhereItsRimsStartApart) {
  const double across = std::sqrt(kRingSlideF * kRingSlideF - (kZc - kZ1) * (kZc - kZ1));
  struct Bead {
    const char* id;
    double wall;   // the radius of the rim's wall
    double major;  // of the bead's torus
    double top;    // where the bead meets the top face
    double up;     // the way its rim there runs round the z axis, as the file has it
  };
  const Bead beads[] = {{"Outer", kRo, kRo - kRingSlideF, kRo - kRingSlideF - across, -1},
                        {"Inner", kRi, kRi + kRingSlideF, kRi + kRingSlideF + across, 1}};
  // The reader splits each top rim at -x, where the file starts it, and at -y; the merge
  // leaves the ring's vertex at the other one, on the wall foot's line (-y) or off it (-x).
  struct Merge {
    const char* id;
    double x, y;  // the vertex merged away, on the unit circle
  };
  for (const Merge& m :
       {Merge{"VertexLeftOffTheFootsLine", 0, -1}, Merge{"VertexLeftOnTheFootsLine", -1, 0}}) {
    SCOPED_TRACE(m.id);
    PK_SESSION_reset();
    const PK_BODY_t body = readBeadedWasher(kRi, kRo, kZ0, kZ1, kZc, kRingSlideF);
    ASSERT_NE(body, 0);
    for (const Bead& b : beads) {
      SCOPED_TRACE(b.id);
      const PK_FACE_t band = faceAt(body, b.major, 0, kZc + kRingSlideF);
      const PK_EDGE_t wallRim = edgeAt(body, 0, b.wall, kZc);
      const PK_EDGE_t piece = edgeAt(body, b.top, 0, kZ1);
      const PK_EDGE_t other = edgeAt(body, -b.top * M_SQRT1_2, -b.top * M_SQRT1_2, kZ1);
      const PK_VERTEX_t split = vertexAt(body, m.x * b.top, m.y * b.top, kZ1);
      ASSERT_NE(band, 0);
      ASSERT_NE(wallRim, 0);
      ASSERT_NE(piece, 0);
      ASSERT_NE(other, 0);
      ASSERT_NE(piece, other);
      ASSERT_NE(split, 0);
      ASSERT_EQ(PK_VERTEX_euler_merge_edges(split, piece), 0);
      PK_FIN_t* fins = nullptr;
      int nFins = 0;
      ASSERT_EQ(PK_EDGE_ask_fins(wallRim, &nFins, &fins), 0);
      ASSERT_EQ(nFins, 2);
      PK_LOGICAL_t bandPositive = PK_LOGICAL_false;
      for (int k = 0; k < 2; ++k) {
        PK_FACE_t face = 0;
        ASSERT_EQ(PK_FIN_ask_face(fins[k], &face), 0);
        if (face == band) {
          ASSERT_EQ(PK_FIN_is_positive(fins[k], &bandPositive), 0);
        }
      }
      PK_MEMORY_free(fins);
      ASSERT_EQ(PK_EDGE_euler_delete_ring_face(wallRim, bandPositive), 0);
      const PK_TOPOL_t ring = piece;
      ASSERT_EQ(PK_TOPOL_detach_geom(1, &ring), 0);
      const PK_CURVE_t circle = makeCircle(0, 0, kZ1, 0, 0, b.up, b.wall);
      ASSERT_EQ(PK_EDGE_attach_curves(1, &piece, &circle), 0);
      int nFaults = 0;
      ASSERT_EQ(PK_BODY_check(body, nullptr, &nFaults, nullptr), 0);
      EXPECT_EQ(nFaults, 0);
      EXPECT_TRUE(isValid(body));
      // The ring keeps its tag and lies between the wall and the top face.
      EXPECT_EQ(edgeAt(body, 0, b.wall, kZ1), piece);
    }
    int faces = 0;
    ASSERT_EQ(PK_BODY_ask_faces(body, &faces, nullptr), 0);
    EXPECT_EQ(faces, 4);
    const double sharp = M_PI * (kRo * kRo - kRi * kRi) * (kZ1 - kZ0);
    EXPECT_NEAR(measuredVolume(body), sharp, 1e-9 * sharp);
  }
  PK_SESSION_reset();
}

}  // namespace
}  // namespace fr::kernel_test
