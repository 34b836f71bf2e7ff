// Booleans: what bodies come out, what happens to the tools, which tags survive, and that a
// failed or rolled back boolean leaves the model as it was. Volumes come from the blocks'
// dimensions.

#include "KernelTestSupport.h"
#include "fixtures/ModelFixtures.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/PartFixtures.h"
#include "kernel/fr_boolean.h"
#include "kernel/pk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace fr::kernel_test {
namespace {

using fixtures::isLive;
using fixtures::isValidBody;
using fixtures::makeBox;
using fixtures::measuredVolume;

std::vector<PK_BODY_t> bodiesOf(PK_ERROR_code_t (*op)(PK_BODY_t, int, const PK_BODY_t*, int*,
                                                      PK_BODY_t**),
                                PK_BODY_t target, PK_BODY_t tool, PK_ERROR_code_t* err) {
  int n = -1;
  PK_BODY_t* bodies = nullptr;
  *err = op(target, 1, &tool, &n, &bodies);
  std::vector<PK_BODY_t> out;
  if (*err == PK_ERROR_no_errors) out.assign(bodies, bodies + n);
  PK_MEMORY_free(bodies);
  return out;
}

class BooleanTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(PK_SESSION_reset(), PK_ERROR_no_errors); }
};

// The target is the block [0, 2] x [0, 1] x [0, 1] (volume 2) in every row.
TEST_F(BooleanTest, Scenarios) {
  struct Scenario {
    const char* what;
    PK_ERROR_code_t (*op)(PK_BODY_t, int, const PK_BODY_t*, int*, PK_BODY_t**);
    double tool[6];
    std::vector<double> volumes;  // of the result bodies, target first
    bool bottomKept;              // the target's face at z = 0 is not touched
  } scenarios[] = {
      // A bar through the far end: the union grows by the bar's parts outside the block.
      {"unite overlapping",
       PK_BODY_unite_bodies,
       {1.5, 0.25, -1, 3, 0.75, 2},
       {2 + 1.5 * 0.5 * 3 - 0.5 * 0.5},
       false},
      {"unite apart", PK_BODY_unite_bodies, {3, 0, 0, 4, 1, 1}, {2, 1}, true},
      {"subtract a notch", PK_BODY_subtract_bodies, {1.5, -1, 0.5, 3, 2, 2}, {2 - 0.25}, true},
      {"subtract cutting in two",
       PK_BODY_subtract_bodies,
       {0.9, -1, -1, 1.1, 2, 2},
       {0.9, 0.9},
       false},
      {"subtract everything", PK_BODY_subtract_bodies, {-1, -1, -1, 3, 2, 2}, {}, false},
      {"subtract far away", PK_BODY_subtract_bodies, {5, 5, 5, 6, 6, 6}, {2}, true},
      {"intersect", PK_BODY_intersect_bodies, {1.5, 0.5, 0.5, 3, 2, 2}, {0.5 * 0.5 * 0.5}, false},
      {"intersect apart", PK_BODY_intersect_bodies, {5, 5, 5, 6, 6, 6}, {}, false},
  };
  for (const Scenario& s : scenarios) {
    SCOPED_TRACE(s.what);
    ASSERT_EQ(PK_SESSION_reset(), PK_ERROR_no_errors);
    const PK_BODY_t target = makeBox(0, 0, 0, 2, 1, 1);
    const PK_BODY_t tool =
        makeBox(s.tool[0], s.tool[1], s.tool[2], s.tool[3], s.tool[4], s.tool[5]);
    // Faces far from the tool keep their tags: the bottom face in the first rows.
    const PK_FACE_t bottom = fixtures::faceInPlane(target, 2, 0.0);
    PK_ERROR_code_t err = 0;
    const std::vector<PK_BODY_t> bodies = bodiesOf(s.op, target, tool, &err);
    ASSERT_EQ(err, PK_ERROR_no_errors);
    ASSERT_EQ(bodies.size(), s.volumes.size());
    EXPECT_FALSE(isLive(tool));
    EXPECT_EQ(isLive(target), !bodies.empty());
    for (size_t i = 0; i < bodies.size(); ++i) {
      EXPECT_EQ(bodies[i] == target, i == 0);
      EXPECT_NEAR(measuredVolume(bodies[i]), s.volumes[i], 1e-9);
      EXPECT_TRUE(isValidBody(bodies[i]));
      EXPECT_EQ(brokenInvariant(bodies[i]), "");
    }
    int parts = 0;
    ASSERT_EQ(PK_SESSION_ask_parts(&parts, nullptr), PK_ERROR_no_errors);
    EXPECT_EQ(parts, static_cast<int>(bodies.size()));
    if (s.bottomKept) {
      EXPECT_TRUE(isLive(bottom));
      EXPECT_EQ(fixtures::faceInPlane(target, 2, 0.0), bottom);
    }
  }
}

