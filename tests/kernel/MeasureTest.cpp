// Boxes, mass properties, nearest and extreme points, containment and picking, checked
// against numbers that follow from how each part was built.

#include "KernelTestSupport.h"
#include "fixtures/CompareFixtures.h"
#include "fixtures/CylSurgeryFixtures.h"
#include "fixtures/ModelerFixtures.h"
#include "fixtures/Numbers.h"
#include "fixtures/PartFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace fr::kernel_test {
namespace {

using namespace fr::fixtures;

using fr::fixtures::kPi;

class Measure : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(PK_SESSION_reset(), 0); }
};

// The face of the body whose box reaches furthest along an axis (0 x, 1 y, 2 z), or least
// when low.
PK_FACE_t extremeFace(PK_BODY_t body, int axis, bool low) {
  PK_FACE_t best = 0;
  double bestValue = 0;
  for (PK_FACE_t f : faces(body)) {
    PK_BOX_t box{};
    EXPECT_EQ(PK_TOPOL_find_box(f, &box), 0);
    const double value = low ? -box.coord[axis] : box.coord[axis + 3];
    const bool flat = std::abs(box.coord[axis + 3] - box.coord[axis]) < 1e-12;
    if (flat && (best == 0 || value > bestValue)) best = f, bestValue = value;
  }
  return best;
}

TEST_F(Measure, BoxesAreTight) {
  struct Case {
    const char* name;
    std::function<PK_BODY_t()> make;
    PK_BOX_t expected;
  };
  const Case cases[] = {
      {"unit cube", [] { return makeBlock(1, 1, 1); }, {{0, 0, 0, 1, 1, 1}}},
      {"sample part", [] { return makeSamplePart(); }, {{0, 0, 0, 0.1, 0.06, 0.03}}},
      {"sphere", [] { return makeSphere(0.01); }, {{-0.01, -0.01, -0.01, 0.01, 0.01, 0.01}}},
      {"cylinder", [] { return makeCylinder(0.01, 0.02); }, {{-0.01, -0.01, 0, 0.01, 0.01, 0.02}}},
      {"torus",
       [] { return makeTorus(0.02, 0.005); },
       {{-0.025, -0.025, -0.005, 0.025, 0.025, 0.005}}},
  };
  // A torus's box is found by search, as tight as the modelling library's precision.
  constexpr double kSearched = 2e-7;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PK_BODY_t body = c.make();
    ASSERT_NE(body, 0);
    PK_BOX_t box{};
    ASSERT_EQ(PK_TOPOL_find_box(body, &box), 0);
    double ki[6] = {};
    int ifail = -1;
    ENBXEN(body, ki, &ifail);
    ASSERT_EQ(ifail, 0);
    for (int k = 0; k < 6; ++k) {
      EXPECT_NEAR(box.coord[k], c.expected.coord[k],
                  std::string(c.name) == "torus" ? kSearched : 1e-9)
          << k;
      EXPECT_EQ(ki[k], box.coord[k]) << k;
    }
  }
  // The unit cube's box has no tolerance added to it.
  const PK_BODY_t cube = makeBlock(1, 1, 1);
  PK_BOX_t box{};
  ASSERT_EQ(PK_TOPOL_find_box(cube, &box), 0);
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(box.coord[k], k < 3 ? 0 : 1, 1e-12) << k;
  // A face's and an edge's boxes.
  ASSERT_EQ(PK_TOPOL_find_box(extremeFace(cube, 2, false), &box), 0);
  EXPECT_NEAR(box.coord[2], 1, 1e-12);
  EXPECT_NEAR(box.coord[5], 1, 1e-12);
  ASSERT_EQ(PK_TOPOL_find_box(edges(cube).front(), &box), 0);
  int spread = 0;
  for (int k = 0; k < 3; ++k) spread += box.coord[k + 3] - box.coord[k] > 0.5;
  EXPECT_EQ(spread, 1);
}

