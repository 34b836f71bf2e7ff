#include "geomutil/FRSurfaceUtil.h"

#include "base/geometry/FRConstants.h"

#include <algorithm>
#include <cmath>

namespace {

// The evaluation layout holds (n + 1)^2 vectors; two derivative orders need nine.
constexpr int kMaxDerivs = 2;
constexpr int kBufferVectors = 10;

// Below this share of the longer derivative's square, Su x Sv has no direction: a pole, or
// a parameter line collapsed to a point. Relative, so that small parts (and surfaces
// parametrised on [0, 1]) keep their curvature.
constexpr double kDegenerate = 1.0e-12;

struct Forms {
  double E, F, G, e, f, g, D;
};

Forms FormsOf(const FRSurfParam& p) {
  const FRSurfDerivs& d = p.derivs();
  const FRVector& n = p.normal();
  Forms k{};
  k.E = d.deriv_u() % d.deriv_u();
  k.F = d.deriv_u() % d.deriv_v();
  k.G = d.deriv_v() % d.deriv_v();
  k.e = n % d.deriv_uu();
  k.f = n % d.deriv_uv();
  k.g = n % d.deriv_vv();
  k.D = k.E * k.G - k.F * k.F;
  return k;
}

bool Degenerate(const Forms& k) {
  const double longer = std::max(k.E, k.G);
  return longer <= 0.0 || std::fabs(k.D) <= kDegenerate * longer * longer;
}

// The curvature of one parameter line, signed against Su x Sv.
double LineCurvature(const FRVector& d1, const FRVector& d2, double length2, const FRVector& su,
                     const FRVector& sv) {
  if (d1.len() <= FR_RESABS) return 0.0;
  const FRVector c = ((d1 * d2) * d1) / (length2 * length2);
  const double k = c.len();
  return ((su * sv) % c) < 0.0 ? -k : k;
}

}  // namespace

void FRSurfaceUtil::GetSurfaceParam(MOD_SURFACE surface, int numDerivs, const FRParPosition& uv,
                                    FRSurfParam* out) {
  if (!out) return;
  FRPosition point;
  FRVector normal;
  double buffer[3 * kBufferVectors] = {};
  FRVector v[kBufferVectors];
  const bool inRange = numDerivs >= 0 && numDerivs <= kMaxDerivs;
  if (inRange && surface.evaluate(uv.u, uv.v, numDerivs, numDerivs, &point, buffer, &normal) != 0) {
    for (int i = 0; i < kBufferVectors; ++i) {
      v[i] = FRVector(buffer[3 * i], buffer[3 * i + 1], buffer[3 * i + 2]);
    }
  } else {
    point = FRPosition();
    normal = FRVector();
  }
  FRSurfDerivs derivs;
  if (numDerivs == 1) {
    derivs = FRSurfDerivs(v[1], v[2], FRVector(), FRVector(), FRVector());
  } else if (numDerivs == 2) {
    derivs = FRSurfDerivs(v[1], v[3], v[2], v[6], v[4]);
  }
  // The kernel's normal is unit already (or zero); it is copied, not renormalised.
  const FRUnitVector unit = FRUnitVector::FromNormalised(normal.x(), normal.y(), normal.z());
  *out = FRSurfParam(uv, point, unit, inRange ? numDerivs : 0, derivs);
}

void FRSurfaceUtil::GetPrincipalCrvts(const FRSurfParam& param, FRSurfPrinCrvts* out) const {
  if (!out || param.num_derivs() < 2) return;
  const Forms k = FormsOf(param);
  if (Degenerate(k)) return;
  // A = -(first form)^-1 (second form), acting on (cu, cv) coefficients of Su and Sv.
  const double a11 = (k.f * k.F - k.e * k.G) / k.D;
  const double a12 = (k.g * k.F - k.f * k.G) / k.D;
  const double a21 = (k.e * k.F - k.f * k.E) / k.D;
  const double a22 = (k.f * k.F - k.g * k.E) / k.D;
  // The eigenvalues are real; a discriminant below 0 is rounding. Solving with a relative
  // rather than an absolute tolerance keeps the two curvatures of a large cylinder apart.
  double disc = (a11 - a22) * (a11 - a22) + 4.0 * a12 * a21;
  if (disc < 0.0) disc = 0.0;
  const double root = std::sqrt(disc);
  const double k1 = ((a11 + a22) - root) / 2.0;
  const double k2 = ((a11 + a22) + root) / 2.0;

  const FRVector& su = param.derivs().deriv_u();
  const FRVector& sv = param.derivs().deriv_v();
  FRUnitVector axis1, axis2;
  if (std::fabs(a12) <= FR_RESABS && std::fabs(a21) <= FR_RESABS) {
    // The parameter lines are the principal directions.
    const bool uFirst = std::fabs(a11 - k1) <= std::fabs(a22 - k1);
    axis1 = normalise(uFirst ? su : sv);
    axis2 = normalise(uFirst ? sv : su);
  } else {
    auto eigenvector = [&](double kk) {
      const double r1u = a12, r1v = kk - a11;
      const double r2u = kk - a22, r2v = a21;
      const bool first = r1u * r1u + r1v * r1v >= r2u * r2u + r2v * r2v;
      const double cu = first ? r1u : r2u, cv = first ? r1v : r2v;
      return normalise(cu * su + cv * sv);
    };
    axis1 = eigenvector(k1);
    axis2 = eigenvector(k2);
  }
  *out = FRSurfPrinCrvts(k1, axis1, k2, axis2);
}

void FRSurfaceUtil::GetParamCrvts(const FRSurfParam& param, FRSurfParamCrvts* out) const {
  if (!out || param.num_derivs() < 2) return;
  const FRSurfDerivs& d = param.derivs();
  const double E = d.deriv_u() % d.deriv_u();
  const double G = d.deriv_v() % d.deriv_v();
  const double ku = LineCurvature(d.deriv_u(), d.deriv_uu(), E, d.deriv_u(), d.deriv_v());
  const double kv = LineCurvature(d.deriv_v(), d.deriv_vv(), G, d.deriv_u(), d.deriv_v());
  *out = FRSurfParamCrvts(ku, kv);
}

double FRSurfaceUtil::GetGaussianCrvt(const FRSurfParam& param) const {
  if (param.num_derivs() < 2) return 0.0;
  const Forms k = FormsOf(param);
  if (Degenerate(k)) return 0.0;
  return (k.e * k.g - k.f * k.f) / k.D;
}

double FRSurfaceUtil::GetMeanCrvt(const FRSurfParam& param) const {
  if (param.num_derivs() < 2) return 0.0;
  FRSurfPrinCrvts crvts(0.0, FRUnitVector(), 0.0, FRUnitVector());
  GetPrincipalCrvts(param, &crvts);
  return (crvts.prin_crvt1() + crvts.prin_crvt2()) / 2.0;
}