TEST_F(BooleanTest, UntouchedEntitiesKeepTagsAndAttributes) {
  // A pocket cut into the top: the four sides and the bottom are not touched; the top gets a
  // hole in it and keeps its tag, with its attribute.
  const PK_BODY_t target = makeBox(0, 0, 0, 2, 1, 1);
  const PK_FACE_t top = fixtures::faceInPlane(target, 2, 1.0);
  const std::vector<int> sides = {
      fixtures::faceInPlane(target, 0, 0.0), fixtures::faceInPlane(target, 0, 2.0),
      fixtures::faceInPlane(target, 1, 0.0), fixtures::faceInPlane(target, 1, 1.0),
      fixtures::faceInPlane(target, 2, 0.0)};
  const std::vector<int> edgesBefore = edges(target);
  const PK_ATTDEF_t def = fixtures::makeFaceAttdef("boolean-test");
  ASSERT_NE(def, 0);
  PK_ATTRIB_t attrib = 0;
  ASSERT_EQ(PK_ATTRIB_create_empty(top, def, &attrib), PK_ERROR_no_errors);
  ASSERT_EQ(PK_ATTRIB_set_string(attrib, 0, "top"), PK_ERROR_no_errors);

  const PK_BODY_t tool = makeBox(0.5, 0.25, 0.5, 1.5, 0.75, 2);
  PK_ERROR_code_t err = 0;
  const std::vector<PK_BODY_t> bodies = bodiesOf(PK_BODY_subtract_bodies, target, tool, &err);
  ASSERT_EQ(err, PK_ERROR_no_errors);
  ASSERT_EQ(bodies, std::vector<PK_BODY_t>{target});
  EXPECT_NEAR(measuredVolume(target), 2 - 0.25, 1e-9);
  const std::vector<int> after = faces(target);
  EXPECT_EQ(after.size(), 11u);  // 6 + a pocket's 4 walls and floor
  for (int f : sides) EXPECT_NE(std::find(after.begin(), after.end(), f), after.end());
  EXPECT_EQ(fixtures::faceInPlane(target, 2, 1.0), top);
  EXPECT_EQ(loopsOf(top).size(), 2u);
  PK_ATTRIB_t found = 0;
  ASSERT_EQ(PK_ENTITY_ask_first_attrib(top, def, &found), PK_ERROR_no_errors);
  char* text = nullptr;
  ASSERT_EQ(PK_ATTRIB_ask_string(found, 0, &text), PK_ERROR_no_errors);
  EXPECT_STREQ(text, "top");
  PK_MEMORY_free(text);
  // The block's twelve edges are all still there.
  const std::vector<int> edgesAfter = edges(target);
  for (int e : edgesBefore)
    EXPECT_NE(std::find(edgesAfter.begin(), edgesAfter.end(), e), edgesAfter.end());
}

TEST_F(BooleanTest, SheetsUniteIntoOne) {
  // Two overlapping squares in one plane join into one sheet of the union's area.
  const PK_BODY_t a = fixtures::makeRectSheet(0, 0, 2, 2, 0);
  const PK_BODY_t b = fixtures::makeRectSheet(1, 1, 3, 3, 0);
  PK_ERROR_code_t err = 0;
  const std::vector<PK_BODY_t> bodies = bodiesOf(PK_BODY_unite_bodies, a, b, &err);
  ASSERT_EQ(err, PK_ERROR_no_errors);
  ASSERT_EQ(bodies, std::vector<PK_BODY_t>{a});
  EXPECT_NEAR(fixtures::measuredArea(a), 7.0, 1e-9);
  PK_TOKEN_t type = 0;
  ASSERT_EQ(PK_BODY_ask_type(a, &type), PK_ERROR_no_errors);
  EXPECT_EQ(type, PK_BODY_type_sheet);
  // Subtracting a sheet that covers it leaves nothing.
  const PK_BODY_t cover = fixtures::makeRectSheet(-1, -1, 4, 4, 0);
  const std::vector<PK_BODY_t> none = bodiesOf(PK_BODY_subtract_bodies, a, cover, &err);
  ASSERT_EQ(err, PK_ERROR_no_errors);
  EXPECT_TRUE(none.empty());
  EXPECT_FALSE(isLive(a));
}