// A box in a frame of one's own: a block turned 30 degrees about z and moved has, in axes
// turned and placed with it, the block's own box; in axes turned the other way, the box of
// its corners seen from there. Frames whose directions are not unit or square are refused.
TEST_F(Measure, BoxesInAFrameFollowItsAxes) {
  const PK_BODY_t block = makeBlock(0.04, 0.02, 0.01);
  ASSERT_NE(block, 0);
  const double c = std::cos(kPi / 6), s = std::sin(kPi / 6);
  PK_TRANSF_sf_t turn{{{c, -s, 0, 0.1}, {s, c, 0, 0.2}, {0, 0, 1, 0.3}, {0, 0, 0, 1}}};
  PK_TRANSF_t transf = 0;
  ASSERT_EQ(PK_TRANSF_create(&turn, &transf), 0);
  ASSERT_EQ(PK_BODY_transform(block, transf, 1e-6), 0);
  PK_AXIS2_sf_t with{{{0.1, 0.2, 0.3}}, {{0, 0, 1}}, {{c, s, 0}}};
  PK_BOX_t box{};
  ASSERT_EQ(FR_KERNEL_TOPOL_find_box_in(block, &with, &box), 0);
  const double own[6] = {0, 0, 0, 0.04, 0.02, 0.01};
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(box.coord[k], own[k], 1e-12) << k;
  // Seen from axes turned 30 degrees the other way, about the same place: the block is turned
  // 60 degrees there, its corners at (0, 0), (0.04 cos 60, 0.04 sin 60), (-0.02 sin 60,
  // 0.02 cos 60) and their sum.
  PK_AXIS2_sf_t against{{{0.1, 0.2, 0.3}}, {{0, 0, 1}}, {{c, -s, 0}}};
  ASSERT_EQ(FR_KERNEL_TOPOL_find_box_in(block, &against, &box), 0);
  const double c60 = 0.5, s60 = std::sqrt(3.0) / 2;
  const double seen[6] = {-0.02 * s60, 0, 0, 0.04 * c60, 0.04 * s60 + 0.02 * c60, 0.01};
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(box.coord[k], seen[k], 1e-12) << k;
  PK_AXIS2_sf_t slanted = with;
  slanted.ref_direction = {{c, s, 0.1}};
  EXPECT_EQ(FR_KERNEL_TOPOL_find_box_in(block, &slanted, &box), PK_ERROR_bad_value);
  EXPECT_EQ(FR_KERNEL_TOPOL_find_box_in(block, nullptr, &box), PK_ERROR_null_arg);
}

// The cover box, found without a search, holds the entity: never inside the tight box, and
// on a torus no further out than its whole surface reaches.
TEST_F(Measure, CoverBoxesHoldTheTightBox) {
  const PK_BODY_t torus = makeTorus(0.02, 0.005);
  const PK_BODY_t cube = makeBlock(1, 1, 1);
  struct Case {
    const char* name;
    PK_TOPOL_t topol;
    double slack;  // how far past the tight box the cover box may reach
  };
  const Case cases[] = {
      {"unit cube", cube, 1e-6},
      {"sample part", makeSamplePart(), 1e-6},
      {"sphere", makeSphere(0.01), 0.01},
      {"torus", torus, 0.005},
      {"a face of the cube", extremeFace(cube, 2, false), 1e-6},
      {"an edge of the cube", edges(cube).front(), 1e-6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.topol, 0);
    PK_BOX_t tight{}, cover{};
    ASSERT_EQ(PK_TOPOL_find_box(c.topol, &tight), 0);
    ASSERT_EQ(FR_KERNEL_TOPOL_find_cover_box(c.topol, &cover), 0);
    for (int k = 0; k < 3; ++k) {
      EXPECT_LE(cover.coord[k], tight.coord[k] + 1e-12) << k;
      EXPECT_GE(cover.coord[k + 3], tight.coord[k + 3] - 1e-12) << k;
      EXPECT_LE(tight.coord[k] - cover.coord[k], c.slack) << k;
      EXPECT_LE(cover.coord[k + 3] - tight.coord[k + 3], c.slack) << k;
    }
  }
  PK_BOX_t box{};
  EXPECT_EQ(FR_KERNEL_TOPOL_find_cover_box(torus, nullptr), PK_ERROR_null_arg);
  EXPECT_NE(FR_KERNEL_TOPOL_find_cover_box(0, &box), PK_ERROR_no_errors);
  EXPECT_NE(FR_KERNEL_TOPOL_find_cover_box(torus + 100000, &box), PK_ERROR_no_errors);
}

