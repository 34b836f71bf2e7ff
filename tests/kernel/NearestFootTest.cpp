// Nearest points on faces and parameters of points on surfaces, read in closed form or found
// by a local search from a kept grid, agree with the library's general searches on faces of
// every surface class, for points on the faces and off them, inside and outside their
// boundaries.

#include "KernelTestSupport.h"
#include "fixtures/ExtremeFixtures.h"
#include "fixtures/NearestFixtures.h"
#include "kernel/fr_face_point.h"
#include "kernel/pk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace fr::kernel_test {
namespace {

using fixtures::NamedFace;

double gap(const PK_VECTOR_t& a, const PK_VECTOR_t& b) {
  return std::hypot(a.coord[0] - b.coord[0], a.coord[1] - b.coord[1], a.coord[2] - b.coord[2]);
}

PK_VECTOR_t along(const PK_VECTOR_t& p, const PK_VECTOR_t& d, double by) {
  return PK_VECTOR_t{
      {p.coord[0] + by * d.coord[0], p.coord[1] + by * d.coord[1], p.coord[2] + by * d.coord[2]}};
}

// Every third of the face's dense points: its inside, its edges and its corners.
std::vector<PK_VECTOR_t> pointsOf(PK_FACE_t face) {
  const std::vector<PK_VECTOR_t> dense = fixtures::denseFacePoints(face, 4);
  std::vector<PK_VECTOR_t> out;
  for (size_t k = 0; k < dense.size(); k += 3) out.push_back(dense[k]);
  return out;
}

// The face's nearest point to p, which must be found.
PK_range_1_r_t nearestOn(PK_FACE_t face, const PK_VECTOR_t& p) {
  PK_TOKEN_t result = 0;
  PK_range_1_r_t range{};
  EXPECT_EQ(PK_TOPOL_range_vector(face, p, nullptr, &result, &range), 0);
  EXPECT_EQ(result, PK_range_result_found);
  return range;
}

struct OnSurface {
  PK_UV_t uv{};
  PK_VECTOR_t normal{};
};

// The point's parameters on the surface and the normal there; the point must be on it.
OnSurface parametersOf(PK_SURF_t surf, const PK_VECTOR_t& q) {
  OnSurface out;
  EXPECT_EQ(PK_SURF_parameterise_vector(surf, q, &out.uv), PK_ERROR_no_errors);
  PK_VECTOR_t at{};
  EXPECT_EQ(PK_SURF_eval_with_normal(surf, out.uv, 0, 0, PK_LOGICAL_false, &at, &out.normal),
            PK_ERROR_no_errors);
  EXPECT_LT(gap(at, q), 1e-7);
  return out;
}

class NearestFoot : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(PK_SESSION_reset(), 0);
    faces_ = fixtures::makeExtremeFaces();
    ASSERT_GE(faces_.size(), 6u);
  }
  std::vector<NamedFace> faces_;
};

TEST_F(NearestFoot, PointsOnAFaceAreFoundAtTheirOwnParameters) {
  for (const NamedFace& f : faces_) {
    SCOPED_TRACE(f.name);
    PK_SURF_t surf = 0;
    ASSERT_EQ(PK_FACE_ask_surf(f.face, &surf), 0);
    for (const PK_VECTOR_t& q : pointsOf(f.face)) {
      const OnSurface found = parametersOf(surf, q);
      PK_UV_t searched{};
      double searchedGap = 0;
      ASSERT_TRUE(fixtures::searchedSurfaceParameters(f.face, q, searched, searchedGap));
      // Away from seams and poles, where a point has more than one (u, v), the same
      // parameters as the global search.
      if (searchedGap < 1e-7 && std::abs(found.uv.param[0] - searched.param[0]) +
                                        std::abs(found.uv.param[1] - searched.param[1]) >
                                    1e-6) {
        PK_VECTOR_t at{};
        ASSERT_EQ(PK_SURF_eval_with_normal(surf, searched, 0, 0, PK_LOGICAL_false, &at, nullptr),
                  0);
        EXPECT_LT(gap(at, q), 1e-7);
      }
      // Off the surface by far more than its tolerance, a point has no parameters, and its
      // nearest point of the surface is the global search's.
      const PK_VECTOR_t off = along(q, found.normal, 3e-4);
      PK_UV_t none{};
      EXPECT_EQ(PK_SURF_parameterise_vector(surf, off, &none), PK_ERROR_not_on_geometry);
      PK_TOKEN_t result = 0;
      PK_range_1_r_t range{};
      ASSERT_EQ(PK_GEOM_range_vector(surf, off, nullptr, &result, &range), 0);
      ASSERT_EQ(result, PK_range_result_found);
      ASSERT_TRUE(fixtures::searchedSurfaceParameters(f.face, off, searched, searchedGap));
      EXPECT_NEAR(range.distance, searchedGap, 1e-9);
    }
  }
}

