/*
 * Answers questions about a kernel edge, and edits it, through three layers of handle. MDLEdge
 * calls the kernel and returns a value with a status, MILEdge wraps it and adds curve
 * simplification, and MOD_EDGE reduces results to plain values, so a failure there often looks
 * like an ordinary 0 or an empty handle. Start and end queries go through GetCurveParams, which
 * turns the curve's order into the edge's. Simplified parameters go through
 * GetSimplifiedCurveType, which may fit the edge and attach a text record to it; that record is
 * the state later calls share, and SimplifiedParams reads it back.
 */
#include "modeler/topology/MDLEdge.h"

#include "kernel/ki.h"
#include "kernel/pk_boolean.h"
#include "kernel/pk_create.h"
#include "kernel/pk_geometry.h"
#include "kernel/pk_measure.h"
#include "kernel/pk_topology.h"
#include "modeler/attributes/MILAttribMan.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/handles/MILControls.h"
#include "modeler/handles/MILSimplification.h"
#include "modeler/handles/detail/Kernel.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLLoop.h"
#include "modeler/topology/MDLVertex.h"
#include "modeler/topology/detail/CurveUse.h"

#include <string>

using fr::modeler::MILGetSimplification;
using fr::modeler::MILSimplification;
using namespace fr::modeler::detail;

// Fills eight in the edge's direction by choosing which end of the curve interval comes first.
// With interval [2, 5] and a false sense, a is 1 and b is 0, so eight[6] is 5 and eight[7] is 2.
// The positions are picked with the same two indices, so each stays paired with its parameter. On
// failure eight is not written.
MILReturn<int> MDLEdge::GetCurveParams(double* eight) const {
  CurveUse g;
  const MILReturn<int> asked = AskCurveUse(*this, PK_EDGE_ask_geometry, g);
  if (asked.GetStatus() != MIL_STATUS_OK) return asked;
  const int a = g.sense ? 0 : 1;
  const int b = 1 - a;
  for (int i = 0; i < 3; ++i) {
    eight[i] = g.ends[a].coord[i];
    eight[3 + i] = g.ends[b].coord[i];
  }
  eight[6] = g.interval.value[a];
  eight[7] = g.interval.value[b];
  return MILReturn<int>(1, MIL_STATUS_OK);
}

// The outputs are written only after the query has succeeded, so on failure the caller's values
// stay as they were.
MILReturn<int> MDLEdge::GetStartEndParamsPos(double* t0, double* t1, FRPosition* p0,
                                             FRPosition* p1) const {
  double eight[8] = {};
  const MILReturn<int> r = GetCurveParams(eight);
  if (r.GetStatus() != MIL_STATUS_OK) return r;
  if (p0) *p0 = FRPosition(eight);
  if (p1) *p1 = FRPosition(eight + 3);
  if (t0) *t0 = eight[6];
  if (t1) *t1 = eight[7];
  return MILReturn<int>(1, MIL_STATUS_OK);
}

// The curve is evaluated in its own direction and the tangent is then negated for an edge that
// runs against it; the position needs no such change. Both queries must succeed before either
// output is written.
MILReturn<int> MDLEdge::GetParamInfo(double t, FRPosition* p, FRUnitVector* tangent) const {
  const MILReturn<MDLCurve> curve = GetCurve();
  if (curve.GetStatus() != MIL_STATUS_OK) return FailedAs<int>(curve);
  // One slot is enough because zero derivatives are asked for; a higher count would need a larger
  // array.
  PK_VECTOR_t position[1];
  PK_VECTOR_t tan{};
  if (PK_CURVE_eval_with_tangent(curve.GetValue(), t, 0, position, &tan) != PK_ERROR_no_errors) {
    return MILReturn<int>(0, MIL_STATUS_KERNEL_FAILED);
  }
  const MILReturn<int> sense = GetSense();
  if (sense.GetStatus() != MIL_STATUS_OK) return sense;
  FRUnitVector unit = ToUnit(tan);
  if (sense.GetValue() == 0) unit = -unit;
  if (p) *p = ToPosition(position[0]);
  if (tangent) *tangent = unit;
  return MILReturn<int>(1, MIL_STATUS_OK);
}

MILReturn<FRBox> MDLEdge::GetBox() const { return FindBox(*this); }

