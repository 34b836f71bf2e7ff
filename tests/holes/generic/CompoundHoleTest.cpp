// Compound holes: the templates, the matcher and the records, on parts built with known
// dimensions (through the core's flat interface, as a host sees them) and on a scripted hole
// source where the matcher's own rules are at stake.

#include "../HoleTestSupport.h"
#include "CompoundHoleTestSupport.h"
#include "base/geometry/FRConstants.h"
#include "core/api/AfrCompHoles.h"
#include "fixtures/HoleFixtures.h"
#include "fixtures/Numbers.h"
#include "holes/FRHoleLibrary.h"
#include "holes/generic/FRCompHole.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace fr::holes_test {
namespace {

using namespace fr::fixtures;

using fr::fixtures::kPi;
double Rad(double degrees) { return degrees * kPi / 180.0; }

const HolePlate kPlate;  // 0.1 x 0.1 x 0.02, hole at (0.05, 0.05)

using namespace fr::comphole_test;

class CompoundHole : public HoleTest {
 protected:
  // Recognises the part's holes into chains and matches them with the default templates;
  // answers the count found.
  static int Match(int body, Results& r, Lists& lists) {
    EXPECT_TRUE(FRHoleRecognizeHoles(body, r.features, nullptr).ok());
    EXPECT_TRUE(FRHoleCreateChains(r.features, r.chains, nullptr).ok());
    if (!lists.templates) {
      EXPECT_EQ(afr_make_default_comphole_templates(lists.templates), 1);
    }
    return afr_extract_compholes(r.chains, nullptr, lists.found, lists.templates);
  }
};

struct Built {
  const char* description;
  int (*make)();
  const char* name;
  std::map<std::string, double> parameters;
};

// Parameter values from how each part was built: counterbore r 0.009 x 0.006 over r 0.005;
// 90 degree countersink from r 0.01 at the top over r 0.005; counterdrill r 0.007 x 0.006,
// 118 degree cone down to r 0.004; drill r 0.005 x 0.015 with a 118 degree point.
const double kCdCone = (0.007 - 0.004) / std::tan(Rad(59.0));
const Built kBuilt[] = {
    {"counterbored through",
     [] { return makeCounterboredPlate(kPlate, 0.005, 0.009, 0.006); },
     "HOLECTRBORE",
     {{"BD", 0.018}, {"BT", 0.006}, {"HD", 0.010}, {"HT", 0.014}}},
    {"countersunk through",
     [] { return makeCountersunkPlate(kPlate, 0.005, 0.010, 90.0); },
     "HOLE",
     {{"CT", 0.005}, {"CD", 0.020}, {"HD", 0.010}, {"HT", 0.015}}},
    {"counterdrilled through",
     [] { return makeCounterdrilledPlate(kPlate, 0.004, 0.007, 0.006, 118.0); },
     "HOLECTRBORE",
     {{"HD", 0.008}, {"HT", 0.020 - 0.006 - kCdCone}, {"AT", 0.0}, {"DD", 0.014}, {"DT", 0.006}}},
    {"drilled blind",
     [] { return makeDrilledHolePlate(kPlate, 0.005, 0.015, 118.0); },
     "HOLE",
     {{"HD", 0.010}, {"HT", 0.015}, {"AT", 0.005 / std::tan(Rad(59.0))}, {"AA", Rad(59.0)}}},
};

TEST_F(CompoundHole, BuiltPartsMatchTheirTemplatesWithTheirDimensions) {
  for (const Built& b : kBuilt) {
    SCOPED_TRACE(b.description);
    const int body = b.make();
    ASSERT_NE(body, 0);
    Lists lists;
    Results r;
    ASSERT_EQ(Match(body, r, lists), 1);
    EXPECT_EQ(NameOf(lists.found, 0), b.name);
    ExpectParameters(lists.found, 0, b.parameters);
    double dir[3] = {0, 0, 0};
    ASSERT_EQ(afr_get_comphole_dir(lists.found, 0, dir), 1);
    EXPECT_NEAR(dir[2], -1.0, 1e-9) << "read from the entry down";
  }
}

TEST_F(CompoundHole, CounterboreRecordReadsBackAsTheHostSeesIt) {
  const int body = makeCounterboredPlate(kPlate, 0.005, 0.009, 0.006);
  Results r;
  Lists lists;
  ASSERT_EQ(Match(body, r, lists), 1);
  EXPECT_EQ(afr_get_comphole_memcount(lists.found, 0), 2);
  char* text = afr_get_comphole_params(lists.found, 0);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text,
               "6#Name#HOLECTRBORE#Basic Feature Ids# 0  0  "
               "#HT#0.014000#HD#0.010000#BT#0.006000#BD#0.018000");
  EXPECT_EQ(afr_del_param_string(text), 1);
  // The hole library has no feature ids; indices outside the lists fail.
  EXPECT_EQ(afr_get_comphole_memberID(lists.found, 0, 0, FR_HOLE_PREPROCESSOR_GHL), -1);
  EXPECT_EQ(afr_get_comphole_memcount(lists.found, 1), 0);
  EXPECT_EQ(afr_get_comphole_params(lists.found, 1), nullptr);
  double value = 0.0;
  char name[8];
  EXPECT_EQ(afr_get_comphole_parameter(lists.found, 0, 0, name, sizeof name, value), 0);
  EXPECT_EQ(afr_get_comphole_parameter(lists.found, 0, 5, name, sizeof name, value), 0);
}