TEST_F(Measure, MassPropertiesOfSolids) {
  struct Case {
    const char* name;
    std::function<PK_BODY_t()> make;
    double volume, area;
    PK_VECTOR_t centre;
    double inertia[9];  // about the centre, unit density
  };
  const double r = 0.01, h = 0.02;
  const double cylV = kPi * r * r * h;
  const double sphV = 4.0 / 3 * kPi * r * r * r;
  using P = SamplePart;
  // Block less the corner the fillet rounds, the chamfer's prism, the hole and the
  // counterbore.
  const double sampleV = P::dx * P::dy * P::dz - (P::filletR * P::filletR * (1 - kPi / 4)) * P::dz -
                         P::chamfer * P::chamfer / 2 * P::dz -
                         kPi * P::holeR * P::holeR * (P::dz - P::cbDepth) -
                         kPi * P::cbR * P::cbR * P::cbDepth;
  const Case cases[] = {
      {"unit cube",
       [] { return makeBlock(1, 1, 1); },
       1,
       6,
       {{0.5, 0.5, 0.5}},
       {1.0 / 6, 0, 0, 0, 1.0 / 6, 0, 0, 0, 1.0 / 6}},
      {"cylinder",
       [] { return makeCylinder(0.01, 0.02); },
       cylV,
       2 * kPi * r * r + 2 * kPi * r * h,
       {{0, 0, h / 2}},
       {cylV * (3 * r * r + h * h) / 12, 0, 0, 0, cylV * (3 * r * r + h * h) / 12, 0, 0, 0,
        cylV * r * r / 2}},
      {"sphere",
       [] { return makeSphere(0.01); },
       sphV,
       4 * kPi * r * r,
       {{0, 0, 0}},
       {sphV * 0.4 * r * r, 0, 0, 0, sphV * 0.4 * r * r, 0, 0, 0, sphV * 0.4 * r * r}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PK_BODY_t body = c.make();
    PK_TOPOL_eval_mass_props_o_t options;
    options.mass = PK_mass_m_of_i;
    options.periphery = PK_mass_periphery_yes;
    double amount = 0, mass = 0, inertia[9] = {}, periphery = 0;
    PK_VECTOR_t centre{};
    ASSERT_EQ(PK_TOPOL_eval_mass_props(1, &body, 0.999, &options, &amount, &mass, &centre, inertia,
                                       &periphery),
              0);
    EXPECT_NEAR(amount, c.volume, 1e-9 * c.volume);
    EXPECT_EQ(mass, amount);
    EXPECT_NEAR(periphery, c.area, 1e-9 * c.area);
    EXPECT_LT(distance(centre, c.centre), 1e-9);
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(inertia[k], c.inertia[k], 1e-9 * c.inertia[0]) << k;
  }
  const PK_BODY_t sample = makeSamplePart();
  double amount = 0, mass = 0;
  ASSERT_EQ(PK_TOPOL_eval_mass_props(1, &sample, 0.999, nullptr, &amount, &mass, nullptr, nullptr,
                                     nullptr),
            0);
  EXPECT_NEAR(amount, sampleV, 1e-9 * sampleV);

  // The same solids with every face a B-spline: a fixed-order integration is off by up to a
  // percent over such faces (a thread's flanks, a sheet's walls).
  const double frustumV = kPi * h / 3 * (r * r + r * 0.5 * r + 0.25 * r * r);
  const struct {
    const char* name;
    PK_BODY_t body;
    double volume;
  } splines[] = {{"spline cylinder", makeSplineCylinder(r, h), cylV},
                 {"spline frustum", makeSplineFrustum(r, 0.5 * r, h), frustumV}};
  for (const auto& c : splines) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.body, 0);
    ASSERT_EQ(PK_TOPOL_eval_mass_props(1, &c.body, 0.999, nullptr, &amount, &mass, nullptr,
                                       nullptr, nullptr),
              0);
    EXPECT_NEAR(amount, c.volume, 1e-6 * c.volume);
  }
}

