// Geometry made from standard forms, derived geometry, transforms and intersections. The
// expected points come from how each piece of geometry was built.

#include "KernelTestSupport.h"
#include "kernel/pk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace {

using fr::kernel_test::classOf;
using fr::kernel_test::vec;

const PK_VECTOR_t kX = vec(1, 0, 0), kY = vec(0, 1, 0), kZ = vec(0, 0, 1), kO = vec(0, 0, 0);

PK_LINE_t line(PK_VECTOR_t at, PK_VECTOR_t dir) {
  PK_LINE_sf_t sf{{at, dir}};
  PK_LINE_t l = 0;
  EXPECT_EQ(PK_LINE_create(&sf, &l), PK_ERROR_no_errors);
  return l;
}

PK_CIRCLE_t circle(PK_VECTOR_t centre, PK_VECTOR_t axis, double r) {
  PK_CIRCLE_sf_t sf{{centre, axis, kX}, r};
  if (std::abs(axis.coord[0]) > 0.9) sf.basis_set.ref_direction = kY;
  PK_CIRCLE_t c = 0;
  EXPECT_EQ(PK_CIRCLE_create(&sf, &c), PK_ERROR_no_errors);
  return c;
}

PK_PLANE_t plane(PK_VECTOR_t at, PK_VECTOR_t normal) {
  PK_PLANE_sf_t sf{{at, normal, std::abs(normal.coord[0]) > 0.9 ? kY : kX}};
  PK_PLANE_t p = 0;
  EXPECT_EQ(PK_PLANE_create(&sf, &p), PK_ERROR_no_errors);
  return p;
}

PK_INTERVAL_t whole(PK_CURVE_t c) {
  PK_INTERVAL_t i{{-100, 100}};
  if (classOf(c) == PK_CLASS_circle || classOf(c) == PK_CLASS_ellipse) i = {{0, 2 * M_PI}};
  return i;
}

struct Hit {
  PK_VECTOR_t p;
  double t1, t2;
  PK_TOKEN_t type;
};

std::vector<Hit> curveHits(PK_CURVE_t a, PK_CURVE_t b) {
  int n = -1;
  PK_VECTOR_t* pts = nullptr;
  double *t1 = nullptr, *t2 = nullptr;
  PK_TOKEN_t* types = nullptr;
  EXPECT_EQ(PK_CURVE_intersect_curve(a, whole(a), b, whole(b), nullptr, &n, &pts, &t1, &t2, &types),
            PK_ERROR_no_errors);
  std::vector<Hit> out;
  for (int i = 0; i < n; ++i) out.push_back(Hit{pts[i], t1[i], t2[i], types[i]});
  PK_MEMORY_free(pts);
  PK_MEMORY_free(t1);
  PK_MEMORY_free(t2);
  PK_MEMORY_free(types);
  return out;
}

std::vector<PK_VECTOR_t> surfHits(PK_SURF_t s, PK_CURVE_t c) {
  int n = -1;
  PK_VECTOR_t* pts = nullptr;
  EXPECT_EQ(PK_SURF_intersect_curve(s, c, whole(c), nullptr, &n, &pts, nullptr, nullptr, nullptr),
            PK_ERROR_no_errors);
  std::vector<PK_VECTOR_t> out(pts, pts + std::max(n, 0));
  PK_MEMORY_free(pts);
  return out;
}

void expectNear(const PK_VECTOR_t& a, const PK_VECTOR_t& b, double tol = 1e-7) {
  EXPECT_NEAR(a.coord[0], b.coord[0], tol);
  EXPECT_NEAR(a.coord[1], b.coord[1], tol);
  EXPECT_NEAR(a.coord[2], b.coord[2], tol);
}

class CreateTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(PK_SESSION_reset(), PK_ERROR_no_errors); }
};

TEST_F(CreateTest, EachFormMakesItsClass) {
  PK_CONE_sf_t cone{{kO, kZ, kX}, 2.0, 0.3};
  PK_CYL_sf_t cyl{{kO, kZ, kX}, 2.0};
  PK_SPHERE_sf_t sphere{{kO, kZ, kX}, 2.0};
  PK_TORUS_sf_t torus{{kO, kZ, kX}, 5.0, 1.0};
  PK_ELLIPSE_sf_t ellipse{{kO, kZ, kX}, 3.0, 2.0};
  PK_POINT_sf_t point{vec(1, 2, 3)};
  const double poles[] = {0, 0, 0, 1, 1, 0, 2, 0, 0};
  const double knots[] = {0, 1};
  const int mults[] = {3, 3};
  PK_BCURVE_sf_t bcurve{2,
                        3,
                        3,
                        PK_LOGICAL_false,
                        const_cast<double*>(poles),
                        PK_LOGICAL_false,
                        PK_LOGICAL_false,
                        2,
                        const_cast<int*>(mults),
                        const_cast<double*>(knots)};
  struct Case {
    const char* what;
    std::function<PK_ERROR_code_t(PK_ENTITY_t*)> make;
    PK_CLASS_t cls;
  } cases[] = {
      {"line",
       [](PK_ENTITY_t* e) {
         *e = line(kO, vec(0, 0, 7));
         return 0;
       },
       PK_CLASS_line},
      {"circle",
       [](PK_ENTITY_t* e) {
         *e = circle(kO, kZ, 1);
         return 0;
       },
       PK_CLASS_circle},
      {"ellipse", [&](PK_ENTITY_t* e) { return PK_ELLIPSE_create(&ellipse, e); }, PK_CLASS_ellipse},
      {"bcurve", [&](PK_ENTITY_t* e) { return PK_BCURVE_create(&bcurve, e); }, PK_CLASS_bcurve},
      {"plane",
       [](PK_ENTITY_t* e) {
         *e = plane(kO, kZ);
         return 0;
       },
       PK_CLASS_plane},
      {"cylinder", [&](PK_ENTITY_t* e) { return PK_CYL_create(&cyl, e); }, PK_CLASS_cyl},
      {"cone", [&](PK_ENTITY_t* e) { return PK_CONE_create(&cone, e); }, PK_CLASS_cone},
      {"sphere", [&](PK_ENTITY_t* e) { return PK_SPHERE_create(&sphere, e); }, PK_CLASS_sphere},
      {"torus", [&](PK_ENTITY_t* e) { return PK_TORUS_create(&torus, e); }, PK_CLASS_torus},
      {"point", [&](PK_ENTITY_t* e) { return PK_POINT_create(&point, e); }, PK_CLASS_point},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PK_ENTITY_t e = 0;
    ASSERT_EQ(c.make(&e), PK_ERROR_no_errors);
    EXPECT_GT(e, 0);
    EXPECT_EQ(classOf(e), c.cls);
  }
  PK_POINT_t p = 0;
  ASSERT_EQ(PK_POINT_create(&point, &p), PK_ERROR_no_errors);
  PK_POINT_sf_t back{};
  ASSERT_EQ(PK_POINT_ask(p, &back), PK_ERROR_no_errors);
  expectNear(back.position, vec(1, 2, 3));
}

