// Euler changes on a solid of two shells: a change on the outer shell rebuilds only the faces
// round it, so the cavity's shell must come through whole and the body stay sound.

#include "KernelTestSupport.h"
#include "fixtures/CompareFixtures.h"
#include "fixtures/ModifyFixtures.h"
#include "kernel/pk_euler.h"

#include <gtest/gtest.h>

#include <cmath>

namespace fr::kernel_test {
namespace {

using namespace fr::fixtures;

constexpr double kHalf = 0.05;   // the block is [-a, a]^3
constexpr double kRadius = 0.02;  // the cavity's

double expectedVolume() {
  return std::pow(2 * kHalf, 3) - 4.0 / 3.0 * M_PI * std::pow(kRadius, 3);
}

class EulerShells : public testing::Test {
 protected:
  void SetUp() override {
    PK_SESSION_reset();
    body_ = makeBlockWithSphericalCavity(kHalf, kRadius);
    ASSERT_NE(body_, 0);
    cavity_ = faceAt(body_, kRadius, 0, 0);
    ASSERT_NE(cavity_, 0);
    before_ = countsOf(body_);
    ASSERT_EQ(before_.faces, 7);
  }
  void expectSound() {
    EXPECT_TRUE(isValid(body_));
    EXPECT_EQ(brokenInvariant(body_), "");
    EXPECT_NEAR(measuredVolume(body_), expectedVolume(), 1e-9);
    // The cavity keeps its face, its tag and its place.
    EXPECT_EQ(faceAt(body_, kRadius, 0, 0), cavity_);
    EXPECT_EQ(faceAt(body_, -kRadius, 0, 0), cavity_);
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

}  // namespace
}  // namespace fr::kernel_test
