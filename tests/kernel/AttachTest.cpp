#include "KernelTestSupport.h"
#include "fixtures/ModelerFixtures.h"
#include "fixtures/ModifyFixtures.h"
#include "fixtures/PartFixtures.h"
#include "kernel/fr_kernel_fin.h"
#include "kernel/pk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace fr::kernel_test {
namespace {

using namespace fr::fixtures;

constexpr double kAttachDx = 0.1, kAttachDy = 0.06, kAttachDz = 0.03;

class Attach : public testing::Test {
 protected:
  void SetUp() override {
    PK_SESSION_reset();
    body_ = makeBlock(kAttachDx, kAttachDy, kAttachDz);
    top_ = faceAt(body_, kAttachDx / 2, kAttachDy / 2, kAttachDz);
    // The top edge along x at y = 0, from (0, 0, dz) to (dx, 0, dz).
    edge_ = edgeAt(body_, kAttachDx / 2, 0, kAttachDz);
    corner_ = vertexAt(body_, kAttachDx, kAttachDy, kAttachDz);
    ASSERT_TRUE(top_ && edge_ && corner_);
  }
  PK_BODY_t body_ = 0;
  PK_FACE_t top_ = 0;
  PK_EDGE_t edge_ = 0;
  PK_VERTEX_t corner_ = 0;
};

TEST_F(Attach, AFaceDetachedAndGivenASurfaceAgain) {
  PK_SURF_t old = 0;
  ASSERT_EQ(PK_FACE_ask_surf(top_, &old), 0);
  ASSERT_EQ(PK_TOPOL_detach_geom(1, &top_), 0);
  PK_SURF_t surf = -1;
  ASSERT_EQ(PK_FACE_ask_surf(top_, &surf), 0);
  EXPECT_EQ(surf, 0);
  // The old surface is free geometry now: it can be deleted.
  PK_CLASS_t cls = 0;
  EXPECT_EQ(PK_ENTITY_ask_class(old, &cls), 0);
  EXPECT_EQ(cls, PK_CLASS_plane);
  EXPECT_EQ(PK_ENTITY_delete(1, &old), 0);
  EXPECT_EQ(faces(body_).size(), 6u);

  // Growing needs every face's surface.
  int n = 0;
  const PK_FACE_t bottom = faceAt(body_, kAttachDx / 2, kAttachDy / 2, 0);
  EXPECT_EQ(PK_FACE_delete(1, &bottom, PK_FACE_heal_grow, 0, 0, &n, nullptr, nullptr),
            PK_ERROR_no_geometry);

  // A plane its edges do not lie on is refused, the face left without geometry.
  const PK_LOGICAL_t sense = PK_LOGICAL_true;
  const PK_SURF_t above = makePlane(0, 0, kAttachDz + 1e-3, 0, 0, 1);
  const std::string text = brepText(body_);
  EXPECT_EQ(PK_FACE_attach_surfs(1, &top_, &above, &sense), PK_ERROR_not_on_geometry);
  EXPECT_EQ(brepText(body_), text);
  ASSERT_EQ(PK_FACE_ask_surf(top_, &surf), 0);
  EXPECT_EQ(surf, 0);

  const PK_SURF_t plane = makePlane(0, 0, kAttachDz, 0, 0, 1);
  ASSERT_EQ(PK_FACE_attach_surfs(1, &top_, &plane, &sense), 0);
  ASSERT_EQ(PK_FACE_ask_surf(top_, &surf), 0);
  EXPECT_EQ(surf, plane);
  EXPECT_TRUE(isValid(body_));
  EXPECT_NEAR(measuredVolume(body_), kAttachDx * kAttachDy * kAttachDz, 1e-12);
  // A face with a surface takes no other.
  const PK_SURF_t another = makePlane(0, 0, kAttachDz, 0, 0, 1);
  EXPECT_EQ(PK_FACE_attach_surfs(1, &top_, &another, &sense), PK_ERROR_geom_attached);
}

// A cubic spline patch over the top face and beyond, flat at the top's height with its far
// corner pole lifted: flat, every point of the face's boundary lies on it and it is taken;
// lifted, the boundary leaves it towards that corner, even where it starts on it, and it is
// refused with the body left as it was.
TEST_F(Attach, ASplineSurfaceTakenOnlyWhereTheWholeBoundaryLiesOnIt) {
  ASSERT_EQ(PK_TOPOL_detach_geom(1, &top_), 0);
  const struct {
    double lift;
    PK_ERROR_code_t expected;
  } cases[] = {{1e-2, PK_ERROR_not_on_geometry},
               {1e-3, PK_ERROR_not_on_geometry},
               // Last: a face with a surface takes no other.
               {0.0, PK_ERROR_no_errors}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lift);
    double poles[4 * 4 * 3];
    for (int j = 0; j < 4; ++j) {
      for (int i = 0; i < 4; ++i) {
        double* p = poles + 3 * (4 * j + i);
        p[0] = -0.05 + 0.2 * i / 3;
        p[1] = -0.05 + 0.16 * j / 3;
        p[2] = kAttachDz + (i == 3 && j == 3 ? c.lift : 0.0);
      }
    }
    int mults[] = {4, 4};
    double knots[] = {0, 1};
    PK_BSURF_sf_t sf{};
    sf.u_degree = sf.v_degree = 3;
    sf.n_u_vertices = sf.n_v_vertices = 4;
    sf.vertex_dim = 3;
    sf.vertex = poles;
    sf.n_u_knots = sf.n_v_knots = 2;
    sf.u_knot_mult = sf.v_knot_mult = mults;
    sf.u_knot = sf.v_knot = knots;
    PK_BSURF_t patch = 0;
    ASSERT_EQ(PK_BSURF_create(&sf, &patch), PK_ERROR_no_errors);
    const std::string text = brepText(body_);
    const PK_LOGICAL_t sense = PK_LOGICAL_true;
    EXPECT_EQ(PK_FACE_attach_surfs(1, &top_, &patch, &sense), c.expected);
    if (c.expected != PK_ERROR_no_errors) {
      EXPECT_EQ(brepText(body_), text);
      continue;
    }
    EXPECT_TRUE(isValid(body_));
    EXPECT_NEAR(measuredVolume(body_), kAttachDx * kAttachDy * kAttachDz, 1e-12);
  }
}

