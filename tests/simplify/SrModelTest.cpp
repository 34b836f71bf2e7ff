// The analytic recognisers on B-spline twins in the kernel, through their model adaptors,
// and their attributes on edges and faces.

#include "AnalyticGeometry.h"
#include "SimplifyModelSupport.h"
#include "fixtures/SimplifyFixtures.h"
#include "modeler/attributes/MDLAttribDef.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLSurface.h"
#include "simplify/sr/SrAppSurface.h"
#include "simplify/sr/SrAttrib.h"
#include "simplify/sr/SrCurve.h"
#include "simplify/sr/SrSurface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using namespace fr::fixtures;
using fr::simplify::test::Bodies;
using fr::simplify::test::EdgesOf;
using fr::simplify::test::FirstFace;
using fr::simplify::test::KindAnswers;

// Radians per degree: 30 * kSrModelDeg is about 0.5236.
constexpr double kSrModelDeg = M_PI / 180.0;

// Goes from a face's tag to the tag of its surface, which is what SrAppSurface is constructed
// from.
int SurfaceOf(int face) { return MOD_FACE(face).geometry().data(); }

// The letters of an answer stand, in order, for plane, cone, sphere, torus, revolution and
// extrusion, with y for yes and a dot for no. Kinds overlap: ".y..yy" says that a cylinder is a
// cone, a revolution and an extrusion at once.
TEST(SrModel, KindsOfTwins) {
  Bodies bodies;
  struct Case {
    const char* name;
    PK_BODY_t body;
    const char* answers;
  };
  // The bent plane checks refusal, since it must match no kind. The extrusion and the revolution
  // have profiles that fit none of the simpler kinds, so just one letter is set for each.
  const Case cases[] = {
      {"plane", makeSplinePlanePatch(0.04, 0.03, 0.01), "y....."},
      {"bent plane", makeSplineBumpPatch(0.04, 0.03, 0.002), "......"},
      {"cylinder", makeSplineCylinderPatch(0.005, 4.0, 0.01), ".y..yy"},
      {"cone", makeSplineConePatch(30 * kSrModelDeg, 4.0, 0.002, 0.01), ".y..yy"},
      {"sphere to its poles",
       makeSplineSpherePatch(0.01, 0.02, 0.03, 0.008, 4.0, -M_PI / 2, M_PI / 2), "..yyy."},
      {"torus", makeSplineTorusPatch(0.05, 0.01, 4.0, 5.0), "...yy."},
      {"extrusion", makeSplineExtrusion(0.03, 0.01), ".....y"},
      {"revolution", makeSplineRevolution(0.01, 4.0), "....y."},
  };
  for (const Case& c : cases) {
    // The recogniser is given the adaptor's address and samples through it during Run, so the
    // adaptor is declared first and outlives it.
    SrAppSurface adaptor(SurfaceOf(FirstFace(bodies.Add(c.body))));
    SrSurface s(&adaptor);
    s.Run();
    EXPECT_EQ(KindAnswers(s), c.answers) << c.name;
  }
}