TEST_F(CreateTest, BadFormsAreRefusedAndMakeNothing) {
  const double poles[] = {0, 0, 0, 1, 1, 0, 2, 0, 0};
  const double knots[] = {0, 1};
  const int badMults[] = {3, 2};  // sums to 5, needs 6
  PK_BCURVE_sf_t bcurve{2,
                        3,
                        3,
                        PK_LOGICAL_false,
                        const_cast<double*>(poles),
                        PK_LOGICAL_false,
                        PK_LOGICAL_false,
                        2,
                        const_cast<int*>(badMults),
                        const_cast<double*>(knots)};
  const double weighted[] = {0, 0, 0, 1, 1, 1, 0, 0, 2, 0, 0, 1};  // a zero weight
  const int mults[] = {3, 3};
  PK_BCURVE_sf_t zeroWeight{2,
                            3,
                            4,
                            PK_LOGICAL_true,
                            const_cast<double*>(weighted),
                            PK_LOGICAL_false,
                            PK_LOGICAL_false,
                            2,
                            const_cast<int*>(mults),
                            const_cast<double*>(knots)};
  PK_LINE_sf_t zeroLine{{kO, kO}};
  PK_CIRCLE_sf_t zeroRadius{{kO, kZ, kX}, 0.0};
  PK_CIRCLE_sf_t refAlongAxis{{kO, kZ, vec(0, 0, 2)}, 1.0};
  PK_ELLIPSE_sf_t minorTooBig{{kO, kZ, kX}, 1.0, 2.0};
  PK_CONE_sf_t flatCone{{kO, kZ, kX}, 1.0, M_PI / 2};
  PK_CYL_sf_t nanRadius{{kO, kZ, kX}, std::nan("")};
  PK_TRANSF_sf_t singular = {{{1, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  PK_TRANSF_sf_t perspective = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0.5, 0, 0, 1}}};
  struct Case {
    const char* what;
    std::function<PK_ERROR_code_t(PK_ENTITY_t*)> make;
  } cases[] = {
      {"zero line direction", [&](PK_ENTITY_t* e) { return PK_LINE_create(&zeroLine, e); }},
      {"zero radius", [&](PK_ENTITY_t* e) { return PK_CIRCLE_create(&zeroRadius, e); }},
      {"reference along axis", [&](PK_ENTITY_t* e) { return PK_CIRCLE_create(&refAlongAxis, e); }},
      {"minor above major", [&](PK_ENTITY_t* e) { return PK_ELLIPSE_create(&minorTooBig, e); }},
      {"cone of right angle", [&](PK_ENTITY_t* e) { return PK_CONE_create(&flatCone, e); }},
      {"not a number", [&](PK_ENTITY_t* e) { return PK_CYL_create(&nanRadius, e); }},
      {"knot count", [&](PK_ENTITY_t* e) { return PK_BCURVE_create(&bcurve, e); }},
      {"zero weight", [&](PK_ENTITY_t* e) { return PK_BCURVE_create(&zeroWeight, e); }},
      {"singular transform", [&](PK_ENTITY_t* e) { return PK_TRANSF_create(&singular, e); }},
      {"perspective", [&](PK_ENTITY_t* e) { return PK_TRANSF_create(&perspective, e); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PK_ENTITY_t e = -5;
    EXPECT_EQ(c.make(&e), PK_ERROR_bad_value);
    EXPECT_EQ(e, -5);
  }
  int parts = -1;
  ASSERT_EQ(PK_SESSION_ask_parts(&parts, nullptr), PK_ERROR_no_errors);
  EXPECT_EQ(parts, 0);
  // Null outputs and dead inputs are errors, not crashes.
  EXPECT_EQ(PK_LINE_create(&zeroLine, nullptr), PK_ERROR_null_arg);
  PK_CURVE_t rev = 0;
  EXPECT_EQ(PK_CURVE_make_curve_reversed(0, &rev), PK_ERROR_null_tag);
  const PK_CURVE_t l = line(kO, kX);
  ASSERT_EQ(PK_ENTITY_delete(1, &l), PK_ERROR_no_errors);
  EXPECT_EQ(PK_CURVE_make_curve_reversed(l, &rev), PK_ERROR_dead_tag);
  EXPECT_EQ(PK_CURVE_sweep(plane(kO, kZ), kZ, &rev), PK_ERROR_wrong_class);
}

TEST_F(CreateTest, CurveMeetings) {
  // A unit circle about z and a line along x through its centre meet at x = -1 and x = 1; a
  // line at y = 1 touches it; a circle of radius 1 centred at (1, 0, 0) crosses it at
  // x = 1/2, y = +-sqrt(3)/2.
  const PK_CIRCLE_t c = circle(kO, kZ, 1.0);
  std::vector<Hit> hits = curveHits(line(kO, kX), c);
  ASSERT_EQ(hits.size(), 2u);
  expectNear(hits[0].p, vec(-1, 0, 0));
  expectNear(hits[1].p, vec(1, 0, 0));
  EXPECT_NEAR(hits[0].t1, -1.0, 1e-7);  // lines run by length from their location
  EXPECT_NEAR(hits[0].t2, M_PI, 1e-7);  // circles start along the reference direction
  EXPECT_EQ(hits[0].type, PK_intersect_simple);

  hits = curveHits(line(vec(0, 1, 0), kX), c);
  ASSERT_EQ(hits.size(), 1u);
  expectNear(hits[0].p, vec(0, 1, 0), 1e-6);
  EXPECT_EQ(hits[0].type, PK_intersect_tangent);

  hits = curveHits(c, circle(vec(1, 0, 0), kZ, 1.0));
  ASSERT_EQ(hits.size(), 2u);
  expectNear(hits[0].p, vec(0.5, std::sqrt(3.0) / 2, 0));
  expectNear(hits[1].p, vec(0.5, -std::sqrt(3.0) / 2, 0));

  EXPECT_TRUE(curveHits(line(vec(0, 0, 5), kX), c).empty());

  // Two lines along one axis overlap over their common interval.
  PK_CURVE_t a = line(kO, kX), b = line(vec(3, 0, 0), vec(-2, 0, 0));
  int n = 0;
  PK_VECTOR_t* pts = nullptr;
  PK_TOKEN_t* types = nullptr;
  ASSERT_EQ(PK_CURVE_intersect_curve(a, {{0, 10}}, b, {{0, 5}}, nullptr, &n, &pts, nullptr, nullptr,
                                     &types),
            PK_ERROR_no_errors);
  ASSERT_EQ(n, 2);
  expectNear(pts[0], vec(0, 0, 0));
  expectNear(pts[1], vec(3, 0, 0));
  EXPECT_EQ(types[0], PK_intersect_overlap_start);
  EXPECT_EQ(types[1], PK_intersect_overlap_end);
  PK_MEMORY_free(pts);
  PK_MEMORY_free(types);
  // Intervals outside a bounded curve are refused.
  EXPECT_EQ(PK_CURVE_intersect_curve(c, {{0, 7}}, a, {{0, 1}}, nullptr, &n, nullptr, nullptr,
                                     nullptr, nullptr),
            PK_ERROR_bad_value);
}

TEST_F(CreateTest, SurfaceMeetings) {
  // A sphere of radius 2 at (0, 0, 1) and the z axis: z = -1 and z = 3.
  PK_SPHERE_sf_t sphere{{vec(0, 0, 1), kZ, kX}, 2.0};
  PK_SPHERE_t s = 0;
  ASSERT_EQ(PK_SPHERE_create(&sphere, &s), PK_ERROR_no_errors);
  std::vector<PK_VECTOR_t> pts = surfHits(s, line(kO, kZ));
  ASSERT_EQ(pts.size(), 2u);
  expectNear(pts[0], vec(0, 0, -1));
  expectNear(pts[1], vec(0, 0, 3));

  // A cylinder of radius 3 about z cut by the plane z = 2: one circle of radius 3 there.
  PK_CYL_sf_t cyl{{kO, kZ, kX}, 3.0};
  PK_CYL_t cy = 0;
  ASSERT_EQ(PK_CYL_create(&cyl, &cy), PK_ERROR_no_errors);
  int n = -1;
  PK_CURVE_t* curves = nullptr;
  PK_INTERVAL_t* intervals = nullptr;
  ASSERT_EQ(PK_SURF_intersect_surf(cy, plane(vec(0, 0, 2), kZ), nullptr, &n, &curves, &intervals),
            PK_ERROR_no_errors);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(classOf(curves[0]), PK_CLASS_circle);
  pts = surfHits(plane(kO, kX), curves[0]);  // the circle crosses x = 0 at y = +-3
  ASSERT_EQ(pts.size(), 2u);
  EXPECT_NEAR(std::abs(pts[0].coord[1]), 3.0, 1e-7);
  EXPECT_NEAR(pts[0].coord[2], 2.0, 1e-7);
  PK_MEMORY_free(curves);
  PK_MEMORY_free(intervals);

  // Two planes at right angles meet in a line; parallel planes do not meet at all.
  ASSERT_EQ(
      PK_SURF_intersect_surf(plane(kO, kZ), plane(vec(1, 0, 0), kX), nullptr, &n, &curves, nullptr),
      PK_ERROR_no_errors);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(classOf(curves[0]), PK_CLASS_line);
  PK_MEMORY_free(curves);
  ASSERT_EQ(
      PK_SURF_intersect_surf(plane(kO, kZ), plane(vec(0, 0, 1), kZ), nullptr, &n, &curves, nullptr),
      PK_ERROR_no_errors);
  EXPECT_EQ(n, 0);
  PK_MEMORY_free(curves);
}

// A plane holding the axis of a cylinder or a cone, its normal one of the surface's frame
// directions, on a part turned off the axes (the frames as read from such a file): the plane
// cuts the cylinder in two lines a radius either side of the axis and the cone in two lines
// through its apex, each lying in the plane.
TEST_F(CreateTest, APlaneHoldingAnAxisOffTheAxesMeetsInLines) {
  const PK_VECTOR_t at = vec(0.25676238591038603, 0.099044252418200834, 0.32588006708440242);
  const PK_VECTOR_t axis = vec(-0.48292928421421222, 0.83203013377463464, 0.27295633888831433);
  const PK_VECTOR_t across = vec(-0.78163917390700621, -0.5501172307043618, 0.29395787843862436);
  const PK_VECTOR_t normal = vec(-0.39473979817383453, 0.071392499417851446, -0.91601506688730427);
  const double radius = 0.0016;
  PK_PLANE_sf_t planeForm{
      {vec(0.24566000583416486, 0.11513747957807641, 0.33191870900322573), normal, axis}};
  PK_PLANE_t cut = 0;
  ASSERT_EQ(PK_PLANE_create(&planeForm, &cut), PK_ERROR_no_errors);
  const auto dot = [](const PK_VECTOR_t& a, const PK_VECTOR_t& b) {
    return a.coord[0] * b.coord[0] + a.coord[1] * b.coord[1] + a.coord[2] * b.coord[2];
  };
  const auto minus = [](const PK_VECTOR_t& a, const PK_VECTOR_t& b) {
    return vec(a.coord[0] - b.coord[0], a.coord[1] - b.coord[1], a.coord[2] - b.coord[2]);
  };
  // Each line found: in the plane, and (cylinder) along the axis or (cone) through the apex.
  const auto lines = [&](PK_SURF_t surface) {
    int n = -1;
    PK_CURVE_t* curves = nullptr;
    EXPECT_EQ(PK_SURF_intersect_surf(surface, cut, nullptr, &n, &curves, nullptr),
              PK_ERROR_no_errors);
    std::vector<PK_LINE_sf_t> found;
    for (int i = 0; i < n; ++i) {
      PK_LINE_sf_t l;
      EXPECT_EQ(classOf(curves[i]), PK_CLASS_line);
      if (PK_LINE_ask(curves[i], &l) == PK_ERROR_no_errors) found.push_back(l);
    }
    PK_MEMORY_free(curves);
    for (const PK_LINE_sf_t& l : found) {
      EXPECT_NEAR(dot(minus(l.basis_set.location, planeForm.basis_set.location), normal), 0.0,
                  1e-12);
      EXPECT_NEAR(dot(l.basis_set.axis, normal), 0.0, 1e-12);
    }
    return found;
  };

  PK_CYL_sf_t cylForm{{at, axis, across}, radius};
  PK_CYL_t cyl = 0;
  ASSERT_EQ(PK_CYL_create(&cylForm, &cyl), PK_ERROR_no_errors);
  const std::vector<PK_LINE_sf_t> sides = lines(cyl);
  ASSERT_EQ(sides.size(), 2u);
  double offsets[2];
  for (int i = 0; i < 2; ++i) {
    EXPECT_NEAR(std::abs(dot(sides[i].basis_set.axis, axis)), 1.0, 1e-12);
    // How far along the plane, square to the axis, the line lies from it.
    const PK_VECTOR_t off = minus(sides[i].basis_set.location, at);
    const double along = dot(off, axis);
    const PK_VECTOR_t square =
        minus(off, vec(along * axis.coord[0], along * axis.coord[1], along * axis.coord[2]));
    offsets[i] = std::sqrt(dot(square, square));
    EXPECT_NEAR(offsets[i], radius, 1e-12);
  }

  PK_CONE_sf_t coneForm{{at, axis, across}, radius, 0.3};
  PK_CONE_t cone = 0;
  ASSERT_EQ(PK_CONE_create(&coneForm, &cone), PK_ERROR_no_errors);
  // The apex lies back along the axis where the radius runs out.
  const double back = radius / std::tan(0.3);
  const PK_VECTOR_t apex =
      minus(at, vec(back * axis.coord[0], back * axis.coord[1], back * axis.coord[2]));
  const std::vector<PK_LINE_sf_t> generators = lines(cone);
  ASSERT_EQ(generators.size(), 2u);
  for (const PK_LINE_sf_t& g : generators) {
    EXPECT_NEAR(std::abs(dot(g.basis_set.axis, axis)), std::cos(0.3), 1e-12);
    const PK_VECTOR_t off = minus(g.basis_set.location, apex);
    const double along = dot(off, g.basis_set.axis);
    const PK_VECTOR_t square =
        minus(off, vec(along * g.basis_set.axis.coord[0], along * g.basis_set.axis.coord[1],
                       along * g.basis_set.axis.coord[2]));
    EXPECT_NEAR(std::sqrt(dot(square, square)), 0.0, 1e-12);
  }
}

// A plane through a torus's axis cuts it in the tube's two circles, for a ring torus and for a
// spindle one (a domed screw head: the tube wider than its distance from the axis), square to
// the axes and turned off them (frames as read from such a part). Each circle is framed as the
// library frames a ring torus's (about the plane's normal, run from the tube's point farthest
// from the axis). Of a spindle torus the library gave six splines, which off the axes miss the
// points where the face's edges cross the plane.
TEST_F(CreateTest, APlaneThroughATorusAxisCutsItInTwoCircles) {
  const auto dot = [](const PK_VECTOR_t& a, const PK_VECTOR_t& b) {
    return a.coord[0] * b.coord[0] + a.coord[1] * b.coord[1] + a.coord[2] * b.coord[2];
  };
  const auto minus = [](const PK_VECTOR_t& a, const PK_VECTOR_t& b) {
    return vec(a.coord[0] - b.coord[0], a.coord[1] - b.coord[1], a.coord[2] - b.coord[2]);
  };
  struct Placing {
    const char* name;
    PK_VECTOR_t at, axis, across;
  };
  const Placing placings[] = {
      {"square", vec(0.01, -0.02, 0.03), kZ, kX},
      {"turned", vec(-0.33938153430954149, 0.11811700453931406, 0.1198660443063598),
       vec(-0.090098100387012936, -0.89678958391681562, 0.43318676628557873),
       vec(-0.76164243333629578, -0.21820875134274201, -0.61015223065969981)},
  };
  struct Tube {
    const char* name;
    double major, minor;
  };
  const Tube tubes[] = {{"ring", 0.004, 0.0015}, {"spindle", 0.00825, 0.054873718663856007}};
  for (const Placing& p : placings) {
    for (const Tube& tube : tubes) {
      SCOPED_TRACE(std::string(p.name) + " " + tube.name);
      PK_TORUS_sf_t torusForm{{p.at, p.axis, p.across}, tube.major, tube.minor};
      PK_TORUS_t torus = 0;
      ASSERT_EQ(PK_TORUS_create(&torusForm, &torus), PK_ERROR_no_errors);
      // A plane through the axis, square to the torus's first frame direction.
      const PK_VECTOR_t normal = minus(kO, p.across);
      const PK_VECTOR_t planeAt =
          vec(p.at.coord[0] + 0.005 * p.axis.coord[0], p.at.coord[1] + 0.005 * p.axis.coord[1],
              p.at.coord[2] + 0.005 * p.axis.coord[2]);
      PK_PLANE_sf_t planeForm{{planeAt, normal, p.axis}};
      PK_PLANE_t cut = 0;
      ASSERT_EQ(PK_PLANE_create(&planeForm, &cut), PK_ERROR_no_errors);
      int n = -1;
      PK_CURVE_t* curves = nullptr;
      PK_INTERVAL_t* intervals = nullptr;
      ASSERT_EQ(PK_SURF_intersect_surf(torus, cut, nullptr, &n, &curves, &intervals),
                PK_ERROR_no_errors);
      ASSERT_EQ(n, 2);
      PK_VECTOR_t centres[2];
      for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(classOf(curves[i]), PK_CLASS_circle);
        PK_CIRCLE_sf_t c;
        ASSERT_EQ(PK_CIRCLE_ask(curves[i], &c), PK_ERROR_no_errors);
        EXPECT_NEAR(c.radius, tube.minor, 1e-12);
        EXPECT_NEAR(std::abs(dot(c.basis_set.axis, normal)), 1.0, 1e-12);
        centres[i] = c.basis_set.location;
        const PK_VECTOR_t off = minus(c.basis_set.location, p.at);
        EXPECT_NEAR(dot(off, normal), 0.0, 1e-12);
        EXPECT_NEAR(dot(off, p.axis), 0.0, 1e-12);
        EXPECT_NEAR(std::sqrt(dot(off, off)), tube.major, 1e-12);
        // Once round, from the tube's point farthest from the axis.
        EXPECT_NEAR(intervals[i].value[1] - intervals[i].value[0], 2.0 * M_PI, 1e-12);
        PK_VECTOR_t start;
        ASSERT_EQ(PK_CURVE_eval(curves[i], intervals[i].value[0], 0, &start), PK_ERROR_no_errors);
        const PK_VECTOR_t fromCentre = minus(start, p.at);
        EXPECT_NEAR(dot(fromCentre, p.axis), 0.0, 1e-12);
        EXPECT_NEAR(std::sqrt(dot(fromCentre, fromCentre)), tube.major + tube.minor, 1e-12);
      }
      // The two tube centres lie on either side of the axis.
      const PK_VECTOR_t apart = minus(centres[0], centres[1]);
      EXPECT_NEAR(std::sqrt(dot(apart, apart)), 2.0 * tube.major, 1e-12);
      PK_MEMORY_free(curves);
      PK_MEMORY_free(intervals);
    }
  }
}

// A sphere meets a cylinder or a cone whose axis runs through its centre in two circles about
// that axis, on a part turned off the axes and with the centre off the axis by rounding alone
// (as a mirrored part reads back). The library marched such circles as pieces of splines, and
// a ball end's new edge, one piece of its circle, did not close.
TEST_F(CreateTest, ASphereMeetsASurfaceAboutAnAxisThroughItsCentreInCircles) {
  const auto dot = [](const PK_VECTOR_t& a, const PK_VECTOR_t& b) {
    return a.coord[0] * b.coord[0] + a.coord[1] * b.coord[1] + a.coord[2] * b.coord[2];
  };
  const auto along = [](const PK_VECTOR_t& from, const PK_VECTOR_t& d, double t) {
    return vec(from.coord[0] + t * d.coord[0], from.coord[1] + t * d.coord[1],
               from.coord[2] + t * d.coord[2]);
  };
  const PK_VECTOR_t at = vec(-0.33938153430954149, 0.11811700453931406, 0.1198660443063598);
  const PK_VECTOR_t axis = vec(-0.090098100387012936, -0.89678958391681562, 0.43318676628557873);
  const PK_VECTOR_t across = vec(-0.76164243333629578, -0.21820875134274201, -0.61015223065969981);
  const double R = 0.015875;
  PK_SPHERE_sf_t sphereForm{{along(at, across, 1.6e-14), axis, across}, R};
  PK_SPHERE_t sphere = 0;
  ASSERT_EQ(PK_SPHERE_create(&sphereForm, &sphere), PK_ERROR_no_errors);

  // Each circle's radius and how far along the axis from the centre it lies.
  const auto circles = [&](PK_SURF_t surface, std::vector<std::pair<double, double>> expected) {
    int n = -1;
    PK_CURVE_t* curves = nullptr;
    ASSERT_EQ(PK_SURF_intersect_surf(sphere, surface, nullptr, &n, &curves, nullptr),
              PK_ERROR_no_errors);
    ASSERT_EQ(n, static_cast<int>(expected.size()));
    std::vector<std::pair<double, double>> found;
    for (int i = 0; i < n; ++i) {
      ASSERT_EQ(classOf(curves[i]), PK_CLASS_circle);
      PK_CIRCLE_sf_t c;
      ASSERT_EQ(PK_CIRCLE_ask(curves[i], &c), PK_ERROR_no_errors);
      EXPECT_NEAR(std::abs(dot(c.basis_set.axis, axis)), 1.0, 1e-12);
      const PK_VECTOR_t off = vec(c.basis_set.location.coord[0] - at.coord[0],
                                  c.basis_set.location.coord[1] - at.coord[1],
                                  c.basis_set.location.coord[2] - at.coord[2]);
      const double height = dot(off, axis);
      EXPECT_NEAR(dot(off, off), height * height, 1e-12);  // on the axis
      found.emplace_back(c.radius, height);
    }
    PK_MEMORY_free(curves);
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a.second < b.second; });
    for (size_t i = 0; i < found.size(); ++i) {
      EXPECT_NEAR(found[i].first, expected[i].first, 1e-9);
      EXPECT_NEAR(found[i].second, expected[i].second, 1e-9);
    }
  };

  // A cylinder of radius r: where r^2 + z^2 = R^2.
  const double r = 0.01143;
  PK_CYL_sf_t cylForm{{at, axis, across}, r};
  PK_CYL_t cyl = 0;
  ASSERT_EQ(PK_CYL_create(&cylForm, &cyl), PK_ERROR_no_errors);
  const double z = std::sqrt(R * R - r * r);
  circles(cyl, {{r, -z}, {r, z}});

  // A cone of radius r0 at the centre's height, widening by tan(a) along the axis: where
  // (r0 + z tan(a))^2 + z^2 = R^2.
  const double r0 = 0.01, t = std::tan(0.3);
  PK_CONE_sf_t coneForm{{at, axis, across}, r0, 0.3};
  PK_CONE_t cone = 0;
  ASSERT_EQ(PK_CONE_create(&coneForm, &cone), PK_ERROR_no_errors);
  const double a = 1 + t * t, b = 2 * r0 * t, c = r0 * r0 - R * R;
  const double z0 = (-b - std::sqrt(b * b - 4 * a * c)) / (2 * a);
  const double z1 = (-b + std::sqrt(b * b - 4 * a * c)) / (2 * a);
  circles(cone, {{std::abs(r0 + z0 * t), z0}, {std::abs(r0 + z1 * t), z1}});

  // A cylinder wider than the sphere misses it.
  PK_CYL_sf_t wideForm{{at, axis, across}, 1.5 * R};
  PK_CYL_t wide = 0;
  ASSERT_EQ(PK_CYL_create(&wideForm, &wide), PK_ERROR_no_errors);
  circles(wide, {});
}

