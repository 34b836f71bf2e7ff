// Coedge handles: the fin's kernel queries in the coedge's direction, the values derived
// from them and the entity interface. The edge classification is in
// MILCoEdgeConvexity.cpp.

#include "modeler/topology/MDLCoEdge.h"

#include "base/geometry/FRConstants.h"
#include "kernel/fr_kernel_fin.h"
#include "kernel/pk_geometry.h"
#include "kernel/pk_topology.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/handles/MILControls.h"
#include "modeler/handles/MILSimplification.h"
#include "modeler/handles/detail/Kernel.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLLoop.h"
#include "modeler/topology/MDLSurface.h"
#include "modeler/topology/MDLVertex.h"
#include "modeler/topology/detail/CurveUse.h"

#include <utility>

using namespace fr::modeler::detail;

// Gives the ends in the coedge's own direction. The outputs are written only after the kernel has
// answered, and a null pointer skips its value.
MILReturn<int> MDLCoEdge::GetStartEndParamsPos(double* t0, double* t1, FRPosition* p0,
                                               FRPosition* p1) const {
  CurveUse g;
  const MILReturn<int> asked = AskCurveUse(*this, PK_FIN_ask_geometry, g);
  if (asked.GetStatus() != MIL_STATUS_OK) return asked;
  // Index 0 is the low end of the curve's interval and 1 the high end. On an interval from 0 to 5
  // a coedge that runs with the curve gives t0 = 0 and t1 = 5; one that runs against it gives t0 =
  // 5 and t1 = 0. Callers must therefore not assume that t0 is the smaller.
  int a = g.sense ? 0 : 1;
  int b = 1 - a;
  // A reversed body turns the direction once more, so together with a negative sense the two
  // cancel and the curve's own order returns.
  if (MILBodyReversed()) std::swap(a, b);
  if (p0) *p0 = ToPosition(g.ends[a]);
  if (p1) *p1 = ToPosition(g.ends[b]);
  if (t0) *t0 = g.interval.value[a];
  if (t1) *t1 = g.interval.value[b];
  return MILReturn<int>(1, MIL_STATUS_OK);
}

// t is a parameter of the underlying curve, as GetStartEndParamsPos hands it out, and is not
// mirrored for a coedge that runs against the curve. Only the tangent depends on the direction.
MILReturn<int> MDLCoEdge::GetParamInfo(double t, FRPosition* p, FRUnitVector* tangent) const {
  CurveUse g;
  const MILReturn<int> asked = AskCurveUse(*this, PK_FIN_ask_geometry, g);
  if (asked.GetStatus() != MIL_STATUS_OK) return asked;
  PK_VECTOR_t position[1];
  PK_VECTOR_t tan{};
  // Order 0 asks for no derivatives, so the position array needs just one element; the tangent
  // comes back separately.
  if (PK_CURVE_eval_with_tangent(g.curve, t, 0, position, &tan) != PK_ERROR_no_errors) {
    return MILReturn<int>(0, MIL_STATUS_KERNEL_FAILED);
  }
  FRUnitVector unit = ToUnit(tan);
  // The same two turns as in GetStartEndParamsPos, so that the tangent points from the start given
  // there towards the end. If both apply, the tangent is the curve's own.
  if (!g.sense) unit = -unit;
  if (MILBodyReversed()) unit = -unit;
  if (p) *p = ToPosition(position[0]);
  if (tangent) *tangent = unit;
  return MILReturn<int>(1, MIL_STATUS_OK);
}

// A value of 0 stands for a negative fin but also for an empty handle or a failed query; only the
// status tells them apart.
MILReturn<int> MDLCoEdge::GetSense() const {
  const int fin = *this;
  if (fin == 0) return MILReturn<int>(0, MIL_STATUS_EMPTY_HANDLE);
  PK_LOGICAL_t positive = PK_LOGICAL_false;
  if (PK_FIN_is_positive(fin, &positive) != PK_ERROR_no_errors) {
    return MILReturn<int>(0, MIL_STATUS_KERNEL_FAILED);
  }
  return MILReturn<int>(positive ? 1 : 0, MIL_STATUS_OK);
}