TEST(SrModel, ParametersOfTwins) {
  Bodies bodies;
  FRPosition c;
  FRVector axis;
  // Both are reused by each block below: radius and half angle for a cone, major and minor radius
  // for a torus, and a alone for the sphere's radius.
  double a = 0, b = 0;

  SrAppSurface cylinder(
      SurfaceOf(FirstFace(bodies.Add(makeSplineCylinderPatch(0.005, 4.0, 0.01)))));
  SrSurface cyl(&cylinder);
  cyl.Run();
  ASSERT_EQ(cyl.GetCone(c, axis, &a, &b), 0);
  EXPECT_NEAR(a, 0.005, 0.005 * 1e-6);
  // The half angle of a fitted cylinder is only held below 1e-4, the angular tolerance in force
  // while tolerances are on, and not to exactly 0.
  EXPECT_LT(b, 1e-4);
  // A cylinder's axis may point either way, hence the absolute value. The cone's check further
  // down has none, because its axis must run from the apex towards the wide end.
  EXPECT_NEAR(std::fabs(normalise(axis).z()), 1.0, 1e-9);

  SrAppSurface cone(
      SurfaceOf(FirstFace(bodies.Add(makeSplineConePatch(30 * kSrModelDeg, 4.0, 0.002, 0.01)))));
  SrSurface cn(&cone);
  cn.Run();
  ASSERT_EQ(cn.GetCone(c, axis, &a, &b), 0);
  // The circle at the wide end, 0.01 from the apex along the ruling.
  EXPECT_NEAR(a, 0.01 * std::sin(30 * kSrModelDeg), 1e-9);
  EXPECT_NEAR(b, 30 * kSrModelDeg, 1e-7);
  // The centre is that of the same wide circle, at height 0.01 * cos 30 degrees, about 0.00866,
  // where the radius is 0.005.
  EXPECT_NEAR(c.z(), 0.01 * std::cos(30 * kSrModelDeg), 1e-9);
  EXPECT_NEAR(normalise(axis).z(), 1.0, 1e-9);

  SrAppSurface torus(SurfaceOf(FirstFace(bodies.Add(makeSplineTorusPatch(0.05, 0.01, 4.0, 5.0)))));
  SrSurface tor(&torus);
  tor.Run();
  ASSERT_EQ(tor.GetTorus(c, axis, &a, &b), 0);
  EXPECT_NEAR(a, 0.05, 1e-8);
  EXPECT_NEAR(b, 0.01, 1e-8);

  SrAppSurface sphere(SurfaceOf(FirstFace(
      bodies.Add(makeSplineSpherePatch(0.01, 0.02, 0.03, 0.008, 4.0, -M_PI / 2, M_PI / 2)))));
  SrSurface sph(&sphere);
  sph.Run();
  ASSERT_EQ(sph.GetSphere(c, &a), 0);
  EXPECT_NEAR(c.distance(FRPosition(0.01, 0.02, 0.03)), 0.0, 1e-9);
  EXPECT_NEAR(a, 0.008, 1e-9);
}

TEST(SrModel, AdaptorsOnNothing) {
  SrAppSurface none(0);
  // The values 7, 1 and 5 used in this test are markers: a failed call must return 1 and leave
  // them standing.
  double lo[2] = {7, 7}, hi[2] = {7, 7};
  FRPosition p(1, 1, 1);
  FRVector su, sv, suu, svv, suv;
  const double uv[2] = {0, 0};
  EXPECT_EQ(none.Evaluate(uv, p, nullptr, su, sv, suu, svv, suv), 1);
  EXPECT_EQ(none.GetParameterBox(lo, hi), 1);
  EXPECT_EQ(lo[0], 7.0);
  EXPECT_EQ(p.x(), 1.0);
  int n = 0;
  // One variable can serve for all four counts, as only the returned failure matters here.
  EXPECT_EQ(none.GetSplineCounts(n, n, n, n), 1);
  SrSplineData data;
  EXPECT_EQ(none.GetSplineData(data), 1);
  SrAppCurve noCurve(0);
  double t0 = 5, t1 = 5;
  EXPECT_EQ(noCurve.GetParameterRange(&t0, &t1), 1);
  EXPECT_EQ(t0, 5.0);
}

TEST(SrModel, SplineDataOfATwin) {
  Bodies bodies;
  SrAppSurface plane(SurfaceOf(FirstFace(bodies.Add(makeSplinePlanePatch(0.04, 0.03, 0.01)))));
  int nu = 0, nv = 0, ku = 0, kv = 0;
  ASSERT_EQ(plane.GetSplineCounts(nu, nv, ku, kv), 0);
  SrSplineData data;
  ASSERT_EQ(plane.GetSplineData(data), 0);
  EXPECT_EQ(data.uVertexCount, nu);
  // The points are stored flat with three coordinates each, so nu by nv points make 3 * nu * nv
  // numbers. The z values are therefore at 2, 5, 8 and so on, which is how the loop below steps.
  EXPECT_EQ(static_cast<int>(data.controlPoints.size()), 3 * nu * nv);
  EXPECT_EQ(static_cast<int>(data.uKnots.size()), ku);
  // Every control point of a flat patch lies in its plane.
  for (std::size_t i = 2; i < data.controlPoints.size(); i += 3) {
    EXPECT_NEAR(data.controlPoints[i], 0.01, 1e-12);
  }
}

