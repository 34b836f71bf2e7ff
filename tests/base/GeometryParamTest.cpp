/*
 * Pins down the surface-parameter (u, v) types and the records built on them. The first three
 * tests check arithmetic, normalisation and tolerant box tests on plain values. The record tests
 * then check default states, index handling and how a coedge tangent is matched to a surface
 * direction. That last test goes through CoedgeOnPlane, which combines a curve record and a
 * surface record into one coedge record. No state is shared, so the tests can run in any order.
 */
#include "base/geometry/FRCoedgeParam.h"
#include "base/geometry/FRCurveParam.h"
#include "base/geometry/FRParBox.h"
#include "base/geometry/FRParPosition.h"
#include "base/geometry/FRParameter.h"
#include "base/geometry/FRSurfParam.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(GeometryParam, ParameterArithmetic) {
  FRParameter p(2.0);
  const FRParameter r = (p += 1.5);
  EXPECT_EQ(static_cast<double>(r), 3.5);
  EXPECT_EQ(static_cast<double>(p), 3.5);
  EXPECT_EQ(static_cast<double>(-p), -3.5);
  EXPECT_EQ(p * FRParameter(2.0), 7.0);
  EXPECT_EQ(1.0 - p, -2.5);
  EXPECT_TRUE(p > 3.0);
  EXPECT_TRUE(FRParameter(1.0) <= FRParameter(1.0));
  EXPECT_EQ(static_cast<double>(FRParameter()), 0.0);
}

TEST(GeometryParam, VectorsAndDirections) {
  const FRParDirection d(3, 4);
  EXPECT_DOUBLE_EQ(d.u(), 0.6);
  EXPECT_DOUBLE_EQ(d.v(), 0.8);
  // A length of 1e-10 is too short to normalise, so the direction becomes (0, 0) instead of (1,
  // 0).
  const FRParDirection tiny(1e-10, 0);
  EXPECT_EQ(tiny.u(), 0.0);
  EXPECT_EQ(tiny.v(), 0.0);
  const FRParDirection neg = -d;
  EXPECT_DOUBLE_EQ(neg.u(), -0.6);
  EXPECT_DOUBLE_EQ(neg.v(), -0.8);
  EXPECT_DOUBLE_EQ(FRParDirection(FRParVector(0, -5)).v(), -1.0);

  // Between two vectors, * is the scalar cross product u1*v2 - v1*u2, so swapping the operands
  // flips the sign; % is the dot product, here 1*3 + 2*4 = 11.
  EXPECT_EQ(FRParVector(1, 0) * FRParVector(0, 1), 1.0);
  EXPECT_EQ(FRParVector(0, 1) * FRParVector(1, 0), -1.0);
  EXPECT_EQ(FRParVector(1, 2) % FRParVector(3, 4), 11.0);
  EXPECT_EQ(FRParVector(3, 4).len(), 5.0);
  const FRParVector as_vector = d;
  EXPECT_DOUBLE_EQ(as_vector.len(), 1.0);

  const FRParPosition p(1, 2);
  const FRParPosition q = p + FRParVector(0.5, -1);
  EXPECT_EQ(static_cast<double>(q.u), 1.5);
  EXPECT_EQ(static_cast<double>(q.v), 1.0);
  const FRParVector pq = q - p;
  EXPECT_EQ(static_cast<double>(pq.u), 0.5);
  EXPECT_DOUBLE_EQ(p % d, 2.2);
}

TEST(GeometryParam, ParameterBoxes) {
  // The corners are deliberately mixed: u runs from 1 to 0 and v from 5 to 2, and the box must
  // sort both ranges itself.
  const FRParBox box(FRParPosition(1, 5), FRParPosition(0, 2));
  EXPECT_EQ(box.u_range().low(), 0);
  EXPECT_EQ(box.u_range().high(), 1);
  EXPECT_EQ(box.v_range().low(), 2);
  EXPECT_EQ(box.v_range().high(), 5);
  EXPECT_EQ(static_cast<double>(box.mid().u), 0.5);
  EXPECT_EQ(static_cast<double>(box.mid().v), 3.5);
  EXPECT_TRUE(FRParBox().u_range().empty());

  const FRParBox unit(FRParPosition(0, 0), FRParPosition(1, 1));
  // Containment has a small slack: overshooting by 5e-7 still counts as inside, overshooting by
  // 1e-5 does not. The overlap test below accepts the same gap.
  EXPECT_EQ(unit >> FRParPosition(1.0000005, 0), 1);
  EXPECT_EQ(unit >> FRParPosition(1.00001, 0), 0);
  EXPECT_EQ(FRParPosition(0.5, 0.5) << unit, 1);
  EXPECT_EQ(unit && FRParBox(FRParPosition(1.0000005, 0.5), FRParPosition(2, 2)), 1);
  EXPECT_EQ(unit && FRParBox(FRParPosition(1.00001, 0.5), FRParPosition(2, 2)), 0);
  EXPECT_EQ(static_cast<double>((unit + FRParVector(1, 1)).high().u), 2.0);

  // % projects the box onto a direction. The corners give 0, 0.6, -1.6 and -1.0, so the extent is
  // [-1.6, 0.6].
  const FRInterval extent =
      FRParBox(FRParPosition(0, 0), FRParPosition(1, 2)) % FRParDirection(0.6, -0.8);
  EXPECT_NEAR(extent.low(), -1.6, 1e-15);
  EXPECT_NEAR(extent.high(), 0.6, 1e-15);
}

