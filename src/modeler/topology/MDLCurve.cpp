/*
 * Answers geometric queries about a kernel curve and builds new curves from it, in three layers.
 * MDLCurve calls the kernel and returns a value with a status, MILCurve wraps it, and MOD_CURVE
 * reduces results to plain values, with 0 or a default object on failure, though several of its
 * methods call the kernel directly. The geometry stays in the kernel and is reached through the
 * handle's tag, so a null handle is checked before the direct kernel calls. Two kernel interfaces
 * meet here, PK and the older KI, and their curve parameters need converting when a value passes
 * from one to the other.
 */
#include "modeler/topology/MDLCurve.h"

#include "base/geometry/FRConstants.h"
#include "kernel/ki.h"
#include "kernel/ki_model.h"
#include "kernel/pk_build.h"
#include "kernel/pk_create.h"
#include "kernel/pk_geometry.h"
#include "kernel/pk_measure.h"
#include "modeler/handles/MILControls.h"
#include "modeler/handles/detail/Kernel.h"
#include "modeler/topology/MDLBody.h"

#include <vector>

using namespace fr::modeler::detail;

namespace {

// Receives the output of OUTCUR. Which entries carry meaning depends on the curve's type, so type
// has to be known before the others are interpreted; the zero initialisers keep unused ones
// defined.
struct CurveDescription {
  int type = 0;
  double point[3] = {};
  double direction[3] = {};
  double reals[2] = {};
};

// The kernel's description of a curve (OUTCUR); false when it fails.
bool Describe(int curve, CurveDescription& d) {
  int ifail = 0;
  // OUTCUR reports failure through ifail, not a return value, and d should be read only after this
  // function has returned true.
  OUTCUR(curve, &d.type, d.point, d.direction, d.reals, &ifail);
  return ifail == 0;
}

}  // namespace

// The kernel call doubles as the type test: PK_LINE_ask refuses a curve that is not a line, which
// gives the kernel-failed status and leaves both outputs unchanged. The direction is the kernel's
// own; the body-sense switch is not applied.
MILReturn<int> MDLCurve::GetLineParams(FRPosition& root, FRVector& direction) const {
  const int curve = *this;
  if (curve == 0) return MILReturn<int>(0, MIL_STATUS_EMPTY_HANDLE);
  PK_LINE_sf_t sf{};
  if (PK_LINE_ask(curve, &sf) != PK_ERROR_no_errors) {
    return MILReturn<int>(0, MIL_STATUS_KERNEL_FAILED);
  }
  root = ToPosition(sf.basis_set.location);
  direction = ToVector(sf.basis_set.axis);
  return MILReturn<int>(1, MIL_STATUS_OK);
}

// Works like GetLineParams: a curve of another class, including a trimmed curve lying on a circle,
// fails the ask and leaves the outputs unchanged.
MILReturn<int> MDLCurve::GetCircleParams(FRPosition& centre, FRVector& axis, double& radius) const {
  const int curve = *this;
  if (curve == 0) return MILReturn<int>(0, MIL_STATUS_EMPTY_HANDLE);
  PK_CIRCLE_sf_t sf{};
  if (PK_CIRCLE_ask(curve, &sf) != PK_ERROR_no_errors) {
    return MILReturn<int>(0, MIL_STATUS_KERNEL_FAILED);
  }
  centre = ToPosition(sf.basis_set.location);
  axis = ToVector(sf.basis_set.axis);
  radius = sf.radius;
  return MILReturn<int>(1, MIL_STATUS_OK);
}

