/*
 * Decides which of two surface directions a coedge's tangent follows, by comparing the sizes of
 * its dot products with both. Each class makes that choice in one method, and its along and across
 * methods branch on it, so they stay complementary. The choice is recomputed on each call.
 */
#include "base/geometry/FRCoedgeParam.h"

#include <cmath>

FRUnitVector FRCoedgeParam::UDirection() const { return normalise(m_surf.derivs().deriv_u()); }

FRUnitVector FRCoedgeParam::VDirection() const { return normalise(m_surf.derivs().deriv_v()); }

FRUnitVector FRCoedgeParam::ParametricTangent() const {
  const double a = tangent() % UDirection();
  const double b = tangent() % VDirection();
  return normalise(FRVector(a, b, 0.0));
}

int FRCoedgeParam::GetParametricUV() const {
  const FRUnitVector t = ParametricTangent();
  // Strictly less, so equal sizes fall through to v. A tangent of (-0.8, 0.6, 0) gives -1, and
  // (0.6, -0.8, 0) gives -2.
  if (std::fabs(t.y()) < std::fabs(t.x())) return t.x() < 0.0 ? -1 : 1;
  return t.y() < 0.0 ? -2 : 2;
}

FRUnitVector FRCoedgeParam::AlongUVDeriv() const {
  // The sign is dropped, so the returned direction may point against the coedge.
  return std::abs(GetParametricUV()) == 1 ? UDirection() : VDirection();
}

FRUnitVector FRCoedgeParam::AcrossUVDeriv() const {
  return std::abs(GetParametricUV()) == 1 ? VDirection() : UDirection();
}

int FRCoedgeCrvt::GetPrincipal() const {
  const double p1 = std::fabs(m_tangent % m_crvts.prin_axis1());
  const double p2 = std::fabs(m_tangent % m_crvts.prin_axis2());
  return p2 >= p1 ? 2 : 1;
}

FRUnitVector FRCoedgeCrvt::AlongPrincipalDirection() const {
  return GetPrincipal() == 1 ? PrincipalDirection1() : PrincipalDirection2();
}

FRUnitVector FRCoedgeCrvt::AcrossPrincipalDirection() const {
  return GetPrincipal() == 1 ? PrincipalDirection2() : PrincipalDirection1();
}

double FRCoedgeCrvt::AlongCurvature() const {
  return GetPrincipal() == 1 ? PrincipalCurvature1() : PrincipalCurvature2();
}

double FRCoedgeCrvt::AcrossCurvature() const {
  return GetPrincipal() == 1 ? PrincipalCurvature2() : PrincipalCurvature1();
}
