// Booleans remember the bodies they made as facing outwards, to spare the test for inside-out
// arguments; a body turned inside out afterwards must still be treated as such. Each chain is
// compared with the same boolean on a body that never went through a boolean.

#include "KernelTestSupport.h"
#include "fixtures/MergeFixtures.h"
#include "fixtures/ModelFixtures.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/PartFixtures.h"
#include "kernel/pk.h"

#include <gtest/gtest.h>

#include <vector>

namespace fr::kernel_test {
namespace {

using fixtures::makeBox;
using fixtures::measuredVolume;

struct Outcome {
  PK_ERROR_code_t err = PK_ERROR_no_errors;
  int bodies = 0;
  double volume = 0.0;
  std::size_t faces = 0;
};

// The block [0, 2] x [0, 1] x [0, 1], first through a boolean that leaves it as it is when
// asked, then turned inside out when asked, minus a notch at its far end.
Outcome notchOf(bool boolean, bool reversed) {
  EXPECT_EQ(PK_SESSION_reset(), PK_ERROR_no_errors);
  const PK_BODY_t block = makeBox(0, 0, 0, 2, 1, 1);
  int n = 0;
  PK_BODY_t* out = nullptr;
  if (boolean) {
    const PK_BODY_t far = makeBox(5, 5, 5, 6, 6, 6);
    EXPECT_EQ(PK_BODY_subtract_bodies(block, 1, &far, &n, &out), PK_ERROR_no_errors);
    PK_MEMORY_free(out);
  }
  if (reversed) {
    EXPECT_EQ(PK_BODY_reverse_orientation(block), PK_ERROR_no_errors);
  }
  const PK_BODY_t notch = makeBox(1.5, -1, 0.5, 3, 2, 2);
  Outcome o;
  o.err = PK_BODY_subtract_bodies(block, 1, &notch, &n, &out);
  if (o.err == PK_ERROR_no_errors) {
    o.bodies = n;
    if (n > 0) {
      o.volume = measuredVolume(out[0]);
      o.faces = faces(out[0]).size();
    }
  }
  PK_MEMORY_free(out);
  return o;
}

TEST(BooleanOrientationTest, InsideOutBodyIsNotTakenForOutward) {
  const Outcome plain = notchOf(false, false);
  ASSERT_EQ(plain.err, PK_ERROR_no_errors);
  EXPECT_NEAR(plain.volume, 2 - 0.25, 1e-9);
  const Outcome chained = notchOf(true, false);
  EXPECT_EQ(chained.err, plain.err);
  EXPECT_EQ(chained.bodies, plain.bodies);
  EXPECT_NEAR(chained.volume, plain.volume, 1e-9);
  EXPECT_EQ(chained.faces, plain.faces);

  const Outcome inverted = notchOf(false, true);
  const Outcome invertedAfterBoolean = notchOf(true, true);
  EXPECT_EQ(invertedAfterBoolean.err, inverted.err);
  EXPECT_EQ(invertedAfterBoolean.bodies, inverted.bodies);
  EXPECT_NEAR(invertedAfterBoolean.volume, inverted.volume, 1e-9);
  EXPECT_EQ(invertedAfterBoolean.faces, inverted.faces);
}

// A solid as some files hold it, its shell turned round and each face within it: the same
// solid, so a boolean gives what it gives on the block held the usual way, right side out.
TEST(BooleanOrientationTest, ABodyWithItsShellTurnedRoundStaysRightSideOut) {
  struct Case {
    const char* what;
    bool unite;
    double volume;
  } cases[] = {{"notch cut", false, 2 - 0.25}, {"block added", true, 2 + 0.5 - 0.125}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const bool turned : {false, true}) {
      SCOPED_TRACE(turned ? "shell turned round" : "held the usual way");
      ASSERT_EQ(PK_SESSION_reset(), PK_ERROR_no_errors);
      PK_BODY_t block = makeBox(0, 0, 0, 2, 1, 1);
      if (turned) block = fixtures::withShellTurned(block);
      ASSERT_NEAR(measuredVolume(block), 2, 1e-9);
      const PK_BODY_t result =
          c.unite ? united(block, makeBox(1.5, 0.5, 0.5, 2.5, 1.5, 1), PK_boolean_glue_none)
                  : subtracted(block, makeBox(1.5, -1, 0.5, 3, 2, 2));
      ASSERT_NE(result, 0);
      EXPECT_NEAR(measuredVolume(result), c.volume, 1e-9);
      EXPECT_TRUE(fixtures::isValid(result));
    }
  }
}

}  // namespace
}  // namespace fr::kernel_test
