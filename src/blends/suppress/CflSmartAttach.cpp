// The computed geometry attached (points before curves), zero-length edges removed, and the
// checks that decide whether a chain's surgery stands.

#include "base/geometry/FRConstants.h"
#include "blends/suppress/CflSmartSuppressor.h"
#include "blends/suppress/detail/SuppressSupport.h"
#include "kernel/fr_kernel_facecheck.h"
#include "kernel/pk.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/operations/MilEulerOperators.h"
#include "modeler/operations/MilSetGeometry.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLVertex.h"

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

namespace {

// An open edge whose two vertices stand (at their place) at one point, within the kernel's
// resolution.
bool IsCollapsed(
    const MOD_EDGE& edge, const std::function<FRPosition(const MOD_VERTEX&)>& place =
                              [](const MOD_VERTEX& vertex) { return vertex.get_point(); }) {
  if (edge.isNULL()) return false;
  const MOD_VERTEX start = edge.start_vertex();
  const MOD_VERTEX end = edge.end_vertex();
  if (start.isNULL() || end.isNULL() || start.data() == end.data()) return false;
  return place(start).distance(place(end)) < FR_KERN_RESABS;
}

// Whether the edge runs back from one of its vertices over another edge there of one of its
// faces, and so can go, that vertex's edges all passing through its other vertex: then it is
// gone, the other vertex taking them (and the records of the one that went).
bool SpikeRemoved(const MOD_EDGE& edge, std::map<int, CflCreatedVertexGeom*>& byVertex) {
  const MOD_VERTEX ends[2] = {edge.start_vertex(), edge.end_vertex()};
  if (ends[0].isNULL() || ends[1].isNULL() || ends[0].data() == ends[1].data()) return false;
  const MOD_COEDGE c = edge.coedge();
  if (c.isNULL() || c.partner().isNULL()) return false;
  const int faces[2] = {c.owner_face().data(), c.partner().owner_face().data()};
  const FRPosition mid = edge.mid_pos();
  for (int k = 0; k < 2; ++k) {
    const MOD_VERTEX& at = ends[k];
    const MOD_VERTEX& far = ends[1 - k];
    const FRPosition from = at.get_point();
    const FRPosition to = far.get_point();
    MODENT_LIST around;
    at.all_edges(around);
    bool spike = false;
    for (int i = 0; i < around.num_ents() && !spike; ++i) {
      const MOD_EDGE other(around.get(i));
      if (other.data() == edge.data()) continue;
      const MOD_COEDGE o = other.coedge();
      if (o.isNULL() || o.partner().isNULL()) continue;
      const int f1 = o.owner_face().data(), f2 = o.partner().owner_face().data();
      if (f1 != faces[0] && f1 != faces[1] && f2 != faces[0] && f2 != faces[1]) continue;
      const MOD_CURVE curve = other.geometry();
      if (curve.isNULL()) continue;
      const MILCurve along(curve.data());
      if (!along.TestPointOnCurve(to).GetValue() || !along.TestPointOnCurve(mid).GetValue())
        continue;
      // Back over it, not on beyond it: its far vertex lies between the two ends of the other.
      const MOD_VERTEX beyond =
          other.start_vertex().data() == at.data() ? other.end_vertex() : other.start_vertex();
      if (beyond.isNULL()) continue;
      const FRVector over = beyond.get_point() - from;
      const FRVector back = to - from;
      spike = over % back > 0.0 && back.len() < over.len();
    }
    if (!spike) continue;
    bool passes = true;
    for (int i = 0; i < around.num_ents() && passes; ++i) {
      if (around.get(i) == edge.data()) continue;
      const MOD_CURVE curve = MOD_EDGE(around.get(i)).geometry();
      passes = !curve.isNULL() && MILCurve(curve.data()).TestPointOnCurve(to).GetValue();
    }
    if (!passes) continue;
    const int gone = at.data();
    if (!MilEulerOperators().DeleteEdgeMergeVertices(edge, at)) return false;
    const auto found = byVertex.find(gone);
    if (found != byVertex.end()) found->second->vertex = far.data();
    return true;
  }
  return false;
}

}  // namespace

int VertexLiesOnEdges(const MOD_VERTEX& vertex, const FRPosition& position) {
  MODENT_LIST edges;
  vertex.all_edges(edges);
  for (int i = 0; i < edges.num_ents(); ++i) {
    const MOD_CURVE curve = MOD_EDGE(edges.get(i)).geometry();
    if (curve.isNULL() || !MILCurve(curve.data()).TestPointOnCurve(position).GetValue()) return 0;
  }
  return 1;
}

