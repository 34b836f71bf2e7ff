// Euler changes on a solid of two shells: a change on the outer shell rebuilds only the faces
// round it, so the cavity's shell must come through whole and the body stay sound.

#include "KernelTestSupport.h"
#include "fixtures/CompareFixtures.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/PartFixtures.h"
#include "fixtures/ViewFixtures.h"
#include "kernel/fr_kernel_euler.h"
#include "kernel/fr_kernel_regeometry.h"
#include "kernel/pk_euler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace fr::kernel_test {
namespace {

using namespace fr::fixtures;

constexpr double kHalf = 0.05;               // the block is [-a, a]^3
constexpr double kEulerShellsRadius = 0.02;  // the cavity's

double expectedVolume() {
  return std::pow(2 * kHalf, 3) - 4.0 / 3.0 * M_PI * std::pow(kEulerShellsRadius, 3);
}

class EulerShells : public testing::Test {
 protected:
  void SetUp() override {
    PK_SESSION_reset();
    body_ = makeBlockWithSphericalCavity(kHalf, kEulerShellsRadius);
    ASSERT_NE(body_, 0);
    cavity_ = faceAt(body_, kEulerShellsRadius, 0, 0);
    ASSERT_NE(cavity_, 0);
    before_ = countsOf(body_);
    ASSERT_EQ(before_.faces, 7);
  }
  void expectSound() {
    EXPECT_TRUE(isValid(body_));
    EXPECT_EQ(brokenInvariant(body_), "");
    EXPECT_NEAR(measuredVolume(body_), expectedVolume(), 1e-9);
    // The cavity keeps its face, its tag and its place.
    EXPECT_EQ(faceAt(body_, kEulerShellsRadius, 0, 0), cavity_);
    EXPECT_EQ(faceAt(body_, -kEulerShellsRadius, 0, 0), cavity_);
  }
  PK_BODY_t body_ = 0;
  PK_FACE_t cavity_ = 0;
  Counts before_;
};

TEST_F(EulerShells, SplittingAndMergingAnOuterEdgeLeavesTheCavity) {
  const PK_EDGE_t edge = edgeAt(body_, 0, -kHalf, kHalf);
  ASSERT_NE(edge, 0);
  PK_VERTEX_t middle = 0;
  PK_EDGE_t piece = 0;
  ASSERT_EQ(PK_EDGE_euler_split(edge, PK_LOGICAL_true, &middle, &piece), 0);
  Counts split = before_;
  split.edges += 1;
  split.vertices += 1;
  split.fins += 2;
  EXPECT_EQ(countsOf(body_), split);
  expectSound();

  ASSERT_EQ(PK_VERTEX_euler_merge_edges(middle, edge), 0);
  EXPECT_EQ(countsOf(body_), before_);
  expectSound();
}

TEST_F(EulerShells, AFaceMadeAndDeletedOnTheOuterShellLeavesTheCavity) {
  const PK_FACE_t top = faceAt(body_, 0, 0, kHalf);
  const PK_VERTEX_t a = vertexAt(body_, -kHalf, -kHalf, kHalf);
  const PK_VERTEX_t b = vertexAt(body_, kHalf, kHalf, kHalf);
  const PK_FIN_t fa = finEndingAt(top, a), fb = finEndingAt(top, b);
  ASSERT_TRUE(fa && fb);
  PK_LOOP_t loop = 0;
  ASSERT_EQ(PK_FIN_ask_loop(fa, &loop), 0);
  PK_FACE_t half = 0;
  PK_EDGE_t diagonal = 0;
  ASSERT_EQ(PK_LOOP_euler_make_edge_face(loop, fa, fb, &half, &diagonal), 0);
  EXPECT_EQ(countsOf(body_).faces, before_.faces + 1);
  expectSound();

  ASSERT_EQ(PK_EDGE_euler_delete_with_face(diagonal, PK_LOGICAL_false), 0);
  EXPECT_EQ(countsOf(body_), before_);
  expectSound();
}

// A rebuilt shell is told closed from the shell it was made from and the faces that changed;
// it must say what a walk of all its faces says, open or closed, through Euler steps away from
// the opening and at it, a vertex moved along the rim and a merge at a point.
TEST(ShellClosure, ARebuiltShellIsClosedAsAWalkOfItsFacesSays) {
  constexpr double dx = 0.1, dy = 0.06, dz = 0.03;
  struct Part {
    const char* name;
    std::function<PK_BODY_t()> make;
  };
  const Part kParts[] = {{"open box", [] { return makeOpenBox(dx, dy, dz); }},
                         {"block", [] { return makeBlock(dx, dy, dz); }}};
  for (const Part& part : kParts) {
    SCOPED_TRACE(part.name);
    PK_SESSION_reset();
    const PK_BODY_t body = part.make();
    ASSERT_NE(body, 0);
    ASSERT_EQ(shellFlagFault(body), "");
    auto point = [](double x, double y, double z) {
      const PK_POINT_sf_t sf{{x, y, z}};
      PK_POINT_t p = 0;
      EXPECT_EQ(PK_POINT_create(&sf, &p), 0);
      return p;
    };

    // Away from the opening: its faces hold no edge the opening leaves single.
    PK_VERTEX_t middle = 0;
    PK_EDGE_t piece = 0;
    ASSERT_EQ(PK_EDGE_euler_split(edgeAt(body, dx / 2, 0, 0), PK_LOGICAL_false, &middle, &piece),
              0);
    EXPECT_EQ(shellFlagFault(body), "");
    ASSERT_EQ(PK_VERTEX_euler_merge_edges(middle, edgeAt(body, dx / 4, 0, 0)), 0);
    EXPECT_EQ(shellFlagFault(body), "");

    // At the rim: the new vertex slides along it, then merges into the corner.
    PK_VERTEX_t rim = 0;
    ASSERT_EQ(PK_EDGE_euler_split(edgeAt(body, dx / 2, 0, dz), PK_LOGICAL_false, &rim, &piece), 0);
    EXPECT_EQ(shellFlagFault(body), "");
    const PK_POINT_t slid = point(dx / 4, 0, dz);
    ASSERT_EQ(FR_KERNEL_VERTEX_replace_points(1, &rim, &slid), 0);
    EXPECT_EQ(shellFlagFault(body), "");
    const PK_EDGE_t toCorner = edgeAt(body, dx / 8, 0, dz);
    const PK_VECTOR_t corner{{0, 0, dz}};
    ASSERT_EQ(FR_KERNEL_EDGE_merge_vertices_at_each(1, &toCorner, &rim, &corner), 0);
    EXPECT_EQ(shellFlagFault(body), "");

    // Away from the opening again, after the shell was rebuilt round the rim.
    ASSERT_EQ(PK_EDGE_euler_split(edgeAt(body, dx / 2, dy, 0), PK_LOGICAL_true, &middle, &piece),
              0);
    EXPECT_EQ(shellFlagFault(body), "");
  }
}

PK_EDGE_t firstCircle(PK_BODY_t body) {
  for (PK_EDGE_t e : edges(body)) {
    PK_CURVE_t curve = 0;
    PK_CLASS_t cls = 0;
    if (PK_EDGE_ask_curve(e, &curve) == 0 && curve != 0 && PK_ENTITY_ask_class(curve, &cls) == 0 &&
        cls == PK_CLASS_circle) {
      return e;
    }
  }
  return 0;
}

// Reshaping only the faces that hold what a change replaces must give what the modelling
// library's reshaping of the whole solid gives: the same new shapes, the old ones kept, and
// the same records, at seams and rims, at corners, and beside a cavity's shell.
TEST(LocalReshaping, ReshapingTheFacesRoundAChangeIsReshapingTheSolid) {
  using P = SamplePart;
  struct Case {
    const char* name;
    std::function<PK_BODY_t()> make;
    std::function<std::vector<PK_ENTITY_t>(PK_BODY_t)> replaced;
  };
  const Case kCases[] = {
      {"an edge of the top", [] { return makeSamplePart(); },
       [](PK_BODY_t b) { return std::vector<PK_ENTITY_t>{edgeAt(b, P::dx / 2, 0, P::dz)}; }},
      {"a corner", [] { return makeSamplePart(); },
       [](PK_BODY_t b) { return std::vector<PK_ENTITY_t>{vertexAt(b, 0, 0, 0)}; }},
      {"a circle of the hole, and a far corner", [] { return makeSamplePart(); },
       [](PK_BODY_t b) {
         return std::vector<PK_ENTITY_t>{firstCircle(b), vertexAt(b, P::dx, 0, 0)};
       }},
      {"an edge beside a cavity",
       [] { return makeBlockWithSphericalCavity(kHalf, kEulerShellsRadius); },
       [](PK_BODY_t b) { return std::vector<PK_ENTITY_t>{edgeAt(b, 0, -kHalf, kHalf)}; }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    PK_SESSION_reset();
    const PK_BODY_t body = c.make();
    ASSERT_NE(body, 0);
    const std::vector<PK_ENTITY_t> replaced = c.replaced(body);
    for (PK_ENTITY_t e : replaced) ASSERT_NE(e, 0);
    EXPECT_EQ(reshapingDifference(body, replaced), "");
  }
}

}  // namespace
}  // namespace fr::kernel_test
