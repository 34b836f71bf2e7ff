// A copy of a body shares its curves and surfaces with the original; each must stay as it
// was, shape and geometry alike, whatever is done to the other. A copy also faces the same way
// as its original, and the booleans rely on that to spare their test for inside-out bodies.

#include "KernelTestSupport.h"
#include "fixtures/ModelFixtures.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/PartFixtures.h"
#include "kernel/pk.h"
#include "kernel/pk_modify.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace fr::kernel_test {
namespace {

using namespace fr::fixtures;

using S = SamplePart;

PK_BODY_t bodyCopyCopyOf(PK_BODY_t body) {
  PK_ENTITY_t copy = 0;
  EXPECT_EQ(PK_ENTITY_copy(body, &copy), PK_ERROR_no_errors);
  return copy;
}

void cutNotch(PK_BODY_t body) {
  const PK_BODY_t notch = makeBox(-0.01, -0.01, 0.02, 0.02, 0.02, 0.04);
  (void)subtracted(body, notch);
}

void turnAndMove(PK_BODY_t body) {
  // A quarter turn about z, then 10 mm along x.
  const PK_TRANSF_sf_t sf{{{0, -1, 0, 0.01}, {1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  PK_TRANSF_t transf = 0;
  ASSERT_EQ(PK_TRANSF_create(&sf, &transf), PK_ERROR_no_errors);
  ASSERT_EQ(PK_BODY_transform(body, transf, 1e-7), PK_ERROR_no_errors);
}

void scaleUnevenly(PK_BODY_t body) {
  const PK_TRANSF_sf_t sf{{{2, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  PK_TRANSF_t transf = 0;
  ASSERT_EQ(PK_TRANSF_create(&sf, &transf), PK_ERROR_no_errors);
  ASSERT_EQ(PK_BODY_transform(body, transf, 1e-7), PK_ERROR_no_errors);
}

// The fillet grown over: its neighbours' surfaces and edge curves are made anew.
void deleteFillet(PK_BODY_t body) {
  const double off = S::filletR * (1 - 1 / std::sqrt(2.0));
  const PK_FACE_t fillet = faceAt(body, S::dx - off, S::dy - off, S::dz / 2);
  ASSERT_NE(fillet, 0);
  int n = 0;
  PK_BODY_t* bodies = nullptr;
  ASSERT_EQ(PK_FACE_delete(1, &fillet, PK_FACE_heal_grow, PK_LOGICAL_false, PK_LOGICAL_false, &n,
                           &bodies, nullptr),
            PK_ERROR_no_errors);
  PK_MEMORY_free(bodies);
}

void reverse(PK_BODY_t body) { ASSERT_EQ(PK_BODY_reverse_orientation(body), PK_ERROR_no_errors); }

TEST(BodyCopy, EachOfACopyAndItsOriginalStaysAsItWasWhenTheOtherChanges) {
  struct Case {
    const char* name;
    std::function<void(PK_BODY_t)> change;
  };
  const Case kCases[] = {{"a notch cut", cutNotch},
                         {"turned and moved", turnAndMove},
                         {"scaled unevenly", scaleUnevenly},
                         {"a fillet grown over", deleteFillet},
                         {"turned inside out", reverse}};
  for (const Case& c : kCases) {
    for (const bool changeCopy : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (changeCopy ? ", the copy changed" : ", the original"));
      ASSERT_EQ(PK_SESSION_reset(), PK_ERROR_no_errors);
      const PK_BODY_t original = makeSamplePart();
      ASSERT_NE(original, 0);
      const double volume = volumeOf(original);
      const PK_BODY_t copy = bodyCopyCopyOf(original);
      ASSERT_NE(copy, 0);
      ASSERT_TRUE(countsOf(copy) == countsOf(original));
      ASSERT_NEAR(volumeOf(copy), volume, 1e-12);
      ASSERT_EQ(faultCount(copy), 0);
      const PK_BODY_t changed = changeCopy ? copy : original;
      const PK_BODY_t kept = changeCopy ? original : copy;
      const std::string was = brepText(changed);
      const std::string asBuilt = brepText(kept);
      c.change(changed);
      EXPECT_NE(brepText(changed), was);
      EXPECT_EQ(brepText(kept), asBuilt);
      EXPECT_NEAR(volumeOf(kept), volume, 1e-12);
      EXPECT_EQ(faultCount(kept), 0);
      // Once the changed body is gone, the kept one still holds all its geometry.
      ASSERT_EQ(PK_ENTITY_delete(1, &changed), PK_ERROR_no_errors);
      EXPECT_EQ(brepText(kept), asBuilt);
      EXPECT_EQ(faultCount(kept), 0);
    }
  }
}

// The block [0, 2] x [0, 1] x [0, 1] less a notch at its far end, made as the steps say on a
// fresh session; answers the volume left, or -1 when the boolean fails.
double notchedVolume(const std::function<PK_BODY_t(PK_BODY_t block)>& steps) {
  EXPECT_EQ(PK_SESSION_reset(), PK_ERROR_no_errors);
  const PK_BODY_t body = steps(makeBox(0, 0, 0, 2, 1, 1));
  const PK_BODY_t notch = makeBox(1.5, -1, 0.5, 3, 2, 2);
  int n = 0;
  PK_BODY_t* out = nullptr;
  if (PK_BODY_subtract_bodies(body, 1, &notch, &n, &out) != PK_ERROR_no_errors) return -1;
  const double volume = n > 0 ? measuredVolume(out[0]) : 0.0;
  PK_MEMORY_free(out);
  return volume;
}

// Each chain against the same boolean on a body that was never copied.
TEST(BodyCopy, ACopyIsTakenForOutwardOnlyWhenItsOriginalIs) {
  auto cutFar = [](PK_BODY_t body) {
    const PK_BODY_t far = makeBox(5, 5, 5, 6, 6, 6);
    (void)subtracted(body, far);
  };
  const double plain = notchedVolume([](PK_BODY_t b) { return b; });
  ASSERT_NEAR(plain, 2 - 0.25, 1e-9);
  const double inverted = notchedVolume([](PK_BODY_t b) {
    reverse(b);
    return b;
  });

  struct Case {
    const char* name;
    std::function<PK_BODY_t(PK_BODY_t)> steps;
    bool insideOut;
  };
  const Case kCases[] = {
      {"the copy of an outward body", [&](PK_BODY_t b) { return (cutFar(b), bodyCopyCopyOf(b)); },
       false},
      {"the copy of an inside-out body",
       [&](PK_BODY_t b) { return (cutFar(b), reverse(b), bodyCopyCopyOf(b)); }, true},
      {"the copy turned inside out",
       [&](PK_BODY_t b) {
         cutFar(b);
         const PK_BODY_t c = bodyCopyCopyOf(b);
         reverse(c);
         return c;
       },
       true},
      {"the original turned inside out after its copy was cut",
       [&](PK_BODY_t b) {
         cutFar(bodyCopyCopyOf(b));
         reverse(b);
         return b;
       },
       true},
      {"the original after its copy was cut",
       [&](PK_BODY_t b) { return (cutFar(bodyCopyCopyOf(b)), b); }, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(notchedVolume(c.steps), c.insideOut ? inverted : plain, 1e-9);
  }
}

}  // namespace
}  // namespace fr::kernel_test
