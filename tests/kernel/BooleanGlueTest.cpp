// Glued booleans: arguments that meet only on coincident faces give the same body glued as
// plain (a plug in its hole, a fill in its pocket, a part less a copy of itself with the
// pocket's faces healed over); arguments that really cross give the plain result too, the
// glued attempt being refused. Volumes come from the blocks' dimensions.

#include "KernelTestSupport.h"
#include "fixtures/ModelFixtures.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/Numbers.h"
#include "kernel/pk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace fr::kernel_test {
namespace {

using fixtures::makeBar;
using fixtures::makeBox;

using fr::fixtures::kPi;

using Body = BooleanOutcome;

Body run(const std::function<PK_BODY_t()>& target, const std::function<PK_BODY_t()>& tool,
         PK_TOKEN_t function, PK_TOKEN_t glue) {
  return runBoolean(target, tool, function, glue);
}

// The block [0, 4] x [0, 2] x [0, 1] with a hole of radius 0.3 at (1, 1), through or 0.6 deep.
PK_BODY_t holedBlock(bool through) {
  return subtracted(makeBox(0, 0, 0, 4, 2, 1), makeBar(1, 1, 0.3, through ? -1 : 0.4, 2));
}

// The same block with the pocket [1, 3] x [0.5, 1.5] x [0.5, 1] open at the top.
PK_BODY_t pocketedBlock() {
  return subtracted(makeBox(0, 0, 0, 4, 2, 1), makeBox(1, 0.5, 0.5, 3, 1.5, 2));
}

TEST(BooleanGlueTest, GluedGivesThePlainBodyWhereFacesOnlyCoincide) {
  const double hole = kPi * 0.3 * 0.3;
  struct Case {
    const char* what;
    std::function<PK_BODY_t()> target, tool;
    PK_TOKEN_t function;
    double volume;
  } cases[] = {
      {"through hole plugged", [] { return holedBlock(true); },
       [] { return makeBar(1, 1, 0.3, 0, 1); }, PK_boolean_unite, 8.0},
      {"blind hole plugged", [] { return holedBlock(false); },
       [] { return makeBar(1, 1, 0.3, 0.4, 1); }, PK_boolean_unite, 8.0},
      {"pocket filled", pocketedBlock, [] { return makeBox(1, 0.5, 0.5, 3, 1.5, 1); },
       PK_boolean_unite, 8.0},
      {"plug taken out again", [] { return makeBox(0, 0, 0, 4, 2, 1); },
       [] { return makeBar(1, 1, 0.3, 0.4, 1); }, PK_boolean_subtract, 8.0 - 0.6 * hole},
      // The pocket's solid: the healed block less the pocketed one.
      {"healed less the part", [] { return makeBox(0, 0, 0, 4, 2, 1); }, pocketedBlock,
       PK_boolean_subtract, 1.0},
      {"boss taken off", [] { return makeBox(0, 0, 0, 4, 2, 1); },
       [] { return makeBox(0, 0, 0.5, 4, 2, 1); }, PK_boolean_subtract, 4.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Body plain = run(c.target, c.tool, c.function, PK_boolean_glue_none);
    const Body glued = run(c.target, c.tool, c.function, PK_boolean_glue_coincident);
    ASSERT_EQ(plain.err, PK_ERROR_no_errors);
    ASSERT_EQ(glued.err, PK_ERROR_no_errors);
    EXPECT_EQ(glued.bodies, 1);
    EXPECT_NEAR(glued.volume, c.volume, 1e-9);
    EXPECT_TRUE(glued.valid);
    EXPECT_EQ(glued.counts, plain.counts)
        << describe(glued.counts) << " / " << describe(plain.counts);
    ASSERT_EQ(glued.areas.size(), plain.areas.size());
    for (std::size_t i = 0; i < plain.areas.size(); ++i)
      EXPECT_NEAR(glued.areas[i], plain.areas[i], 1e-9);
  }
}

// A bar through the block's top crosses its faces: gluing does not hold, the plain boolean
// gives the result all the same.
TEST(BooleanGlueTest, CrossingArgumentsFallBackToThePlainBoolean) {
  const double bar = kPi * 0.3 * 0.3;  // a metre of it
  struct Case {
    const char* what;
    PK_TOKEN_t function;
    double volume;
  } cases[] = {
      {"unite", PK_boolean_unite, 8.0 + bar},
      {"subtract", PK_boolean_subtract, 8.0 - 0.5 * bar},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto block = [] { return makeBox(0, 0, 0, 4, 2, 1); };
    const auto tool = [] { return makeBar(1, 1, 0.3, 0.5, 2); };
    const Body plain = run(block, tool, c.function, PK_boolean_glue_none);
    const Body glued = run(block, tool, c.function, PK_boolean_glue_coincident);
    ASSERT_EQ(glued.err, PK_ERROR_no_errors);
    EXPECT_EQ(glued.bodies, 1);
    EXPECT_NEAR(glued.volume, c.volume, 1e-9);
    EXPECT_TRUE(glued.valid);
    EXPECT_EQ(glued.counts, plain.counts);
  }
}

TEST(BooleanGlueTest, UnknownGlueIsRefused) {
  ASSERT_EQ(PK_SESSION_reset(), PK_ERROR_no_errors);
  const PK_BODY_t block = makeBox(0, 0, 0, 1, 1, 1);
  const PK_BODY_t tool = makeBox(1, 0, 0, 2, 1, 1);
  PK_BODY_boolean_o_t options;
  options.glue = 1;
  PK_boolean_r_t result;
  EXPECT_EQ(PK_BODY_boolean_2(block, 1, &tool, &options, nullptr, &result), PK_ERROR_bad_value);
  EXPECT_EQ(countsOf(block).faces, 6);
}

}  // namespace
}  // namespace fr::kernel_test
