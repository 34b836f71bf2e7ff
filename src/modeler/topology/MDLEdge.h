#pragma once

// Edge handles. Positions, parameters and tangents are in the edge's own direction and do
// not follow the body-sense switch. The geometry-reasoning layer adds the simplified curve
// type: spline edges that are really lines or circles are fitted once by the geometry
// simplification and the answer is kept on the edge.

#include "base/FRExport.h"
#include "base/geometry/FRBox.h"
#include "base/geometry/FRInterval.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "modeler/handles/MDLEntity.h"
#include "modeler/handles/MILReturn.h"
#include "modeler/handles/MILTypes.h"
#include "modeler/handles/detail/HandleBase.h"

class MDLCoEdge;
class MDLCurve;
class MDLEntList;
class MDLFace;
class MDLVertex;
class MILCoEdge;
class MILCurve;
class MILFace;
class MILVertex;
class MOD_COEDGE;
class MOD_CURVE;
class MOD_FACE;
class MOD_VERTEX;
class MODENT_LIST;

class FR_API MDLEdge : public fr::modeler::detail::MDLHandle<MDLEdge> {
 public:
  using MDLHandle::MDLHandle;
  using MDLHandle::operator=;

  MILReturn<MDLEntity> GetEntity() const { return MDLEntityOf(*this); }
  // Start and end parameters and positions in the edge's direction (an edge running against
  // its curve starts at the curve interval's upper end); each output may be null.
  MILReturn<int> GetStartEndParamsPos(double* t0, double* t1, FRPosition* p0, FRPosition* p1) const;
  // Position and unit tangent (in the edge's direction) at curve parameter t.
  MILReturn<int> GetParamInfo(double t, FRPosition* p, FRUnitVector* tangent) const;
  MILReturn<FRBox> GetBox() const;
  MILReturn<double> GetLength() const;
  MILReturn<MDLCurve> GetCurve() const;
  MILReturn<MDLCoEdge> GetFirstCoEdge() const;
  // Appends the fins; the value is the list's length afterwards.
  MILReturn<int> GetAllCoEdges(MDLEntList& coedges) const;
  // The kernel's first and second face; a face the kernel does not give is left unchanged.
  MILReturn<int> GetAdjFaces(MDLFace& first, MDLFace& second) const;
  // The nearest point of the edge and its parameter: value 1, or value 0 with the outputs
  // untouched when the kernel finds no nearest point.
  MILReturn<int> GetClosestPointOn(const FRPosition& point, FRPosition& closest, double& t) const;
  MILReturn<int> IsOnEdge(const FRPosition& point) const;
  // 1 when the edge's fin on the face runs along the edge, 0 when against it or when no fin
  // lies on the face.
  MILReturn<int> EdgeInFaceSense(const MDLFace& face) const;
  // Empty handles for a ring edge.
  MILReturn<MDLVertex> GetStartVertex() const;
  MILReturn<MDLVertex> GetEndVertex() const;
  // 1 when the edge runs along its curve.
  MILReturn<int> GetSense() const;
  // A polyline of the edge: the number of points, *points a new array of 3n doubles the
  // caller deletes with delete[]; 0 when it cannot be made. a and b are the chord tolerance
  // and the chord angle.
  int OutputVector(double a, double b, double** points) const;

 protected:
  // Start position, end position, start parameter, end parameter in the edge's direction.
  MILReturn<int> GetCurveParams(double* eight) const;
};

class FR_API MILEdge : public fr::modeler::detail::MILHandle<MILEdge, MDLEdge> {
 public:
  using MILHandle::MILHandle;
  using MILHandle::operator=;

