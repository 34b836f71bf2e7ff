// Surface queries: standard forms, parameter boxes, evaluation with derivatives, normals and
// curvatures, and parameters of points.

#include "kernel/occt/Api.h"
#include "kernel/occt/Convert.h"
#include "kernel/occt/GeomQuery.h"
#include "kernel/pk_geometry.h"

#include <GeomConvert.hxx>
#include <GeomLProp_SLProps.hxx>
#include <GeomLib.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_BezierSurface.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Plane.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <Precision.hxx>
#include <gp_Pnt2d.hxx>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

using namespace fr::kernel;
using namespace fr::kernel::occt;

namespace {

// Highest derivative order in u or v the evaluator answers.
constexpr int kMaxSurfaceDerivs = 8;
// Curvature below this is flat: a plane or a cylinder along its rulings.
constexpr double kCurvatureResolution = 1.0e-9;
// A first derivative this share of the other is nought (a collapsed side of the patch), and
// derivatives whose angle has this sine are parallel: neither gives a normal.
constexpr double kSingularShare = 1.0e-9;
constexpr double kParallelSine = 1.0e-9;

bool finiteUv(const PK_UV_t& uv) {
  return std::isfinite(uv.param[0]) && std::isfinite(uv.param[1]);
}

// The unit surface normal (Su x Sv), found from higher derivatives where the first ones are
// parallel (a sphere's pole); false at a point without one (a cone's apex).
bool unitNormal(const Handle(Geom_Surface) & surface, double u, double v, gp_Dir& normal) {
  // NormEstim answers 0 for a regular point and 1 for a singular one it resolved.
  if (GeomLib::NormEstim(surface, gp_Pnt2d(u, v), Precision::Confusion(), normal) <= 1) {
    return true;
  }
  // It holds |Su x Sv| against a length: on a small surface in metres a patch narrowing to a
  // point (a thread's run-out) falls under it well before its derivatives turn parallel.
  gp_Pnt p;
  gp_Vec du, dv;
  surface->D1(u, v, p, du, dv);
  const double a = du.Magnitude(), b = dv.Magnitude();
  const gp_Vec cross = du.Crossed(dv);
  if (std::min(a, b) <= kSingularShare * std::max(a, b) ||
      cross.Magnitude() <= kParallelSine * a * b) {
    return false;
  }
  normal = gp_Dir(cross);
  return true;
}

Handle(Geom_BSplineSurface) clampedBSpline(const Handle(Geom_Surface) & surface) {
  Handle(Geom_BSplineSurface) bs = Handle(Geom_BSplineSurface)::DownCast(surface);
  if (bs.IsNull()) {
    if (!surface->IsKind(STANDARD_TYPE(Geom_BezierSurface))) return bs;
    bs = GeomConvert::SurfaceToBSplineSurface(surface);
  } else {
    bs = Handle(Geom_BSplineSurface)::DownCast(bs->Copy());
  }
  if (bs->IsUPeriodic()) bs->SetUNotPeriodic();
  if (bs->IsVPeriodic()) bs->SetVNotPeriodic();
  return bs;
}

void knotsOf(const TColStd_Array1OfReal& knots, const TColStd_Array1OfInteger& mults,
             std::vector<double>& knot, std::vector<int>& mult) {
  for (int i = knots.Lower(); i <= knots.Upper(); ++i) {
    knot.push_back(knots(i));
    mult.push_back(mults(i));
  }
}

}  // namespace

PK_ERROR_code_t PK_PLANE_ask(PK_PLANE_t plane, PK_PLANE_sf_t* plane_sf) {
  return askGeometry<Geom_Plane>(plane, plane_sf, [&](const Geom_Plane& p) {
    plane_sf->basis_set = fromAx2(p.Position().Ax2());
    return PK_ERROR_no_errors;
  });
}

PK_ERROR_code_t PK_CYL_ask(PK_CYL_t cyl, PK_CYL_sf_t* cyl_sf) {
  return askGeometry<Geom_CylindricalSurface>(cyl, cyl_sf, [&](const Geom_CylindricalSurface& c) {
    cyl_sf->basis_set = fromAx2(c.Position().Ax2());
    cyl_sf->radius = c.Radius();
    return PK_ERROR_no_errors;
  });
}

PK_ERROR_code_t PK_CONE_ask(PK_CONE_t cone, PK_CONE_sf_t* cone_sf) {
  return askGeometry<Geom_ConicalSurface>(cone, cone_sf, [&](const Geom_ConicalSurface& c) {
    // One form for every cone: the half-angle positive, the axis towards growing radius.
    // The radius at the location does not depend on the axis's sense.
    gp_Ax2 frame = c.Position().Ax2();
    double angle = c.SemiAngle();
    if (angle < 0) {
      frame = gp_Ax2(frame.Location(), frame.Direction().Reversed(), frame.XDirection());
      angle = -angle;
    }
    cone_sf->basis_set = fromAx2(frame);
    cone_sf->radius = c.RefRadius();
    cone_sf->semi_angle = angle;
    return PK_ERROR_no_errors;
  });
}