TEST(SrAttrib, FaceAndEdgeAttributes) {
  Bodies bodies;
  const PK_BODY_t body = bodies.Add(makeSplineCylinderPatch(0.005, 4.0, 0.01));
  int face = FirstFace(body);
  // The prefix is global to attribute definitions. It is copied into a string before the first
  // attribute is made, so the later comparison does not depend on this pointer still being good.
  const char* before = MOD_ATTRIB_DEF::get_attrib_prefix();
  const std::string prefixBefore = before ? before : "<none>";

  SrSurfaceAttrib* a = srFindOrCreateSurfaceAttrib(&face);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(srFindOrCreateSurfaceAttrib(&face), a) << "one object per face";
  EXPECT_EQ(srFindSurfaceAttrib(&face), a);
  // The attribute answers straight away, with no Run called by the test, and uses the recogniser's
  // convention of 0 for yes.
  EXPECT_EQ(a->IsCone(), 0);
  double radius = 0;
  FRPosition c;
  FRVector axis;
  ASSERT_EQ(a->GetCone(c, axis, &radius, nullptr), 0);
  EXPECT_NEAR(radius, 0.005, 1e-8);
  // Other subsystems' definitions keep the prefix they had.
  const char* after = MOD_ATTRIB_DEF::get_attrib_prefix();
  EXPECT_EQ(after ? std::string(after) : "<none>", prefixBefore);

  // The circular edges of the patch (B-spline arcs) as curve attributes.
  int circles = 0;
  // Each edge has to be one of two things: a circle whose parameters can be read, or a line.
  // Anything else fails in the else branch.
  for (int edge : EdgesOf(body)) {
    SrCurveAttrib* ca = srFindOrCreateCurveAttrib(&edge);
    ASSERT_NE(ca, nullptr);
    EXPECT_EQ(srFindOrCreateCurveAttrib(&edge), ca);
    double r = 0;
    FRVector n;
    if (ca->IsCircle() == 0 && ca->GetCircle(c, n, &r) == 0) {
      ++circles;
      EXPECT_NEAR(r, 0.005, 1e-8);
      EXPECT_EQ(ca->IsPlanarCurve(), 0);
    } else {
      EXPECT_EQ(ca->IsLine(), 0) << "the straight edges along the axis";
    }
    // The coedge adaptor delivers first derivatives only: no curvature vectors.
    EXPECT_EQ(ca->result()->samples()->derivativeCount(), 1);
    EXPECT_EQ(ca->result()->samples()->sample(4).curvature.len(), 0.0);
    // Removal answers 1 when there was an attribute and 0 when there was none, so the second call
    // below must give 0. The checks that read through ca come before it.
    EXPECT_EQ(srRemoveCurveAttrib(&edge), 1);
    EXPECT_EQ(srFindCurveAttrib(&edge), nullptr);
    EXPECT_EQ(srRemoveCurveAttrib(&edge), 0);
  }
  // Guards the loop: without the count, a patch whose edges were all taken for lines would pass.
  // The two arcs bound the patch at its ends.
  EXPECT_EQ(circles, 2);

  EXPECT_EQ(srRemoveSurfaceAttrib(&face), 1);
  EXPECT_EQ(srFindSurfaceAttrib(&face), nullptr);
  // A tag of 0 and a null pointer are both accepted as input: create and find answer null, and
  // remove answers 0.
  int none = 0;
  EXPECT_EQ(srCreateSurfaceAttrib(&none), nullptr);
  EXPECT_EQ(srFindSurfaceAttrib(nullptr), nullptr);
  EXPECT_EQ(srRemoveSurfaceAttrib(nullptr), 0);
}

}  // namespace