// Reversal swaps the two ends of each coedge, so the walk round the loop has to swap as well: only
// then does the end of one coedge meet the start of the next. GetPrevious mirrors this.
MILReturn<MDLCoEdge> MDLCoEdge::GetNext() const {
  return AskOne<MDLCoEdge>(
      *this, MILBodyReversed() ? PK_FIN_ask_previous_in_loop : PK_FIN_ask_next_in_loop);
}

MILReturn<MDLCoEdge> MDLCoEdge::GetPrevious() const {
  return AskOne<MDLCoEdge>(
      *this, MILBodyReversed() ? PK_FIN_ask_next_in_loop : PK_FIN_ask_previous_in_loop);
}

// Takes the next fin round the edge. With two fins that is the other one, and asking twice leads
// back; with three, repeated calls go round all of them, so the partner's partner is not the
// coedge started from.
MILReturn<MDLCoEdge> MDLCoEdge::GetPartner() const {
  MILReturn<MDLCoEdge> next = AskOne<MDLCoEdge>(*this, PK_FIN_ask_next_of_edge);
  // A laminar fin is its own next round the edge: it has no partner.
  if (next.GetStatus() == MIL_STATUS_OK && next.GetValue() == *this) next.SetValue(MDLCoEdge());
  return next;
}

MILReturn<MDLLoop> MDLCoEdge::GetLoop() const { return AskOne<MDLLoop>(*this, PK_FIN_ask_loop); }

MILReturn<MDLEdge> MDLCoEdge::GetEdge() const { return AskOne<MDLEdge>(*this, PK_FIN_ask_edge); }

// The curve is handed out as the kernel holds it, without the coedge's sense, so it may run
// against the coedge.
MILReturn<MDLCurve> MDLCoEdge::GetCurve() const {
  CurveUse g;
  const MILReturn<int> asked = AskCurveUse(*this, PK_FIN_ask_geometry, g);
  if (asked.GetStatus() != MIL_STATUS_OK) return FailedAs<MDLCurve>(asked);
  return MILReturn<MDLCurve>(MDLCurve(g.curve), MIL_STATUS_OK);
}

// The status of the partner and loop queries is dropped; what comes back is the answer of the last
// step, asked of whatever handle the earlier steps gave.
MILReturn<MDLFace> MDLCoEdge::GetPartnerFace() const {
  const MDLCoEdge partner = GetPartner().GetValue();
  return partner.GetLoop().GetValue().GetFace();
}

// The mean is the same in either direction: 0 and 5 or 5 and 0 both give 2.5. It halves the
// parameter range, which is not in general half the length.
MILReturn<double> MILCoEdge::GetMidParam() const {
  double t0 = 0.0, t1 = 0.0;
  const MILReturn<int> r = GetStartEndParamsPos(&t0, &t1, nullptr, nullptr);
  if (r.GetStatus() != MIL_STATUS_OK) return FailedAs<double>(r);
  return MILReturn<double>((t0 + t1) * 0.5, MIL_STATUS_OK);
}

MILReturn<FRPosition> MILCoEdge::GetStartPos() const {
  FRPosition p;
  const MILReturn<int> r = GetStartEndParamsPos(nullptr, nullptr, &p, nullptr);
  if (r.GetStatus() != MIL_STATUS_OK) return FailedAs<FRPosition>(r);
  return MILReturn<FRPosition>(p, MIL_STATUS_OK);
}

MILReturn<FRPosition> MILCoEdge::GetEndPos() const {
  FRPosition p;
  const MILReturn<int> r = GetStartEndParamsPos(nullptr, nullptr, nullptr, &p);
  if (r.GetStatus() != MIL_STATUS_OK) return FailedAs<FRPosition>(r);
  return MILReturn<FRPosition>(p, MIL_STATUS_OK);
}

