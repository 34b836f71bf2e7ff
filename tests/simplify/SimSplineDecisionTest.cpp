// The spline tests' decisions on geometry given by formulas: which kind each answers and
// with which parameters, independently of the kernel. The same tests run on B-spline twins
// through the modeler in SimSplineModelTest.cpp.

#include "AnalyticGeometry.h"
#include "simplify/SimTolerance.h"
#include "simplify/detail/SimConicFits.h"
#include "simplify/detail/SimSources.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using namespace fr::simplify;
using namespace fr::simplify::test;

class SimSplineDecision : public ::testing::Test {
 protected:
  void SetUp() override {
    simEnableTolerance(1);
    simSetTolerance(0.001);
  }
  void TearDown() override {
    SetConicSwitches(0, 0);
    SetUp();
  }
};

int CurveKind(FormulaCurve::Formula f, double t0, double t1,
              std::unique_ptr<CSimGeomCurve>* out = nullptr) {
  FormulaCurveSource source(std::move(f), t0, t1);
  std::unique_ptr<CSimGeomCurve> fitted;
  const int kind = ClassifySplineCurve(source, out ? 1 : 0, fitted);
  EXPECT_TRUE(out || fitted == nullptr);
  if (out) *out = std::move(fitted);
  return kind;
}

int SurfaceKind(FormulaSurface surface, std::unique_ptr<CSimGeomSurface>* out = nullptr) {
  FormulaSource source(surface);
  std::unique_ptr<CSimGeomSurface> fitted;
  const int kind = ClassifySplineSurface(source, out ? 1 : 0, fitted);
  EXPECT_TRUE(out || fitted == nullptr);
  if (out) *out = std::move(fitted);
  return kind;
}

FormulaCurve::Formula Ellipse(double a, double b) {
  return [a, b](double t) { return FRPosition(1 + a * std::cos(t), 2 + b * std::sin(t), 3); };
}

