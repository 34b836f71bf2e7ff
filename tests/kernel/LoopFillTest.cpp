// A fill made of the part's own faces and of caps over holes of its plane faces, merged with
// the boolean, is put back by taking those faces and holes away, without intersecting; any
// other fill is worked out in full.

#include "KernelTestSupport.h"
#include "fixtures/MergeFixtures.h"
#include "fixtures/ModelFixtures.h"
#include "fixtures/ModelerFixtures.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/Numbers.h"
#include "fixtures/TagCarryFixtures.h"
#include "fixtures/ViewFixtures.h"
#include "kernel/fr_boolean.h"
#include "kernel/fr_face_loops.h"
#include "kernel/pk.h"

#include <gtest/gtest.h>

#include <algorithm>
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

using fr::fixtures::kPi;

// The plate [0, 6] x [0, 2] x [0, 1]: 6 faces, 12 edges, 8 vertices, volume 12.
PK_BODY_t loopFillPlate() { return makeBox(0, 0, 0, 6, 2, 1); }

// The plate with through holes of radius 0.15 at y = 0.6 and 1.4 for each x.
PK_BODY_t platedWithHolesAt(const std::vector<double>& xs) {
  PK_BODY_t body = loopFillPlate();
  for (double x : xs)
    for (double y : {0.6, 1.4}) body = subtracted(body, makeBar(x, y, 0.15, -1, 2));
  return body;
}

// Six of them at its far end, so that a fill at its near end lies near few of its faces:
// volume 12 - 6 * pi * 0.0225.
PK_BODY_t platedWithHoles() { return platedWithHolesAt({3.5, 4.25, 5.0}); }

const double kHoled = 12.0 - 6 * kPi * 0.15 * 0.15;

int mostLoops(PK_BODY_t body) {
  int most = 0;
  for (PK_FACE_t f : faces(body)) most = std::max(most, static_cast<int>(loopsOf(f).size()));
  return most;
}

struct Outcome {
  FR_KERNEL_boolean_ways_t ways;  // how the fill was worked out
  PK_LOGICAL_t merged = PK_LOGICAL_false;
  double volume = 0.0, topArea = 0.0;
  Counts counts;
  int loops = 0;                   // the most loops of one face
  bool tagsKept = false;           // every face, edge and vertex left was there before
  std::vector<double> areas;       // by face
  std::vector<std::string> names;  // each entity after by its place before, or "new"
  std::vector<double> layout;
  bool valid = false;
  std::string broken;
};

// The part, known merged, filled glued on a fresh session: in one change with the merge
// (fast), or as the boolean followed by the caller's merge.
Outcome fill(const std::function<PK_BODY_t()>& part, const std::function<PK_BODY_t()>& tool,
             PK_TOKEN_t function, bool fast = true) {
  Outcome out;
  EXPECT_EQ(PK_SESSION_reset(), PK_ERROR_no_errors);
  const PK_BODY_t body = part();
  EXPECT_EQ(PK_TOPOL_delete_redundant(body), PK_ERROR_no_errors);
  const std::vector<int> all = topology(body);
  std::vector<int> before = faces(body);
  for (const std::vector<int>& more : {edges(body), vertices(body)})
    before.insert(before.end(), more.begin(), more.end());
  const PK_BODY_t filler = tool();
  FR_KERNEL_boolean_ways_t was, now;
  EXPECT_EQ(FR_KERNEL_boolean_ways(&was), PK_ERROR_no_errors);
  fillGlued(body, filler, function, fast, &out.merged);
  if (!fast) {
    EXPECT_EQ(PK_TOPOL_delete_redundant(body), PK_ERROR_no_errors);
  }
  EXPECT_EQ(FR_KERNEL_boolean_ways(&now), PK_ERROR_no_errors);
  out.ways.region = now.region - was.region;
  out.ways.whole = now.whole - was.whole;
  out.ways.loops = now.loops - was.loops;
  out.ways.outlines = now.outlines - was.outlines;
  out.volume = measuredVolume(body);
  out.counts = countsOf(body);
  std::vector<int> after = faces(body);
  for (PK_FACE_t f : after) {
    out.loops = std::max(out.loops, static_cast<int>(loopsOf(f).size()));
    out.areas.push_back(measuredArea(f));
    PK_BOX_t box;
    if (PK_TOPOL_find_box(f, &box) == PK_ERROR_no_errors && box.coord[2] > 0.999 &&
        box.coord[5] < 1.001)
      out.topArea = out.areas.back();
  }
  for (const std::vector<int>& more : {edges(body), vertices(body)})
    after.insert(after.end(), more.begin(), more.end());
  std::sort(before.begin(), before.end());
  out.tagsKept = std::all_of(after.begin(), after.end(), [&](int tag) {
    return std::binary_search(before.begin(), before.end(), tag);
  });
  std::map<int, int> place;
  for (std::size_t i = 0; i < all.size(); ++i) place[all[i]] = static_cast<int>(i);
  for (int tag : topology(body)) {
    const auto it = place.find(tag);
    out.names.push_back(it == place.end() ? "new" : std::to_string(it->second));
  }
  out.layout = layoutOf(body);
  out.valid = isValid(body);
  out.broken = brokenInvariant(body);
  return out;
}