// The point at the middle parameter lies on the curve, unlike the mean of the two end points,
// which leaves it as soon as the edge is bent.
MILReturn<FRPosition> MILCoEdge::GetMidPos() const {
  const MILReturn<double> t = GetMidParam();
  if (t.GetStatus() != MIL_STATUS_OK) return FailedAs<FRPosition>(t);
  return GetParamPos(t.GetValue());
}

namespace {

// The tangent or the normal of the coedge at its start (0), end (1) or middle (2).
MILReturn<FRUnitVector> DirectionAt(const MILCoEdge& c, int where, bool normal) {
  double t0 = 0.0, t1 = 0.0;
  const MILReturn<int> r = c.GetStartEndParamsPos(&t0, &t1, nullptr, nullptr);
  if (r.GetStatus() != MIL_STATUS_OK) return FailedAs<FRUnitVector>(r);
  // The ends are already in the coedge's order, so 0 picks its start even where that is the larger
  // parameter. A value other than 0 or 1 means the middle.
  const double t = where == 0 ? t0 : where == 1 ? t1 : (t0 + t1) * 0.5;
  return normal ? c.GetParamNormal(t) : c.GetParamDir(t);
}

}  // namespace

MILReturn<FRUnitVector> MILCoEdge::GetStartDir() const { return DirectionAt(*this, 0, false); }
MILReturn<FRUnitVector> MILCoEdge::GetEndDir() const { return DirectionAt(*this, 1, false); }
MILReturn<FRUnitVector> MILCoEdge::GetMidDir() const { return DirectionAt(*this, 2, false); }
MILReturn<FRUnitVector> MILCoEdge::GetStartNormal() const { return DirectionAt(*this, 0, true); }
MILReturn<FRUnitVector> MILCoEdge::GetEndNormal() const { return DirectionAt(*this, 1, true); }
MILReturn<FRUnitVector> MILCoEdge::GetMidNormal() const { return DirectionAt(*this, 2, true); }

// Position and tangent come first and the normal last, so when the normal fails p and tangent have
// already been written although the value is 0. Without a normal to find, the face is not asked at
// all.
MILReturn<int> MILCoEdge::GetParamInfo(double t, FRPosition* p, FRUnitVector* tangent,
                                       FRUnitVector* normal) const {
  // Kept locally even when the caller passes no p, because the normal falls back on the position
  // when the face has no parameters for t.
  FRPosition position;
  const MILReturn<int> evaluated = m_kernel.GetParamInfo(t, &position, tangent);
  if (evaluated.GetStatus() != MIL_STATUS_OK) return MILReturn<int>(0, evaluated.GetStatus());
  if (p) *p = position;
  if (normal) {
    // At the face's own (u, v) of the point where the face holds a curve of the edge: finding
    // the point's parameters on a spline surface is a search.
    PK_UV_t uv{};
    const MILReturn<FRUnitVector> n = FR_KERNEL_FIN_eval_uv(*this, t, &uv) == PK_ERROR_no_errors
                                          ? GetFace().GetNormalAt(uv.param[0], uv.param[1])
                                          : GetFace().GetNormal(position);
    if (n.GetStatus() != MIL_STATUS_OK) return MILReturn<int>(0, n.GetStatus());
    *normal = n.GetValue();
  }
  return MILReturn<int>(1, MIL_STATUS_OK);
}

MILReturn<FRPosition> MILCoEdge::GetParamPos(double t) const {
  FRPosition p;
  const MILReturn<int> r = m_kernel.GetParamInfo(t, &p, nullptr);
  if (r.GetStatus() != MIL_STATUS_OK) return FailedAs<FRPosition>(r);
  return MILReturn<FRPosition>(p, MIL_STATUS_OK);
}

MILReturn<FRUnitVector> MILCoEdge::GetParamDir(double t) const {
  FRUnitVector d;
  const MILReturn<int> r = m_kernel.GetParamInfo(t, nullptr, &d);
  if (r.GetStatus() != MIL_STATUS_OK) return FailedAs<FRUnitVector>(r);
  return MILReturn<FRUnitVector>(d, MIL_STATUS_OK);
}

