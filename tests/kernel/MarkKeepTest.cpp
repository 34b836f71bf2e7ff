// Kernel routines the suppressors need: going back to a mark while a body made since comes
// through, a face split off a face without geometry, and precision set back to the geometry's.

#include "KernelTestSupport.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/PartFixtures.h"

#include <gtest/gtest.h>

namespace fr::kernel_test {
namespace {

class MarkKeep : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(PK_SESSION_reset(), 0); }
};

// A block changed after the mark and a cylinder made after it: the block goes back, the
// cylinder comes through as a new body of the same volume; the old tag is gone.
TEST_F(MarkKeep, ABodyMadeSinceComesThroughAsANewBody) {
  const PK_BODY_t block = fixtures::makeBlock(0.1, 0.06, 0.04);
  const std::string before = fixtures::brepText(block);
  const PK_PMARK_t pmark = markOf(block);
  ASSERT_EQ(fixtures::cutBox(block, 0.02, 0.02, 0.03, 0.05, 0.04, 0.05), 0);
  const PK_BODY_t cylinder = fixtures::makeCylinder(0.01, 0.02);
  ASSERT_NE(cylinder, 0);
  PK_BODY_t kept = 0;
  ASSERT_EQ(FR_KERNEL_PMARK_goto_keeping(pmark, 1, &cylinder, &kept), 0);
  EXPECT_EQ(fixtures::brepText(block), before);
  EXPECT_FALSE(fixtures::isLive(cylinder));
  ASSERT_NE(kept, 0);
  EXPECT_NE(kept, cylinder);
  EXPECT_NEAR(fixtures::measuredVolume(kept), 3.14159265358979 * 1e-4 * 0.02, 1e-12);
}

TEST_F(MarkKeep, BadInputChangesNothing) {
  const PK_BODY_t block = fixtures::makeBlock(1, 1, 1);
  const PK_PMARK_t pmark = markOf(block);
  const PK_BODY_t cylinder = fixtures::makeCylinder(0.1, 0.2);
  PK_BODY_t kept = 0;
  EXPECT_EQ(FR_KERNEL_PMARK_goto_keeping(pmark, 1, &cylinder, nullptr), PK_ERROR_null_arg);
  EXPECT_EQ(FR_KERNEL_PMARK_goto_keeping(pmark, -1, &cylinder, &kept), PK_ERROR_bad_value);
  EXPECT_EQ(FR_KERNEL_PMARK_goto_keeping(block, 1, &cylinder, &kept), PK_ERROR_wrong_class);
  const PK_FACE_t face = faces(block).front();
  EXPECT_EQ(FR_KERNEL_PMARK_goto_keeping(pmark, 1, &face, &kept), PK_ERROR_wrong_class);
  // A body with a face without geometry is refused.
  ASSERT_EQ(PK_TOPOL_detach_geom(1, &face), 0);
  EXPECT_EQ(FR_KERNEL_PMARK_goto_keeping(pmark, 1, &block, &kept), PK_ERROR_no_geometry);
  EXPECT_TRUE(fixtures::isLive(cylinder)) << "nothing went back";
  EXPECT_EQ(kept, 0);
}

// Both faces of a split of a face without geometry have none.
TEST_F(MarkKeep, AFaceSplitOffAFaceWithoutGeometryHasNone) {
  const PK_BODY_t block = fixtures::makeBlock(1, 1, 1);
  const PK_FACE_t top = fixtures::faceAt(block, 0.5, 0.5, 1);
  ASSERT_EQ(PK_TOPOL_detach_geom(1, &top), 0);
  const std::vector<int> loops = loopsOf(top);
  ASSERT_EQ(loops.size(), 1u);
  const std::vector<int> fins = finsOf(loops[0]);
  ASSERT_EQ(fins.size(), 4u);
  PK_FACE_t made = 0;
  PK_EDGE_t edge = 0;
  ASSERT_EQ(PK_LOOP_euler_make_edge_face(loops[0], fins[0], fins[2], &made, &edge), 0);
  PK_SURF_t surface = 1;
  EXPECT_EQ(PK_FACE_ask_surf(top, &surface), 0);
  EXPECT_EQ(surface, 0);
  surface = 1;
  EXPECT_EQ(PK_FACE_ask_surf(made, &surface), 0);
  EXPECT_EQ(surface, 0);
}

}  // namespace
}  // namespace fr::kernel_test

namespace fr::kernel_test {
namespace {

// Edges of a face left loose get the precision their geometry needs back; the tags stay.
TEST_F(MarkKeep, APrecisionSetWideComesBack) {
  const PK_BODY_t block = fixtures::makeBlock(1, 1, 1);
  const PK_FACE_t top = fixtures::faceAt(block, 0.5, 0.5, 1);
  const PK_EDGE_t edge = fixtures::edgeAt(block, 0.5, 0, 1);
  ASSERT_EQ(PK_EDGE_set_precision(edge, 0.01), 0);
  double precision = 0;
  ASSERT_EQ(PK_EDGE_ask_precision(edge, &precision), 0);
  ASSERT_GE(precision, 0.01);
  const std::vector<int> before = edges(block);
  ASSERT_EQ(FR_KERNEL_FACE_reset_precision(1, &top), 0);
  EXPECT_EQ(PK_EDGE_ask_precision(edge, &precision), 0);
  EXPECT_EQ(precision, 0) << "the library's own precision";
  EXPECT_EQ(edges(block), before);
  EXPECT_TRUE(fixtures::isValid(block));
  const PK_FACE_t none = 0;
  EXPECT_EQ(FR_KERNEL_FACE_reset_precision(1, &none), PK_ERROR_null_tag);
  EXPECT_EQ(FR_KERNEL_FACE_reset_precision(-1, &top), PK_ERROR_bad_value);
}

}  // namespace
}  // namespace fr::kernel_test