TEST(LoopFill, HolesAndABossOnOneFaceAreTakenBackToThePlate) {
  struct Case {
    const char* what;
    std::function<PK_BODY_t()> part, tool;
    PK_TOKEN_t function;
  } cases[] = {
      // Caps close the holes of the top and bottom faces.
      {"through hole", [] { return subtracted(loopFillPlate(), makeBar(3, 1, 0.3, -1, 2)); },
       [] { return makeBar(3, 1, 0.3, 0, 1); }, PK_boolean_unite},
      // The wall and the bottom go; one cap closes the top's hole.
      {"blind hole", [] { return subtracted(loopFillPlate(), makeBar(3, 1, 0.3, 0.4, 2)); },
       [] { return makeBar(3, 1, 0.3, 0.4, 1); }, PK_boolean_unite},
      {"blind pocket", [] { return subtracted(loopFillPlate(), makeBox(2, 0.5, 0.5, 4, 1.5, 2)); },
       [] { return makeBox(2, 0.5, 0.5, 4, 1.5, 1); }, PK_boolean_unite},
      // The boss's side and top go; its cap faces down, against the top's hole.
      {"boss",
       [] { return united(loopFillPlate(), makeBar(3, 1, 0.5, 1, 1.5), PK_boolean_glue_none); },
       [] { return makeBar(3, 1, 0.5, 1, 1.5); }, PK_boolean_subtract},
      // As some files hold a solid: its shell turned round, each face turned round within it.
      {"through hole, the shell turned round",
       [] {
         return fixtures::withShellTurned(subtracted(loopFillPlate(), makeBar(3, 1, 0.3, -1, 2)));
       },
       [] { return makeBar(3, 1, 0.3, 0, 1); }, PK_boolean_unite},
      {"boss, the shell turned round",
       [] {
         return fixtures::withShellTurned(
             united(loopFillPlate(), makeBar(3, 1, 0.5, 1, 1.5), PK_boolean_glue_none));
       },
       [] { return makeBar(3, 1, 0.5, 1, 1.5); }, PK_boolean_subtract},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome out = fill(c.part, c.tool, c.function);
    EXPECT_EQ(out.ways.loops, 1);
    EXPECT_EQ(out.ways.region + out.ways.whole, 0);
    EXPECT_EQ(out.merged, PK_LOGICAL_true);
    EXPECT_NEAR(out.volume, 12.0, 1e-9);
    EXPECT_NEAR(out.topArea, 12.0, 1e-9);
    EXPECT_EQ(out.counts.faces, 6) << describe(out.counts);
    EXPECT_EQ(out.counts.edges, 12) << describe(out.counts);
    EXPECT_EQ(out.counts.vertices, 8) << describe(out.counts);
    EXPECT_EQ(out.loops, 1);
    // The plate's faces, edges and vertices keep their tags; nothing is new.
    EXPECT_TRUE(out.tagsKept);
    EXPECT_TRUE(out.valid);
    EXPECT_EQ(out.broken, "");
  }
}