// Goes through the four-argument form above, since the kernel layer's own form knows nothing of
// the face and gives no normal.
MILReturn<FRUnitVector> MILCoEdge::GetParamNormal(double t) const {
  FRUnitVector n;
  const MILReturn<int> r = GetParamInfo(t, nullptr, nullptr, &n);
  if (r.GetStatus() != MIL_STATUS_OK) return FailedAs<FRUnitVector>(r);
  return MILReturn<FRUnitVector>(n, MIL_STATUS_OK);
}

// The edge has its own start and end, and the sense decides which of them the coedge leaves from.
// Any value other than 1 takes the edge's end, including the 0 of a failed sense query.
MILVertex MILCoEdge::GetStartVertex() const {
  const MILEdge edge = GetEdge();
  return GetSense().GetValue() == 1 ? edge.GetStartVertex() : edge.GetEndVertex();
}

MILVertex MILCoEdge::GetEndVertex() const {
  const MILEdge edge = GetEdge();
  return GetSense().GetValue() == 1 ? edge.GetEndVertex() : edge.GetStartVertex();
}

MILCoEdge MILCoEdge::GetNext() const { return MILCoEdge(m_kernel.GetNext().GetValue()); }
MILCoEdge MILCoEdge::GetPrevious() const { return MILCoEdge(m_kernel.GetPrevious().GetValue()); }
MILCoEdge MILCoEdge::GetPartner() const { return MILCoEdge(m_kernel.GetPartner().GetValue()); }
MILLoop MILCoEdge::GetLoop() const { return MILLoop(m_kernel.GetLoop().GetValue()); }
MILEdge MILCoEdge::GetEdge() const { return MILEdge(m_kernel.GetEdge().GetValue()); }
MILCurve MILCoEdge::GetCurve() const { return MILCurve(m_kernel.GetCurve().GetValue()); }
// A coedge reaches its face through the loop it belongs to.
MILFace MILCoEdge::GetFace() const { return GetLoop().GetFace(); }
MILFace MILCoEdge::GetPartnerFace() const { return MILFace(m_kernel.GetPartnerFace().GetValue()); }

// Compares 21 points evenly spaced in the parameter, so the answers are the best of these samples
// and an extreme between two of them is only approached.
MILReturn<int> MILCoEdge::GetMaxMinPos(FRUnitVector dir, FRPosition& highest,
                                       FRPosition& lowest) const {
  double t0 = 0.0, t1 = 0.0;
  FRPosition start;
  const MILReturn<int> r = GetStartEndParamsPos(&t0, &t1, &start, nullptr);
  if (r.GetStatus() != MIL_STATUS_OK) return r;
  // The step carries the direction: from t0 = 5 to t1 = 0 it is -0.25, and the samples run 5, 4.75
  // and so on down to 0.
  const double h = (t1 - t0) / 20.0;
  FRPosition high = start, low = start;
  for (int i = 0; i <= 20; ++i) {
    FRPosition x;
    const MILReturn<int> e = m_kernel.GetParamInfo(t0 + i * h, &x, nullptr);
    if (e.GetStatus() != MIL_STATUS_OK) return MILReturn<int>(0, e.GetStatus());
    // The step between the points is made a unit vector first, so FR_RESABS is held against the
    // cosine of its angle to dir and not against a distance. With dir +Z, a sample straight below
    // low gives -1 and replaces it; one level with low gives 0 and does not.
    if (normalise(x - low) % dir + FR_RESABS < 0.0) low = x;
    if (normalise(high - x) % dir + FR_RESABS < 0.0) high = x;
  }
  // Written only after all samples were evaluated, so a failure on the way leaves the caller's
  // points untouched.
  highest = high;
  lowest = low;
  return MILReturn<int>(1, MIL_STATUS_OK);
}