// Cones and cylinders on one axis meet in circles where their radii agree, found in closed
// form: the library's own search of two such cones' bounds can run without end (the two
// chamfers of a disc's edges, say, grown over the narrow band between them), on the z axis as
// on an axis at a slant far from the origin (a hole's two rim chamfers on a bent plate placed
// in a part).
TEST_F(CreateTest, ConesAndCylindersOnOneAxisMeetInCircles) {
  struct Frame {
    const char* name;
    double origin[3], axis[3], across[3];
  };
  const std::vector<Frame> frames = {
      {"on the z axis", {0, 0, 0}, {0, 0, 1}, {1, 0, 0}},
      {"on a slanted axis",
       {0.28771333479150002, -0.39110642675999996, -0.2407835827716},
       {-0.22030745737096305, -0.96253035324483871, 0.1581137037359735},
       {-0.90908762371166041, 0.14384910486787461, -0.39098225975483575}},
  };
  for (const Frame& f : frames) {
    SCOPED_TRACE(f.name);
    // A point at height z on the axis, and the axis either way.
    const auto at = [&](double z) {
      return vec(f.origin[0] + z * f.axis[0], f.origin[1] + z * f.axis[1],
                 f.origin[2] + z * f.axis[2]);
    };
    const PK_VECTOR_t up = vec(f.axis[0], f.axis[1], f.axis[2]);
    const PK_VECTOR_t down = vec(-f.axis[0], -f.axis[1], -f.axis[2]);
    const PK_VECTOR_t across = vec(f.across[0], f.across[1], f.across[2]);
    // A cone whose reference circle is centred at height z, off the axis across by off.
    const auto cone = [&](double z, const PK_VECTOR_t& axis, double r, double angle,
                          double off = 0) {
      PK_VECTOR_t centre = at(z);
      for (int k = 0; k < 3; ++k) centre.coord[k] += off * f.across[k];
      PK_CONE_sf_t form{{centre, axis, across}, r, angle};
      PK_CONE_t made = 0;
      EXPECT_EQ(PK_CONE_create(&form, &made), PK_ERROR_no_errors);
      return made;
    };
    const auto cylinder = [&](double z, const PK_VECTOR_t& axis, double r) {
      PK_CYL_sf_t form{{at(z), axis, across}, r};
      PK_CYL_t made = 0;
      EXPECT_EQ(PK_CYL_create(&form, &made), PK_ERROR_no_errors);
      return made;
    };
    const PK_CYL_t cyl = cylinder(0.001, down, 0.012), wide = cylinder(0, up, 0.02);
    const double r = 0.0050022525062880007, g = 0.001398033327627753;
    // Radius 10 mm at z = 0 widening upwards at 45 degrees, and at z = 5 mm widening downwards.
    const PK_CONE_t lower = cone(0, up, 0.010, M_PI / 4);
    const PK_CONE_t upper = cone(0.005, down, 0.010, M_PI / 4);
    struct Case {
      const char* name;
      PK_SURF_t a, b;
      std::vector<std::pair<double, double>> circles;  // radius and height, by height
    };
    const std::vector<Case> cases = {
        {"two chamfers' cones", lower, upper, {{0.0125, 0.0025}}},
        // Radius r at z = 0 narrowing downwards, at z = -g narrowing upwards, at a right
        // angle as a file rounds it and off the axis by rounding: they meet half way down,
        // g / 2 narrower (a bent plate's hole, whose cones the library's closed form answers
        // with an ellipse, and its intersection not at all).
        {"two chamfers' cones narrowing towards each other",
         cone(0, up, r, 0.785398163397),
         cone(-g, down, r, 0.785398163397, 8e-14),
         {{r - 0.5 * g * std::tan(0.785398163397), -0.5 * g}}},
        // A cone runs on past its apex: its other half meets the cylinder too.
        {"a cone and a cylinder", lower, cyl, {{0.012, -0.022}, {0.012, 0.002}}},
        {"a cone and one beyond its apex",
         lower,
         cone(0.02, up, 0.001, M_PI / 4),
         {{0.0145, 0.0045}}},
        {"cones side by side, meeting past the apex",
         lower,
         cone(0.001, up, 0.010, M_PI / 4),
         {{0.0005, -0.0095}}},
        {"cylinders apart", cyl, wide, {}},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      int count = -1;
      PK_CURVE_t* curves = nullptr;
      ASSERT_EQ(PK_SURF_intersect_surf(c.a, c.b, nullptr, &count, &curves, nullptr),
                PK_ERROR_no_errors);
      ASSERT_EQ(count, static_cast<int>(c.circles.size()));
      std::vector<std::pair<double, double>> found;
      for (int i = 0; i < count; ++i) {
        ASSERT_EQ(classOf(curves[i]), PK_CLASS_circle);
        PK_CIRCLE_sf_t circle;
        ASSERT_EQ(PK_CIRCLE_ask(curves[i], &circle), PK_ERROR_no_errors);
        // The centre's height along the axis, and its distance from it.
        double along = 0, off = 0, normal = 0;
        for (int k = 0; k < 3; ++k) {
          along += (circle.basis_set.location.coord[k] - f.origin[k]) * f.axis[k];
          normal += circle.basis_set.axis.coord[k] * f.axis[k];
        }
        for (int k = 0; k < 3; ++k) {
          const double d = circle.basis_set.location.coord[k] - f.origin[k] - along * f.axis[k];
          off += d * d;
        }
        EXPECT_NEAR(std::sqrt(off), 0, 1e-9);
        EXPECT_NEAR(std::abs(normal), 1, 1e-12);
        found.emplace_back(circle.radius, along);
      }
      PK_MEMORY_free(curves);
      std::sort(found.begin(), found.end(),
                [](const auto& x, const auto& y) { return x.second < y.second; });
      for (size_t i = 0; i < found.size(); ++i) {
        EXPECT_NEAR(found[i].first, c.circles[i].first, 1e-9);
        EXPECT_NEAR(found[i].second, c.circles[i].second, 1e-9);
      }
    }
  }
}