MILReturn<int> MDLCurve::GetEllipseParams(FRPosition& centre, double& majorRadius,
                                          FRVector& majorAxis, double& minorRadius,
                                          FRVector& minorAxis) const {
  const int curve = *this;
  if (curve == 0) return MILReturn<int>(0, MIL_STATUS_EMPTY_HANDLE);
  PK_ELLIPSE_sf_t sf{};
  if (PK_ELLIPSE_ask(curve, &sf) != PK_ERROR_no_errors) {
    return MILReturn<int>(0, MIL_STATUS_KERNEL_FAILED);
  }
  centre = ToPosition(sf.basis_set.location);
  majorAxis = ToVector(sf.basis_set.ref_direction);
  // The kernel's record holds the plane normal and the major direction, so the minor direction is
  // their cross product. With normal (0,0,1) and major (1,0,0) it is (0,1,0). The operand order
  // matters: exchanging them would flip the sign.
  minorAxis = ToVector(sf.basis_set.axis) * majorAxis;
  majorRadius = sf.R1;
  minorRadius = sf.R2;
  return MILReturn<int>(1, MIL_STATUS_OK);
}

// When derivatives is not null it must have room for n + 1 vectors, because slot 0 receives the
// position and slot i the i-th derivative: n = 2 writes three entries. Nothing is written unless
// the kernel evaluation succeeds.
MILReturn<int> MDLCurve::Evaluate(double t, int n, FRPosition& position, FRVector* derivatives,
                                  FRVector* tangent) const {
  const bool reversed = MILBodyReversed();
  const int curve = *this;
  if (curve == 0) return MILReturn<int>(0, MIL_STATUS_EMPTY_HANDLE);
  // Derivatives beyond any curve's use are refused rather than allocated for.
  constexpr int kMaxDerivatives = 64;
  if (n < 0 || n > kMaxDerivatives) return MILReturn<int>(0, MIL_STATUS_KERNEL_FAILED);
  std::vector<PK_VECTOR_t> p(static_cast<std::size_t>(n) + 1);
  PK_VECTOR_t tan{};
  if (PK_CURVE_eval_with_tangent(curve, t, n, p.data(), &tan) != PK_ERROR_no_errors) {
    return MILReturn<int>(0, MIL_STATUS_KERNEL_FAILED);
  }
  position = ToPosition(p[0]);
  if (derivatives) {
    for (int i = 0; i <= n; ++i) derivatives[i] = ToVector(p[static_cast<std::size_t>(i)]);
    // The first derivative takes the same sign as the tangent below, so the two agree when the
    // body is read inside out. With n = 0 there is no slot 1 to touch.
    if (reversed && n > 0) derivatives[1] = -derivatives[1];
  }
  if (tangent) *tangent = reversed ? -ToVector(tan) : ToVector(tan);
  return MILReturn<int>(1, MIL_STATUS_OK);
}

// Asks for derivative order 0, so one vector is enough for the position; the tangent comes
// separately. It is negated under the body-sense switch, as in Evaluate, while the position does
// not depend on the switch.
MILReturn<int> MDLCurve::EvalAtParam(double t, FRPosition& position, FRUnitVector& tangent) const {
  const int curve = *this;
  if (curve == 0) return MILReturn<int>(0, MIL_STATUS_EMPTY_HANDLE);
  PK_VECTOR_t p[1];
  PK_VECTOR_t tan{};
  if (PK_CURVE_eval_with_tangent(curve, t, 0, p, &tan) != PK_ERROR_no_errors) {
    return MILReturn<int>(0, MIL_STATUS_KERNEL_FAILED);
  }
  position = ToPosition(p[0]);
  tangent = ToUnit(tan);
  if (MILBodyReversed()) tangent = -tangent;
  return MILReturn<int>(1, MIL_STATUS_OK);
}

MILReturn<double> MDLCurve::GetLength(double t0, double t1) const {
  const int curve = *this;
  if (curve == 0) return MILReturn<double>(0.0, MIL_STATUS_EMPTY_HANDLE);
  // The kernel interval runs from low to high, so the limits are sorted first: t0 = 5 and t1 = 2
  // give {2, 5}. The order of the arguments therefore does not affect the length.
  const PK_INTERVAL_t interval{{t0 < t1 ? t0 : t1, t0 < t1 ? t1 : t0}};
  double length = 0.0;
  if (PK_CURVE_find_length(curve, interval, &length) != PK_ERROR_no_errors) {
    return MILReturn<double>(0.0, MIL_STATUS_KERNEL_FAILED);
  }
  return MILReturn<double>(length, MIL_STATUS_OK);
}