TEST_F(Measure, MassPropertiesOfFacesAndSheets) {
  const double dx = 0.1, dy = 0.06, dz = 0.03;
  const PK_BODY_t block = makeBlock(dx, dy, dz);
  const PK_FACE_t top = extremeFace(block, 2, false);
  PK_TOPOL_eval_mass_props_o_t options;
  options.mass = PK_mass_c_of_g;
  options.periphery = PK_mass_periphery_yes;
  double amount = 0, mass = 0, periphery = 0;
  PK_VECTOR_t centre{};
  ASSERT_EQ(PK_TOPOL_eval_mass_props(1, &top, 0.9, &options, &amount, &mass, &centre, nullptr,
                                     &periphery),
            0);
  EXPECT_NEAR(amount, dx * dy, 1e-15);
  EXPECT_NEAR(periphery, 2 * (dx + dy), 1e-15);
  EXPECT_LT(distance(centre, PK_VECTOR_t{{dx / 2, dy / 2, dz}}), 1e-12);

  // The older routine puts the centre at positions 1 to 3 of a real list.
  int ifail = -1;
  KI_tag_t list = 0, reals = 0;
  CRLIST(KI_list_type_tag, &list, &ifail);
  PTTGLI(list, 1, &top, &ifail);
  MASSPR(list, PK_mass_c_of_g, 0.999, &reals, &ifail);
  ASSERT_EQ(ifail, 0);
  double c[3] = {};
  GTRLLI(reals, 1, 3, c, &ifail);
  ASSERT_EQ(ifail, 0);
  EXPECT_LT(distance(PK_VECTOR_t{{c[0], c[1], c[2]}}, PK_VECTOR_t{{dx / 2, dy / 2, dz}}), 1e-12);

  // A sheet with a hole: its area and its boundary, the hole's edge included.
  const double w = 0.04, hh = 0.03, r = 0.005;
  const PK_BODY_t sheet = makeHoledSheet(w, hh, r);
  options.mass = PK_mass_mass;
  ASSERT_EQ(PK_TOPOL_eval_mass_props(1, &sheet, 0.999, &options, &amount, &mass, nullptr, nullptr,
                                     &periphery),
            0);
  EXPECT_NEAR(amount, w * hh - kPi * r * r, 1e-12);
  EXPECT_NEAR(periphery, 2 * (w + hh) + 2 * kPi * r, 1e-12);

  // Entities that measure different things do not add up; accuracy is a fraction.
  const PK_TOPOL_t mixed[2] = {block, top};
  EXPECT_EQ(
      PK_TOPOL_eval_mass_props(2, mixed, 0.9, nullptr, &amount, &mass, nullptr, nullptr, nullptr),
      PK_ERROR_bad_value);
  EXPECT_EQ(
      PK_TOPOL_eval_mass_props(1, &top, 1.5, nullptr, &amount, &mass, nullptr, nullptr, nullptr),
      PK_ERROR_bad_value);
}

TEST_F(Measure, UvBoxOfAPlanarFaceSpansItsEdges) {
  const PK_BODY_t block = makeBlock(0.1, 0.06, 0.03);
  PK_UVBOX_t box{};
  ASSERT_EQ(PK_FACE_find_uvbox(extremeFace(block, 2, false), &box), 0);
  const double du = box.param[2] - box.param[0], dv = box.param[3] - box.param[1];
  EXPECT_NEAR(std::max(du, dv), 0.1, 1e-12);
  EXPECT_NEAR(std::min(du, dv), 0.06, 1e-12);
}

