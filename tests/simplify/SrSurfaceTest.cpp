// The analytic surface recogniser on surfaces given by formulas: each kind is found with
// the parameters it was built with, the overlaps between kinds are as the modeler expects,
// and surfaces of no kind are refused.

#include "AnalyticGeometry.h"
#include "simplify/sr/SrSampleGrid.h"
#include "simplify/sr/SrSurface.h"
#include "simplify/sr/SrTolerance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using fr::simplify::test::BentPlane;
using fr::simplify::test::Cone;
using fr::simplify::test::Cylinder;
using fr::simplify::test::DraftedParabola;
using fr::simplify::test::FormulaSurface;
using fr::simplify::test::KindAnswers;
using fr::simplify::test::Saddle;
using fr::simplify::test::Sphere;
using fr::simplify::test::SpunProfile;
using fr::simplify::test::Torus;

double AngleBetween(const FRVector& a, const FRVector& b) {
  return std::acos(std::fabs(normalise(a) % normalise(b)));
}

TEST(SrSurface, KindsInTheModelersOrder) {
  struct Case {
    const char* name;
    FormulaSurface surface;
    // plane, cone, sphere, torus, revolution, extrusion
    const char* answers;
  };
  Case cases[] = {
      {"plane", BentPlane(0.0), "y....."},
      {"plane flat to 1e-5 in its normals", BentPlane(2.5e-6), "y....."},
      // Bent by 0.02 in its normals it is no plane; within 0.1 % of its radius of curvature
      // (about 50) it is a cylinder.
      {"slightly bent plane", BentPlane(0.01), ".y..yy"},
      {"saddle", Saddle(0.01), "......"},
      {"cylinder", Cylinder(2.0, 0.0, 5.0, 0.0, 3.0), ".y..yy"},
      {"cone", Cone(0.3, 1.0, 3.0), ".y..yy"},
      // A sphere is also a torus of major radius 0.
      {"sphere", Sphere(FRPosition(1, 2, 3), 2.0), "..yyy."},
      {"torus", Torus(5.0, 1.0), "...yy."},
      {"drafted parabola", DraftedParabola(0.4, 0.0873), ".....y"},
      {"spun profile", SpunProfile(), "....y."},
  };
  for (Case& c : cases) {
    SrSurface s(&c.surface);
    s.Run();
    EXPECT_EQ(KindAnswers(s), c.answers) << c.name;
    EXPECT_EQ(c.surface.evaluations, 100) << c.name;
  }
}