namespace {

// The kind of a kernel curve class; trimmed curves are resolved by their basis.
MILCurveType KindOfClass(int cls) {
  // Classes not listed give MIL_CURVE_NONE, which GetType still returns with status OK; callers
  // must look at the kind as well as the status.
  switch (cls) {
    case PK_CLASS_line:
      return MIL_CURVE_LINE;
    case PK_CLASS_circle:
      return MIL_CURVE_CIRCLE;
    case PK_CLASS_ellipse:
      return MIL_CURVE_ELLIPSE;
    case PK_CLASS_icurve:
      return MIL_CURVE_KERNEL_3004;
    case PK_CLASS_bcurve:
      return MIL_CURVE_BCURVE;
    case PK_CLASS_spcurve:
      return MIL_CURVE_KERNEL_3006;
    case PK_CLASS_ocurve:
      return MIL_CURVE_KERNEL_3008;
    case PK_CLASS_trcurve:
      return MIL_CURVE_TRIMMED;
    default:
      return MIL_CURVE_NONE;
  }
}

}  // namespace

MILReturn<int> MDLCurve::GetType(MILCurveType& kind) const {
  const int curve = *this;
  if (curve == 0) return MILReturn<int>(0, MIL_STATUS_EMPTY_HANDLE);
  CurveDescription d;
  if (!Describe(curve, d)) return MILReturn<int>(0, MIL_STATUS_KERNEL_FAILED);
  // The type code comes from OUTCUR but is matched against PK class constants, so this relies on
  // both interfaces using the same numbers.
  kind = KindOfClass(d.type);
  // The result can be ignored because GetTrimmedCurveType sets the kind to MIL_CURVE_TRIMMED
  // before anything can fail. A basis that cannot be read therefore leaves the curve reported as
  // trimmed.
  if (kind == MIL_CURVE_TRIMMED) (void)GetTrimmedCurveType(kind);
  return MILReturn<int>(1, MIL_STATUS_OK);
}

// Unlike the other queries, this writes its output even when it fails. A trimmed circle gives
// MIL_CURVE_CIRCLE; one based on an intersection curve stays MIL_CURVE_TRIMMED with status OK.
MILReturn<int> MDLCurve::GetTrimmedCurveType(MILCurveType& kind) const {
  kind = MIL_CURVE_TRIMMED;
  const int curve = *this;
  if (curve == 0) return MILReturn<int>(0, MIL_STATUS_EMPTY_HANDLE);
  PK_TRCURVE_sf_t sf{};
  CurveDescription d;
  // The order of the two tests matters: sf.basis_curve is filled in only once the ask has
  // succeeded.
  if (PK_TRCURVE_ask(curve, &sf) != PK_ERROR_no_errors || !Describe(sf.basis_curve, d)) {
    return MILReturn<int>(0, MIL_STATUS_KERNEL_FAILED);
  }
  // Only a line, circle, ellipse or B-curve basis is told apart.
  const MILCurveType basis = KindOfClass(d.type);
  if (basis == MIL_CURVE_LINE || basis == MIL_CURVE_CIRCLE || basis == MIL_CURVE_ELLIPSE ||
      basis == MIL_CURVE_BCURVE) {
    kind = basis;
  }
  return MILReturn<int>(1, MIL_STATUS_OK);
}

MILReturn<MDLCurve> MDLCurve::Copy() const { return AskOne<MDLCurve>(*this, PK_ENTITY_copy); }

// Makes a new curve running the other way; this one is left as it is. It is independent of the
// body-sense switch, which changes only how directions are reported.
MILReturn<MDLCurve> MDLCurve::Reverse() const {
  return AskOne<MDLCurve>(*this, PK_CURVE_make_curve_reversed);
}

