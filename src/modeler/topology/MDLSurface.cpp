/*
 * Reads, evaluates, compares and deletes kernel surfaces through three layers of handle.
 * MDLSurface makes most of the kernel calls and reports a value with a status, MILSurface combines
 * those calls into further answers, and MOD_SURFACE reduces them to plain values and lets callers
 * pass null for many outputs they do not want. Questions at a point in space first turn the point
 * into u and v, then use the evaluators at parameters. The evaluators consult MILBodyReversed, a
 * setting outside the handle, so the same surface can give opposite normals depending on it.
 */
#include "modeler/topology/MDLSurface.h"

#include "kernel/ki.h"
#include "kernel/pk_create.h"
#include "kernel/pk_geometry.h"
#include "kernel/pk_measure.h"
#include "modeler/handles/MILControls.h"
#include "modeler/handles/detail/Kernel.h"
#include "modeler/topology/MDLCurve.h"

#include <vector>

using namespace fr::modeler::detail;

namespace {

// Cylinders and cones share one type, a cylinder being a cone of half angle zero. Code that must
// tell them apart, or recognise a B-surface among the others, has to look at the kernel's own
// token instead.
MILSurfaceType TypeOfToken(int token) {
  switch (token) {
    case PK_CLASS_plane:
      return MIL_SURFACE_PLANE;
    case PK_CLASS_cyl:
    case PK_CLASS_cone:
      return MIL_SURFACE_CONE;
    case PK_CLASS_sphere:
      return MIL_SURFACE_SPHERE;
    case PK_CLASS_torus:
      return MIL_SURFACE_TORUS;
    default:
      return MIL_SURFACE_OTHER;
  }
}

struct SurfaceDescription {
  // The kernel's class token, comparable with the PK_CLASS values and not with MILSurfaceType.
  int type = 0;
  double point[3] = {};
  double direction[3] = {};
  double reals[2] = {};
};

// The kernel's description of a surface (OUTSUR); false when it fails.
bool Describe(int surface, SurfaceDescription& d) {
  int ifail = 0;
  OUTSUR(surface, &d.type, d.point, d.direction, d.reals, &ifail);
  return ifail == 0;
}

PK_UV_t UV(double u, double v) { return PK_UV_t{{u, v}}; }

}  // namespace

MILReturn<MDLSurface> MDLSurface::Copy() const { return AskOne<MDLSurface>(*this, PK_ENTITY_copy); }

// The handle is cleared only once the kernel has deleted the surface, so after a failure it still
// refers to it.
MILReturn<int> MDLSurface::DeleteSurf() {
  const int surface = *this;
  if (surface == 0) return MILReturn<int>(0, MIL_STATUS_EMPTY_HANDLE);
  if (PK_ENTITY_delete(1, &surface) != PK_ERROR_no_errors) {
    return MILReturn<int>(0, MIL_STATUS_KERNEL_FAILED);
  }
  *this = 0;
  return MILReturn<int>(1, MIL_STATUS_OK);
}

MILReturn<int> MDLSurface::GetType(MILSurfaceType& type) const {
  // Set before any exit, so a caller that ignores the status sees "unknown" and not a stale type.
  type = MIL_SURFACE_UNKNOWN;
  const int surface = *this;
  if (surface == 0) return MILReturn<int>(0, MIL_STATUS_EMPTY_HANDLE);
  SurfaceDescription d;
  if (!Describe(surface, d)) return MILReturn<int>(0, MIL_STATUS_KERNEL_FAILED);
  type = TypeOfToken(d.type);
  return MILReturn<int>(1, MIL_STATUS_OK);
}

MILReturn<int> MDLSurface::GetParam(const FRPosition& point, double* const uv) const {
  const int surface = *this;
  if (surface == 0) return MILReturn<int>(0, MIL_STATUS_EMPTY_HANDLE);
  PK_UV_t out{};
  // A null uv is reported as a kernel failure without the kernel being called. On success uv
  // receives two doubles.
  if (!uv || PK_SURF_parameterise_vector(surface, ToPK(point), &out) != PK_ERROR_no_errors) {
    return MILReturn<int>(0, MIL_STATUS_KERNEL_FAILED);
  }
  uv[0] = out.param[0];
  uv[1] = out.param[1];
  return MILReturn<int>(1, MIL_STATUS_OK);
}

