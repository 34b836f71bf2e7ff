// Curve and surface queries: sign conventions, standard forms, evaluation, parameters of
// points, intervals and coincidence. Expected numbers come from how each part was built.

#include "GeometryChecks.h"
#include "KernelTestSupport.h"
#include "fixtures/GeometryFixtures.h"
#include "fixtures/HoleFixtures.h"
#include "fixtures/Numbers.h"
#include "fixtures/PartFixtures.h"
#include "fixtures/SimplifyFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace fr::kernel_test {
namespace {

using namespace fr::fixtures;

using fr::fixtures::kPi;

// A failed reset is fatal in SetUp, so the test body does not run on entities left by an earlier
// test.
class Geometry : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(PK_SESSION_reset(), 0); }
};

// Helpers that return a value cannot use ASSERT, so a failed query is only recorded here and the
// test carries on with whatever surf holds, 0 if nothing was written.
PK_SURF_t surfOf(PK_FACE_t face) {
  PK_SURF_t surf = 0;
  EXPECT_EQ(PK_FACE_ask_surf(face, &surf), 0);
  return surf;
}

PK_CURVE_t curveOf(PK_EDGE_t edge) {
  PK_CURVE_t curve = 0;
  EXPECT_EQ(PK_EDGE_ask_curve(edge, &curve), 0);
  return curve;
}

// The first face of the body on a surface of the class that passes the test (none: any).
PK_FACE_t findFace(PK_BODY_t body, PK_CLASS_t cls,
                   const std::function<bool(PK_SURF_t)>& test = nullptr) {
  for (PK_FACE_t face : faces(body)) {
    const PK_SURF_t surf = surfOf(face);
    // The class is compared first, so the test function sees only surfaces of the class asked for.
    // An empty function accepts the first of them.
    if (classOf(surf) == cls && (!test || test(surf))) return face;
  }
  // 0 stands for no match; check it before using the face, or later queries fail with less telling
  // errors.
  return 0;
}

// A surface that is not a cylinder makes the query fail and so answers false. The 1e-9 m margin
// easily tells the 5 mm hole from the 9 mm counterbore.
bool cylinderOfRadius(PK_SURF_t surf, double r) {
  PK_CYL_sf_t sf{};
  return PK_CYL_ask(surf, &sf) == 0 && std::abs(sf.radius - r) < 1e-9;
}

// The middle of the face's (u, v) box and the point there.
PK_UV_t middleOf(PK_FACE_t face) {
  // The box holds low u, low v, high u, high v, so u pairs entries 0 and 2 and v pairs 1 and 3:
  // {0, 1, 4, 3} has its middle at (2, 2).
  PK_UVBOX_t box{};
  EXPECT_EQ(PK_FACE_find_uvbox(face, &box), 0);
  return PK_UV_t{{(box.param[0] + box.param[2]) / 2, (box.param[1] + box.param[3]) / 2}};
}

// Derivative orders 0, 0 ask for the position alone, so one vector is room enough.
PK_VECTOR_t pointAt(PK_SURF_t surf, const PK_UV_t& uv) {
  PK_VECTOR_t p{};
  EXPECT_EQ(PK_SURF_eval_with_normal(surf, uv, 0, 0, PK_LOGICAL_false, &p, nullptr), 0);
  return p;
}

// Compares by straight distance, not coordinate by coordinate, and prints both points because the
// distance alone would not show which way they differ.
void expectNear(const PK_VECTOR_t& a, const PK_VECTOR_t& b, double tolerance) {
  EXPECT_LT(distance(a, b), tolerance)
      << "(" << a.coord[0] << ", " << a.coord[1] << ", " << a.coord[2] << ") vs (" << b.coord[0]
      << ", " << b.coord[1] << ", " << b.coord[2] << ")";
}

