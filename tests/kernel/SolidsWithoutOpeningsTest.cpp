// Solids made from faces that leave no opening: asked with one heal action and then the
// other, the answer is the same, a solid of its own each time or the same refusal.

#include "KernelTestSupport.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/PartFixtures.h"
#include "kernel/pk_build.h"

#include <gtest/gtest.h>

#include <vector>

namespace fr::kernel_test {
namespace {

using namespace fr::fixtures;

PK_ERROR_code_t solidsWithoutOpeningsSolidsOf(const std::vector<int>& fs, PK_TOKEN_t heal,
                                              std::vector<int>& out) {
  int n = 0;
  PK_BODY_t* bodies = nullptr;
  const PK_ERROR_code_t err = PK_FACE_make_solid_bodies(static_cast<int>(fs.size()), fs.data(),
                                                        heal, PK_LOGICAL_true, &n, &bodies);
  out.assign(bodies, bodies + (err == PK_ERROR_no_errors ? n : 0));
  PK_MEMORY_free(bodies);
  return err;
}

TEST(SolidsWithoutOpenings, EitherHealActionGivesTheSameAnswer) {
  PK_SESSION_reset();
  constexpr double dx = 0.03, dy = 0.02, dz = 0.01;
  const PK_BODY_t block = makeBlock(dx, dy, dz);
  ASSERT_NE(block, 0);
  const std::vector<int> all = faces(block);
  ASSERT_EQ(all.size(), 6u);
  std::vector<int> capped, filled;
  ASSERT_EQ(solidsWithoutOpeningsSolidsOf(all, PK_FACE_heal_cap, capped), PK_ERROR_no_errors);
  ASSERT_EQ(solidsWithoutOpeningsSolidsOf(all, PK_FACE_heal_fill, filled), PK_ERROR_no_errors);
  ASSERT_EQ(capped.size(), 1u);
  ASSERT_EQ(filled.size(), 1u);
  EXPECT_NE(capped[0], filled[0]);
  EXPECT_NEAR(measuredVolume(capped[0]), dx * dy * dz, 1e-12);
  EXPECT_NEAR(measuredVolume(filled[0]), dx * dy * dz, 1e-12);
  EXPECT_EQ(faces(filled[0]).size(), 6u);
  EXPECT_EQ(faultCount(filled[0]), 0);

  // One face alone bounds nothing: both refuse alike, however often asked.
  const std::vector<int> one{all[0]};
  std::vector<int> none;
  const PK_ERROR_code_t refused = solidsWithoutOpeningsSolidsOf(one, PK_FACE_heal_cap, none);
  EXPECT_NE(refused, PK_ERROR_no_errors);
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(solidsWithoutOpeningsSolidsOf(one, PK_FACE_heal_fill, none), refused);
    EXPECT_TRUE(none.empty());
  }
}

}  // namespace
}  // namespace fr::kernel_test
