// Face boxes on copies of faces moved by turns of the axes onto each other, found from the
// boxes of the faces they were moved from, against the library's own search on each moved
// face; faces of every surface class and boundary, and a turn off the axes searched afresh.
// The union of faces' boxes searching only the faces that can widen it, against the faces'
// boxes one by one on bodies of spline, sphere and analytic faces. The cover box, found
// without a search, holds every point of each face, turned about every way.

#include "KernelTestSupport.h"
#include "fixtures/ExtremeFixtures.h"
#include "fixtures/ModelFixtures.h"
#include "fixtures/ModelerFixtures.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/PartFixtures.h"
#include "kernel/pk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace fr::kernel_test {
namespace {

struct Move {
  std::string name;
  PK_TRANSF_sf_t matrix;
  // Ask the moved face first, before the box of the face it came from is known.
  bool movedFirst;
};

std::vector<Move> moves() {
  // A quarter turn about y as a caller computes it: the vanishing entries are not quite zero.
  const double c = std::cos(0.5 * M_PI), s = std::sin(0.5 * M_PI);
  const double c30 = std::cos(M_PI / 6), s30 = std::sin(M_PI / 6);
  return {
      {"quarter turn about z and a shift",
       {{{0, -1, 0, 0.01}, {1, 0, 0, -0.02}, {0, 0, 1, 0.005}, {0, 0, 0, 1}}},
       true},
      {"z onto x, a half turn",
       {{{0, 0, -1, 0}, {0, -1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 0, 1}}},
       false},
      {"computed quarter turn about y",
       {{{c, 0, s, 0.003}, {0, 1, 0, 0}, {-s, 0, c, 0}, {0, 0, 0, 1}}},
       true},
      {"mirror in x = 3 mm", {{{-1, 0, 0, 0.006}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}, true},
      {"turn of 30 degrees about z",
       {{{c30, -s30, 0, 0}, {s30, c30, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}},
       true},
  };
}

// A copy of the body moved as move says; 0, with a failure added, when it cannot be made.
PK_ENTITY_t movedCopy(PK_BODY_t body, const Move& move) {
  PK_ENTITY_t copy = 0;
  PK_TRANSF_t t = 0;
  if (PK_ENTITY_copy(body, &copy) != PK_ERROR_no_errors ||
      PK_TRANSF_create(&move.matrix, &t) != PK_ERROR_no_errors ||
      PK_BODY_transform(copy, t, 1e-8) != PK_ERROR_no_errors) {
    ADD_FAILURE() << "no moved copy";
    return 0;
  }
  return copy;
}

// The largest gap between the kernel's box and the library's over the faces.
double offLibrary(const std::vector<PK_FACE_t>& faces) {
  double off = 0;
  for (const PK_FACE_t f : faces) {
    double expected[6];
    PK_BOX_t box{};
    if (!fixtures::libraryFaceBox(f, expected) ||
        PK_TOPOL_find_box(f, &box) != PK_ERROR_no_errors) {
      ADD_FAILURE() << "no box for face " << f;
      continue;
    }
    for (int k = 0; k < 6; ++k) off = std::fmax(off, std::fabs(box.coord[k] - expected[k]));
  }
  return off;
}

// A moved face's box is as far from the library's as the face's it came from: the closed forms
// of tori and surfaces of revolution stand up to the modelling precision off the library's
// search on either, every other class on the library's own answer.
TEST(FaceBox, MovedFacesBoxesAreTheLibrarysOnEveryClass) {
  for (const fixtures::NamedFace& named : fixtures::makeExtremeFaces()) {
    PK_BODY_t body = 0;
    ASSERT_EQ(PK_FACE_ask_body(named.face, &body), PK_ERROR_no_errors) << named.name;
    const std::vector<PK_FACE_t> sources = faces(body);
    for (const Move& move : moves()) {
      SCOPED_TRACE(named.name + ", " + move.name);
      PK_ENTITY_t copy = movedCopy(body, move);
      ASSERT_NE(copy, 0);
      const std::vector<PK_FACE_t> images = faces(copy);
      ASSERT_EQ(images.size(), sources.size());
      double sourceOff = 0;
      if (!move.movedFirst) sourceOff = offLibrary(sources);
      const double imageOff = offLibrary(images);
      if (move.movedFirst) sourceOff = offLibrary(sources);
      EXPECT_LE(sourceOff, 2e-7);
      EXPECT_LE(imageOff, sourceOff + 1e-9);
      (void)PK_ENTITY_delete(1, &copy);
    }
  }
}

// Asked first, on faces whose boxes are not known yet, the union skips the faces inside the
// others' boxes; the faces' own boxes asked after must give the very same sides.
TEST(FaceBox, UnionOfFacesIsTheirBoxesOneByOne) {
  struct Case {
    std::string name;
    PK_BODY_t body;
  };
  std::vector<Case> cases = {
      {"spline block", fixtures::makeSplineBlock(0.03, 0.02, 0.01)},
      {"spline cylinder", fixtures::makeSplineCylinder(0.01, 0.02)},
      {"spline frustum", fixtures::makeSplineFrustum(0.02, 0.01, 0.015)},
      {"hemisphere", fixtures::makeHemisphere(0.01)},
      {"sphere", fixtures::makeSphere(0.01)},
      {"block with a spline top reaching past it",
       fixtures::makeBlockWithSplineTop(0.02, 0.01, 0.005)},
      {"plate of dimples with spline edges", fixtures::makeDimplePlate(2, true)},
  };
  for (const fixtures::NamedFace& named : fixtures::makeExtremeFaces()) {
    PK_BODY_t body = 0;
    ASSERT_EQ(PK_FACE_ask_body(named.face, &body), PK_ERROR_no_errors);
    cases.push_back({named.name, body});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.body, 0);
    const std::vector<PK_FACE_t> fs = faces(c.body);
    PK_BOX_t whole{};
    ASSERT_EQ(FR_KERNEL_FACE_find_union_box(static_cast<int>(fs.size()), fs.data(), &whole),
              PK_ERROR_no_errors);
    double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
    for (const PK_FACE_t f : fs) {
      PK_BOX_t box{};
      ASSERT_EQ(PK_TOPOL_find_box(f, &box), PK_ERROR_no_errors);
      for (int k = 0; k < 3; ++k) {
        lo[k] = std::fmin(lo[k], box.coord[k]);
        hi[k] = std::fmax(hi[k], box.coord[k + 3]);
      }
    }
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(whole.coord[k], lo[k]) << k;
      EXPECT_EQ(whole.coord[k + 3], hi[k]) << k;
    }
    PK_BOX_t body{};
    ASSERT_EQ(PK_TOPOL_find_box(c.body, &body), PK_ERROR_no_errors);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(body.coord[k], whole.coord[k]) << k;
  }
  // An edge among the faces, no faces or no box to fill are errors.
  const std::vector<PK_FACE_t> fs = faces(cases.front().body);
  const std::vector<int> es = edges(cases.front().body);
  const std::vector<int> mixed = {fs.front(), es.front()};
  PK_BOX_t box{};
  EXPECT_EQ(FR_KERNEL_FACE_find_union_box(2, mixed.data(), &box), PK_ERROR_wrong_class);
  EXPECT_EQ(FR_KERNEL_FACE_find_union_box(0, fs.data(), &box), PK_ERROR_bad_value);
  EXPECT_EQ(FR_KERNEL_FACE_find_union_box(1, fs.data(), nullptr), PK_ERROR_null_arg);
}

// A spline grown over faces comes out as grown to the box of those faces, whether the faces
// lie inside the spline's own reach (not searched) or past it: poles and knots to the bit.
TEST(FaceBox, SplineGrownOverFacesIsGrownToTheirBox) {
  const PK_BODY_t far = movedCopy(
      fixtures::makeBlock(0.01, 0.01, 0.01),
      {"far off", {{{1, 0, 0, 0.05}, {0, 1, 0, -0.04}, {0, 0, 1, 0.03}, {0, 0, 0, 1}}}, false});
  ASSERT_NE(far, 0);
  const std::vector<PK_FACE_t> farFaces = faces(far);
  // A spline cube inside the reach of the spline cylinder's side (its control points stand
  // out to 20 mm), half a millimetre in from it and clear of every face's box; made anew
  // each time, so that its boxes are not yet known.
  const auto nearFaces = [] {
    return faces(
        movedCopy(fixtures::makeSplineBlock(0.001, 0.001, 0.001),
                  {"near",
                   {{{1, 0, 0, -0.0195}, {0, 1, 0, -0.0005}, {0, 0, 1, 0.01}, {0, 0, 0, 1}}},
                   false}));
  };
  const auto splineOf = [](PK_SURF_t surf) {
    PK_BSURF_sf_t sf{};
    EXPECT_EQ(PK_BSURF_ask(surf, &sf), PK_ERROR_no_errors);
    std::vector<double> numbers = {double(sf.u_degree), double(sf.v_degree),
                                   double(sf.n_u_vertices), double(sf.n_v_vertices),
                                   double(sf.vertex_dim)};
    const int n = sf.n_u_vertices * sf.n_v_vertices * sf.vertex_dim;
    numbers.insert(numbers.end(), sf.vertex, sf.vertex + n);
    numbers.insert(numbers.end(), sf.u_knot, sf.u_knot + sf.n_u_knots);
    numbers.insert(numbers.end(), sf.v_knot, sf.v_knot + sf.n_v_knots);
    for (int i = 0; i < sf.n_u_knots; ++i) numbers.push_back(sf.u_knot_mult[i]);
    for (int i = 0; i < sf.n_v_knots; ++i) numbers.push_back(sf.v_knot_mult[i]);
    PK_MEMORY_free(sf.vertex);
    PK_MEMORY_free(sf.u_knot);
    PK_MEMORY_free(sf.v_knot);
    PK_MEMORY_free(sf.u_knot_mult);
    PK_MEMORY_free(sf.v_knot_mult);
    return numbers;
  };
  struct Case {
    std::string name;
    PK_BODY_t body;
  };
  const std::vector<Case> cases = {
      {"spline block", fixtures::makeSplineBlock(0.03, 0.02, 0.01)},
      {"spline cylinder", fixtures::makeSplineCylinder(0.01, 0.02)},
      {"spline frustum", fixtures::makeSplineFrustum(0.02, 0.01, 0.015)},
      {"block with a spline top reaching past it",
       fixtures::makeBlockWithSplineTop(0.02, 0.01, 0.005)},
  };
  int splines = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.body, 0);
    const std::vector<PK_FACE_t> own = faces(c.body);
    std::vector<PK_FACE_t> withFar = own;
    withFar.insert(withFar.end(), farFaces.begin(), farFaces.end());
    for (const PK_FACE_t face : own) {
      PK_SURF_t surf = 0;
      ASSERT_EQ(PK_FACE_ask_surf(face, &surf), PK_ERROR_no_errors);
      if (classOf(surf) != PK_CLASS_bsurf) continue;
      ++splines;
      // Its own face alone, the body's faces, and those with a block past the spline's reach
      // or inside it, within the widest margin of its side.
      for (int set = 0; set < 4; ++set) {
        for (const double margin : {0.0, 1e-6, 1e-3}) {
          std::vector<PK_FACE_t> over = set == 0   ? std::vector<PK_FACE_t>{face}
                                        : set == 1 ? own
                                        : set == 2 ? withFar
                                                   : own;
          if (set == 3) {
            const std::vector<PK_FACE_t> more = nearFaces();
            over.insert(over.end(), more.begin(), more.end());
          }
          SCOPED_TRACE(testing::Message() << over.size() << " faces, margin " << margin);
          // Grown over the faces first, before their union box is searched for.
          PK_ENTITY_t toBox = 0, overFaces = 0;
          ASSERT_EQ(PK_ENTITY_copy(surf, &toBox), PK_ERROR_no_errors);
          ASSERT_EQ(PK_ENTITY_copy(surf, &overFaces), PK_ERROR_no_errors);
          ASSERT_EQ(FR_KERNEL_SURF_extend_over_faces(overFaces, static_cast<int>(over.size()),
                                                     over.data(), margin),
                    PK_ERROR_no_errors);
          PK_BOX_t box{};
          ASSERT_EQ(FR_KERNEL_FACE_find_union_box(static_cast<int>(over.size()), over.data(), &box),
                    PK_ERROR_no_errors);
          PK_SURF_extend_o_t options;
          options.extension = PK_SURF_extend_to_box;
          for (int k = 0; k < 3; ++k) {
            options.box.coord[k] = box.coord[k] - margin;
            options.box.coord[k + 3] = box.coord[k + 3] + margin;
          }
          ASSERT_EQ(PK_SURF_extend(toBox, &options), PK_ERROR_no_errors);
          const std::vector<double> expected = splineOf(toBox);
          EXPECT_GT(expected.size(), splineOf(surf).size() / 2);
          EXPECT_EQ(splineOf(overFaces), expected);
          (void)PK_ENTITY_delete(1, &toBox);
          (void)PK_ENTITY_delete(1, &overFaces);
        }
      }
    }
  }
  EXPECT_GE(splines, 4);
  // Faces of no spline stay as they are; no faces, a negative margin, an edge among the
  // faces and a surface a face uses are refused.
  const std::vector<PK_FACE_t> block = faces(cases.front().body);
  PK_SURF_t attached = 0;
  ASSERT_EQ(PK_FACE_ask_surf(farFaces.front(), &attached), PK_ERROR_no_errors);
  PK_ENTITY_t plane = 0;
  ASSERT_EQ(PK_ENTITY_copy(attached, &plane), PK_ERROR_no_errors);
  EXPECT_EQ(FR_KERNEL_SURF_extend_over_faces(plane, 1, block.data(), 0.0), PK_ERROR_no_errors);
  EXPECT_EQ(classOf(plane), PK_CLASS_plane);
  EXPECT_EQ(FR_KERNEL_SURF_extend_over_faces(plane, 0, block.data(), 0.0), PK_ERROR_bad_value);
  EXPECT_EQ(FR_KERNEL_SURF_extend_over_faces(plane, 1, block.data(), -1.0), PK_ERROR_bad_value);
  const std::vector<int> es = edges(cases.front().body);
  const std::vector<int> mixed = {block.front(), es.front()};
  EXPECT_EQ(FR_KERNEL_SURF_extend_over_faces(plane, 2, mixed.data(), 0.0), PK_ERROR_wrong_class);
  EXPECT_EQ(FR_KERNEL_SURF_extend_over_faces(attached, 1, block.data(), 0.0),
            PK_ERROR_geom_attached);
}