// Asks the fin for the parameters first and searches the surface for the nearest parameters of the
// point only when that fails. uv must have room for two values.
MILReturn<int> MILCoEdge::GetSurfaceParams(const double& t, double* uv) const {
  if (static_cast<int>(*this) == 0) return MILReturn<int>(0, MIL_STATUS_EMPTY_HANDLE);
  PK_UV_t found{};
  if (FR_KERNEL_FIN_eval_uv(*this, t, &found) == PK_ERROR_no_errors) {
    uv[0] = found.param[0];
    uv[1] = found.param[1];
    return MILReturn<int>(1, MIL_STATUS_OK);
  }
  const MILReturn<FRPosition> p = GetParamPos(t);
  if (p.GetStatus() != MIL_STATUS_OK) return FailedAs<int>(p);
  const MILReturn<int> r = GetFace().GetSurface().GetParam(p.GetValue(), uv);
  if (r.GetStatus() != MIL_STATUS_OK) return r;
  return MILReturn<int>(1, MIL_STATUS_OK);
}

MOD_COEDGE MOD_COEDGE::next() const { return MOD_COEDGE(m_mil.GetNext()); }
MOD_COEDGE MOD_COEDGE::previous() const { return MOD_COEDGE(m_mil.GetPrevious()); }
MOD_COEDGE MOD_COEDGE::partner() const { return MOD_COEDGE(m_mil.GetPartner()); }
MOD_EDGE MOD_COEDGE::edge() const { return MOD_EDGE(m_mil.GetEdge()); }
MOD_LOOP MOD_COEDGE::loop() const { return MOD_LOOP(m_mil.GetLoop()); }
MOD_FACE MOD_COEDGE::owner_face() const { return MOD_FACE(m_mil.GetFace()); }
MOD_FACE MOD_COEDGE::owner_face_partner() const { return MOD_FACE(m_mil.GetPartnerFace()); }
MOD_CURVE MOD_COEDGE::curve() const { return MOD_CURVE(m_mil.GetCurve()); }

// The status is dropped: on failure both points keep what the caller had in them.
void MOD_COEDGE::get_maxmin_points(FRUnitVector dir, FRPosition& highest,
                                   FRPosition& lowest) const {
  (void)m_mil.GetMaxMinPos(dir, highest, lowest);
}

// Classifies the edge's actual curve, whereas type() below goes by its simplified form. centre and
// radius are written only for a circle whose parameters could be read, and stay untouched for
// other kinds.
mil_curve_type MOD_COEDGE::curve_type(FRPosition* centre, double* radius) const {
  const MILCurve curve = m_mil.GetEdge().GetCurve();
  if (static_cast<int>(curve) == 0) return mil_curve_none;
  MILCurveType kind = MIL_CURVE_NONE;
  if (curve.GetType(kind).GetStatus() != MIL_STATUS_OK) return mil_curve_none;
  if (kind == MIL_CURVE_CIRCLE) {
    FRPosition c;
    FRVector axis;
    double r = 0.0;
    if (curve.GetCircleParams(c, axis, r).GetStatus() == MIL_STATUS_OK) {
      if (centre) *centre = c;
      if (radius) *radius = r;
    }
  }
  return ConvertMilCurveType(kind);
}

mil_curve_type MOD_COEDGE::type(FRPosition* centre, double* radius) const {
  const MILEdge edge = m_mil.GetEdge();
  if (static_cast<int>(edge) == 0) return mil_curve_none;
  // The query's status is ignored, so this starting value is what is reported if the query leaves
  // kind alone.
  MILCurveType kind = MIL_CURVE_NONE;
  (void)edge.GetSimplifiedCurveType(kind, 0);
  if (kind == MIL_CURVE_CIRCLE) {
    FRPosition c;
    FRVector axis;
    double r = 0.0;
    if (edge.GetSimplifiedCircleParams(c, axis, r).GetStatus() == MIL_STATUS_OK) {
      if (centre) *centre = c;
      if (radius) *radius = r;
    }
  }
  return ConvertMilCurveType(kind);
}

