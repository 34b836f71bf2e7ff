// Geometry at a chain's cut ends: the curves of the edges the cut opened, and for a face cut
// the surface of the new face (the curve where the blend met the cut face, moved across the
// blend by its size, swept along the cut face's axis and offset by the size once more), its
// two new edges and corner vertices.

#include "base/geometry/FRConstants.h"
#include "blends/suppress/CflSmartSuppressor.h"
#include "blends/suppress/detail/SuppressSupport.h"
#include "features/CflFeature.h"
#include "features/CflGeom.h"
#include "kernel/pk.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/operations/MilSetGeometry.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLSurface.h"
#include "modeler/topology/MDLVertex.h"

#include <cmath>

using fr::blends::detail::CoedgeEndVertex;
using fr::blends::detail::CoedgeStartVertex;

namespace {

// How far a blend reaches into its support: a fillet's radius; for a chamfer the distance it
// takes off its first support (its width and angles give the triangle with the sharp edge).
double BlendSize(const CflGeom* geom) {
  if (!geom) return 0.0;
  switch (geom->GetType()) {
    case CflConstEdgeFilletType:
      return std::fabs(static_cast<const CflConstEdgeFillet*>(geom)->GetRadius());
    case CflVariableEdgeFilletType: {
      const auto* fillet = static_cast<const CflVariableEdgeFillet*>(geom);
      return fillet->GetNumSamples() > 0 && fillet->GetRadiusSamples()
                 ? std::fabs(fillet->GetRadiusSamples()[0])
                 : 0.0;
    }
    case CflVertexFilletType:
      return std::fabs(static_cast<const CflVertexFillet*>(geom)->GetRadius());
    case CflEdgeChamferType: {
      const auto* chamfer = static_cast<const CflEdgeChamfer*>(geom);
      const double a1 = std::fabs(chamfer->GetAngle1());
      const double a2 = std::fabs(chamfer->GetAngle2());
      const double s = std::sin(a1 + a2);
      return s > FR_RESNOR ? chamfer->GetWidth() * std::sin(a2) / s : chamfer->GetWidth();
    }
    default:
      return 0.0;
  }
}

// A free curve deleted when it goes out of scope unless released.
class CurveHolder {
 public:
  explicit CurveHolder(int curve = 0) : m_curve(curve) {}
  CurveHolder(const CurveHolder&) = delete;
  CurveHolder& operator=(const CurveHolder&) = delete;
  ~CurveHolder() { Reset(0); }
  void Reset(int curve) {
    if (m_curve) (void)PK_ENTITY_delete(1, &m_curve);
    m_curve = curve;
  }
  int Get() const { return m_curve; }

 private:
  int m_curve;
};

// Whether the sense of a corner edge agrees with the cut face: 1 when the neighbouring
// coedge's sense is 1 exactly when the curve's start tangent points against the normal.
int CornerSense(const MOD_COEDGE& neighbour, const MOD_CURVE& curve, const FRUnitVector& normal) {
  FRInterval interval;
  if (!curve.getInterval(interval)) return 0;
  FRUnitVector tangent;
  if (!curve.GetTangent(interval.low(), tangent)) return 0;
  const bool against = tangent % normal < 0.0;
  const bool forward = MILCoEdge(neighbour.data()).GetSense().GetValue() == 1;
  return forward == against ? 1 : 0;
}

}  // namespace

int CflSmartSuppressor::AttachCreatedFaceGeometry(CflCreatedFaceGeom* geom) {
  if (!geom) return 0;
  return MilSetGeometry().SetFaceGeometry(MOD_FACE(geom->face), MOD_SURFACE(geom->surface),
                                          geom->sense);
}