TEST_F(Measure, NearestPointsOnTopologyAndGeometry) {
  const PK_BODY_t block = makeBlock(0.1, 0.06, 0.03);
  const PK_FACE_t top = extremeFace(block, 2, false);
  PK_TOKEN_t result = 0;
  PK_range_1_r_t range{};
  // Above the top face: straight down onto it.
  ASSERT_EQ(PK_TOPOL_range_vector(top, PK_VECTOR_t{{0.03, 0.02, 0.05}}, nullptr, &result, &range),
            0);
  EXPECT_EQ(result, PK_range_result_found);
  EXPECT_NEAR(range.distance, 0.02, 1e-12);
  EXPECT_LT(distance(range.end.vector, PK_VECTOR_t{{0.03, 0.02, 0.03}}), 1e-12);
  EXPECT_EQ(range.end.entity, top);
  PK_SURF_t plane = 0;
  ASSERT_EQ(PK_FACE_ask_surf(top, &plane), 0);
  PK_VECTOR_t at{};
  ASSERT_EQ(
      PK_SURF_eval_with_normal(plane, PK_UV_t{{range.end.parameters[0], range.end.parameters[1]}},
                               0, 0, PK_LOGICAL_false, &at, nullptr),
      0);
  EXPECT_LT(distance(at, range.end.vector), 1e-12);

  // Beyond a corner of the body: the corner's vertex.
  ASSERT_EQ(
      PK_TOPOL_range_vector(block, PK_VECTOR_t{{-0.01, -0.01, -0.01}}, nullptr, &result, &range),
      0);
  EXPECT_EQ(result, PK_range_result_found);
  EXPECT_NEAR(range.distance, std::sqrt(3.0) * 0.01, 1e-12);
  EXPECT_EQ(classOf(range.end.entity), PK_CLASS_vertex);
  EXPECT_LT(distance(positionOf(range.end.entity), PK_VECTOR_t{{0, 0, 0}}), 1e-12);

  // Past the end of an edge: its end, with the edge's parameter there.
  const PK_EDGE_t edge = edges(block).front();
  PK_CURVE_t curve = 0;
  PK_CLASS_t cls = 0;
  PK_VECTOR_t ends[2];
  PK_INTERVAL_t interval{};
  PK_LOGICAL_t sense = 0;
  ASSERT_EQ(PK_EDGE_ask_geometry(edge, PK_LOGICAL_true, &curve, &cls, ends, &interval, &sense), 0);
  PK_VECTOR_t past = ends[1];
  for (int k = 0; k < 3; ++k) past.coord[k] += 2 * (ends[1].coord[k] - ends[0].coord[k]);
  ASSERT_EQ(PK_TOPOL_range_vector(edge, past, nullptr, &result, &range), 0);
  EXPECT_LT(distance(range.end.vector, ends[1]), 1e-12);
  EXPECT_NEAR(range.end.parameters[0], interval.value[1], 1e-12);
  // The edge's curve runs on without end.
  ASSERT_EQ(PK_GEOM_range_vector(curve, past, nullptr, &result, &range), 0);
  EXPECT_EQ(result, PK_range_result_found);
  EXPECT_LT(range.distance, 1e-12);
  EXPECT_EQ(range.end.entity, curve);

  // A sphere's surface: along the radius.
  const PK_BODY_t ball = makeSphere(0.01);
  PK_SURF_t sphere = 0;
  ASSERT_EQ(PK_FACE_ask_surf(faces(ball).front(), &sphere), 0);
  ASSERT_EQ(PK_GEOM_range_vector(sphere, PK_VECTOR_t{{0.03, 0.04, 0}}, nullptr, &result, &range),
            0);
  EXPECT_NEAR(range.distance, 0.04, 1e-12);
  EXPECT_LT(distance(range.end.vector, PK_VECTOR_t{{0.006, 0.008, 0}}), 1e-12);
}

