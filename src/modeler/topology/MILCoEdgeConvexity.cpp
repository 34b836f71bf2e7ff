// Edge classification: how the two faces of an edge meet at one point of it, from the
// coedge's and its partner's face normals and the faces' curvatures across the edge.

#include "base/geometry/FRConstants.h"
#include "kernel/fr_kernel_fin.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/handles/detail/Kernel.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLLoop.h"
#include "modeler/topology/MDLSurface.h"
#include "modeler/topology/MDLVertex.h"

#include <cmath>

using namespace fr::modeler::detail;

namespace {

// Added to a negative angle. The recognisers' stored angles were made with this literal,
// which differs from FR_PI_2 in the last digits.
constexpr double kFullTurn = 6.2831853071796;

// What one side of an edge contributes at one point: the coedge's tangent, its face's
// outward normal and the face's signed curvature across the edge.
struct EdgeSide {
  int status = MIL_STATUS_OK;
  FRUnitVector tangent;
  FRUnitVector normal;
  int crossStatus = MIL_STATUS_OK;
  double cross = 0.0;
};

// The face's surface parameters of a point of the coedge; off the surface (an edge within
// its tolerance of the face), those of the face's nearest point.
MILReturn<int> FaceParams(const MILFace& face, const MILSurface& surface, const FRPosition& point,
                          double uv[2]) {
  if (surface.GetParam(point, uv).GetValue() == 1) return MILReturn<int>(1, MIL_STATUS_OK);
  const MILReturn<FRPosition> closest = face.GetClosestPointOn(point);
  if (closest.GetStatus() != MIL_STATUS_OK) return FailedAs<int>(closest);
  return surface.GetParam(closest.GetValue(), uv);
}

// One evaluation of the fin, its face and surface for both the normal and the curvature.
EdgeSide EvaluateSide(const MILCoEdge& coedge, double t) {
  EdgeSide side;
  FRPosition point;
  const MILReturn<int> on = coedge.GetKernelData().GetParamInfo(t, &point, &side.tangent);
  if (on.GetStatus() != MIL_STATUS_OK) {
    side.status = on.GetStatus();
    return side;
  }
  const MILFace face = coedge.GetFace();
  const MILSurface surface = face.GetSurface();
  double uv[2] = {};
  // The face's own curve of the edge answers directly; projecting onto a spline is costly.
  PK_UV_t onFace{};
  MILReturn<int> params(1, MIL_STATUS_OK);
  if (FR_KERNEL_FIN_eval_uv(static_cast<int>(coedge), t, &onFace) == PK_ERROR_no_errors) {
    uv[0] = onFace.param[0];
    uv[1] = onFace.param[1];
  } else {
    params = FaceParams(face, surface, point, uv);
  }
  if (params.GetStatus() != MIL_STATUS_OK) {
    side.status = params.GetStatus();
    return side;
  }
  // A face whose sense cannot be read counts as reversed.
  const bool reversed = face.GetSense().GetValue() == 0;
  FRPosition at;
  FRVector normal;
  const MILReturn<int> evaluated = surface.Evaluate(uv[0], uv[1], 0, 0, at, nullptr, &normal);
  if (evaluated.GetStatus() != MIL_STATUS_OK) {
    side.status = evaluated.GetStatus();
    return side;
  }
  side.normal = FRUnitVector::FromNormalised(normal.x(), normal.y(), normal.z());
  if (reversed) side.normal = -side.normal;
  FRUnitVector d1, d2, n;
  double k1 = 0.0, k2 = 0.0;
  const MILReturn<int> curved = surface.EvalAtUVParam(uv[0], uv[1], d1, k1, d2, k2, n);
  if (curved.GetStatus() != MIL_STATUS_OK) {
    side.crossStatus = curved.GetStatus();
    return side;
  }
  const double c2 = side.tangent % d2;
  const double c1 = side.tangent % d1;
  const double k = k1 * c2 * c2 + k2 * c1 * c1;
  side.cross = reversed ? -k : k;
  return side;
}

// The class of a coedge pair from the normals' turn s about the tangent, their agreement c
// and the two cross curvatures. Comparisons are strict: a value on a threshold falls through.
MILEdgeAngleType Classify(double s, double c, double k1, double k2) {
  double tol = std::sqrt(((std::fabs(k1) + std::fabs(k2)) * 0.5) * FR_KERN_RESABS);
  if (tol < FR_KERN_RESNOR) tol = FR_KERN_RESNOR;
  if (s < -tol) return MIL_EDGE_CONCAVE;
  if (s > tol) return MIL_EDGE_CONVEX;
  const double r = FR_KERN_RESNOR / FR_KERN_RESABS;
  const double m = (k1 + k2) * 0.5;
  if (c > 0.0) {
    if ((k1 > r && k2 > -r) || (k1 > -r && k2 > r)) return MIL_EDGE_SMOOTH_CONVEX;
    if ((k2 < -r && k1 < r) || (k2 < r && k1 < -r)) return MIL_EDGE_SMOOTH_CONCAVE;
    if (m > r) return MIL_EDGE_SMOOTH_CONVEX;
    if (m < -r) return MIL_EDGE_SMOOTH_CONCAVE;
    return MIL_EDGE_SMOOTH_FLAT;
  }
  if (m > r) return MIL_EDGE_KNIFE_CONCAVE;
  if (m < -r) return MIL_EDGE_KNIFE_CONVEX;
  return MIL_EDGE_KNIFE_FLAT;
}

}  // namespace