TEST_F(CompoundHole, PlainAndTaperedHolesHaveNoDefaultTemplate) {
  for (int (*make)() : {+[] { return makeThroughHolePlate(kPlate, 0.005); },
                        +[] { return makeTaperedHolePlate(kPlate, 0.005, 2.0); }}) {
    Lists lists;
    Results r;
    EXPECT_EQ(Match(make(), r, lists), 0);
    ASSERT_NE(lists.found, nullptr) << "an empty list is still handed back";
  }
}

TEST_F(CompoundHole, FlatInterfaceRefusesBadHandlesAndKeepsTheCallersMemorySafe) {
  Lists lists;
  // Unknown types are skipped; the "2" form appends, the other starts a new list.
  int types[] = {13, 0, 12};
  const char* names[] = {"A", "B", "C"};
  ASSERT_EQ(afr_make_default_comphole_templates(lists.templates, 3, types, names), 1);
  void* t = nullptr;
  const char* name = nullptr;
  ASSERT_EQ(afr_get_comphole_template(lists.templates, 0, t, name), 1);
  EXPECT_STREQ(name, "C");
  EXPECT_EQ(afr_get_comphole_template(lists.templates, 1, t, name), 0);
  EXPECT_EQ(afr_make_default_comphole_templates2(lists.templates, 3, types, names), 1);
  EXPECT_EQ(afr_get_comphole_template(lists.templates, 1, t, name), 1);

  const int body = makeCounterboredPlate(kPlate, 0.005, 0.009, 0.006);
  Results r;
  ASSERT_TRUE(FRHoleRecognizeHoles(body, r.features, nullptr).ok());
  ASSERT_TRUE(FRHoleCreateChains(r.features, r.chains, nullptr).ok());
  // A source kind that does not exist, and an empty template list, leave results alone.
  void* untouched = &lists;
  EXPECT_EQ(afr_extract_compholes(&r.chains, nullptr, untouched, lists.templates,
                                  static_cast<FR_HOLE_PREPROCESSOR>(3)),
            0);
  void* empty = nullptr;
  int none[] = {0};
  ASSERT_EQ(afr_make_default_comphole_templates(empty, 0, none, names), 1);
  testing::internal::CaptureStdout();
  EXPECT_EQ(afr_extract_compholes(r.chains, nullptr, untouched, empty), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "No compound hole template available\n");
  EXPECT_EQ(untouched, &lists);
  // Deleting clears the caller's pointer, so a second delete is refused, not a double free.
  EXPECT_EQ(afr_delete_comphole_templates(empty), 1);
  EXPECT_EQ(empty, nullptr);
  EXPECT_EQ(afr_delete_comphole_templates(empty), 0);

  ASSERT_EQ(afr_delete_comphole_templates(lists.templates), 1);
  ASSERT_EQ(afr_make_default_comphole_templates(lists.templates), 1);
  ASSERT_EQ(afr_extract_compholes(r.chains, nullptr, lists.found, lists.templates), 1);
  // A short buffer gets a terminated prefix of the name.
  char shortName[5];
  std::memset(shortName, 'x', sizeof shortName);
  ASSERT_EQ(afr_get_comphole_name(lists.found, 0, shortName, sizeof shortName), 1);
  EXPECT_STREQ(shortName, "HOLE");
  // A string parameter read by value is the caller's own copy.
  void* record = (*static_cast<FRCompHoleList*>(lists.found))[0].get();
  char text[] = "M10";
  FRCompHoleParamValue v;
  v.kind = 3;
  v.value.s = text;
  ASSERT_EQ(afr_set_comphole_params(record, "THREAD", v), 1);
  EXPECT_EQ(afr_set_comphole_params(nullptr, "THREAD", v), 0);
  FRCompHoleParamValue read;
  char pname[16] = {};
  ASSERT_EQ(afr_get_comphole_parameter(lists.found, 0, 1, pname, sizeof pname, read), 1);
  EXPECT_STREQ(pname, "THREAD");
  ASSERT_EQ(read.kind, 3);
  (void)afr_delete_compholes(lists.found);
  lists.found = nullptr;
  EXPECT_STREQ(read.value.s, "M10");
  EXPECT_EQ(afr_del_param_string(read.value.s), 1);
}

