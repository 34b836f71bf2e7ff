// Curvatures of surfaces whose curvature is known from how they were built: a sphere of
// radius R bends by 1/R in every direction, a cylinder by 1/R round its axis and not along
// it, a plane not at all. Sizes run from small parts to a cylinder of 20 km, where the two
// principal curvatures (0 and 5e-5 per metre) must still come out apart.

#include "GeomutilTestSupport.h"
#include "base/geometry/FRConstants.h"
#include "fixtures/PartFixtures.h"
#include "geomutil/FRSurfaceUtil.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLSurface.h"

#include <cmath>

namespace fr::geomutil_test {
namespace {

class SurfaceUtil : public GeomutilTest {};

MOD_SURFACE SurfaceOfFirstFace(PK_BODY_t body, mil_surf_type type) {
  MODENT_LIST faces;
  (void)MOD_BODY(body).all_faces(faces);
  for (int i = 0; i < faces.num_ents(); ++i) {
    const MOD_SURFACE s = MOD_FACE(faces.get(i)).geometry();
    if (s.type() == type) return s;
  }
  return MOD_SURFACE();
}

struct Case {
  const char* name;
  PK_BODY_t (*make)(double);
  double size;
  mil_surf_type type;
  double k1, k2;  // expected principal curvatures, k1 <= k2 (1/m)
};

PK_BODY_t Sphere(double r) { return fixtures::makeSphere(r); }
PK_BODY_t Cylinder(double r) { return fixtures::makeCylinder(r, 1.0); }
PK_BODY_t Block(double a) { return fixtures::makeBlock(a, a, a); }

TEST_F(SurfaceUtil, PrincipalGaussianAndMeanCurvaturesFollowTheBuildRadius) {
  const Case cases[] = {
      {"sphere 10 mm", Sphere, 0.010, mil_surf_sphere, 100.0, 100.0},
      {"sphere 50 mm", Sphere, 0.050, mil_surf_sphere, 20.0, 20.0},
      {"cylinder 10 mm", Cylinder, 0.010, mil_surf_cone, 0.0, 100.0},
      {"cylinder 20 km", Cylinder, 20000.0, mil_surf_cone, 0.0, 5.0e-5},
      {"plane", Block, 0.010, mil_surf_plane, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MOD_SURFACE surface = SurfaceOfFirstFace(c.make(c.size), c.type);
    ASSERT_FALSE(surface.isNULL());
    FRSurfaceUtil util;
    FRSurfParam p;
    util.GetSurfaceParam(surface, 2, FRParPosition(0.3, 0.2), &p);
    EXPECT_EQ(p.num_derivs(), 2);
    FRSurfPrinCrvts k;
    util.GetPrincipalCrvts(p, &k);
    const double tol = 1e-6 * (1.0 + std::fabs(c.k2));
    EXPECT_NEAR(k.prin_crvt1(), c.k1, tol);
    EXPECT_NEAR(k.prin_crvt2(), c.k2, tol);
    EXPECT_NEAR(util.GetMeanCrvt(p), (c.k1 + c.k2) / 2, tol);
    EXPECT_NEAR(util.GetGaussianCrvt(p), c.k1 * c.k2, 1e-6 * (1.0 + c.k1 * c.k2));
    // The axes are unit tangents, square to each other.
    EXPECT_NEAR(k.prin_axis1().len(), 1.0, 1e-9);
    EXPECT_NEAR(k.prin_axis2().len(), 1.0, 1e-9);
    EXPECT_NEAR(k.prin_axis1() % k.prin_axis2(), 0.0, 1e-9);
  }
}

TEST_F(SurfaceUtil, TheCylindersFlatDirectionRunsAlongItsAxis) {
  const MOD_SURFACE surface = SurfaceOfFirstFace(fixtures::makeCylinder(0.01, 1.0), mil_surf_cone);
  FRSurfaceUtil util;
  FRSurfParam p;
  util.GetSurfaceParam(surface, 2, FRParPosition(1.0, 0.5), &p);
  FRSurfPrinCrvts k;
  util.GetPrincipalCrvts(p, &k);
  EXPECT_NEAR(std::fabs(k.prin_axis1().z()), 1.0, 1e-9);  // k1 = 0 along z
  EXPECT_NEAR(k.prin_axis2().z(), 0.0, 1e-9);
}

TEST_F(SurfaceUtil, ParameterLineCurvaturesOfASphereAreSignedAgainstItsOutwardNormal) {
  const double r = 0.01, v = 0.2;
  const MOD_SURFACE surface = SurfaceOfFirstFace(fixtures::makeSphere(r), mil_surf_sphere);
  FRSurfaceUtil util;
  FRSurfParam p;
  util.GetSurfaceParam(surface, 2, FRParPosition(0.3, v), &p);
  FRSurfParamCrvts lines;
  util.GetParamCrvts(p, &lines);
  // The u line is the latitude circle, bending towards the axis; the v line a great circle.
  EXPECT_NEAR(lines.u_param_crvt(), -1.0 / (r * std::cos(v)), 1e-6);
  EXPECT_NEAR(lines.v_param_crvt(), -1.0 / r, 1e-6);
}

TEST_F(SurfaceUtil, RecordsWithoutSecondDerivativesOrAtAPoleLeaveTheOutputsAlone) {
  const MOD_SURFACE surface = SurfaceOfFirstFace(fixtures::makeSphere(0.01), mil_surf_sphere);
  FRSurfaceUtil util;
  const FRSurfPrinCrvts untouched(7.0, FRUnitVector(1, 0, 0), 8.0, FRUnitVector(0, 1, 0));
  const FRSurfParamCrvts untouchedLines(5.0, 6.0);

  FRSurfParam first;
  util.GetSurfaceParam(surface, 1, FRParPosition(0.3, 0.2), &first);
  EXPECT_EQ(first.num_derivs(), 1);
  FRSurfPrinCrvts k = untouched;
  util.GetPrincipalCrvts(first, &k);
  FRSurfParamCrvts lines = untouchedLines;
  util.GetParamCrvts(first, &lines);
  EXPECT_EQ(k.prin_crvt1(), 7.0);
  EXPECT_EQ(lines.u_param_crvt(), 5.0);
  EXPECT_EQ(util.GetGaussianCrvt(first), 0.0);
  EXPECT_EQ(util.GetMeanCrvt(first), 0.0);

  // At the pole the parameter directions collapse: no curvature is made up there.
  FRSurfParam pole;
  util.GetSurfaceParam(surface, 2, FRParPosition(0.3, FR_PI / 2), &pole);
  k = untouched;
  util.GetPrincipalCrvts(pole, &k);
  EXPECT_EQ(k.prin_crvt1(), 7.0);
  EXPECT_EQ(util.GetGaussianCrvt(pole), 0.0);

  // A derivative count the evaluation buffer cannot hold is not evaluated.
  FRSurfParam tooMany;
  util.GetSurfaceParam(surface, 3, FRParPosition(0.3, 0.2), &tooMany);
  EXPECT_EQ(tooMany.num_derivs(), 0);
  EXPECT_EQ(tooMany.point().len(), 0.0);
}

}  // namespace
}  // namespace fr::geomutil_test