MILReturn<double> MILCoEdge::GetCrossCurvatureAtParam(double t) const {
  const EdgeSide side = EvaluateSide(*this, t);
  if (side.status != MIL_STATUS_OK) return MILReturn<double>(0.0, side.status);
  if (side.crossStatus != MIL_STATUS_OK) return MILReturn<double>(0.0, side.crossStatus);
  return MILReturn<double>(side.cross, MIL_STATUS_OK);
}

MILReturn<int> MILCoEdge::GetEdgeAngleType(double t, double tp, MILEdgeAngleType& cls,
                                           double& angle) const {
  const MILCoEdge partner = GetPartner();
  const EdgeSide mine = EvaluateSide(*this, t);
  if (mine.status != MIL_STATUS_OK) return MILReturn<int>(0, mine.status);
  const EdgeSide theirs = EvaluateSide(partner, tp);
  if (theirs.status != MIL_STATUS_OK) return MILReturn<int>(0, theirs.status);
  // Without both curvatures a tangent meeting cannot be told from a real angle.
  if (mine.crossStatus != MIL_STATUS_OK) return MILReturn<int>(0, mine.crossStatus);
  if (theirs.crossStatus != MIL_STATUS_OK) return MILReturn<int>(0, theirs.crossStatus);
  const double s = (mine.normal * theirs.normal) % mine.tangent;
  const double c = mine.normal % theirs.normal;
  const MILEdgeAngleType found = Classify(s, c, mine.cross, theirs.cross);
  double a = 0.0;
  if (!MILIsSmoothEdgeClass(found)) {
    a = std::atan2(s, c);
    if (a < 0.0) a += kFullTurn;
  }
  cls = found;
  angle = a;
  return MILReturn<int>(1, MIL_STATUS_OK);
}

MILReturn<int> MILCoEdge::EdgeAngleTypeAt(Where where, MILEdgeAngleType& cls, double& angle) const {
  cls = MIL_EDGE_UNDETERMINED;
  angle = 0.0;
  const MILCoEdge partner = GetPartner();
  if (static_cast<int>(partner) == 0) return MILReturn<int>(0, MIL_STATUS_OK);
  double t = 0.0, tp = 0.0;
  if (where == Where::middle) {
    t = GetMidParam().GetValue();
    FRPosition ps, pe;
    const MILReturn<int> ends = GetStartEndParamsPos(nullptr, nullptr, &ps, &pe);
    if (ends.GetStatus() != MIL_STATUS_OK) return ends;
    const FRPosition pm = GetMidPos().GetValue();
    if (ps == pe && ps != pm) {
      // A closed coedge: its middle point is found on the partner's curve.
      FRPosition closest;
      if (!MOD_COEDGE(partner).curve().GetClosestPoint(pm, closest, tp)) {
        return MILReturn<int>(0, MIL_STATUS_OK);
      }
    } else {
      tp = partner.GetMidParam().GetValue();
    }
  } else {
    double t0 = 0.0, t1 = 0.0, p0 = 0.0, p1 = 0.0;
    const MILReturn<int> mine = GetStartEndParamsPos(&t0, &t1, nullptr, nullptr);
    if (mine.GetStatus() != MIL_STATUS_OK) return mine;
    const MILReturn<int> theirs = partner.GetStartEndParamsPos(&p0, &p1, nullptr, nullptr);
    if (theirs.GetStatus() != MIL_STATUS_OK) return theirs;
    t = where == Where::start ? t0 : t1;
    tp = where == Where::start ? p1 : p0;
  }
  const MILReturn<int> classified = GetEdgeAngleType(t, tp, cls, angle);
  if (classified.GetStatus() != MIL_STATUS_OK) return classified;
  return MILReturn<int>(1, MIL_STATUS_OK);
}