TEST_F(Geometry, CurvatureSignsSeenFromTheFace) {
  // Curvature is positive where the surface bends away from its normal; seen from the face
  // (its normal out of the material) a convex face is positive, a hole's wall negative.
  struct Case {
    const char* name;
    std::function<PK_BODY_t()> make;
    PK_CLASS_t cls;
    std::function<bool(PK_SURF_t)> pick;
    // Face-relative principal curvatures at a point p of the face, larger first.
    std::function<void(const PK_VECTOR_t& p, double& k1, double& k2)> expected;
  };
  // Radius 10 mm over height 20 mm gives atan(0.5), about 26.6 degrees. Where the cone's radius is
  // 5 mm, the curvature across it is 0.894 / 0.005, about 179.
  const double coneAngle = std::atan(0.01 / 0.02);
  const Case cases[] = {
      {"boss", [] { return makeCylinder(0.01, 0.02); }, PK_CLASS_cyl, nullptr,
       [](const PK_VECTOR_t&, double& k1, double& k2) { k1 = 100, k2 = 0; }},
      {"hole wall",
       [] { return makeCounterboredBlock(0.1, 0.06, 0.03, 0.05, 0.03, 0.005, 0.009, 0.008); },
       PK_CLASS_cyl, [](PK_SURF_t s) { return cylinderOfRadius(s, 0.005); },
       [](const PK_VECTOR_t&, double& k1, double& k2) { k1 = 0, k2 = -200; }},
      {"sphere", [] { return makeSphere(0.01); }, PK_CLASS_sphere, nullptr,
       [](const PK_VECTOR_t&, double& k1, double& k2) { k1 = k2 = 100; }},
      {"convex fillet", [] { return makeFilletedBlock(0.1, 0.06, 0.03, 0.008); }, PK_CLASS_cyl,
       nullptr, [](const PK_VECTOR_t&, double& k1, double& k2) { k1 = 125, k2 = 0; }},
      {"cone", [] { return makeCone(0.01, 0.02); }, PK_CLASS_cone, nullptr,
       [coneAngle](const PK_VECTOR_t& p, double& k1, double& k2) {
         // Across the cone, cos(half-angle) over the radius where the point is.
         k1 = std::cos(coneAngle) / std::hypot(p.coord[0], p.coord[1]);
         k2 = 0;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PK_BODY_t body = c.make();
    ASSERT_NE(body, 0);
    const PK_FACE_t face = findFace(body, c.cls, c.pick);
    ASSERT_NE(face, 0);
    PK_SURF_t surf = 0;
    PK_LOGICAL_t forward = 0;
    ASSERT_EQ(PK_FACE_ask_oriented_surf(face, &surf, &forward), 0);
    const PK_UV_t uv = middleOf(face);
    PK_VECTOR_t normal, d1, d2;
    double k1 = 0, k2 = 0;
    ASSERT_EQ(PK_SURF_eval_curvature(surf, uv, &normal, &d1, &d2, &k1, &k2), 0);
    // The larger-first order is promised for the surface's own normal, so it is checked before the
    // sign is turned.
    EXPECT_GE(k1, k2);
    const double s = forward ? 1.0 : -1.0;
    double e1 = 0, e2 = 0;
    c.expected(pointAt(surf, uv), e1, e2);
    // Turning the sign can swap which value is larger, so the pair is sorted again: 200 and 0 on a
    // reversed face become -200 and 0, and the larger is then 0. The relative part of the
    // tolerance serves the large values, the 1e-9 those expected to be zero.
    EXPECT_NEAR(std::max(s * k1, s * k2), e1, 1e-6 * std::abs(e1) + 1e-9);
    EXPECT_NEAR(std::min(s * k1, s * k2), e2, 1e-6 * std::abs(e2) + 1e-9);
    // Principal directions are unit, square to each other and to the normal.
    const double dots[3] = {
        d1.coord[0] * d2.coord[0] + d1.coord[1] * d2.coord[1] + d1.coord[2] * d2.coord[2],
        d1.coord[0] * normal.coord[0] + d1.coord[1] * normal.coord[1] +
            d1.coord[2] * normal.coord[2],
        d2.coord[0] * normal.coord[0] + d2.coord[1] * normal.coord[1] +
            d2.coord[2] * normal.coord[2]};
    for (double dot : dots) EXPECT_NEAR(dot, 0, 1e-9);
  }
}

TEST_F(Geometry, ConeHasPositiveHalfAngleAndAxisTowardsGrowingRadius) {
  // Base of radius 10 mm at z = 0, apex at z = 20 mm: the radius grows towards -z.
  const PK_BODY_t cone = makeCone(0.01, 0.02);
  const PK_FACE_t face = findFace(cone, PK_CLASS_cone);
  ASSERT_NE(face, 0);
  PK_CONE_sf_t sf{};
  ASSERT_EQ(PK_CONE_ask(surfOf(face), &sf), 0);
  EXPECT_NEAR(sf.semi_angle, std::atan(0.5), 1e-12);
  // Axis and half-angle go together: a positive angle means that the radius grows along the axis,
  // so with the apex on top the axis has to point down.
  expectNear(sf.basis_set.axis, PK_VECTOR_t{{0, 0, -1}}, 1e-12);
  const PK_VECTOR_t& at = sf.basis_set.location;
  EXPECT_NEAR(std::hypot(at.coord[0], at.coord[1]), 0, 1e-12);
  // The location may lie anywhere on the axis, so the radius is checked against the height where
  // it sits: 10 mm at z = 0, 5 mm at z = 0.01.
  EXPECT_NEAR(sf.radius, 0.01 * (1 - at.coord[2] / 0.02), 1e-12);
  // The older description agrees.
  int type = 0, ifail = -1;
  // OUTSUR reports through ifail, which starts at -1 so that a call that leaves it alone cannot
  // pass for success. For a cone, reals[1] is the half-angle.
  double point[3], direction[3], reals[2];
  OUTSUR(surfOf(face), &type, point, direction, reals, &ifail);
  ASSERT_EQ(ifail, 0);
  EXPECT_EQ(type, PK_CLASS_cone);
  EXPECT_NEAR(direction[2], -1, 1e-12);
  EXPECT_NEAR(reals[1], std::atan(0.5), 1e-12);
}

// A plate 0.1 x 0.1 x 0.02 with a hole of radius 0.01 at (0.05, 0.05) whose rim is rounded
// by a 0.003 torus: the body's box is the plate's, asked before its faces' boxes and after;
// the faces' boxes, asked twice, join to it, and one of them, the torus's, reaches r + f round
// the axis and f down from the top.
TEST_F(Geometry, BoxesOfABodyAndOfItsFacesAgree) {
  const double r = 0.01, f = 0.003;
  const PK_BODY_t plate = makeFilletedHolePlate(HolePlate{}, r, f);
  ASSERT_NE(plate, 0);
  auto boxOf = [](int topol) {
    PK_BOX_t box{};
    EXPECT_EQ(PK_TOPOL_find_box(topol, &box), PK_ERROR_no_errors);
    return box;
  };
  // True when all six box coordinates lie within 1e-6 m of those wanted, which leaves room for
  // boxes that are not exact to the last digit.
  auto near = [](const PK_BOX_t& box, const std::array<double, 6>& want) {
    for (int i = 0; i < 6; ++i)
      if (std::fabs(box.coord[i] - want[i]) > 1e-6) return false;
    return true;
  };
  const std::array<double, 6> plateBox = {0, 0, 0, 0.1, 0.1, 0.02};
  EXPECT_TRUE(near(boxOf(plate), plateBox));
  // With r + f = 0.013 the torus spans 0.037 to 0.063 in x and y, and 0.017 to 0.02 in z.
  const std::array<double, 6> ring = {0.05 - r - f, 0.05 - r - f, 0.02 - f,
                                      0.05 + r + f, 0.05 + r + f, 0.02};
  // Starts inside out, lows at 1 and highs at -1, so the first face's box replaces every entry;
  // this holds because the whole plate lies between 0 and 0.1.
  std::array<double, 6> joined = {1, 1, 1, -1, -1, -1};
  int rings = 0;
  for (PK_FACE_t face : faces(plate)) {
    const PK_BOX_t box = boxOf(face);
    const PK_BOX_t again = boxOf(face);
    for (int i = 0; i < 6; ++i) {
      // The second answer has to equal the first exactly, with no tolerance.
      EXPECT_EQ(box.coord[i], again.coord[i]);
      joined[i] = i < 3 ? std::min(joined[i], box.coord[i]) : std::max(joined[i], box.coord[i]);
    }
    rings += near(box, ring) ? 1 : 0;
  }
  // Only the torus fits the ring: the hole's wall reaches just 0.01 from the axis, and the plate's
  // top face spans the whole plate.
  EXPECT_EQ(rings, 1);
  EXPECT_TRUE(
      near(PK_BOX_t{{joined[0], joined[1], joined[2], joined[3], joined[4], joined[5]}}, plateBox));
  EXPECT_TRUE(near(boxOf(plate), plateBox));
}

TEST_F(Geometry, PointsOffTheGeometryDoNotParameterise) {
  const PK_BODY_t block = makeBlock(0.1, 0.06, 0.03);
  PK_FACE_t top = 0;
  for (PK_FACE_t f : faces(block)) {
    PK_BOX_t box{};
    ASSERT_EQ(PK_TOPOL_find_box(f, &box), 0);
    // Tests the lowest z of each face: the sides and the bottom start at 0, so only the top, lying
    // at 0.03, passes.
    if (box.coord[2] > 0.0299) top = f;
  }
  ASSERT_NE(top, 0);
  const PK_SURF_t plane = surfOf(top);
  struct Case {
    double above;  // metres over the top face
    PK_ERROR_code_t expected;
  };
  // A point 1e-8 m off still counts as on the plane and one 1e-5 m off does not, so the kernel's
  // limit must lie between the two.
  const Case cases[] = {
      {0.0, 0}, {1e-8, 0}, {1e-5, PK_ERROR_not_on_geometry}, {1e-3, PK_ERROR_not_on_geometry}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.above);
    const PK_VECTOR_t p{{0.03, 0.02, 0.03 + c.above}};
    // A marker value that shows whether a refused call wrote to its output.
    PK_UV_t uv{{-7, -7}};
    EXPECT_EQ(PK_SURF_parameterise_vector(plane, p, &uv), c.expected);
    if (c.expected == 0) {
      // The height is dropped: the point 1e-8 m above must come back on the plane itself, since
      // the 1e-9 tolerance is tighter than that offset.
      expectNear(pointAt(plane, uv), PK_VECTOR_t{{0.03, 0.02, 0.03}}, 1e-9);
    } else {
      EXPECT_EQ(uv.param[0], -7);  // nothing written on failure
    }
  }
  // A line: on it, and 1 mm beside it.
  const PK_EDGE_t edge = edges(block).front();
  const PK_CURVE_t line = curveOf(edge);
  PK_VECTOR_t ends[2];
  PK_CURVE_t curve = 0;
  PK_CLASS_t cls = 0;
  PK_INTERVAL_t interval{};
  PK_LOGICAL_t sense = 0;
  // ends and interval match by index, so ends[0] has the parameter interval.value[0] and ends[1]
  // has interval.value[1].
  ASSERT_EQ(PK_EDGE_ask_geometry(edge, PK_LOGICAL_true, &curve, &cls, ends, &interval, &sense), 0);
  double t = 0;
  ASSERT_EQ(PK_CURVE_parameterise_vector(line, ends[1], &t), 0);
  EXPECT_NEAR(t, interval.value[1], 1e-12);
  PK_VECTOR_t beside = ends[0];
  // Shifting along all three axes moves the point off the edge whichever axis the edge follows; a
  // shift along the edge alone would leave it on the line.
  beside.coord[0] += 0.001, beside.coord[1] += 0.001, beside.coord[2] += 0.001;
  EXPECT_EQ(PK_CURVE_parameterise_vector(line, beside, &t), PK_ERROR_not_on_geometry);
  int ifail = 0;
  // The older call must refuse the same point, but says so in ifail instead of a returned code.
  ENPOGC(line, beside.coord, &t, &ifail);
  EXPECT_EQ(ifail, KI_not_on_curve);
  // A good call after a refused one has to set ifail back to 0 and write t anew; t still holds an
  // earlier value here, so the start of the interval is a fresh answer.
  ENPOGC(line, ends[0].coord, &t, &ifail);
  EXPECT_EQ(ifail, 0);
  EXPECT_NEAR(t, interval.value[0], 1e-12);
}

// An angle is known only up to whole turns, so the surface's answer must use the same turn as the
// face's box, or callers comparing the two would take points on the wall to be outside it.
TEST_F(Geometry, PeriodicParametersFallInTheFacesBox) {
  const PK_BODY_t body = makeCounterboredBlock(0.1, 0.06, 0.03, 0.05, 0.03, 0.005, 0.009, 0.008);
  const PK_FACE_t wall =
      findFace(body, PK_CLASS_cyl, [](PK_SURF_t s) { return cylinderOfRadius(s, 0.005); });
  ASSERT_NE(wall, 0);
  PK_UVBOX_t box{};
  ASSERT_EQ(PK_FACE_find_uvbox(wall, &box), 0);
  // Points all round the hole wall, at mid height of its through part.
  for (int k = 0; k < 8; ++k) {
    // Runs from -180 to 135 degrees in steps of 45, so both negative and positive angles are
    // tried, along with the half turn itself.
    const double a = 2 * kPi * k / 8 - kPi;
    const PK_VECTOR_t p{{0.05 + 0.005 * std::cos(a), 0.03 + 0.005 * std::sin(a), 0.011}};
    PK_UV_t uv{};
    ASSERT_EQ(PK_SURF_parameterise_vector(surfOf(wall), p, &uv), 0);
    // The slack is for points at the seam, where rounding may put u just past either end of the
    // box.
    EXPECT_GE(uv.param[0], box.param[0] - 1e-9);
    EXPECT_LE(uv.param[0], box.param[2] + 1e-9);
    expectNear(pointAt(surfOf(wall), uv), p, 1e-9);
  }
}

TEST_F(Geometry, SurfaceDerivativesComeUFastest) {
  // Entry j (nu + 1) + i holds d^(i+j)S / du^i dv^j; checked against differences of
  // positions.
  const PK_BODY_t cyl = makeCylinder(0.01, 0.02);
  const PK_SURF_t surf = surfOf(findFace(cyl, PK_CLASS_cyl));
  // The step suits central differences: their error in Su is about h * h / 6 times the radius,
  // near 2e-11, far below the 1e-8 allowed.
  const double u = 0.7, v = 0.004, h = 1e-4;
  auto at = [&](double du, double dv) { return pointAt(surf, PK_UV_t{{u + du, v + dv}}); };
  auto diff = [](const PK_VECTOR_t& a, const PK_VECTOR_t& b, double scale) {
    PK_VECTOR_t d;
    for (int k = 0; k < 3; ++k) d.coord[k] = (a.coord[k] - b.coord[k]) * scale;
    return d;
  };
  const PK_VECTOR_t su = diff(at(h, 0), at(-h, 0), 0.5 / h);
  const PK_VECTOR_t sv = diff(at(0, h), at(0, -h), 0.5 / h);
  PK_VECTOR_t suu;
  for (int k = 0; k < 3; ++k) {
    // Dividing by h * h = 1e-8 magnifies any rounding in the positions a hundred million times,
    // which is why suu is compared with a looser tolerance than su and sv.
    suu.coord[k] = (at(h, 0).coord[k] - 2 * at(0, 0).coord[k] + at(-h, 0).coord[k]) / (h * h);
  }
  // Sized for the larger request below: orders 2 and 1 fill (2 + 1) * (1 + 1) = 6 entries, while
  // orders 1 and 1 fill 4.
  PK_VECTOR_t p[6], normal;
  ASSERT_EQ(PK_SURF_eval_with_normal(surf, PK_UV_t{{u, v}}, 1, 1, PK_LOGICAL_false, p, &normal), 0);
  expectNear(p[0], at(0, 0), 1e-12);
  expectNear(p[1], su, 1e-8);
  expectNear(p[2], sv, 1e-8);
  expectNear(p[3], PK_VECTOR_t{{0, 0, 0}}, 1e-8);  // Suv of a cylinder
  // The normal is Su x Sv made unit.
  const double* a = su.coord;
  const double* b = sv.coord;
  PK_VECTOR_t cross{
      {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]}};
  const double len = std::hypot(cross.coord[0], cross.coord[1], cross.coord[2]);
  for (double& c : cross.coord) c /= len;
  expectNear(normal, cross, 1e-8);
  // With nu = 2 each row has three entries, so Sv moves from index 2 to index 1 * 3 + 0 = 3 and
  // index 2 now holds Suu. Code that reads the array must work out its index from the nu it asked
  // for.
  ASSERT_EQ(PK_SURF_eval_with_normal(surf, PK_UV_t{{u, v}}, 2, 1, PK_LOGICAL_false, p, nullptr), 0);
  expectNear(p[1], su, 1e-8);
  expectNear(p[2], suu, 1e-4);
  expectNear(p[3], sv, 1e-8);
  // Setting the logical argument is refused, and so is a negative order.
  EXPECT_EQ(PK_SURF_eval_with_normal(surf, PK_UV_t{{u, v}}, 1, 1, PK_LOGICAL_true, p, &normal),
            PK_ERROR_bad_value);
  EXPECT_EQ(PK_SURF_eval_with_normal(surf, PK_UV_t{{u, v}}, -1, 0, PK_LOGICAL_false, p, &normal),
            PK_ERROR_bad_value);
}