MILReturn<double> MDLEdge::GetLength() const {
  CurveUse g;
  const MILReturn<int> asked = AskCurveUse(*this, PK_EDGE_ask_geometry, g);
  if (asked.GetStatus() != MIL_STATUS_OK) return FailedAs<double>(asked);
  // The interval is passed in curve order without looking at the sense, since a length is the same
  // in either direction.
  return MDLCurve(g.curve).GetLength(g.interval.value[0], g.interval.value[1]);
}

MILReturn<MDLCurve> MDLEdge::GetCurve() const {
  const int edge = *this;
  if (edge == 0) return MILReturn<MDLCurve>(MDLCurve(), MIL_STATUS_EMPTY_HANDLE);
  PK_CURVE_t curve = 0;
  PK_CLASS_t cls = 0;
  PK_LOGICAL_t sense = PK_LOGICAL_true;
  // Only the curve is used here, so null is passed for the ends and the interval.
  if (PK_EDGE_ask_geometry(edge, PK_LOGICAL_false, &curve, &cls, nullptr, nullptr, &sense) !=
      PK_ERROR_no_errors) {
    return MILReturn<MDLCurve>(MDLCurve(), MIL_STATUS_KERNEL_FAILED);
  }
  return MILReturn<MDLCurve>(MDLCurve(curve), MIL_STATUS_OK);
}

MILReturn<MDLCoEdge> MDLEdge::GetFirstCoEdge() const {
  return AskOne<MDLCoEdge>(*this, PK_EDGE_ask_first_fin);
}

MILReturn<int> MDLEdge::GetAllCoEdges(MDLEntList& coedges) const {
  const MILReturn<int> r = AppendFromKernel(*this, coedges, PK_EDGE_ask_fins);
  if (r.GetStatus() != MIL_STATUS_OK) return r;
  return MILReturn<int>(coedges.GetNumEnts(), MIL_STATUS_OK);
}

// The local list starts empty, so entries 0 and 1 are the first two faces the kernel gives for
// this edge. Further faces are dropped, and the status is still OK when there are fewer than two.
MILReturn<int> MDLEdge::GetAdjFaces(MDLFace& first, MDLFace& second) const {
  MDLEntList faces;
  const MILReturn<int> r = AppendFromKernel(*this, faces, PK_EDGE_ask_faces);
  if (r.GetStatus() != MIL_STATUS_OK) return r;
  if (faces.GetNumEnts() >= 1) first = faces[0];
  if (faces.GetNumEnts() >= 2) second = faces[1];
  return MILReturn<int>(1, MIL_STATUS_OK);
}

MILReturn<int> MDLEdge::GetClosestPointOn(const FRPosition& point, FRPosition& closest,
                                          double& t) const {
  PK_range_end_t end{};
  const MILReturn<int> found = RangeTo(*this, false, point, end);
  // This covers both a failed query and a query that found nothing, so callers must look at the
  // value as well as the status before they use closest and t.
  if (found.GetValue() != 1) return found;
  closest = ToPosition(end.vector);
  t = end.parameters[0];
  return found;
}

MILReturn<int> MDLEdge::IsOnEdge(const FRPosition& point) const {
  const int edge = *this;
  if (edge == 0) return MILReturn<int>(0, MIL_STATUS_EMPTY_HANDLE);
  PK_TOPOL_t topol = 0;
  if (PK_EDGE_contains_vector(edge, ToPK(point), &topol) != PK_ERROR_no_errors) {
    return MILReturn<int>(0, MIL_STATUS_KERNEL_FAILED);
  }
  // Whatever entity the kernel names as holding the point counts as a hit; only a null tag means
  // the point is off the edge.
  return MILReturn<int>(topol != 0 ? 1 : 0, MIL_STATUS_OK);
}

