/*
 * Gives kernel calls bad arguments and checks that each returns the expected error and leaves the
 * model as it was. One test runs a table of calls against null, unknown, dead and wrong-class tags
 * and null outputs; the others try chosen calls that change, measure or merge. The fixture builds
 * a model with an entity for each class the table needs, plus a body deleted on purpose. Its
 * state() is taken before the calls and compared after them.
 */
#include "KernelTestSupport.h"
#include "fixtures/PartFixtures.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

namespace fr::kernel_test {
namespace {

// The entities a call can be given, of each class.
struct Model {
  PK_BODY_t body = 0;
  PK_FACE_t face = 0;
  PK_LOOP_t loop = 0;
  PK_FIN_t fin = 0;
  PK_EDGE_t edge = 0;
  PK_VERTEX_t vertex = 0;
  PK_POINT_t point = 0;
  PK_SURF_t surf = 0;
  PK_ATTDEF_t attdef = 0;
  PK_ATTRIB_t attrib = 0;
  PK_PMARK_t pmark = 0;
  // These two keep the tags of a deleted body and of one of its faces, to be passed where a dead
  // tag is wanted.
  PK_BODY_t deadBody = 0;
  PK_FACE_t deadFace = 0;
};

// One row of the table: a kernel call wrapped so that the tag is its only open argument.
struct Call {
  const char* name;
  // Picks the good entity through of(), and decides which dead and which wrong-class tag the call
  // is given.
  PK_CLASS_t takes;
  // The call on an entity with every output given, and with a required output null.
  std::function<PK_ERROR_code_t(PK_ENTITY_t)> call;
  // Left empty for a call that has no required output; the test looks before calling it.
  std::function<PK_ERROR_code_t(PK_ENTITY_t)> nullOutput;
};

// A class without a case gives 0, which the test's ASSERT_NE catches, so a row for a further class
// needs a case here.
PK_ENTITY_t of(const Model& m, PK_CLASS_t cls) {
  switch (cls) {
    case PK_CLASS_body:
      return m.body;
    case PK_CLASS_face:
      return m.face;
    case PK_CLASS_loop:
      return m.loop;
    case PK_CLASS_fin:
      return m.fin;
    case PK_CLASS_edge:
      return m.edge;
    case PK_CLASS_vertex:
      return m.vertex;
    case PK_CLASS_point:
      return m.point;
    case PK_CLASS_attrib:
      return m.attrib;
    case PK_CLASS_pmark:
      return m.pmark;
    default:
      return 0;
  }
}

// Something of another class than cls.
PK_ENTITY_t wrongFor(const Model& m, PK_CLASS_t cls) {
  // An edge is wrong for every class but its own, and edge calls get a face instead.
  return cls == PK_CLASS_edge ? m.face : m.edge;
}

std::vector<Call> calls() {
  // The outputs are static because the lambdas write to them after this function has returned. The
  // rows share them, and their values are not checked.
  static int n;
  static int* array;
  static PK_ENTITY_t entity;
  static PK_LOGICAL_t logical;
  static PK_TOKEN_t token;
  static double real;
  static PK_VECTOR_t ends[2];
  static PK_VERTEX_t pair[2];
  static PK_INTERVAL_t interval;
  static PK_CLASS_t cls;
  static PK_EDGE_type_t edgeType;
  static PK_POINT_sf_t pointSf;
  static char* text;
  // For routines that return a count and an array. The null output tried is the count, with the
  // array still given.
  auto list = [](auto routine) {
    return Call{"", 0, [routine](PK_ENTITY_t t) { return routine(t, &n, &array); },
                [routine](PK_ENTITY_t t) { return routine(t, nullptr, &array); }};
  };
  // For routines with a single output. The pointer type is deduced from the argument, so the same
  // helper serves tags, tokens, reals and structs.
  auto one = [](auto routine, auto* out) {
    return Call{
        "", 0, [routine, out](PK_ENTITY_t t) { return routine(t, out); },
        [routine, out](PK_ENTITY_t t) { return routine(t, static_cast<decltype(out)>(nullptr)); }};
  };
  // Fills in the name and class that the helpers above leave blank.
  auto named = [](const char* name, PK_CLASS_t takes, Call c) {
    c.name = name;
    c.takes = takes;
    return c;
  };
  return {
      named("PK_BODY_ask_faces", PK_CLASS_body, list(PK_BODY_ask_faces)),
      named("PK_BODY_ask_edges", PK_CLASS_body, list(PK_BODY_ask_edges)),
      named("PK_BODY_ask_vertices", PK_CLASS_body, list(PK_BODY_ask_vertices)),
      named("PK_BODY_ask_first_face", PK_CLASS_body, one(PK_BODY_ask_first_face, &entity)),
      named("PK_BODY_ask_type", PK_CLASS_body, one(PK_BODY_ask_type, &token)),
      named("PK_FACE_ask_loops", PK_CLASS_face, list(PK_FACE_ask_loops)),
      named("PK_FACE_ask_edges", PK_CLASS_face, list(PK_FACE_ask_edges)),
      named("PK_FACE_ask_surf", PK_CLASS_face, one(PK_FACE_ask_surf, &entity)),
      named("PK_FACE_ask_body", PK_CLASS_face, one(PK_FACE_ask_body, &entity)),
      named("PK_FACE_ask_next_in_body", PK_CLASS_face, one(PK_FACE_ask_next_in_body, &entity)),
      named("PK_LOOP_ask_fins", PK_CLASS_loop, list(PK_LOOP_ask_fins)),
      named("PK_LOOP_ask_type", PK_CLASS_loop, one(PK_LOOP_ask_type, &token)),
      named("PK_LOOP_ask_face", PK_CLASS_loop, one(PK_LOOP_ask_face, &entity)),
      named("PK_FIN_ask_next_in_loop", PK_CLASS_fin, one(PK_FIN_ask_next_in_loop, &entity)),
      named("PK_FIN_ask_next_of_edge", PK_CLASS_fin, one(PK_FIN_ask_next_of_edge, &entity)),
      named("PK_FIN_is_positive", PK_CLASS_fin, one(PK_FIN_is_positive, &logical)),
      named("PK_FIN_ask_geometry", PK_CLASS_fin,
            Call{"", 0,
                 [](PK_ENTITY_t t) {
                   return PK_FIN_ask_geometry(t, 1, &entity, &cls, ends, &interval, &logical);
                 },
                 [](PK_ENTITY_t t) {
                   // Only the first output is null here, so the call has to notice it among others
                   // that are given.
                   return PK_FIN_ask_geometry(t, 1, nullptr, &cls, ends, &interval, &logical);
                 }}),
      named("PK_EDGE_ask_fins", PK_CLASS_edge, list(PK_EDGE_ask_fins)),
      named("PK_EDGE_ask_vertices", PK_CLASS_edge,
            Call{"", 0, [](PK_ENTITY_t t) { return PK_EDGE_ask_vertices(t, pair); },
                 [](PK_ENTITY_t t) { return PK_EDGE_ask_vertices(t, nullptr); }}),
      named("PK_EDGE_ask_curve", PK_CLASS_edge, one(PK_EDGE_ask_curve, &entity)),
      named("PK_EDGE_find_interval", PK_CLASS_edge, one(PK_EDGE_find_interval, &interval)),
      named("PK_EDGE_ask_type", PK_CLASS_edge, one(PK_EDGE_ask_type, &edgeType)),
      named("PK_EDGE_ask_precision", PK_CLASS_edge, one(PK_EDGE_ask_precision, &real)),
      named("PK_VERTEX_ask_point", PK_CLASS_vertex, one(PK_VERTEX_ask_point, &entity)),
      named("PK_VERTEX_ask_precision", PK_CLASS_vertex, one(PK_VERTEX_ask_precision, &real)),
      named("PK_POINT_ask", PK_CLASS_point, one(PK_POINT_ask, &pointSf)),
      named("PK_ENTITY_ask_class", PK_CLASS_face, one(PK_ENTITY_ask_class, &cls)),
      named("PK_ENTITY_copy", PK_CLASS_body, one(PK_ENTITY_copy, &entity)),
      named("PK_ATTRIB_ask_string", PK_CLASS_attrib,
            Call{"", 0, [](PK_ENTITY_t t) { return PK_ATTRIB_ask_string(t, 0, &text); },
                 [](PK_ENTITY_t t) { return PK_ATTRIB_ask_string(t, 0, nullptr); }}),
      named("PK_PMARK_goto", PK_CLASS_pmark,
            Call{"", 0,
                 [](PK_ENTITY_t t) {
                   // The outputs may all be null, so this row has no null-output call. The test
                   // passes a good tag only to nullOutput, so the mark is never actually gone back
                   // to.
                   return PK_PMARK_goto(t, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
                 },
                 nullptr}),
  };
}

class BadInput : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(PK_SESSION_reset(), 0);
    m_.body = fixtures::makeSamplePart();
    m_.deadBody = fixtures::makeBlock(0.01, 0.01, 0.01);
    ASSERT_TRUE(m_.body && m_.deadBody);
    // The face's tag must be read before the delete, since a dead body can no longer be asked for
    // its faces.
    m_.deadFace = faces(m_.deadBody).front();
    ASSERT_EQ(PK_ENTITY_delete(1, &m_.deadBody), 0);
    m_.face = faces(m_.body).front();
    m_.loop = loopsOf(m_.face).front();
    m_.fin = finsOf(m_.loop).front();
    m_.edge = edges(m_.body).front();
    m_.vertex = vertices(m_.body).front();
    ASSERT_EQ(PK_VERTEX_ask_point(m_.vertex, &m_.point), 0);
    ASSERT_EQ(PK_FACE_ask_surf(m_.face, &m_.surf), 0);
    PK_CLASS_t owners[] = {PK_CLASS_face};
    PK_TOKEN_t fields[] = {PK_ATTRIB_field_string};
    // Faces are the only owners and there is one string field, which is why the tests can expect
    // an edge as owner and field -1 to be refused.
    PK_ATTDEF_sf_t sf{const_cast<char*>("Fabscape_BAD"), PK_ATTRIB_class_06, 1, owners, 1, fields};
    ASSERT_EQ(PK_ATTDEF_create(&sf, &m_.attdef), 0);
    ASSERT_EQ(PK_ATTRIB_create_empty(m_.face, m_.attdef, &m_.attrib), 0);
    PK_PARTITION_t partition = 0;
    ASSERT_EQ(PK_ENTITY_ask_partition(m_.body, &partition), 0);
    ASSERT_EQ(PK_PARTITION_make_pmark(partition, &m_.pmark), 0);
  }

