#pragma once

// Surfaces and curves given by formulas, with exact derivatives, for running the analytic
// recognisers without a kernel. Every expected value in the tests comes from the formulas'
// parameters.

#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "simplify/detail/SimSources.h"
#include "simplify/sr/SrSurface.h"
#include "simplify/sr/SrTraits.h"

#include <cmath>
#include <functional>
#include <string>

namespace fr::simplify::test {

// The point and derivatives Su, Sv, Suu, Svv, Suv at (u, v).
struct SurfacePoint {
  FRPosition p;
  FRVector su, sv, suu, svv, suv;
};

class FormulaSurface : public SrSurfaceTrait {
 public:
  using Formula = std::function<SurfacePoint(double u, double v)>;
  FormulaSurface(Formula f, double u0, double u1, double v0, double v1)
      : m_f(std::move(f)), m_low{u0, v0}, m_high{u1, v1} {}

  int Evaluate(const double uv[2], FRPosition& point, int* count, FRVector& su, FRVector& sv,
               FRVector& suu, FRVector& svv, FRVector& suv) override {
    ++evaluations;
    if (failEvaluation) return 1;
    const SurfacePoint s = m_f(uv[0], uv[1]);
    point = s.p;
    su = s.su;
    sv = s.sv;
    suu = s.suu;
    svv = s.svv;
    suv = s.suv;
    if (count) *count = derivativeOrders;
    return 0;
  }
  int GetParameterBox(double low[2], double high[2]) override {
    if (failBox) return 1;
    low[0] = m_low[0];
    low[1] = m_low[1];
    high[0] = m_high[0];
    high[1] = m_high[1];
    return 0;
  }

  int evaluations = 0;
  int derivativeOrders = 2;
  bool failBox = false;
  bool failEvaluation = false;

 private:
  Formula m_f;
  double m_low[2];
  double m_high[2];
};

// Derivatives of a point formula by central differences, for surfaces whose exact
// derivatives are long to write: accurate to about 1e-9, far inside the tolerances.
inline SurfacePoint Differentiate(const std::function<FRPosition(double, double)>& f, double u,
                                  double v) {
  const double h1 = 1e-6, h2 = 1e-4;
  SurfacePoint s;
  s.p = f(u, v);
  s.su = (f(u + h1, v) - f(u - h1, v)) / (2 * h1);
  s.sv = (f(u, v + h1) - f(u, v - h1)) / (2 * h1);
  s.suu = ((f(u + h2, v) - s.p) - (s.p - f(u - h2, v))) / (h2 * h2);
  s.svv = ((f(u, v + h2) - s.p) - (s.p - f(u, v - h2))) / (h2 * h2);
  s.suv = ((f(u + h2, v + h2) - f(u + h2, v - h2)) - (f(u - h2, v + h2) - f(u - h2, v - h2))) /
          (4 * h2 * h2);
  return s;
}

// z = bend * u^2 over the unit square: a plane when bend is 0.
inline FormulaSurface BentPlane(double bend) {
  return FormulaSurface(
      [bend](double u, double v) {
        return SurfacePoint{FRPosition(u, v, bend * u * u),
                            FRVector(1, 0, 2 * bend * u),
                            FRVector(0, 1, 0),
                            FRVector(0, 0, 2 * bend),
                            FRVector(),
                            FRVector()};
      },
      0.0, 1.0, 0.0, 1.0);
}

// z = bend (u^2 - v^2) over the unit square: a saddle, of none of the kinds.
inline FormulaSurface Saddle(double bend) {
  auto at = [bend](double u, double v) { return FRPosition(u, v, bend * (u * u - v * v)); };
  return FormulaSurface([at](double u, double v) { return Differentiate(at, u, v); }, 0.0, 1.0, 0.0,
                        1.0);
}

// Radius r about the z axis, u the angle, v the height.
inline FormulaSurface Cylinder(double r, double u0, double u1, double v0, double v1) {
  return FormulaSurface(
      [r](double u, double v) {
        const double c = std::cos(u), s = std::sin(u);
        return SurfacePoint{FRPosition(r * c, r * s, v),
                            FRVector(-r * s, r * c, 0),
                            FRVector(0, 0, 1),
                            FRVector(-r * c, -r * s, 0),
                            FRVector(),
                            FRVector()};
      },
      u0, u1, v0, v1);
}

// Apex at the origin, axis +z, half-angle alpha; u the angle, v the distance from the apex
// along the ruling. With flip the parameters are exchanged, which turns the normals from
// outward (away from the axis) to inward.
inline FormulaSurface Cone(double alpha, double v0, double v1, bool flip = false) {
  const double sa = std::sin(alpha), ca = std::cos(alpha);
  auto at = [sa, ca](double u, double v) {
    const double c = std::cos(u), s = std::sin(u);
    return SurfacePoint{FRPosition(v * sa * c, v * sa * s, v * ca),
                        FRVector(-v * sa * s, v * sa * c, 0),
                        FRVector(sa * c, sa * s, ca),
                        FRVector(-v * sa * c, -v * sa * s, 0),
                        FRVector(),
                        FRVector(-sa * s, sa * c, 0)};
  };
  if (!flip) return FormulaSurface(at, 0.0, 5.0, v0, v1);
  return FormulaSurface(
      [at](double a, double b) {
        const SurfacePoint s = at(b, a);
        return SurfacePoint{s.p, s.sv, s.su, s.svv, s.suu, s.suv};
      },
      v0, v1, 0.0, 5.0);
}

// Centre c, radius r; u the longitude over [0, 2 pi], v the latitude from pole to pole.
inline FormulaSurface Sphere(const FRPosition& c, double r) {
  return FormulaSurface(
      [c, r](double u, double v) {
        const double cu = std::cos(u), su = std::sin(u), cv = std::cos(v), sv = std::sin(v);
        return SurfacePoint{
            c + FRVector(r * cv * cu, r * cv * su, r * sv), FRVector(-r * cv * su, r * cv * cu, 0),
            FRVector(-r * sv * cu, -r * sv * su, r * cv),   FRVector(-r * cv * cu, -r * cv * su, 0),
            FRVector(-r * cv * cu, -r * cv * su, -r * sv),  FRVector(r * sv * su, -r * sv * cu, 0)};
      },
      0.0, 2.0 * M_PI, -M_PI / 2.0, M_PI / 2.0);
}

// Major radius R about the z axis, tube radius r; u round the axis, v round the tube.
inline FormulaSurface Torus(double R, double r) {
  return FormulaSurface(
      [R, r](double u, double v) {
        const double cu = std::cos(u), su = std::sin(u), cv = std::cos(v), sv = std::sin(v);
        const double rho = R + r * cv;
        return SurfacePoint{
            FRPosition(rho * cu, rho * su, r * sv),        FRVector(-rho * su, rho * cu, 0),
            FRVector(-r * sv * cu, -r * sv * su, r * cv),  FRVector(-rho * cu, -rho * su, 0),
            FRVector(-r * cv * cu, -r * cv * su, -r * sv), FRVector(r * sv * su, -r * sv * cu, 0)};
      },
      0.0, 2.0 * M_PI, 0.0, 2.0 * M_PI);
}

// The plane curve (u, k u^2, 0) swept along z, leaning out of its plane by the draft angle
// (radians) along the curve's in-plane normal: all normals at one angle to z.
inline FormulaSurface DraftedParabola(double k, double draft) {
  const double t = std::tan(draft);
  auto at = [k, t](double u, double v) {
    const double w = std::sqrt(1 + 4 * k * k * u * u);
    const FRVector inPlaneNormal(-2 * k * u / w, 1 / w, 0);
    return FRPosition(u, k * u * u, 0) + v * (FRVector(0, 0, 1) + t * inPlaneNormal);
  };
  return FormulaSurface([at](double u, double v) { return Differentiate(at, u, v); }, -1.0, 1.0,
                        0.0, 1.0);
}

// The profile (rho(v), z = v) with rho = 2 + 0.3 v^2 spun about the z axis; u the angle.
inline FormulaSurface SpunProfile() {
  auto at = [](double u, double v) {
    const double rho = 2.0 + 0.3 * v * v;
    return FRPosition(rho * std::cos(u), rho * std::sin(u), v);
  };
  return FormulaSurface([at](double u, double v) { return Differentiate(at, u, v); }, 0.0, 5.0,
                        -1.0, 1.0);
}

// The answers to the modeler's six questions in its order (plane, cone, sphere, torus,
// revolution, extrusion): 'y' for yes (0), '.' for no.
inline std::string KindAnswers(SrSurface& s) {
  std::string a;
  for (int r :
       {s.IsPlane(), s.IsCone(), s.IsSphere(), s.IsTorus(), s.IsRevolution(), s.IsExtrusion()}) {
    a += r == 0 ? 'y' : '.';
  }
  return a;
}

// Curves.
class FormulaCurve : public SrCurveTrait {
 public:
  using Formula = std::function<FRPosition(double t)>;
  FormulaCurve(Formula f, double t0, double t1) : m_f(std::move(f)), m_t0(t0), m_t1(t1) {}