TEST_F(SimSplineDecision, CurveKinds) {
  struct Case {
    const char* name;
    FormulaCurve::Formula f;
    double t0, t1;
    int kind;
  };
  const Case cases[] = {
      {"straight", [](double t) { return FRPosition(t, 2 * t, -t); }, 0.0, 1.0, 1},
      {"arc of radius 10",
       [](double t) { return FRPosition(10 * std::cos(t), 10 * std::sin(t), 0); }, 0.3, 2.0, 2},
      {"ellipse, radii 10 and 6", Ellipse(10, 6), 0.0, 6.28, 0},
      {"ellipse, radii within 0.05 %", Ellipse(10, 10.005), 0.0, 6.28, 2},
      {"ellipse of ratio 0.99", Ellipse(10, 9.9), 0.0, 6.28, 0},
      {"bent only in its last twentieth",
       [](double t) { return FRPosition(t, 0, t > 0.96 ? (t - 0.96) : 0.0); }, 0.0, 1.0, 1},
      {"helix", [](double t) { return FRPosition(std::cos(t), std::sin(t), 0.1 * t); }, 0.0, 4.0,
       0},
      {"a point", [](double) { return FRPosition(1, 1, 1); }, 0.0, 1.0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(CurveKind(c.f, c.t0, c.t1), c.kind) << c.name;
}

TEST_F(SimSplineDecision, CurveRecords) {
  std::unique_ptr<CSimGeomCurve> fitted;
  ASSERT_EQ(CurveKind([](double t) { return FRPosition(1 + t, 2, 3); }, 0.0, 4.0, &fitted), 1);
  FRPosition root, start, end, mid;
  FRUnitVector direction;
  static_cast<CSimGeomLinearCurve&>(*fitted).GetData(root, direction, start, end, mid);
  EXPECT_NEAR(start.distance(FRPosition(1, 2, 3)), 0.0, 1e-12);
  EXPECT_NEAR(end.distance(FRPosition(5, 2, 3)), 0.0, 1e-12);
  EXPECT_NEAR(mid.distance(FRPosition(3, 2, 3)), 0.0, 1e-12);
  EXPECT_NEAR(std::fabs(direction.x()), 1.0, 1e-12);

  ASSERT_EQ(
      CurveKind([](double t) { return FRPosition(5 + 10 * std::cos(t), 10 * std::sin(t), 1); }, 0.5,
                2.5, &fitted),
      2);
  FRPosition centre;
  FRVector radial;
  FRUnitVector normal;
  static_cast<CSimGeomCircularCurve&>(*fitted).GetData(centre, radial, normal, start, end, mid);
  EXPECT_NEAR(centre.distance(FRPosition(5, 0, 1)), 0.0, 1e-9);
  // From the centre to the first sample, the edge's start.
  EXPECT_NEAR((centre + radial).distance(FRPosition(5 + 10 * std::cos(0.5), 10 * std::sin(0.5), 1)),
              0.0, 1e-9);
}

TEST_F(SimSplineDecision, FailedSampleGivesNoKind) {
  FormulaCurveSource source([](double t) { return FRPosition(t, 0, 0); }, 0.0, 1.0);
  source.failAt = 8;
  std::unique_ptr<CSimGeomCurve> fitted;
  EXPECT_EQ(ClassifySplineCurve(source, 1, fitted), 0);
  EXPECT_EQ(fitted, nullptr);
}

TEST_F(SimSplineDecision, EllipseAndParabolaBehindTheirSwitches) {
  SetConicSwitches(1, 0);
  std::unique_ptr<CSimGeomCurve> fitted;
  ASSERT_EQ(CurveKind(Ellipse(10, 6), 0.0, 6.0, &fitted), 3);
  FRPosition centre, s, e, m;
  FRVector axis;
  FRUnitVector normal;
  double ratio = 0.0;
  static_cast<CSimGeomEllipticalCurve&>(*fitted).GetData(centre, axis, normal, ratio, s, e, m);
  EXPECT_NEAR(centre.distance(FRPosition(1, 2, 3)), 0.0, 1e-6);
  EXPECT_NEAR(std::fabs(normal.z()), 1.0, 1e-12);
  const double a = axis.len();
  EXPECT_NEAR(std::min(a, a * ratio), 6.0, 1e-6);
  EXPECT_NEAR(std::max(a, a * ratio), 10.0, 1e-6);

  SetConicSwitches(0, 1);
  // y = x^2 / 4: focus (0, 1), vertex at the origin.
  ASSERT_EQ(CurveKind([](double t) { return FRPosition(t, t * t / 4, 0); }, -2.0, 3.0, &fitted), 4);
  FRPosition focus, vertex;
  static_cast<CSimGeomParabolicCurve&>(*fitted).GetData(focus, vertex, normal, s, e);
  EXPECT_NEAR(vertex.distance(FRPosition(0, 0, 0)), 0.0, 1e-6);
  EXPECT_NEAR(focus.distance(FRPosition(0, 1, 0)), 0.0, 1e-6);

  // The same parabola turned by 0.6 about z and moved: its focus turns and moves with it.
  const double c = std::cos(0.6), sn = std::sin(0.6);
  auto turned = [c, sn](double t) {
    return FRPosition(2 + c * t - sn * t * t / 4, -1 + sn * t + c * t * t / 4, 5);
  };
  ASSERT_EQ(CurveKind(turned, -2.0, 3.0, &fitted), 4);
  static_cast<CSimGeomParabolicCurve&>(*fitted).GetData(focus, vertex, normal, s, e);
  EXPECT_NEAR(vertex.distance(FRPosition(2, -1, 5)), 0.0, 1e-6);
  EXPECT_NEAR(focus.distance(FRPosition(2 - sn, -1 + c, 5)), 0.0, 1e-6);
}

TEST_F(SimSplineDecision, SurfaceKinds) {
  struct Case {
    const char* name;
    FormulaSurface surface;
    int kind;
  };
  const double deg30 = 0.5235987755982988;
  Case cases[] = {
      {"plane", BentPlane(0.0), 1},
      // Bent by 0.02 in its normals it is no plane; within 0.1 % of its radius of curvature
      // (about 50) it is a cylinder.
      {"slightly bent plane", BentPlane(0.01), 2},
      {"cylinder of radius 5", Cylinder(5.0, 0.0, 5.0, 0.0, 3.0), 2},
      {"cylinder of radius 1500", Cylinder(1500.0, 0.0, 0.01, 0.0, 3.0), 0},
      {"cone", Cone(deg30, 1.0, 3.0), 3},
      {"sphere of radius 10", Sphere(FRPosition(1, 2, 3), 10.0), 5},
      {"sphere of radius 1500", Sphere(FRPosition(), 1500.0), 0},
      {"torus 50 / 10", Torus(50.0, 10.0), 4},
      {"torus 1200 / 10", Torus(1200.0, 10.0), 0},
      {"saddle", Saddle(0.2), 0},
  };
  for (Case& c : cases) EXPECT_EQ(SurfaceKind(c.surface), c.kind) << c.name;
}

TEST_F(SimSplineDecision, SurfaceRecords) {
  std::unique_ptr<CSimGeomSurface> fitted;
  ASSERT_EQ(SurfaceKind(BentPlane(0.0), &fitted), 1);
  FRPosition p;
  FRUnitVector n;
  static_cast<CSimGeomPlanarSurface&>(*fitted).GetData(p, n);
  // The point and normal of the middle of the parameter box.
  EXPECT_NEAR(p.distance(FRPosition(0.5, 0.5, 0)), 0.0, 1e-12);
  EXPECT_NEAR(n.z(), 1.0, 1e-12);

  ASSERT_EQ(SurfaceKind(Cylinder(5.0, 0.0, 5.0, 0.0, 3.0), &fitted), 2);
  FRVector radial;
  FRUnitVector axis;
  int sense = -1;
  static_cast<CSimGeomCylindricalSurface&>(*fitted).GetData(p, radial, axis, sense);
  EXPECT_NEAR(radial.len(), 5.0, 1e-9);
  EXPECT_NEAR(std::fabs(axis.z()), 1.0, 1e-12);
  EXPECT_NEAR(std::hypot(p.x(), p.y()), 0.0, 1e-9);
  EXPECT_EQ(sense, 1);  // normals away from the axis

  const double alpha = 0.5235987755982988;
  ASSERT_EQ(SurfaceKind(Cone(alpha, 1.0, 3.0), &fitted), 3);
  double sine = 0, cosine = 0;
  static_cast<CSimGeomConicalSurface&>(*fitted).GetData(p, radial, axis, sine, cosine, sense);
  EXPECT_NEAR(std::atan2(sine, cosine), alpha, 1e-9);
  EXPECT_NEAR(axis.z(), 1.0, 1e-12);  // away from the apex
  // The origin is on the axis, at the height where the radius is measured.
  EXPECT_NEAR(std::hypot(p.x(), p.y()), 0.0, 1e-9);
  EXPECT_NEAR(radial.len(), p.z() * std::tan(alpha), 1e-9);
  EXPECT_EQ(sense, 1);

  ASSERT_EQ(SurfaceKind(Sphere(FRPosition(1, 2, 3), 10.0), &fitted), 5);
  double radius = 0;
  static_cast<CSimGeomSphericalSurface&>(*fitted).GetData(p, radius, sense);
  EXPECT_NEAR(p.distance(FRPosition(1, 2, 3)), 0.0, 1e-9);
  EXPECT_NEAR(radius, 10.0, 1e-9);
  EXPECT_EQ(sense, 1);

  ASSERT_EQ(SurfaceKind(Torus(50.0, 10.0), &fitted), 4);
  double major = 0, minor = 0;
  static_cast<CSimGeomToroidalSurface&>(*fitted).GetData(p, axis, major, minor, sense);
  EXPECT_NEAR(major, 50.0, 1e-6);
  EXPECT_NEAR(minor, 10.0, 1e-9);
  EXPECT_NEAR(p.len(), 0.0, 1e-6);
  EXPECT_NEAR(std::fabs(axis.z()), 1.0, 1e-9);
  EXPECT_EQ(sense, 1);  // outward normals: the root is -10
}

// The torus of Torus(R, r) over u in [0, 3] and v in [v0, v1].
FormulaSurface TorusPatch(double R, double r, double v0, double v1) {
  FormulaSurface torus = Torus(R, r);
  return FormulaSurface(
      [torus](double u, double v) mutable {
        const double uv[2] = {u, v};
        SurfacePoint s;
        int n = 0;
        torus.Evaluate(uv, s.p, &n, s.su, s.sv, s.suu, s.svv, s.suv);
        return s;
      },
      0.0, 3.0, v0, v1);
}

TEST_F(SimSplineDecision, InnerPartOfASelfIntersectingTorus) {
  // Major radius 5, minor 10: where 5 + 10 cos v < 0 the surface is the lemon inside.
  FormulaSurface lemon = TorusPatch(5.0, 10.0, 2.3, 3.9);
  std::unique_ptr<CSimGeomSurface> fitted;
  ASSERT_EQ(SurfaceKind(lemon, &fitted), 4);
  FRPosition c;
  FRUnitVector axis;
  double major = 0, minor = 0;
  int sense = 0;
  static_cast<CSimGeomToroidalSurface&>(*fitted).GetData(c, axis, major, minor, sense);
  EXPECT_NEAR(major, -5.0, 1e-6);
  EXPECT_NEAR(minor, 10.0, 1e-6);
}

// A barrel-shaped face (radius 6 mm, 160 mm long, bulging 6 um: more than the cylinder test
// allows), cut from the lemon of a torus whose radii (about 535 m) are some three thousand times
// its size. The offset cubic's roots near such radii are ill-conditioned and the check against
// them, relative to the major radius, holds almost anything: as a part lay, the face was read as
// a torus of some such radius or as nothing. No torus is taken.
TEST_F(SimSplineDecision, ATorusDwarfingTheFaceIsNotTaken) {
  const double tube = 535.357, half = 0.08 / tube;
  FormulaSurface barrel = TorusPatch(tube - 0.006, tube, M_PI - half, M_PI + half);
  FormulaSource source(barrel);
  FRPosition centre;
  FRUnitVector axis;
  double r1 = -1, r2 = -1;
  int sense = -1;
  EXPECT_EQ(SplineTorusTest(source, centre, axis, r1, r2, sense), 0) << r1 << " " << r2;
  EXPECT_NE(SurfaceKind(barrel), 4);
  // A torus of the face's own size is still found.
  EXPECT_EQ(SurfaceKind(Torus(50.0, 10.0)), 4);
}

TEST_F(SimSplineDecision, TorusTestWithoutAnOffset) {
  // Equal normals everywhere: every coefficient of the offset cubic vanishes, so there is no
  // candidate offset.
  FormulaSurface flat = BentPlane(0.0);
  FormulaSource source(flat);
  FRPosition centre;
  FRUnitVector axis;
  double major = -1, minor = -1;
  int sense = -1;
  EXPECT_EQ(SplineTorusTest(source, centre, axis, major, minor, sense), 0);
  EXPECT_EQ(major, -1.0);
}

TEST_F(SimSplineDecision, CylinderIgnoresItsFirstGridRowAndColumn) {
  // The radius grows by 1 % on the line v = 0 only, which the grid check does not visit.
  FormulaSurface bumped(
      [](double u, double v) {
        const double r = v == 0.0 ? 5.05 : 5.0;
        const double c = std::cos(u), s = std::sin(u);
        return SurfacePoint{FRPosition(r * c, r * s, v),
                            FRVector(-r * s, r * c, 0),
                            FRVector(0, 0, 1),
                            FRVector(),
                            FRVector(),
                            FRVector()};
      },
      0.0, 5.0, 0.0, 3.0);
  EXPECT_EQ(SurfaceKind(bumped), 2);
}

TEST_F(SimSplineDecision, Extrusions) {
  struct Case {
    const char* name;
    FormulaSurface surface;
    int result;
    double angle;
  };
  Case cases[] = {
      {"straight extrusion", DraftedParabola(0.4, 0.0), 1, 0.0},
      {"five degrees of draft", DraftedParabola(0.4, 0.0872664626), 1, 0.0872664626},
      {"sphere", Sphere(FRPosition(), 3.0), 0, 0.0},
      {"plane: straight lines give no plane normal", BentPlane(0.0), 0, 0.0},
      {"saddle", Saddle(0.2), 0, 0.0},
      // The apex collapses a line of the straight family.
      {"cone from its apex", Cone(0.4, 0.0, 2.0, true), 0, 0.0},
  };
  for (Case& c : cases) {
    FormulaSource source(c.surface);
    FRUnitVector normal;
    double angle = -1.0;
    ASSERT_EQ(IsSplineExtrusion(source, normal, angle), c.result) << c.name;
    if (c.result == 1) {
      EXPECT_NEAR(std::fabs(normal.z()), 1.0, 1e-9) << c.name;
      EXPECT_NEAR(std::min(angle, M_PI - angle), c.angle, 1e-6) << c.name;
    }
  }
}

}  // namespace
