#pragma once

// Coedge handles: the use of an edge by one face (the kernel's fin). Values are reported in
// the coedge's own direction, with the face's material on its left, and follow the
// body-sense switch: when it is 0 the body is read inside out, start and end exchange,
// tangents reverse, next and previous exchange and face normals reverse. The
// geometry-reasoning layer also classifies the coedge's edge by how its two faces meet
// (convexity at the start, middle and end, and the class of a vertex).

#include "base/FRExport.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "modeler/handles/MILReturn.h"
#include "modeler/handles/MILTypes.h"
#include "modeler/handles/detail/HandleBase.h"

class MDLCurve;
class MDLEdge;
class MDLFace;
class MDLLoop;
class MILCurve;
class MILEdge;
class MILFace;
class MILLoop;
class MILVertex;
class MOD_COEDGE;
class MOD_CURVE;
class MOD_EDGE;
class MOD_FACE;
class MOD_LOOP;

class FR_API MDLCoEdge : public fr::modeler::detail::MDLHandle<MDLCoEdge> {
 public:
  using MDLHandle::MDLHandle;
  using MDLHandle::operator=;

  // Start and end parameters (of the fin's curve) and positions in the coedge's direction;
  // each output may be null.
  MILReturn<int> GetStartEndParamsPos(double* t0, double* t1, FRPosition* p0, FRPosition* p1) const;
  // Position and unit tangent (in the coedge's direction) at curve parameter t.
  MILReturn<int> GetParamInfo(double t, FRPosition* p, FRUnitVector* tangent) const;
  // 1 when the fin runs along its edge.
  MILReturn<int> GetSense() const;
  MILReturn<MDLCoEdge> GetNext() const;
  MILReturn<MDLCoEdge> GetPrevious() const;
  // The next fin round the edge; an empty value (status 0) on an edge with a single fin.
  MILReturn<MDLCoEdge> GetPartner() const;
  MILReturn<MDLLoop> GetLoop() const;
  MILReturn<MDLEdge> GetEdge() const;
  MILReturn<MDLCurve> GetCurve() const;
  // The partner's face; status 2 when there is no partner.
  MILReturn<MDLFace> GetPartnerFace() const;
};

class FR_API MILCoEdge : public fr::modeler::detail::MILHandle<MILCoEdge, MDLCoEdge> {
  friend class MOD_COEDGE;

 public:
  using MILHandle::MILHandle;
  using MILHandle::operator=;

  MILReturn<int> GetStartEndParamsPos(double* t0, double* t1, FRPosition* p0,
                                      FRPosition* p1) const {
    return m_kernel.GetStartEndParamsPos(t0, t1, p0, p1);
  }
  MILReturn<double> GetMidParam() const;
  // The fin's end positions as the kernel gives them.
  MILReturn<FRPosition> GetStartPos() const;
  MILReturn<FRPosition> GetEndPos() const;
  MILReturn<FRPosition> GetMidPos() const;
  MILReturn<FRUnitVector> GetStartDir() const;
  MILReturn<FRUnitVector> GetEndDir() const;
  MILReturn<FRUnitVector> GetMidDir() const;
  // The owning face's normal at the start, end and middle.
  MILReturn<FRUnitVector> GetStartNormal() const;
  MILReturn<FRUnitVector> GetEndNormal() const;
  MILReturn<FRUnitVector> GetMidNormal() const;
  // Position, tangent and owning-face normal at curve parameter t; each may be null.
  MILReturn<int> GetParamInfo(double t, FRPosition* p, FRUnitVector* tangent,
                              FRUnitVector* normal) const;
  MILReturn<int> GetParamInfo2(double t, FRPosition* p, FRUnitVector* tangent,
                               FRUnitVector* normal) const {
    return GetParamInfo(t, p, tangent, normal);
  }
  MILReturn<FRPosition> GetParamPos(double t) const;
  MILReturn<FRUnitVector> GetParamDir(double t) const;
  MILReturn<FRUnitVector> GetParamNormal(double t) const;
  MILReturn<int> GetSense() const { return m_kernel.GetSense(); }
  // The edge's vertices taken in the coedge's direction (by its sense against the edge; the
  // body-sense switch does not change them).
  MILVertex GetStartVertex() const;
  MILVertex GetEndVertex() const;
  MILCoEdge GetNext() const;
  MILCoEdge GetPrevious() const;
  MILCoEdge GetPartner() const;
  MILLoop GetLoop() const;
  MILEdge GetEdge() const;
  MILCurve GetCurve() const;
  MILFace GetFace() const;
  MILFace GetPartnerFace() const;
  // The highest and lowest of 21 samples along dir; written only when every sample was
  // evaluated.
  MILReturn<int> GetMaxMinPos(FRUnitVector dir, FRPosition& highest, FRPosition& lowest) const;
  // The owning face's surface parameters (u, v) of the coedge point at t.
  MILReturn<int> GetSurfaceParams(const double& t, double* uv) const;