PK_ERROR_code_t PK_SPHERE_ask(PK_SPHERE_t sphere, PK_SPHERE_sf_t* sphere_sf) {
  return askGeometry<Geom_SphericalSurface>(sphere, sphere_sf, [&](const Geom_SphericalSurface& s) {
    sphere_sf->basis_set = fromAx2(s.Position().Ax2());
    sphere_sf->radius = s.Radius();
    return PK_ERROR_no_errors;
  });
}

PK_ERROR_code_t PK_TORUS_ask(PK_TORUS_t torus, PK_TORUS_sf_t* torus_sf) {
  return askGeometry<Geom_ToroidalSurface>(torus, torus_sf, [&](const Geom_ToroidalSurface& t) {
    torus_sf->basis_set = fromAx2(t.Position().Ax2());
    torus_sf->major_radius = t.MajorRadius();
    torus_sf->minor_radius = t.MinorRadius();
    return PK_ERROR_no_errors;
  });
}

PK_ERROR_code_t PK_BSURF_ask(PK_BSURF_t bsurf, PK_BSURF_sf_t* bsurf_sf) {
  return guarded([&] {
    if (!bsurf_sf) return PK_ERROR_null_arg;
    Handle(Geom_Surface) surface;
    const PK_ERROR_code_t err = surfaceOf(bsurf, surface);
    if (err != PK_ERROR_no_errors) return err;
    const Handle(Geom_BSplineSurface) bs = clampedBSpline(surface);
    if (bs.IsNull()) return PK_ERROR_wrong_class;
    const bool rational = bs->IsURational() || bs->IsVRational();
    const int dim = rational ? 4 : 3;
    const int nu = bs->NbUPoles(), nv = bs->NbVPoles();
    std::vector<double> vertex;
    vertex.reserve(static_cast<size_t>(nu) * nv * dim);
    for (int j = 1; j <= nv; ++j) {
      for (int i = 1; i <= nu; ++i) {
        const gp_Pnt p = bs->Pole(i, j);
        const double w = rational ? bs->Weight(i, j) : 1.0;
        vertex.insert(vertex.end(), {p.X() * w, p.Y() * w, p.Z() * w});
        if (rational) vertex.push_back(w);
      }
    }
    std::vector<double> uKnot, vKnot;
    std::vector<int> uMult, vMult;
    knotsOf(bs->UKnots(), bs->UMultiplicities(), uKnot, uMult);
    knotsOf(bs->VKnots(), bs->VMultiplicities(), vKnot, vMult);
    std::vector<void*> out;
    try {
      out.push_back(handOut(vertex));
      out.push_back(handOut(uKnot));
      out.push_back(handOut(uMult));
      out.push_back(handOut(vKnot));
      out.push_back(handOut(vMult));
    } catch (...) {
      for (void* p : out) std::free(p);
      throw;
    }
    bsurf_sf->u_degree = bs->UDegree();
    bsurf_sf->v_degree = bs->VDegree();
    bsurf_sf->n_u_vertices = nu;
    bsurf_sf->n_v_vertices = nv;
    bsurf_sf->vertex_dim = dim;
    bsurf_sf->is_rational = rational ? PK_LOGICAL_true : PK_LOGICAL_false;
    bsurf_sf->vertex = static_cast<double*>(out[0]);
    bsurf_sf->is_u_periodic = PK_LOGICAL_false;
    bsurf_sf->is_v_periodic = PK_LOGICAL_false;
    bsurf_sf->n_u_knots = static_cast<int>(uKnot.size());
    bsurf_sf->u_knot = static_cast<double*>(out[1]);
    bsurf_sf->u_knot_mult = static_cast<int*>(out[2]);
    bsurf_sf->n_v_knots = static_cast<int>(vKnot.size());
    bsurf_sf->v_knot = static_cast<double*>(out[3]);
    bsurf_sf->v_knot_mult = static_cast<int*>(out[4]);
    return PK_ERROR_no_errors;
  });
}

PK_ERROR_code_t PK_SURF_ask_uvbox(PK_SURF_t surf, PK_UVBOX_t* uvbox) {
  return guarded([&] {
    if (!uvbox) return PK_ERROR_null_arg;
    Handle(Geom_Surface) surface;
    const PK_ERROR_code_t err = surfaceOf(surf, surface);
    if (err != PK_ERROR_no_errors) return err;
    double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    surface->Bounds(u0, u1, v0, v1);
    auto held = [](double value) {
      return Precision::IsInfinite(value) ? std::copysign(kUnbounded, value) : value;
    };
    *uvbox = PK_UVBOX_t{{held(u0), held(v0), held(u1), held(v1)}};
    return PK_ERROR_no_errors;
  });
}