TEST_F(Measure, ContainmentInsideOutsideAndOnTheBoundary) {
  const PK_BODY_t block = makeBlock(0.1, 0.06, 0.03);
  struct Case {
    const char* name;
    PK_VECTOR_t point;
    PK_TOKEN_t enclosure;
    PK_CLASS_t on;  // the class of the entity reported, 0 for none
  };
  const Case cases[] = {
      {"inside", {{0.05, 0.03, 0.015}}, PK_enclosure_inside, 0},
      {"outside", {{0.15, 0.03, 0.015}}, PK_enclosure_outside, 0},
      {"on a face", {{0.05, 0.03, 0.03}}, PK_enclosure_on, PK_CLASS_face},
      {"on an edge", {{0.05, 0, 0.03}}, PK_enclosure_on, PK_CLASS_edge},
      {"at a corner", {{0.1, 0.06, 0.03}}, PK_enclosure_on, PK_CLASS_vertex},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PK_TOKEN_t enclosure = 0;
    PK_TOPOL_t topol = -1;
    ASSERT_EQ(PK_BODY_contains_vector(block, c.point, &enclosure, &topol), 0);
    EXPECT_EQ(enclosure, c.enclosure);
    // Asked without the entity, the position is the same.
    PK_TOKEN_t alone = 0;
    ASSERT_EQ(PK_BODY_contains_vector(block, c.point, &alone, nullptr), 0);
    EXPECT_EQ(alone, c.enclosure);
    if (c.on == 0) {
      EXPECT_EQ(topol, 0);
    } else {
      EXPECT_EQ(classOf(topol), c.on);
    }
  }
  // A sheet has no inside.
  const PK_BODY_t sheet = makeHoledSheet(0.04, 0.03, 0.005);
  PK_TOKEN_t enclosure = 0;
  ASSERT_EQ(PK_BODY_contains_vector(sheet, PK_VECTOR_t{{0.005, 0.005, 0}}, &enclosure, nullptr), 0);
  EXPECT_EQ(enclosure, PK_enclosure_on);
  ASSERT_EQ(PK_BODY_contains_vector(sheet, PK_VECTOR_t{{0.02, 0.015, 0}}, &enclosure, nullptr), 0);
  EXPECT_EQ(enclosure, PK_enclosure_outside);  // the hole's middle

  // An edge holds its middle, its ends are its vertices', and a point beside it is off.
  const PK_EDGE_t edge = edges(block).front();
  PK_VERTEX_t ends[2];
  ASSERT_EQ(PK_EDGE_ask_vertices(edge, ends), 0);
  const PK_VECTOR_t a = positionOf(ends[0]), b = positionOf(ends[1]);
  PK_VECTOR_t middle, beside;
  for (int k = 0; k < 3; ++k) middle.coord[k] = (a.coord[k] + b.coord[k]) / 2;
  beside = middle;
  beside.coord[0] += 0.001, beside.coord[1] += 0.001, beside.coord[2] += 0.001;
  PK_TOPOL_t topol = -1;
  ASSERT_EQ(PK_EDGE_contains_vector(edge, middle, &topol), 0);
  EXPECT_EQ(topol, edge);
  ASSERT_EQ(PK_EDGE_contains_vector(edge, b, &topol), 0);
  EXPECT_EQ(topol, ends[1]);
  ASSERT_EQ(PK_EDGE_contains_vector(edge, beside, &topol), 0);
  EXPECT_EQ(topol, 0);
}

