// A fill with its merge made in one change leaves the body, and the tags of what was there
// before, as the fill and then the merge made in turn do.

#include "KernelTestSupport.h"
#include "fixtures/ModelFixtures.h"
#include "fixtures/ModifyFixtures.h"
#include "kernel/fr_boolean.h"
#include "kernel/pk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace fr::kernel_test {
namespace {

using fixtures::isValid;
using fixtures::makeBar;
using fixtures::makeBox;
using fixtures::measuredArea;
using fixtures::measuredVolume;

// Each entity of after named by its place in before, or "new" for a tag before did not hold.
std::vector<std::string> named(const std::vector<int>& before, const std::vector<int>& after) {
  std::map<int, int> place;
  for (std::size_t i = 0; i < before.size(); ++i) place[before[i]] = static_cast<int>(i);
  std::vector<std::string> out;
  for (int tag : after) {
    const auto it = place.find(tag);
    out.push_back(it == place.end() ? "new" : std::to_string(it->second));
  }
  return out;
}

// A fill, as the recognition makes it: glued to the part.
PK_BODY_boolean_o_t fillOptions() {
  PK_BODY_boolean_o_t options;
  options.function = PK_boolean_unite;
  options.glue = PK_boolean_glue_coincident;
  return options;
}

TEST(BooleanMerge, OneChangeGivesTheBodyAndTagsOfTheFillAndMergeInTurn) {
  // A plate 6 x 2 x 1.
  auto plate = [] { return makeBox(0, 0, 0, 6, 2, 1); };
  struct Case {
    const char* what;
    std::function<PK_BODY_t()> part, fill;
    double volume;  // of the body filled, as built
    PK_TOKEN_t function = PK_boolean_unite;
  } cases[] = {
      // Caps close holes of the top and bottom faces.
      {"through hole", [&] { return subtracted(plate(), makeBar(3, 1, 0.3, -1, 2)); },
       [] { return makeBar(3, 1, 0.3, 0, 1); }, 12.0},
      {"blind hole", [&] { return subtracted(plate(), makeBar(3, 1, 0.3, 0.4, 2)); },
       [] { return makeBar(3, 1, 0.3, 0.4, 1); }, 12.0},
      {"blind pocket", [&] { return subtracted(plate(), makeBox(2, 0.5, 0.5, 4, 1.5, 2)); },
       [] { return makeBox(2, 0.5, 0.5, 4, 1.5, 1); }, 12.0},
      // A boss taken off: its cap closes the hole its foot leaves in the top.
      {"boss", [&] { return united(plate(), makeBar(3, 1, 0.5, 1, 1.5), PK_boolean_glue_none); },
       [] { return makeBar(3, 1, 0.5, 1, 1.5); }, 12.0, PK_boolean_subtract},
      // The top in two pieces and notched sides: merged by the general merge.
      {"slot", [&] { return subtracted(plate(), makeBox(2.5, -1, 0.5, 3.5, 3, 2)); },
       [] { return makeBox(2.5, 0, 0.5, 3.5, 2, 1); }, 12.0},
      // The cap is larger than the rim it closes, so the rim's tag gives way to the cap's.
      {"tube", [] { return subtracted(makeBar(0, 0, 1, 0, 1), makeBar(0, 0, 0.9, -1, 2)); },
       [] { return makeBar(0, 0, 0.9, 0, 1); }, 3.14159265358979323846},
      // A slot across a round bar cuts its side in two; the fill makes it whole again.
      {"cylinder in two pieces",
       [] { return subtracted(makeBar(0, 0, 1, 0, 4), makeBox(-2, -0.2, 1, 2, 0.2, 2)); },
       [] { return intersected(makeBar(0, 0, 1, 0, 4), makeBox(-2, -0.2, 1, 2, 0.2, 2)); },
       4 * 3.14159265358979323846},
  };
  // The fill on the part, known merged, made on a fresh session either way.
  struct Outcome {
    PK_LOGICAL_t merged = PK_LOGICAL_false;
    double change = 0.0, volume = 0.0;
    Counts counts;
    std::vector<double> areas;       // by face
    std::vector<std::string> names;  // of the topology after by place before
    bool valid = false;
    std::string broken;
  };
  auto run = [&](const Case& c, bool oneChange) {
    Outcome out;
    EXPECT_EQ(PK_SESSION_reset(), PK_ERROR_no_errors);
    const PK_BODY_t part = c.part();
    EXPECT_EQ(PK_TOPOL_delete_redundant(part), PK_ERROR_no_errors);
    const std::vector<int> before = topology(part);
    fillGlued(part, c.fill(), c.function, oneChange, &out.merged);
    EXPECT_EQ(FR_KERNEL_BODY_boolean_change(part, &out.change), PK_ERROR_no_errors);
    if (!oneChange) {
      EXPECT_EQ(PK_TOPOL_delete_redundant(part), PK_ERROR_no_errors);
    }
    out.volume = measuredVolume(part);
    out.counts = countsOf(part);
    for (PK_FACE_t f : faces(part)) out.areas.push_back(measuredArea(f));
    out.names = named(before, topology(part));
    out.valid = isValid(part);
    out.broken = brokenInvariant(part);
    return out;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome once = run(c, true), twice = run(c, false);
    EXPECT_EQ(once.merged, PK_LOGICAL_true);
    // Measured on the faces each way changed: a fill put back by dropping faces and holes
    // is measured on the holders rather than on the caps, the same volume to rounding.
    EXPECT_NEAR(once.change, twice.change, 1e-12 * std::fabs(twice.change));
    EXPECT_NEAR(once.volume, c.volume, 1e-9);
    EXPECT_TRUE(once.valid);
    EXPECT_EQ(once.broken, "");
    EXPECT_EQ(once.counts, twice.counts) << describe(once.counts);
    EXPECT_EQ(once.areas, twice.areas);
    // The same entities keep the tags they had, in the same places, and the same are new.
    EXPECT_EQ(once.names, twice.names);
  }
}

TEST(BooleanMerge, ABodyNotKnownMergedIsLeftForTheCallerToMerge) {
  ASSERT_EQ(PK_SESSION_reset(), PK_ERROR_no_errors);
  const PK_BODY_t part = subtracted(makeBox(0, 0, 0, 6, 2, 1), makeBar(3, 1, 0.3, -1, 2));
  const int facesBefore = static_cast<int>(faces(part).size());
  const PK_BODY_boolean_o_t options = fillOptions();
  PK_BODY_t tool = makeBar(3, 1, 0.3, 0, 1);
  PK_boolean_r_t results;
  PK_LOGICAL_t merged = PK_LOGICAL_true;
  ASSERT_EQ(FR_KERNEL_BODY_boolean_merge(part, 1, &tool, &options, &results, &merged),
            PK_ERROR_no_errors);
  ASSERT_EQ(PK_boolean_r_f(&results), PK_ERROR_no_errors);
  EXPECT_EQ(merged, PK_LOGICAL_false);
  // The fill alone: the hole's wall gives way to two caps.
  EXPECT_EQ(static_cast<int>(faces(part).size()), facesBefore + 1);
  EXPECT_EQ(FR_KERNEL_BODY_boolean_merge(part, 1, &tool, &options, &results, nullptr),
            PK_ERROR_null_arg);
}

}  // namespace
}  // namespace fr::kernel_test