// Walks the edge's fins, going from fin to loop to face, and answers from the first fin whose face
// matches. When two fins lie on the same face, the order in which the kernel lists them decides
// the result. A value of 0 has several meanings, and only the status tells a kernel failure from
// the others.
MILReturn<int> MDLEdge::EdgeInFaceSense(const MDLFace& face) const {
  int n = 0;
  KernelArray<PK_FIN_t> fins;
  if (PK_EDGE_ask_fins(*this, &n, fins.out()) != PK_ERROR_no_errors) {
    return MILReturn<int>(0, MIL_STATUS_KERNEL_FAILED);
  }
  for (int i = 0; i < n; ++i) {
    const MDLLoop loop = MDLCoEdge(fins[i]).GetLoop().GetValue();
    if (loop.GetFace().GetValue() != face) continue;
    PK_LOGICAL_t positive = PK_LOGICAL_false;
    if (PK_FIN_is_positive(fins[i], &positive) != PK_ERROR_no_errors) {
      return MILReturn<int>(0, MIL_STATUS_KERNEL_FAILED);
    }
    return MILReturn<int>(positive ? 1 : 0, MIL_STATUS_OK);
  }
  return MILReturn<int>(0, MIL_STATUS_OK);
}

namespace {

// Shared by the start and end queries: which is 0 for the start and 1 for the end. When the kernel
// gives no vertex the status is still OK, so callers must test the handle itself.
MILReturn<MDLVertex> VertexOf(int edge, int which) {
  if (edge == 0) return MILReturn<MDLVertex>(MDLVertex(), MIL_STATUS_EMPTY_HANDLE);
  PK_VERTEX_t vertices[2] = {};
  if (PK_EDGE_ask_vertices(edge, vertices) != PK_ERROR_no_errors) {
    return MILReturn<MDLVertex>(MDLVertex(), MIL_STATUS_KERNEL_FAILED);
  }
  return MILReturn<MDLVertex>(MDLVertex(vertices[which]), MIL_STATUS_OK);
}

}  // namespace

MILReturn<MDLVertex> MDLEdge::GetStartVertex() const { return VertexOf(*this, 0); }

MILReturn<MDLVertex> MDLEdge::GetEndVertex() const { return VertexOf(*this, 1); }

MILReturn<int> MDLEdge::GetSense() const {
  PK_CURVE_t curve = 0;
  PK_LOGICAL_t sense = PK_LOGICAL_true;
  if (PK_EDGE_ask_oriented_curve(*this, &curve, &sense) != PK_ERROR_no_errors) {
    return MILReturn<int>(0, MIL_STATUS_KERNEL_FAILED);
  }
  // An edge can have no curve of its own, with the geometry held by its fins. The sense is then
  // taken from the first fin.
  if (curve != 0) return MILReturn<int>(sense ? 1 : 0, MIL_STATUS_OK);
  const MILReturn<MDLCoEdge> fin = GetFirstCoEdge();
  if (fin.GetStatus() != MIL_STATUS_OK) return FailedAs<int>(fin);
  return fin.GetValue().GetSense();
}

// Works only for an edge with a curve of its own. *points is assigned as the last step, so a
// result of 0 leaves the caller's pointer unchanged and nothing to delete.
int MDLEdge::OutputVector(double a, double b, double** points) const {
  PK_CURVE_t curve = 0;
  PK_INTERVAL_t interval{};
  if (!points || PK_EDGE_ask_curve(*this, &curve) != PK_ERROR_no_errors || curve == 0 ||
      PK_EDGE_find_interval(*this, &interval) != PK_ERROR_no_errors) {
    return 0;
  }
  PK_CURVE_output_vectors_o_t options;
  options.chord_tol = a;
  options.chord_ang = b;
  int n = 0;
  KernelArray<PK_VECTOR_t> vectors;
  if (PK_CURVE_output_vectors(curve, interval, &options, &n, vectors.out(), nullptr) !=
          PK_ERROR_no_errors ||
      n <= 0) {
    return 0;
  }
  // The points are copied into new[] memory so that the caller's delete[] matches. Four points
  // take 12 doubles, and the y coordinate of point 2 is at index 3 * 2 + 1 = 7. The cast makes the
  // size computation use std::size_t instead of int.
  double* out = new double[3 * static_cast<std::size_t>(n)];
  for (int i = 0; i < n; ++i) {
    for (int c = 0; c < 3; ++c) out[3 * i + c] = vectors[i].coord[c];
  }
  *points = out;
  return n;
}

MILEntity MILEdge::GetEntity() const { return MILEntity(m_kernel.GetEntity().GetValue()); }

