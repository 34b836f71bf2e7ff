// Removing redundant topology after a boolean or a face deletion on a merged body merges only
// round the faces the change made, and gives what merging the whole body gives: a filled
// pocket, slot or hole leaves the plain block. A body never merged is merged whole, far faces
// included.

#include "KernelTestSupport.h"
#include "fixtures/BlendFixtures.h"
#include "fixtures/MergeFixtures.h"
#include "fixtures/ModelFixtures.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/PartFixtures.h"
#include "kernel/pk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace fr::kernel_test {
namespace {

using fixtures::isValid;
using fixtures::makeBar;
using fixtures::makeBox;
using fixtures::measuredArea;
using fixtures::measuredVolume;

struct MergeRegionOutcome {
  Counts counts;
  double volume = 0.0;
  bool valid = false;
  std::vector<double> areas;  // sorted
};

MergeRegionOutcome describeBody(PK_BODY_t body) {
  MergeRegionOutcome out;
  out.counts = countsOf(body);
  out.volume = measuredVolume(body);
  out.valid = isValid(body);
  for (PK_FACE_t f : faces(body)) out.areas.push_back(measuredArea(f));
  std::sort(out.areas.begin(), out.areas.end());
  return out;
}

TEST(MergeRegionTest, FillOfAMergedBodyMergesAsTheWholeBodyWould) {
  struct Case {
    const char* what;
    std::function<PK_BODY_t()> part, fill;
    Counts expected;
  } cases[] = {
      {"pocket",
       [] { return subtracted(makeBox(0, 0, 0, 4, 2, 1), makeBox(1, 0.5, 0.5, 3, 1.5, 2)); },
       [] { return makeBox(1, 0.5, 0.5, 3, 1.5, 1); }, Counts{6, 6, 24, 12, 0, 8}},
      // The slot splits the top in two and notches front and back: their edges merge again.
      {"through slot",
       [] { return subtracted(makeBox(0, 0, 0, 4, 2, 1), makeBox(1, -1, 0.5, 2, 3, 2)); },
       [] { return makeBox(1, 0, 0.5, 2, 2, 1); }, Counts{6, 6, 24, 12, 0, 8}},
      {"blind hole",
       [] { return subtracted(makeBox(0, 0, 0, 4, 2, 1), makeBar(1, 1, 0.3, 0.4, 2)); },
       [] { return makeBar(1, 1, 0.3, 0.4, 1); }, Counts{6, 6, 24, 12, 0, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(PK_SESSION_reset(), PK_ERROR_no_errors);
    const PK_BODY_t part = c.part();
    ASSERT_EQ(PK_TOPOL_delete_redundant(part), PK_ERROR_no_errors);
    // A copy is not known merged: its fill is merged over the whole body.
    PK_BODY_t copy = 0;
    ASSERT_EQ(PK_ENTITY_copy(part, &copy), PK_ERROR_no_errors);
    (void)united(part, c.fill(), PK_boolean_glue_coincident);
    (void)united(copy, c.fill(), PK_boolean_glue_coincident);
    ASSERT_EQ(PK_TOPOL_delete_redundant(part), PK_ERROR_no_errors);
    ASSERT_EQ(PK_TOPOL_delete_redundant(copy), PK_ERROR_no_errors);
    const MergeRegionOutcome local = describeBody(part), whole = describeBody(copy);
    EXPECT_EQ(local.counts, c.expected) << describe(local.counts);
    EXPECT_EQ(whole.counts, c.expected) << describe(whole.counts);
    EXPECT_NEAR(local.volume, 8.0, 1e-9);
    EXPECT_TRUE(local.valid);
    ASSERT_EQ(local.areas.size(), whole.areas.size());
    for (std::size_t i = 0; i < local.areas.size(); ++i)
      EXPECT_NEAR(local.areas[i], whole.areas[i], 1e-9);
  }
}

// Two blocks side by side, never merged: the pocket's fill in one of them is followed by a
// merge of the whole body, which joins the blocks' coplanar faces far from the fill.
TEST(MergeRegionTest, BodyNeverMergedIsMergedWhole) {
  ASSERT_EQ(PK_SESSION_reset(), PK_ERROR_no_errors);
  PK_BODY_t part =
      united(makeBox(0, 0, 0, 2, 2, 1), makeBox(2, 0, 0, 4, 2, 1), PK_boolean_glue_none);
  part = subtracted(part, makeBox(0.5, 0.5, 0.5, 1.5, 1.5, 2));
  (void)united(part, makeBox(0.5, 0.5, 0.5, 1.5, 1.5, 1), PK_boolean_glue_coincident);
  ASSERT_EQ(PK_TOPOL_delete_redundant(part), PK_ERROR_no_errors);
  EXPECT_EQ(countsOf(part), (Counts{6, 6, 24, 12, 0, 8})) << describe(countsOf(part));
  EXPECT_NEAR(measuredVolume(part), 8.0, 1e-9);
  // Merged again, nothing is left to merge and the body stays as it is.
  EXPECT_EQ(PK_TOPOL_delete_redundant(part), PK_ERROR_no_errors);
  EXPECT_EQ(countsOf(part), (Counts{6, 6, 24, 12, 0, 8}));
}

PK_BODY_t steppedSlot() {
  const PK_BODY_t body = fixtures::makeBlock(100, 60, 40);
  if (fixtures::cutBox(body, 40, -10, 35, 60, 70, 50) != PK_ERROR_no_errors ||
      fixtures::cutBox(body, 40, -10, 30, 50, 70, 50) != PK_ERROR_no_errors)
    return 0;
  return body;
}

// A body read as a STEP file splits it: a hole's wall in two halves, faces on one plane in
// two along a line, the edges between them split where that line ends. Its first merge sends
// only the faces that may merge to the unifier, and gives the faces the library's whole merge
// gives, in its order, with the hole one cylinder and each plane one face.
TEST(MergeRegionTest, SplitBodyMergesAsTheLibraryMergesItWhole) {
  const double pi = std::acos(-1.0);
  struct Case {
    const char* what;
    PK_BODY_t (*build)();
    int planes, cylinders;
    double volume;
  } cases[] = {
      {"hole split in halves", fixtures::splitHoleBlock, 6, 1, 40 * 30 * 20 - pi * 25 * 20},
      // The two tops stand at different heights and stay apart; the step's riser joins them.
      {"step", fixtures::splitStep, 8, 0, 20 * 30 * 20 + 20 * 30 * 12},
      // The spline front, back and bottom merge with the planes they lie on, into planes; the
      // spline top and end stay as they are.
      {"step with spline faces", fixtures::splitSplineStep, 6, 0, 20 * 30 * 20 + 20 * 30 * 12},
      // A slot cut from the top in two steps, as the cut leaves it: the front and back come
      // notched, their edges split where the cut crossed them, and some loops list their
      // edges against the way they run. Two tops, bottom, four sides, five slot faces.
      {"stepped slot as cut", steppedSlot, 12, 0, 100 * 60 * 40 - 20 * 60 * 5 - 10 * 60 * 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(PK_SESSION_reset(), PK_ERROR_no_errors);
    const PK_BODY_t body = c.build();
    ASSERT_NE(body, 0);
    const std::vector<fixtures::FaceSummary> expected = fixtures::libraryMergeSummaries(body);
    ASSERT_EQ(PK_TOPOL_delete_redundant(body), PK_ERROR_no_errors);
    const std::vector<fixtures::FaceSummary> merged = fixtures::faceSummaries(body);
    int planes = 0, cylinders = 0;
    for (const fixtures::FaceSummary& f : merged) {
      planes += f.kind == "plane";
      cylinders += f.kind == "cylinder";
    }
    EXPECT_EQ(planes, c.planes);
    EXPECT_EQ(cylinders, c.cylinders);
    EXPECT_NEAR(measuredVolume(body), c.volume, 1e-6);
    EXPECT_TRUE(isValid(body));
    EXPECT_EQ(fixtures::summaryDifference(merged, expected, 1e-9), "");
    if (c.cylinders == 1) {
      for (const fixtures::FaceSummary& f : merged) {
        if (f.kind == "cylinder") {
          EXPECT_NEAR(f.area, 2 * pi * 5 * 20, 1e-6);
        }
      }
    }
  }
}

// Some files hold a solid's shell turned round, each face turned round within it. Merging
// keeps the solid as it was, not inside out: the same faces as the body held the usual way
// merges to, and the same volume.
TEST(MergeRegionTest, BodyWithItsShellTurnedRoundMergesTheSameWay) {
  const double pi = std::acos(-1.0);
  struct Case {
    const char* what;
    PK_BODY_t (*build)();
    double volume;
  } cases[] = {
      {"hole split in halves", fixtures::splitHoleBlock, 40 * 30 * 20 - pi * 25 * 20},
      {"step", fixtures::splitStep, 20 * 30 * 20 + 20 * 30 * 12},
      {"stepped slot as cut", steppedSlot, 100 * 60 * 40 - 20 * 60 * 5 - 10 * 60 * 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(PK_SESSION_reset(), PK_ERROR_no_errors);
    const PK_BODY_t usual = c.build();
    ASSERT_NE(usual, 0);
    const PK_BODY_t turned = fixtures::withShellTurned(usual);
    ASSERT_NE(turned, 0);
    ASSERT_NEAR(measuredVolume(turned), c.volume, 1e-6);
    ASSERT_EQ(PK_TOPOL_delete_redundant(usual), PK_ERROR_no_errors);
    ASSERT_EQ(PK_TOPOL_delete_redundant(turned), PK_ERROR_no_errors);
    EXPECT_NEAR(measuredVolume(turned), c.volume, 1e-6);
    EXPECT_TRUE(isValid(turned));
    EXPECT_EQ(fixtures::summaryDifference(fixtures::faceSummaries(turned),
                                          fixtures::faceSummaries(usual), 1e-9),
              "");
  }
}

// The faces grown over deleted blends are new, and so are the edges where they meet; every
// other face comes back as it was. The merge after each deletion gives the library's whole
// merge, faces in the same order.
TEST(MergeRegionTest, FaceDeletionOfAMergedBodyMergesAsTheWholeBodyWould) {
  struct Case {
    const char* what;
    std::function<fixtures::BlendPart()> build;
    std::vector<std::vector<int>> deletions;  // indices into the blends, then the corners
    double volume;                            // of the sharp part
  } cases[] = {
      {"fillet", [] { return fixtures::makeEdgeFilletedBlock(0.04, 0.03, 0.02, 0.005); },
       {{0}}, 0.04 * 0.03 * 0.02},
      {"chamfer", [] { return fixtures::makeChamferedEdgeBlock(0.04, 0.03, 0.02, 0.004, 0.006); },
       {{0}}, 0.04 * 0.03 * 0.02},
      // The fillet ends on the chamfer: the chamfer grows over its end first.
      {"fillet into chamfer",
       [] { return fixtures::makeFilletIntoChamferBlock(0.04, 0.03, 0.02, 0.004, 0.005); },
       {{0}, {1}}, 0.04 * 0.03 * 0.02},
      {"corner", [] { return fixtures::makeCornerFilletedBlock(0.04, 0.03, 0.02, 0.005); },
       {{0, 1, 2, 3}}, 0.04 * 0.03 * 0.02},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(PK_SESSION_reset(), PK_ERROR_no_errors);
    const fixtures::BlendPart part = c.build();
    ASSERT_NE(part.body, 0);
    ASSERT_EQ(PK_TOPOL_delete_redundant(part.body), PK_ERROR_no_errors);
    std::vector<PK_FACE_t> blends = part.blends;
    blends.insert(blends.end(), part.corners.begin(), part.corners.end());
    for (const std::vector<int>& deletion : c.deletions) {
      std::vector<PK_FACE_t> gone;
      for (int i : deletion) gone.push_back(blends.at(static_cast<std::size_t>(i)));
      int n = 0;
      PK_BODY_t* bodies = nullptr;
      ASSERT_EQ(PK_FACE_delete(static_cast<int>(gone.size()), gone.data(), PK_FACE_heal_grow,
                               PK_LOGICAL_false, PK_LOGICAL_false, &n, &bodies, nullptr),
                PK_ERROR_no_errors);
      PK_MEMORY_free(bodies);
      const std::vector<fixtures::FaceSummary> expected =
          fixtures::libraryMergeSummaries(part.body);
      ASSERT_EQ(PK_TOPOL_delete_redundant(part.body), PK_ERROR_no_errors);
      EXPECT_EQ(fixtures::summaryDifference(fixtures::faceSummaries(part.body), expected, 1e-12),
                "");
    }
    EXPECT_EQ(countsOf(part.body).faces, 6) << describe(countsOf(part.body));
    EXPECT_NEAR(measuredVolume(part.body), c.volume, 1e-12);
    EXPECT_TRUE(isValid(part.body));
  }
}

}  // namespace
}  // namespace fr::kernel_test