// The faces of the hole at the plate's middle: everything within the counterbore's radius.
std::vector<int> HoleFaces(int body, double radius) {
  return FacesWhere(MOD_BODY(body), Within(0, 0.05 - radius - 1e-6, 0.05 + radius + 1e-6));
}

TEST_F(CompoundHole, HostTemplateFromAnExampleHolesFaces) {
  const int example = makeCounterboredPlate(kPlate, 0.005, 0.009, 0.006);
  const std::vector<int> faces = HoleFaces(example, 0.009);
  ASSERT_EQ(faces.size(), 3u);  // counterbore wall, step, drilled wall
  Lists lists;
  lists.templates = nullptr;
  EXPECT_EQ(afr_make_user_comphole_templates2(lists.templates, "MYBORE", ListOf(faces), 1), 0)
      << "no list given";
  int types[] = {10};
  const char* names[] = {"UNUSED"};
  ASSERT_EQ(afr_make_default_comphole_templates(lists.templates, 0, types, names), 1);
  ASSERT_EQ(afr_make_user_comphole_templates2(lists.templates, "MYBORE", ListOf(faces), 1), 1);
  void* made = nullptr;
  const char* name = nullptr;
  ASSERT_EQ(afr_get_comphole_template(lists.templates, 0, made, name), 1);
  EXPECT_STREQ(name, "MYBORE");
  std::vector<std::string> symbols;
  for (int s : static_cast<FRCompHoleTemplate*>(made)->GetSymbols()) {
    symbols.emplace_back(FRCompHoleSymbolTable::Name(s));
  }
  // Three symbols per segment: the edge at its first end, its shape, the edge at its last.
  ASSERT_EQ(symbols.size(), 6u);
  EXPECT_EQ(symbols[1], "CYL");
  EXPECT_EQ(symbols[4], "CYL");

  // The example's own part, and a part built the same way with other sizes, match it.
  for (int body : {example, makeCounterboredPlate(kPlate, 0.004, 0.008, 0.005)}) {
    Results parts;
    ASSERT_TRUE(FRHoleRecognizeHoles(body, parts.features, nullptr).ok());
    ASSERT_TRUE(FRHoleCreateChains(parts.features, parts.chains, nullptr).ok());
    void* found = nullptr;
    EXPECT_EQ(afr_extract_compholes(parts.chains, nullptr, found, lists.templates), 1);
    EXPECT_EQ(NameOf(found, 0), "MYBORE");
    EXPECT_EQ(afr_get_comphole_memcount(found, 0), 2);
    (void)afr_delete_compholes(found);
  }

  // Faces that are not exactly one hole give no template.
  const int before =
      static_cast<int>(static_cast<FRCompHoleTemplateList*>(lists.templates)->size());
  std::vector<int> withTop = faces;
  for (int f : FacesWhere(MOD_BODY(example), Within(2, 0.02 - 1e-6, 0.02 + 1e-6)))
    withTop.push_back(f);
  EXPECT_EQ(afr_make_user_comphole_templates2(lists.templates, "X", ListOf(withTop), 1), 0);
  EXPECT_EQ(afr_make_user_comphole_templates2(lists.templates, "X", ListOf({faces[0]}), 1), 0);
  EXPECT_EQ(static_cast<int>(static_cast<FRCompHoleTemplateList*>(lists.templates)->size()),
            before);
}