TEST_F(BooleanTest, BadInputChangesNothing) {
  const PK_BODY_t target = makeBox(0, 0, 0, 2, 1, 1);
  const PK_BODY_t tool = makeBox(1, 0, 0, 3, 1, 1);
  const std::vector<int> tags = allTags(target);
  const PK_FACE_t face = faces(tool).front();
  const PK_BODY_t dead = makeBox(0, 0, 0, 1, 1, 1);
  ASSERT_EQ(PK_ENTITY_delete(1, &dead), PK_ERROR_no_errors);
  struct Case {
    const char* what;
    PK_BODY_t target;
    int n;
    PK_BODY_t tools[2];
    PK_ERROR_code_t expected;
  } cases[] = {
      {"itself", target, 1, {target}, PK_ERROR_bad_value},
      {"tool twice", target, 2, {tool, tool}, PK_ERROR_bad_value},
      {"no tool", target, 0, {}, PK_ERROR_bad_value},
      {"dead tool", target, 1, {dead}, PK_ERROR_dead_tag},
      {"face for tool", target, 1, {face}, PK_ERROR_wrong_class},
      {"null target", 0, 1, {tool}, PK_ERROR_null_tag},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int n = -1;
    EXPECT_EQ(PK_BODY_unite_bodies(c.target, c.n, c.tools, &n, nullptr), c.expected);
    EXPECT_EQ(n, -1);
    EXPECT_EQ(allTags(target), tags);
    EXPECT_TRUE(isLive(tool));
  }
  EXPECT_EQ(PK_BODY_unite_bodies(target, 1, &tool, nullptr, nullptr), PK_ERROR_null_arg);
  PK_BODY_boolean_o_t options;
  options.function = 12345;
  PK_boolean_r_t results;
  EXPECT_EQ(PK_BODY_boolean_2(target, 1, &tool, &options, nullptr, &results), PK_ERROR_bad_value);
  EXPECT_EQ(allTags(target), tags);
}