MILReturn<int> MDLSurface::EvalAtUVParam(double u, double v, FRPosition& position,
                                         FRUnitVector& normal) const {
  const int surface = *this;
  if (surface == 0) return MILReturn<int>(0, MIL_STATUS_EMPTY_HANDLE);
  // With no derivatives asked for, the kernel writes the position alone, so one vector is enough.
  PK_VECTOR_t p[1];
  PK_VECTOR_t n{};
  if (PK_SURF_eval_with_normal(surface, UV(u, v), 0, 0, PK_LOGICAL_false, p, &n) !=
      PK_ERROR_no_errors) {
    return MILReturn<int>(0, MIL_STATUS_KERNEL_FAILED);
  }
  position = ToPosition(p[0]);
  normal = ToUnit(n);
  if (MILBodyReversed()) normal = -normal;
  return MILReturn<int>(1, MIL_STATUS_OK);
}

MILReturn<int> MDLSurface::EvalDerivAtUVParam(double u, double v, FRVector& d1, FRVector& d2,
                                              FRPosition& position, FRUnitVector& normal) const {
  const int surface = *this;
  if (surface == 0) return MILReturn<int>(0, MIL_STATUS_EMPTY_HANDLE);
  // First order in both directions gives (1 + 1) * (1 + 1) = 4 vectors: position, u derivative, v
  // derivative and the mixed one. The last is not passed on, but needs its room.
  PK_VECTOR_t p[4];
  PK_VECTOR_t n{};
  if (PK_SURF_eval_with_normal(surface, UV(u, v), 1, 1, PK_LOGICAL_false, p, &n) !=
      PK_ERROR_no_errors) {
    return MILReturn<int>(0, MIL_STATUS_KERNEL_FAILED);
  }
  const bool reversed = MILBodyReversed();
  position = ToPosition(p[0]);
  d1 = ToVector(p[1]);
  d2 = ToVector(p[2]);
  normal = ToUnit(n);
  if (reversed) {
    d1 = -d1;
    d2 = -d2;
    normal = -normal;
  }
  return MILReturn<int>(1, MIL_STATUS_OK);
}

MILReturn<int> MDLSurface::Evaluate(double u, double v, int nU, int nV, FRPosition& position,
                                    FRVector* const derivatives, FRVector* normal) const {
  const bool reversed = MILBodyReversed();
  const int surface = *this;
  if (surface == 0) return MILReturn<int>(0, MIL_STATUS_EMPTY_HANDLE);
  // The local array has room for kMaxEvalVectors; counts beyond it are refused, not run.
  if (nU < 0 || nV < 0 || (nU + 1) * (nV + 1) > kMaxEvalVectors) {
    return MILReturn<int>(0, MIL_STATUS_KERNEL_FAILED);
  }
  // The vectors form a full rectangle with u running fastest. For nU = 2 and nV = 1 there are 6:
  // position, Su, Suu, Sv, Suv, Suuv.
  const int count = (nU + 1) * (nV + 1);
  PK_VECTOR_t p[kMaxEvalVectors];
  PK_VECTOR_t n{};
  if (PK_SURF_eval_with_normal(surface, UV(u, v), nU, nV, PK_LOGICAL_false, p, &n) !=
      PK_ERROR_no_errors) {
    return MILReturn<int>(0, MIL_STATUS_KERNEL_FAILED);
  }
  position = ToPosition(p[0]);
  if (derivatives) {
    // Entry 0 is the position again, so the caller's array must hold count vectors and not just
    // the derivatives.
    for (int i = 0; i < count; ++i) derivatives[i] = ToVector(p[i]);
    // Read inside out, the first derivatives turn round: Su is entry 1 and Sv entry nU + 1
    // (higher orders, asked for together, are left as the kernel gives them).
    const int k = nU > nV ? nU : nV;
    // The larger order decides: at 0 there is nothing to turn, and from 3 upwards the first
    // derivatives are also left as they come.
    if (reversed && (k == 1 || k == 2)) {
      // The guards matter when one order is zero. With nU = 0 and nV = 1, Sv itself is entry 1;
      // without the test on nU it would be negated twice and come out unchanged.
      if (nU >= 1) derivatives[1] = -derivatives[1];
      if (nV >= 1) derivatives[nU + 1] = -derivatives[nU + 1];
    }
  }
  if (normal) {
    const FRUnitVector unit = ToUnit(n);
    *normal = reversed ? FRVector(-unit) : FRVector(unit);
  }
  return MILReturn<int>(1, MIL_STATUS_OK);
}

