// Geometry of the extended faces around a loop hole: the base faces' surfaces grown over the
// opening, the curves the external edges take then, and the curve of a connecting edge.

#include "base/geometry/FRConstants.h"
#include "geomutil/FREdgeUtil.h"
#include "geomutil/FRFaceUtil.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/operations/MilSetGeometry.h"
#include "modeler/topology/MDLSurface.h"
#include "suppress/FRSmartSuppressor.h"
#include "suppress/SuppressGeometry.h"

// Grows the surfaces of the base faces over their common box, then works out the curve each
// external edge takes between them. The surfaces must come first, because the curves are computed
// from the faces as they then stand. The edges themselves are not changed; their new curves are
// only recorded.
int FRSmartSuppressor::ExtendSurfaces(FRLoopHole* hole) {
  if (!hole) return 0;
  const AFRList<int> bases = m_baseFaces;
  FRBox box = FRFaceUtil().GetUnionBox(bases);
  box.expand(FR_RESABS);
  const MilSetGeometry set;
  for (int i = 0; i < bases.num_entry(); ++i) {
    const MOD_FACE face(bases[i]);
    const MOD_SURFACE current = face.geometry();
    if (current.isNULL()) continue;
    MOD_SURFACE extended;
    // A surface that cannot be extended, or comes back as the same entity, is kept and is no
    // error. Going on with the same entity would put a surface still in use on the released list.
    if (!MIL_MODELER::mil_modeler.CreateExtendedSurface(face.body(), current, box, extended) ||
        extended.isNULL() || extended.data() == current.data()) {
      continue;
    }
    // The extended surface belongs to no face if this fails, so it is deleted here.
    if (!set.SetFaceGeometry(face, extended, face.sense())) {
      (void)extended.delete_surf();
      return 0;
    }
    m_releasedGeometry.push(current.data());
  }

  const AFRList<FRExternalEdge*>& edges = hole->GetExternalEdges();
  for (int i = 0; i < edges.num_entry(); ++i) {
    FRExternalEdge* external = edges[i];
    if (!external) continue;
    const MOD_EDGE edge = external->GetEdge();
    // An edge is recorded once at most, so a second call for another hole keeps the curve found
    // first.
    if (edge.isNULL() || m_extendedEdges.find(edge.data())) continue;
    MOD_CURVE curve;
    int sense = 1;
    int found = 0;
    // Across a smooth edge the two surfaces touch without crossing clearly, so an iso curve is
    // tried first. Intersection serves sharp edges and smooth ones where that fails.
    if (FREdgeUtil().IsSmooth(edge)) {
      found = ComputeIsoEdgeGeometry(edge, curve, sense);
      if (found) external->SetIso(1);
    }
    if (!found) found = ComputeIntersectedEdgeGeometry(edge, curve, sense);
    // An edge with no new curve is not recorded, and GetExternalEdgeGeometry then answers with its
    // present one.
    if (!found) continue;
    // The three lists share one index and must grow together, or an edge would be paired with
    // another's curve or sense.
    m_extendedEdges.push(edge.data());
    m_extendedCurves.push(curve.data());
    m_extendedSenses.push(sense);
  }
  return 1;
}

int FRSmartSuppressor::ComputeIsoEdgeGeometry(const MOD_EDGE& edge, MOD_CURVE& curve, int& sense) {
  return fr::suppress::ComputeIsoEdgeGeometry(edge, m_controls.positionTolerance, curve, sense);
}

int FRSmartSuppressor::ComputeIntersectedEdgeGeometry(const MOD_EDGE& edge, MOD_CURVE& curve,
                                                      int& sense) {
  return fr::suppress::ComputeIntersectedEdgeGeometry(edge, m_controls.positionTolerance, curve,
                                                      sense);
}

int FRSmartSuppressor::ComputeSharpEdgeGeometry(const MOD_EDGE& /*edge*/, const MOD_FACE& face1,
                                                const MOD_FACE& face2, const FRPosition& point,
                                                MODENT_LIST& curves, int& iso) {
  return fr::suppress::ComputeSharpEdgeGeometry(face1, face2, point, m_controls.positionTolerance,
                                                m_controls.tangencyTolerance, curves, iso);
}

