#pragma once

// Curve handles: the kernel geometry under edges and the free curves recognisers build.
// Tangents (and first derivatives) from evaluation follow the body-sense switch. A handle
// never owns its curve: curves made by Copy are new kernel entities the caller deletes.

#include "base/FRExport.h"
#include "base/geometry/FRInterval.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "modeler/handles/MDLEntity.h"
#include "modeler/handles/MILReturn.h"
#include "modeler/handles/MILTypes.h"
#include "modeler/handles/detail/HandleBase.h"

class MOD_BODY;

class FR_API MDLCurve : public fr::modeler::detail::MDLHandle<MDLCurve> {
 public:
  using MDLHandle::MDLHandle;
  using MDLHandle::operator=;

  MILReturn<MDLEntity> GetEntity() const { return MDLEntityOf(*this); }
  MILReturn<int> GetLineParams(FRPosition& root, FRVector& direction) const;
  // Status 1 for a curve that is not a circle.
  MILReturn<int> GetCircleParams(FRPosition& centre, FRVector& axis, double& radius) const;
  // The minor axis is axis x major axis.
  MILReturn<int> GetEllipseParams(FRPosition& centre, double& majorRadius, FRVector& majorAxis,
                                  double& minorRadius, FRVector& minorAxis) const;
  // Position and n derivatives at t (n from 0 to 64); derivatives (room for n + 1 vectors,
  // entry 0 the position again) and tangent may be null.
  MILReturn<int> Evaluate(double t, int n, FRPosition& position, FRVector* derivatives,
                          FRVector* tangent) const;
  MILReturn<int> EvalAtParam(double t, FRPosition& position, FRUnitVector& tangent) const;
  // The length between two parameters given in either order.
  MILReturn<double> GetLength(double t0, double t1) const;
  MILReturn<int> GetType(MILCurveType& kind) const;
  // The kind of a trimmed curve's basis: 7 unless it is a line, circle, ellipse or B-curve.
  MILReturn<int> GetTrimmedCurveType(MILCurveType& kind) const;
  MILReturn<MDLCurve> Copy() const;
  // A new curve running the other way.
  MILReturn<MDLCurve> Reverse() const;
  // A B-curve's form (vertex dimension, order, vertex count, periodic flag), its knots
  // repeated by multiplicity and its vertices: three new arrays the caller deletes with
  // delete[].
  MILReturn<int> GetBCurveParams(int*& form, double*& knots, double*& vertices) const;
  // Deletes the kernel curve; this handle becomes empty.
  MILReturn<int> DeleteCurve();
  // The nearest point (and its parameter when t is not null): value 1, or value 0 with
  // closest untouched when the kernel finds none.
  MILReturn<int> GetClosestPoint(const FRPosition& point, FRPosition& closest,
                                 double* t = nullptr) const;
  MILReturn<int> GetParam(const FRPosition& point, double& t) const;
  // A new trimmed curve of this one between two of its points (three coordinates each); an
  // empty handle when either is null, off the curve, or the kernel fails.
  MDLCurve GetTrimmedCurve(const double* start, const double* end) const;
  // A new B-curve copy over [t0, t1] (tolerance FR_RESABS); an empty handle on failure.
  MDLCurve GetBCurve(double t0, double t1) const;
};

class FR_API MILCurve : public fr::modeler::detail::MILHandle<MILCurve, MDLCurve> {
 public:
  using MILHandle::MILHandle;
  using MILHandle::operator=;