int CflSmartSuppressor::AttachCreatedVertexGeometry(CflCreatedVertexGeom* geom) {
  if (!geom) return 0;
  return MilSetGeometry().SetVertexGeometry(MOD_VERTEX(geom->vertex), geom->newPosition);
}

int CflSmartSuppressor::AttachCreatedEdgeGeometry(CflCreatedEdgeGeom* geom) {
  if (!geom) return 0;
  if (!MilSetGeometry().SetEdgeGeometry(MOD_EDGE(geom->edge), MOD_CURVE(geom->curve),
                                        geom->sense)) {
    return 0;
  }
  // The edge owns the curve now (or its reversed copy, the curve itself then being gone).
  geom->curve = 0;
  return 1;
}

int CflSmartSuppressor::AttachChainGeometry(CflChainInfo* info) {
  if (!info) return 0;
  // Points and curves in one change where the kernel takes them so: each change rebuilds
  // the body's view. The points go first, so an edge's ends are where they are given.
  std::vector<int> vertices;
  std::vector<FRPosition> points;
  for (const CflCreatedVertexGeom* vertex : info->createdVertexGeoms) {
    if (!vertex) return 0;
    vertices.push_back(vertex->vertex);
    points.push_back(vertex->newPosition);
  }
  auto placed = [&](const MOD_VERTEX& vertex) -> FRPosition {
    for (size_t i = vertices.size(); i-- > 0;) {
      if (vertices[i] == vertex.data()) return points[i];
    }
    return vertex.get_point();
  };
  std::vector<CflCreatedEdgeGeom*> spanning;
  std::vector<int> edges, curves, senses;
  bool together = true;
  for (CflCreatedEdgeGeom* geom : info->createdEdgeGeoms) {
    if (!geom) {
      together = false;
      break;
    }
    // Both ends at one point: the edge goes with the zero-length edges, no curve can span it.
    if (IsCollapsed(MOD_EDGE(geom->edge), placed)) continue;
    spanning.push_back(geom);
    edges.push_back(geom->edge);
    curves.push_back(geom->curve);
    senses.push_back(geom->sense);
  }
  if (together && MilSetGeometry().SetEdgeGeometries(edges, curves, senses, vertices, points)) {
    // The edges own the curves now (or their reversed copies, the curves themselves gone).
    for (CflCreatedEdgeGeom* geom : spanning) geom->curve = 0;
    return 1;
  }
  // Refused: the points, then one curve at a time.
  if (!MilSetGeometry().SetVertexGeometries(vertices, points)) return 0;
  const std::vector<CflCreatedEdgeGeom*> all = info->createdEdgeGeoms;
  for (CflCreatedEdgeGeom* edge : all) {
    if (edge && IsCollapsed(MOD_EDGE(edge->edge))) continue;
    if (!AttachCreatedEdgeGeometry(edge)) return 0;
  }
  return 1;
}

int CflSmartSuppressor::RemoveZeroLengthEdges(CflChainInfo* info) {
  if (!info) return 0;
  std::map<int, CflCreatedVertexGeom*> byVertex;
  for (CflCreatedVertexGeom* vertex : info->createdVertexGeoms) {
    if (vertex) byVertex[vertex->vertex] = vertex;
  }
  MilEulerOperators euler;
  const std::vector<CflCreatedEdgeGeom*> edges = info->createdEdgeGeoms;
  for (CflCreatedEdgeGeom* geom : edges) {
    if (!geom || geom->edge == 0) continue;
    const MOD_EDGE edge(geom->edge);
    const MOD_COEDGE first = edge.coedge();
    if (first.isNULL() || first.next().data() == first.data()) continue;
    // Coordinates within the kernel's resolution, not FR_RESABS: a real edge a tenth of a
    // millimetre long must not go.
    const FRPosition start = edge.start_pos();
    const FRPosition end = edge.end_pos();
    if (start.distance(end) >= FR_KERN_RESABS) continue;
    MOD_VERTEX a = edge.end_vertex();
    MOD_VERTEX b = edge.start_vertex();
    if (!byVertex.count(a.data())) std::swap(a, b);
    auto found = byVertex.find(a.data());
    if (found == byVertex.end()) continue;
    found->second->vertex = b.data();
    if (!euler.DeleteEdgeMergeVertices(edge, a)) return 0;
    geom->edge = 0;
  }
  // An edge made along another edge of a face, from their common vertex back over it (two
  // faces meeting along a line a third already meets them on): a spike of the face's loop.
  // It goes, its far vertex taking the common one's edges, where they all pass there.
  for (CflCreatedEdgeGeom* geom : edges) {
    if (!geom || geom->edge == 0) continue;
    if (SpikeRemoved(MOD_EDGE(geom->edge), byVertex)) geom->edge = 0;
  }
  return 1;
}