// Two cones of one angle side by side on parallel axes (the countersinks of two holes close
// together, a chamfer ring beside another) meet in a plane, in the two branches of a curve
// running off without end; every point of each lies on both cones. The library's search
// walked their unbounded sides a million kilometres each way and took an hour and more.
TEST_F(CreateTest, ConesOfOneAngleOnParallelAxesMeetInTwoBranches) {
  struct Frame {
    const char* name;
    double origin[3], axis[3], across[3];
  };
  const Frame frames[] = {
      {"on the z axis", {0, 0, 0.042}, {0, 0, 1}, {1, 0, 0}},
      {"on a slanted axis",
       {0.28771333479150002, -0.39110642675999996, -0.2407835827716},
       {-0.22030745737096305, -0.96253035324483871, 0.1581137037359735},
       {-0.90908762371166041, 0.14384910486787461, -0.39098225975483575}},
  };
  // Radii at the frame's height and offsets across, in metres, at 45 degrees.
  struct Pair {
    const char* name;
    double r1, r2, off;
  };
  const Pair pairs[] = {{"of differing radii", 0.0051435, 0.0046269, 0.004},
                        {"alike", 0.0049384, 0.0049384, 0.0057}};
  for (const Frame& f : frames) {
    for (const Pair& pair : pairs) {
      SCOPED_TRACE(std::string(f.name) + ", " + pair.name);
      const PK_VECTOR_t axis = vec(f.axis[0], f.axis[1], f.axis[2]);
      const PK_VECTOR_t across = vec(f.across[0], f.across[1], f.across[2]);
      const auto cone = [&](double off, double r) {
        const PK_VECTOR_t centre =
            vec(f.origin[0] + off * f.across[0], f.origin[1] + off * f.across[1],
                f.origin[2] + off * f.across[2]);
        PK_CONE_sf_t form{{centre, axis, across}, r, M_PI / 4};
        PK_CONE_t made = 0;
        EXPECT_EQ(PK_CONE_create(&form, &made), PK_ERROR_no_errors);
        return made;
      };
      const PK_CONE_t a = cone(0, pair.r1), b = cone(pair.off, pair.r2);
      int count = -1;
      PK_CURVE_t* curves = nullptr;
      ASSERT_EQ(PK_SURF_intersect_surf(a, b, nullptr, &count, &curves, nullptr),
                PK_ERROR_no_errors);
      EXPECT_EQ(count, 2);
      // Distance of p from the cone (both halves) through the point off across at the frame's
      // height with radius r there.
      const auto fromCone = [&](const PK_VECTOR_t& p, double off, double r) {
        double d[3], along = 0;
        for (int k = 0; k < 3; ++k) d[k] = p.coord[k] - f.origin[k] - off * f.across[k];
        for (int k = 0; k < 3; ++k) along += d[k] * f.axis[k];
        double radial = 0;
        for (int k = 0; k < 3; ++k) radial += std::pow(d[k] - along * f.axis[k], 2);
        return std::abs(std::sqrt(radial) - std::abs(r + along)) * std::cos(M_PI / 4);
      };
      for (int i = 0; i < count; ++i) {
        for (const double t : {-1.0, -0.5, 0.0, 0.5, 1.0}) {
          PK_VECTOR_t p;
          ASSERT_EQ(PK_CURVE_eval(curves[i], t, 0, &p), PK_ERROR_no_errors);
          EXPECT_LT(fromCone(p, 0, pair.r1), 1e-7);
          EXPECT_LT(fromCone(p, pair.off, pair.r2), 1e-7);
        }
      }
      PK_MEMORY_free(curves);
    }
  }
}