// This getter and the three after it each ask GetStartEndParamsPos for one output and pass null
// for the rest. The status is carried over on failure, though the MOD_EDGE accessors built on them
// keep only the value.
MILReturn<double> MILEdge::GetStartParam() const {
  double t = 0.0;
  const MILReturn<int> r = GetStartEndParamsPos(&t, nullptr, nullptr, nullptr);
  if (r.GetStatus() != MIL_STATUS_OK) return FailedAs<double>(r);
  return MILReturn<double>(t, MIL_STATUS_OK);
}

MILReturn<double> MILEdge::GetEndParam() const {
  double t = 0.0;
  const MILReturn<int> r = GetStartEndParamsPos(nullptr, &t, nullptr, nullptr);
  if (r.GetStatus() != MIL_STATUS_OK) return FailedAs<double>(r);
  return MILReturn<double>(t, MIL_STATUS_OK);
}

MILReturn<FRPosition> MILEdge::GetStartPos() const {
  FRPosition p;
  const MILReturn<int> r = GetStartEndParamsPos(nullptr, nullptr, &p, nullptr);
  if (r.GetStatus() != MIL_STATUS_OK) return FailedAs<FRPosition>(r);
  return MILReturn<FRPosition>(p, MIL_STATUS_OK);
}

MILReturn<FRPosition> MILEdge::GetEndPos() const {
  FRPosition p;
  const MILReturn<int> r = GetStartEndParamsPos(nullptr, nullptr, nullptr, &p);
  if (r.GetStatus() != MIL_STATUS_OK) return FailedAs<FRPosition>(r);
  return MILReturn<FRPosition>(p, MIL_STATUS_OK);
}

MILReturn<FRPosition> MILEdge::GetMidPos() const { return GetFirstCoEdge().GetMidPos(); }

// The status is dropped here. A failed query shows up as an empty curve, because MDLEdge::GetCurve
// returns an empty handle with each failure.
MILCurve MILEdge::GetCurve() const { return MILCurve(m_kernel.GetCurve().GetValue()); }

MILCoEdge MILEdge::GetFirstCoEdge() const {
  return MILCoEdge(m_kernel.GetFirstCoEdge().GetValue());
}

MILVertex MILEdge::GetStartVertex() const {
  return MILVertex(m_kernel.GetStartVertex().GetValue());
}

MILVertex MILEdge::GetEndVertex() const { return MILVertex(m_kernel.GetEndVertex().GetValue()); }

// The kernel layer leaves a face it cannot find unchanged, so the query runs on fresh empty
// handles that are copied out whatever the status. A face from an earlier call therefore never
// survives, even on failure.
MILReturn<int> MILEdge::GetAdjFaces(MILFace& first, MILFace& second) const {
  MDLFace f1, f2;
  const MILReturn<int> r = m_kernel.GetAdjFaces(f1, f2);
  first = MILFace(f1);
  second = MILFace(f2);
  return r;
}

MILReturn<int> MILEdge::EdgeInFaceSense(const MILFace& face) const {
  return m_kernel.EdgeInFaceSense(face.GetKernelData());
}

namespace {

// Kind of a fitted or recorded code, or the kernel's kind with value 0 for any other code.
MILReturn<int> KindOfFit(int code, MILCurveType& kind) {
  switch (code) {
    case 1:
      kind = MIL_CURVE_LINE;
      return MILReturn<int>(1, MIL_STATUS_OK);
    case 2:
      kind = MIL_CURVE_CIRCLE;
      return MILReturn<int>(1, MIL_STATUS_OK);
    case 3:
      kind = MIL_CURVE_ELLIPSE;
      return MILReturn<int>(1, MIL_STATUS_OK);
    default:
      // kind is left alone and still holds what the caller read from the curve, so an edge that
      // fits nothing keeps its kernel kind.
      return MILReturn<int>(0, MIL_STATUS_OK);
  }
}

// Tolerance of every fit of an edge.
constexpr double kFitTolerance = 0.001;

}  // namespace

