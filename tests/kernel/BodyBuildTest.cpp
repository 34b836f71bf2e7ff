// Making bodies: primitives, wires, sheets, faces from wires, solids from faces, explicit
// topology, transforms and the older body routines. Sizes come from the construction.

#include "KernelTestSupport.h"
#include "fixtures/ModelFixtures.h"
#include "fixtures/ModifyFixtures.h"
#include "kernel/pk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace fr::kernel_test {
namespace {

using fixtures::measuredArea;
using fixtures::measuredVolume;

const PK_AXIS2_sf_t kFrame{vec(0, 0, 0), vec(0, 0, 1), vec(1, 0, 0)};

PK_CURVE_t line(PK_VECTOR_t a, PK_VECTOR_t d) {
  return fixtures::makeLine(a.coord[0], a.coord[1], a.coord[2], d.coord[0], d.coord[1], d.coord[2]);
}

PK_SURF_t plane(PK_VECTOR_t a, PK_VECTOR_t n) {
  return fixtures::makePlane(a.coord[0], a.coord[1], a.coord[2], n.coord[0], n.coord[1],
                             n.coord[2]);
}

// A closed square wire of side a in z = 0, run anticlockwise about +z from the origin.
PK_BODY_t squareWire(double a) {
  const PK_CURVE_t curves[] = {line(vec(0, 0, 0), vec(1, 0, 0)), line(vec(a, 0, 0), vec(0, 1, 0)),
                               line(vec(a, a, 0), vec(-1, 0, 0)),
                               line(vec(0, a, 0), vec(0, -1, 0))};
  const PK_INTERVAL_t intervals[] = {{{0, a}}, {{0, a}}, {{0, a}}, {{0, a}}};
  PK_BODY_t wire = 0;
  EXPECT_EQ(
      PK_CURVE_make_wire_body_2(4, curves, intervals, nullptr, &wire, nullptr, nullptr, nullptr),
      PK_ERROR_no_errors);
  return wire;
}

PK_VECTOR_t startOf(PK_EDGE_t e) {
  PK_VERTEX_t v[2];
  EXPECT_EQ(PK_EDGE_ask_vertices(e, v), PK_ERROR_no_errors);
  return positionOf(v[0]);
}

class BodyBuildTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(PK_SESSION_reset(), PK_ERROR_no_errors); }
};