TEST_F(Measure, RaysPickNearestFirstAtOrAheadOfTheirStart) {
  // The sample part; the hole is at (50, 30) mm, through from z = 0 to 30 mm.
  const PK_BODY_t part = makeSamplePart();
  const PK_FACE_t bottom = extremeFace(part, 2, true);
  const PK_FACE_t top = extremeFace(part, 2, false);
  struct Case {
    const char* name;
    PK_VECTOR_t start;
    double dz;  // the ray runs along +z or -z
    bool line, ignoreBack;
    std::vector<PK_FACE_t> faces;
    std::vector<double> distances;
  };
  const Case cases[] = {
      {"from below", {{0.02, 0.03, -0.01}}, 1, false, false, {bottom, top}, {0.01, 0.04}},
      {"from inside", {{0.02, 0.03, 0.015}}, 1, false, false, {top}, {0.015}},
      {"from inside, back faces ignored", {{0.02, 0.03, 0.015}}, 1, false, true, {}, {}},
      {"a whole line from inside",
       {{0.02, 0.03, 0.015}},
       1,
       true,
       false,
       {bottom, top},
       {-0.015, 0.015}},
      {"from a face", {{0.02, 0.03, 0}}, 1, false, false, {bottom, top}, {0, 0.03}},
      {"away from the part", {{0.02, 0.03, 0.05}}, 1, false, false, {}, {}},
      {"down the hole's axis", {{0.05, 0.03, 0.05}}, -1, false, false, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PK_BODY_pick_topols_o_t options;
    options.max_faces = 5;
    options.ray_is_line = c.line;
    options.ignore_back_faces = c.ignoreBack;
    int n = -1;
    PK_BODY_pick_t* picks = nullptr;
    ASSERT_EQ(PK_BODY_pick_topols(1, &part, nullptr, c.start, PK_VECTOR1_t{{0, 0, c.dz}}, &options,
                                  &n, &picks),
              0);
    ASSERT_EQ(n, static_cast<int>(c.faces.size()));
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(picks[i].topol, c.faces[i]) << i;
      EXPECT_NEAR(picks[i].distance, c.distances[i], 1e-9) << i;
      EXPECT_NEAR(picks[i].position.coord[2], c.start.coord[2] + c.dz * c.distances[i], 1e-9);
    }
    PK_MEMORY_free(picks);
  }
  // The default options want the nearest face only.
  int n = 0;
  PK_BODY_pick_t* picks = nullptr;
  ASSERT_EQ(PK_BODY_pick_topols(1, &part, nullptr, PK_VECTOR_t{{0.02, 0.03, -0.01}},
                                PK_VECTOR1_t{{0, 0, 1}}, nullptr, &n, &picks),
            0);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(picks[0].topol, bottom);
  PK_MEMORY_free(picks);
  EXPECT_EQ(PK_BODY_pick_topols(1, &part, nullptr, PK_VECTOR_t{{0, 0, 0}}, PK_VECTOR1_t{{0, 0, 0}},
                                nullptr, &n, &picks),
            PK_ERROR_bad_value);
  // Two bodies, the second placed 0.1 m higher by a transform: nearest first, in the world.
  const PK_BODY_t other = makeBlock(0.1, 0.06, 0.03);
  PK_TRANSF_t up = 0;
  ASSERT_EQ(PK_TRANSF_create_translation(PK_VECTOR_t{{0, 0, 0.1}}, &up), 0);
  const PK_BODY_t both[2] = {other, part};
  const PK_TRANSF_t placed[2] = {up, PK_ENTITY_null};
  PK_BODY_pick_topols_o_t options;
  options.max_faces = 3;
  ASSERT_EQ(PK_BODY_pick_topols(2, both, placed, PK_VECTOR_t{{0.02, 0.03, -0.01}},
                                PK_VECTOR1_t{{0, 0, 1}}, &options, &n, &picks),
            0);
  ASSERT_EQ(n, 3);
  const double expected[3] = {0.01, 0.04, 0.11};
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(picks[i].distance, expected[i], 1e-9) << i;
  EXPECT_EQ(picks[0].topol, bottom);
  PK_BODY_t hit = 0;
  ASSERT_EQ(PK_FACE_ask_body(picks[2].topol, &hit), 0);
  EXPECT_EQ(hit, other);
  EXPECT_NEAR(picks[2].position.coord[2], 0.1, 1e-9);
  PK_MEMORY_free(picks);
}

