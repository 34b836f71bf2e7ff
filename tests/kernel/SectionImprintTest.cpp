// Sections by a surface and imprints, on the sample part and plain blocks. Volumes and counts
// come from the parts' dimensions.

#include "KernelTestSupport.h"
#include "fixtures/ModelFixtures.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/PartFixtures.h"
#include "kernel/pk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace fr::kernel_test {
namespace {

using fixtures::measuredVolume;
using fixtures::SamplePart;

PK_SURF_t plane(PK_VECTOR_t a, PK_VECTOR_t n) {
  return fixtures::makePlane(a.coord[0], a.coord[1], a.coord[2], n.coord[0], n.coord[1],
                             n.coord[2]);
}

PK_CURVE_t sectionImprintLine(PK_VECTOR_t a, PK_VECTOR_t d) {
  return fixtures::makeLine(a.coord[0], a.coord[1], a.coord[2], d.coord[0], d.coord[1], d.coord[2]);
}

PK_CURVE_t circle(PK_VECTOR_t c, double r) {
  return fixtures::makeCircle(c.coord[0], c.coord[1], c.coord[2], 0, 0, 1, r);
}

// The sample part's section across z (mm^2): the block less the hole, the fillet's corner
// and the chamfer's triangle.
double sampleSectionArea() {
  const double r = SamplePart::holeR, f = SamplePart::filletR, c = SamplePart::chamfer;
  return SamplePart::dx * SamplePart::dy - M_PI * r * r - (f * f - M_PI * f * f / 4) - c * c / 2;
}

double sampleVolume() {
  const double cb = SamplePart::cbR, r = SamplePart::holeR;
  return sampleSectionArea() * SamplePart::dz - M_PI * (cb * cb - r * r) * SamplePart::cbDepth;
}

class SectionImprintTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(PK_SESSION_reset(), PK_ERROR_no_errors); }
};

TEST_F(SectionImprintTest, SectionOfTheSamplePart) {
  // Halfway up, below the counterbore: the front (above, the normal's side) keeps the top
  // and the counterbore; each piece gets a cap bounded by the six sides of the section and
  // the hole's circle.
  const PK_BODY_t body = fixtures::makeSamplePart();
  ASSERT_NE(body, 0);
  const double z = SamplePart::dz / 2;
  PK_section_r_t r;
  ASSERT_EQ(
      PK_BODY_section_with_surf(body, plane(vec(0, 0, z), vec(0, 0, 1)), nullptr, nullptr, &r),
      PK_ERROR_no_errors);
  ASSERT_EQ(r.n_front_bodies, 1);
  ASSERT_EQ(r.n_back_bodies, 1);
  const PK_BODY_t top = r.front_bodies[0], bottom = r.back_bodies[0];
  EXPECT_EQ(top, body);
  EXPECT_NEAR(measuredVolume(bottom), sampleSectionArea() * z, 1e-12);
  EXPECT_NEAR(measuredVolume(top), sampleVolume() - sampleSectionArea() * z, 1e-12);
  EXPECT_EQ(faces(top).size(), 11u);
  EXPECT_EQ(faces(bottom).size(), 9u);
  const PK_FACE_t cap = fixtures::faceInPlane(bottom, 2, z);
  ASSERT_NE(cap, 0);
  int n = 0;
  ASSERT_EQ(PK_FACE_ask_edges(cap, &n, nullptr), PK_ERROR_no_errors);
  EXPECT_EQ(n, 7);
  EXPECT_EQ(loopsOf(cap).size(), 2u);
  EXPECT_TRUE(fixtures::isValidBody(top));
  EXPECT_TRUE(fixtures::isValidBody(bottom));
  EXPECT_EQ(brokenInvariant(bottom), "");
  PK_section_r_f(&r);

  // Turned over, the same plane puts the pieces the other way round.
  const PK_BODY_t again = fixtures::makeSamplePart();
  ASSERT_EQ(
      PK_BODY_section_with_surf(again, plane(vec(0, 0, z), vec(0, 0, -1)), nullptr, nullptr, &r),
      PK_ERROR_no_errors);
  ASSERT_EQ(r.n_front_bodies, 1);
  EXPECT_NEAR(measuredVolume(r.front_bodies[0]), sampleSectionArea() * z, 1e-12);
  PK_section_r_f(&r);

  // A plane that misses the part leaves it whole, behind the plane.
  const PK_BODY_t whole = fixtures::makeSamplePart();
  const std::vector<int> tags = allTags(whole);
  ASSERT_EQ(
      PK_BODY_section_with_surf(whole, plane(vec(0, 0, 1), vec(0, 0, 1)), nullptr, nullptr, &r),
      PK_ERROR_no_errors);
  EXPECT_EQ(r.n_front_bodies, 0);
  ASSERT_EQ(r.n_back_bodies, 1);
  EXPECT_EQ(r.back_bodies[0], whole);
  EXPECT_EQ(allTags(whole), tags);
  PK_section_r_f(&r);
}