  int Evaluate(double t, FRPosition& point, FRVector& first, FRVector& second,
               int* count) override {
    point = m_f(t);
    // Central differences are enough: the curve recogniser fits points only.
    const double h = 1e-5;
    first = (m_f(t + h) - m_f(t - h)) / (2 * h);
    second = ((m_f(t + h) - point) - (point - m_f(t - h))) / (h * h);
    if (count) *count = 2;
    return 0;
  }
  int GetParameterRange(double* start, double* end) override {
    *start = m_t0;
    *end = m_t1;
    return 0;
  }

 private:
  Formula m_f;
  double m_t0, m_t1;
};

// The same formulas as the spline tests read them: a box and points with unit normals.
class FormulaSource : public SimSurfaceSource {
 public:
  explicit FormulaSource(FormulaSurface& surface) : m_surface(surface) {}
  bool GetBox(FRParBox& box) override {
    double lo[2], hi[2];
    if (m_surface.GetParameterBox(lo, hi) != 0) return false;
    box = FRParBox(FRParPosition(lo[0], lo[1]), FRParPosition(hi[0], hi[1]));
    return true;
  }
  bool Evaluate(double u, double v, FRPosition& point, FRUnitVector& normal) override {
    const double uv[2] = {u, v};
    FRVector su, sv, suu, svv, suv;
    if (m_surface.Evaluate(uv, point, nullptr, su, sv, suu, svv, suv) != 0) return false;
    normal = normalise(su * sv);
    return true;
  }

 private:
  FormulaSurface& m_surface;
};

class FormulaCurveSource : public SimCurveSource {
 public:
  FormulaCurveSource(FormulaCurve::Formula f, double t0, double t1)
      : m_f(std::move(f)), m_t0(t0), m_t1(t1) {}
  bool GetEnds(double& t0, double& t1, FRPosition& start, FRPosition& end) override {
    t0 = m_t0;
    t1 = m_t1;
    start = m_f(m_t0);
    end = m_f(m_t1);
    return true;
  }
  bool Evaluate(double t, FRPosition& point) override {
    ++evaluations;
    if (evaluations == failAt) return false;
    point = m_f(t);
    return true;
  }
  int evaluations = 0;
  int failAt = -1;

 private:
  FormulaCurve::Formula m_f;
  double m_t0, m_t1;
};

}  // namespace fr::simplify::test