// Only the normal follows MILBodyReversed; the principal directions and curvatures are handed on
// as the kernel gives them.
MILReturn<int> MDLSurface::EvalAtUVParam(double u, double v, FRUnitVector& direction1,
                                         double& curvature1, FRUnitVector& direction2,
                                         double& curvature2, FRUnitVector& normal) const {
  const int surface = *this;
  if (surface == 0) return MILReturn<int>(0, MIL_STATUS_EMPTY_HANDLE);
  PK_VECTOR_t n{}, d1{}, d2{};
  double k1 = 0.0, k2 = 0.0;
  if (PK_SURF_eval_curvature(surface, UV(u, v), &n, &d1, &d2, &k1, &k2) != PK_ERROR_no_errors) {
    return MILReturn<int>(0, MIL_STATUS_KERNEL_FAILED);
  }
  direction1 = ToUnit(d1);
  direction2 = ToUnit(d2);
  curvature1 = k1;
  curvature2 = k2;
  normal = ToUnit(n);
  if (MILBodyReversed()) normal = -normal;
  return MILReturn<int>(1, MIL_STATUS_OK);
}

MILReturn<int> MDLSurface::EvalAtPos(const FRPosition& point, FRUnitVector& direction1,
                                     double& curvature1, FRUnitVector& direction2,
                                     double& curvature2, FRUnitVector& normal) const {
  double uv[2] = {};
  const MILReturn<int> param = GetParam(point, uv);
  // A point that cannot be parameterised ends here with GetParam's status, leaving the outputs
  // untouched.
  if (param.GetStatus() != MIL_STATUS_OK) return param;
  return EvalAtUVParam(uv[0], uv[1], direction1, curvature1, direction2, curvature2, normal);
}

MILReturn<int> MDLSurface::GetPlaneParams(FRPosition& root, FRUnitVector& normal) const {
  MILSurfaceType type = MIL_SURFACE_UNKNOWN;
  const MILReturn<int> typed = GetType(type);
  if (typed.GetStatus() != MIL_STATUS_OK) return typed;
  // Checking the type first lets callers tell a surface of another kind from a failing kernel
  // call.
  if (type != MIL_SURFACE_PLANE) return MILReturn<int>(0, MIL_STATUS_WRONG_KIND);
  PK_PLANE_sf_t sf{};
  if (PK_PLANE_ask(*this, &sf) != PK_ERROR_no_errors) {
    return MILReturn<int>(0, MIL_STATUS_KERNEL_FAILED);
  }
  root = ToPosition(sf.basis_set.location);
  normal = ToUnit(sf.basis_set.axis);
  if (MILBodyReversed()) normal = -normal;
  return MILReturn<int>(1, MIL_STATUS_OK);
}

