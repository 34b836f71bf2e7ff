// Volumes come back right for a body, its copy, the copy changed and moved, and the copy
// after going back to a mark, whatever was measured before.

#include "KernelTestSupport.h"
#include "fixtures/PartFixtures.h"
#include "kernel/pk.h"

#include <gtest/gtest.h>

namespace fr::kernel_test {
namespace {

using fixtures::cutBox;
using fixtures::makeBlock;

struct Measured {
  double volume = 0.0;
  PK_VECTOR_t centre{};
};

Measured measured(PK_BODY_t body) {
  PK_TOPOL_eval_mass_props_o_t options;
  options.mass = PK_mass_c_of_g;
  Measured m;
  double mass = 0.0;
  EXPECT_EQ(PK_TOPOL_eval_mass_props(1, &body, 0.999, &options, &m.volume, &mass, &m.centre,
                                     nullptr, nullptr),
            PK_ERROR_no_errors);
  return m;
}

void expectNear(const Measured& m, double volume, double x, double y, double z) {
  EXPECT_NEAR(m.volume, volume, 1e-12 * volume);
  EXPECT_NEAR(m.centre.coord[0], x, 1e-12);
  EXPECT_NEAR(m.centre.coord[1], y, 1e-12);
  EXPECT_NEAR(m.centre.coord[2], z, 1e-12);
}

TEST(ShapeMeasures, CopiesChangesMovesAndRollbacksMeasureAsBuilt) {
  ASSERT_EQ(PK_SESSION_reset(), PK_ERROR_no_errors);
  const double dx = 0.1, dy = 0.06, dz = 0.03;
  const double v0 = dx * dy * dz;
  const PK_BODY_t block = makeBlock(dx, dy, dz);
  ASSERT_NE(block, 0);
  const Measured original = measured(block);
  expectNear(original, v0, dx / 2, dy / 2, dz / 2);

  // The copy is measured as its source, to the last bit.
  PK_ENTITY_t copy = 0;
  ASSERT_EQ(PK_ENTITY_copy(block, &copy), PK_ERROR_no_errors);
  const Measured copied = measured(copy);
  EXPECT_EQ(copied.volume, original.volume);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(copied.centre.coord[k], original.centre.coord[k]);

  PK_PARTITION_t partition = 0;
  ASSERT_EQ(PK_ENTITY_ask_partition(copy, &partition), PK_ERROR_no_errors);
  PK_PMARK_t mark = 0;
  ASSERT_EQ(PK_PARTITION_make_pmark(partition, &mark), PK_ERROR_no_errors);

  // A pocket 20 x 20 x 10 mm from the top at [10, 30] x [10, 30] mm.
  ASSERT_EQ(cutBox(copy, 0.01, 0.01, 0.02, 0.03, 0.03, 0.04), PK_ERROR_no_errors);
  const double pocket = 0.02 * 0.02 * 0.01;
  const double v1 = v0 - pocket;
  expectNear(measured(copy), v1, (v0 * dx / 2 - pocket * 0.02) / v1,
             (v0 * dy / 2 - pocket * 0.02) / v1, (v0 * dz / 2 - pocket * 0.025) / v1);
  expectNear(measured(block), v0, dx / 2, dy / 2, dz / 2);

  // Moved 1 m along x: the same volume about a centre 1 m further on.
  PK_TRANSF_t shift = 0;
  ASSERT_EQ(PK_TRANSF_create_translation(PK_VECTOR_t{{1.0, 0.0, 0.0}}, &shift),
            PK_ERROR_no_errors);
  ASSERT_EQ(PK_BODY_transform(copy, shift, 1e-8), PK_ERROR_no_errors);
  expectNear(measured(copy), v1, 1.0 + (v0 * dx / 2 - pocket * 0.02) / v1,
             (v0 * dy / 2 - pocket * 0.02) / v1, (v0 * dz / 2 - pocket * 0.025) / v1);

  // Back at the mark the copy is the whole block again, in its place.
  ASSERT_EQ(PK_PMARK_goto(mark, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
            PK_ERROR_no_errors);
  expectNear(measured(copy), v0, dx / 2, dy / 2, dz / 2);
  // And a change after going back is measured anew: a 10 mm slab off the top of the block.
  ASSERT_EQ(cutBox(block, -0.01, -0.01, 0.02, 0.11, 0.07, 0.04), PK_ERROR_no_errors);
  expectNear(measured(block), dx * dy * 0.02, dx / 2, dy / 2, 0.01);
}

}  // namespace
}  // namespace fr::kernel_test