MILReturn<int> MILCoEdge::GetEdgeStartAngleType(MILEdgeAngleType& cls, double& angle) const {
  return EdgeAngleTypeAt(Where::start, cls, angle);
}

MILReturn<int> MILCoEdge::GetEdgeMidAngleType(MILEdgeAngleType& cls, double& angle) const {
  return EdgeAngleTypeAt(Where::middle, cls, angle);
}

MILReturn<int> MILCoEdge::GetEdgeEndAngleType(MILEdgeAngleType& cls, double& angle) const {
  return EdgeAngleTypeAt(Where::end, cls, angle);
}

MILReturn<int> MILCoEdge::GetVertexAngleType(int end, MILVertexAngleType& cls) const {
  cls = MIL_VERTEX_UNDETERMINED;
  if (static_cast<int>(*this) == 0) return MILReturn<int>(0, MIL_STATUS_EMPTY_HANDLE);
  const MILEdge edge = GetEdge();
  const MILVertex vertex = end != 0 ? edge.GetEndVertex() : edge.GetStartVertex();
  if (static_cast<int>(vertex) == 0) return MILReturn<int>(0, MIL_STATUS_OK);
  MDLEntList edges;
  (void)vertex.GetAllEdges(edges);
  bool concave = false;
  for (int i = 0; i < edges.GetNumEnts() && !concave; ++i) {
    MDLEntList coedges;
    (void)MILEdge(edges[i]).GetAllCoEdges(coedges);
    for (int j = 0; j < coedges.GetNumEnts() && !concave; ++j) {
      MILEdgeAngleType c = MIL_EDGE_UNDETERMINED;
      double a = 0.0;
      (void)MILCoEdge(coedges[j]).GetEdgeMidAngleType(c, a);
      concave = MILIsConcaveEdgeClass(c);
    }
  }
  cls = concave ? MIL_VERTEX_CONCAVE : MIL_VERTEX_CONVEX;
  return MILReturn<int>(1, MIL_STATUS_OK);
}

namespace {

// The class of one of the three classifications, its angle written when asked.
template <class Classify>
mil_ed_convexity ClassOf(double* angle, Classify classify) {
  MILEdgeAngleType cls = MIL_EDGE_UNDETERMINED;
  double a = 0.0;
  (void)classify(cls, a);
  if (angle) *angle = a;
  return cls;
}

}  // namespace

mil_ed_convexity MOD_COEDGE::edge_start_convexity(double* angle) const {
  return ClassOf(angle,
                 [&](MILEdgeAngleType& c, double& a) { return m_mil.GetEdgeStartAngleType(c, a); });
}

mil_ed_convexity MOD_COEDGE::edge_mid_convexity(double* angle) const {
  return ClassOf(angle,
                 [&](MILEdgeAngleType& c, double& a) { return m_mil.GetEdgeMidAngleType(c, a); });
}

mil_ed_convexity MOD_COEDGE::edge_mid_convexity(double* angle, const MOD_FACE&,
                                                const MOD_FACE&) const {
  return edge_mid_convexity(angle);
}

mil_ed_convexity MOD_COEDGE::edge_end_convexity(double* angle) const {
  return ClassOf(angle,
                 [&](MILEdgeAngleType& c, double& a) { return m_mil.GetEdgeEndAngleType(c, a); });
}

mil_vertex_convexity MOD_COEDGE::vertex_convexity(int end) const {
  MILVertexAngleType cls = MIL_VERTEX_UNDETERMINED;
  (void)m_mil.GetVertexAngleType(end, cls);
  return cls;
}

double MOD_COEDGE::param_cross(double t) const {
  return m_mil.GetCrossCurvatureAtParam(t).GetValue();
}