TEST(SrSurface, PlaneParameters) {
  FormulaSurface flat = BentPlane(2.5e-6);
  SrSurface s(&flat);
  s.Run();
  FRPosition p;
  FRVector n;
  ASSERT_EQ(s.GetPlane(p, n), 0);
  // The point of sample (5, 5): u = v = 5/9.
  EXPECT_NEAR(p.distance(FRPosition(5.0 / 9, 5.0 / 9, 2.5e-6 * 25.0 / 81)), 0.0, 1e-12);
  EXPECT_NEAR(std::fabs(n.z()), 1.0, 1e-5);
  // A plane has no slope and no revolution: their getters leave the outputs alone.
  FRVector axis(7, 7, 7);
  double angle = 9.0;
  EXPECT_EQ(s.GetExtrusion(axis, &angle, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(axis.x(), 7.0);
  EXPECT_EQ(angle, 9.0);
}

TEST(SrSurface, CylinderIsAConeOfNoAngle) {
  FormulaSurface cyl = Cylinder(2.0, 0.0, 5.0, -1.0, 3.0);
  SrSurface s(&cyl);
  s.Run();
  FRPosition c;
  FRVector axis;
  double r = 0.0, half = 1.0;
  ASSERT_EQ(s.GetCone(c, axis, &r, &half), 0);
  EXPECT_NEAR(r, 2.0, 1e-9);
  EXPECT_LT(half, 1e-4);
  EXPECT_NEAR(AngleBetween(axis, FRVector(0, 0, 1)), 0.0, 1e-9);
  EXPECT_NEAR(std::hypot(c.x(), c.y()), 0.0, 1e-9);
  ASSERT_EQ(s.GetCylinder(c, axis, &r), 0);
  EXPECT_NEAR(r, 2.0, 1e-9);
  double slope = -1.0;
  ASSERT_EQ(s.GetExtrusion(axis, &slope, nullptr, nullptr, nullptr), 0);
  EXPECT_NEAR(slope, 0.0, 1e-9);
}

TEST(SrSurface, ConeAtItsWiderEnd) {
  const double alpha = 0.3;
  FormulaSurface cone = Cone(alpha, 1.0, 3.0);
  SrSurface s(&cone);
  s.Run();
  FRPosition c;
  FRVector axis;
  double r = 0.0, half = 0.0;
  ASSERT_EQ(s.GetCone(c, axis, &r, &half), 0);
  // The circle at distance 3 from the apex along the ruling, axis from the apex outward.
  EXPECT_NEAR(r, 3.0 * std::sin(alpha), 1e-9);
  EXPECT_NEAR(half, alpha, 1e-9);
  EXPECT_NEAR(c.distance(FRPosition(0, 0, 3.0 * std::cos(alpha))), 0.0, 1e-9);
  EXPECT_NEAR(normalise(axis) % FRVector(0, 0, 1), 1.0, 1e-9);
  EXPECT_EQ(s.IsCylinder(), 1);
}

TEST(SrSurface, SphereAndTorusAreRevolutions) {
  FormulaSurface sphere = Sphere(FRPosition(1, 2, 3), 2.0);
  SrSurface s(&sphere);
  s.Run();
  FRPosition c;
  double r = 0.0;
  ASSERT_EQ(s.GetSphere(c, &r), 0);
  double sphereMajor = -1.0;
  FRVector sphereAxis;
  ASSERT_EQ(s.GetTorus(c, sphereAxis, &sphereMajor, nullptr), 0);
  EXPECT_LT(sphereMajor, 1e-6);
  EXPECT_NEAR(c.distance(FRPosition(1, 2, 3)), 0.0, 1e-9);
  EXPECT_NEAR(r, 2.0, 1e-9);
  FRPosition axisPoint;
  FRVector axisDirection;
  int planar = 0;
  ASSERT_EQ(s.GetRevolution(axisPoint, axisDirection, nullptr, nullptr, &planar), 0);
  EXPECT_EQ(planar, 1);
  EXPECT_NEAR(AngleBetween(axisDirection, FRVector(0, 0, 1)), 0.0, 1e-9);

  FormulaSurface torus = Torus(5.0, 1.0);
  SrSurface t(&torus);
  t.Run();
  double major = 0.0, minor = 0.0;
  FRVector axis;
  ASSERT_EQ(t.GetTorus(c, axis, &major, &minor), 0);
  EXPECT_NEAR(major, 5.0, 1e-9);
  EXPECT_NEAR(minor, 1.0, 1e-9);
  EXPECT_NEAR(c.len(), 0.0, 1e-9);
  EXPECT_NEAR(AngleBetween(axis, FRVector(0, 0, 1)), 0.0, 1e-9);
}

TEST(SrSurface, SlopeOfADraftedExtrusion) {
  FormulaSurface drafted = DraftedParabola(0.4, 0.0873);
  SrSurface s(&drafted);
  s.Run();
  FRVector axis;
  double slope = 0.0;
  int sense = 7;
  ASSERT_EQ(s.GetExtrusion(axis, &slope, nullptr, nullptr, &sense), 0);
  EXPECT_NEAR(slope, 0.0873, 1e-6);
  EXPECT_NEAR(AngleBetween(axis, FRVector(0, 0, 1)), 0.0, 1e-6);
  EXPECT_NE(sense, 7);
}

TEST(SrSurface, NothingFoundLeavesEveryOutputAlone) {
  FormulaSurface saddle = Saddle(0.01);
  SrSurface s(&saddle);
  s.Run();
  FRPosition p(4, 4, 4);
  FRVector v(5, 5, 5);
  double d = 6.0;
  EXPECT_EQ(s.GetPlane(p, v), 1);
  EXPECT_EQ(s.GetCone(p, v, &d, &d), 1);
  EXPECT_EQ(s.GetSphere(p, &d), 1);
  EXPECT_EQ(s.GetTorus(p, v, &d, &d), 1);
  EXPECT_EQ(s.GetRevolution(p, v, nullptr, &d, nullptr), 1);
  EXPECT_EQ(p.x(), 4.0);
  EXPECT_EQ(v.y(), 5.0);
  EXPECT_EQ(d, 6.0);
}

TEST(SrSurface, FailuresAnswerNoKind) {
  // No parameter box: every sample is the same one, which says nothing of the surface.
  FormulaSurface noBox = BentPlane(0.0);
  noBox.failBox = true;
  SrSurface a(&noBox);
  a.Run();
  EXPECT_EQ(KindAnswers(a), "......");
  ASSERT_NE(a.result(), nullptr);
  const SrSampleGrid& grid = *a.result()->grid();
  EXPECT_EQ(grid.sample(9, 9).parameter.u, 0.0);
  EXPECT_EQ(grid.sample(9, 9).point.distance(grid.sample(0, 0).point), 0.0);

  // Every evaluation failing leaves default samples.
  FormulaSurface broken = Cylinder(1.0, 0.0, 1.0, 0.0, 1.0);
  broken.failEvaluation = true;
  SrSurface b(&broken);
  b.Run();
  EXPECT_EQ(KindAnswers(b), "......");
  EXPECT_EQ(b.result()->grid()->derivativeCount(), -1);

  // Questions before Run, or without a trait, answer no.
  SrSurface c(nullptr);
  EXPECT_EQ(KindAnswers(c), "......");
  c.Run();
  EXPECT_EQ(KindAnswers(c), "......");
}

TEST(SrSurface, VerdictsAreKeptUnderTheToleranceTheyWereDecidedWith) {
  FormulaSurface flat = BentPlane(2.5e-6);
  SrSurface s(&flat);
  s.Run();
  ASSERT_EQ(s.IsPlane(), 0);
  srSetTolerances(0);
  EXPECT_EQ(s.IsPlane(), 0);
  SrSurface fresh(&flat);
  fresh.Run();
  EXPECT_EQ(fresh.IsPlane(), 1);
  srSetTolerances(1);
}

TEST(SrSampleGrid, CurvaturesAndGaussValues) {
  // A cylinder of radius 2 parametrised by angle and height: 0.5 along the circles, 0 along
  // the rulings, Gauss 0; the circles are the curved direction.
  FormulaSurface cyl = Cylinder(2.0, 0.0, 5.0, 0.0, 3.0);
  SrSampleGrid grid(10, 10);
  grid.SampleUniformly(cyl);
  EXPECT_EQ(grid.derivativeCount(), 2);
  EXPECT_NEAR(std::fabs(grid.sample(3, 4).lineCurvatures.u_param_crvt()), 0.5, 1e-12);
  EXPECT_NEAR(grid.sample(3, 4).lineCurvatures.v_param_crvt(), 0.0, 1e-12);
  EXPECT_NEAR(grid.sample(3, 4).gauss, 0.0, 1e-12);
  EXPECT_EQ(grid.CurvedDirection(), 0);
  EXPECT_NEAR(std::fabs(grid.MeanLineCurvature(0)), 0.5, 1e-12);

  FormulaSurface flat = BentPlane(0.0);
  grid.SampleUniformly(flat);
  EXPECT_EQ(grid.sample(2, 7).lineCurvatures.u_param_crvt(), 0.0);
  EXPECT_EQ(grid.sample(2, 7).gauss, 0.0);

  // At a pole of a sphere the longitude derivative vanishes: its line curvature is
  // undefined there and left out of the collections.
  FormulaSurface sphere = Sphere(FRPosition(), 2.0);
  grid.SampleUniformly(sphere);
  EXPECT_EQ(grid.sample(4, 0).lineCurvatures.u_param_crvt(), 10001.0);
  grid.CollectLineCurvatures(0);
  EXPECT_EQ(grid.values().count(), 80);
  grid.CollectGaussValues();
  EXPECT_NEAR(grid.values().get(20), 0.25, 1e-9);
}

TEST(SrSampleGrid, LinesAndEnds) {
  FormulaSurface cone = Cone(0.3, 1.0, 3.0);
  SrSampleGrid grid(10, 10);
  grid.SampleUniformly(cone);
  const SrIsoLine last = grid.endLine(0, 1);
  EXPECT_EQ(last.index, 9);
  EXPECT_EQ(last.parameter, 3.0);
  FRVector w;
  EXPECT_EQ(grid.WiderEnd(0, w), 1);
  EXPECT_GT(w.z(), 0.0);
  EXPECT_EQ(grid.ReferenceLine(0), 0);
  EXPECT_EQ(grid.IsLineCollapsed(grid.endLine(0, 0)), 0);
  FormulaSurface sphere = Sphere(FRPosition(), 2.0);
  grid.SampleUniformly(sphere);
  EXPECT_EQ(grid.IsLineCollapsed(grid.endLine(0, 0)), 1);
  // Columns are tried 0, last, 1, ...: the pole columns have no defined curvature.
  EXPECT_EQ(grid.ReferenceLine(0), 1);
}

TEST(SrSurface, FurtherKinds) {
  // A cylinder: circles as sections, planar, parallel, of constant scale.
  FormulaSurface cyl = Cylinder(2.0, 0.0, 5.0, 0.0, 3.0);
  SrSurface s(&cyl);
  s.Run();
  EXPECT_EQ(s.IsSimilarSweep(), 0);
  int constant = -1, linear = -1, parallelSections = -1, perpendicular = -1;
  ASSERT_EQ(s.GetSimilarSweep(nullptr, nullptr, nullptr, nullptr, &linear, &parallelSections,
                              &perpendicular, &constant),
            0);
  EXPECT_EQ(constant, 1);
  EXPECT_EQ(linear, 1);
  EXPECT_EQ(parallelSections, 1);
  EXPECT_EQ(perpendicular, 1);
  double radius = 0.0;
  ASSERT_EQ(s.GetCircularSweepRadius(&radius), 0);
  EXPECT_NEAR(radius, 2.0, 1e-9);
  EXPECT_EQ(s.IsCurvedSweep(), 0);
  int first = 9, second = 9, combined = 9;
  ASSERT_EQ(s.GetCurvatureClass(&first, &second, &combined), 0);
  EXPECT_TRUE(first == 1 || first == 2) << first;
  EXPECT_EQ(second, 0);
  EXPECT_EQ(combined, 1);
  EXPECT_EQ(s.IsFlatGauss(), 0);
  // Its circles run between straight rulings: the sweep lies between its first and last
  // circle, at heights 0 and 3.
  int firstDirection = -1, secondDirection = -1;
  double firstParameter = -1.0, secondParameter = -1.0;
  ASSERT_EQ(
      s.GetSweepEndLines(&firstDirection, &firstParameter, &secondDirection, &secondParameter), 0);
  EXPECT_EQ(firstDirection, 0);
  EXPECT_EQ(secondDirection, 0);
  EXPECT_EQ(firstParameter, 0.0);
  EXPECT_EQ(secondParameter, 3.0);

  // A sphere's Gauss value is constant and well above 1e-6.
  FormulaSurface sphere = Sphere(FRPosition(), 2.0);
  SrSurface sp(&sphere);
  sp.Run();
  EXPECT_EQ(sp.IsFlatGauss(), 1);

  // A plane is no similar sweep.
  FormulaSurface flat = BentPlane(0.0);
  SrSurface pl(&flat);
  pl.Run();
  EXPECT_EQ(pl.IsSimilarSweep(), 1);
}

TEST(SrSurface, ConeSectionsScaleWithTheirDistanceFromTheApex) {
  // Normals toward the axis: the circles' curvatures are positive and their ratios to the
  // reference circle grow linearly.
  FormulaSurface inward = Cone(0.3, 1.0, 3.0, true);
  SrSurface in(&inward);
  in.Run();
  int constant = -1, linear = -1;
  ASSERT_EQ(
      in.GetSimilarSweep(nullptr, nullptr, nullptr, nullptr, &linear, nullptr, nullptr, &constant),
      0);
  EXPECT_EQ(constant, 0);
  EXPECT_EQ(linear, 1);

  // Normals away from the axis: every section curvature is negative, every ratio counts as
  // 1 and the scale as constant.
  FormulaSurface outward = Cone(0.3, 1.0, 3.0);
  SrSurface out(&outward);
  out.Run();
  ASSERT_EQ(
      out.GetSimilarSweep(nullptr, nullptr, nullptr, nullptr, &linear, nullptr, nullptr, &constant),
      0);
  EXPECT_EQ(constant, 1);
}

}  // namespace