MILReturn<int> MDLSurface::GetConeParams(FRPosition& point, double& radius, double& halfAngle,
                                         FRUnitVector& axis) const {
  const int surface = *this;
  if (surface == 0) return MILReturn<int>(0, MIL_STATUS_EMPTY_HANDLE);
  // Uses the raw description because GetType gives one answer for cones and cylinders, while each
  // needs its own kernel query and structure.
  SurfaceDescription d;
  if (!Describe(surface, d)) return MILReturn<int>(0, MIL_STATUS_KERNEL_FAILED);
  if (d.type == PK_CLASS_cone) {
    PK_CONE_sf_t sf{};
    if (PK_CONE_ask(surface, &sf) != PK_ERROR_no_errors) {
      return MILReturn<int>(0, MIL_STATUS_KERNEL_FAILED);
    }
    point = ToPosition(sf.basis_set.location);
    axis = ToUnit(sf.basis_set.axis);
    radius = sf.radius;
    halfAngle = sf.semi_angle;
    return MILReturn<int>(1, MIL_STATUS_OK);
  }
  if (d.type == PK_CLASS_cyl) {
    PK_CYL_sf_t sf{};
    if (PK_CYL_ask(surface, &sf) != PK_ERROR_no_errors) {
      return MILReturn<int>(0, MIL_STATUS_KERNEL_FAILED);
    }
    point = ToPosition(sf.basis_set.location);
    axis = ToUnit(sf.basis_set.axis);
    radius = sf.radius;
    // Zero is how a caller recognises a cylinder from these parameters.
    halfAngle = 0.0;
    return MILReturn<int>(1, MIL_STATUS_OK);
  }
  return MILReturn<int>(0, MIL_STATUS_WRONG_KIND);
}

MILReturn<int> MDLSurface::GetTorusParams(FRPosition& centre, double& majorRadius,
                                          double& minorRadius, FRUnitVector& axis) const {
  MILSurfaceType type = MIL_SURFACE_UNKNOWN;
  const MILReturn<int> typed = GetType(type);
  if (typed.GetStatus() != MIL_STATUS_OK) return typed;
  // As for planes, another kind of surface gets its own status and leaves the outputs alone.
  if (type != MIL_SURFACE_TORUS) return MILReturn<int>(0, MIL_STATUS_WRONG_KIND);
  PK_TORUS_sf_t sf{};
  if (PK_TORUS_ask(*this, &sf) != PK_ERROR_no_errors) {
    return MILReturn<int>(0, MIL_STATUS_KERNEL_FAILED);
  }
  centre = ToPosition(sf.basis_set.location);
  axis = ToUnit(sf.basis_set.axis);
  majorRadius = sf.major_radius;
  minorRadius = sf.minor_radius;
  return MILReturn<int>(1, MIL_STATUS_OK);
}

MILReturn<int> MDLSurface::GetSphereParams(FRPosition& centre, double& radius) const {
  MILSurfaceType type = MIL_SURFACE_UNKNOWN;
  const MILReturn<int> typed = GetType(type);
  if (typed.GetStatus() != MIL_STATUS_OK) return typed;
  if (type != MIL_SURFACE_SPHERE) return MILReturn<int>(0, MIL_STATUS_WRONG_KIND);
  PK_SPHERE_sf_t sf{};
  if (PK_SPHERE_ask(*this, &sf) != PK_ERROR_no_errors) {
    return MILReturn<int>(0, MIL_STATUS_KERNEL_FAILED);
  }
  centre = ToPosition(sf.basis_set.location);
  radius = sf.radius;
  return MILReturn<int>(1, MIL_STATUS_OK);
}