// Each fill's part is the one before less a hole: what is known of its faces from the fill
// before must still find every hole the next fill closes, and the body's view must be the one
// built afresh. Holes are filled out of the order they were cut, so the plate's top and bottom
// lose loops between others; twelve holes make faces of many loops, whose view is made from
// the face they replace, and thirty-two enough geometry for its lookups to fill large tables.
TEST(LoopFill, HolesFilledOneAfterAnotherAreEachTakenBack) {
  const std::vector<std::vector<double>> rows = {
      {5.0, 3.5, 4.25},
      {4.0, 1.0, 2.5, 4.75, 1.75, 3.25},
      {2.85, 0.4, 5.3, 1.8, 4.6, 0.75, 3.9, 2.15, 5.65, 1.1, 3.2, 4.95, 1.45, 2.5, 4.25, 3.55}};
  for (const std::vector<double>& xs : rows) {
    SCOPED_TRACE(testing::Message() << 2 * xs.size() << " holes");
    ASSERT_EQ(PK_SESSION_reset(), PK_ERROR_no_errors);
    std::vector<double> cut = xs;
    std::sort(cut.begin(), cut.end());
    const PK_BODY_t body = platedWithHolesAt(cut);
    ASSERT_EQ(PK_TOPOL_delete_redundant(body), PK_ERROR_no_errors);
    PK_BODY_boolean_o_t options;
    options.function = PK_boolean_unite;
    options.glue = PK_boolean_glue_coincident;
    FR_KERNEL_boolean_ways_t was, now;
    ASSERT_EQ(FR_KERNEL_boolean_ways(&was), PK_ERROR_no_errors);
    int holes = 2 * static_cast<int>(xs.size());
    for (double x : xs)
      for (double y : {1.4, 0.6}) {
        SCOPED_TRACE(testing::Message() << "hole at " << x << ", " << y);
        const PK_BODY_t filler = makeBar(x, y, 0.15, 0, 1);
        PK_boolean_r_t results;
        PK_LOGICAL_t merged = PK_LOGICAL_false;
        ASSERT_EQ(FR_KERNEL_BODY_boolean_merge(body, 1, &filler, &options, &results, &merged),
                  PK_ERROR_no_errors);
        EXPECT_EQ(PK_boolean_r_f(&results), PK_ERROR_no_errors);
        --holes;
        EXPECT_NEAR(measuredVolume(body), 12.0 - holes * kPi * 0.15 * 0.15, 1e-9);
        EXPECT_EQ(countsOf(body).faces, 6 + holes) << describe(countsOf(body));
        // The top and bottom each hold a loop per hole left, besides their outer one.
        EXPECT_EQ(mostLoops(body), 1 + holes);
        ASSERT_EQ(fixtures::viewDifference(body), "");
      }
    ASSERT_EQ(FR_KERNEL_boolean_ways(&now), PK_ERROR_no_errors);
    EXPECT_EQ(now.loops - was.loops, 2 * static_cast<int>(xs.size()));
    EXPECT_EQ(now.region + now.whole - was.region - was.whole, 0);
    EXPECT_EQ(countsOf(body).edges, 12) << describe(countsOf(body));
    EXPECT_EQ(countsOf(body).vertices, 8) << describe(countsOf(body));
    EXPECT_TRUE(isValid(body));
    EXPECT_EQ(brokenInvariant(body), "");
  }
}