TEST_F(CreateTest, DerivedCurvesAndSurfaces) {
  const PK_CIRCLE_t c = circle(kO, kZ, 2.0);
  const PK_LINE_t x = line(kO, kX);

  // The reversed circle meets the x axis at the same points, at parameters 2 pi - t.
  PK_CURVE_t r = 0;
  ASSERT_EQ(PK_CURVE_make_curve_reversed(c, &r), PK_ERROR_no_errors);
  std::vector<Hit> hits = curveHits(r, x);
  ASSERT_EQ(hits.size(), 2u);
  expectNear(hits[0].p, vec(2, 0, 0));
  EXPECT_NEAR(hits[1].t1, M_PI, 1e-7);

  // A B-curve of the upper half circle: exact, so it passes through (0, 2, 0).
  PK_BCURVE_t b = 0;
  ASSERT_EQ(PK_CURVE_make_bcurve(c, {{0, M_PI}}, PK_LOGICAL_false, PK_LOGICAL_false, 0, &b),
            PK_ERROR_no_errors);
  EXPECT_EQ(classOf(b), PK_CLASS_bcurve);
  int n = 0;
  PK_VECTOR_t* pts = nullptr;
  ASSERT_EQ(PK_CURVE_intersect_curve(b, {{0, M_PI}}, line(kO, kY), {{-5, 5}}, nullptr, &n, &pts,
                                     nullptr, nullptr, nullptr),
            PK_ERROR_no_errors);
  ASSERT_EQ(n, 1);
  expectNear(pts[0], vec(0, 2, 0));
  PK_MEMORY_free(pts);
  EXPECT_EQ(PK_CURVE_make_bcurve(c, {{1, 1}}, PK_LOGICAL_false, PK_LOGICAL_false, 0, &b),
            PK_ERROR_bad_value);

  // The circle swept along z is a cylinder of radius 2: a line at height 5 crosses it there.
  PK_SURF_t swept = 0;
  ASSERT_EQ(PK_CURVE_sweep(c, vec(0, 0, 3), &swept), PK_ERROR_no_errors);
  EXPECT_EQ(classOf(swept), PK_CLASS_swept);
  std::vector<PK_VECTOR_t> meet = surfHits(swept, line(vec(0, 0, 5), kX));
  ASSERT_EQ(meet.size(), 2u);
  expectNear(meet[1], vec(2, 0, 5));
  EXPECT_EQ(PK_CURVE_sweep(c, kO, &swept), PK_ERROR_bad_value);

  // Offsets: a plane moves along its normal; a cylinder's radius grows with the distance and
  // a cylinder shrunk to nothing is refused.
  PK_SURF_t off = 0;
  ASSERT_EQ(PK_SURF_offset(plane(kO, kZ), 1.5, &off), PK_ERROR_no_errors);
  meet = surfHits(off, line(vec(4, 4, 0), kZ));
  ASSERT_EQ(meet.size(), 1u);
  expectNear(meet[0], vec(4, 4, 1.5));
  PK_CYL_sf_t cyl{{kO, kZ, kX}, 2.0};
  PK_CYL_t cy = 0;
  ASSERT_EQ(PK_CYL_create(&cyl, &cy), PK_ERROR_no_errors);
  ASSERT_EQ(PK_SURF_offset(cy, 0.5, &off), PK_ERROR_no_errors);
  EXPECT_EQ(classOf(off), PK_CLASS_cyl);
  meet = surfHits(off, x);
  ASSERT_EQ(meet.size(), 2u);
  expectNear(meet[1], vec(2.5, 0, 0));
  EXPECT_EQ(PK_SURF_offset(cy, -2.0, &off), PK_ERROR_bad_value);

  // Isoparametric curves of the cylinder: constant u is a line, constant v a circle.
  PK_CURVE_t iso = 0;
  ASSERT_EQ(PK_SURF_make_curve_u_isoparam(cy, 0.0, &iso), PK_ERROR_no_errors);
  EXPECT_EQ(classOf(iso), PK_CLASS_line);
  ASSERT_EQ(PK_SURF_make_curve_v_isoparam(cy, 1.0, &iso), PK_ERROR_no_errors);
  EXPECT_EQ(classOf(iso), PK_CLASS_circle);
  EXPECT_EQ(PK_BSURF_make_bcurve_u_isoparam(cy, 0.0, &iso), PK_ERROR_wrong_class);
}