// The length of Su x Sv goes roughly as w times h: 2e-4 for the first patch, but 4e-8 and 1e-8 for
// the narrow and the tiny ones. A fixed cut-off on that length, meant to catch degenerate points,
// would wrongly deny these a normal.
TEST_F(Geometry, SmallPatchesHaveNormals) {
  // A patch w by h on [0, 1]^2 in the plane z = 0, its middle raised by sag: Su runs along +x
  // and Sv along +y, so the normal at the middle is +z. The narrow ones are as small as a
  // thread's run-out in metres.
  const struct {
    double w, h, sag;
  } kPatches[] = {{0.02, 0.01, 0.002}, {4e-3, 1e-5, 0.0}, {4e-3, 1e-5, 1e-6}, {1e-4, 1e-4, 0.0}};
  for (const auto& patch : kPatches) {
    SCOPED_TRACE(testing::Message() << patch.w << " x " << patch.h << " sag " << patch.sag);
    const PK_BODY_t sheet = makeSplineBumpPatch(patch.w, patch.h, patch.sag);
    ASSERT_NE(sheet, 0);
    const PK_SURF_t surf = surfOf(faces(sheet).at(0));
    PK_VECTOR_t p{}, normal{};
    ASSERT_EQ(PK_SURF_eval_with_normal(surf, PK_UV_t{{0.5, 0.5}}, 0, 0, PK_LOGICAL_false, &p,
                                       &normal),
              0);
    expectNear(normal, PK_VECTOR_t{{0, 0, 1}}, 1e-9);
  }
}