MDLCurve MDLCurve::GetTrimmedCurve(const double* start, const double* end) const {
  if (!start || !end || static_cast<int>(*this) == 0) return MDLCurve();
  double t0 = 0.0, t1 = 0.0, k0 = 0.0, k1 = 0.0;
  // Each point becomes a PK parameter and then a KI one, since CRTRCU belongs to the KI interface
  // and expects its parametrisation. The chain stops at the first failure, so no conversion sees
  // an unset parameter. Both points must lie on the curve for GetParam to accept them.
  if (GetParam(FRPosition(start), t0).GetStatus() != MIL_STATUS_OK ||
      GetParam(FRPosition(end), t1).GetStatus() != MIL_STATUS_OK ||
      PK_CURVE_convert_parm_to_ki(*this, t0, &k0) != PK_ERROR_no_errors ||
      PK_CURVE_convert_parm_to_ki(*this, t1, &k1) != PK_ERROR_no_errors) {
    return MDLCurve();
  }
  KI_tag_t trimmed = 0;
  int ifail = 0;
  CRTRCU(*this, k0, k1, &trimmed, &ifail);
  return ifail == 0 ? MDLCurve(trimmed) : MDLCurve();
}

MDLCurve MDLCurve::GetBCurve(double t0, double t1) const {
  if (static_cast<int>(*this) == 0) return MDLCurve();
  PK_BCURVE_t bcurve = 0;
  // The limits are passed in the order given, not sorted as in GetLength, so the caller supplies
  // t0 below t1. FR_RESABS is the tolerance of the approximation.
  if (PK_CURVE_make_bcurve(*this, PK_INTERVAL_t{{t0, t1}}, PK_LOGICAL_false, PK_LOGICAL_false,
                           FR_RESABS, &bcurve) != PK_ERROR_no_errors) {
    return MDLCurve();
  }
  return MDLCurve(bcurve);
}

MILReturn<int> MDLCurve::GetBCurveParams(int*& form, double*& knots, double*& vertices) const {
  const int curve = *this;
  if (curve == 0) return MILReturn<int>(0, MIL_STATUS_EMPTY_HANDLE);
  PK_BCURVE_sf_t sf{};
  if (PK_BCURVE_ask(curve, &sf) != PK_ERROR_no_errors) {
    return MILReturn<int>(0, MIL_STATUS_KERNEL_FAILED);
  }
  // The four entries are vertex dimension, order (degree + 1), vertex count and a periodic flag. A
  // non-periodic cubic with four vertices of dimension 3 gives {3, 4, 4, 0}, 12 coordinates and a
  // requested knot count of 4 + 3 + 1 = 8. The arrays allocated here with new[] pass to the
  // caller, who releases them with delete[].
  form = new int[4]{sf.vertex_dim, sf.degree + 1, sf.n_vertices, sf.is_periodic ? 1 : 0};
  const int nCoords = sf.n_vertices * sf.vertex_dim;
  vertices = new double[nCoords > 0 ? nCoords : 1]();
  for (int i = 0; i < nCoords; ++i) vertices[i] = sf.vertex[i];
  knots = ExpandKnots(sf.n_knots, sf.knot, sf.knot_mult, sf.n_vertices + sf.degree + 1);
  // PK_BCURVE_ask allocated these arrays in kernel memory, so they go back through PK_MEMORY_free,
  // and only after the values have been copied out.
  PK_MEMORY_free(sf.vertex);
  PK_MEMORY_free(sf.knot_mult);
  PK_MEMORY_free(sf.knot);
  return MILReturn<int>(1, MIL_STATUS_OK);
}

MILReturn<int> MDLCurve::DeleteCurve() {
  const int curve = *this;
  if (curve == 0) return MILReturn<int>(0, MIL_STATUS_EMPTY_HANDLE);
  // The handle is cleared only after the kernel has deleted the curve. A failed deletion keeps the
  // tag, while a second call after a successful one reports an empty handle.
  if (PK_ENTITY_delete(1, &curve) != PK_ERROR_no_errors) {
    return MILReturn<int>(0, MIL_STATUS_KERNEL_FAILED);
  }
  *this = 0;
  return MILReturn<int>(1, MIL_STATUS_OK);
}