std::vector<int> tagsOf(PK_BODY_t body) { return fixtures::viewTags(body); }

bool live(int tag) {
  PK_CLASS_t cls = 0;
  return PK_ENTITY_ask_class(tag, &cls) == PK_ERROR_no_errors;
}

// A fill's view is taken from the view before it, less what went: record for record the view
// built afresh, each entity with the tag and id a built view would carry over, the tags of
// what went dead. Fills follow one another so (a fill's view after another's), go back past a
// mark, and give way to views built after other changes and to copies.
TEST(LoopFill, AFillsViewIsTheViewBeforeLessWhatWentWithItsTags) {
  ASSERT_EQ(PK_SESSION_reset(), PK_ERROR_no_errors);
  const std::vector<double> xs = {1.0, 1.75, 2.5, 3.25, 4.0, 4.75};
  const PK_BODY_t body = platedWithHolesAt(xs);
  ASSERT_EQ(PK_TOPOL_delete_redundant(body), PK_ERROR_no_errors);
  PK_BODY_boolean_o_t options;
  options.function = PK_boolean_unite;
  options.glue = PK_boolean_glue_coincident;
  auto fill = [&](double x, double y) {
    return [&options, body, x, y] {
      const PK_BODY_t filler = makeBar(x, y, 0.15, 0, 1);
      PK_boolean_r_t results;
      PK_LOGICAL_t merged = PK_LOGICAL_false;
      const PK_ERROR_code_t err =
          FR_KERNEL_BODY_boolean_merge(body, 1, &filler, &options, &results, &merged);
      (void)PK_boolean_r_f(&results);
      return err;
    };
  };
  // Against the tags a built view carries (tagCarryDifference makes the change again so).
  for (double y : {1.4, 0.6}) {
    SCOPED_TRACE(testing::Message() << "hole at 2.5, " << y);
    const long taken = fixtures::viewsTakenAfterFills();
    EXPECT_EQ(fixtures::tagCarryDifference(body, fill(2.5, y)), "");
    EXPECT_EQ(fixtures::viewsTakenAfterFills(), taken + 1);
  }
  const std::vector<int> before = tagsOf(body);
  const PK_PMARK_t pmark = markOf(body);
  int holes = 2 * static_cast<int>(xs.size()) - 2;
  for (double x : {4.0, 1.0, 4.75, 3.25}) {
    for (double y : {0.6, 1.4}) {
      SCOPED_TRACE(testing::Message() << "hole at " << x << ", " << y);
      const std::vector<int> was = tagsOf(body);
      std::map<int, std::vector<int>> loopsBefore;
      for (PK_FACE_t f : faces(body)) loopsBefore[f] = loopsOf(f);
      const long taken = fixtures::viewsTakenAfterFills();
      ASSERT_EQ(fill(x, y)(), PK_ERROR_no_errors);
      EXPECT_EQ(fixtures::viewsTakenAfterFills(), taken + 1);
      // A copy taken before anything asks the fill's view for its geometry finds its own.
      if (x == 4.0 && y == 0.6) {
        PK_BODY_t early = 0;
        ASSERT_EQ(PK_ENTITY_copy(body, &early), PK_ERROR_no_errors);
        EXPECT_EQ(fixtures::viewDifference(early), "");
      }
      --holes;
      EXPECT_EQ(mostLoops(body), 1 + holes);
      ASSERT_EQ(fixtures::viewDifference(body), "");
      // The top and the bottom each lost the hole's loop, and say so; no other face lost any.
      int holders = 0;
      for (PK_FACE_t f : faces(body)) {
        std::vector<int> gone = loopsBefore[f];
        for (int l : loopsOf(f)) gone.erase(std::remove(gone.begin(), gone.end(), l), gone.end());
        int n = 0;
        PK_LOOP_t* left = nullptr;
        ASSERT_EQ(FR_KERNEL_FACE_ask_loops_left_out(f, &n, &left), PK_ERROR_no_errors);
        const std::vector<int> said(left, left + std::max(n, 0));
        PK_MEMORY_free(left);
        holders += n >= 0 ? 1 : 0;
        if (gone.empty()) {
          EXPECT_EQ(n, -1) << "face " << f;
        } else {
          EXPECT_EQ(said, gone) << "face " << f;
        }
      }
      EXPECT_EQ(holders, 2);
      // What stays answers its tag; what went is dead.
      const std::vector<int> now = tagsOf(body);
      for (int tag : was) {
        const bool kept = std::find(now.begin(), now.end(), tag) != now.end();
        EXPECT_EQ(live(tag), kept) << "tag " << tag;
      }
      EXPECT_EQ(brokenInvariant(body), "");
    }
  }
  // A copy of the body, and a change of another kind, take their views from a fill's.
  PK_BODY_t copy = 0;
  ASSERT_EQ(PK_ENTITY_copy(body, &copy), PK_ERROR_no_errors);
  EXPECT_EQ(fixtures::viewDifference(copy), "");
  const PK_BODY_t cut = subtracted(body, makeBar(3.0, 1.0, 0.1, -1, 2));
  ASSERT_EQ(cut, body);
  EXPECT_EQ(fixtures::viewDifference(body), "");
  // After a change of another kind no face says it lost loops to a fill.
  for (PK_FACE_t f : faces(body)) {
    int n = 0;
    PK_LOOP_t* left = nullptr;
    ASSERT_EQ(FR_KERNEL_FACE_ask_loops_left_out(f, &n, &left), PK_ERROR_no_errors);
    EXPECT_EQ(n, -1);
    EXPECT_EQ(left, nullptr);
  }
  int n = 0;
  PK_LOOP_t* left = nullptr;
  EXPECT_NE(FR_KERNEL_FACE_ask_loops_left_out(body, &n, &left), PK_ERROR_no_errors);
  EXPECT_EQ(FR_KERNEL_FACE_ask_loops_left_out(faces(body).front(), nullptr, &left),
            PK_ERROR_null_arg);
  EXPECT_EQ(countsOf(body).faces, 6 + holes + 1);
  // Going back brings every tag to its record.
  ASSERT_EQ(goBack(pmark), PK_ERROR_no_errors);
  EXPECT_EQ(fixtures::viewDifference(body), "");
  EXPECT_EQ(tagsOf(body), before);
  EXPECT_EQ(brokenInvariant(body), "");
  for (int tag : before) EXPECT_TRUE(live(tag)) << "tag " << tag;
}

