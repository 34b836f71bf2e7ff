// Boxes and mass properties are found once per entity and kept: after a change the answer is
// the changed body's, and after going back to a mark the old body's again.

#include "KernelTestSupport.h"
#include "fixtures/PartFixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace fr::kernel_test {
namespace {

using namespace fr::fixtures;

class MeasureCache : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(PK_SESSION_reset(), 0); }
};

std::array<double, 6> boxFound(PK_TOPOL_t topol) {
  PK_BOX_t box{};
  EXPECT_EQ(PK_TOPOL_find_box(topol, &box), 0);
  return {box.coord[0], box.coord[1], box.coord[2], box.coord[3], box.coord[4], box.coord[5]};
}

void expectBox(PK_TOPOL_t topol, const std::array<double, 6>& expected) {
  // Twice: the second answer is the kept one.
  for (int round = 0; round < 2; ++round) {
    const std::array<double, 6> box = boxFound(topol);
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(box[k], expected[k], 1e-9) << "round " << round;
  }
}

struct Area {
  double area = 0;
  double periphery = 0;
  PK_VECTOR_t centre{};
};

Area areaOf(PK_FACE_t face) {
  PK_TOPOL_eval_mass_props_o_t options;
  options.mass = PK_mass_c_of_g;
  options.periphery = PK_mass_periphery_yes;
  Area a;
  double mass = 0;
  EXPECT_EQ(PK_TOPOL_eval_mass_props(1, &face, 0.999, &options, &a.area, &mass, &a.centre, nullptr,
                                     &a.periphery),
            0);
  return a;
}

void expectArea(PK_FACE_t face, double area, double periphery, const PK_VECTOR_t& centre) {
  for (int round = 0; round < 2; ++round) {
    const Area a = areaOf(face);
    EXPECT_NEAR(a.area, area, 1e-9) << "round " << round;
    EXPECT_NEAR(a.periphery, periphery, 1e-9) << "round " << round;
    EXPECT_LT(distance(a.centre, centre), 1e-9) << "round " << round;
  }
}

// The body's face lying flat at height z.
PK_FACE_t faceAtHeight(PK_BODY_t body, double z) {
  for (PK_FACE_t f : faces(body)) {
    const std::array<double, 6> b = boxFound(f);
    if (std::abs(b[2] - z) < 1e-9 && std::abs(b[5] - z) < 1e-9) return f;
  }
  return 0;
}

void translate(PK_BODY_t body, double x, double y, double z) {
  PK_TRANSF_t move = 0;
  ASSERT_EQ(PK_TRANSF_create_translation(vec(x, y, z), &move), PK_ERROR_no_errors);
  ASSERT_EQ(PK_BODY_transform(body, move, 1e-6), PK_ERROR_no_errors);
}

TEST_F(MeasureCache, AnswersFollowEveryChange) {
  const PK_BODY_t block = makeBlock(1, 1, 1);
  const PK_FACE_t top = faceAtHeight(block, 1);
  ASSERT_NE(top, 0);
  expectBox(block, {0, 0, 0, 1, 1, 1});
  expectBox(top, {0, 0, 1, 1, 1, 1});
  expectArea(top, 1, 4, vec(0.5, 0.5, 1));

  // Moved: the same tags, new geometry.
  translate(block, 2, 0, 0);
  expectBox(block, {2, 0, 0, 3, 1, 1});
  expectBox(top, {2, 0, 1, 3, 1, 1});
  expectArea(top, 1, 4, vec(2.5, 0.5, 1));

  // A step cut off the top's low-x half: the top keeps its tag and loses half its area.
  const PK_PMARK_t mark = markOf(block);
  const PK_BODY_t tool = makeBlock(0.5, 1, 0.5);
  translate(tool, 2, 0, 0.5);
  ASSERT_EQ(subtracted(block, tool), block);
  expectBox(block, {2, 0, 0, 3, 1, 1});
  const PK_FACE_t cutTop = faceAtHeight(block, 1);
  ASSERT_NE(cutTop, 0);
  expectBox(cutTop, {2.5, 0, 1, 3, 1, 1});
  expectArea(cutTop, 0.5, 3, vec(2.75, 0.5, 1));

  // Back at the mark: the whole top again.
  ASSERT_EQ(goBack(mark), PK_ERROR_no_errors);
  expectBox(top, {2, 0, 1, 3, 1, 1});
  expectArea(top, 1, 4, vec(2.5, 0.5, 1));
}

// A 1 x 2 x 3 block placed at (x, 0, z): its box, and its top's area, edge length and centre.
void expectBlockAt(PK_BODY_t body, double x, double z) {
  expectBox(body, {x, 0, z, x + 1, 2, z + 3});
  const PK_FACE_t top = faceAtHeight(body, z + 3);
  ASSERT_NE(top, 0);
  expectArea(top, 2, 6, vec(x + 0.5, 1, z + 3));
}

TEST_F(MeasureCache, CopyMeasuresAsItsOriginalUntilEitherChanges) {
  const PK_BODY_t block = makeBlock(1, 2, 3);
  expectBlockAt(block, 0, 0);
  PK_ENTITY_t copy = 0;
  ASSERT_EQ(PK_ENTITY_copy(block, &copy), PK_ERROR_no_errors);
  expectBlockAt(copy, 0, 0);

  translate(copy, 0, 0, 1);
  expectBlockAt(copy, 0, 1);
  expectBlockAt(block, 0, 0);

  translate(block, 1, 0, 0);
  expectBlockAt(block, 1, 0);
  expectBlockAt(copy, 0, 1);
}

// The copy is measured first: what it finds serves its original, and neither keeps it once
// the other or it has moved.
TEST_F(MeasureCache, CopyMeasuredBeforeItsOriginal) {
  const PK_BODY_t block = makeBlock(1, 2, 3);
  PK_ENTITY_t copy = 0;
  ASSERT_EQ(PK_ENTITY_copy(block, &copy), PK_ERROR_no_errors);
  PK_ENTITY_t second = 0;
  ASSERT_EQ(PK_ENTITY_copy(copy, &second), PK_ERROR_no_errors);
  expectBlockAt(second, 0, 0);
  expectBlockAt(copy, 0, 0);

  translate(block, 1, 0, 0);
  expectBlockAt(block, 1, 0);
  translate(second, 0, 0, 2);
  expectBlockAt(second, 0, 2);
  expectBlockAt(copy, 0, 0);
}

}  // namespace
}  // namespace fr::kernel_test