TEST_F(SectionImprintTest, SectionByACylinderAndBadInput) {
  // A block cut by a cylinder of radius 1 about z: the front is outside (the normal points
  // away from the axis), the back the core of volume pi * h.
  const PK_BODY_t block = fixtures::makeBox(-2, -2, 0, 2, 2, 1);
  PK_CYL_sf_t sf{{vec(0, 0, -5), vec(0, 0, 1), vec(1, 0, 0)}, 1.0};
  PK_CYL_t cyl = 0;
  ASSERT_EQ(PK_CYL_create(&sf, &cyl), PK_ERROR_no_errors);
  PK_section_r_t r;
  ASSERT_EQ(PK_BODY_section_with_surf(block, cyl, nullptr, nullptr, &r), PK_ERROR_no_errors);
  ASSERT_EQ(r.n_front_bodies, 1);
  ASSERT_EQ(r.n_back_bodies, 1);
  EXPECT_NEAR(measuredVolume(r.back_bodies[0]), M_PI, 1e-9);
  EXPECT_NEAR(measuredVolume(r.front_bodies[0]), 16 - M_PI, 1e-9);
  PK_section_r_f(&r);

  const PK_BODY_t other = fixtures::makeBox(0, 0, 0, 1, 1, 1);
  const std::vector<int> tags = allTags(other);
  EXPECT_EQ(PK_BODY_section_with_surf(other, sectionImprintLine(vec(0, 0, 0), vec(1, 0, 0)),
                                      nullptr, nullptr, &r),
            PK_ERROR_wrong_class);
  EXPECT_EQ(PK_BODY_section_with_surf(other, 0, nullptr, nullptr, &r), PK_ERROR_null_tag);
  EXPECT_EQ(PK_BODY_section_with_surf(cyl, cyl, nullptr, nullptr, &r), PK_ERROR_wrong_class);
  EXPECT_EQ(PK_BODY_section_with_surf(other, cyl, nullptr, nullptr, nullptr), PK_ERROR_null_arg);
  EXPECT_EQ(allTags(other), tags);
}

TEST_F(SectionImprintTest, ImprintABlockOnTheSamplePart) {
  // A block across the sample part from x = 20 to 40 mm, from z = 20 mm up: its faces x = 20
  // and x = 40 cross the top and the two long sides, its face z = 20 the long sides. Eight
  // edges on each body; the top splits in three, each long side in two; nothing moves.
  const PK_BODY_t part = fixtures::makeSamplePart();
  const PK_BODY_t tool = fixtures::makeBox(0.020, -0.010, 0.020, 0.040, 0.070, 0.040);
  const std::vector<int> partFaces = faces(part);
  PK_BODY_imprint_o_t options;
  options.imprint_tool = PK_LOGICAL_true;
  PK_imprint_r_t r;
  ASSERT_EQ(PK_BODY_imprint_body(part, tool, &options, &r), PK_ERROR_no_errors);
  EXPECT_EQ(r.n_target_edges, 8);
  EXPECT_EQ(r.n_tool_edges, 8);
  EXPECT_EQ(r.n_target_vertices, 8);
  EXPECT_EQ(faces(part).size(), partFaces.size() + 4);
  EXPECT_NEAR(measuredVolume(part), sampleVolume(), 1e-12);
  EXPECT_NEAR(measuredVolume(tool), 0.02 * 0.08 * 0.02, 1e-12);
  const std::vector<int> partEdges = edges(part);
  for (int i = 0; i < r.n_target_edges; ++i) {
    EXPECT_NE(std::find(partEdges.begin(), partEdges.end(), r.target_edges[i]), partEdges.end());
  }
  // Faces away from the tool keep their tags.
  const std::vector<int> after = faces(part);
  const PK_FACE_t bottom = fixtures::faceInPlane(part, 2, 0.0);
  EXPECT_NE(std::find(partFaces.begin(), partFaces.end(), bottom), partFaces.end());
  EXPECT_TRUE(fixtures::isValidBody(part));
  EXPECT_EQ(brokenInvariant(part), "");
  PK_imprint_r_f(&r);

  // Bodies that do not meet: nothing to imprint, nothing changed.
  const PK_BODY_t far = fixtures::makeBox(1, 1, 1, 2, 2, 2);
  const std::vector<int> tags = allTags(part);
  ASSERT_EQ(PK_BODY_imprint_body(part, far, nullptr, &r), PK_ERROR_no_errors);
  EXPECT_EQ(r.n_target_edges, 0);
  EXPECT_EQ(allTags(part), tags);
  PK_imprint_r_f(&r);
  EXPECT_EQ(PK_BODY_imprint_body(part, part, nullptr, &r), PK_ERROR_bad_value);
}

