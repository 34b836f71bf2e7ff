// The face merge runs on a worker's own copy of the faces it may merge and hands the result
// back in the body's shapes. Parts stored in pieces the way STEP files store them (coplanar
// halves, half cylinders and half spheres, halves whose seams a chamfer ends on) merge into
// whole faces: the counts and volumes worked out by hand, the check clean, and the same body
// from a worker thread as from a child process.

#include "KernelTestSupport.h"
#include "fixtures/CylSurgeryFixtures.h"
#include "fixtures/GenericHoleShapes.h"
#include "fixtures/GeometryFixtures.h"
#include "fixtures/GeomutilFixtures.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/PartFixtures.h"
#include "fixtures/SuppressFixtures.h"
#include "kernel/fr_kernel_budget.h"
#include "kernel/pk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <regex>
#include <string>

namespace fr::kernel_test {
namespace isolated_merge {

using namespace fr::fixtures;

const double kPi = std::acos(-1.0);

struct SplitPart {
  const char* name;
  std::function<PK_BODY_t()> make;
  int facesBefore, facesAfter;
  double volume;
};

// Block 0.04 x 0.03 x 0.02, hole or cylinder radius 0.006, chamfer 0.002.
constexpr double kDx = 0.04, kDy = 0.03, kDz = 0.02, kR = 0.006, kD = 0.002;

std::vector<SplitPart> splitParts() {
  const double block = kDx * kDy * kDz, hole = kPi * kR * kR * kDz;
  // The chamfer ring's section is a right triangle of legs kD, its centroid kD / 3 out of
  // the hole's wall (Pappus).
  const double chamfer = 2.0 * kPi * (kR + kD / 3.0) * kD * kD / 2.0;
  return {
      {"coplanar halves", [] { return makeTwinBlocks(); }, 10, 6, 2.0},
      {"top in two", [] { return makeSplitTopBlock(kDx, kDy, kDz, kDx / 3.0); }, 10, 6, block},
      {"half cylinders", [] { return makeSplitCylinder(kR, kDz); }, 4, 3, kPi * kR * kR * kDz},
      {"hole wall in halves", [] { return makeSplitWallHoleBlock(kDx, kDy, kDz, kR); }, 8, 7,
       block - hole},
      {"chamfer on halves", [] { return makeChamferedHoleInHalves(kDx, kDy, kDz, kR, kD); }, 10,
       8, block - hole - chamfer},
      {"half spheres", [] { return makeSplitSphere(kR); }, 2, 1, 4.0 / 3.0 * kPi * kR * kR * kR},
  };
}

// A shape's text with the flag that says whether the library's check has looked at it blanked:
// the worker's own shapes come back from a child without it.
std::string withoutCheckedFlags(const std::string& text) {
  static const std::regex flags("\n([01])([01])[01]([01]{4})\n");
  return std::regex_replace(text, flags, "\n$1$2-$3\n");
}

TEST(IsolatedMerge, PartsStoredInPiecesMergeWholeOnAThreadAsInAChild) {
  for (const SplitPart& part : splitParts()) {
    SCOPED_TRACE(part.name);
    std::string onThread;
    for (const bool inChild : {false, true}) {
      SCOPED_TRACE(inChild ? "child" : "thread");
      ASSERT_EQ(PK_SESSION_reset(), 0);
      const int previous = FR_KERNEL_set_isolation(inChild ? 1 : 0);
      const PK_BODY_t body = part.make();
      ASSERT_NE(body, 0);
      ASSERT_EQ(static_cast<int>(faces(body).size()), part.facesBefore);
      const PK_ERROR_code_t merged = PK_TOPOL_delete_redundant(body);
      (void)FR_KERNEL_set_isolation(previous);
      ASSERT_EQ(merged, PK_ERROR_no_errors);
      EXPECT_EQ(static_cast<int>(faces(body).size()), part.facesAfter);
      EXPECT_NEAR(volumeOf(body), part.volume, 1e-9 * part.volume);
      EXPECT_EQ(faultCount(body), 0);
      EXPECT_EQ(brokenInvariant(body), "");
      if (inChild) {
        EXPECT_EQ(withoutCheckedFlags(brepText(body)), onThread);
      } else {
        onThread = withoutCheckedFlags(brepText(body));
      }
    }
  }
}

}  // namespace isolated_merge
}  // namespace fr::kernel_test