// A damaged block whose shell holds a second face lying on its top face, and a block standing
// on that top. After the intersections the standing block's bottom stands for both, so the
// block made again of its faces' pieces holds one face twice: the library's classifier would
// keep memory for good on it (the sanitized run fails at exit). Each boolean fails instead,
// with the model as it was.
TEST_F(BooleanTest, ABlockOverlappingItselfFailsAndKeepsNothing) {
  std::vector<int> read;
  ASSERT_EQ(receivePart(std::string(FR_TEST_DATA_DIR) + "/brep/overlapping_top_face.brep", &read),
            PK_ERROR_no_errors);
  ASSERT_EQ(read.size(), 2u);
  const PK_BODY_t target = read[0], tool = read[1];
  const std::vector<int> tags = allTags(target);
  const auto boolean = [&](PK_TOKEN_t function, PK_TOKEN_t glue, bool merge) {
    PK_BODY_boolean_o_t options;
    options.function = function;
    options.glue = glue;
    PK_boolean_r_t r;
    PK_LOGICAL_t merged = PK_LOGICAL_false;
    const PK_ERROR_code_t err =
        merge ? FR_KERNEL_BODY_boolean_merge(target, 1, &tool, &options, &r, &merged)
              : PK_BODY_boolean_2(target, 1, &tool, &options, nullptr, &r);
    PK_boolean_r_f(&r);
    return err;
  };
  struct Case {
    const char* what;
    std::function<PK_ERROR_code_t()> run;
  } cases[] = {
      {"unite", [&] { return boolean(PK_boolean_unite, PK_boolean_glue_none, false); }},
      {"glued unite, merged",
       [&] { return boolean(PK_boolean_unite, PK_boolean_glue_coincident, true); }},
      {"subtract", [&] { return boolean(PK_boolean_subtract, PK_boolean_glue_none, false); }},
      {"intersect", [&] { return boolean(PK_boolean_intersect, PK_boolean_glue_none, false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.run(), PK_ERROR_modeller_failure);
    EXPECT_EQ(allTags(target), tags);
    EXPECT_TRUE(isLive(tool));
  }
}

TEST_F(BooleanTest, RollbackOnAndOff) {
  // With rollback on, going back to a mark undoes a subtraction that cut the block in two:
  // the tool, the target's tags and its volume return, the second piece vanishes.
  const PK_BODY_t target = makeBox(0, 0, 0, 2, 1, 1);
  const PK_BODY_t tool = makeBox(0.9, -1, -1, 1.1, 2, 2);
  const std::vector<int> tags = allTags(target);
  PK_PARTITION_t partition = 0;
  ASSERT_EQ(PK_ENTITY_ask_partition(target, &partition), PK_ERROR_no_errors);
  PK_PMARK_t mark = 0;
  ASSERT_EQ(PK_PARTITION_make_pmark(partition, &mark), PK_ERROR_no_errors);
  PK_ERROR_code_t err = 0;
  const std::vector<PK_BODY_t> pieces = bodiesOf(PK_BODY_subtract_bodies, target, tool, &err);
  ASSERT_EQ(err, PK_ERROR_no_errors);
  ASSERT_EQ(pieces.size(), 2u);
  ASSERT_EQ(PK_PMARK_goto(mark, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
            PK_ERROR_no_errors);
  EXPECT_EQ(allTags(target), tags);
  EXPECT_NEAR(measuredVolume(target), 2.0, 1e-12);
  EXPECT_TRUE(isLive(tool));
  EXPECT_FALSE(isLive(pieces[1]));

  // With rollback off the callers try on copies first; the copies' boolean leaves the
  // originals alone and the copies can be deleted.
  ASSERT_EQ(PK_SESSION_set_rollback_on(PK_LOGICAL_false), PK_ERROR_no_errors);
  PK_BODY_t targetCopy = 0, toolCopy = 0;
  ASSERT_EQ(PK_ENTITY_copy(target, &targetCopy), PK_ERROR_no_errors);
  ASSERT_EQ(PK_ENTITY_copy(tool, &toolCopy), PK_ERROR_no_errors);
  const std::vector<PK_BODY_t> trial =
      bodiesOf(PK_BODY_subtract_bodies, targetCopy, toolCopy, &err);
  ASSERT_EQ(err, PK_ERROR_no_errors);
  EXPECT_EQ(trial.size(), 2u);
  ASSERT_EQ(PK_ENTITY_delete(static_cast<int>(trial.size()), trial.data()), PK_ERROR_no_errors);
  EXPECT_EQ(allTags(target), tags);
  EXPECT_TRUE(isLive(tool));
  int parts = 0;
  ASSERT_EQ(PK_SESSION_ask_parts(&parts, nullptr), PK_ERROR_no_errors);
  EXPECT_EQ(parts, 2);
  // The real change works as well with rollback off.
  const std::vector<PK_BODY_t> real = bodiesOf(PK_BODY_subtract_bodies, target, tool, &err);
  ASSERT_EQ(err, PK_ERROR_no_errors);
  EXPECT_EQ(real.size(), 2u);
  EXPECT_EQ(real.front(), target);
}

TEST_F(BooleanTest, FullRecordForm) {
  // The record form with the caller's fields, as a projection union fills it.
  const PK_BODY_t a = fixtures::makeRectSheet(0, 0, 1, 1, 0);
  const PK_BODY_t b = fixtures::makeRectSheet(1, 0, 2, 1, 0);
  PK_BODY_boolean_o_t options;
  options.o_t_version = 9;
  options.function = PK_boolean_unite;
  options.tolerance = 1.0e-5;
  PK_TOPOL_track_r_t tracking;
  PK_boolean_r_t results;
  ASSERT_EQ(PK_BODY_boolean_2(a, 1, &b, &options, &tracking, &results), PK_ERROR_no_errors);
  EXPECT_EQ(results.result, PK_boolean_result_success);
  ASSERT_EQ(results.n_bodies, 1);
  EXPECT_EQ(results.bodies[0], a);
  EXPECT_NEAR(fixtures::measuredArea(a), 2.0, 1e-9);
  PK_boolean_r_f(&results);
  PK_TOPOL_track_r_f(&tracking);
  EXPECT_EQ(results.bodies, nullptr);
}

TEST_F(BooleanTest, SewingSheets) {
  // The six faces of a unit cube sew into one solid of volume 1 looking outwards; the first
  // sheet's face keeps its tag, the other sheets are consumed.
  const std::vector<PK_BODY_t> sheets = fixtures::makeBoxFaceSheets(1.0);
  ASSERT_EQ(sheets.size(), 6u);
  const PK_FACE_t firstFace = faces(sheets[0]).front();
  int n = 0;
  PK_BODY_t* sewn = nullptr;
  ASSERT_EQ(PK_BODY_sew_bodies(6, sheets.data(), 1e-4, nullptr, &n, &sewn), PK_ERROR_no_errors);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(sewn[0], sheets[0]);
  PK_TOKEN_t type = 0;
  ASSERT_EQ(PK_BODY_ask_type(sewn[0], &type), PK_ERROR_no_errors);
  EXPECT_EQ(type, PK_BODY_type_solid);
  EXPECT_NEAR(measuredVolume(sewn[0]), 1.0, 1e-12);
  EXPECT_TRUE(isValidBody(sewn[0]));
  EXPECT_EQ(countsOf(sewn[0]).edges, 12);
  const std::vector<int> after = faces(sewn[0]);
  EXPECT_NE(std::find(after.begin(), after.end(), firstFace), after.end());
  for (size_t i = 1; i < sheets.size(); ++i) EXPECT_FALSE(isLive(sheets[i]));
  PK_MEMORY_free(sewn);

  // Sheets too far apart to sew stay apart; asked for one body, the call fails and changes
  // nothing.
  const PK_BODY_t a = fixtures::makeRectSheet(0, 0, 1, 1, 0);
  const PK_BODY_t b = fixtures::makeRectSheet(1.01, 0, 2, 1, 0);
  const PK_BODY_t pair[] = {a, b};
  const std::vector<int> tagsA = allTags(a), tagsB = allTags(b);
  PK_BODY_sew_bodies_o_t one;
  one.allow_disjoint_result = PK_LOGICAL_false;
  EXPECT_EQ(PK_BODY_sew_bodies(2, pair, 1e-4, &one, &n, nullptr), PK_ERROR_modeller_failure);
  EXPECT_EQ(allTags(a), tagsA);
  EXPECT_EQ(allTags(b), tagsB);
  ASSERT_EQ(PK_BODY_sew_bodies(2, pair, 1e-4, nullptr, &n, nullptr), PK_ERROR_no_errors);
  EXPECT_EQ(n, 2);
  // Within the gap they sew into one sheet.
  const PK_BODY_t c = fixtures::makeRectSheet(0, 0, 1, 1, 0);
  const PK_BODY_t d = fixtures::makeRectSheet(1.00001, 0, 2, 1, 0);
  const PK_BODY_t near[] = {c, d};
  ASSERT_EQ(PK_BODY_sew_bodies(2, near, 1e-4, &one, &n, nullptr), PK_ERROR_no_errors);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(countsOf(c).edges, 7);
  const PK_BODY_t solid = makeBox(0, 0, 0, 1, 1, 1);
  EXPECT_EQ(PK_BODY_sew_bodies(1, &solid, 1e-4, nullptr, &n, nullptr), PK_ERROR_wrong_class);
  EXPECT_EQ(PK_BODY_sew_bodies(1, &c, 0, nullptr, &n, nullptr), PK_ERROR_bad_value);
}

// The older knitting routines: a tag list of sheets, the pattern and the sheets to turn over
// (never the first), turning them (NEGENT) and knitting them into the first.
TEST_F(BooleanTest, KnittingWithTheOlderRoutines) {
  const auto tagList = [](const std::vector<PK_BODY_t>& tags) {
    int fail = -1;
    KI_tag_t list = 0;
    CRLIST(KI_list_type_tag, &list, &fail);
    EXPECT_EQ(fail, 0);
    PTTGLI(list, static_cast<int>(tags.size()), tags.data(), &fail);
    EXPECT_EQ(fail, 0);
    return list;
  };
  const auto tagsIn = [](KI_tag_t list) {
    int fail = -1, n = 0;
    KI_list_length(list, &n, &fail);
    std::vector<KI_tag_t> tags(n);
    if (n > 0) GTTGLI(list, 1, n, tags.data(), &fail);
    std::sort(tags.begin(), tags.end());
    return tags;
  };
  struct Case {
    const char* what;
    std::vector<PK_BODY_t> sheets;
    std::vector<int> turned;  // indices of the sheets turned over before knitting
    PK_TOKEN_t type;          // of the knitted body
    double amount;            // its area (sheet) or volume (solid)
  };
  std::vector<Case> cases;
  cases.push_back({"two squares side by side",
                   {fixtures::makeRectSheet(0, 0, 1, 1, 0), fixtures::makeRectSheet(1, 0, 2, 1, 0)},
                   {1},
                   PK_BODY_type_sheet,
                   2.0});
  cases.push_back(
      {"the faces of a cube", fixtures::makeBoxFaceSheets(1.0), {2, 5}, PK_BODY_type_solid, 1.0});
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<PK_BODY_t> expected;
    for (int i : c.turned) {
      ASSERT_EQ(PK_BODY_reverse_orientation(c.sheets[i]), PK_ERROR_no_errors);
      expected.push_back(c.sheets[i]);
    }
    std::sort(expected.begin(), expected.end());
    int fail = -1;
    KI_tag_t pattern = 0, toReverse = 0;
    CRKNPA(tagList(c.sheets), &pattern, &toReverse, &fail);
    ASSERT_EQ(fail, 0);
    const std::vector<KI_tag_t> reverse = tagsIn(toReverse);
    EXPECT_EQ(reverse, expected);
    for (KI_tag_t body : reverse) {
      NEGENT(body, &fail);
      ASSERT_EQ(fail, 0);
    }
    KNITEN(pattern, KI_knit_sew, c.sheets[0], &fail);
    ASSERT_EQ(fail, 0);
    PK_TOKEN_t type = 0;
    ASSERT_EQ(PK_BODY_ask_type(c.sheets[0], &type), PK_ERROR_no_errors);
    EXPECT_EQ(type, c.type);
    EXPECT_NEAR(type == PK_BODY_type_solid ? measuredVolume(c.sheets[0])
                                           : fixtures::measuredArea(c.sheets[0]),
                c.amount, 1e-9);
    EXPECT_TRUE(isValidBody(c.sheets[0]));
    for (size_t i = 1; i < c.sheets.size(); ++i) EXPECT_FALSE(isLive(c.sheets[i]));
  }
  int fail = -1;
  NEGENT(0, &fail);
  EXPECT_EQ(fail, PK_ERROR_null_tag);
}

// IMPRNT: a bar [1, 3] x [0.25, 0.75] x [0.5, 2] standing through the top and the end x = 2
// of the block [0, 2] x [0, 1] x [0, 1] meets its boundary along six lines (one across each
// of the bar's four sides where it enters the top or the end, two more where its bottom and
// its side x = 1 cross them): six new edges on each, in pairs along the same line.
TEST_F(BooleanTest, OlderImprintPairsTheEdges) {
  const PK_BODY_t block = makeBox(0, 0, 0, 2, 1, 1);
  const PK_BODY_t bar = makeBox(1, 0.25, 0.5, 3, 0.75, 2);
  int fail = -1;
  KI_tag_t onBlock = 0, onBar = 0;
  IMPRNT(block, bar, 0, nullptr, &onBlock, &onBar, &fail);
  ASSERT_EQ(fail, 0);
  int n = 0, m = 0;
  KI_list_length(onBlock, &n, &fail);
  KI_list_length(onBar, &m, &fail);
  ASSERT_EQ(n, 6);
  ASSERT_EQ(m, 6);
  std::vector<KI_tag_t> a(n), b(m);
  GTTGLI(onBlock, 1, n, a.data(), &fail);
  GTTGLI(onBar, 1, m, b.data(), &fail);
  for (int i = 0; i < n; ++i) {
    PK_BOX_t boxA{}, boxB{};
    ASSERT_EQ(PK_TOPOL_find_box(a[i], &boxA), PK_ERROR_no_errors);
    ASSERT_EQ(PK_TOPOL_find_box(b[i], &boxB), PK_ERROR_no_errors);
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(boxA.coord[k], boxB.coord[k], 1e-9);
  }
  EXPECT_NEAR(measuredVolume(block), 2, 1e-9);  // imprinting cuts nothing
  EXPECT_TRUE(isValidBody(block));
  EXPECT_TRUE(isValidBody(bar));
}

TEST_F(BooleanTest, TurningBodiesAndEdges) {
  // Inside out and back: the volume's sign follows, every tag stays.
  const PK_BODY_t block = makeBox(0, 0, 0, 2, 1, 1);
  const std::vector<int> tags = allTags(block);
  ASSERT_EQ(PK_BODY_reverse_orientation(block), PK_ERROR_no_errors);
  EXPECT_NEAR(measuredVolume(block), -2.0, 1e-12);
  EXPECT_EQ(brokenInvariant(block), "");
  ASSERT_EQ(PK_BODY_reverse_orientation(block), PK_ERROR_no_errors);
  EXPECT_NEAR(measuredVolume(block), 2.0, 1e-12);

  // A reversed edge keeps its tag; its ends swap and the fin in each face changes sense.
  const PK_EDGE_t edge = edges(block).front();
  PK_VERTEX_t before[2], after[2];
  ASSERT_EQ(PK_EDGE_ask_vertices(edge, before), PK_ERROR_no_errors);
  auto sensesByFace = [](PK_EDGE_t e) {
    std::vector<std::pair<PK_FACE_t, PK_LOGICAL_t>> out;
    for (PK_FIN_t fin : finsOfEdge(e)) {
      PK_FACE_t face = 0;
      PK_LOGICAL_t positive = 0;
      EXPECT_EQ(PK_FIN_ask_face(fin, &face), PK_ERROR_no_errors);
      EXPECT_EQ(PK_FIN_is_positive(fin, &positive), PK_ERROR_no_errors);
      out.emplace_back(face, positive);
    }
    std::sort(out.begin(), out.end());
    return out;
  };
  const auto sensesBefore = sensesByFace(edge);
  ASSERT_EQ(sensesBefore.size(), 2u);
  ASSERT_EQ(PK_EDGE_reverse(edge), PK_ERROR_no_errors);
  ASSERT_EQ(PK_EDGE_ask_vertices(edge, after), PK_ERROR_no_errors);
  EXPECT_EQ(after[0], before[1]);
  EXPECT_EQ(after[1], before[0]);
  const auto sensesAfter = sensesByFace(edge);
  ASSERT_EQ(sensesAfter.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(sensesAfter[i].first, sensesBefore[i].first);
    EXPECT_NE(sensesAfter[i].second, sensesBefore[i].second);
  }
  EXPECT_EQ(allTags(block).size(), tags.size());
  EXPECT_TRUE(isValidBody(block));
  EXPECT_EQ(brokenInvariant(block), "");
  EXPECT_NEAR(measuredVolume(block), 2.0, 1e-12);

  // A wire whose middle edge runs backwards: propagating from the first edge turns it.
  const PK_BODY_t wire = fixtures::makePolyline({0, 0, 0, 1, 0, 0, 1, 1, 0, 2, 1, 0}, {1});
  const std::vector<int> wireEdges = edges(wire);
  ASSERT_EQ(wireEdges.size(), 3u);
  PK_EDGE_t first = 0;
  for (PK_EDGE_t e : wireEdges) {
    PK_VERTEX_t v[2];
    ASSERT_EQ(PK_EDGE_ask_vertices(e, v), PK_ERROR_no_errors);
    const PK_VECTOR_t p = positionOf(v[0]);
    if (p.coord[0] == 0 && p.coord[1] == 0) first = e;
  }
  ASSERT_NE(first, 0);
  ASSERT_EQ(PK_EDGE_propagate_orientation(first), PK_ERROR_no_errors);
  EXPECT_EQ(edges(wire), wireEdges);
  int starts = 0;
  for (PK_EDGE_t e : edges(wire)) {
    PK_VERTEX_t v[2];
    ASSERT_EQ(PK_EDGE_ask_vertices(e, v), PK_ERROR_no_errors);
    const PK_VECTOR_t a = positionOf(v[0]), b = positionOf(v[1]);
    // Along the chain (0,0) -> (1,0) -> (1,1) -> (2,1) every step goes up in x + y.
    EXPECT_LT(a.coord[0] + a.coord[1], b.coord[0] + b.coord[1]);
    ++starts;
  }
  EXPECT_EQ(starts, 3);
  EXPECT_EQ(PK_EDGE_propagate_orientation(edges(block).front()), PK_ERROR_wrong_class);
}

TEST_F(BooleanTest, EveryChangeGoesBackToAMark) {
  // Each change made under a mark and undone: the body's shape (to the byte), its tags and
  // the session's parts are as before.
  struct Case {
    const char* what;
    std::function<PK_ERROR_code_t(PK_BODY_t)> change;
  } cases[] = {
      {"subtract",
       [](PK_BODY_t b) {
         const PK_BODY_t tool = fixtures::makeBar(1, 0.5, 0.2, -1, 2);
         int n = 0;
         return PK_BODY_subtract_bodies(b, 1, &tool, &n, nullptr);
       }},
      {"section",
       [](PK_BODY_t b) {
         PK_section_r_t r;
         const PK_ERROR_code_t err = PK_BODY_section_with_surf(
             b, fixtures::makePlane(1, 0, 0, 1, 0, 0), nullptr, nullptr, &r);
         PK_section_r_f(&r);
         return err;
       }},
      {"imprint",
       [](PK_BODY_t b) {
         PK_imprint_r_t r;
         const PK_ERROR_code_t err =
             PK_BODY_imprint_body(b, makeBox(0.5, -1, 0.5, 1.5, 2, 2), nullptr, &r);
         PK_imprint_r_f(&r);
         return err;
       }},
      {"taper",
       [](PK_BODY_t b) {
         const PK_FACE_t side = fixtures::faceInPlane(b, 0, 2);
         const PK_EDGE_t edge = fixtures::edgeAt(b, 2, 0.5, 0);
         return PK_FACE_taper(1, &side, &edge, PK_VECTOR_t{{0, 0, 1}}, 0.1, 1e-3, nullptr);
       }},
      {"transform",
       [](PK_BODY_t b) {
         PK_TRANSF_t t = 0;
         PK_TRANSF_create_translation(PK_VECTOR_t{{1, 2, 3}}, &t);
         return PK_BODY_transform(b, t, 1e-4);
       }},
      {"reverse an edge", [](PK_BODY_t b) { return PK_EDGE_reverse(edges(b).front()); }},
      {"delete a face and cover the opening",
       [](PK_BODY_t b) {
         const PK_FACE_t top = fixtures::faceInPlane(b, 2, 1);
         int n = 0;
         return PK_FACE_delete(1, &top, PK_FACE_heal_cover, PK_LOGICAL_true, PK_LOGICAL_false, &n,
                               nullptr, nullptr);
       }},
      {"replace a surface",
       [](PK_BODY_t b) {
         const PK_FACE_t top = fixtures::faceInPlane(b, 2, 1);
         const PK_SURF_t raised = fixtures::makePlane(0, 0, 1.5, 0, 0, 1);
         const PK_LOGICAL_t sense = PK_LOGICAL_true;
         PK_TOKEN_t check = 0;
         return PK_FACE_replace_surfs_3(1, &top, &raised, &sense, 1e-5, nullptr, nullptr, &check);
       }},
      {"split an edge",
       [](PK_BODY_t b) {
         PK_VERTEX_t vertex = 0;
         PK_EDGE_t edge = 0;
         return PK_EDGE_euler_split(edges(b).front(), PK_LOGICAL_false, &vertex, &edge);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(PK_SESSION_reset(), PK_ERROR_no_errors);
    const PK_BODY_t body = makeBox(0, 0, 0, 2, 1, 1);
    const std::string text = fixtures::brepText(body);
    const std::vector<int> tags = allTags(body);
    const std::vector<int> parts =
        listOf([](int* n, int** p) { return PK_SESSION_ask_parts(n, p); });
    PK_PARTITION_t partition = 0;
    ASSERT_EQ(PK_ENTITY_ask_partition(body, &partition), PK_ERROR_no_errors);
    PK_PMARK_t mark = 0;
    ASSERT_EQ(PK_PARTITION_make_pmark(partition, &mark), PK_ERROR_no_errors);
    ASSERT_EQ(c.change(body), PK_ERROR_no_errors);
    EXPECT_NE(fixtures::brepText(body), text);
    ASSERT_EQ(PK_PMARK_goto(mark, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
              PK_ERROR_no_errors);
    EXPECT_EQ(fixtures::brepText(body), text);
    EXPECT_EQ(allTags(body), tags);
    EXPECT_EQ(listOf([](int* n, int** p) { return PK_SESSION_ask_parts(n, p); }), parts);
  }
}

}  // namespace
}  // namespace fr::kernel_test
