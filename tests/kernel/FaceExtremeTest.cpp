// The extreme point of a face along a direction, judged against a dense sampling of the face
// on faces of every surface class and boundary, and the same answers on a plate whose round
// edges are stored as splines as on the plate with circles.

#include "KernelTestSupport.h"
#include "fixtures/ExtremeFixtures.h"
#include "kernel/pk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace fr::kernel_test {
namespace {

PK_VECTOR_t unit(double x, double y, double z) {
  const double n = std::sqrt(x * x + y * y + z * z);
  return vec(x / n, y / n, z / n);
}

double dot(const PK_VECTOR_t& a, const PK_VECTOR_t& b) {
  return a.coord[0] * b.coord[0] + a.coord[1] * b.coord[1] + a.coord[2] * b.coord[2];
}

PK_VECTOR_t cross(const PK_VECTOR_t& a, const PK_VECTOR_t& b) {
  return unit(a.coord[1] * b.coord[2] - a.coord[2] * b.coord[1],
              a.coord[2] * b.coord[0] - a.coord[0] * b.coord[2],
              a.coord[0] * b.coord[1] - a.coord[1] * b.coord[0]);
}

// Three directions: d1, a second leaning away from it and a third across both.
struct Directions {
  PK_VECTOR_t d1, d2, d3;
};

std::vector<Directions> directions() {
  const std::vector<PK_VECTOR_t> firsts = {vec(1, 0, 0),
                                           vec(-1, 0, 0),
                                           vec(0, 1, 0),
                                           vec(0, -1, 0),
                                           vec(0, 0, 1),
                                           vec(0, 0, -1),
                                           unit(1, 2, 3),
                                           unit(-0.8, 0.4, 0.2),
                                           unit(0.3, -0.4, -0.866),
                                           unit(0.4, 0.3, 0.866),
                                           unit(-0.4, -0.3, -0.866)};
  std::vector<Directions> out;
  for (const PK_VECTOR_t& d1 : firsts) {
    PK_VECTOR_t lean = unit(0.36, 0.48, 0.8);
    if (std::abs(dot(lean, d1)) > 0.9) lean = unit(0.8, -0.6, 0.1);
    const PK_VECTOR_t d3 = cross(d1, lean);
    out.push_back({d1, cross(d3, d1), d3});
  }
  return out;
}

std::string describe(const PK_VECTOR_t& v) {
  return "(" + std::to_string(v.coord[0]) + ", " + std::to_string(v.coord[1]) + ", " +
         std::to_string(v.coord[2]) + ")";
}

// A sample wins over the answer when it lies higher along d1 or, tied there, along d2. The
// samples are points of the face, so none may.
TEST(FaceExtreme, NoSampleOfTheFaceLiesFurther) {
  ASSERT_EQ(PK_SESSION_reset(), 0);
  const std::vector<fixtures::NamedFace> table = fixtures::makeExtremeFaces();
  ASSERT_EQ(table.size(), 14u);
  for (const fixtures::NamedFace& row : table) {
    SCOPED_TRACE(row.name);
    ASSERT_NE(row.face, 0);
    const std::vector<PK_VECTOR_t> samples = fixtures::denseFacePoints(row.face, 120);
    ASSERT_GT(samples.size(), 1000u);
    for (const Directions& d : directions()) {
      SCOPED_TRACE("d1 " + describe(d.d1));
      PK_VECTOR_t position{};
      PK_TOPOL_t holder = 0;
      ASSERT_EQ(PK_FACE_find_extreme(row.face, d.d1, d.d2, d.d3, &position, &holder), 0);
      // On the face.
      PK_TOKEN_t found = 0;
      PK_range_1_r_t range{};
      ASSERT_EQ(PK_TOPOL_range_vector(row.face, position, nullptr, &found, &range), 0);
      EXPECT_LT(range.distance, 1e-7);
      // Held by the face, one of its edges or one of its vertices, which holds the point.
      const PK_CLASS_t kind = classOf(holder);
      if (kind == PK_CLASS_vertex) {
        EXPECT_LT(distance(positionOf(holder), position), 1e-9);
      } else if (kind == PK_CLASS_edge) {
        PK_TOPOL_t on = 0;
        ASSERT_EQ(PK_EDGE_contains_vector(holder, position, &on), 0);
        EXPECT_NE(on, 0);
      } else {
        EXPECT_EQ(holder, row.face);
      }
      const double top = dot(position, d.d1), second = dot(position, d.d2);
      int beaten = 0;
      for (const PK_VECTOR_t& s : samples) {
        const double h = dot(s, d.d1);
        if (h > top + 1e-9 || (std::abs(h - top) <= 1e-12 && dot(s, d.d2) > second + 1e-7)) {
          if (beaten++ == 0)
            ADD_FAILURE() << "sample " << describe(s) << " beats " << describe(position);
        }
      }
      EXPECT_EQ(beaten, 0);
    }
  }
}

// Circles stored as splines are searched by samples refined locally: the answers agree with
// the closed forms' on the same plate, face by face.
TEST(FaceExtreme, SplineEdgesAnswerAsCircles) {
  ASSERT_EQ(PK_SESSION_reset(), 0);
  const PK_BODY_t plain = fixtures::makeDimplePlate(2, false);
  const PK_BODY_t splined = fixtures::makeDimplePlate(2, true);
  ASSERT_NE(plain, 0);
  ASSERT_NE(splined, 0);
  const std::vector<int> a = faces(plain), b = faces(splined);
  ASSERT_EQ(a.size(), b.size());
  ASSERT_GT(a.size(), 20u);
  for (size_t i = 0; i < a.size(); ++i) {
    for (const Directions& d : directions()) {
      PK_VECTOR_t pa{}, pb{};
      PK_TOPOL_t ha = 0, hb = 0;
      ASSERT_EQ(PK_FACE_find_extreme(a[i], d.d1, d.d2, d.d3, &pa, &ha), 0);
      ASSERT_EQ(PK_FACE_find_extreme(b[i], d.d1, d.d2, d.d3, &pb, &hb), 0);
      EXPECT_LT(distance(pa, pb), 1e-7) << "face " << i + 1 << " along " << describe(d.d1);
      EXPECT_EQ(classOf(ha), classOf(hb)) << "face " << i + 1 << " along " << describe(d.d1);
    }
  }
}

// A face's box reaches, on each side, as far as the face does along that axis and no more than
// the modelling precision past it: the boxes of faces on tori and surfaces of revolution are
// found from their tops, the others by the library's search. Of the dimple plate only the tori are
// taken.
TEST(FaceExtreme, EachSideOfAFacesBoxIsItsExtremeAlongTheAxis) {
  ASSERT_EQ(PK_SESSION_reset(), 0);
  std::vector<fixtures::NamedFace> table = fixtures::makeExtremeFaces();
  const PK_BODY_t plate = fixtures::makeDimplePlate(2, false);
  ASSERT_NE(plate, 0);
  for (const int face : faces(plate)) {
    PK_SURF_t surf = 0;
    ASSERT_EQ(PK_FACE_ask_surf(face, &surf), 0);
    if (classOf(surf) == PK_CLASS_torus)
      table.push_back({"dimple plate torus " + std::to_string(face), face});
  }
  for (const fixtures::NamedFace& row : table) {
    SCOPED_TRACE(row.name);
    PK_BOX_t box{};
    ASSERT_EQ(PK_TOPOL_find_box(row.face, &box), 0);
    for (int axis = 0; axis < 3; ++axis) {
      for (const double sense : {-1.0, 1.0}) {
        PK_VECTOR_t d1 = vec(0, 0, 0), d2 = vec(0, 0, 0), d3 = vec(0, 0, 0);
        d1.coord[axis] = sense;
        d2.coord[(axis + 1) % 3] = 1;
        d3.coord[(axis + 2) % 3] = 1;
        PK_VECTOR_t far{};
        PK_TOPOL_t holder = 0;
        ASSERT_EQ(PK_FACE_find_extreme(row.face, d1, d2, d3, &far, &holder), 0);
        const double past =
            sense * ((sense > 0 ? box.coord[axis + 3] : box.coord[axis]) - far.coord[axis]);
        EXPECT_GT(past, -1e-9) << "axis " << axis << " sense " << sense;
        EXPECT_LT(past, 1.5e-7) << "axis " << axis << " sense " << sense;
      }
    }
  }
}

}  // namespace
}  // namespace fr::kernel_test