TEST(LoopFill, AFillThatIsNotOnlyTheFacesAndHolesIsWorkedOutInFull) {
  struct Case {
    const char* what;
    std::function<PK_BODY_t()> part, tool;
    double volume;  // of the part filled, as built
    int faces;
  } cases[] = {
      // The slot's ends open on the plate's sides: its fill has faces on no face of the part.
      {"slot open on the outline",
       [] { return subtracted(loopFillPlate(), makeBox(2.5, -1, 0.5, 3.5, 3, 2)); },
       [] { return makeBox(2.5, 0, 0.5, 3.5, 2, 1); }, 12.0, 6},
      // The rim the caps close is no larger than they are: the merge may hand the rim's
      // tag to a cap, which only the full merge tells.
      {"tube", [] { return subtracted(makeBar(0, 0, 1, 0, 1), makeBar(0, 0, 0.9, -1, 2)); },
       [] { return makeBar(0, 0, 0.9, 0, 1); }, kPi, 3},
      // A block on the top: its sides lie beside no face of the plate.
      {"block on the top", platedWithHoles, [] { return makeBox(1, 0.5, 1, 2, 1.5, 1.5); },
       kHoled + 0.5, 17},
      // A step along the left end of the top: the fill's outer corners are no vertices of
      // the part.
      {"step", [] { return subtracted(platedWithHoles(), makeBox(-1, -1, 0.5, 1, 3, 2)); },
       [] { return makeBox(0, 0, 0.5, 1, 2, 1); }, kHoled, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome out = fill(c.part, c.tool, PK_boolean_unite);
    EXPECT_EQ(out.ways.loops + out.ways.outlines, 0);
    EXPECT_EQ(out.ways.region + out.ways.whole, 1);
    EXPECT_NEAR(out.volume, c.volume, 1e-9);
    EXPECT_EQ(out.counts.faces, c.faces) << describe(out.counts);
    EXPECT_TRUE(out.valid);
    EXPECT_EQ(out.broken, "");
  }
}

TEST(LoopFill, AFillAcrossTheOutlineGivesTheBodyAndTagsOfTheFullBoolean) {
  struct Case {
    const char* what;
    std::function<PK_BODY_t()> part, tool;
  } cases[] = {
      // Through the plate's back side, top to bottom: the back in two pieces.
      {"notch", [] { return subtracted(platedWithHoles(), makeBox(1, 1.5, -1, 2, 3, 2)); },
       [] { return makeBox(1, 1.5, 0, 2, 2, 1); }},
      // Across the top, open at the front and the back.
      {"open slot", [] { return subtracted(platedWithHoles(), makeBox(1, -1, 0.5, 2, 3, 2)); },
       [] { return makeBox(1, 0, 0.5, 2, 2, 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome fast = fill(c.part, c.tool, PK_boolean_unite),
                  full = fill(c.part, c.tool, PK_boolean_unite, false);
    EXPECT_EQ(fast.ways.outlines, 1);
    EXPECT_EQ(fast.ways.region + fast.ways.whole, 0);
    EXPECT_EQ(full.ways.outlines, 0);
    EXPECT_NEAR(fast.volume, kHoled, 1e-9);
    // The plate again: its six faces and the six holes' walls.
    EXPECT_EQ(fast.counts.faces, 12) << describe(fast.counts);
    EXPECT_EQ(fast.counts, full.counts) << describe(fast.counts);
    EXPECT_EQ(fast.areas, full.areas);
    EXPECT_EQ(fast.names, full.names);
    EXPECT_TRUE(fast.valid);
    EXPECT_EQ(fast.broken, "");
  }
}

// A fill near every face of a small part is taken back without the boolean all the same, laid
// out as the boolean lays out its own: the same faces, loops and edges in the same order.
TEST(LoopFill, AFillNearMostFacesGivesTheBooleansLayout) {
  const auto small = [] { return makeBox(0, 0, 0, 0.62, 0.62, 1); };
  struct Case {
    const char* what;
    std::function<PK_BODY_t()> part, tool;
    PK_TOKEN_t function;
  } cases[] = {
      {"through hole", [&] { return subtracted(small(), makeBar(0.31, 0.31, 0.2, -1, 2)); },
       [] { return makeBar(0.31, 0.31, 0.2, 0, 1); }, PK_boolean_unite},
      {"blind hole", [&] { return subtracted(small(), makeBar(0.31, 0.31, 0.2, 0.4, 2)); },
       [] { return makeBar(0.31, 0.31, 0.2, 0.4, 1); }, PK_boolean_unite},
      {"boss",
       [&] { return united(small(), makeBar(0.31, 0.31, 0.2, 1, 1.5), PK_boolean_glue_none); },
       [] { return makeBar(0.31, 0.31, 0.2, 1, 1.5); }, PK_boolean_subtract},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome fast = fill(c.part, c.tool, c.function),
                  full = fill(c.part, c.tool, c.function, false);
    EXPECT_EQ(fast.ways.loops, 1);
    EXPECT_EQ(fast.ways.region + fast.ways.whole, 0);
    EXPECT_EQ(full.ways.loops + full.ways.outlines, 0);
    EXPECT_NEAR(fast.volume, 0.62 * 0.62, 1e-9);
    EXPECT_EQ(fast.counts.faces, 6) << describe(fast.counts);
    EXPECT_EQ(fast.counts, full.counts) << describe(fast.counts);
    EXPECT_EQ(firstDifference(fast.layout, full.layout), -1);
    EXPECT_EQ(fast.names, full.names);
    EXPECT_TRUE(fast.valid);
    EXPECT_EQ(fast.broken, "");
  }
}

// makeSplineCylinder stood on (x, y, z0) up to z1: a round bar whose faces and edges are
// B-splines.
PK_BODY_t splineBar(double x, double y, double r, double z0, double z1) {
  const PK_BODY_t bar = fr::fixtures::makeSplineCylinder(r, z1 - z0);
  PK_TRANSF_t move = 0;
  EXPECT_EQ(PK_TRANSF_create_translation(vec(x, y, z0), &move), PK_ERROR_no_errors);
  EXPECT_EQ(PK_BODY_transform(bar, move, 1e-8), PK_ERROR_no_errors);
  return bar;
}

// The fill a recogniser makes of a body's faces not on its planes: those faces with caps.
PK_BODY_t fillOfCurvedFaces(PK_BODY_t body) {
  std::vector<int> walls;
  for (PK_FACE_t f : faces(body)) {
    PK_SURF_t surf = 0;
    if (PK_FACE_ask_surf(f, &surf) == PK_ERROR_no_errors && classOf(surf) != PK_CLASS_plane)
      walls.push_back(f);
  }
  int n = 0;
  PK_BODY_t* made = nullptr;
  EXPECT_EQ(PK_FACE_make_solid_bodies(static_cast<int>(walls.size()), walls.data(),
                                      PK_FACE_heal_cap, PK_LOGICAL_true, &n, &made),
            PK_ERROR_no_errors);
  const PK_BODY_t solid = n == 1 ? made[0] : 0;
  PK_MEMORY_free(made);
  return solid;
}

// Cut-outs of sheet parts are often bounded by splines: their walls lie on the fill's copies
// of them, and the plate's loops round them are spline curves.
TEST(LoopFill, AHoleWithSplineWallsIsTakenBackAsTheFullBooleanWould) {
  struct Case {
    const char* what;
    double bottom;  // of the hole
    bool compare;   // with the full boolean (slow on a spline floor)
  } cases[] = {{"through hole", -1.0, true}, {"blind hole with a spline floor", 0.4, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PK_BODY_t part = 0;
    auto holed = [&] {
      part = subtracted(loopFillPlate(), splineBar(3, 1, 0.3, c.bottom, 2));
      return part;
    };
    auto tool = [&] { return fillOfCurvedFaces(part); };
    const Outcome fast = fill(holed, tool, PK_boolean_unite);
    EXPECT_EQ(fast.ways.loops, 1);
    EXPECT_EQ(fast.ways.region + fast.ways.whole, 0);
    EXPECT_NEAR(fast.volume, 12.0, 1e-7);
    EXPECT_EQ(fast.counts.faces, 6) << describe(fast.counts);
    EXPECT_EQ(fast.loops, 1);
    EXPECT_TRUE(fast.tagsKept);
    if (c.compare) {
      const Outcome full = fill(holed, tool, PK_boolean_unite, false);
      EXPECT_EQ(full.ways.loops, 0);
      EXPECT_EQ(fast.counts, full.counts) << describe(fast.counts);
      EXPECT_EQ(fast.names, full.names);
      ASSERT_EQ(fast.areas.size(), full.areas.size());
      for (std::size_t i = 0; i < fast.areas.size(); ++i)
        EXPECT_NEAR(fast.areas[i], full.areas[i], 1e-9);
    }
    EXPECT_TRUE(fast.valid);
    EXPECT_EQ(fast.broken, "");
  }
}

}  // namespace
}  // namespace fr::kernel_test