TEST(GeometryRecords, Defaults) {
  EXPECT_EQ(FRSurfParam().num_derivs(), -1);
  EXPECT_EQ(FRSurfPrinCrvts().prin_crvt1(), -1);
  EXPECT_EQ(FRSurfPrinCrvts().prin_crvt2(), -1);
  EXPECT_EQ(FRSurfParamCrvts().u_param_crvt(), -1);
  EXPECT_EQ(FRSurfParamCrvts().v_param_crvt(), -1);
  EXPECT_EQ(FRCoedgeParam().valid(), 0);
  EXPECT_EQ(FRCoedgeCrvt().valid(), 0);
  EXPECT_EQ(FRCoedgeCrvt().PrincipalCurvature1(), -1);
  EXPECT_EQ(FRCurveParam().param(), 0);

  // An unfilled record still answers 2 for its parametric direction, so that value means nothing
  // until valid() has been checked.
  const FRCoedgeParam unfilled;
  EXPECT_TRUE(unfilled.UDirection() == FRNullVector);
  EXPECT_TRUE(unfilled.ParametricTangent() == FRNullVector);
  EXPECT_EQ(unfilled.GetParametricUV(), 2);
}

TEST(GeometryRecords, DerivativeAndCurvatureAccessors) {
  // The fourth argument is the vv derivative and the fifth the uv one. An index past the end, such
  // as 5, falls back to the v derivative.
  const FRSurfDerivs d(FRVector(1, 0, 0), FRVector(2, 0, 0), FRVector(3, 0, 0), FRVector(4, 0, 0),
                       FRVector(5, 0, 0));
  EXPECT_EQ(d.deriv(0).x(), 1);
  EXPECT_EQ(d.deriv(1).x(), 2);
  EXPECT_EQ(d.deriv(5).x(), 2);
  EXPECT_EQ(d.deriv_uv().x(), 5);
  EXPECT_EQ(d.deriv_vv().x(), 4);

  const FRSurfParamCrvts pc(0.1, 0.2);
  EXPECT_EQ(pc.uv_param_crvt(0), 0.1);
  EXPECT_EQ(pc.uv_param_crvt(3), 0.2);

  // Curvature 0.5 lies along x and 2.0 along y. The tangent is y, so the second principal
  // direction is the along one and the first is across.
  const FRSurfPrinCrvts pr(0.5, FRXAxis, 2.0, FRYAxis);
  const FRCoedgeCrvt c(FRPosition(1, 2, 3), FRYAxis, pr);
  EXPECT_EQ(c.valid(), 1);
  EXPECT_EQ(c.PrincipalCurvature(1), 0.5);
  EXPECT_EQ(c.PrincipalCurvature(0), 2.0);
  EXPECT_EQ(c.PrincipalCurvature(2), 2.0);
  EXPECT_EQ(c.GetPrincipal(), 2);
  EXPECT_EQ(c.AlongCurvature(), 2.0);
  EXPECT_EQ(c.AcrossCurvature(), 0.5);
  EXPECT_TRUE(c.AcrossPrincipalDirection() == FRXAxis);

  const FRCoedgeCrvt along_first(FRPosition(), FRUnitVector(1, 0.2, 0), pr);
  EXPECT_EQ(along_first.GetPrincipal(), 1);
  EXPECT_TRUE(along_first.AlongPrincipalDirection() == FRXAxis);
  // At 45 degrees both directions match equally well, and the second one wins.
  const FRCoedgeCrvt tie(FRPosition(), FRUnitVector(1, 1, 0), pr);
  EXPECT_EQ(tie.GetPrincipal(), 2);
}

// A face whose u derivative runs along x (length 3) and v derivative along y (length 5).
FRCoedgeParam CoedgeOnPlane(const FRUnitVector& tangent) {
  const FRSurfDerivs derivs(FRVector(3, 0, 0), FRVector(0, 5, 0), FRVector(), FRVector(),
                            FRVector());
  const FRSurfParam surf(FRParPosition(0.25, 0.75), FRPosition(), FRZAxis, 1, derivs);
  // The curve point (1, 1, 0) differs from the surface point at the origin, so the point() check
  // shows which of the two the record returns.
  return FRCoedgeParam(FRCurveParam(0.0, FRPosition(1, 1, 0), tangent), surf);
}

TEST(GeometryRecords, CoedgeParametricDirection) {
  struct Case {
    const char* name;
    FRUnitVector tangent;
    int uv;
    bool along_u;
  };
  const Case kCases[] = {
      {"along u", FRUnitVector(1, 0.1, 0), 1, true},
      {"against u", -FRXAxis, -1, true},
      {"along v", FRUnitVector(0.1, 1, 0), 2, false},
      {"against v", FRUnitVector(0.2, -1, 0), -2, false},
      {"45 degrees ties to v", FRUnitVector(1, 1, 0), 2, false},
  };
  for (const Case& c : kCases) {
    const FRCoedgeParam cp = CoedgeOnPlane(c.tangent);
    EXPECT_EQ(cp.valid(), 1) << c.name;
    EXPECT_EQ(cp.GetParametricUV(), c.uv) << c.name;
    // The sign lives in GetParametricUV alone: "against u" gives -1, yet the along direction is
    // still +x, at unit length although the derivative has length 3.
    EXPECT_TRUE(cp.AlongUVDeriv() == (c.along_u ? FRXAxis : FRYAxis)) << c.name;
    EXPECT_TRUE(cp.AcrossUVDeriv() == (c.along_u ? FRYAxis : FRXAxis)) << c.name;
  }
  const FRCoedgeParam cp = CoedgeOnPlane(FRUnitVector(3, 4, 0));
  EXPECT_TRUE(cp.ParametricTangent() == FRVector(0.6, 0.8, 0));
  EXPECT_EQ(cp.ParamU(), 0.25);
  EXPECT_EQ(cp.ParamV(), 0.75);
  EXPECT_TRUE(cp.normal() == FRZAxis);
  EXPECT_TRUE(cp.point() == FRPosition(1, 1, 0));
}

}  // namespace
