// Curves and surfaces: kinds, parameters, evaluation (body sense included), lengths,
// closest points, copies and B-spline descriptions.

#include "ModelerTestSupport.h"
#include "fixtures/ModelerFixtures.h"
#include "fixtures/PartFixtures.h"
#include "kernel/pk.h"
#include "modeler/handles/MILControls.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLSurface.h"

#include <cmath>
#include <memory>

namespace fr::modeler_test {
namespace {

// Builds small kernel curves and solids, wraps their tags in the curve and surface handles and
// compares the answers with values worked out by hand. Free curves come from two helpers, while
// surfaces are reached through a face of a solid, found by its bounding box. The body sense switch
// is shared by the whole modeler, so evaluation is asked once as found and again after the switch
// is set to 0. Arrays that the spline descriptions hand back belong to the caller.
class Geometry : public ModelerTest {};

// Leaves the reference direction at zero, since a line is fixed by its location and axis alone.
// With a unit axis the parameter is the distance from the location, which the length checks rely
// on. A failed creation is recorded as a test failure and the tag returned is then 0.
PK_CURVE_t freeLine(double x, double y, double z, double dx, double dy, double dz) {
  PK_LINE_sf_t sf{};
  sf.basis_set.location = PK_VECTOR_t{{x, y, z}};
  sf.basis_set.axis = PK_VECTOR_t{{dx, dy, dz}};
  PK_LINE_t line = 0;
  EXPECT_EQ(PK_LINE_create(&sf, &line), 0);
  return line;
}

// The reference direction puts parameter 0 at (r, 0, 0), and the parameter is an angle in radians
// about the z axis, so 0 to pi is the half with y at or above zero.
PK_CURVE_t freeCircle(double r) {
  PK_CIRCLE_sf_t sf{};
  sf.basis_set.location = PK_VECTOR_t{{0, 0, 0}};
  sf.basis_set.axis = PK_VECTOR_t{{0, 0, 1}};
  sf.basis_set.ref_direction = PK_VECTOR_t{{1, 0, 0}};
  sf.radius = r;
  PK_CIRCLE_t circle = 0;
  EXPECT_EQ(PK_CIRCLE_create(&sf, &circle), 0);
  return circle;
}

TEST_F(Geometry, CurvesMeasureTestAndCopy) {
  const MOD_CURVE line(freeLine(0, 0, 0, 1, 0, 0));
  EXPECT_EQ(line.type(), mil_curve_line);
  EXPECT_NEAR(line.length(5, 2), 3.0, 1e-12);
  // The ends may come in either order: from 5 to 2 is a length of 3, not -3.
  EXPECT_EQ(line.length(5, 2), line.length(2, 5));
  const MILCurve mil(line.data());
  // Half of 0.0001 off the line counts as on it and twice that does not, so the tolerance lies
  // between the two.
  EXPECT_EQ(mil.TestPointOnCurve(FRPosition(3, 0.00005, 0)).GetValue(), 1);
  EXPECT_EQ(mil.TestPointOnCurve(FRPosition(3, 0.0002, 0)).GetValue(), 0);
  FRPosition closest;
  double t = -1;
  // The point is 1 away from the line, and its foot is (2, 0, 0). Evaluating the returned
  // parameter must give that foot again; had t stayed at -1, the result would be (-1, 0, 0).
  EXPECT_EQ(line.GetClosestPoint(FRPosition(2, 1, 0), closest, t), 1);
  EXPECT_EQ(closest, FRPosition(2, 0, 0));
  EXPECT_EQ(line.eval_position(t), closest);

  const MOD_CURVE circle(freeCircle(0.5));
  EXPECT_EQ(circle.isCircle(), 1);
  EXPECT_EQ(circle.centre(), FRPosition(0, 0, 0));
  EXPECT_EQ(circle.major_axis_len(), 0.5);
  FRPosition centre;
  FRVector axis;
  double radius = 0;
  EXPECT_EQ(circle.getCircleParams(centre, axis, radius), 1);
  EXPECT_EQ(radius, 0.5);
  EXPECT_EQ(line.getCircleParams(centre, axis, radius), 0) << "not a circle";
  FRInterval whole;
  EXPECT_EQ(circle.getInterval(whole), 1);
  EXPECT_NEAR(whole.high() - whole.low(), 2 * M_PI, 1e-9);

  // A line has one direction throughout, so both tangents can be taken at 0 even if reversing
  // changes which point that parameter names.
  const MOD_CURVE reversed = line.reverse();
  FRUnitVector forward, backward;
  ASSERT_EQ(line.GetTangent(0, forward), 1);
  ASSERT_EQ(reversed.GetTangent(0, backward), 1);
  EXPECT_EQ(backward, -forward);
  FRPosition from(1, 0, 0), to(4, 0, 0);
  const MOD_CURVE trimmed = line.GetTrimmedCurve(from, to);
  ASSERT_FALSE(trimmed.isNULL());
  EXPECT_EQ(trimmed.type(), mil_curve_line) << "a trimmed line is a line";
  EXPECT_TRUE(line.GetTrimmedCurve(nullptr, to.get_coords()).isNULL());
  const MOD_CURVE spline = circle.GetBCurve(0.0, M_PI);
  ASSERT_FALSE(spline.isNULL());
  EXPECT_EQ(spline.isBCurve(), 1);
  // The call allocates the arrays and the caller frees them with delete[], hence the array form of
  // unique_ptr below. f[1] + f[2] is the number of knots; neighbours may be equal, as knots can
  // repeat.
  int* form = nullptr;
  double *knots = nullptr, *vertices = nullptr;
  ASSERT_EQ(MILCurve(spline.data()).GetBCurveParams(form, knots, vertices).GetValue(), 1);
  const std::unique_ptr<int[]> f(form);
  const std::unique_ptr<double[]> k(knots), v(vertices);
  for (int i = 1; i < f[2] + f[1]; ++i) EXPECT_LE(k[i - 1], k[i]) << "knots in order";

  MOD_BODY wire;
  EXPECT_EQ(line.createWireBody(FRInterval(1.0, 3.0), wire), 1);
  MODENT_LIST wireEdges;
  EXPECT_EQ(wire.all_edges(wireEdges), 1);
  EXPECT_NEAR(MOD_EDGE(wireEdges.get(0)).length(), 2.0, 1e-12);
  // 77 need not name any entity: it only shows that a failed call leaves the caller's body handle
  // as it was.
  MOD_BODY untouched(77);
  EXPECT_EQ(MOD_CURVE().createWireBody(FRInterval(0.0, 1.0), untouched), 0);
  EXPECT_EQ(untouched.data(), 77);

  // Deleting through the entity interface leaves the handle's stale tag.
  const MOD_CURVE copy = line.copy();
  ASSERT_FALSE(copy.isNULL());
  EXPECT_EQ(copy.delete_curve(), 1);
  EXPECT_FALSE(copy.isNULL());
  // This kind of handle sets its own tag to 0 on deletion. It is given a fresh copy so that the
  // line itself is not deleted.
  MDLCurve binding(line.copy().data());
  EXPECT_EQ(binding.DeleteCurve().GetValue(), 1);
  EXPECT_EQ(static_cast<int>(binding), 0);
}

// Takes the top of a unit block, whose outward normal is +z, and evaluates it at one point under
// both settings of the switch. The first set of derivatives is kept as the reference for the
// second.
TEST_F(Geometry, EvaluationFollowsBodySenseWithoutOverrunningItsArrays) {
  const PK_BODY_t body = fixtures::makeBlock(1, 1, 1);
  const MOD_SURFACE top = MOD_FACE(faceWithBox(body, 0, 0, 1, 1, 1, 1)).geometry();
  FRPosition root;
  FRUnitVector normal;
  ASSERT_EQ(top.get_plane_params(root, normal), 1);
  EXPECT_EQ(normal, FRZAxis);
  double uv[2] = {};
  ASSERT_EQ(top.param(FRPosition(0.25, 0.75, 1), uv), 1);
  // One derivative each way needs (1 + 1) * (1 + 1) = 4 vectors of three doubles. Offset 3 holds
  // the u derivative, 6 the v derivative and 9 the cross derivative.
  double d[3 * 4] = {};
  FRPosition p;
  FRVector n;
  ASSERT_EQ(top.evaluate(uv[0], uv[1], 1, 1, &p, d, &n), 1);
  EXPECT_EQ(p, FRPosition(0.25, 0.75, 1));
  const FRVector su(d + 3), sv(d + 6);
  EXPECT_EQ(normalise(su * sv), FRZAxis);

  ASSERT_EQ(mil_set_control_state(MIL_CONTROL_BODY_SENSE, 0), 1);
  ASSERT_EQ(top.get_plane_params(root, normal), 1);
  EXPECT_EQ(normal, -FRZAxis);
  double reversed[3 * 4] = {};
  ASSERT_EQ(top.evaluate(uv[0], uv[1], 1, 1, &p, reversed, &n), 1);
  // Each differentiation brings one change of sign, so the first derivatives flip and the cross
  // derivative, with two, does not. The product of the two flipped vectors still points along +z,
  // so the normal has to be reversed separately and cannot be taken from them.
  EXPECT_EQ(FRVector(reversed + 3), -su);
  EXPECT_EQ(FRVector(reversed + 6), -sv);
  EXPECT_EQ(FRVector(reversed + 9), FRVector(d + 9)) << "the cross derivative stays";
  EXPECT_EQ(normalise(n), -FRZAxis);
  // Unequal counts: the first u derivative alone, in an array of exactly two vectors.
  const auto two = std::make_unique<double[]>(3 * 2);
  ASSERT_EQ(top.evaluate(uv[0], uv[1], 1, 0, &p, two.get(), nullptr), 1);
  EXPECT_EQ(FRVector(two.get() + 3), -su);
  // More derivatives than the local array holds are refused, not run.
  EXPECT_EQ(top.evaluate(uv[0], uv[1], 5, 5, &p, nullptr, nullptr), 0);
  EXPECT_EQ(top.evaluate(uv[0], uv[1], -1, 0, &p, nullptr, nullptr), 0);
}

TEST_F(Geometry, SurfaceKindsAndParameters) {
  constexpr double r = 0.004, h = 0.01;
  const PK_BODY_t body = fixtures::makeCylinder(r, h);
  const MOD_SURFACE wall = MOD_FACE(faceWithBox(body, -r, -r, 0, r, r, h)).geometry();
  const MOD_SURFACE top = MOD_FACE(faceWithBox(body, -r, -r, h, r, r, h)).geometry();
  // The entity interface has no separate answer for a cylinder here: it is a cone whose half angle
  // is 0. Starting that angle at -1 shows that the 0 was really written.
  EXPECT_EQ(wall.type(), mil_surf_cone);
  EXPECT_EQ(MOD_SURFACE().type(), mil_surf_unknown);
  FRPosition point;
  FRUnitVector axis, normal;
  double radius = 0, half = -1;
  EXPECT_EQ(wall.get_cyl_params(point, radius, half, axis), 1);
  EXPECT_EQ(half, 0.0);
  EXPECT_EQ(MILSurface(wall.data()).GetPlaneParams(point, normal).GetStatus(),
            MIL_STATUS_WRONG_KIND);
  // A cylinder of radius r bends away from its outward normal by 1 / r across its axis.
  EXPECT_NEAR(wall.point_cross(FRPosition(r, 0, h / 2), FRZAxis), 1.0 / r, 1e-6);
  // The direction passed is the one the bend is measured across. Given z, the section runs round
  // the cylinder and bends by 1 / 0.004 = 250; given y, it runs along a straight ruling and bends
  // by 0.
  EXPECT_NEAR(wall.point_cross(FRPosition(r, 0, h / 2), FRYAxis), 0.0, 1e-6);
  EXPECT_NEAR(top.root_point().z(), h, 1e-15);
  EXPECT_EQ(wall.isSurfSpline(), 0);
  EXPECT_EQ(wall.is_same(wall), 1);
  EXPECT_EQ(wall.is_same(top), 0);
  FRParBox box;
  EXPECT_EQ(top.getUVRange(box), 1);
  const MOD_CURVE iso = wall.getConstParamCurve(MIL_PARAM_U, 0.0);
  ASSERT_FALSE(iso.isNULL());
  EXPECT_EQ(iso.type(), mil_curve_line) << "a cylinder's u isoparametric is a ruling";
  EXPECT_TRUE(wall.getConstParamCurve(static_cast<MIL_PARAM_ENUM>(2), 0.0).isNULL());
  MOD_SURFACE copy = wall.copy();
  ASSERT_FALSE(copy.isNULL());
  // Deleting a surface empties the handle, whereas delete_curve leaves the old tag in place.
  EXPECT_EQ(copy.delete_surf(), 1);
  EXPECT_TRUE(copy.isNULL());
}

TEST_F(Geometry, RationalBSurfaceDescription) {
  const PK_BODY_t body = fixtures::makeSplineCylinder(0.004, 0.01);
  const MOD_SURFACE wall =
      MOD_FACE(faceWithBox(body, -0.004, -0.004, 0, 0.004, 0.004, 0.01)).geometry();
  ASSERT_EQ(wall.isSurfSpline(), 1);
  int uOrder = 0, vOrder = 0, uCount = 0, vCount = 0, uPeriodic = -1, vPeriodic = -1, dim = 0;
  int nU = 0, nV = 0, nPoints = 0;
  double *uKnots = nullptr, *vKnots = nullptr, *weights = nullptr;
  FRPosition* points = nullptr;
  ASSERT_EQ(wall.getBSurfParams(uOrder, vOrder, uCount, vCount, uPeriodic, vPeriodic, dim, nU,
                                uKnots, nV, vKnots, nPoints, points, weights),
            1);
  // All four arrays are allocated by the call, so they are taken over at once and freed even if a
  // later assertion ends the test.
  const std::unique_ptr<double[]> u(uKnots), v(vKnots), w(weights);
  const std::unique_ptr<FRPosition[]> p(points);
  EXPECT_EQ(dim, 4) << "a circle needs weights";
  ASSERT_NE(weights, nullptr);
  // The knot arrays are written out in full, repeats included, so each direction has as many knots
  // as control points plus the order.
  EXPECT_EQ(nU, uCount + uOrder);
  EXPECT_EQ(nV, vCount + vOrder);
  EXPECT_EQ(nPoints, uCount * vCount);
  for (int i = 0; i < nPoints; ++i) {
    // Every control point, divided by its weight, lies within the cylinder's height.
    EXPECT_GE(p[i].z(), -1e-12);
    EXPECT_LE(p[i].z(), 0.01 + 1e-12);
  }
  // One int can stand for every count because only the 0 returned for an empty handle is looked
  // at.
  int a = 0;
  double* none = nullptr;
  FRPosition* nonePoints = nullptr;
  EXPECT_EQ(
      MOD_SURFACE().getBSurfParams(a, a, a, a, a, a, a, a, none, a, none, a, nonePoints, none), 0);
}

}  // namespace
}  // namespace fr::modeler_test
