// Booleans remember the bodies they made as facing outwards, to spare the test for inside-out
// arguments; a body turned inside out afterwards must still be treated as such. Each chain is
// compared with the same boolean on a body that never went through a boolean.

#include "KernelTestSupport.h"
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

}  // namespace
}  // namespace fr::kernel_test