mil_curve_type MOD_COEDGE::analytic_curve_type(FRPosition* centre, FRVector* radial) const {
  // The object is held by reference and its tolerance is not put back afterwards, so the 0.001 set
  // here stays in force on it after the return.
  fr::modeler::MILSimplification& sim = fr::modeler::MILGetSimplification();
  (void)sim.simSetTolerance(0.001);
  fr::modeler::MILCurveFit fit;
  switch (sim.simSplineEdgeGeometry(m_mil.GetEdge(), &fit)) {
    case 1:
      return mil_curve_line;
    case 2:
      // Only a circle fills the outputs; for a line, an ellipse or no fit the caller's values
      // remain.
      if (centre) *centre = fit.centre;
      if (radial) *radial = fit.radial;
      return mil_curve_circle;
    case 3:
      return mil_curve_ellipse;
    default:
      return mil_curve_none;
  }
}

double MOD_COEDGE::length() const {
  const MILEdge edge = m_mil.GetEdge();
  if (static_cast<int>(edge) == 0) return 0.0;
  return edge.GetLength().GetValue();
}

// Measures the underlying curve between the two parameters; nothing here limits them to the
// stretch that the edge covers.
double MOD_COEDGE::length(double t0, double t1) const {
  const MILCurve curve = m_mil.GetEdge().GetCurve();
  if (static_cast<int>(curve) == 0) return 0.0;
  return curve.GetLength(t0, t1).GetValue();
}

// Compares the end points alone: a coedge from A to B and one from B to A are opposite even if one
// is straight and the other an arc.
int MOD_COEDGE::is_opposite(MOD_COEDGE other) const {
  return other.end_pos().is_pos_within_tol(start_pos(), FR_RESABS) &&
                 other.start_pos().is_pos_within_tol(end_pos(), FR_RESABS)
             ? 1
             : 0;
}

int MOD_COEDGE::is_coedge_tangential(MOD_COEDGE& other) const {
  double a0 = 0.0, a1 = 0.0, b0 = 0.0, b1 = 0.0;
  FRPosition A0, A1, B0, B1;
  (void)m_mil.GetStartEndParamsPos(&a0, &a1, &A0, &A1);
  (void)other.m_mil.GetStartEndParamsPos(&b0, &b1, &B0, &B1);
  double ta = 0.0, tb = 0.0;
  // Looks for a shared end in the order start-start, start-end, end-start, end-end, and the first
  // match decides. Two coedges that share both ends are thus compared at one of them only. Without
  // a shared end the answer is 0.
  if (A0 == B0) {
    ta = a0;
    tb = b0;
  } else if (A0 == B1) {
    ta = a0;
    tb = b1;
  } else if (A1 == B0) {
    ta = a1;
    tb = b0;
  } else if (A1 == B1) {
    ta = a1;
    tb = b1;
  } else {
    return 0;
  }
  const FRUnitVector t1 = m_mil.GetParamDir(ta).GetValue();
  const FRUnitVector t2 = other.m_mil.GetParamDir(tb).GetValue();
  const int p = parallel(t1, t2);
  // Both signs count, because the tangents of a smooth joint agree when one coedge ends where the
  // other starts, but point opposite ways when both start there.
  return p == 1 || p == -1 ? 1 : 0;
}

int MOD_COEDGE::inFaceSense(const MOD_FACE& face) const {
  const MILEdge edge = m_mil.GetEdge();
  if (static_cast<int>(edge) == 0) return 0;
  const int e = edge.EdgeInFaceSense(MILFace(face.data())).GetValue();
  const int s = m_mil.GetSense().GetValue();
  // The edge's answer is turned over when the coedge runs against the edge: with e = 1, sense 1
  // gives 1 and sense 0 gives 0; with e = 0, sense 0 gives 1.
  return s == 1 ? e : (e ? 0 : 1);
}