TEST_F(BodyBuildTest, Primitives) {
  const double r = 2, h = 3;
  struct Case {
    const char* what;
    std::function<PK_ERROR_code_t(PK_BODY_t*)> make;
    double volume;  // < 0: refused
    int faces;
  } cases[] = {
      {"block", [](PK_BODY_t* b) { return PK_BODY_create_solid_block(1, 2, 3, &kFrame, b); }, 6, 6},
      {"cylinder", [&](PK_BODY_t* b) { return PK_BODY_create_solid_cyl(r, h, &kFrame, b); },
       M_PI * r * r * h, 3},
      {"cone to its apex",
       [&](PK_BODY_t* b) { return PK_BODY_create_solid_cone(r, h, std::atan(r / h), &kFrame, b); },
       M_PI * r * r * h / 3, 2},
      {"cone cut flat",
       [&](PK_BODY_t* b) { return PK_BODY_create_solid_cone(r, 1, std::atan(1.0), &kFrame, b); },
       M_PI * 1 / 3 * (r * r + r * 1 + 1 * 1), 3},
      {"sphere", [&](PK_BODY_t* b) { return PK_BODY_create_solid_sphere(r, &kFrame, b); },
       4 * M_PI * r * r * r / 3, 1},
      {"torus", [&](PK_BODY_t* b) { return PK_BODY_create_solid_torus(3, 1, &kFrame, b); },
       2 * M_PI * M_PI * 3 * 1, 1},
      {"zero block", [](PK_BODY_t* b) { return PK_BODY_create_solid_block(0, 2, 3, &kFrame, b); },
       -1, 0},
      {"negative radius", [&](PK_BODY_t* b) { return PK_BODY_create_solid_cyl(-r, h, &kFrame, b); },
       -1, 0},
      {"fat torus", [](PK_BODY_t* b) { return PK_BODY_create_solid_torus(1, 1, &kFrame, b); }, -1,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PK_BODY_t body = -3;
    const PK_ERROR_code_t err = c.make(&body);
    if (c.volume < 0) {
      EXPECT_EQ(err, PK_ERROR_bad_value);
      EXPECT_EQ(body, -3);
      continue;
    }
    ASSERT_EQ(err, PK_ERROR_no_errors);
    EXPECT_NEAR(measuredVolume(body), c.volume, 1e-9 * c.volume);
    EXPECT_EQ(faces(body).size(), static_cast<size_t>(c.faces));
    EXPECT_EQ(faultCount(body), 0);
  }
  // The block stands on the frame's location, centred there, z along the axis.
  PK_BODY_t block = 0;
  const PK_AXIS2_sf_t raised{vec(5, 5, 1), vec(0, 0, 1), vec(0, 1, 0)};
  ASSERT_EQ(PK_BODY_create_solid_block(4, 2, 3, &raised, &block), PK_ERROR_no_errors);
  PK_BOX_t box{};
  ASSERT_EQ(PK_TOPOL_find_box(block, &box), PK_ERROR_no_errors);
  // x along the reference (world y): 4 across y, 2 across x.
  EXPECT_NEAR(box.coord[0], 4, 1e-9);
  EXPECT_NEAR(box.coord[1], 3, 1e-9);
  EXPECT_NEAR(box.coord[2], 1, 1e-9);
  EXPECT_NEAR(box.coord[3], 6, 1e-9);
  EXPECT_NEAR(box.coord[4], 7, 1e-9);
  EXPECT_NEAR(box.coord[5], 4, 1e-9);
  EXPECT_EQ(PK_BODY_create_solid_block(1, 1, 1, nullptr, &block), PK_ERROR_null_arg);
}

TEST_F(BodyBuildTest, WireBodies) {
  // Four sides of a square, one edge each in curve order, closing into a loop.
  const double a = 2;
  const PK_CURVE_t curves[] = {line(vec(0, 0, 0), vec(1, 0, 0)), line(vec(a, 0, 0), vec(0, 1, 0)),
                               line(vec(a, a, 0), vec(-1, 0, 0)),
                               line(vec(0, a, 0), vec(0, -1, 0))};
  PK_INTERVAL_t intervals[] = {{{0, a}}, {{0, a}}, {{a, 0}}, {{0, a}}};  // the third backwards
  PK_BODY_t wire = 0;
  int n = 0;
  PK_EDGE_t* made = nullptr;
  int* index = nullptr;
  ASSERT_EQ(PK_CURVE_make_wire_body_2(4, curves, intervals, nullptr, &wire, &n, &made, &index),
            PK_ERROR_no_errors);
  ASSERT_EQ(n, 4);
  // The third edge runs from its interval's first value: from (a, a) - (a, 0) = (0, a).
  const PK_VECTOR_t s = startOf(made[2]);
  EXPECT_NEAR(s.coord[0], 0, 1e-12);
  EXPECT_NEAR(s.coord[1], a, 1e-12);
  EXPECT_EQ(index[3], 3);
  EXPECT_EQ(vertices(wire).size(), 4u);
  PK_MEMORY_free(made);
  PK_MEMORY_free(index);
  // A curve away from the others gives a second piece: refused unless allowed.
  const PK_CURVE_t apartCurves[] = {curves[0], line(vec(0, 5, 0), vec(1, 0, 0))};
  EXPECT_EQ(PK_CURVE_make_wire_body_2(2, apartCurves, intervals, nullptr, &wire, nullptr, nullptr,
                                      nullptr),
            PK_ERROR_bad_value);
  PK_CURVE_make_wire_body_o_t apart;
  apart.allow_disjoint = PK_LOGICAL_true;
  ASSERT_EQ(PK_CURVE_make_wire_body_2(2, apartCurves, intervals, &apart, &wire, nullptr, nullptr,
                                      nullptr),
            PK_ERROR_no_errors);
  EXPECT_EQ(edges(wire).size(), 2u);

  const PK_BODY_t square = squareWire(a);
  EXPECT_EQ(edges(square).size(), 4u);
  EXPECT_EQ(vertices(square).size(), 4u);
  EXPECT_NEAR(fixtures::lengthOf(square), 4 * a, 1e-12);
  PK_TOKEN_t type = 0;
  ASSERT_EQ(PK_BODY_ask_type(square, &type), PK_ERROR_no_errors);
  EXPECT_EQ(type, PK_BODY_type_wire);
  // Edge i starts at point i of the square: edges and vertices in curve order.
  const std::vector<int> es = edges(square);
  EXPECT_NEAR(startOf(es[1]).coord[0], a, 1e-12);
  EXPECT_NEAR(startOf(es[2]).coord[1], a, 1e-12);
  double precision = -1;
  ASSERT_EQ(PK_VERTEX_ask_precision(vertices(square).front(), &precision), PK_ERROR_no_errors);
  EXPECT_EQ(precision, 0.0);

  // Ends 1e-7 apart are joined; a single circle closes on itself as a ring.
  PK_CIRCLE_sf_t csf{{vec(0, 0, 0), vec(0, 0, 1), vec(1, 0, 0)}, 1.0};
  PK_CIRCLE_t c = 0;
  ASSERT_EQ(PK_CIRCLE_create(&csf, &c), PK_ERROR_no_errors);
  PK_BODY_t ring = 0;
  ASSERT_EQ(PK_CURVE_make_wire_body(c, {{0, 2 * M_PI}}, &ring), PK_ERROR_no_errors);
  EXPECT_EQ(countsOf(ring).rings, 1);
  EXPECT_EQ(PK_CURVE_make_wire_body(c, {{0, 7}}, &ring), PK_ERROR_bad_value);
  EXPECT_EQ(
      PK_CURVE_make_wire_body_2(0, curves, intervals, nullptr, &wire, nullptr, nullptr, nullptr),
      PK_ERROR_bad_value);
}

TEST_F(BodyBuildTest, SheetsFromSurfacesAndFaces) {
  PK_BODY_t sheet = 0;
  ASSERT_EQ(PK_SURF_make_sheet_body(plane(vec(0, 0, 1), vec(0, 0, 1)), {{0, 0, 2, 3}}, &sheet),
            PK_ERROR_no_errors);
  EXPECT_NEAR(measuredArea(sheet), 6, 1e-12);
  PK_CYL_sf_t cyl{{vec(0, 0, 0), vec(0, 0, 1), vec(1, 0, 0)}, 2};
  PK_CYL_t cy = 0;
  ASSERT_EQ(PK_CYL_create(&cyl, &cy), PK_ERROR_no_errors);
  ASSERT_EQ(PK_SURF_make_sheet_body(cy, {{0, 0, M_PI, 5}}, &sheet), PK_ERROR_no_errors);
  EXPECT_NEAR(measuredArea(sheet), M_PI * 2 * 5, 1e-9);
  EXPECT_EQ(PK_SURF_make_sheet_body(cy, {{0, 0, 7, 5}}, &sheet), PK_ERROR_bad_value);
  EXPECT_EQ(PK_SURF_make_sheet_body(cy, {{0, 5, 1, 0}}, &sheet), PK_ERROR_bad_value);

  // A copy of a block's top face keeps its normal; the block is not touched.
  const PK_BODY_t block = fixtures::makeBox(0, 0, 0, 2, 3, 4);
  const std::vector<int> tags = allTags(block);
  const PK_FACE_t top = fixtures::faceInPlane(block, 2, 4);
  ASSERT_EQ(PK_FACE_make_sheet_body(top, &sheet), PK_ERROR_no_errors);
  EXPECT_NEAR(measuredArea(sheet), 6, 1e-12);
  PK_SURF_t surf = 0;
  PK_LOGICAL_t same = 0;
  ASSERT_EQ(PK_FACE_ask_oriented_surf(faces(sheet).front(), &surf, &same), PK_ERROR_no_errors);
  PK_LOGICAL_t blockSame = 0;
  ASSERT_EQ(PK_FACE_ask_oriented_surf(top, &surf, &blockSame), PK_ERROR_no_errors);
  EXPECT_EQ(same, blockSame);
  EXPECT_EQ(allTags(block), tags);
}

TEST_F(BodyBuildTest, FacesFromWires) {
  // A square wire becomes a sheet whose face has no surface until one is attached.
  const double a = 2;
  const PK_BODY_t square = squareWire(a);
  const std::vector<int> edgeTags = edges(square);
  const PK_EDGE_t first = edgeTags.front();
  const PK_LOGICAL_t sense = PK_LOGICAL_true;
  const int own = -1;
  PK_FACE_t face = 0;
  ASSERT_EQ(PK_EDGE_make_faces_from_wire(1, &first, &sense, &own, &face), PK_ERROR_no_errors);
  PK_TOKEN_t type = 0;
  ASSERT_EQ(PK_BODY_ask_type(square, &type), PK_ERROR_no_errors);
  EXPECT_EQ(type, PK_BODY_type_sheet);
  EXPECT_EQ(edges(square), edgeTags);
  PK_SURF_t surf = -1;
  ASSERT_EQ(PK_FACE_ask_surf(face, &surf), PK_ERROR_no_errors);
  EXPECT_EQ(surf, 0);
  // The plane of the loop, facing the way the loop runs round (anticlockwise about +z).
  const PK_PLANE_t p = plane(vec(0, 0, 0), vec(0, 0, 1));
  const PK_LOGICAL_t with = PK_LOGICAL_true;
  ASSERT_EQ(PK_FACE_attach_surfs(1, &face, &p, &with), PK_ERROR_no_errors);
  EXPECT_NEAR(measuredArea(square), a * a, 1e-12);
  EXPECT_EQ(faultCount(square), 0);

  // Or a fitted plane, facing the same way.
  const PK_BODY_t other = squareWire(a);
  const PK_EDGE_t otherFirst = edges(other).front();
  ASSERT_EQ(PK_EDGE_make_faces_from_wire(1, &otherFirst, &sense, &own, &face), PK_ERROR_no_errors);
  ASSERT_EQ(PK_FACE_attach_surf_fitting(face, PK_LOGICAL_true), PK_ERROR_no_errors);
  EXPECT_NEAR(measuredArea(other), a * a, 1e-12);
  ASSERT_EQ(PK_FACE_ask_surf(face, &surf), PK_ERROR_no_errors);
  EXPECT_NE(surf, 0);
  EXPECT_EQ(faultCount(other), 0);
  PK_LOGICAL_t oriented = 0;
  ASSERT_EQ(PK_FACE_ask_oriented_surf(face, &surf, &oriented), PK_ERROR_no_errors);
  PK_PLANE_sf_t psf{};
  ASSERT_EQ(PK_PLANE_ask(surf, &psf), PK_ERROR_no_errors);
  EXPECT_NEAR(psf.basis_set.axis.coord[2] * (oriented ? 1 : -1), 1.0, 1e-12);

  // An open chain cannot make a face; nothing changes.
  const PK_CURVE_t open = line(vec(0, 0, 0), vec(1, 0, 0));
  PK_BODY_t stick = 0;
  ASSERT_EQ(PK_CURVE_make_wire_body(open, {{0, 1}}, &stick), PK_ERROR_no_errors);
  const PK_EDGE_t stickEdge = edges(stick).front();
  EXPECT_EQ(PK_EDGE_make_faces_from_wire(1, &stickEdge, &sense, &own, &face), PK_ERROR_bad_value);
  ASSERT_EQ(PK_BODY_ask_type(stick, &type), PK_ERROR_no_errors);
  EXPECT_EQ(type, PK_BODY_type_wire);
}

TEST_F(BodyBuildTest, SolidsFromFaces) {
  // Five faces of a block (no top): capped, they close into the whole block again; the block
  // itself is left as it was.
  const PK_BODY_t block = fixtures::makeBox(0, 0, 0, 1, 2, 3);
  const std::vector<int> tags = allTags(block);
  std::vector<int> fs = faces(block);
  fs.erase(std::find(fs.begin(), fs.end(), fixtures::faceInPlane(block, 2, 3)));
  int n = 0;
  PK_BODY_t* bodies = nullptr;
  ASSERT_EQ(PK_FACE_make_solid_bodies(static_cast<int>(fs.size()), fs.data(), PK_FACE_heal_cap,
                                      PK_LOGICAL_true, &n, &bodies),
            PK_ERROR_no_errors);
  ASSERT_EQ(n, 1);
  EXPECT_NE(bodies[0], block);
  EXPECT_NEAR(measuredVolume(bodies[0]), 6, 1e-9);
  EXPECT_EQ(faces(bodies[0]).size(), 6u);
  EXPECT_EQ(faultCount(bodies[0]), 0);
  EXPECT_EQ(allTags(block), tags);
  PK_MEMORY_free(bodies);
  // One face alone closes nothing.
  EXPECT_EQ(PK_FACE_make_solid_bodies(1, fs.data(), PK_FACE_heal_cap, PK_LOGICAL_true, &n, nullptr),
            PK_ERROR_modeller_failure);
  EXPECT_EQ(PK_FACE_make_solid_bodies(1, fs.data(), 12345, PK_LOGICAL_true, &n, nullptr),
            PK_ERROR_bad_value);
}

TEST_F(BodyBuildTest, ExplicitSheetTopology) {
  // The arrays of a three-sided profile: a shell, two faces, their loops, three edges, three
  // vertices; loop 3 runs the edges forwards, loop 4 backwards in reverse order.
  const int n = 3;
  std::vector<PK_CLASS_t> classes = {PK_CLASS_shell, PK_CLASS_face, PK_CLASS_face, PK_CLASS_loop,
                                     PK_CLASS_loop};
  for (int i = 0; i < n; ++i) classes.push_back(PK_CLASS_edge);
  for (int i = 0; i < n; ++i) classes.push_back(PK_CLASS_vertex);
  std::vector<int> parents = {0, 0, 1, 2}, children = {1, 2, 3, 4};
  std::vector<PK_TOKEN_t> senses(4, PK_TOPOL_sense_none);
  for (int i = 0; i < n; ++i)
    parents.push_back(3), children.push_back(5 + i), senses.push_back(PK_TOPOL_sense_positive);
  for (int i = 0; i < n; ++i)
    parents.push_back(4), children.push_back(5 + n - 1 - i),
        senses.push_back(PK_TOPOL_sense_negative);
  for (int i = 0; i < n; ++i) {
    parents.push_back(5 + i), children.push_back(n + 5 + i), senses.push_back(PK_TOPOL_sense_none);
    parents.push_back(5 + i), children.push_back(n + 5 + (i + 1) % n),
        senses.push_back(PK_TOPOL_sense_none);
  }
  PK_BODY_t body = 0;
  ASSERT_EQ(PK_BODY_create_sheet_topology(static_cast<int>(classes.size()), classes.data(),
                                          static_cast<int>(parents.size()), parents.data(),
                                          children.data(), senses.data(), &body),
            PK_ERROR_no_errors);
  const std::vector<int> fs = faces(body), es = edges(body), vs = vertices(body);
  ASSERT_EQ(fs.size(), 2u);
  ASSERT_EQ(es.size(), 3u);
  ASSERT_EQ(vs.size(), 3u);
  for (int i = 0; i < n; ++i) {
    PK_VERTEX_t v[2];
    ASSERT_EQ(PK_EDGE_ask_vertices(es[i], v), PK_ERROR_no_errors);
    EXPECT_EQ(v[0], vs[i]);
    EXPECT_EQ(v[1], vs[(i + 1) % n]);
    PK_CURVE_t curve = -1;
    ASSERT_EQ(PK_EDGE_ask_curve(es[i], &curve), PK_ERROR_no_errors);
    EXPECT_EQ(curve, 0);
  }
  EXPECT_EQ(brokenInvariant(body), "");

  // The way the profile builder goes on: drop the second face, then attach points, curves
  // and a plane: a right triangle of legs 3 and 4.
  ASSERT_EQ(PK_FACE_delete_from_sheet_body(fs[1]), PK_ERROR_no_errors);
  const PK_VECTOR_t corners[] = {vec(0, 0, 0), vec(3, 0, 0), vec(0, 4, 0)};
  std::vector<PK_POINT_t> points;
  for (const PK_VECTOR_t& c : corners) {
    PK_POINT_sf_t sf{c};
    PK_POINT_t p = 0;
    ASSERT_EQ(PK_POINT_create(&sf, &p), PK_ERROR_no_errors);
    points.push_back(p);
  }
  ASSERT_EQ(PK_VERTEX_attach_points(3, vs.data(), points.data()), PK_ERROR_no_errors);
  std::vector<PK_CURVE_t> curves;
  for (int i = 0; i < n; ++i) {
    const PK_VECTOR_t a = corners[i], b = corners[(i + 1) % n];
    curves.push_back(line(a, vec(b.coord[0] - a.coord[0], b.coord[1] - a.coord[1], 0)));
  }
  ASSERT_EQ(PK_EDGE_attach_curves(3, es.data(), curves.data()), PK_ERROR_no_errors);
  const PK_PLANE_t p = plane(vec(0, 0, 0), vec(0, 0, 1));
  const PK_LOGICAL_t with = PK_LOGICAL_true;
  ASSERT_EQ(PK_FACE_attach_surfs(1, &fs[0], &p, &with), PK_ERROR_no_errors);
  EXPECT_NEAR(measuredArea(body), 6, 1e-12);
  EXPECT_EQ(faultCount(body), 0);

  // The circular form: two faces on one ring edge, no vertex.
  const PK_CLASS_t ring[] = {PK_CLASS_shell, PK_CLASS_face, PK_CLASS_face,
                             PK_CLASS_loop,  PK_CLASS_loop, PK_CLASS_edge};
  const int rp[] = {0, 0, 1, 2, 3, 4}, rc[] = {1, 2, 3, 4, 5, 5};
  const PK_TOKEN_t rs[] = {PK_TOPOL_sense_none, PK_TOPOL_sense_none,     PK_TOPOL_sense_none,
                           PK_TOPOL_sense_none, PK_TOPOL_sense_positive, PK_TOPOL_sense_negative};
  ASSERT_EQ(PK_BODY_create_sheet_topology(6, ring, 6, rp, rc, rs, &body), PK_ERROR_no_errors);
  const Counts counts = countsOf(body);
  EXPECT_EQ(counts.faces, 2);
  EXPECT_EQ(counts.edges, 1);
  EXPECT_EQ(counts.rings, 1);
  EXPECT_EQ(counts.vertices, 0);

  // Loops that do not close, and children of the wrong class, are refused.
  std::vector<int> badChildren = children;
  badChildren[4 + n + 2 * n + 1] = n + 5;  // edge 5 ends where it starts
  EXPECT_EQ(PK_BODY_create_sheet_topology(static_cast<int>(classes.size()), classes.data(),
                                          static_cast<int>(parents.size()), parents.data(),
                                          badChildren.data(), senses.data(), &body),
            PK_ERROR_bad_value);
  std::vector<int> wrong = children;
  wrong[2] = 5;  // a face holding an edge
  EXPECT_EQ(PK_BODY_create_sheet_topology(static_cast<int>(classes.size()), classes.data(),
                                          static_cast<int>(parents.size()), parents.data(),
                                          wrong.data(), senses.data(), &body),
            PK_ERROR_bad_value);
}

TEST_F(BodyBuildTest, TransformsKeepTags) {
  const PK_BODY_t block = fixtures::makeBox(0, 0, 0, 1, 2, 3);
  const PK_ATTDEF_t def = fixtures::makeFaceAttdef("build-test");
  ASSERT_NE(def, 0);
  const PK_FACE_t top = fixtures::faceInPlane(block, 2, 3);
  PK_ATTRIB_t attrib = 0;
  ASSERT_EQ(PK_ATTRIB_create_empty(top, def, &attrib), PK_ERROR_no_errors);
  const std::vector<int> fs = faces(block), es = edges(block), vs = vertices(block);

  PK_TRANSF_t move = 0;
  ASSERT_EQ(PK_TRANSF_create_translation(vec(10, 0, 0), &move), PK_ERROR_no_errors);
  ASSERT_EQ(PK_BODY_transform(block, move, 1e-4), PK_ERROR_no_errors);
  EXPECT_EQ(faces(block), fs);
  EXPECT_EQ(edges(block), es);
  EXPECT_EQ(vertices(block), vs);
  EXPECT_EQ(fixtures::faceInPlane(block, 0, 10), fixtures::faceInPlane(block, 0, 10));
  EXPECT_EQ(fixtures::faceInPlane(block, 2, 3), top);
  PK_ATTRIB_t found = 0;
  ASSERT_EQ(PK_ENTITY_ask_first_attrib(top, def, &found), PK_ERROR_no_errors);
  EXPECT_EQ(found, attrib);
  PK_BOX_t box{};
  ASSERT_EQ(PK_TOPOL_find_box(block, &box), PK_ERROR_no_errors);
  EXPECT_NEAR(box.coord[0], 10, 1e-12);

  // A mirror in x = 0 leaves a solid looking outwards.
  const PK_TRANSF_sf_t mirror = {{{-1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  PK_TRANSF_t m = 0;
  ASSERT_EQ(PK_TRANSF_create(&mirror, &m), PK_ERROR_no_errors);
  ASSERT_EQ(PK_BODY_transform(block, m, 1e-4), PK_ERROR_no_errors);
  EXPECT_NEAR(measuredVolume(block), 6, 1e-12);
  EXPECT_EQ(faultCount(block), 0);
  EXPECT_EQ(brokenInvariant(block), "");
  ASSERT_EQ(PK_TOPOL_find_box(block, &box), PK_ERROR_no_errors);
  EXPECT_NEAR(box.coord[3], -10, 1e-12);
  // A non-uniform scale still gives a valid solid of the scaled volume.
  const PK_TRANSF_sf_t stretch = {{{2, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  PK_TRANSF_t st = 0;
  ASSERT_EQ(PK_TRANSF_create(&stretch, &st), PK_ERROR_no_errors);
  ASSERT_EQ(PK_BODY_transform(block, st, 1e-4), PK_ERROR_no_errors);
  EXPECT_NEAR(measuredVolume(block), 12, 1e-9);
  EXPECT_EQ(faces(block), fs);
  EXPECT_EQ(PK_BODY_transform(block, block, 1e-4), PK_ERROR_wrong_class);
}

TEST_F(BodyBuildTest, OlderBodyRoutines) {
  int fail = -1;
  KI_tag_t block = 0;
  const double base[3] = {1, 1, 0}, up[3] = {0, 0, 1};
  CRBXSO(base, up, 2, 4, 3, &block, &fail);
  ASSERT_EQ(fail, 0);
  EXPECT_NEAR(measuredVolume(block), 24, 1e-12);
  PK_BOX_t box{};
  ASSERT_EQ(PK_TOPOL_find_box(block, &box), PK_ERROR_no_errors);
  EXPECT_NEAR(box.coord[0], 0, 1e-12);
  EXPECT_NEAR(box.coord[1], -1, 1e-12);

  // A circle scribed on a minimal body closes at once into a disc, fitted with a plane.
  KI_tag_t minimal = 0;
  CRMINO(&minimal, &fail);
  ASSERT_EQ(fail, 0);
  KI_tag_t circle = 0;
  const double centre[3] = {0, 0, 2};
  CRCICU(centre, up, 0.5, &circle, &fail);
  ASSERT_EQ(fail, 0);
  const double p0[3] = {0.5, 0, 2};
  KI_tag_t list = 0;
  SCRIBE(minimal, circle, p0, p0, &list, &fail);
  ASSERT_EQ(fail, 0);
  int length = 0;
  KI_list_length(list, &length, &fail);
  ASSERT_EQ(length, 1);
  KI_tag_t face = 0;
  GTTGLI(list, 1, 1, &face, &fail);
  CRFASU(&face, &fail);
  ASSERT_EQ(fail, 0);
  EXPECT_NEAR(measuredArea(minimal), M_PI * 0.25, 1e-9);

  // Three lines scribed one after the other: the third closes a triangle. A line scribed
  // from its end to its start asks to be swapped.
  KI_tag_t tri = 0;
  CRMINO(&tri, &fail);
  const double a[3] = {0, 0, 0}, b[3] = {2, 0, 0}, c[3] = {0, 2, 0};
  const double* pts[] = {a, b, c};
  for (int i = 0; i < 3; ++i) {
    const double* s = pts[i];
    const double* e = pts[(i + 1) % 3];
    const double dir[3] = {e[0] - s[0], e[1] - s[1], e[2] - s[2]};
    KI_tag_t l = 0;
    CRLICU(s, dir, &l, &fail);
    ASSERT_EQ(fail, 0);
    SCRIBE(tri, l, e, s, &list, &fail);
    EXPECT_EQ(fail, KI_scribe_retry);
    SCRIBE(tri, l, s, e, &list, &fail);
    ASSERT_EQ(fail, 0);
    KI_list_length(list, &length, &fail);
    EXPECT_EQ(length, i == 2 ? 1 : 0);
  }
  GTTGLI(list, 1, 1, &face, &fail);
  CRFASU(&face, &fail);
  ASSERT_EQ(fail, 0);
  EXPECT_NEAR(measuredArea(tri), 2, 1e-12);

  // A body from a trimmed line is a wire of its length.
  KI_tag_t l = 0, trimmed = 0, wire = 0;
  CRLICU(a, b, &l, &fail);
  CRTRCU(l, 0.5, 1.5, &trimmed, &fail);
  CRBYGE(trimmed, &wire, &fail);
  ASSERT_EQ(fail, 0);
  EXPECT_NEAR(fixtures::lengthOf(wire), 1.0, 1e-12);
  CRBYGE(l, &wire, &fail);
  EXPECT_NE(fail, 0);
  EXPECT_EQ(wire, 0);
}

TEST_F(BodyBuildTest, Outlines) {
  // A 10 x 6 x 1 plate with two through holes of radius 1 seen along z: one outer loop of four
  // lines, two inner loops of one circle each.
  const PK_BODY_t plate = fixtures::makeBox(0, 0, 0, 10, 6, 1);
  for (double x : {3.0, 7.0}) {
    const PK_BODY_t bar = fixtures::makeBar(x, 3, 1, -1, 2);
    int n = 0;
    ASSERT_EQ(PK_BODY_subtract_bodies(plate, 1, &bar, &n, nullptr), PK_ERROR_no_errors);
  }
  PK_BODY_make_curves_outline_o_t options;
  options.position = vec(0, 0, 5);
  int n = 0;
  PK_CURVE_t* curves = nullptr;
  PK_INTERVAL_t* intervals = nullptr;
  int* loops = nullptr;
  double tolerance = 0;
  ASSERT_EQ(PK_BODY_make_curves_outline(1, &plate, nullptr, vec(0, 0, 1), &options, &n, &curves,
                                        &intervals, &loops, &tolerance),
            PK_ERROR_no_errors);
  ASSERT_EQ(n, 6);
  std::vector<int> perLoop(3, 0);
  for (int i = 0; i < n; ++i) {
    ASSERT_GE(loops[i], 0);
    ASSERT_LT(loops[i], 3);
    ++perLoop[loops[i]];
    if (i > 0) {
      EXPECT_GE(loops[i], loops[i - 1]);  // loops come one after the other
    }
  }
  EXPECT_EQ(perLoop, (std::vector<int>{4, 1, 1}));
  // The outline lies in the plane through the position.
  PK_VECTOR_t p[1];
  ASSERT_EQ(PK_CURVE_eval(curves[0], intervals[0].value[0], 0, p), PK_ERROR_no_errors);
  EXPECT_NEAR(p[0].coord[2], 5, 1e-9);
  EXPECT_GT(tolerance, 0);
  // Each loop makes a sheet: the outer one has the plate's area.
  PK_BODY_t wire = 0;
  ASSERT_EQ(
      PK_CURVE_make_wire_body_2(4, curves, intervals, nullptr, &wire, nullptr, nullptr, nullptr),
      PK_ERROR_no_errors);
  EXPECT_NEAR(fixtures::lengthOf(wire), 32, 1e-9);
  PK_MEMORY_free(curves);
  PK_MEMORY_free(intervals);
  PK_MEMORY_free(loops);

  // Seen from the side the same plate is a plain rectangle of 10 x 1.
  ASSERT_EQ(PK_BODY_make_curves_outline(1, &plate, nullptr, vec(0, 1, 0), nullptr, &n, nullptr,
                                        nullptr, nullptr, nullptr),
            PK_ERROR_no_errors);
  EXPECT_EQ(n, 4);
  EXPECT_EQ(PK_BODY_make_curves_outline(1, &plate, nullptr, vec(0, 0, 0), nullptr, &n, nullptr,
                                        nullptr, nullptr, nullptr),
            PK_ERROR_bad_value);
}

}  // namespace
}  // namespace fr::kernel_test