MILReturn<int> MDLCurve::GetClosestPoint(const FRPosition& point, FRPosition& closest,
                                         double* t) const {
  PK_range_end_t end{};
  const MILReturn<int> found = RangeTo(*this, true, point, end);
  // Any result other than 1 is handed back as it came, with closest and t untouched.
  if (found.GetValue() != 1) return found;
  closest = ToPosition(end.vector);
  // The parameter is taken from the closest point, not from the caller's point, because GetParam
  // needs a point on the curve. Its status is not passed on: the return value speaks for the
  // closest point alone.
  if (t) (void)GetParam(closest, *t);
  return found;
}

// The kernel rejects a point that is off the curve, so use GetClosestPoint for an arbitrary one.
// The result goes through a local, which leaves t unchanged on failure.
MILReturn<int> MDLCurve::GetParam(const FRPosition& point, double& t) const {
  const int curve = *this;
  if (curve == 0) return MILReturn<int>(0, MIL_STATUS_EMPTY_HANDLE);
  double out = 0.0;
  if (PK_CURVE_parameterise_vector(curve, ToPK(point), &out) != PK_ERROR_no_errors) {
    return MILReturn<int>(0, MIL_STATUS_KERNEL_FAILED);
  }
  t = out;
  return MILReturn<int>(1, MIL_STATUS_OK);
}

MILEntity MILCurve::GetEntity() const { return MILEntity(m_kernel.GetEntity().GetValue()); }

MILCurve MILCurve::Copy() const { return MILCurve(m_kernel.Copy().GetValue()); }

MILCurve MILCurve::Reverse() const { return MILCurve(m_kernel.Reverse().GetValue()); }

// The kernel layer signals failure here with an empty handle and no status, so test the returned
// curve before using it.
MILCurve MILCurve::GetBCurve(double t0, double t1) const {
  return MILCurve(m_kernel.GetBCurve(t0, t1));
}

// Measures the distance from the point to its closest point on the curve; exactly FR_RESABS still
// counts as on it. The status is OK throughout, so a failed query and a point off the curve can
// both come back as 0.
MILReturn<int> MILCurve::TestPointOnCurve(const FRPosition& point) const {
  FRPosition closest;
  int value = m_kernel.GetClosestPoint(point, closest).GetValue();
  if (value && (closest - point).len() > FR_RESABS) value = 0;
  return MILReturn<int>(value, MIL_STATUS_OK);
}

mil_curve_type MOD_CURVE::type() const {
  MILCurveType kind = MIL_CURVE_NONE;
  if (m_mil.GetType(kind).GetStatus() != MIL_STATUS_OK) return mil_curve_none;
  return ConvertMilCurveType(kind);
}

// These tests see through trimming because type() does: a trimmed line counts as a line. A failed
// query gives mil_curve_none, hence 0 from all three.
int MOD_CURVE::isLine() const { return type() == mil_curve_line ? 1 : 0; }
int MOD_CURVE::isCircle() const { return type() == mil_curve_circle ? 1 : 0; }
int MOD_CURVE::isBCurve() const { return type() == mil_curve_bcurve ? 1 : 0; }

MOD_CURVE MOD_CURVE::copy() const { return MOD_CURVE(m_mil.Copy()); }

MOD_CURVE MOD_CURVE::reverse() const { return MOD_CURVE(m_mil.Reverse()); }

MOD_CURVE MOD_CURVE::GetTrimmedCurve(const double* start, const double* end) const {
  return MOD_CURVE(m_mil.GetKernelData().GetTrimmedCurve(start, end));
}

MOD_CURVE MOD_CURVE::GetTrimmedCurve(FRPosition& start, FRPosition& end) const {
  return GetTrimmedCurve(start.get_coords(), end.get_coords());
}