// Each fin of the face at a few points of its edge's range: the (u, v) there, the edge's
// precision after.
std::vector<double> finsAlong(PK_FACE_t face) {
  std::vector<double> out;
  for (const PK_LOOP_t loop : loopsOf(face)) {
    for (const PK_FIN_t fin : finsOf(loop)) {
      PK_EDGE_t edge = 0;
      PK_INTERVAL_t range{};
      double precision = 0;
      if (PK_FIN_ask_edge(fin, &edge) != PK_ERROR_no_errors ||
          PK_EDGE_find_interval(edge, &range) != PK_ERROR_no_errors ||
          PK_EDGE_ask_precision(edge, &precision) != PK_ERROR_no_errors) {
        return {};
      }
      for (int k = 0; k <= 4; ++k) {
        PK_UV_t uv{};
        const double t = range.value[0] + (range.value[1] - range.value[0]) * k / 4;
        if (FR_KERNEL_FIN_eval_uv(fin, t, &uv) != PK_ERROR_no_errors) return {};
        out.push_back(uv.param[0]);
        out.push_back(uv.param[1]);
      }
      out.push_back(precision);
    }
  }
  return out;
}

// A spline face given its own surface grown past its edges, as the blend suppression grows
// the faces round a blend: the face's curves run where they did, so they and the edges'
// precisions stay exactly as they were. A surface of the same shape with other parameters
// (a flat patch of its own over a spline top) takes new curves, and the part stays whole.
TEST(AttachGrown, ASplineGrownPastItsEdgesKeepsTheFacesCurves) {
  struct Case {
    const char* name;
    PK_BODY_t (*make)();
    bool exactVolume;  // the cylinder's measure moves with its spline's knots
  };
  constexpr double dx = 0.02, dy = 0.01, dz = 0.005;
  const Case cases[] = {
      {"block with a spline top", [] { return makeBlockWithSplineTop(dx, dy, dz); }, true},
      {"spline cylinder", [] { return makeSplineCylinder(0.01, 0.02); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PK_SESSION_reset();
    const PK_BODY_t body = c.make();
    ASSERT_NE(body, 0);
    const double volume = measuredVolume(body);
    const std::vector<PK_FACE_t> all = faces(body);
    int grown = 0;
    for (const PK_FACE_t face : all) {
      PK_SURF_t surf = 0;
      PK_CLASS_t cls = 0;
      ASSERT_EQ(PK_FACE_ask_surf(face, &surf), PK_ERROR_no_errors);
      ASSERT_EQ(PK_ENTITY_ask_class(surf, &cls), PK_ERROR_no_errors);
      if (cls != PK_CLASS_bsurf) continue;
      const std::vector<double> before = finsAlong(face);
      ASSERT_FALSE(before.empty());
      PK_ENTITY_t copy = 0;
      ASSERT_EQ(PK_ENTITY_copy(surf, &copy), PK_ERROR_no_errors);
      ASSERT_EQ(
          FR_KERNEL_SURF_extend_over_faces(copy, static_cast<int>(all.size()), all.data(), 1e-3),
          PK_ERROR_no_errors);
      PK_LOGICAL_t sense = PK_LOGICAL_true;
      PK_SURF_t was = 0;
      ASSERT_EQ(PK_FACE_ask_oriented_surf(face, &was, &sense), PK_ERROR_no_errors);
      ASSERT_EQ(PK_TOPOL_detach_geom(1, &face), PK_ERROR_no_errors);
      ASSERT_EQ(PK_FACE_attach_surfs(1, &face, &copy, &sense), PK_ERROR_no_errors);
      EXPECT_EQ(finsAlong(face), before);
      ++grown;
    }
    EXPECT_GT(grown, 0);
    EXPECT_TRUE(isValid(body));
    EXPECT_NEAR(measuredVolume(body), volume, (c.exactVolume ? 1e-9 : 1e-2) * volume);
  }
  // The top's own flat patch, parametrised over a wider square: new curves.
  PK_SESSION_reset();
  const PK_BODY_t body = makeBlockWithSplineTop(dx, dy, dz);
  const PK_FACE_t top = faceAt(body, dx / 2, dy / 2, dz);
  ASSERT_NE(top, 0);
  const std::vector<double> before = finsAlong(top);
  double poles[2 * 2 * 3] = {-0.01, -0.01, dz, 0.03, -0.01, dz, -0.01, 0.02, dz, 0.03, 0.02, dz};
  int mults[] = {2, 2};
  double knots[] = {0, 1};
  PK_BSURF_sf_t sf{};
  sf.u_degree = sf.v_degree = 1;
  sf.n_u_vertices = sf.n_v_vertices = 2;
  sf.vertex_dim = 3;
  sf.vertex = poles;
  sf.n_u_knots = sf.n_v_knots = 2;
  sf.u_knot_mult = sf.v_knot_mult = mults;
  sf.u_knot = sf.v_knot = knots;
  PK_BSURF_t patch = 0;
  ASSERT_EQ(PK_BSURF_create(&sf, &patch), PK_ERROR_no_errors);
  const PK_LOGICAL_t sense = PK_LOGICAL_true;
  ASSERT_EQ(PK_TOPOL_detach_geom(1, &top), PK_ERROR_no_errors);
  ASSERT_EQ(PK_FACE_attach_surfs(1, &top, &patch, &sense), PK_ERROR_no_errors);
  EXPECT_NE(finsAlong(top), before);
  EXPECT_TRUE(isValid(body));
  EXPECT_NEAR(measuredVolume(body), dx * dy * dz, 1e-6 * dx * dy * dz);
}

TEST(AttachShared, ACoverTakesTheSurfaceOfTheFaceRoundIt) {
  PK_SESSION_reset();
  constexpr double x = 0.05, y = 0.03, r = 0.005;
  const PK_BODY_t body = makeBlindHoleBlock(kAttachDx, kAttachDy, kAttachDz, x, y, r, 0.01);
  const PK_FACE_t top = faceAt(body, 0.01, 0.01, kAttachDz);
  const std::vector<PK_FACE_t> hole = {faceAt(body, x + r, y, kAttachDz - 0.005),
                                       faceAt(body, x, y, kAttachDz - 0.01)};
  int n = 0;
  ASSERT_EQ(PK_FACE_delete(2, hole.data(), PK_FACE_heal_cover, PK_LOGICAL_true, PK_LOGICAL_false,
                           &n, nullptr, nullptr),
            0);
  const PK_FACE_t cover = faceAt(body, x, y, kAttachDz);
  ASSERT_NE(cover, 0);
  ASSERT_NE(cover, top);
  PK_SURF_t surf = 0, topSurf = 0;
  ASSERT_EQ(PK_FACE_ask_surf(top, &topSurf), 0);
  const PK_LOGICAL_t sense = PK_LOGICAL_true;
  ASSERT_EQ(PK_FACE_attach_surfs(1, &cover, &topSurf, &sense), 0);
  ASSERT_EQ(PK_FACE_ask_surf(cover, &surf), 0);
  EXPECT_EQ(surf, topSurf);  // one surface, two faces
  EXPECT_EQ(PK_ENTITY_delete(1, &topSurf), PK_ERROR_geom_attached);
  EXPECT_TRUE(isValid(body));
  EXPECT_NEAR(measuredVolume(body), kAttachDx * kAttachDy * kAttachDz, 1e-12);
}

TEST_F(Attach, AnEdgeDetachedAndGivenACurveEitherWay) {
  PK_VERTEX_t ends[2] = {};
  ASSERT_EQ(PK_EDGE_ask_vertices(edge_, ends), 0);
  const PK_VECTOR_t start = positionOf(ends[0]);
  struct Case {
    const char* name;
    double dx;  // the line's direction along x
    bool sameTag;
  };
  const Case kCases[] = {{"along", 1, true}, {"against", -1, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(PK_TOPOL_detach_geom(1, &edge_), 0);
    PK_CURVE_t curve = -1;
    ASSERT_EQ(PK_EDGE_ask_curve(edge_, &curve), 0);
    EXPECT_EQ(curve, 0);
    PK_INTERVAL_t interval;
    EXPECT_EQ(PK_EDGE_find_interval(edge_, &interval), PK_ERROR_no_geometry);

    const PK_CURVE_t line = makeLine(0, 0, kAttachDz, c.dx, 0, 0);
    ASSERT_EQ(PK_EDGE_attach_curves(1, &edge_, &line), 0);
    ASSERT_EQ(PK_EDGE_ask_curve(edge_, &curve), 0);
    EXPECT_EQ(curve == line, c.sameTag);  // running against it, the edge takes a copy
    PK_VERTEX_t now[2] = {};
    ASSERT_EQ(PK_EDGE_ask_vertices(edge_, now), 0);
    EXPECT_EQ(now[0], ends[0]);  // the edge keeps its direction
    EXPECT_EQ(now[1], ends[1]);
    ASSERT_EQ(PK_EDGE_find_interval(edge_, &interval), 0);
    EXPECT_NEAR(interval.value[1] - interval.value[0], kAttachDx, 1e-12);
    EXPECT_TRUE(isValid(body_));
    EXPECT_EQ(brokenInvariant(body_), "");
  }
  EXPECT_NEAR(positionOf(ends[0]).coord[0], start.coord[0], 1e-12);

  // A curve that misses a vertex with a point is refused.
  ASSERT_EQ(PK_TOPOL_detach_geom(1, &edge_), 0);
  const PK_CURVE_t off = makeLine(0, 0.001, kAttachDz, 1, 0, 0);
  EXPECT_EQ(PK_EDGE_attach_curves(1, &edge_, &off), PK_ERROR_not_on_geometry);
  // So is one through both vertices that leaves the top face: an arc in the side's plane
  // y = 0, centred 20 mm below the edge's middle.
  const double h = 0.02;
  const PK_CURVE_t arc =
      makeCircle(kAttachDx / 2, 0, kAttachDz - h, 0, 1, 0, std::hypot(kAttachDx / 2, h));
  const std::string text = brepText(body_);
  EXPECT_EQ(PK_EDGE_attach_curves(1, &edge_, &arc), PK_ERROR_not_on_geometry);
  EXPECT_EQ(brepText(body_), text);
}

// A vertex given a new point the way the modeler does it: a point made, the old one
// detached, the new one attached.
void setVertexPoint(PK_VERTEX_t vertex, const PK_VECTOR_t& position) {
  PK_POINT_sf_t sf{position};
  PK_POINT_t point = 0;
  ASSERT_EQ(PK_POINT_create(&sf, &point), 0);
  ASSERT_EQ(PK_TOPOL_detach_geom(1, &vertex), 0);
  ASSERT_EQ(PK_VERTEX_attach_points(1, &vertex, &point), 0);
}

TEST_F(Attach, AnEdgeGivenACurveTheWayTheModelerDoesIt) {
  // A curve running against the edge, given "not the same sense": the caller reverses it,
  // puts the vertices on it, detaches the edge and its fins, sets the precision, attaches and
  // repairs.
  const PK_CURVE_t given = makeLine(kAttachDx, 0, kAttachDz, -1, 0, 0);
  PK_CURVE_t curve = 0;
  ASSERT_EQ(PK_CURVE_make_curve_reversed(given, &curve), 0);
  ASSERT_EQ(PK_ENTITY_delete(1, &given), 0);
  PK_VERTEX_t ends[2] = {};
  ASSERT_EQ(PK_EDGE_ask_vertices(edge_, ends), 0);
  for (PK_VERTEX_t v : ends) {
    PK_TOKEN_t found = 0;
    PK_range_1_r_t range;
    ASSERT_EQ(PK_GEOM_range_vector(curve, positionOf(v), nullptr, &found, &range), 0);
    ASSERT_EQ(found, PK_range_result_found);
    setVertexPoint(v, range.end.vector);
  }
  ASSERT_EQ(PK_TOPOL_detach_geom(1, &edge_), 0);
  const std::vector<int> fins = finsOfEdge(edge_);
  ASSERT_EQ(PK_TOPOL_detach_geom(static_cast<int>(fins.size()), fins.data()), 0);
  ASSERT_EQ(PK_EDGE_set_precision(edge_, 5e-9), 0);
  ASSERT_EQ(PK_EDGE_attach_curves(1, &edge_, &curve), 0);
  PK_EDGE_repair_o_t repair;
  EXPECT_EQ(PK_EDGE_repair(1, &edge_, &repair, nullptr), 0);

  PK_CURVE_t now = 0;
  ASSERT_EQ(PK_EDGE_ask_curve(edge_, &now), 0);
  EXPECT_EQ(now, curve);
  EXPECT_TRUE(isValid(body_));
  EXPECT_NEAR(measuredVolume(body_), kAttachDx * kAttachDy * kAttachDz, 1e-12);
  EXPECT_EQ(brokenInvariant(body_), "");
  PK_VERTEX_t after[2] = {};
  ASSERT_EQ(PK_EDGE_ask_vertices(edge_, after), 0);
  EXPECT_EQ(after[0], ends[0]);
  EXPECT_EQ(after[1], ends[1]);
}

TEST_F(Attach, AVertexDetachedAndGivenAPoint) {
  PK_POINT_t old = 0;
  ASSERT_EQ(PK_VERTEX_ask_point(corner_, &old), 0);
  ASSERT_EQ(PK_TOPOL_detach_geom(1, &corner_), 0);
  PK_POINT_t point = -1;
  ASSERT_EQ(PK_VERTEX_ask_point(corner_, &point), 0);
  EXPECT_EQ(point, 0);
  EXPECT_TRUE(isLive(old));  // detached, not deleted

  ASSERT_EQ(PK_VERTEX_attach_points(1, &corner_, &old), 0);
  ASSERT_EQ(PK_VERTEX_ask_point(corner_, &point), 0);
  EXPECT_EQ(point, old);
  EXPECT_TRUE(isValid(body_));
  EXPECT_EQ(PK_VERTEX_attach_points(1, &corner_, &old), PK_ERROR_geom_attached);
}

TEST_F(Attach, AnEdgeWithoutGeometryFollowsItsVertices) {
  // The old routine, and then geometry given back in the order an Euler step would.
  PK_VERTEX_t ends[2] = {};
  ASSERT_EQ(PK_EDGE_ask_vertices(edge_, ends), 0);
  const PK_TOPOL_t both[] = {edge_, ends[1]};
  ASSERT_EQ(PK_TOPOL_detach_geom(2, both), 0);
  const PK_POINT_t p = makePoint(kAttachDx, 0, kAttachDz);
  int ifail = -1;
  ATTGEO(ends[1], p, 0, &ifail);
  EXPECT_EQ(ifail, 0);
  const PK_CURVE_t line = makeLine(0, 0, kAttachDz, 1, 0, 0);
  ATTGEO(edge_, line, 0, &ifail);
  EXPECT_EQ(ifail, 0);
  EXPECT_TRUE(isValid(body_));
  ATTGEO(edge_, line, 0, &ifail);
  EXPECT_EQ(ifail, PK_ERROR_geom_attached);
  ATTGEO(body_, line, 0, &ifail);
  EXPECT_EQ(ifail, PK_ERROR_wrong_class);
}

TEST_F(Attach, GoingBackToAMarkBringsTheGeometryBack) {
  const std::string before = brepText(body_);
  const std::vector<int> tags = allTags(body_);
  PK_PARTITION_t partition = 0;
  PK_PMARK_t mark = 0;
  ASSERT_EQ(PK_ENTITY_ask_partition(body_, &partition), 0);
  ASSERT_EQ(PK_PARTITION_make_pmark(partition, &mark), 0);
  const PK_TOPOL_t all[] = {top_, edge_, corner_};
  ASSERT_EQ(PK_TOPOL_detach_geom(3, all), 0);
  // A copy keeps the states.
  PK_BODY_t copy = 0;
  ASSERT_EQ(PK_ENTITY_copy(body_, &copy), 0);
  int without = 0;
  for (int f : faces(copy)) {
    PK_SURF_t s = 0;
    ASSERT_EQ(PK_FACE_ask_surf(f, &s), 0);
    without += s == 0;
  }
  EXPECT_EQ(without, 1);

  ASSERT_EQ(PK_PMARK_goto(mark, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(brepText(body_), before);
  EXPECT_EQ(allTags(body_), tags);
  PK_SURF_t surf = 0;
  ASSERT_EQ(PK_FACE_ask_surf(top_, &surf), 0);
  EXPECT_NE(surf, 0);
  PK_MEMORY_free(nullptr);
  ASSERT_EQ(PK_PMARK_delete(1, &mark, nullptr, nullptr), 0);
}

}  // namespace
}  // namespace fr::kernel_test