TEST_F(Geometry, RationalBCurveInHomogeneousForm) {
  // The weight of the middle vertex of a quarter circle is cos 45 degrees, about 0.7071.
  const double r = 0.02, w = std::sqrt(0.5);
  const PK_BODY_t wire = makeQuarterArcWire(r);
  ASSERT_NE(wire, 0);
  const PK_CURVE_t curve = curveOf(edges(wire).front());
  EXPECT_EQ(classOf(curve), PK_CLASS_bcurve);
  PK_BCURVE_sf_t sf{};
  ASSERT_EQ(PK_BCURVE_ask(curve, &sf), 0);
  EXPECT_EQ(sf.degree, 2);
  EXPECT_EQ(sf.n_vertices, 3);
  EXPECT_EQ(sf.vertex_dim, 4);
  EXPECT_TRUE(sf.is_rational);
  // Each vertex is stored as x, y and z already multiplied by the weight, then the weight. The
  // middle one sits at (r, r, 0), so it appears as 0.01414, 0.01414, 0, 0.7071; divide by the last
  // entry to get the position back.
  const double expected[12] = {r, 0, 0, 1, r * w, r * w, 0, w, 0, r, 0, 1};
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(sf.vertex[i], expected[i], 1e-15) << i;
  // Knots come as distinct values with multiplicities: 3 + 3 = 6 equals 3 vertices plus degree 2
  // plus 1.
  ASSERT_EQ(sf.n_knots, 2);
  EXPECT_EQ(sf.knot_mult[0], 3);
  EXPECT_EQ(sf.knot_mult[1], 3);
  EXPECT_EQ(sf.knot[0], 0.0);
  EXPECT_EQ(sf.knot[1], 1.0);
  // The three arrays belong to the caller after the query, and each is freed on its own.
  PK_MEMORY_free(sf.vertex);
  PK_MEMORY_free(sf.knot);
  PK_MEMORY_free(sf.knot_mult);
  // Not a circle, whatever its shape.
  PK_CIRCLE_sf_t circle{};
  EXPECT_EQ(PK_CIRCLE_ask(curve, &circle), PK_ERROR_wrong_class);
  // Its length is a quarter of the circle's.
  double length = 0;
  ASSERT_EQ(PK_CURVE_find_length(curve, PK_INTERVAL_t{{0, 1}}, &length), 0);
  EXPECT_NEAR(length, kPi * r / 2, 1e-9);
}