  // Lists the body's tags, then the session's parts negated, so that a part cannot be taken for
  // one of the body's entities: a part 7 is added as -7. Comparing two such lists shows entities
  // made, lost or reordered, such as a copy left behind by a refused call, but not a change in the
  // geometry's values.
  std::vector<int> state() const {
    std::vector<int> s = allTags(m_.body);
    for (int p : listOf([](int*n, int**a) { return PK_SESSION_ask_parts(n, a); })) {
      s.push_back(-p);
    }
    return s;
  }

  Model m_;
};

TEST_F(BadInput, EveryCallRefusesNullDeadAndWrongTagsAndNullOutputs) {
  const std::vector<int> before = state();
  for (const Call& c : calls()) {
    // Names the row in a failure message, as every row runs through the same lines.
    SCOPED_TRACE(c.name);
    const PK_ENTITY_t good = of(m_, c.takes);
    ASSERT_NE(good, 0);
    EXPECT_EQ(c.call(PK_ENTITY_null), PK_ERROR_null_tag);
    // Neither a negative tag nor one near the top of the range was ever given out, so both are bad
    // rather than dead.
    EXPECT_EQ(c.call(-5), PK_ERROR_bad_tag);
    EXPECT_EQ(c.call(INT_MAX - 1), PK_ERROR_bad_tag);
    // Calls that take an edge, a loop or another class get the dead face too, so a dead tag must
    // be reported before its class is looked at.
    EXPECT_EQ(c.call(c.takes == PK_CLASS_body ? m_.deadBody : m_.deadFace), PK_ERROR_dead_tag);
    // PK_ENTITY_ask_class accepts an entity of any class, so there is no wrong class to give it.
    if (c.takes != PK_CLASS_face || std::string(c.name) != "PK_ENTITY_ask_class") {
      EXPECT_EQ(c.call(wrongFor(m_, c.takes)), PK_ERROR_wrong_class);
    }
    if (c.nullOutput) {
      EXPECT_EQ(c.nullOutput(good), PK_ERROR_null_arg);
    }
    // Checked after each row, so a call that alters the model is named by the trace.
    EXPECT_EQ(state(), before);
  }
}

TEST_F(BadInput, ChangesAreRefusedWholeAndLeaveTheModel) {
  const std::vector<int> before = state();
  // Geometry a face uses cannot be deleted, and one bad entity stops the whole delete.
  EXPECT_EQ(PK_ENTITY_delete(1, &m_.surf), PK_ERROR_geom_attached);
  // The body alone could be deleted, but the face cannot, so the body has to survive as well.
  const PK_ENTITY_t mixed[] = {m_.body, m_.face};
  EXPECT_EQ(PK_ENTITY_delete(2, mixed), PK_ERROR_wrong_class);
  // The same tag twice in one list is refused, not deleted once.
  const PK_ENTITY_t twice[] = {m_.body, m_.body};
  EXPECT_EQ(PK_ENTITY_delete(2, twice), PK_ERROR_bad_value);
  EXPECT_EQ(PK_ENTITY_delete(1, nullptr), PK_ERROR_null_arg);
  EXPECT_EQ(PK_ENTITY_delete(-1, mixed), PK_ERROR_bad_value);
  PK_ATTRIB_t attrib = 0;
  // A face stands where the definition belongs, so the class is wrong before ownership matters.
  EXPECT_EQ(PK_ATTRIB_create_empty(m_.face, m_.face, &attrib), PK_ERROR_wrong_class);
  EXPECT_EQ(PK_ATTRIB_create_empty(m_.edge, m_.attdef, &attrib), PK_ERROR_owner_not_allowed);
  EXPECT_EQ(PK_ATTRIB_set_string(m_.attrib, 0, nullptr), PK_ERROR_null_arg);
  EXPECT_EQ(PK_ATTRIB_set_string(m_.attrib, -1, "x"), PK_ERROR_bad_field);
  EXPECT_EQ(PK_ATTDEF_create(nullptr, &attrib), PK_ERROR_null_arg);
  PK_PMARK_t pmark = 0;
  EXPECT_EQ(PK_PARTITION_make_pmark(m_.body, &pmark), PK_ERROR_wrong_class);
  EXPECT_EQ(PK_PMARK_delete(1, &m_.face, nullptr, nullptr), PK_ERROR_wrong_class);
  int ifail = 0;
  // The older routines return nothing and report through their last argument instead.
  PTTGLI(m_.face, 1, &m_.face, &ifail);
  EXPECT_EQ(ifail, PK_ERROR_wrong_class);
  SAVMOD(m_.face, 6, "x.brep", &ifail);
  EXPECT_EQ(ifail, PK_ERROR_wrong_class);
  EXPECT_EQ(state(), before);
  // Freeing null is allowed and counts as success.
  EXPECT_EQ(PK_MEMORY_free(nullptr), 0);
}

TEST_F(BadInput, MeasuringAndMergingRefuseWhatDoesNotFit) {
  const std::vector<int> before = state();
  PK_BOX_t box{};
  EXPECT_EQ(PK_TOPOL_find_box(0, &box), PK_ERROR_null_tag);
  EXPECT_EQ(PK_TOPOL_find_box(m_.body, nullptr), PK_ERROR_null_arg);
  PK_CIRCLE_sf_t circle{};
  // The face's surface is live geometry but no circle, so the class is what gets refused.
  EXPECT_EQ(PK_CIRCLE_ask(m_.surf, &circle), PK_ERROR_wrong_class);
  // An edge between faces at an angle is no redundant edge: nothing changes.
  int ifail = 0;
  MERGEN(m_.edge, &ifail);
  EXPECT_EQ(ifail, PK_ERROR_bad_value);
  EXPECT_EQ(state(), before);
}

}  // namespace
}  // namespace fr::kernel_test