// Settles the kind in order of cost: the kernel's own kind first, then a record from an earlier
// fit, then a new fit. Although const, it can change the model, because the first fit attaches a
// record to the edge.
MILReturn<int> MILEdge::GetSimplifiedCurveType(MILCurveType& kind, int keepEllipse) const {
  kind = MIL_CURVE_NONE;
  const MILCurve curve = GetCurve();
  const MILReturn<int> typed = curve.GetType(kind);
  if (typed.GetStatus() != MIL_STATUS_OK) return MILReturn<int>(0, typed.GetStatus());
  // A trimmed curve is judged by its basis, so a trimmed line is accepted below as a line and
  // needs no fit.
  if (kind == MIL_CURVE_TRIMMED) {
    const MILReturn<int> trimmed = curve.GetTrimmedCurveType(kind);
    if (trimmed.GetStatus() != MIL_STATUS_OK) return MILReturn<int>(0, trimmed.GetStatus());
  }
  // With keepEllipse 0 a kernel ellipse goes on to the fit, which gives it the chance to be
  // recognised as a circle.
  if (kind == MIL_CURVE_LINE || kind == MIL_CURVE_CIRCLE ||
      (kind == MIL_CURVE_ELLIPSE && keepEllipse != 0)) {
    return MILReturn<int>(0, MIL_STATUS_OK);
  }
  MILSimplification& sim = MILGetSimplification();
  const MDLText record = MILAttribMan::QueryCurveAttrib(GetEntity());
  if (record) return KindOfFit(sim.GetCurveTypeFromDump(record.get()), kind);
  // First query of this edge: fit it once and keep the answer, "0" when nothing fitted.
  (void)sim.simSetTolerance(kFitTolerance);
  fr::modeler::MILCurveFit fit;
  const int code = sim.simSplineEdgeGeometry(*this, &fit);
  // A fit that finds nothing is recorded too. Without the "0" there would be no record to find,
  // and each later query would run the fit again.
  const std::string text = code != 0 && !fit.record.empty() ? fit.record : std::string("0");
  MILAttribMan::AttachCurveAttrib(text.c_str(), GetEntity());
  return KindOfFit(code, kind);
}

namespace {

// The edge's kind must be the one asked for; when it was fitted, the record is handed to
// read, else the kernel is asked.
template <class FromRecord, class FromKernel>
MILReturn<int> SimplifiedParams(const MILEdge& edge, MILCurveType wanted, int keepEllipse,
                                FromRecord fromRecord, FromKernel fromKernel) {
  // This call must come first: besides giving the kind, it attaches the record that is read below
  // when the edge has not been fitted before.
  MILCurveType kind = MIL_CURVE_NONE;
  const MILReturn<int> typed = edge.GetSimplifiedCurveType(kind, keepEllipse);
  if (typed.GetStatus() != MIL_STATUS_OK) return typed;
  // Leaving before either reader runs is what keeps the caller's outputs untouched for a wrong
  // kind.
  if (kind != wanted) return MILReturn<int>(0, MIL_STATUS_WRONG_KIND);
  // Value 1 means the kind came from a fit, so the kernel curve is of another kind and the
  // parameters exist only in the record.
  if (typed.GetValue() == 1) {
    const MDLText record = MILAttribMan::QueryCurveAttrib(edge.GetEntity());
    if (!record) return MILReturn<int>(0, MIL_STATUS_KERNEL_FAILED);
    fromRecord(MILGetSimplification(), record.get());
    return MILReturn<int>(1, MIL_STATUS_OK);
  }
  // Here the kernel's own kind is the wanted one, so its curve can be asked directly. The value
  // becomes 1 on success whichever source answered.
  const MILReturn<int> asked = fromKernel(edge.GetCurve());
  if (asked.GetStatus() != MIL_STATUS_OK) return asked;
  return MILReturn<int>(1, MIL_STATUS_OK);
}

}  // namespace

MILReturn<int> MILEdge::GetSimplifiedLineParams(FRPosition& root, FRVector& direction) const {
  return SimplifiedParams(
      *this, MIL_CURVE_LINE, 1,
      [&](MILSimplification& sim, const char* text) {
        (void)sim.GetLinearCurveFromDump(text, root, direction);
      },
      [&](const MILCurve& curve) { return curve.GetLineParams(root, direction); });
}

MILReturn<int> MILEdge::GetSimplifiedCircleParams(FRPosition& centre, FRVector& axis,
                                                  double& radius) const {
  // keepEllipse is 0 only here, so a kernel ellipse is fitted and may still answer as a circle. If
  // the fit finds nothing, the kind stays ellipse and the result is MIL_STATUS_WRONG_KIND.
  return SimplifiedParams(
      *this, MIL_CURVE_CIRCLE, 0,
      [&](MILSimplification& sim, const char* text) {
        (void)sim.GetCircularCurveFromDump(text, centre, axis, radius);
      },
      [&](const MILCurve& curve) { return curve.GetCircleParams(centre, axis, radius); });
}