// The library's closed form for a torus leaves out part of a face whose tube angles run
// below zero (the partial torus here), and its samples of swept and spun faces fall short:
// a box said to hold the face must not come from either.
TEST(FaceBox, CoverBoxHoldsEveryPointOfTheFace) {
  for (const fixtures::NamedFace& named : fixtures::makeExtremeFaces()) {
    PK_BODY_t body = 0;
    ASSERT_EQ(PK_FACE_ask_body(named.face, &body), PK_ERROR_no_errors) << named.name;
    for (const Move& move : moves()) {
      SCOPED_TRACE(named.name + ", " + move.name);
      PK_ENTITY_t copy = movedCopy(body, move);
      ASSERT_NE(copy, 0);
      for (const PK_FACE_t f : faces(copy)) {
        PK_BOX_t box{};
        ASSERT_EQ(FR_KERNEL_TOPOL_find_cover_box(f, &box), PK_ERROR_no_errors);
        double out = 0;
        for (const PK_VECTOR_t& p : fixtures::denseFacePoints(f, 24)) {
          for (int k = 0; k < 3; ++k) {
            out = std::fmax(out, box.coord[k] - p.coord[k]);
            out = std::fmax(out, p.coord[k] - box.coord[k + 3]);
          }
        }
        EXPECT_LE(out, 1e-7) << "face " << f;
      }
      (void)PK_ENTITY_delete(1, &copy);
    }
  }
}