// Host functions of a symbol template: the check sees the candidates, the parameter
// function writes onto the new record.
int checkCalls = 0;
int checkAnswer = 1;
int HostCheck(void* members) {
  ++checkCalls;
  void* hole = nullptr;
  double r1 = 0, r2 = 0, a = 0, d = 0;
  if (!afr_get_hole_in_chain(members, 1, hole) || !afr_get_hole_params(hole, r1, r2, a, d))
    return 0;
  return checkAnswer && std::fabs(r1 - 0.005) < 1e-9 ? 1 : 0;
}
int HostParams(void* record) {
  void* hole = nullptr;
  double r1 = 0, r2 = 0, a = 0, d = 0;
  (void)afr_get_comphole_feature(record, 0, hole);
  (void)afr_get_hole_params(hole, r1, r2, a, d);
  (void)afr_set_comphole_params(record, "SINK", 2.0 * a);
  return 1;
}

TEST_F(CompoundHole, HostTemplateFromSymbolsRunsTheHostsFunctions) {
  const char* symbols[] = {"COND", "CYL"};
  for (int answer : {0, 1}) {
    Lists lists;
    lists.templates = nullptr;
    int none[] = {0};
    const char* noName[] = {""};
    ASSERT_EQ(afr_make_default_comphole_templates(lists.templates, 0, none, noName), 1);
    ASSERT_EQ(afr_make_user_comphole_templates(lists.templates, "SINK90", symbols, 2, HostCheck,
                                               HostParams, 0),
              1);
    checkCalls = 0;
    checkAnswer = answer;
    Results r;
    const int found = Match(makeCountersunkPlate(kPlate, 0.005, 0.010, 90.0), r, lists);
    EXPECT_GE(checkCalls, 1);
    ASSERT_EQ(found, answer);
    if (answer) {
      EXPECT_EQ(NameOf(lists.found, 0), "SINK90");
      EXPECT_NEAR(ParametersOf(lists.found, 0).at("SINK"), Rad(90.0), 1e-9);
    }
  }
}

TEST_F(CompoundHole, ATorusIsNotReadAsACone) {
  // A host template that takes any cone ahead of a cylinder: the countersink matches it, the
  // rounded rim of a filleted hole does not.
  const char* symbols[] = {"COND", "CYL"};
  for (const auto& [make, expected] : std::vector<std::pair<int (*)(), int>>{
           {+[] { return makeCountersunkPlate(kPlate, 0.005, 0.010, 90.0); }, 1},
           {+[] { return makeFilletedHolePlate(kPlate, 0.005, 0.002); }, 0}}) {
    Lists lists;
    int none[] = {0};
    const char* noName[] = {""};
    ASSERT_EQ(afr_make_default_comphole_templates(lists.templates, 0, none, noName), 1);
    ASSERT_EQ(
        afr_make_user_comphole_templates(lists.templates, "ANY", symbols, 2, nullptr, nullptr, 0),
        1);
    Results r;
    EXPECT_EQ(Match(make(), r, lists), expected);
  }
}

}  // namespace
}  // namespace fr::holes_test
