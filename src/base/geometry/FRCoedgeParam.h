#pragma once

// A coedge evaluated at a point together with its face's surface there, and the face's
// curvature along a coedge. Both decide whether the coedge runs along the u or the v
// direction of the face, or along which principal curvature.

#include "base/FRExport.h"
#include "base/geometry/FRCurveParam.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRSurfParam.h"
#include "base/geometry/FRVector.h"

class FR_API FRCoedgeParam {
 public:
  FRCoedgeParam() = default;
  // Copies both records and marks this one valid.
  FRCoedgeParam(const FRCurveParam& curve, const FRSurfParam& surf)
      : m_valid(1), m_curve(curve), m_surf(surf) {}

  int valid() const { return m_valid; }
  const FRPosition& point() const { return m_curve.point(); }
  const FRUnitVector& tangent() const { return m_curve.tangent(); }
  const FRUnitVector& normal() const { return m_surf.normal(); }
  double ParamU() const { return m_surf.param().u; }
  double ParamV() const { return m_surf.param().v; }
  // The normalised first derivatives of the surface; zero when not evaluated.
  FRUnitVector UDirection() const;
  FRUnitVector VDirection() const;

  // The tangent expressed in the face's parameter directions: normalise(a, b, 0) with
  // a, b the tangent's dot products with UDirection and VDirection.
  FRUnitVector ParametricTangent() const;
  // 1 when the coedge runs along u, 2 along v (ties go to v), negative when it runs
  // against that direction.
  int GetParametricUV() const;
  FRUnitVector AlongUVDeriv() const;
  FRUnitVector AcrossUVDeriv() const;

 private:
  int m_valid = 0;
  FRCurveParam m_curve;
  FRSurfParam m_surf;
};

class FR_API FRCoedgeCrvt {
 public:
  FRCoedgeCrvt() = default;
  // Marks this record valid.
  FRCoedgeCrvt(const FRPosition& point, const FRUnitVector& tangent, const FRSurfPrinCrvts& crvts)
      : m_point(point), m_tangent(tangent), m_valid(1), m_crvts(crvts) {}

  int valid() const { return m_valid; }
  const FRPosition& point() const { return m_point; }
  const FRUnitVector& tangent() const { return m_tangent; }
  double PrincipalCurvature1() const { return m_crvts.prin_crvt1(); }
  double PrincipalCurvature2() const { return m_crvts.prin_crvt2(); }
  const FRUnitVector& PrincipalDirection1() const { return m_crvts.prin_axis1(); }
  const FRUnitVector& PrincipalDirection2() const { return m_crvts.prin_axis2(); }
  // The first curvature for 1, the second for any other i.
  double PrincipalCurvature(int i) const {
    return i == 1 ? PrincipalCurvature1() : PrincipalCurvature2();
  }

  // 1 or 2: the principal direction closer to the tangent, ties going to the second.
  int GetPrincipal() const;
  FRUnitVector AlongPrincipalDirection() const;
  FRUnitVector AcrossPrincipalDirection() const;
  double AlongCurvature() const;
  double AcrossCurvature() const;

 private:
  FRPosition m_point;
  FRUnitVector m_tangent;
  int m_valid = 0;
  FRSurfPrinCrvts m_crvts;
};