TEST_F(CreateTest, TransformsMoveCopies) {
  PK_TRANSF_t t = 0;
  ASSERT_EQ(PK_TRANSF_create_translation(vec(1, 2, 3), &t), PK_ERROR_no_errors);
  EXPECT_EQ(classOf(t), PK_CLASS_transf);
  PK_TRANSF_sf_t m{};
  ASSERT_EQ(PK_TRANSF_ask(t, &m), PK_ERROR_no_errors);
  EXPECT_EQ(m.matrix[0][3], 1.0);
  EXPECT_EQ(m.matrix[2][3], 3.0);
  EXPECT_EQ(m.matrix[3][3], 1.0);
  EXPECT_EQ(m.matrix[1][1], 1.0);

  // A translated circle: its centre moved by (1, 2, 3), its radius kept; the original stays.
  const PK_CIRCLE_t c = circle(kO, kZ, 1.0);
  PK_GEOM_t moved = 0;
  ASSERT_EQ(PK_GEOM_transform(c, t, 0.001, &moved), PK_ERROR_no_errors);
  EXPECT_EQ(classOf(moved), PK_CLASS_circle);
  std::vector<Hit> hits = curveHits(moved, line(vec(0, 2, 3), kX));
  ASSERT_EQ(hits.size(), 2u);  // in the circle's order: it starts along +x
  expectNear(hits[0].p, vec(2, 2, 3));
  expectNear(hits[1].p, vec(0, 2, 3));
  EXPECT_EQ(curveHits(c, line(kO, kX)).size(), 2u);

  // A mirror in x = 0 keeps a point's other coordinates; a shear bends a line into a line.
  PK_TRANSF_sf_t mirror = {{{-1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  ASSERT_EQ(PK_TRANSF_create(&mirror, &t), PK_ERROR_no_errors);
  PK_POINT_sf_t psf{vec(4, 5, 6)};
  PK_POINT_t p = 0;
  ASSERT_EQ(PK_POINT_create(&psf, &p), PK_ERROR_no_errors);
  ASSERT_EQ(PK_GEOM_transform(p, t, 0, &moved), PK_ERROR_no_errors);
  ASSERT_EQ(PK_POINT_ask(moved, &psf), PK_ERROR_no_errors);
  expectNear(psf.position, vec(-4, 5, 6));
  PK_TRANSF_sf_t shear = {{{1, 1, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  ASSERT_EQ(PK_TRANSF_create(&shear, &t), PK_ERROR_no_errors);
  ASSERT_EQ(PK_GEOM_transform(line(kO, kY), t, 0, &moved), PK_ERROR_no_errors);
  EXPECT_EQ(classOf(moved), PK_CLASS_line);
  hits = curveHits(moved, line(vec(0, 1, 0), kX));  // (0, 1, 0) is carried to (1, 1, 0)
  ASSERT_EQ(hits.size(), 1u);
  expectNear(hits[0].p, vec(1, 1, 0));
  // A transform cannot be used as geometry, nor geometry as a transform.
  EXPECT_EQ(PK_GEOM_transform(t, t, 0, &moved), PK_ERROR_wrong_class);
  EXPECT_EQ(PK_GEOM_transform(c, c, 0, &moved), PK_ERROR_wrong_class);
}

TEST_F(CreateTest, OlderRoutines) {
  const double o[3] = {0, 0, 0}, z[3] = {0, 0, 2}, zero[3] = {0, 0, 0}, x[3] = {3, 0, 0};
  int fail = -1;
  KI_tag_t c = -1;
  CRCICU(o, z, 1.5, &c, &fail);
  ASSERT_EQ(fail, 0);
  EXPECT_EQ(classOf(c), PK_CLASS_circle);
  KI_tag_t c2 = -1;
  CRCICU(o, z, 1.5, &c2, &fail);
  // The same axis starts both circles at the same place.
  const PK_LINE_t l = line(kO, kX);
  EXPECT_NEAR(curveHits(c, l)[0].t1, curveHits(c2, l)[0].t1, 1e-12);
  CRCICU(o, zero, 1.5, &c, &fail);
  EXPECT_NE(fail, 0);
  EXPECT_EQ(c, 0);

  KI_tag_t p1 = 0, p2 = 0;
  CRPLSU(o, z, &p1, &fail);
  ASSERT_EQ(fail, 0);
  const double down[3] = {0, 0, -1};
  CRPLSU(o, down, &p2, &fail);
  ASSERT_EQ(fail, 0);
  EXPECT_EQ(classOf(p2), PK_CLASS_plane);

  KI_tag_t e = 0;
  const double y[3] = {0, 1, 0};
  CRELCU(o, y, 1.0, x, 2.0, &e, &fail);  // the second radius is the larger: it is the major
  ASSERT_EQ(fail, 0);
  std::vector<Hit> hits = curveHits(e, l);
  ASSERT_EQ(hits.size(), 2u);  // the ellipse starts at the end of its major axis
  expectNear(hits[0].p, vec(2, 0, 0));
  expectNear(hits[1].p, vec(-2, 0, 0));

  KI_tag_t line2 = 0, tr = 0;
  CRLICU(o, x, &line2, &fail);
  ASSERT_EQ(fail, 0);
  CRTRCU(line2, 1.0, 2.0, &tr, &fail);
  ASSERT_EQ(fail, 0);
  EXPECT_EQ(classOf(tr), PK_CLASS_trcurve);
  CRTRCU(line2, 2.0, 1.0, &tr, &fail);
  EXPECT_NE(fail, 0);
  EXPECT_EQ(tr, 0);
  double t = 0;
  const double onLine[3] = {1.5, 0, 0};
  ENPAPC(line2, onLine, &t, &fail);
  ASSERT_EQ(fail, 0);
  EXPECT_NEAR(t, 1.5, 1e-12);  // lines run by length from their location
  const double offLine[3] = {1.5, 1, 0};
  ENPAPC(line2, offLine, &t, &fail);
  EXPECT_NE(fail, 0);
  KI_tag_t copy = 0;
  COPYEN(c2, &copy, &fail);
  ASSERT_EQ(fail, 0);
  EXPECT_EQ(classOf(copy), PK_CLASS_circle);
  // Nowhere to report: nothing is made.
  CRLICU(o, x, &line2, nullptr);
}

// A flat B-surface patch on [0, 1] x [0, 1] at z = 0 (u along x, v along y): its isoparametric
// B-curves lie where the parameters say, and extending it to a box carries it past the box.
TEST_F(CreateTest, BSurfaceIsoparametersAndExtension) {
  double poles[] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
  int mults[] = {2, 2};
  double knots[] = {0, 1};
  PK_BSURF_sf_t sf{
      1,     1,     2, 2,     3,    PK_LOGICAL_false, poles, PK_LOGICAL_false, PK_LOGICAL_false, 2,
      mults, knots, 2, mults, knots};
  PK_BSURF_t patch = 0;
  ASSERT_EQ(PK_BSURF_create(&sf, &patch), PK_ERROR_no_errors);
  EXPECT_EQ(classOf(patch), PK_CLASS_bsurf);

  PK_BCURVE_t iso = 0;
  ASSERT_EQ(PK_BSURF_make_bcurve_u_isoparam(patch, 0.25, &iso), PK_ERROR_no_errors);
  EXPECT_EQ(classOf(iso), PK_CLASS_bcurve);
  PK_VECTOR_t at[1];
  ASSERT_EQ(PK_CURVE_eval(iso, 1.0, 0, at), PK_ERROR_no_errors);
  expectNear(at[0], vec(0.25, 1, 0));
  ASSERT_EQ(PK_BSURF_make_bcurve_v_isoparam(patch, 0.75, &iso), PK_ERROR_no_errors);
  ASSERT_EQ(PK_CURVE_eval(iso, 0.5, 0, at), PK_ERROR_no_errors);
  expectNear(at[0], vec(0.5, 0.75, 0));
  EXPECT_EQ(PK_BSURF_make_bcurve_v_isoparam(patch, 2.0, &iso), PK_ERROR_bad_value);

  // A vertical line at (2.5, -1.5) misses the patch until it covers the box.
  const PK_LINE_t probe = line(vec(2.5, -1.5, 0), kZ);
  EXPECT_TRUE(surfHits(patch, probe).empty());
  PK_SURF_extend_o_t options;
  options.extension = PK_SURF_extend_natural;
  ASSERT_EQ(PK_SURF_extend(patch, &options), PK_ERROR_no_errors);
  EXPECT_TRUE(surfHits(patch, probe).empty());
  options.extension = PK_SURF_extend_to_box;
  options.box = {{-3, -3, -1, 3, 3, 1}};
  ASSERT_EQ(PK_SURF_extend(patch, &options), PK_ERROR_no_errors);
  EXPECT_EQ(classOf(patch), PK_CLASS_bsurf);
  const std::vector<PK_VECTOR_t> hits = surfHits(patch, probe);
  ASSERT_EQ(hits.size(), 1u);
  expectNear(hits[0], vec(2.5, -1.5, 0), 1e-6);
  for (double corner : {-3.0, 3.0}) {
    EXPECT_EQ(surfHits(patch, line(vec(corner, corner, 0), kZ)).size(), 1u);
  }
  options.extension = 1;
  EXPECT_EQ(PK_SURF_extend(patch, &options), PK_ERROR_bad_value);
  EXPECT_EQ(PK_SURF_extend(probe, nullptr), PK_ERROR_wrong_class);
}

// A saddle-shaped cubic patch s across, centred at c, z = 6 h (u^2 - u - v^2 + v) / 2.25 above
// it (its poles on an even grid, z at pole (i, j) h ((i - 1.5)^2 - (j - 1.5)^2) / 2.25), met
// by lines a million metres long each way: each meets it where the formula says, at the
// parameters of both, whether the patch is a decimetre or half a millimetre across (a small
// one is met scaled up) and wherever the line starts.
TEST_F(CreateTest, ALineMeetsASplinePatchOfAnySizeWhereItCrossesIt) {
  for (const double size : {0.1, 0.0005}) {
    SCOPED_TRACE(size);
    const double cx = 0.3, cy = -0.2, cz = 0.05, h = 0.03 * size;
    double poles[4 * 4 * 3];
    for (int j = 0; j < 4; ++j) {
      for (int i = 0; i < 4; ++i) {
        double* p = poles + 3 * (4 * j + i);
        p[0] = cx - size / 2 + size * i / 3;
        p[1] = cy - size / 2 + size * j / 3;
        p[2] = cz + h * ((i - 1.5) * (i - 1.5) - (j - 1.5) * (j - 1.5)) / 2.25;
      }
    }
    int mults[] = {4, 4};
    double knots[] = {0, 1};
    PK_BSURF_sf_t sf{3,
                     3,
                     4,
                     4,
                     3,
                     PK_LOGICAL_false,
                     poles,
                     PK_LOGICAL_false,
                     PK_LOGICAL_false,
                     2,
                     mults,
                     knots,
                     2,
                     mults,
                     knots};
    PK_BSURF_t patch = 0;
    ASSERT_EQ(PK_BSURF_create(&sf, &patch), PK_ERROR_no_errors);
    const auto on = [&](double u, double v) {
      return vec(cx - size / 2 + size * u, cy - size / 2 + size * v,
                 cz + 6 * h * (u * u - u - v * v + v) / 2.25);
    };
    struct Probe {
      const char* name;
      double u, v;       // where it crosses, -1 for none
      PK_VECTOR_t from;  // the line's start, as an offset from the crossing
    };
    const Probe probes[] = {
        {"upright, from below", 0.3, 0.6, vec(0, 0, -2 * size)},
        {"upright, from far away", 0.8, 0.1, vec(0, 0, 1000)},
        {"slanted", 0.5, 0.25, vec(size, -size, -size)},
    };
    for (const Probe& probe : probes) {
      SCOPED_TRACE(probe.name);
      const PK_VECTOR_t at = on(probe.u, probe.v);
      const PK_VECTOR_t start =
          vec(at.coord[0] + probe.from.coord[0], at.coord[1] + probe.from.coord[1],
              at.coord[2] + probe.from.coord[2]);
      const double length =
          std::hypot(probe.from.coord[0], probe.from.coord[1], probe.from.coord[2]);
      const PK_LINE_t l =
          line(start, vec(-probe.from.coord[0] / length, -probe.from.coord[1] / length,
                          -probe.from.coord[2] / length));
      int n = -1;
      PK_VECTOR_t* pts = nullptr;
      PK_UV_t* uvs = nullptr;
      double* ts = nullptr;
      ASSERT_EQ(
          PK_SURF_intersect_curve(patch, l, {{-1e6, 1e6}}, nullptr, &n, &pts, &uvs, &ts, nullptr),
          PK_ERROR_no_errors);
      ASSERT_EQ(n, 1);
      expectNear(pts[0], at, 1e-4 * size);
      EXPECT_NEAR(uvs[0].param[0], probe.u, 1e-4);
      EXPECT_NEAR(uvs[0].param[1], probe.v, 1e-4);
      EXPECT_NEAR(ts[0], length, 1e-4 * size);
      PK_MEMORY_free(pts);
      PK_MEMORY_free(uvs);
      PK_MEMORY_free(ts);
    }
    // Lines beside the patch's box, along it and across it, meet nothing.
    const PK_LINE_t beside = line(vec(cx + size, cy, cz), kZ);
    const PK_LINE_t along = line(vec(cx, cy, cz + 2 * h + size), kX);
    for (const PK_LINE_t l : {beside, along}) {
      int n = -1;
      ASSERT_EQ(PK_SURF_intersect_curve(patch, l, {{-1e6, 1e6}}, nullptr, &n, nullptr, nullptr,
                                        nullptr, nullptr),
                PK_ERROR_no_errors);
      EXPECT_EQ(n, 0);
    }
  }
}

// A saddle-shaped cubic patch over [-0.05, 0.05] in x and y (z within 3 mm of 0), crossed by
// each kind of analytic surface: the branch traced from a point lies on both surfaces, keeps
// to the side of the point where two branches cross the patch, and runs to the patch's edge,
// or to where the surfaces touch.
// A closed branch, surfaces that do not meet, and a pair with no spline are left to the
// general intersection.
TEST_F(CreateTest, TheBranchNearAPointIsTracedOverASpline) {
  double poles[4 * 4 * 3];
  for (int j = 0; j < 4; ++j) {
    for (int i = 0; i < 4; ++i) {
      double* p = poles + 3 * (4 * j + i);
      p[0] = -0.05 + 0.1 * i / 3;
      p[1] = -0.05 + 0.1 * j / 3;
      p[2] = 0.003 * ((i - 1.5) * (i - 1.5) - (j - 1.5) * (j - 1.5)) / 2.25;
    }
  }
  int mults[] = {4, 4};
  double knots[] = {0, 1};
  PK_BSURF_sf_t sf{
      3,     3,     4, 4,     3,    PK_LOGICAL_false, poles, PK_LOGICAL_false, PK_LOGICAL_false, 2,
      mults, knots, 2, mults, knots};
  PK_BSURF_t patch = 0;
  ASSERT_EQ(PK_BSURF_create(&sf, &patch), PK_ERROR_no_errors);
  auto offPatch = [&](const PK_VECTOR_t& p) {
    PK_UV_t uv{};
    PK_VECTOR_t at[1], normal;
    EXPECT_EQ(PK_SURF_parameterise_vector(patch, p, &uv), PK_ERROR_no_errors);
    EXPECT_EQ(PK_SURF_eval_with_normal(patch, uv, 0, 0, PK_LOGICAL_false, at, &normal),
              PK_ERROR_no_errors);
    return std::hypot(at[0].coord[0] - p.coord[0], at[0].coord[1] - p.coord[1],
                      at[0].coord[2] - p.coord[2]);
  };
  const double tan10 = std::tan(10 * M_PI / 180);
  PK_CYL_sf_t cyl{{kO, kY, kX}, 0.02};
  PK_CONE_sf_t cone{{vec(-0.05, 0, 0), kX, kY}, 0.05 * tan10, 10 * M_PI / 180};
  PK_TORUS_sf_t torus{{vec(0.05, 0, 0), kZ, kX}, 0.03, 0.01};
  PK_SPHERE_sf_t sphere{{vec(0, 0, 0.01), kZ, kX}, 0.015};
  struct Case {
    const char* what;
    std::function<PK_SURF_t()> make;
    PK_VECTOR_t near;
    std::function<double(double, double, double)> off;  // from the analytic surface
    std::function<bool(double, double)> side;           // of the branch wanted
    int across;  // the coordinate (0 x, 1 y) the branch runs along, end to end
  };
  const Case cases[] = {
      {"plane x = 0.01", [] { return plane(vec(0.01, 0, 0), kX); }, vec(0.01, 0, 0),
       [](double x, double, double) { return x - 0.01; }, [](double, double) { return true; }, 1},
      {"cylinder about y, near +x",
       [&] {
         PK_CYL_t c = 0;
         EXPECT_EQ(PK_CYL_create(&cyl, &c), PK_ERROR_no_errors);
         return c;
       },
       vec(0.02, 0, 0), [](double x, double, double z) { return std::hypot(x, z) - 0.02; },
       [](double x, double) { return x > 0; }, 1},
      {"cylinder about y, near -x",
       [&] {
         PK_CYL_t c = 0;
         EXPECT_EQ(PK_CYL_create(&cyl, &c), PK_ERROR_no_errors);
         return c;
       },
       vec(-0.02, 0, 0), [](double x, double, double z) { return std::hypot(x, z) - 0.02; },
       [](double x, double) { return x < 0; }, 1},
      {"cone along x, near +y",
       [&] {
         PK_CONE_t c = 0;
         EXPECT_EQ(PK_CONE_create(&cone, &c), PK_ERROR_no_errors);
         return c;
       },
       vec(0, 0.1 * tan10, 0),
       [&](double x, double y, double z) {
         // Distance to the cone's line in the plane through the axis and the point.
         const double along = x + 0.1, out = std::hypot(y, z);
         return (out - along * tan10) * std::cos(10 * M_PI / 180);
       },
       [](double, double y) { return y > 0; }, 0},
      {"torus beside the patch, its inner arc",
       [&] {
         PK_TORUS_t t = 0;
         EXPECT_EQ(PK_TORUS_create(&torus, &t), PK_ERROR_no_errors);
         return t;
       },
       vec(0.03, 0, 0),
       [](double x, double y, double z) {
         return std::hypot(std::hypot(x - 0.05, y) - 0.03, z) - 0.01;
       },
       [](double x, double y) { return std::hypot(x - 0.05, y) < 0.03; }, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PK_SURF_t other = c.make();
    for (const bool splineFirst : {true, false}) {
      PK_CURVE_t branch = 0;
      ASSERT_EQ(FR_KERNEL_SURF_intersect_surf_near(splineFirst ? patch : other,
                                                   splineFirst ? other : patch, c.near, &branch),
                PK_ERROR_no_errors);
      PK_INTERVAL_t range{};
      ASSERT_EQ(PK_CURVE_ask_interval(branch, &range), PK_ERROR_no_errors);
      PK_VECTOR_t ends[2];
      for (int k = 0; k <= 50; ++k) {
        const double t = range.value[0] + (range.value[1] - range.value[0]) * k / 50;
        PK_VECTOR_t p[1];
        ASSERT_EQ(PK_CURVE_eval(branch, t, 0, p), PK_ERROR_no_errors);
        EXPECT_NEAR(c.off(p[0].coord[0], p[0].coord[1], p[0].coord[2]), 0.0, 1e-7);
        EXPECT_LT(offPatch(p[0]), 1e-7);
        EXPECT_TRUE(c.side(p[0].coord[0], p[0].coord[1]));
        if (k == 0) ends[0] = p[0];
        if (k == 50) ends[1] = p[0];
      }
      // End to end across the patch, or from its edge at x = 0.05 back to it.
      for (const PK_VECTOR_t& end : ends) {
        if (c.across >= 0) {
          EXPECT_NEAR(std::abs(end.coord[c.across]), 0.05, 1e-7);
        } else {
          EXPECT_NEAR(end.coord[0], 0.05, 1e-7);
        }
      }
      if (c.across >= 0) {
        EXPECT_LT(ends[0].coord[c.across] * ends[1].coord[c.across], 0.0);
      }
    }
  }
  // The plane z = 0 touches the saddle at its middle, where the branches y = x and y = -x
  // cross: the branch near a point of y = x runs from the patch's corner to the touch.
  for (const double s : {1.0, -1.0}) {
    SCOPED_TRACE(s > 0 ? "touched, near +x" : "touched, near -x");
    for (const bool splineFirst : {true, false}) {
      const PK_PLANE_t flat = plane(kO, kZ);
      PK_CURVE_t branch = 0;
      ASSERT_EQ(
          FR_KERNEL_SURF_intersect_surf_near(splineFirst ? patch : flat, splineFirst ? flat : patch,
                                             vec(0.02 * s, 0.021 * s, 0), &branch),
          PK_ERROR_no_errors);
      PK_INTERVAL_t range{};
      ASSERT_EQ(PK_CURVE_ask_interval(branch, &range), PK_ERROR_no_errors);
      double reach[2] = {1.0, 0.0};  // the least and most |x| along the branch
      for (int k = 0; k <= 50; ++k) {
        PK_VECTOR_t p[1];
        ASSERT_EQ(PK_CURVE_eval(branch, range.value[0] + (range.value[1] - range.value[0]) * k / 50,
                                0, p),
                  PK_ERROR_no_errors);
        const double x = p[0].coord[0], y = p[0].coord[1];
        EXPECT_NEAR(p[0].coord[2], 0.0, 1e-7);
        EXPECT_LT(offPatch(p[0]), 1e-7);
        EXPECT_NEAR(x, y, 1e-6);
        EXPECT_GE(x * s, -1e-7);
        reach[0] = std::min(reach[0], std::abs(x));
        reach[1] = std::max(reach[1], std::abs(x));
      }
      EXPECT_LT(reach[0], 1e-6);
      EXPECT_NEAR(reach[1], 0.05, 1e-7);
    }
  }
  // A sphere meets the patch in a closed loop; a plane above it not at all; two planes have
  // no spline between them.
  PK_SPHERE_t ball = 0;
  ASSERT_EQ(PK_SPHERE_create(&sphere, &ball), PK_ERROR_no_errors);
  PK_CURVE_t branch = 0;
  EXPECT_EQ(FR_KERNEL_SURF_intersect_surf_near(patch, ball, vec(0.011, 0, 0), &branch),
            PK_ERROR_modeller_failure);
  EXPECT_EQ(FR_KERNEL_SURF_intersect_surf_near(patch, plane(vec(0, 0, 0.5), kZ), kO, &branch),
            PK_ERROR_modeller_failure);
  EXPECT_EQ(FR_KERNEL_SURF_intersect_surf_near(plane(kO, kZ), plane(kO, kX), kO, &branch),
            PK_ERROR_not_implemented);
  EXPECT_EQ(FR_KERNEL_SURF_intersect_surf_near(patch, ball, kO, nullptr), PK_ERROR_null_arg);
  EXPECT_EQ(FR_KERNEL_SURF_intersect_surf_near(patch, ball, vec(NAN, 0, 0), &branch),
            PK_ERROR_bad_value);
}

// A line square to a round surface's axis, grazing it, meets it once, where it touches, however
// the two are placed.
TEST_F(CreateTest, ALineTouchingARoundSurfaceMeetsItOnce) {
  const auto unit = [](double x, double y, double z) {
    const double n = std::sqrt(x * x + y * y + z * z);
    return vec(x / n, y / n, z / n);
  };
  const auto cross = [](const PK_VECTOR_t& a, const PK_VECTOR_t& b) {
    return vec(a.coord[1] * b.coord[2] - a.coord[2] * b.coord[1],
               a.coord[2] * b.coord[0] - a.coord[0] * b.coord[2],
               a.coord[0] * b.coord[1] - a.coord[1] * b.coord[0]);
  };
  const auto along = [](const PK_VECTOR_t& p, double k, const PK_VECTOR_t& d) {
    return vec(p.coord[0] + k * d.coord[0], p.coord[1] + k * d.coord[1],
               p.coord[2] + k * d.coord[2]);
  };
  const PK_VECTOR_t axes[] = {kX, kY, kZ, unit(1, 2, 3),
                              unit(-0.48292928421421222, 0.83203013377463464, 0.27295633888831433)};
  const double radii[] = {0.005, 0.01, 0.0375};
  int placings = 0;
  for (const PK_VECTOR_t& axis : axes) {
    // Two directions square to the axis.
    const PK_VECTOR_t first = unit(cross(axis, std::abs(axis.coord[0]) < 0.9 ? kX : kY).coord[0],
                                   cross(axis, std::abs(axis.coord[0]) < 0.9 ? kX : kY).coord[1],
                                   cross(axis, std::abs(axis.coord[0]) < 0.9 ? kX : kY).coord[2]);
    const PK_VECTOR_t second = cross(axis, first);
    const PK_VECTOR_t at = vec(-0.25, 0.1, 0.03);
    for (const double r : radii) {
      for (int turn = 0; turn < 8; ++turn) {
        const double a = turn * M_PI / 4;
        // The touch lies a radius from the axis along out; the line runs square to both.
        PK_VECTOR_t out = along(vec(0, 0, 0), std::cos(a), first);
        out = along(out, std::sin(a), second);
        const PK_VECTOR_t touch = along(along(at, 0.02, axis), r, out);
        const PK_LINE_t grazing = line(touch, cross(axis, out));
        PK_CYL_sf_t cylForm{{at, axis, first}, r};
        PK_CYL_t cyl = 0;
        ASSERT_EQ(PK_CYL_create(&cylForm, &cyl), PK_ERROR_no_errors);
        PK_SPHERE_sf_t ballForm{{along(at, 0.02, axis), axis, first}, r};
        PK_SPHERE_t ball = 0;
        ASSERT_EQ(PK_SPHERE_create(&ballForm, &ball), PK_ERROR_no_errors);
        for (const PK_SURF_t round : {PK_SURF_t(cyl), PK_SURF_t(ball)}) {
          const std::vector<PK_VECTOR_t> hits = surfHits(round, grazing);
          ASSERT_EQ(hits.size(), 1u) << "axis " << axis.coord[0] << " " << axis.coord[1] << " "
                                     << axis.coord[2] << ", radius " << r << ", turn " << turn;
          expectNear(hits[0], touch, 1e-6);
          ++placings;
        }
      }
    }
  }
  EXPECT_EQ(placings, 5 * 3 * 8 * 2);
}

}  // namespace
