// A fill that closes a hole of a merged body leaves a cap on the hole's face: merging takes
// the hole out of that face and drops the cap, with every other face, loop and edge kept as
// it was. The result is what merging the whole body gives; fills that leave no cap, or
// merge on curved faces, go through the general merge and give it too.

#include "KernelTestSupport.h"
#include "fixtures/ModelFixtures.h"
#include "fixtures/ModifyFixtures.h"
#include "kernel/pk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <vector>

namespace fr::kernel_test {
namespace {

using fixtures::isValid;
using fixtures::makeBar;
using fixtures::makeBox;
using fixtures::measuredArea;
using fixtures::measuredVolume;

// A fill, as the recognition makes it: glued to the part.
void unite(PK_BODY_t target, PK_BODY_t tool) {
  (void)united(target, tool, PK_boolean_glue_coincident);
}

std::vector<double> sortedAreas(PK_BODY_t body) {
  std::vector<double> areas;
  for (PK_FACE_t f : faces(body)) areas.push_back(measuredArea(f));
  std::sort(areas.begin(), areas.end());
  return areas;
}

std::set<int> loopTags(PK_BODY_t body) {
  std::set<int> tags;
  for (PK_FACE_t f : faces(body))
    for (PK_LOOP_t l : loopsOf(f)) tags.insert(l);
  return tags;
}

bool within(const std::vector<int>& tags, const std::set<int>& of) {
  return std::all_of(tags.begin(), tags.end(), [&](int t) { return of.count(t) > 0; });
}

// A plate 6 x 2 x 1 with through holes of radius 0.3 at x = 1 and x = 5.
PK_BODY_t plate() {
  PK_BODY_t part = makeBox(0, 0, 0, 6, 2, 1);
  part = subtracted(part, makeBar(1, 1, 0.3, -1, 2));
  return subtracted(part, makeBar(5, 1, 0.3, -1, 2));
}

TEST(CapMerge, AFillMergesAsTheWholeBodyWouldKeepingWhatItDidNotTouch) {
  struct Case {
    const char* what;
    std::function<PK_BODY_t()> part, fill, expected;  // expected: the body as built at once
    bool capped;  // the fill leaves only caps on faces with holes
  } cases[] = {
      // Caps on the top and on the bottom, which faces the other way.
      {"through hole", [] { return subtracted(plate(), makeBar(3, 1, 0.3, -1, 2)); },
       [] { return makeBar(3, 1, 0.3, 0, 1); }, plate, true},
      {"blind hole", [] { return subtracted(plate(), makeBar(3, 1, 0.3, 0.4, 2)); },
       [] { return makeBar(3, 1, 0.3, 0.4, 1); }, plate, true},
      // A square hole: caps of four edges, whose vertices meet only those edges.
      {"square through hole",
       [] { return subtracted(plate(), makeBox(2.5, 0.5, -1, 3.5, 1.5, 2)); },
       [] { return makeBox(2.5, 0.5, 0, 3.5, 1.5, 1); }, plate, true},
      // The hole only gets shallower: no face lies on the top plane to merge.
      {"part of a blind hole", [] { return subtracted(plate(), makeBar(3, 1, 0.3, 0.4, 2)); },
       [] { return makeBar(3, 1, 0.3, 0.4, 0.7); },
       [] { return subtracted(plate(), makeBar(3, 1, 0.3, 0.7, 2)); }, false},
      // A slot across a round bar cuts its side in two; the fill makes it whole again.
      {"cylinder in two pieces",
       [] { return subtracted(makeBar(0, 0, 1, 0, 4), makeBox(-2, -0.2, 1, 2, 0.2, 2)); },
       [] { return intersected(makeBar(0, 0, 1, 0, 4), makeBox(-2, -0.2, 1, 2, 0.2, 2)); },
       [] { return makeBar(0, 0, 1, 0, 4); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(PK_SESSION_reset(), PK_ERROR_no_errors);
    const PK_BODY_t reference = c.expected();
    ASSERT_EQ(PK_TOPOL_delete_redundant(reference), PK_ERROR_no_errors);
    const Counts expected = countsOf(reference);
    const double volume = measuredVolume(reference);
    const PK_BODY_t part = c.part();
    ASSERT_EQ(PK_TOPOL_delete_redundant(part), PK_ERROR_no_errors);
    PK_BODY_t copy = 0;
    ASSERT_EQ(PK_ENTITY_copy(part, &copy), PK_ERROR_no_errors);
    const std::vector<int> facesBefore = faces(part), edgesBefore = edges(part);
    const std::set<int> loopsBefore = loopTags(part);
    // The copy is not known as merged: it is merged whole.
    unite(part, c.fill());
    unite(copy, c.fill());
    ASSERT_EQ(PK_TOPOL_delete_redundant(part), PK_ERROR_no_errors);
    ASSERT_EQ(PK_TOPOL_delete_redundant(copy), PK_ERROR_no_errors);

    EXPECT_EQ(countsOf(part), expected) << describe(countsOf(part));
    EXPECT_EQ(countsOf(copy), expected) << describe(countsOf(copy));
    EXPECT_NEAR(measuredVolume(part), volume, 1e-9);
    EXPECT_NEAR(measuredVolume(copy), volume, 1e-9);
    EXPECT_TRUE(isValid(part));
    EXPECT_EQ(brokenInvariant(part), "");
    const std::vector<double> local = sortedAreas(part), whole = sortedAreas(copy);
    ASSERT_EQ(local.size(), whole.size());
    for (std::size_t i = 0; i < local.size(); ++i) EXPECT_NEAR(local[i], whole[i], 1e-9);
    if (c.capped) {
      // Nothing new is left: the holed faces keep their tags, and every other loop and edge
      // is the one it was.
      const std::set<int> faceSet(facesBefore.begin(), facesBefore.end());
      const std::set<int> edgeSet(edgesBefore.begin(), edgesBefore.end());
      EXPECT_TRUE(within(faces(part), faceSet));
      EXPECT_TRUE(within(edges(part), edgeSet));
      const std::set<int> loopsAfter = loopTags(part);
      EXPECT_TRUE(within(std::vector<int>(loopsAfter.begin(), loopsAfter.end()), loopsBefore));
    }
  }
}

// Of a face and the cap that closes its hole, the larger keeps its tag, as when the whole
// body is merged: the plate's top keeps its own, a tube's thin rim gives way to the cap.
TEST(CapMerge, TheLargerOfAFaceAndItsCapKeepsItsTag) {
  struct Case {
    const char* what;
    std::function<PK_BODY_t()> part;
    double radius;  // of the hole, through the part from z = 0 to 1
    bool capKeeps;
  } cases[] = {
      {"plate", [] { return makeBox(-2, -2, 0, 2, 2, 1); }, 0.5, false},
      {"tube", [] { return makeBar(0, 0, 1, 0, 1); }, 0.9, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(PK_SESSION_reset(), PK_ERROR_no_errors);
    const PK_BODY_t part = subtracted(c.part(), makeBar(0, 0, c.radius, -1, 2));
    ASSERT_EQ(PK_TOPOL_delete_redundant(part), PK_ERROR_no_errors);
    const std::vector<int> before = faces(part);
    unite(part, makeBar(0, 0, c.radius, 0, 1));
    // The caps are the faces the fill brought, of the hole's area.
    const double capArea = 3.14159265358979323846 * c.radius * c.radius;
    std::set<int> caps, holders;
    for (PK_FACE_t f : faces(part)) {
      const bool old = std::find(before.begin(), before.end(), f) != before.end();
      if (!old && std::abs(measuredArea(f) - capArea) < 1e-9) caps.insert(f);
    }
    ASSERT_EQ(caps.size(), 2u);
    ASSERT_EQ(PK_TOPOL_delete_redundant(part), PK_ERROR_no_errors);
    int kept = 0;
    for (PK_FACE_t f : faces(part)) kept += caps.count(f);
    EXPECT_EQ(kept, c.capKeeps ? 2 : 0);
    EXPECT_EQ(faces(part).size(), before.size() - 1);
    EXPECT_TRUE(isValid(part));
  }
}

}  // namespace
}  // namespace fr::kernel_test