TEST_F(NearestFoot, NearestPointsOfAFaceAreTheGeneralSearchsInsideAndOutsideItsBoundary) {
  for (const NamedFace& f : faces_) {
    SCOPED_TRACE(f.name);
    PK_SURF_t surf = 0;
    ASSERT_EQ(PK_FACE_ask_surf(f.face, &surf), 0);
    for (const PK_VECTOR_t& q : pointsOf(f.face)) {
      const OnSurface on = parametersOf(surf, q);
      // Just above and below the face, where the foot is inside it (or on its boundary), and
      // off to the side and far away, where it often is not.
      const std::vector<PK_VECTOR_t> probes = {
          along(q, on.normal, 2e-3), along(q, on.normal, -3e-4),
          PK_VECTOR_t{{q.coord[0] + 3e-3, q.coord[1] + 2e-3, q.coord[2] - 1e-3}},
          PK_VECTOR_t{{q.coord[0] + 5e-2, q.coord[1] - 3e-2, q.coord[2] + 2e-2}}};
      for (const PK_VECTOR_t& p : probes) {
        const PK_range_1_r_t range = nearestOn(f.face, p);
        // Never farther than the general search's point (which misses the nearest point of
        // a face whose parameters run below zero on a periodic surface), at a point of the
        // face as far as the distance says.
        const double searched = fixtures::searchedFaceDistance(f.face, p);
        ASSERT_GE(searched, 0);
        EXPECT_LE(range.distance, searched + 1e-7)
            << "from " << p.coord[0] << " " << p.coord[1] << " " << p.coord[2];
        // (Within the confusion distance: of ends that near, the first found stands.)
        EXPECT_NEAR(gap(range.end.vector, p), range.distance, 1e-7);
        PK_LOGICAL_t on = PK_LOGICAL_false;
        ASSERT_EQ(FR_KERNEL_FACE_holds_vector(f.face, range.end.vector, 1e-7, &on), 0);
        EXPECT_TRUE(on || fixtures::searchedFaceDistance(f.face, range.end.vector) < 1e-7);
      }
    }
  }
}

// Points exactly at a face's corners are answered at the corner without the general search:
// at distance 0, at the point itself, on the corner or the face. The corners of the other
// faces, not on the face asked, are no nearer than that search finds them.
TEST_F(NearestFoot, CornersOfEveryFaceAreAnsweredAtTheCornerAndOthersAsTheGeneralSearch) {
  auto cornersOf = [](PK_FACE_t face) {
    std::vector<PK_VECTOR_t> out;
    int n = 0;
    PK_VERTEX_t* vertices = nullptr;
    EXPECT_EQ(PK_FACE_ask_vertices(face, &n, &vertices), 0);
    for (int i = 0; i < n; ++i) {
      PK_POINT_t point = 0;
      PK_POINT_sf_t sf{};
      EXPECT_EQ(PK_VERTEX_ask_point(vertices[i], &point), 0);
      EXPECT_EQ(PK_POINT_ask(point, &sf), 0);
      out.push_back(sf.position);
    }
    PK_MEMORY_free(vertices);
    return out;
  };
  int own = 0;
  for (const NamedFace& f : faces_) {
    SCOPED_TRACE(f.name);
    const std::vector<PK_VECTOR_t> mine = cornersOf(f.face);
    for (const NamedFace& g : faces_) {
      for (const PK_VECTOR_t& p : cornersOf(g.face)) {
        const PK_range_1_r_t range = nearestOn(f.face, p);
        const double searched = fixtures::searchedFaceDistance(f.face, p);
        ASSERT_GE(searched, 0);
        const bool corner = std::any_of(mine.begin(), mine.end(),
                                        [&](const PK_VECTOR_t& c) { return gap(c, p) == 0.0; });
        if (corner) {
          ++own;
          EXPECT_EQ(searched, 0.0);
          EXPECT_LT(range.distance, 1e-12);
          EXPECT_LT(gap(range.end.vector, p), 1e-12);
          const PK_CLASS_t on = classOf(range.end.entity);
          EXPECT_TRUE(on == PK_CLASS_vertex || on == PK_CLASS_face) << on;
        } else {
          EXPECT_LE(range.distance, searched + 1e-7)
              << "from " << p.coord[0] << " " << p.coord[1] << " " << p.coord[2];
          EXPECT_NEAR(gap(range.end.vector, p), range.distance, 1e-7);
        }
      }
    }
  }
  EXPECT_GE(own, 8);
}

}  // namespace
}  // namespace fr::kernel_test