// Returns the recorded curve and sense of an edge, or its present ones for a trailing or
// unrecorded edge. The result is 1 even if the edge has no curve, so callers have to test the
// curve for null.
int FRSmartSuppressor::GetExternalEdgeGeometry(const MOD_EDGE& edge, int trailing, MOD_CURVE& curve,
                                               int& sense) {
  int at = 0;
  if (trailing == 0 && m_extendedEdges.find(edge.data(), &at)) {
    curve = MOD_CURVE(m_extendedCurves.get(at));
    sense = m_extendedSenses[at];
    return 1;
  }
  curve = edge.geometry();
  sense = edge.sense();
  return 1;
}

// The three lists run in parallel and need at least as many curves and senses as edges. The curves
// are attached without a copy, and the first failure stops the work with the earlier edges already
// changed.
int FRSmartSuppressor::SetExternalEdgeGeometry(const AFRList<int>& edges, const MODENT_LIST& curves,
                                               const AFRList<int>& senses) {
  const MilSetGeometry set;
  for (int i = 0; i < edges.num_entry(); ++i) {
    const MOD_EDGE edge(edges[i]);
    const MOD_CURVE old = edge.geometry();
    if (!set.SetEdgeGeometry(edge, MOD_CURVE(curves.get(i)), senses[i])) return 0;
    if (!old.isNULL()) m_releasedGeometry.push(old.data());
  }
  return 1;
}

// Gives a new edge a copy of the external edge's curve, so that it continues that edge from the
// given vertex.
int FRSmartSuppressor::ComputeExtendedEdgeGeometry(const MOD_EDGE& edge, const MOD_COEDGE& external,
                                                   const MOD_VERTEX& vertex, int trailing,
                                                   int keepSense) {
  const MOD_COEDGE n = fr::suppress::GetStartVertexCoedge(edge, vertex);
  MOD_CURVE curve;
  int curveSense = 1;
  (void)GetExternalEdgeGeometry(external.edge(), trailing, curve, curveSense);
  if (curve.isNULL() || n.isNULL()) return 0;
  const MOD_CURVE copy = curve.copy();
  if (copy.isNULL()) return 0;
  // The sense starts as the external coedge's direction along the curve and is reversed for each
  // condition below that holds. With both senses 1 it starts at 1; if the external coedge ends
  // where the new one starts it stays 1; a new coedge of sense 0 makes it 0, and a keepSense of 0
  // would bring it back to 1.
  int s = external.sense() == curveSense ? 1 : 0;
  if (fr::suppress::EndVertexOf(external).data() != fr::suppress::StartVertexOf(n).data())
    s = 1 - s;
  if (n.sense() != 1) s = 1 - s;
  if (keepSense == 0) s = 1 - s;
  if (!MilSetGeometry().SetEdgeGeometry(edge, copy, s)) {
    (void)copy.delete_curve();
    return 0;
  }
  return 1;
}

int FRSmartSuppressor::TestPointOnEdges(const MOD_VERTEX& vertex, const FRPosition& position) {
  return fr::suppress::TestPointOnEdges(vertex, position, m_controls.positionTolerance);
}

// Tests the vertex where it stands now, against the edges that meet there.
int FRSmartSuppressor::CheckVertexGeometry(const MOD_VERTEX& vertex) {
  return TestPointOnEdges(vertex, vertex.get_point());
}

int FRSmartSuppressor::TestCurveOnCurve(const MOD_CURVE& first, const MOD_CURVE& second,
                                        const FRPosition& /*unused*/) {
  return fr::suppress::TestCurveOnCurve(first, second, m_controls.positionTolerance);
}

int FRSmartSuppressor::TestCurveOnSurface(const MOD_FACE& face, const MOD_CURVE& curve,
                                          const FRPosition& point) {
  return fr::suppress::TestCurveOnSurface(face, curve, point, m_controls.positionTolerance);
}