  MILEntity GetEntity() const;
  MILReturn<int> GetLineParams(FRPosition& root, FRVector& direction) const {
    return m_kernel.GetLineParams(root, direction);
  }
  MILReturn<int> GetCircleParams(FRPosition& centre, FRVector& axis, double& radius) const {
    return m_kernel.GetCircleParams(centre, axis, radius);
  }
  MILReturn<int> GetEllipseParams(FRPosition& centre, double& majorRadius, FRVector& majorAxis,
                                  double& minorRadius, FRVector& minorAxis) const {
    return m_kernel.GetEllipseParams(centre, majorRadius, majorAxis, minorRadius, minorAxis);
  }
  MILReturn<int> Evaluate(double t, int n, FRPosition& position, FRVector* derivatives,
                          FRVector* tangent) const {
    return m_kernel.Evaluate(t, n, position, derivatives, tangent);
  }
  MILReturn<int> EvalAtParam(double t, FRPosition& position, FRUnitVector& tangent) const {
    return m_kernel.EvalAtParam(t, position, tangent);
  }
  MILReturn<double> GetLength(double t0, double t1) const { return m_kernel.GetLength(t0, t1); }
  MILReturn<int> GetType(MILCurveType& kind) const { return m_kernel.GetType(kind); }
  MILReturn<int> GetTrimmedCurveType(MILCurveType& kind) const {
    return m_kernel.GetTrimmedCurveType(kind);
  }
  MILReturn<int> GetBCurveParams(int*& form, double*& knots, double*& vertices) const {
    return m_kernel.GetBCurveParams(form, knots, vertices);
  }
  MILCurve Copy() const;
  MILCurve Reverse() const;
  MILCurve GetBCurve(double t0, double t1) const;
  // 1 when the curve passes within FR_RESABS of the point; status always 0.
  MILReturn<int> TestPointOnCurve(const FRPosition& point) const;
};

class FR_API MOD_CURVE : public fr::modeler::detail::MODHandle<MOD_CURVE, MILCurve> {
 public:
  using MODHandle::MODHandle;

  MOD_ENT entity() const { return MOD_ENT(data()); }
  // 8 when the kind cannot be read.
  mil_curve_type type() const;
  int getLineParams(FRPosition& root, FRVector& direction) const {
    return m_mil.GetLineParams(root, direction).GetValue();
  }
  int getCircleParams(FRPosition& centre, FRVector& axis, double& radius) const {
    return m_mil.GetCircleParams(centre, axis, radius).GetValue();
  }
  int getEllipseParams(FRPosition& centre, double& majorRadius, FRVector& majorAxis,
                       double& minorRadius, FRVector& minorAxis) const {
    return m_mil.GetEllipseParams(centre, majorRadius, majorAxis, minorRadius, minorAxis)
        .GetValue();
  }
  // 1 when the kernel's curve is of that class.
  int isLine() const;
  int isCircle() const;
  int isBCurve() const;
  double length(double t0, double t1) const { return m_mil.GetLength(t0, t1).GetValue(); }
  MOD_CURVE copy() const;
  MOD_CURVE reverse() const;
  // Position and n derivatives at t into derivatives (room for n + 1 vectors; entry 0 is
  // the position).
  int evaluate(double t, int n, FRVector* derivatives) const;
  // The position at t; the unit tangent (body sense not applied) when tangent is not null.
  FRPosition eval_position(double t, FRUnitVector* tangent = nullptr) const;
  // The unit tangent, reversed when the body-sense switch is 0; 0 (tangent unchanged) on
  // failure.
  int GetTangent(double t, FRUnitVector& tangent) const;
  int GetParam(const FRPosition& point, double& t) const;
  int GetClosestPoint(const FRPosition& point, FRPosition& closest, double& t) const;
  // The parameter interval between two points of the curve, or the curve's own interval
  // when either is null; the interval's kind stays as the caller made it.
  int getInterval(FRInterval& interval, FRPosition* start = nullptr,
                  FRPosition* end = nullptr) const;
  MOD_CURVE GetTrimmedCurve(const double* start, const double* end) const;
  MOD_CURVE GetTrimmedCurve(FRPosition& start, FRPosition& end) const;
  MOD_CURVE GetBCurve(double t0, double t1) const;
  // A new wire body of one edge along the curve over [low, high] of the interval: 1 with it
  // in body; 0, body unchanged, for an empty handle or a failure.
  int createWireBody(FRInterval interval, MOD_BODY& body) const;
  // Deletes the kernel curve through a copy of the handle: this handle keeps its stale tag.
  int delete_curve() const;
  // The centre (circle, ellipse) or location the kernel describes the curve by; the origin
  // for an empty handle or a failed query.
  FRPosition centre() const;
  // The curve's first real value: a circle's radius, an ellipse's major radius.
  double major_axis_len() const;
};