PK_ERROR_code_t PK_SURF_eval_with_normal(PK_SURF_t surf, PK_UV_t uv, int n_u_derivs, int n_v_derivs,
                                         PK_LOGICAL_t triangular, PK_VECTOR_t* p,
                                         PK_VECTOR_t* normal) {
  return guarded([&] {
    if (!p) return PK_ERROR_null_arg;
    // The triangular layout is not offered: the rectangular one holds every entry it would.
    if (triangular || n_u_derivs < 0 || n_v_derivs < 0 || n_u_derivs > kMaxSurfaceDerivs ||
        n_v_derivs > kMaxSurfaceDerivs || !finiteUv(uv)) {
      return PK_ERROR_bad_value;
    }
    Handle(Geom_Surface) surface;
    const PK_ERROR_code_t err = surfaceOf(surf, surface);
    if (err != PK_ERROR_no_errors) return err;
    const double u = uv.param[0], v = uv.param[1];
    const int stride = n_u_derivs + 1;
    std::vector<PK_VECTOR_t> values(static_cast<size_t>(stride) * (n_v_derivs + 1));
    for (int j = 0; j <= n_v_derivs; ++j) {
      for (int i = 0; i <= n_u_derivs; ++i) {
        values[j * stride + i] =
            i + j == 0 ? toVector(surface->Value(u, v)) : toVector(surface->DN(u, v, i, j));
      }
    }
    gp_Dir n;
    if (normal && !unitNormal(surface, u, v, n)) return PK_ERROR_bad_value;
    std::copy(values.begin(), values.end(), p);
    if (normal) *normal = toVector(n);
    return PK_ERROR_no_errors;
  });
}

PK_ERROR_code_t PK_SURF_eval_curvature(PK_SURF_t surf, PK_UV_t uv, PK_VECTOR_t* normal,
                                       PK_VECTOR_t* principal_direction_1,
                                       PK_VECTOR_t* principal_direction_2,
                                       double* principal_curvature_1,
                                       double* principal_curvature_2) {
  return guarded([&] {
    if (!normal || !principal_direction_1 || !principal_direction_2 || !principal_curvature_1 ||
        !principal_curvature_2) {
      return PK_ERROR_null_arg;
    }
    if (!finiteUv(uv)) return PK_ERROR_bad_value;
    Handle(Geom_Surface) surface;
    const PK_ERROR_code_t err = surfaceOf(surf, surface);
    if (err != PK_ERROR_no_errors) return err;
    const double u = uv.param[0], v = uv.param[1];
    GeomLProp_SLProps props(surface, u, v, 2, kCurvatureResolution);
    if (!props.IsNormalDefined() || !props.IsCurvatureDefined()) return PK_ERROR_bad_value;
    const gp_Dir n = props.Normal();
    gp_Dir dMax, dMin;
    if (props.IsUmbilic()) {
      // Every direction is principal; take the u direction and the one across it.
      dMax = gp_Dir(props.D1U());
      dMin = n.Crossed(dMax);
    } else {
      props.CurvatureDirections(dMax, dMin);
    }
    // The modelling library counts curvature positive where the surface bends towards its
    // normal; the kernel the other way (a sphere with outward normal has +1/R). The larger
    // curvature in the kernel's sign comes first.
    *normal = toVector(n);
    *principal_direction_1 = toVector(dMin);
    *principal_direction_2 = toVector(dMax);
    *principal_curvature_1 = -props.MinCurvature();
    *principal_curvature_2 = -props.MaxCurvature();
    return PK_ERROR_no_errors;
  });
}

PK_ERROR_code_t PK_SURF_parameterise_vector(PK_SURF_t surf, PK_VECTOR_t vector, PK_UV_t* uv) {
  return guarded([&] {
    if (!uv) return PK_ERROR_null_arg;
    if (!finite(vector)) return PK_ERROR_bad_value;
    Handle(Geom_Surface) surface;
    const PK_ERROR_code_t err = surfaceOf(surf, surface);
    if (err != PK_ERROR_no_errors) return err;
    // A point far from every span of a spline needs no search.
    const double tolerance = onGeometryTolerance(surf);
    if (fartherFromSurface(surface, toPnt(vector), tolerance)) return PK_ERROR_not_on_geometry;
    double u = 0, v = 0, distance = 0;
    if (!nearestOnSurface(surf, surface, toPnt(vector), u, v, distance)) {
      return PK_ERROR_modeller_failure;
    }
    if (distance > tolerance) return PK_ERROR_not_on_geometry;
    *uv = PK_UV_t{{u, v}};
    return PK_ERROR_no_errors;
  });
}