TEST_F(SectionImprintTest, ImprintFacesOfSheets) {
  // A small square laid on a large one in its plane: the large one is split along the small
  // one's outline (four new edges); with imprint_tool off the small one is left alone.
  const PK_BODY_t big = fixtures::makeRectSheet(0, 0, 4, 4, 0);
  const PK_BODY_t small = fixtures::makeRectSheet(1, 1, 2, 2, 0);
  const std::vector<int> smallTags = allTags(small);
  const PK_FACE_t target = faces(big).front(), tool = faces(small).front();
  PK_imprint_r_t r;
  ASSERT_EQ(PK_FACE_imprint_faces(1, &target, 1, &tool, nullptr, &r), PK_ERROR_no_errors);
  EXPECT_EQ(r.n_target_edges, 4);
  EXPECT_EQ(r.n_tool_edges, 0);
  EXPECT_EQ(faces(big).size(), 2u);
  EXPECT_NEAR(fixtures::measuredArea(big), 16.0, 1e-9);
  EXPECT_EQ(allTags(small), smallTags);
  PK_imprint_r_f(&r);
  EXPECT_EQ(PK_FACE_imprint_faces(1, &target, 1, &target, nullptr, &r), PK_ERROR_bad_value);
  EXPECT_EQ(PK_FACE_imprint_faces(0, &target, 1, &tool, nullptr, &r), PK_ERROR_bad_value);
}