MILReturn<int> MILEdge::GetSimplifiedEllipseParams(FRPosition& centre, double& majorRadius,
                                                   FRVector& majorAxis, double& minorRadius,
                                                   FRVector& minorAxis) const {
  return SimplifiedParams(
      *this, MIL_CURVE_ELLIPSE, 1,
      [&](MILSimplification& sim, const char* text) {
        FRVector axis, normal;
        double ratio = 0.0;
        (void)sim.GetEllipticalCurveFromDump(text, centre, axis, normal, ratio);
        // The record has no separate radii: the length of axis is the major radius and ratio
        // scales it to the minor one. An axis of (4, 0, 0) with ratio 0.5 gives radii 4 and 2.
        majorRadius = axis.len();
        minorRadius = ratio * majorRadius;
        majorAxis = axis;
        minorAxis = axis * normal;
      },
      [&](const MILCurve& curve) {
        return curve.GetEllipseParams(centre, majorRadius, majorAxis, minorRadius, minorAxis);
      });
}

// Passes a null array because only the number of fins matters. Fins are counted, not distinct
// faces: two give 0, three give 1. A failed query also gives 0.
int MILEdge::IsNonManifold() const {
  int n = 0;
  if (PK_EDGE_ask_fins(*this, &n, nullptr) != PK_ERROR_no_errors) return 0;
  return n > 2 ? 1 : 0;
}

int MOD_EDGE::end_points(FRPosition* start, FRPosition* end) const {
  return m_mil.GetStartEndParamsPos(nullptr, nullptr, start, end).GetStatus() == MIL_STATUS_OK ? 2
                                                                                               : 0;
}

MOD_COEDGE MOD_EDGE::coedge() const { return MOD_COEDGE(m_mil.GetFirstCoEdge()); }

MOD_CURVE MOD_EDGE::geometry() const { return MOD_CURVE(m_mil.GetCurve()); }

MOD_VERTEX MOD_EDGE::start_vertex() const { return MOD_VERTEX(m_mil.GetStartVertex()); }

MOD_VERTEX MOD_EDGE::end_vertex() const { return MOD_VERTEX(m_mil.GetEndVertex()); }

// The faces passed in do not influence the result. MILEdge::GetAdjFaces overwrites both, so after
// a failure the caller holds two empty faces.
void MOD_EDGE::adjacent_faces(MOD_FACE& first, MOD_FACE& second) const {
  MILFace f1(first.data()), f2(second.data());
  (void)m_mil.GetAdjFaces(f1, f2);
  first = MOD_FACE(f1);
  second = MOD_FACE(f2);
}

// Reaches the faces through the coedges, so it is not limited to two as adjacent_faces is. The
// status of the coedge query is dropped, and the returned 1 does not show that anything was added.
int MOD_EDGE::GetAdjacentFaces(MODENT_LIST& faces) const {
  MDLEntList coedges;
  (void)m_mil.GetAllCoEdges(coedges);
  for (int i = 0; i < coedges.GetNumEnts(); ++i) {
    faces.add(MOD_COEDGE(coedges[i]).owner_face().data());
  }
  return 1;
}

// The first call on a spline edge may run the fit and attach its record, so this is not a pure
// read. A kernel ellipse is reported as it is, without a fit.
mil_curve_type MOD_EDGE::analytic_type() const {
  MILCurveType kind = MIL_CURVE_NONE;
  (void)m_mil.GetSimplifiedCurveType(kind, 1);
  return ConvertMilCurveType(kind);
}

// Follows the same fallback to the first fin as MDLEdge::GetSense, but with direct kernel calls.
// The status is lost: 0 means a reversed edge, an empty handle or a failed query.
int MOD_EDGE::sense() const {
  if (isNULL()) return 0;
  PK_CURVE_t curve = 0;
  PK_LOGICAL_t sense = PK_LOGICAL_true;
  if (PK_EDGE_ask_oriented_curve(data(), &curve, &sense) != PK_ERROR_no_errors) return 0;
  if (curve != 0) return sense ? 1 : 0;
  PK_FIN_t fin = 0;
  if (PK_EDGE_ask_first_fin(data(), &fin) != PK_ERROR_no_errors ||
      PK_FIN_ask_oriented_curve(fin, &curve, &sense) != PK_ERROR_no_errors) {
    return 0;
  }
  return sense ? 1 : 0;
}