MOD_CURVE MOD_CURVE::GetBCurve(double t0, double t1) const {
  return MOD_CURVE(m_mil.GetBCurve(t0, t1));
}

int MOD_CURVE::evaluate(double t, int n, FRVector* derivatives) const {
  FRPosition position;
  // The position is required by the call but dropped here; eval_position returns one.
  return m_mil.Evaluate(t, n, position, derivatives, nullptr).GetValue();
}

FRPosition MOD_CURVE::eval_position(double t, FRUnitVector* tangent) const {
  if (isNULL()) return FRPosition();
  double pkT = t;
  PK_VECTOR_t p[1] = {};
  if (PK_CURVE_convert_parm_to_pk(data(), t, &pkT) != PK_ERROR_no_errors ||
      PK_CURVE_eval(data(), pkT, 0, p) != PK_ERROR_no_errors) {
    return FRPosition();
  }
  if (tangent) {
    PK_VECTOR_t q[1];
    PK_VECTOR_t tan{};
    if (PK_CURVE_eval_with_tangent(data(), t, 0, q, &tan) == PK_ERROR_no_errors) {
      *tangent = ToUnit(tan);
    }
  }
  return ToPosition(p[0]);
}

int MOD_CURVE::GetTangent(double t, FRUnitVector& tangent) const {
  if (isNULL()) return 0;
  PK_VECTOR_t p[1];
  PK_VECTOR_t tan{};
  if (PK_CURVE_eval_with_tangent(data(), t, 0, p, &tan) != PK_ERROR_no_errors) return 0;
  tangent = ToUnit(tan);
  // Applies the same sign rule as MDLCurve::EvalAtParam, so both report one direction for a given
  // t. On failure the tangent keeps its old value.
  if (MILBodyReversed()) tangent = -tangent;
  return 1;
}

int MOD_CURVE::GetParam(const FRPosition& point, double& t) const {
  return m_mil.GetKernelData().GetParam(point, t).GetValue();
}

int MOD_CURVE::GetClosestPoint(const FRPosition& point, FRPosition& closest, double& t) const {
  return m_mil.GetKernelData().GetClosestPoint(point, closest, &t).GetValue();
}

int MOD_CURVE::getInterval(FRInterval& interval, FRPosition* start, FRPosition* end) const {
  if (isNULL()) return 0;
  PK_INTERVAL_t found{};
  const PK_ERROR_code_t err =
      start && end ? PK_CURVE_find_vector_interval(data(), ToPK(*start), ToPK(*end), &found)
                   : PK_CURVE_ask_interval(data(), &found);
  if (err != PK_ERROR_no_errors) return 0;
  interval.set_low(found.value[0]);
  interval.set_high(found.value[1]);
  return 1;
}

int MOD_CURVE::createWireBody(FRInterval interval, MOD_BODY& body) const {
  if (isNULL()) return 0;
  PK_BODY_t wire = 0;
  if (PK_CURVE_make_wire_body(data(), PK_INTERVAL_t{{interval.low(), interval.high()}}, &wire) !=
      PK_ERROR_no_errors) {
    return 0;
  }
  // The caller's body is replaced only once the wire exists; on failure it keeps what it held.
  body = MOD_BODY(wire);
  return 1;
}

int MOD_CURVE::delete_curve() const {
  MDLCurve kernel = m_mil.GetKernelData();
  return kernel.DeleteCurve().GetValue();
}

// The point is read from the record without looking at the type, so it is a centre only for kinds
// that have one, such as a circle; check type() first. A default position is returned for a null
// handle or a failed query.
FRPosition MOD_CURVE::centre() const {
  CurveDescription d;
  if (isNULL() || !Describe(data(), d)) return FRPosition();
  return FRPosition(d.point);
}

double MOD_CURVE::major_axis_len() const {
  CurveDescription d;
  if (isNULL() || !Describe(data(), d)) return 0.0;
  // For a circle the first real is the radius. As in centre(), the caller must know the curve's
  // kind, and 0.0 stands for a null handle or a failed query.
  return d.reals[0];
}