TEST_F(Geometry, CirclesOfAHoleAndTheirIntervals) {
  const PK_BODY_t body = makeCounterboredBlock(0.1, 0.06, 0.03, 0.05, 0.03, 0.005, 0.009, 0.008);
  int circles = 0;
  for (PK_EDGE_t edge : edges(body)) {
    const PK_CURVE_t curve = curveOf(edge);
    if (classOf(curve) != PK_CLASS_circle) continue;
    ++circles;
    PK_CIRCLE_sf_t sf{};
    ASSERT_EQ(PK_CIRCLE_ask(curve, &sf), 0);
    EXPECT_TRUE(std::abs(sf.radius - 0.005) < 1e-12 || std::abs(sf.radius - 0.009) < 1e-12);
    EXPECT_NEAR(sf.basis_set.location.coord[0], 0.05, 1e-12);
    EXPECT_NEAR(sf.basis_set.location.coord[1], 0.03, 1e-12);
    EXPECT_NEAR(std::abs(sf.basis_set.axis.coord[2]), 1, 1e-12);
    int type = 0, ifail = -1;
    double point[3], direction[3], reals[2];
    OUTCUR(curve, &type, point, direction, reals, &ifail);
    ASSERT_EQ(ifail, 0);
    EXPECT_EQ(type, PK_CLASS_circle);
    // Compared exactly, since both calls must report the same stored radius.
    EXPECT_EQ(reals[0], sf.radius);
    EXPECT_EQ(point[2], sf.basis_set.location.coord[2]);

    PK_INTERVAL_t whole{};
    ASSERT_EQ(PK_CURVE_ask_interval(curve, &whole), 0);
    EXPECT_NEAR(whole.value[1] - whole.value[0], 2 * kPi, 1e-12);
    // From a point round to itself is the whole circle; to the point a quarter further on,
    // a quarter of it, whichever point starts.
    PK_VECTOR_t p[2];
    // The two points stand at angles 2.5 and about 4.07, measured in the part's x and y, not from
    // the circle's own zero direction, so neither is tied to where the circle starts.
    const double a0 = 2.5;
    for (int k = 0; k < 2; ++k) {
      const double a = a0 + k * kPi / 2;
      p[k] = PK_VECTOR_t{{0.05 + sf.radius * std::cos(a), 0.03 + sf.radius * std::sin(a),
                          sf.basis_set.location.coord[2]}};
    }
    PK_INTERVAL_t interval{};
    // Equal ends are ambiguous between nothing and a full turn; the rule is the full turn, which
    // is what a closed edge needs.
    ASSERT_EQ(PK_CURVE_find_vector_interval(curve, p[0], p[0], &interval), 0);
    EXPECT_NEAR(interval.value[1] - interval.value[0], 2 * kPi, 1e-9);
    ASSERT_EQ(PK_CURVE_find_vector_interval(curve, p[0], p[1], &interval), 0);
    // The interval runs the way the circle does. Seen from above, a circle with its axis up covers
    // the quarter directly, while one with its axis down goes the long way round: on the 5 mm hole
    // that is 0.005 * 4.712, about 23.6 mm.
    const double turn = sf.basis_set.axis.coord[2] > 0 ? kPi / 2 : 3 * kPi / 2;
    EXPECT_NEAR(interval.value[1] - interval.value[0], turn, 1e-9);
    double length = 0;
    ASSERT_EQ(PK_CURVE_find_length(curve, interval, &length), 0);
    EXPECT_NEAR(length, sf.radius * turn, 1e-9);
  }
  // Two circles bound the hole and two the counterbore.
  EXPECT_EQ(circles, 4);
}