TEST_F(SectionImprintTest, ImprintCurvesAndPoints) {
  // A circle of radius 0.2 lying on the top of a unit block: one new ring edge, the top split
  // in two (an annulus around a disc), no vertex.
  const PK_BODY_t block = fixtures::makeBox(0, 0, 0, 1, 1, 1);
  int nEdges = -1, nVertices = -1;
  PK_EDGE_t* newEdges = nullptr;
  ASSERT_EQ(PK_BODY_imprint_curve(block, circle(vec(0.5, 0.5, 1), 0.2), {{0, 2 * M_PI}}, &nEdges,
                                  &newEdges, &nVertices, nullptr),
            PK_ERROR_no_errors);
  ASSERT_EQ(nEdges, 1);
  EXPECT_EQ(nVertices, 0);
  PK_EDGE_type_t type{};
  ASSERT_EQ(PK_EDGE_ask_type(newEdges[0], &type), PK_ERROR_no_errors);
  EXPECT_TRUE(type.is_ring);
  PK_MEMORY_free(newEdges);
  EXPECT_EQ(faces(block).size(), 7u);

  // A line along y at x = 0.3 on the bottom face, limited to that face: one edge across it
  // and two vertices on its sides; the side faces are not split but their bottom edges are.
  const PK_FACE_t bottomFace = fixtures::faceInPlane(block, 2, 0.0);
  ASSERT_EQ(PK_FACE_imprint_curve(bottomFace, sectionImprintLine(vec(0.3, -1, 0), vec(0, 1, 0)),
                                  {{0, 3}}, &nEdges, nullptr, &nVertices, nullptr),
            PK_ERROR_no_errors);
  EXPECT_EQ(nEdges, 1);
  EXPECT_EQ(nVertices, 2);
  EXPECT_EQ(faces(block).size(), 8u);
  EXPECT_EQ(edges(block).size(), 12u + 1 + 1 + 2);
  EXPECT_NEAR(measuredVolume(block), 1.0, 1e-12);
  EXPECT_TRUE(fixtures::isValidBody(block));
  // A curve that misses the face: refused, nothing changed.
  const std::vector<int> tags = allTags(block);
  EXPECT_EQ(PK_FACE_imprint_curve(bottomFace, sectionImprintLine(vec(0.3, -1, 5), vec(0, 1, 0)),
                                  {{0, 3}}, &nEdges, nullptr, &nVertices, nullptr),
            PK_ERROR_bad_value);
  EXPECT_EQ(allTags(block), tags);

  // A point a quarter along an edge of a fresh block: the edge keeps the longer piece.
  const PK_BODY_t second = fixtures::makeBox(0, 0, 0, 4, 1, 1);
  PK_EDGE_t along = 0;
  for (PK_EDGE_t e : edges(second)) {
    PK_VERTEX_t v[2];
    ASSERT_EQ(PK_EDGE_ask_vertices(e, v), PK_ERROR_no_errors);
    const PK_VECTOR_t a = positionOf(v[0]), b = positionOf(v[1]);
    if (a.coord[1] == 0 && b.coord[1] == 0 && a.coord[2] == 0 && b.coord[2] == 0) along = e;
  }
  ASSERT_NE(along, 0);
  PK_POINT_sf_t at{vec(1, 0, 0)};
  PK_POINT_t point = 0;
  ASSERT_EQ(PK_POINT_create(&at, &point), PK_ERROR_no_errors);
  PK_VERTEX_t vertex = 0;
  PK_EDGE_t piece = 0;
  ASSERT_EQ(PK_EDGE_imprint_point(along, point, &vertex, &piece), PK_ERROR_no_errors);
  const PK_VECTOR_t p = positionOf(vertex);
  EXPECT_NEAR(p.coord[0], 1.0, 1e-12);
  PK_INTERVAL_t kept{}, other{};
  ASSERT_EQ(PK_EDGE_find_interval(along, &kept), PK_ERROR_no_errors);
  ASSERT_EQ(PK_EDGE_find_interval(piece, &other), PK_ERROR_no_errors);
  EXPECT_NEAR(kept.value[1] - kept.value[0], 3.0, 1e-9);
  EXPECT_NEAR(other.value[1] - other.value[0], 1.0, 1e-9);
  EXPECT_EQ(edges(second).size(), 13u);
  // Off the edge, or at its end: refused.
  PK_POINT_sf_t off{vec(1, 0.5, 0)};
  ASSERT_EQ(PK_POINT_create(&off, &point), PK_ERROR_no_errors);
  EXPECT_EQ(PK_EDGE_imprint_point(along, point, &vertex, &piece), PK_ERROR_not_on_geometry);
  PK_POINT_sf_t end{vec(4, 0, 0)};
  ASSERT_EQ(PK_POINT_create(&end, &point), PK_ERROR_no_errors);
  EXPECT_EQ(PK_EDGE_imprint_point(along, point, &vertex, &piece), PK_ERROR_bad_value);
}

TEST_F(SectionImprintTest, ImprintCurvesProjectedAlongNormals) {
  // A circle held above the top of a block projects down onto it as a ring edge.
  const PK_BODY_t block = fixtures::makeBox(0, 0, 0, 1, 1, 1);
  const PK_CURVE_t c = circle(vec(0.5, 0.5, 1.5), 0.25);
  const PK_INTERVAL_t whole{{0, 2 * M_PI}};
  PK_BODY_imprint_cus_normal_o_t options;
  ASSERT_EQ(PK_BODY_imprint_cus_normal(block, 1, &c, &whole, 1e-5, &options), PK_ERROR_no_errors);
  EXPECT_EQ(faces(block).size(), 7u);
  EXPECT_NEAR(measuredVolume(block), 1.0, 1e-12);
  EXPECT_EQ(PK_BODY_imprint_cus_normal(block, 0, &c, &whole, 1e-5, &options), PK_ERROR_bad_value);
}

}  // namespace
}  // namespace fr::kernel_test