  // Edge classification from this coedge and its partner at the start, middle or end: class
  // 8 and angle 0 when it cannot be decided (no partner, a failed query).
  MILReturn<int> GetEdgeStartAngleType(MILEdgeAngleType& cls, double& angle) const;
  MILReturn<int> GetEdgeMidAngleType(MILEdgeAngleType& cls, double& angle) const;
  MILReturn<int> GetEdgeEndAngleType(MILEdgeAngleType& cls, double& angle) const;
  // The class of the edge's start vertex (end 0) or end vertex: concave when some edge there
  // has a concave middle class.
  MILReturn<int> GetVertexAngleType(int end, MILVertexAngleType& cls) const;

 protected:
  // The owning face's normal curvature across the coedge at t, positive where the face
  // bends away from its outward normal.
  MILReturn<double> GetCrossCurvatureAtParam(double t) const;
  // The class and angle from this coedge at t and its partner at tp (the same edge point).
  MILReturn<int> GetEdgeAngleType(double t, double tp, MILEdgeAngleType& cls, double& angle) const;

 private:
  enum class Where { start, middle, end };
  MILReturn<int> EdgeAngleTypeAt(Where where, MILEdgeAngleType& cls, double& angle) const;
};

class FR_API MOD_COEDGE : public fr::modeler::detail::MODHandle<MOD_COEDGE, MILCoEdge> {
 public:
  using MODHandle::MODHandle;

  MOD_COEDGE next() const;
  MOD_COEDGE previous() const;
  MOD_COEDGE partner() const;
  MOD_EDGE edge() const;
  MOD_LOOP loop() const;
  MOD_FACE owner_face() const;
  MOD_FACE owner_face_partner() const;
  MOD_CURVE curve() const;
  int start_end_params_pos(double* t0, double* t1, FRPosition* p0, FRPosition* p1) const {
    return m_mil.GetStartEndParamsPos(t0, t1, p0, p1).GetValue();
  }
  double mid_param() const { return m_mil.GetMidParam().GetValue(); }
  FRPosition start_pos() const { return m_mil.GetStartPos().GetValue(); }
  FRPosition end_pos() const { return m_mil.GetEndPos().GetValue(); }
  FRPosition mid_pos() const { return m_mil.GetMidPos().GetValue(); }
  FRPosition param_pos(double t) const { return m_mil.GetParamPos(t).GetValue(); }
  FRUnitVector start_dir() const { return m_mil.GetStartDir().GetValue(); }
  FRUnitVector end_dir() const { return m_mil.GetEndDir().GetValue(); }
  FRUnitVector mid_tangent() const { return m_mil.GetMidDir().GetValue(); }
  FRUnitVector param_dir(double t) const { return m_mil.GetParamDir(t).GetValue(); }
  FRUnitVector start_norm() const { return m_mil.GetStartNormal().GetValue(); }
  FRUnitVector end_norm() const { return m_mil.GetEndNormal().GetValue(); }
  FRUnitVector mid_norm() const { return m_mil.GetMidNormal().GetValue(); }
  FRUnitVector param_norm(double t) const { return m_mil.GetParamNormal(t).GetValue(); }
  int extract_info(double t, FRPosition* p, FRUnitVector* tangent, FRUnitVector* normal) const {
    return m_mil.GetParamInfo(t, p, tangent, normal).GetValue();
  }
  int sense() const { return m_mil.GetSense().GetValue(); }
  // Outputs unchanged when it fails.
  void get_maxmin_points(FRUnitVector dir, FRPosition& highest, FRPosition& lowest) const;

  // The kernel curve kind of the edge (with a circle's centre and radius).
  mil_curve_type curve_type(FRPosition* centre = nullptr, double* radius = nullptr) const;
  // The simplified kind (a kernel ellipse is offered to the fit too), with a circle's centre
  // and radius.
  mil_curve_type type(FRPosition* centre = nullptr, double* radius = nullptr) const;
  // Always fits, without the record: a circle gives its centre and the vector from it to the
  // edge's start.
  mil_curve_type analytic_curve_type(FRPosition* centre = nullptr,
                                     FRVector* radial = nullptr) const;
  // The edge's length; between two parameters, the length of the edge's curve.
  double length() const;
  double length(double t0, double t1) const;
  // 1 when other's ends are this coedge's ends exchanged (within FR_RESABS).
  int is_opposite(MOD_COEDGE other) const;
  // 1 when the coedges share an end and their tangents there are parallel.
  int is_coedge_tangential(MOD_COEDGE& other) const;
  // 1 when this coedge runs the same way as the edge's fin on the face.
  int inFaceSense(const MOD_FACE& face) const;

  // Edge classification; the angle is written when the pointer is not null. Failures give
  // class 8 (vertex: 4) and angle 0.
  mil_ed_convexity edge_start_convexity(double* angle = nullptr) const;
  mil_ed_convexity edge_mid_convexity(double* angle = nullptr) const;
  // The faces are not used.
  mil_ed_convexity edge_mid_convexity(double* angle, const MOD_FACE& face,
                                      const MOD_FACE& otherFace) const;
  mil_ed_convexity edge_end_convexity(double* angle = nullptr) const;
  mil_vertex_convexity vertex_convexity(int end) const;
  // The owning face's cross curvature at t; 0 when it fails.
  double param_cross(double t) const;
};