TEST_F(Geometry, LinesHaveALargeFiniteIntervalAndLengthsIgnoreOrder) {
  const PK_BODY_t block = makeBlock(0.1, 0.06, 0.03);
  const PK_CURVE_t line = curveOf(edges(block).front());
  PK_LINE_sf_t sf{};
  ASSERT_EQ(PK_LINE_ask(line, &sf), 0);
  const double* a = sf.basis_set.axis.coord;
  EXPECT_NEAR(std::hypot(a[0], a[1], a[2]), 1, 1e-15);
  PK_INTERVAL_t whole{};
  ASSERT_EQ(PK_CURVE_ask_interval(line, &whole), 0);
  // A line has no natural ends, yet the interval must stay finite so that callers can do
  // arithmetic with it, and still reach at least 1000 each way.
  EXPECT_TRUE(std::isfinite(whole.value[0]) && std::isfinite(whole.value[1]));
  EXPECT_LE(whole.value[0], -1000);
  EXPECT_GE(whole.value[1], 1000);
  double forward = 0, backward = 0;
  ASSERT_EQ(PK_CURVE_find_length(line, PK_INTERVAL_t{{2, 5}}, &forward), 0);
  // The same stretch with its ends exchanged: the length must come out as 3, not -3.
  ASSERT_EQ(PK_CURVE_find_length(line, PK_INTERVAL_t{{5, 2}}, &backward), 0);
  EXPECT_NEAR(forward, 3, 1e-12);
  EXPECT_EQ(forward, backward);
  // Evaluation: a line's second derivative is zero and its tangent its axis.
  PK_VECTOR_t p[3], tangent;
  // Order 2 fills p[0] to p[2]: the position, then the first and second derivatives.
  ASSERT_EQ(PK_CURVE_eval_with_tangent(line, 0.01, 2, p, &tangent), 0);
  expectNear(tangent, sf.basis_set.axis, 1e-15);
  expectNear(p[2], PK_VECTOR_t{{0, 0, 0}}, 1e-15);
  // A polyline of it: straight, so its two ends are enough.
  int n = 0;
  PK_VECTOR_t* points = nullptr;
  ASSERT_EQ(PK_CURVE_output_vectors(line, PK_INTERVAL_t{{0, 0.05}}, nullptr, &n, &points, nullptr),
            0);
  ASSERT_GE(n, 2);
  // The axis is a unit vector, so parameter 0.05 lies 0.05 m along it from the location. The last
  // point is checked, not the second, because more than two points are allowed.
  expectNear(points[n - 1],
             PK_VECTOR_t{{sf.basis_set.location.coord[0] + 0.05 * a[0],
                          sf.basis_set.location.coord[1] + 0.05 * a[1],
                          sf.basis_set.location.coord[2] + 0.05 * a[2]}},
             1e-12);
  PK_MEMORY_free(points);
}