// There is no check of handle or type beforehand, so the kernel call is what rejects them. After a
// failure only the two periodic flags have been set; the counts and pointers keep what the caller
// had. On success points and weights are new arrays handed over to the caller.
MILReturn<int> MDLSurface::GetBSurfParams(int& uOrder, int& vOrder, int& uCount, int& vCount,
                                          int& uPeriodic, int& vPeriodic, int& dimension,
                                          int& uKnotCount, double*& uKnots, int& vKnotCount,
                                          double*& vKnots, int& pointCount, FRPosition*& points,
                                          double*& weights) const {
  uPeriodic = 0;
  vPeriodic = 0;
  PK_BSURF_sf_t sf{};
  if (PK_BSURF_ask(*this, &sf) != PK_ERROR_no_errors) {
    return MILReturn<int>(0, MIL_STATUS_KERNEL_FAILED);
  }
  // Order is degree plus one, and a full knot vector has as many knots as vertices plus order: a
  // cubic direction with 4 vertices has order 4 and 8 knots.
  uOrder = sf.u_degree + 1;
  vOrder = sf.v_degree + 1;
  uCount = sf.n_u_vertices;
  vCount = sf.n_v_vertices;
  uPeriodic = sf.is_u_periodic ? 1 : 0;
  vPeriodic = sf.is_v_periodic ? 1 : 0;
  dimension = sf.vertex_dim;
  uKnotCount = uCount + uOrder;
  vKnotCount = vCount + vOrder;
  // The kernel lists distinct knots with multiplicities: 0 and 1, each four times, stand for the 8
  // knots 0, 0, 0, 0, 1, 1, 1, 1.
  uKnots = ExpandKnots(sf.n_u_knots, sf.u_knot, sf.u_knot_mult, uKnotCount);
  vKnots = ExpandKnots(sf.n_v_knots, sf.v_knot, sf.v_knot_mult, vKnotCount);
  pointCount = sf.n_u_vertices * sf.n_v_vertices;
  points = new FRPosition[pointCount > 0 ? pointCount : 1];
  // Only four-dimensional vertices carry a weight; for others weights is null, which callers must
  // allow for.
  weights = sf.vertex_dim == 4 ? new double[pointCount > 0 ? pointCount : 1] : nullptr;
  for (int i = 0; i < pointCount; ++i) {
    // Vertices are packed vertex_dim doubles apart, so with four each, vertex 3 starts at double
    // 12. The cast makes the multiplication in size_t.
    const double* vertex = sf.vertex + static_cast<std::size_t>(i) * sf.vertex_dim;
    if (sf.vertex_dim == 4) {
      const double w = vertex[3];
      weights[i] = w;
      // Rational vertices are stored multiplied by their weight: (2, 4, 6, 2) becomes the point
      // (1, 2, 3) with weight 2. A zero weight keeps the stored coordinates, avoiding a division
      // by zero.
      points[i] = w != 0.0 ? FRPosition(vertex[0] / w, vertex[1] / w, vertex[2] / w)
                           : FRPosition(vertex[0], vertex[1], vertex[2]);
    } else {
      points[i] = FRPosition(vertex[0], vertex[1], vertex[2]);
    }
  }
  // The kernel allocated these arrays for the query, so they go back through its own free, and
  // only after the knots and vertices have been read.
  PK_MEMORY_free(sf.vertex);
  PK_MEMORY_free(sf.u_knot_mult);
  PK_MEMORY_free(sf.u_knot);
  PK_MEMORY_free(sf.v_knot_mult);
  PK_MEMORY_free(sf.v_knot);
  return MILReturn<int>(1, MIL_STATUS_OK);
}

MILReturn<int> MDLSurface::GetUVRange(FRParBox& box) const {
  const int surface = *this;
  if (surface == 0) return MILReturn<int>(0, MIL_STATUS_EMPTY_HANDLE);
  PK_UVBOX_t uv{};
  if (PK_SURF_ask_uvbox(surface, &uv) != PK_ERROR_no_errors) {
    return MILReturn<int>(0, MIL_STATUS_KERNEL_FAILED);
  }
  // The kernel's box lists both low values before both high ones: 0, 1, 5, 7 means u from 0 to 5
  // and v from 1 to 7.
  box = FRParBox(FRInterval(uv.param[0], uv.param[2]), FRInterval(uv.param[1], uv.param[3]));
  return MILReturn<int>(1, MIL_STATUS_OK);
}

MILReturn<int> MDLSurface::GetClosestPoint(const FRPosition& point, FRPosition& closest) const {
  PK_range_end_t end{};
  const MILReturn<int> found = RangeTo(*this, true, point, end);
  // closest is written only when a nearest point was found; otherwise it keeps the caller's value.
  if (found.GetValue() == 1) closest = ToPosition(end.vector);
  return found;
}

MILEntity MILSurface::GetEntity() const { return MILEntity(m_kernel.GetEntity().GetValue()); }

MILSurface MILSurface::Copy() const { return MILSurface(m_kernel.Copy().GetValue()); }