int MOD_EDGE::imprintPoint(FRPosition point, MOD_VERTEX& newVertex, MOD_EDGE& newEdge) const {
  if (isNULL()) return 0;
  PK_POINT_sf_t sf{ToPK(point)};
  PK_POINT_t kernelPoint = 0;
  if (PK_POINT_create(&sf, &kernelPoint) != PK_ERROR_no_errors) return 0;
  PK_VERTEX_t vertex = 0;
  PK_EDGE_t edge = 0;
  // The error is held rather than tested at once, so the temporary point is deleted whether or not
  // the imprint worked.
  const PK_ERROR_code_t err = PK_EDGE_imprint_point(data(), kernelPoint, &vertex, &edge);
  // The point only said where: the new vertex has its own.
  PK_ENTITY_delete(1, &kernelPoint);
  if (err != PK_ERROR_no_errors) return 0;
  newVertex = MOD_VERTEX(vertex);
  newEdge = MOD_EDGE(edge);
  return 1;
}

int MOD_EDGE::reverse() const {
  // The condition groups as (not empty and reversed without error) ? 1 : 0, and the kernel is not
  // called for an empty handle.
  return !isNULL() && PK_EDGE_reverse(data()) == PK_ERROR_no_errors ? 1 : 0;
}

int MOD_EDGE::propagateOrientation() const {
  return !isNULL() && PK_EDGE_propagate_orientation(data()) == PK_ERROR_no_errors ? 1 : 0;
}

// The bounds keep the kernel's interval order and the edge's sense is not applied, unlike in
// start_param and end_param. For an edge running against its curve over [2, 5], low is 2 while
// start_param gives 5.
int MOD_EDGE::getInterval(FRInterval& interval) const {
  if (isNULL()) return 0;
  PK_INTERVAL_t found{};
  if (PK_EDGE_find_interval(data(), &found) != PK_ERROR_no_errors) return 0;
  interval.set_low(found.value[0]);
  interval.set_high(found.value[1]);
  return 1;
}

int MOD_EDGE::getPrecision(double& precision) const {
  if (isNULL()) return 0;
  double value = 0.0;
  // Read into a local first, so the caller's precision changes only on success.
  if (PK_EDGE_ask_precision(data(), &value) != PK_ERROR_no_errors) return 0;
  precision = value;
  return 1;
}

// The test is against the first coedge's curve and does not look at the edge's ends; is_on_edge
// asks about the edge itself. The parameter t is needed by the call but is not used afterwards.
int MOD_EDGE::test_point(FRPosition point) const {
  const MOD_CURVE curve = coedge().curve();
  double t = 0.0;
  int ifail = 0;
  ENPOGC(curve.data(), point.get_coords(), &t, &ifail);
  // A curve the kernel cannot test does not hold the point either.
  return ifail == 0 ? 1 : 0;
}

int MOD_EDGE::periodic() const {
  if (isNULL()) return 0;
  PK_EDGE_type_t type{};
  if (PK_EDGE_ask_type(data(), &type) != PK_ERROR_no_errors) return 0;
  return type.closure == PK_EDGE_closure_closed ? 1 : 0;
}

// The curve kinds and the boxes are compared first, so edges that differ there never reach the
// curve comparison. The ends are not compared: two edges that only partly overlap on one line also
// give 1.
int MOD_EDGE::equals(MOD_EDGE other) const {
  const MOD_CURVE mine = geometry();
  const MOD_CURVE theirs = other.geometry();
  if (mine.type() != theirs.type()) return 0;
  if (!(get_box() && other.get_box())) return 0;
  int answer = 0;
  int ifail = 0;
  ENEQGE(mine.data(), theirs.data(), &answer, &ifail);
  return ifail == 0 && answer == 1 ? 1 : 0;
}

// A result of 0 stands for a failed query, so callers cannot use it as an identifier.
long MOD_EDGE::GetPersistentTag() const {
  int identifier = 0;
  if (PK_ENTITY_ask_identifier(data(), &identifier) != PK_ERROR_no_errors) return 0;
  return identifier;
}