int CflSmartSuppressor::CheckChainInfo(CflChainInfo* info) { return info ? 1 : 0; }

int CflSmartSuppressor::CheckCreatedVertices(CflChainInfo* info) {
  if (!info) return 0;
  const std::vector<CflCreatedVertexGeom*> vertices = info->createdVertexGeoms;
  for (CflCreatedVertexGeom* geom : vertices) {
    if (!geom) continue;
    const MOD_VERTEX vertex(geom->vertex);
    if (!VertexLiesOnEdges(vertex, vertex.get_point())) return 0;
  }
  return 1;
}

int CflSmartSuppressor::ForecastCreatedVertices(CflChainInfo* info) {
  if (!info) return 0;
  // Faces removed after attaching may take edges from a vertex: not foreseen here.
  if (!info->endSplitInfos.empty() || !info->delFaceInfos.empty()) return 1;
  // Each vertex ends at its last given point, each edge on its last given curve.
  std::map<int, FRPosition> points;
  for (const CflCreatedVertexGeom* geom : info->createdVertexGeoms) {
    if (geom && geom->vertex != 0) points[geom->vertex] = geom->newPosition;
  }
  const auto placed = [&points](const MOD_VERTEX& vertex) {
    const auto found = points.find(vertex.data());
    return found == points.end() ? vertex.get_point() : found->second;
  };
  for (const CflCreatedEdgeGeom* geom : info->createdEdgeGeoms) {
    // An edge that collapses is removed and its ends merged after attaching: which vertex
    // then stands where is not known here.
    if (geom && geom->edge != 0 && IsCollapsed(MOD_EDGE(geom->edge), placed)) return 1;
  }
  for (const auto& [tag, point] : points) {
    MODENT_LIST edges;
    MOD_VERTEX(tag).all_edges(edges);
    for (int i = 0; i < edges.num_ents(); ++i) {
      const int curve = CurveAfterAttach(*info, edges.get(i));
      if (curve != 0 && !MILCurve(curve).TestPointOnCurve(point).GetValue()) return 0;
    }
  }
  return 1;
}

int CurveAfterAttach(const CflChainInfo& info, int edge) {
  for (auto it = info.createdEdgeGeoms.rbegin(); it != info.createdEdgeGeoms.rend(); ++it) {
    if (*it && (*it)->edge == edge) return (*it)->curve;
  }
  return MOD_EDGE(edge).geometry().data();
}

int CflSmartSuppressor::CheckNeighbourFaces(int body) {
  MODENT_LIST faces;
  MOD_BODY(body).all_faces(faces);
  // The neighbours still there, and the curved faces made since the mark (a neighbour whose
  // seam or pole was made again comes back under a new tag): as a sheet of its own would be
  // checked, without making the sheet; the first bad face decides.
  std::vector<PK_FACE_t> checked;
  for (int i = 0; i < m_adjacentFaces.num_entry(); ++i) {
    PK_BODY_t owner = PK_ENTITY_null;
    if (PK_FACE_ask_body(m_adjacentFaces[i], &owner) == PK_ERROR_no_errors && owner == body) {
      checked.push_back(m_adjacentFaces[i]);
    }
  }
  for (int i = 0; i < faces.num_ents(); ++i) {
    const PK_FACE_t face = faces.get(i);
    if (std::binary_search(m_facesBefore.begin(), m_facesBefore.end(), face) ||
        m_adjacentFaces.find(face)) {
      continue;
    }
    PK_SURF_t surface = 0;
    PK_CLASS_t kind = 0;
    if (PK_FACE_ask_surf(face, &surface) == PK_ERROR_no_errors &&
        PK_ENTITY_ask_class(surface, &kind) == PK_ERROR_no_errors && kind == PK_CLASS_plane) {
      continue;
    }
    checked.push_back(face);
  }
  // The faces beyond the neighbours too: a neighbour given a grown surface or new edge
  // curves has its edges with them made again.
  const std::vector<PK_FACE_t> near = checked;
  AFRList<int> seen;
  for (const PK_FACE_t face : near) seen.add(face);
  for (const PK_FACE_t face : near) {
    MODENT_LIST beyond;
    MOD_FACE(face).get_adjacent_faces(beyond);
    for (int k = 0; k < beyond.num_ents(); ++k) {
      if (seen.add(beyond.get(k))) checked.push_back(beyond.get(k));
    }
  }
  for (const PK_FACE_t face : checked) {
    PK_LOGICAL_t valid = PK_LOGICAL_false;
    if (FR_KERNEL_FACE_check(1, &face, &valid) != PK_ERROR_no_errors || !valid) return 0;
  }
  return fr::blends::detail::MeetAtAnEdgeOfMoreThanTwo(body, near) ? 0 : 1;
}