  MILEntity GetEntity() const;
  MILReturn<int> GetParamInfo(double t, FRPosition* p, FRUnitVector* tangent) const {
    return m_kernel.GetParamInfo(t, p, tangent);
  }
  MILReturn<int> GetStartEndParamsPos(double* t0, double* t1, FRPosition* p0,
                                      FRPosition* p1) const {
    return m_kernel.GetStartEndParamsPos(t0, t1, p0, p1);
  }
  MILReturn<FRBox> GetBox() const { return m_kernel.GetBox(); }
  MILReturn<double> GetLength() const { return m_kernel.GetLength(); }
  MILReturn<int> GetAllCoEdges(MDLEntList& coedges) const {
    return m_kernel.GetAllCoEdges(coedges);
  }
  MILReturn<int> GetClosestPointOn(const FRPosition& point, FRPosition& closest, double& t) const {
    return m_kernel.GetClosestPointOn(point, closest, t);
  }
  MILReturn<int> IsOnEdge(const FRPosition& point) const { return m_kernel.IsOnEdge(point); }
  MILReturn<int> GetSense() const { return m_kernel.GetSense(); }
  MILReturn<double> GetStartParam() const;
  MILReturn<double> GetEndParam() const;
  MILReturn<FRPosition> GetStartPos() const;
  MILReturn<FRPosition> GetEndPos() const;
  // The curve point at the middle of the first coedge's parameters.
  MILReturn<FRPosition> GetMidPos() const;
  MILCurve GetCurve() const;
  MILCoEdge GetFirstCoEdge() const;
  MILVertex GetStartVertex() const;
  MILVertex GetEndVertex() const;
  // Both faces are reset to the kernel's answer (empty when it gives none).
  MILReturn<int> GetAdjFaces(MILFace& first, MILFace& second) const;
  MILReturn<int> EdgeInFaceSense(const MILFace& face) const;
  // The simplified curve kind: value 0 when it is the kernel's own (a line, a circle, or an
  // ellipse when keepEllipse is not 0), 1 when it comes from a fit of the edge (read from
  // the edge's record after the first fit).
  MILReturn<int> GetSimplifiedCurveType(MILCurveType& kind, int keepEllipse) const;
  // Status 3 (outputs untouched) when the simplified kind is another one.
  MILReturn<int> GetSimplifiedLineParams(FRPosition& root, FRVector& direction) const;
  MILReturn<int> GetSimplifiedCircleParams(FRPosition& centre, FRVector& axis,
                                           double& radius) const;
  MILReturn<int> GetSimplifiedEllipseParams(FRPosition& centre, double& majorRadius,
                                            FRVector& majorAxis, double& minorRadius,
                                            FRVector& minorAxis) const;
  // 1 when more than two faces use the edge.
  int IsNonManifold() const;
};

class FR_API MOD_EDGE : public fr::modeler::detail::MODHandle<MOD_EDGE, MILEdge> {
 public:
  using MODHandle::MODHandle;

  MOD_ENT entity() const { return MOD_ENT(data()); }
  double start_param() const { return m_mil.GetStartParam().GetValue(); }
  double end_param() const { return m_mil.GetEndParam().GetValue(); }
  FRPosition start_pos() const { return m_mil.GetStartPos().GetValue(); }
  FRPosition end_pos() const { return m_mil.GetEndPos().GetValue(); }
  FRPosition mid_pos() const { return m_mil.GetMidPos().GetValue(); }
  // 2 (the number of end points) on success, 0 on failure.
  int end_points(FRPosition* start, FRPosition* end) const;
  double length() const { return m_mil.GetLength().GetValue(); }
  FRBox get_box() const { return m_mil.GetBox().GetValue(); }
  int is_on_edge(FRPosition point) const { return m_mil.IsOnEdge(point).GetValue(); }
  int getClosestPointOn(const FRPosition& point, FRPosition& closest, double& t) const {
    return m_mil.GetClosestPointOn(point, closest, t).GetValue();
  }
  MOD_COEDGE coedge() const;
  MOD_CURVE geometry() const;
  MOD_VERTEX start_vertex() const;
  MOD_VERTEX end_vertex() const;
  void adjacent_faces(MOD_FACE& first, MOD_FACE& second) const;
  // Adds the face of each of the edge's coedges, each once; always 1.
  int GetAdjacentFaces(MODENT_LIST& faces) const;
  mil_curve_type analytic_type() const;
  int getAnalyticLineParams(FRPosition& root, FRVector& direction) const {
    return m_mil.GetSimplifiedLineParams(root, direction).GetValue();
  }
  int getAnalyticCircleParams(FRPosition& centre, FRVector& axis, double& radius) const {
    return m_mil.GetSimplifiedCircleParams(centre, axis, radius).GetValue();
  }
  int getAnalyticEllipseParams(FRPosition& centre, double& majorRadius, FRVector& majorAxis,
                               double& minorRadius, FRVector& minorAxis) const {
    return m_mil.GetSimplifiedEllipseParams(centre, majorRadius, majorAxis, minorRadius, minorAxis)
        .GetValue();
  }
  // 1 when the edge runs along its curve (the first fin's curve for an edge without one).
  int sense() const;
  // An edge is not copied on its own: always an empty handle.
  MOD_EDGE copy() const { return MOD_EDGE(); }
  // Splits the edge at a point on it: 1 with the new vertex and the new edge (the piece the
  // edge's tag does not keep); 0, outputs unchanged, on failure.
  int imprintPoint(FRPosition point, MOD_VERTEX& newVertex, MOD_EDGE& newEdge) const;
  // The edge runs the other way: 1, or 0 on failure.
  int reverse() const;
  // The other edges of the edge's wire body run on from it: 1, or 0 on failure.
  int propagateOrientation() const;
  // The edge's parameter interval (kind unchanged): 1, or 0 with the interval untouched.
  int getInterval(FRInterval& interval) const;
  int getPrecision(double& precision) const;
  // 0 when the point is not on the curve of the edge's first coedge, else 1.
  int test_point(FRPosition point) const;
  // 1 for a closed edge.
  int periodic() const;
  // 1 when both edges lie on the same curve kind, their boxes overlap and the kernel finds
  // their curves coincident.
  int equals(MOD_EDGE other) const;
  long GetPersistentTag() const;
  void AddReference() const {}
};