MILReturn<int> MILSurface::EvalNormalAtPos(const FRPosition& point, FRUnitVector& normal) const {
  double uv[2] = {};
  const MILReturn<int> param = GetParam(point, uv);
  if (param.GetStatus() != MIL_STATUS_OK) return param;
  FRPosition position;
  // The position is evaluated only because this overload returns it. The normal comes back already
  // turned if bodies are read reversed.
  return EvalAtUVParam(uv[0], uv[1], position, normal);
}

MILReturn<double> MILSurface::GetCrossCurvatureAtPos(const FRPosition& point,
                                                     const FRUnitVector& t) const {
  FRUnitVector d1, d2, normal;
  double k1 = 0.0, k2 = 0.0;
  const MILReturn<int> evaluated = EvalAtPos(point, d1, k1, d2, k2, normal);
  if (evaluated.GetStatus() != MIL_STATUS_OK) return FailedAs<double>(evaluated);
  const double c2 = t % d2;
  const double c1 = t % d1;
  // Euler's formula with the cosines exchanged, which gives the curvature across t instead of
  // along it. With k1 = 0 along a cylinder's axis, k2 = 0.5 round it and t along the axis, c1 = 1
  // and c2 = 0, so the result is 0.5. This takes t to be tangent to the surface.
  return MILReturn<double>(k1 * c2 * c2 + k2 * c1 * c1, MIL_STATUS_OK);
}

MILReturn<FRPosition> MILSurface::GetPosOnPlanarSurface() const {
  FRPosition root;
  FRUnitVector normal;
  const MILReturn<int> r = GetPlaneParams(root, normal);
  if (r.GetStatus() != MIL_STATUS_OK) return FailedAs<FRPosition>(r);
  // The point is the plane's own origin in the kernel, not one chosen near anything.
  return MILReturn<FRPosition>(root, MIL_STATUS_OK);
}

mil_surf_type MOD_SURFACE::type() const {
  MILSurfaceType t = MIL_SURFACE_UNKNOWN;
  (void)m_mil.GetType(t);
  return ConvertMilSurfType(t);
}

int MOD_SURFACE::delete_surf() {
  // The delete clears only this local handle, so m_mil has to be emptied separately, and only on
  // success.
  MDLSurface kernel = m_mil.GetKernelData();
  const int value = kernel.DeleteSurf().GetValue();
  if (value) m_mil = 0;
  return value;
}

int MOD_SURFACE::eval_UVparam(double u, double v, FRPosition* position,
                              FRUnitVector* normal) const {
  FRPosition p;
  FRUnitVector n;
  const int value = m_mil.EvalAtUVParam(u, v, p, n).GetValue();
  // Results go through locals, so a failed evaluation changes none of the caller's variables.
  if (value) {
    if (position) *position = p;
    if (normal) *normal = n;
  }
  return value;
}

int MOD_SURFACE::eval_UVparam_deriv(double u, double v, FRPosition* position, FRUnitVector* d1,
                                    FRUnitVector* d2, FRUnitVector* normal) const {
  FRVector du, dv;
  FRPosition p;
  FRUnitVector n;
  const int value = m_mil.EvalDerivAtUVParam(u, v, du, dv, p, n).GetValue();
  if (value) {
    if (position) *position = p;
    // These outputs are directions only; the lengths of the derivatives are lost. Use evaluate
    // when the magnitudes matter.
    if (d1) *d1 = normalise(du);
    if (d2) *d2 = normalise(dv);
    if (normal) *normal = n;
  }
  return value;
}

int MOD_SURFACE::evaluate(double u, double v, int nU, int nV, FRPosition* position,
                          double* const derivatives, FRVector* normal) const {
  // Sized to the limit that Evaluate enforces before it writes, so larger orders return 0 without
  // running past the end.
  FRVector local[MDLSurface::kMaxEvalVectors];
  FRPosition p;
  FRVector n;
  const int value = m_mil.Evaluate(u, v, nU, nV, p, local, &n).GetValue();
  if (!value) return 0;
  if (position) *position = p;
  if (normal) *normal = n;
  if (derivatives) {
    // The caller's array needs three doubles per vector, position included: 12 for nU = nV = 1,
    // where Sv is vector 2 and fills doubles 6 to 8.
    const int count = (nU + 1) * (nV + 1);
    for (int i = 0; i < count; ++i) {
      derivatives[3 * i] = local[i].x();
      derivatives[3 * i + 1] = local[i].y();
      derivatives[3 * i + 2] = local[i].z();
    }
  }
  return value;
}

