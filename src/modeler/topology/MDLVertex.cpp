/*
 * Reads a vertex's point and edges from the kernel and gathers the surrounding faces by walking
 * those edges; the MOD_VERTEX calls pass on the value and drop the status.
 */
#include "modeler/topology/MDLVertex.h"

#include "kernel/pk_topology.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/handles/detail/Kernel.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"

using namespace fr::modeler::detail;

MILReturn<FRPosition> MDLVertex::GetPoint() const {
  const int vertex = *this;
  if (vertex == 0) return MILReturn<FRPosition>(FRPosition(), MIL_STATUS_EMPTY_HANDLE);
  PK_POINT_t point = 0;
  PK_POINT_sf_t sf{};
  // The second call needs the point tag written by the first, and || skips it when the first
  // fails.
  if (PK_VERTEX_ask_point(vertex, &point) != PK_ERROR_no_errors ||
      PK_POINT_ask(point, &sf) != PK_ERROR_no_errors) {
    return MILReturn<FRPosition>(FRPosition(), MIL_STATUS_KERNEL_FAILED);
  }
  return MILReturn<FRPosition>(ToPosition(sf.position), MIL_STATUS_OK);
}

MILReturn<int> MDLVertex::GetAllEdges(MDLEntList& edges) const {
  return AppendFromKernel(*this, edges, [](int v, int* n, int** out) {
    return PK_VERTEX_ask_oriented_edges(v, n, out, nullptr);
  });
}

MILEntity MILVertex::GetEntity() const { return MILEntity(m_kernel.GetEntity().GetValue()); }

MILReturn<int> MILVertex::GetAllFaces(MDLEntList& faces) const {
  // A separate list keeps the edges out of the caller's faces.
  MDLEntList edges;
  const MILReturn<int> asked = GetAllEdges(edges);
  if (asked.GetStatus() != MIL_STATUS_OK) return asked;
  for (int i = 0; i < edges.GetNumEnts(); ++i) {
    MILFace first, second;
    const MILReturn<int> adj = MILEdge(edges[i]).GetAdjFaces(first, second);
    // Faces added from earlier edges stay in the list although the value is 0.
    if (adj.GetStatus() != MIL_STATUS_OK) return MILReturn<int>(0, adj.GetStatus());
    // At a cube corner, three edges make six additions, but an empty list ends with three faces
    // because repeats are not added.
    faces.Add(first);
    faces.Add(second);
  }
  return MILReturn<int>(faces.GetNumEnts(), MIL_STATUS_OK);
}

int MOD_VERTEX::all_edges(MODENT_LIST& edges) const {
  return m_mil.GetAllEdges(edges.GetMDLEntList()).GetValue();
}

int MOD_VERTEX::all_faces(MODENT_LIST& faces) const {
  return m_mil.GetAllFaces(faces.GetMDLEntList()).GetValue();
}
