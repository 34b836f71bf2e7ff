#pragma once

// Records of a surface evaluated at a parameter point: derivatives, principal and
// parameter-direction curvatures. A curvature of -1 or a derivative count of -1 marks a
// record that was not filled.

#include "base/FRExport.h"
#include "base/geometry/FRParPosition.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"

class FR_API FRSurfDerivs {
 public:
  FRSurfDerivs() = default;
  FRSurfDerivs(const FRVector& du, const FRVector& dv, const FRVector& duu, const FRVector& dvv,
               const FRVector& duv)
      : m_du(du), m_dv(dv), m_duu(duu), m_dvv(dvv), m_duv(duv) {}

  const FRVector& deriv_u() const { return m_du; }
  const FRVector& deriv_v() const { return m_dv; }
  const FRVector& deriv_uu() const { return m_duu; }
  const FRVector& deriv_vv() const { return m_dvv; }
  const FRVector& deriv_uv() const { return m_duv; }
  // The u derivative for 0, the v derivative for any other i.
  const FRVector& deriv(int i) const { return i == 0 ? m_du : m_dv; }

 private:
  FRVector m_du;
  FRVector m_dv;
  FRVector m_duu;
  FRVector m_dvv;
  FRVector m_duv;
};

class FR_API FRSurfPrinCrvts {
 public:
  FRSurfPrinCrvts() = default;
  // Curvature first, then its direction, for each of the two.
  FRSurfPrinCrvts(double k1, const FRUnitVector& d1, double k2, const FRUnitVector& d2)
      : m_axis1(d1), m_crvt1(k1), m_axis2(d2), m_crvt2(k2) {}

  const FRUnitVector& prin_axis1() const { return m_axis1; }
  double prin_crvt1() const { return m_crvt1; }
  const FRUnitVector& prin_axis2() const { return m_axis2; }
  double prin_crvt2() const { return m_crvt2; }

 private:
  FRUnitVector m_axis1;
  double m_crvt1 = -1.0;
  FRUnitVector m_axis2;
  double m_crvt2 = -1.0;
};

class FR_API FRSurfParamCrvts {
 public:
  FRSurfParamCrvts() = default;
  FRSurfParamCrvts(double u, double v) : m_u(u), m_v(v) {}

  double u_param_crvt() const { return m_u; }
  double v_param_crvt() const { return m_v; }
  // The v curvature for any non-zero i, the u curvature for 0.
  double uv_param_crvt(int i) const { return i != 0 ? m_v : m_u; }

 private:
  double m_u = -1.0;
  double m_v = -1.0;
};

class FR_API FRSurfParam {
 public:
  FRSurfParam() = default;
  // The count of derivative orders comes before the derivatives: -1 nothing evaluated,
  // 0 point and normal, 1 first derivatives, 2 second derivatives as well.
  FRSurfParam(const FRParPosition& param, const FRPosition& point, const FRUnitVector& normal,
              int num_derivs, const FRSurfDerivs& derivs)
      : m_param(param),
        m_point(point),
        m_normal(normal),
        m_derivs(derivs),
        m_num_derivs(num_derivs) {}

  const FRParPosition& param() const { return m_param; }
  const FRPosition& point() const { return m_point; }
  const FRUnitVector& normal() const { return m_normal; }
  const FRSurfDerivs& derivs() const { return m_derivs; }
  int num_derivs() const { return m_num_derivs; }

 private:
  FRParPosition m_param;
  FRPosition m_point;
  FRUnitVector m_normal;
  FRSurfDerivs m_derivs;
  int m_num_derivs = -1;
};