int CflSmartSuppressor::ComputeCutGeometry(CflCutInfo* cut, CflChainInfo* info) {
  if (!cut || !info) return 0;
  for (const auto& chainCut : cut->chainCuts) {
    if (!chainCut || chainCut->endKind != 1 || !chainCut->edgeGeom) continue;
    CflCreatedEdgeGeom* geom = chainCut->edgeGeom.get();
    const int result = ComputeCreatedEdgeCurve(geom);
    info->createdEdgeGeoms.push_back(geom);
    if (!result) return 0;
  }
  for (const auto& faceCut : cut->faceCuts) {
    if (!faceCut || !faceCut->faceGeom || faceCut->edgeCuts.size() != 1 || !faceCut->edgeCuts[0] ||
        !faceCut->startEdgeGeom || !faceCut->endEdgeGeom || cut->chainCuts.empty() ||
        !cut->chainCuts[0]) {
      continue;
    }
    const CflEdgeCut& q = *faceCut->edgeCuts[0];
    const MOD_FACE created(faceCut->faceGeom->face);
    const MOD_COEDGE s = MOD_COEDGE(q.coedge).partner();
    const MOD_COEDGE r(q.crossNext);
    if (!q.feature || !q.feature->GetGeom()) continue;
    // The corners' reference points: where the corner vertices stand now, so that the choice
    // among several intersections does not depend on where the part lies.
    const FRPosition startReference = CoedgeStartVertex(s).get_point();
    const FRPosition endReference = CoedgeEndVertex(s).get_point();

    MILSurfaceType type = MIL_SURFACE_UNKNOWN;
    int simplified = 0;
    FRPosition axisPoint;
    FRUnitVector axis;
    double d1 = 0.0;
    double d2 = 0.0;
    const MOD_FACE runFace = MOD_COEDGE(cut->chainCuts[0]->startCoedge).owner_face();
    (void)MILFace(runFace.data())
        .GetSimplifiedSurfParams(type, simplified, axisPoint, axis, d1, d2);

    const MOD_COEDGE k = r.partner();
    const MOD_CURVE cv = k.edge().geometry();
    if (cv.isNULL()) return 0;
    double size = BlendSize(q.feature->GetGeom());
    const FRPosition m = k.mid_pos();
    const FRUnitVector n = k.mid_norm();
    const FRUnitVector t = k.mid_tangent();

    const FRVector shift = size * FRVector(n);
    PK_TRANSF_t transf = 0;
    PK_GEOM_t moved = 0;
    const PK_VECTOR_t vector{{shift.x(), shift.y(), shift.z()}};
    const bool translated =
        PK_TRANSF_create_translation(vector, &transf) == PK_ERROR_no_errors &&
        PK_GEOM_transform(cv.data(), transf, 0.001, &moved) == PK_ERROR_no_errors;
    if (transf) (void)PK_ENTITY_delete(1, &transf);
    if (!translated) return 0;
    CurveHolder curve(moved);
    PK_CLASS_t cls = 0;
    (void)PK_ENTITY_ask_class(moved, &cls);
    if (cls != PK_CLASS_line && cls != PK_CLASS_circle && cls != PK_CLASS_ellipse &&
        cls != PK_CLASS_bcurve) {
      PK_INTERVAL_t interval{};
      PK_BCURVE_t bcurve = 0;
      if (PK_CURVE_ask_interval(moved, &interval) != PK_ERROR_no_errors ||
          PK_CURVE_make_bcurve(moved, interval, PK_LOGICAL_false, PK_LOGICAL_false, 0.001,
                               &bcurve) != PK_ERROR_no_errors) {
        return 0;
      }
      curve.Reset(bcurve);
    }
    MOD_SURFACE swept;
    if (!MIL_MODELER::mil_modeler.CreateSweepSurface(MOD_CURVE(curve.Get()), axis, swept)) return 0;
    curve.Reset(0);
    const FRVector w = FRVector(t) * FRVector(n);
    FRUnitVector sweptNormal;
    if (MILSurface(swept.data()).EvalNormalAtPos(m, sweptNormal).GetValue() &&
        sweptNormal % w < 0.0) {
      size = -size;
    }
    MOD_SURFACE offset;
    const int offsetMade =
        MIL_MODELER::mil_modeler.CreateOffsetSurface(created.body(), swept, size, offset);
    (void)swept.delete_surf();
    if (!offsetMade || offset.isNULL()) return 0;
    MOD_SURFACE extended;
    (void)MIL_MODELER::mil_modeler.CreateExtendedSurface(created.body(), offset, created.get_box(),
                                                         extended);
    if (extended.isNULL()) {
      extended = offset;
    } else {
      (void)offset.delete_surf();
    }
    faceCut->faceGeom->surface = extended.data();
    faceCut->faceGeom->sense = size < 0.0 ? 1 : 0;
    if (!AttachCreatedFaceGeometry(faceCut->faceGeom.get())) {
      (void)extended.delete_surf();
      return 0;
    }
    CflCreatedEdgeGeom* e1 = faceCut->startEdgeGeom.get();
    CflCreatedEdgeGeom* e2 = faceCut->endEdgeGeom.get();
    info->createdEdgeGeoms.push_back(e1);
    info->createdEdgeGeoms.push_back(e2);
    if (!ComputeCreatedEdgeCurve(e1) || !ComputeCreatedEdgeCurve(e2)) return 0;
    e1->sense = CornerSense(r.previous(), MOD_CURVE(e1->curve), n);
    e2->sense = CornerSense(r.next(), MOD_CURVE(e2->curve), n);

    auto v1 = std::make_unique<CflCreatedVertexGeom>();
    v1->vertex = CoedgeStartVertex(s).data();
    v1->edgeGeom = e1;
    v1->position = startReference;
    auto v2 = std::make_unique<CflCreatedVertexGeom>();
    v2->vertex = CoedgeEndVertex(s).data();
    v2->edgeGeom = e2;
    v2->position = endReference;
    for (const auto& cross : info->crossInfos) {
      if (!cross || !cross->vertexGeom) continue;
      const int vertex = cross->vertexGeom->vertex;
      if (vertex == v1->vertex || vertex == v2->vertex) {
        cross->SetVertexGeom(nullptr);
        cross->vertexTakenOver = 1;
      }
    }
    if (!ComputeVertexPoint(v1.get()) || !ComputeVertexPoint(v2.get())) return 0;
    info->createdVertexGeoms.push_back(v1.get());
    info->createdVertexGeoms.push_back(v2.get());
    cut->vertexGeoms.push_back(std::move(v1));
    cut->vertexGeoms.push_back(std::move(v2));
  }
  return 1;
}