TEST_F(Measure, ExtremePointsBreakTiesInOrder) {
  struct Case {
    const char* name;
    std::function<PK_BODY_t()> make;
    PK_CLASS_t surface;
    PK_VECTOR1_t d1, d2, d3;
    PK_VECTOR_t expected;
    PK_CLASS_t holder;  // class of the entity the point lies on
  };
  const Case cases[] = {
      // A circle of ties along the axis, broken by +x.
      {"cylinder along its axis",
       [] { return makeCylinder(0.01, 0.02); },
       PK_CLASS_cyl,
       {{0, 0, 1}},
       {{1, 0, 0}},
       {{0, 1, 0}},
       {{0.01, 0, 0.02}},
       PK_CLASS_edge},
      {"cone towards its base",
       [] { return makeCone(0.01, 0.02); },
       PK_CLASS_cone,
       {{0, 0, -1}},
       {{0, 1, 0}},
       {{1, 0, 0}},
       {{0, 0.01, 0}},
       PK_CLASS_edge},
      // A face of ties, broken by +x and then +y: a corner.
      {"block's top",
       [] { return makeBlock(0.1, 0.06, 0.03); },
       PK_CLASS_plane,
       {{0, 0, 1}},
       {{1, 0, 0}},
       {{0, 1, 0}},
       {{0.1, 0.06, 0.03}},
       PK_CLASS_vertex},
      // A line of ties along x, broken by -y.
      {"block's top, then -y",
       [] { return makeBlock(0.1, 0.06, 0.03); },
       PK_CLASS_plane,
       {{0, 0, 1}},
       {{0, -1, 0}},
       {{1, 0, 0}},
       {{0.1, 0, 0.03}},
       PK_CLASS_vertex},
      // The highest point of an arc outside its range: the arc's ends tie along d1.
      {"half cylinder's side",
       [] { return makeHalfCylinderToSeam(0.01, 0.02); },
       PK_CLASS_cyl,
       {{0, 1, 0}},
       {{-1, 0, 0}},
       {{0, 0, 1}},
       {{-0.01, 0, 0.02}},
       PK_CLASS_vertex},
      // Inside an elliptic edge: (a^2 d.x, b^2 d.y) / sqrt(a^2 d.x^2 + b^2 d.y^2).
      {"ellipse sheet",
       [] { return makeEllipseSheet(0, 0, 0.03, 0.01, 0, 0); },
       PK_CLASS_plane,
       {{0.6, 0.8, 0}},
       {{0, 0, 1}},
       {{1, 0, 0}},
       {{0.00054 / std::sqrt(0.000388), 0.00008 / std::sqrt(0.000388), 0}},
       PK_CLASS_edge},
      {"sphere's side",
       [] { return makeSphere(0.01); },
       PK_CLASS_sphere,
       {{0.6, 0.8, 0}},
       {{0, 0, 1}},
       {{1, 0, 0}},
       {{0.006, 0.008, 0}},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PK_BODY_t body = c.make();
    PK_FACE_t face = 0;
    for (PK_FACE_t f : faces(body)) {
      PK_SURF_t surf = 0;
      ASSERT_EQ(PK_FACE_ask_surf(f, &surf), 0);
      PK_BOX_t box{};
      ASSERT_EQ(PK_TOPOL_find_box(f, &box), 0);
      // Of the block's planes, its top.
      if (classOf(surf) == c.surface &&
          (c.surface != PK_CLASS_plane || faces(body).size() == 1 ||
           std::abs(box.coord[5] - 0.03) + std::abs(box.coord[2] - 0.03) < 1e-12)) {
        face = f;
      }
    }
    ASSERT_NE(face, 0);
    PK_VECTOR_t position{};
    PK_TOPOL_t holder = 0;
    ASSERT_EQ(PK_FACE_find_extreme(face, c.d1, c.d2, c.d3, &position, &holder), 0);
    EXPECT_LT(distance(position, c.expected), 1e-7);
    if (c.holder != 0) {
      EXPECT_EQ(classOf(holder), c.holder);
    }
  }
}

}  // namespace
}  // namespace fr::kernel_test