int MOD_SURFACE::getPositionNNormal(const FRParPosition& uv, FRPosition& position,
                                    FRUnitVector& normal) const {
  FRPosition p;
  FRVector n;
  // Orders of zero evaluate just the point and normal, and the outputs are set only if that
  // succeeds.
  if (!evaluate(uv.u, uv.v, 0, 0, &p, nullptr, &n)) return 0;
  position = p;
  normal = normalise(n);
  return 1;
}

int MOD_SURFACE::eval_position(const FRPosition& point, FRUnitVector* direction1,
                               double* curvature1, FRUnitVector* direction2, double* curvature2,
                               FRUnitVector* normal) const {
  FRUnitVector d1, d2, n;
  double k1 = 0.0, k2 = 0.0;
  const int value = m_mil.EvalAtPos(point, d1, k1, d2, k2, n).GetValue();
  if (value) {
    if (direction1) *direction1 = d1;
    if (curvature1) *curvature1 = k1;
    if (direction2) *direction2 = d2;
    if (curvature2) *curvature2 = k2;
    if (normal) *normal = n;
  }
  return value;
}

// Gives the direction from the kernel's description whatever the kind of surface, and does not
// consult MILBodyReversed. An empty handle or a failed query gives a default unit vector.
FRUnitVector MOD_SURFACE::normal() const {
  SurfaceDescription d;
  if (isNULL() || !Describe(data(), d)) return FRUnitVector();
  return FRUnitVector(d.direction);
}

int MOD_SURFACE::isSurfSpline() const {
  SurfaceDescription d;
  // The conditional applies to the whole chain of tests, and the empty check comes first so the
  // kernel is never asked about an empty handle.
  return !isNULL() && Describe(data(), d) && d.type == PK_CLASS_bsurf ? 1 : 0;
}

int MOD_SURFACE::is_same(const MOD_SURFACE& other) const {
  // Differing types settle the answer without the kernel's comparison. A cylinder and a cone pass
  // this test, as they share a type, and are left to the kernel.
  if (type() != other.type()) return 0;
  int answer = 0;
  int ifail = 0;
  ENEQGE(data(), other.data(), &answer, &ifail);
  return ifail == 0 && answer == 1 ? 1 : 0;
}

int MOD_SURFACE::GetClosestPoint(const FRPosition& point, FRPosition& closest) const {
  PK_range_end_t end{};
  if (RangeTo(data(), true, point, end).GetValue() != 1) return 0;
  closest = ToPosition(end.vector);
  return 1;
}

// Makes a new kernel curve along which the chosen parameter keeps the given value. A direction
// other than u or v, an empty surface or a kernel failure gives an empty curve.
MOD_CURVE MOD_SURFACE::getConstParamCurve(MIL_PARAM_ENUM direction, double value) const {
  if (isNULL() || (direction != MIL_PARAM_U && direction != MIL_PARAM_V)) return MOD_CURVE();
  const bool u = direction == MIL_PARAM_U;
  PK_CURVE_t curve = 0;
  // B-surfaces go to the calls that make a B-curve; other kinds use the general ones.
  const PK_ERROR_code_t err = isSurfSpline()
                                  ? (u ? PK_BSURF_make_bcurve_u_isoparam(data(), value, &curve)
                                       : PK_BSURF_make_bcurve_v_isoparam(data(), value, &curve))
                                  : (u ? PK_SURF_make_curve_u_isoparam(data(), value, &curve)
                                       : PK_SURF_make_curve_v_isoparam(data(), value, &curve));
  return err == PK_ERROR_no_errors ? MOD_CURVE(curve) : MOD_CURVE();
}