TEST_F(Geometry, CoincidenceIgnoresParameterisationButNotPosition) {
  const PK_BODY_t body = makeCounterboredBlock(0.1, 0.06, 0.03, 0.05, 0.03, 0.005, 0.009, 0.008);
  const PK_SURF_t hole =
      surfOf(findFace(body, PK_CLASS_cyl, [](PK_SURF_t s) { return cylinderOfRadius(s, 0.005); }));
  const PK_SURF_t bore =
      surfOf(findFace(body, PK_CLASS_cyl, [](PK_SURF_t s) { return cylinderOfRadius(s, 0.009); }));
  PK_ENTITY_t copy = 0;
  // The copy has its own tag, so a match has to come from comparing the geometry and not the tags.
  ASSERT_EQ(PK_ENTITY_copy(hole, &copy), 0);
  std::vector<PK_CURVE_t> circles;
  for (PK_EDGE_t e : edges(body)) {
    if (classOf(curveOf(e)) == PK_CLASS_circle) circles.push_back(curveOf(e));
  }
  // Fatal, because the cases below index into the list. Which two circles come first does not
  // matter: all four differ in radius or in height.
  ASSERT_EQ(circles.size(), 4u);
  PK_ENTITY_t circleCopy = 0;
  ASSERT_EQ(PK_ENTITY_copy(circles[0], &circleCopy), 0);
  // B-curves compare by points sampled on each other.
  const PK_CURVE_t arc = curveOf(edges(makeQuarterArcWire(0.02)).front());
  const PK_CURVE_t longer = curveOf(edges(makeQuarterArcWire(0.03)).front());
  PK_ENTITY_t arcCopy = 0;
  ASSERT_EQ(PK_ENTITY_copy(arc, &arcCopy), 0);
  struct Case {
    const char* name;
    PK_ENTITY_t a, b;
    int equal;
  };
  // A pair of different kinds, such as a circle and a surface, is answered with 0 and is not an
  // error: ifail must be 0 for each case.
  const Case cases[] = {{"a surface and its copy", hole, copy, 1},
                        {"two cylinders of one axis", hole, bore, 0},
                        {"a circle and its copy", circles[0], circleCopy, 1},
                        {"two circles of the hole", circles[0], circles[1], 0},
                        {"a circle and a surface", circles[0], hole, 0},
                        {"a B-curve and its copy", arc, arcCopy, 1},
                        {"two arcs of different radii", arc, longer, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int answer = -1, ifail = -1;
    ENEQGE(c.a, c.b, &answer, &ifail);
    ASSERT_EQ(ifail, 0);
    EXPECT_EQ(answer, c.equal);
  }
}

TEST_F(Geometry, EveryFinHasTheMaterialOnItsLeft) {
  // The bodies bring planes, cylinders, cones, blends and holes, plus an open sheet and a body
  // made by makeTwinBlocks, so the rule is tried on inner and outer loops alike.
  const std::function<PK_BODY_t()> makers[] = {
      [] { return makeBlock(0.1, 0.06, 0.03); },
      [] { return makeCounterboredBlock(0.1, 0.06, 0.03, 0.05, 0.03, 0.005, 0.009, 0.008); },
      [] { return makeBlindHoleBlock(0.1, 0.06, 0.03, 0.05, 0.03, 0.005, 0.012); },
      [] { return makeFilletedBlock(0.1, 0.06, 0.03, 0.008); },
      [] { return makeChamferedBlock(0.1, 0.06, 0.03, 0.004); },
      [] { return makeSamplePart(); },
      [] { return makeCylinder(0.01, 0.02); },
      [] { return makeCone(0.01, 0.02); },
      [] { return makeHoledSheet(0.04, 0.03, 0.005); },
      [] { return makeTwinBlocks(); },
  };
  int i = 0;
  for (const auto& make : makers) {
    // The makers have no names, so the trace shows a position counted from 0: 3 is the filleted
    // block.
    SCOPED_TRACE(i++);
    const PK_BODY_t body = make();
    ASSERT_NE(body, 0);
    EXPECT_EQ(finWithMaterialOnRight(body), "");
  }
}

TEST_F(Geometry, QueriesRefuseWhatTheyCannotAnswer) {
  const PK_BODY_t block = makeBlock(0.1, 0.06, 0.03);
  const PK_FACE_t face = faces(block).front();
  const PK_SURF_t plane = surfOf(face);
  const PK_CURVE_t line = curveOf(edges(block).front());
  PK_CIRCLE_sf_t circle{};
  PK_CYL_sf_t cyl{};
  PK_UV_t uv{};
  double t = 0;
  struct Case {
    const char* name;
    std::function<PK_ERROR_code_t()> call;
    PK_ERROR_code_t expected;
  };
  // Most cases have a single fault, but the null output is passed along with a plane where a
  // cylinder is wanted, so it also fixes the order of the checks: a missing output is reported
  // before a wrong class.
  const Case cases[] = {
      {"circle of a line", [&] { return PK_CIRCLE_ask(line, &circle); }, PK_ERROR_wrong_class},
      {"cylinder of a plane", [&] { return PK_CYL_ask(plane, &cyl); }, PK_ERROR_wrong_class},
      {"circle of a face", [&] { return PK_CIRCLE_ask(face, &circle); }, PK_ERROR_wrong_class},
      {"null tag", [&] { return PK_CYL_ask(0, &cyl); }, PK_ERROR_null_tag},
      {"null output", [&] { return PK_CYL_ask(plane, nullptr); }, PK_ERROR_null_arg},
      {"not a number",
       [&] {
         return PK_SURF_parameterise_vector(plane, PK_VECTOR_t{{NAN, 0, 0}}, &uv);
       },
       PK_ERROR_bad_value},
      {"curve of a surface",
       [&] {
         return PK_CURVE_parameterise_vector(plane, PK_VECTOR_t{{0, 0, 0}}, &t);
       },
       PK_ERROR_wrong_class},
  };
  // The calls hold references to tags of the block, so they have to run before it is deleted
  // below.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.call(), c.expected);
  }
  // Deleting the body takes its surfaces with it; the old tag must be reported as dead and not
  // answered from what it used to name.
  ASSERT_EQ(PK_ENTITY_delete(1, &block), 0);
  PK_PLANE_sf_t sf{};
  EXPECT_EQ(PK_PLANE_ask(plane, &sf), PK_ERROR_dead_tag);
}

}  // namespace
}  // namespace fr::kernel_test