// A torus patch reaches past its edges where the torus tops inside it: the outer equator
// inside a patch's angle round the axis, the tube's top and bottom inside its angle round the
// tube. Patches cut across the parameters' seams hold their tops a turn away from where the
// torus's formula puts them; a top outside the patch must not widen its box. Sides worked out
// from the radii: R = 0.03, r = 0.01, c = cos 45 degrees.
TEST(FaceBox, TorusPatchReachesItsInsideTopsOnly) {
  const double q = M_PI / 2, c = std::sqrt(0.5);
  struct Patch {
    std::string name;
    double range[4];  // u0, u1, v0, v1
    double box[6];
  };
  const Patch patches[] = {
      {"whole tube, a quarter turn round the axis",
       {-q / 2, q / 2, -M_PI, M_PI},
       {0.02 * c, -0.04 * c, -0.01, 0.04, 0.04 * c, 0.01}},
      {"the same a turn on round the axis",
       {4 * q - q / 2, 4 * q + q / 2, -M_PI, M_PI},
       {0.02 * c, -0.04 * c, -0.01, 0.04, 0.04 * c, 0.01}},
      {"outer half of the tube cut across its seam",
       {-q / 2, q / 2, 3 * q, 5 * q},
       {0.03 * c, -0.04 * c, -0.01, 0.04, 0.04 * c, 0.01}},
      {"inner half of the tube: the outer equator is not in it",
       {-q / 2, q / 2, q, 3 * q},
       {0.02 * c, -0.03 * c, -0.01, 0.03, 0.03 * c, 0.01}},
      {"top quarter of the tube over a half turn",
       {0, 2 * q, 0, q},
       {-0.04, 0, 0, 0.04, 0.04, 0.01}},
  };
  for (const Patch& p : patches) {
    SCOPED_TRACE(p.name);
    const PK_FACE_t face = fixtures::makeTorusPatch(p.range[0], p.range[1], p.range[2], p.range[3]);
    ASSERT_NE(face, 0);
    PK_BOX_t box{};
    ASSERT_EQ(PK_TOPOL_find_box(face, &box), PK_ERROR_no_errors);
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(box.coord[k], p.box[k], 3e-7) << "side " << k;
  }
}

}  // namespace
}  // namespace fr::kernel_test
