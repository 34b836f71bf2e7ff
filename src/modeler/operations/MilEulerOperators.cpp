/*
 * Wraps the kernel's Euler operators, which change a body's topology one small step at a time, for
 * callers holding MOD_ handles. A typical method works out the side, coedge or vertex the kernel
 * wants, makes the call and turns the error code into 1 or 0. Where geometry has to be restored,
 * points, curves and senses are read before the call, since the entities they come from may be
 * gone or altered afterwards, and are set through MilSetGeometry once it has succeeded. The class
 * keeps no state, so what passes between calls is the body itself and the handles given out.
 * CoverBoundaryLoops differs in deleting whole faces under a guard that accepts the change only if
 * one body results.
 */
#include "modeler/operations/MilEulerOperators.h"

#include "kernel/fr_kernel_euler.h"
#include "kernel/pk_euler.h"
#include "kernel/pk_modify.h"
#include "kernel/pk_topology.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/handles/detail/Kernel.h"
#include "modeler/operations/MilSetGeometry.h"
#include "modeler/operations/detail/GuardedChange.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLLoop.h"
#include "modeler/topology/MDLVertex.h"

#include <vector>

using namespace fr::modeler::detail;

namespace {

// True when the face holds the edge's coedge of positive sense: the kernel then deletes the
// face on that side.
PK_LOGICAL_t FaceSide(const MOD_EDGE& edge, const MOD_FACE& face) {
  const MOD_COEDGE c = edge.coedge();
  const bool owner = c.owner_face().data() == face.data();
  const bool positive = c.sense() == 1;
  // The edge's coedge may lie on either of its two faces. If it is not on this face, the face
  // holds the partner, whose sense is opposite, so both conditions flip together: a negative
  // coedge on the other face gives false == false, hence true. The face has to be one of the
  // edge's two; any other is treated as the partner's.
  return owner == positive ? PK_LOGICAL_true : PK_LOGICAL_false;
}

int EndVertexOf(const MOD_COEDGE& c) { return MILCoEdge(c.data()).GetEndVertex(); }
int StartVertexOf(const MOD_COEDGE& c) { return MILCoEdge(c.data()).GetStartVertex(); }

// The coedge of the loop that ends at the vertex: the last one in coedge order, or 0.
int CoedgeEndingAt(const MOD_LOOP& loop, const MOD_VERTEX& vertex) {
  MODENT_LIST coedges;
  (void)loop.all_coedges(coedges);
  int found = 0;
  // A loop may pass through a vertex more than once, so several coedges can match; the loop runs
  // on without a break to keep the last.
  for (int i = 0; i < coedges.num_ents(); ++i) {
    if (EndVertexOf(MOD_COEDGE(coedges.get(i))) == vertex.data()) found = coedges.get(i);
  }
  return found;
}

}  // namespace

int MilEulerOperators::DeleteEdgeMergeVertices(const MOD_EDGE& edge,
                                               const MOD_VERTEX& vertex) const {
  // Finds the end that survives. The start vertex is taken unless it is the one to be merged away,
  // so a vertex that is on neither end is not noticed here.
  MOD_VERTEX other = edge.start_vertex();
  if (other.data() == vertex.data()) other = edge.end_vertex();
  // The merge and the point given again make one change of the body.
  return FR_KERNEL_EDGE_merge_vertices_at(edge.data(), vertex.data(), ToPK(other.get_point()),
                                          nullptr) == PK_ERROR_no_errors
             ? 1
             : 0;
}

int MilEulerOperators::DeleteEdgesMergeVertices(const std::vector<MOD_EDGE>& edges,
                                                const std::vector<MOD_VERTEX>& vertices) const {
  if (edges.size() != vertices.size()) return 0;
  std::vector<PK_EDGE_t> edgeTags;
  std::vector<PK_VERTEX_t> vertexTags;
  std::vector<PK_VECTOR_t> positions;
  // The three arrays run in step, entry i describing one merge. All surviving points are read
  // before the single kernel call, so each is the position from before any merge.
  for (size_t i = 0; i < edges.size(); ++i) {
    MOD_VERTEX other = edges[i].start_vertex();
    if (other.data() == vertices[i].data()) other = edges[i].end_vertex();
    edgeTags.push_back(edges[i].data());
    vertexTags.push_back(vertices[i].data());
    positions.push_back(ToPK(other.get_point()));
  }
  return FR_KERNEL_EDGE_merge_vertices_at_each(static_cast<int>(edgeTags.size()), edgeTags.data(),
                                               vertexTags.data(),
                                               positions.data()) == PK_ERROR_no_errors
             ? 1
             : 0;
}

int MilEulerOperators::DeleteVertexMergeEdges(const MOD_VERTEX& vertex, const MOD_EDGE& edge,
                                              int keepGeometry) const {
  // Filled only with keepGeometry. The curve copy belongs to this method until an edge takes it,
  // so each path on which that does not happen deletes it.
  MOD_CURVE curveCopy;
  int sense = 1;
  MOD_VERTEX far;
  FRPosition farPoint;
  if (keepGeometry != 0) {
    curveCopy = edge.geometry().copy();
    sense = edge.sense();
    const MOD_COEDGE c = edge.coedge();
    // Finds the far end of the edge about to be absorbed. If the coedge runs A to V, the absorbed
    // edge follows it as V to B and B is the end of next; if it runs V to A, the absorbed edge
    // comes before it as B to V and B is the start of previous.
    if (EndVertexOf(c) == vertex.data()) {
      far = MOD_VERTEX(EndVertexOf(c.next()));
    } else {
      far = MOD_VERTEX(StartVertexOf(c.previous()));
    }
    farPoint = far.get_point();
  }
  if (PK_VERTEX_euler_merge_edges(vertex.data(), edge.data()) != PK_ERROR_no_errors) {
    DeleteIfLive(curveCopy.data());
    return 0;
  }
  if (keepGeometry != 0) {
    const MilSetGeometry set;
    // The answer of 1 speaks for the merge alone; a curve that is refused here is deleted and does
    // not change it.
    if (!set.SetEdgeGeometry(edge, curveCopy, sense)) DeleteIfLive(curveCopy.data());
    if (!far.isNULL()) (void)set.SetVertexGeometry(far, farPoint);
  }
  return 1;
}

int MilEulerOperators::DeleteEdgeMergeFaces(const MOD_EDGE& edge, const MOD_FACE& face) const {
  return PK_EDGE_euler_delete_with_face(edge.data(), FaceSide(edge, face)) == PK_ERROR_no_errors
             ? 1
             : 0;
}

int MilEulerOperators::DeleteRingEdgeMergeFaces(const MOD_EDGE& edge, const MOD_FACE& face) const {
  // Taken before the merges below, which alter the coedges that the side is worked out from.
  const PK_LOGICAL_t side = FaceSide(edge, face);
  const MOD_COEDGE c = edge.coedge();
  const MOD_COEDGE next = c.next();
  // True just for a loop of two coedges: next is another coedge, and it is also the previous one.
  // A ring edge, whose coedge is its own next, goes straight to the deletion.
  if (next.data() != c.data() && next.data() == c.previous().data()) {
    if (!DeleteEdgeMergeVertices(next.edge(), MOD_VERTEX(EndVertexOf(c)))) return 0;
    // The end vertex is read afresh, since the one passed to the merge above is gone. Removing the
    // remaining vertex closes the edge into a ring.
    if (PK_VERTEX_euler_merge_edges(EndVertexOf(c), edge.data()) != PK_ERROR_no_errors) return 0;
  }
  return PK_EDGE_euler_delete_ring_face(edge.data(), side) == PK_ERROR_no_errors ? 1 : 0;
}

int MilEulerOperators::DeleteEdgeSplitLoop(const MOD_EDGE& edge, MOD_LOOP& newLoop) const {
  PK_LOOP_t loop = 0;
  const PK_ERROR_code_t err = PK_EDGE_euler_delete_make_loop(edge.data(), PK_LOGICAL_true, &loop);
  // Assigned before the error is returned, so after a refusal the caller's handle is overwritten
  // and does not keep its earlier loop.
  newLoop = MOD_LOOP(loop);
  return err == PK_ERROR_no_errors ? 1 : 0;
}

int MilEulerOperators::DeleteFaceUnslit(const MOD_FACE& face, const MOD_EDGE& edge) const {
  return PK_FACE_euler_unslit(face.data(), edge.data()) == PK_ERROR_no_errors ? 1 : 0;
}

int MilEulerOperators::DeleteEdgeAndVertex(const MOD_VERTEX& vertex,
                                           const MOD_EDGE& /*edge*/) const {
  return PK_VERTEX_euler_delete(vertex.data()) == PK_ERROR_no_errors ? 1 : 0;
}

int MilEulerOperators::OpenEdgeCut(const MOD_EDGE& edge, const MOD_COEDGE& coedge,
                                   MOD_EDGE& newEdge, MOD_VERTEX& newVertex) const {
  const MOD_EDGE along = coedge.edge();
  // The vertex at the coedge's end: a coedge of sense 0 runs against its edge and so ends at the
  // edge's start.
  const MOD_VERTEX v = coedge.sense() == 0 ? along.start_vertex() : along.end_vertex();
  const FRPosition p = v.get_point();
  // The opened edge's own curve; it stays on that edge whatever the new edge is given.
  const MOD_CURVE curve = edge.geometry();
  PK_VERTEX_t vertexMade = 0;
  PK_EDGE_t edgeMade = 0;
  const PK_ERROR_code_t err =
      PK_EDGE_euler_open_zip(edge.data(), coedge.data(), &vertexMade, &edgeMade);
  newVertex = MOD_VERTEX(vertexMade);
  newEdge = MOD_EDGE(edgeMade);
  if (err != PK_ERROR_no_errors) return 0;
  const MilSetGeometry set;
  (void)set.SetVertexGeometry(newVertex, p);
  // The neighbours are read after the opening, so they are those of the changed loop. The new edge
  // gets sense 1 when exactly one of the two comparisons holds: true and false give 1, true and
  // true give 0.
  const bool a = coedge.next().sense() == edge.sense();
  const bool b = coedge.next().next().sense() == newEdge.sense();
  (void)set.SetEdgeGeometry(newEdge, curve, a != b ? 1 : 0);
  return 1;
}

int MilEulerOperators::OpenVertexIntoEdge(const MOD_VERTEX& vertex, const MOD_COEDGE& coedge1,
                                          const MOD_COEDGE& coedge2, MOD_EDGE& newEdge,
                                          MOD_VERTEX& newVertex) const {
  const FRPosition p = vertex.get_point();
  PK_VERTEX_t vertexMade = 0;
  PK_EDGE_t edgeMade = 0;
  const PK_ERROR_code_t err =
      PK_VERTEX_euler_split(vertex.data(), coedge1.data(), coedge2.data(), &vertexMade, &edgeMade);
  newVertex = MOD_VERTEX(vertexMade);
  newEdge = MOD_EDGE(edgeMade);
  if (err != PK_ERROR_no_errors) return 0;
  // The kernel's split vertex is a copy of the old one, point and all: giving it that point
  // again would only rebuild the body once more.
  const FRPosition at = newVertex.get_point();
  // Compared exactly, without a tolerance, so that even a tiny shift of the point is put back.
  if (at.x() != p.x() || at.y() != p.y() || at.z() != p.z()) {
    (void)MilSetGeometry().SetVertexGeometry(newVertex, p);
  }
  return 1;
}

int MilEulerOperators::CreateEdgeSplitFaces(const MOD_LOOP& loop, const MOD_VERTEX& vertex1,
                                            const MOD_VERTEX& vertex2, MOD_EDGE& newEdge) const {
  PK_FACE_t faceMade = 0;
  PK_EDGE_t edgeMade = 0;
  // A vertex that is not in the loop is passed on as coedge 0, leaving the kernel to judge it. The
  // new face is not handed out; callers reach it through the new edge.
  if (PK_LOOP_euler_make_edge_face(loop.data(), CoedgeEndingAt(loop, vertex1),
                                   CoedgeEndingAt(loop, vertex2), &faceMade,
                                   &edgeMade) != PK_ERROR_no_errors) {
    return 0;
  }
  newEdge = MOD_EDGE(edgeMade);
  return 1;
}

int MilEulerOperators::CreateEdgeMergeLoops(const MOD_LOOP& loop1, const MOD_LOOP& loop2,
                                            const MOD_VERTEX& vertex1, const MOD_VERTEX& vertex2,
                                            MOD_EDGE& newEdge) const {
  // Each vertex is looked up in its own loop, so vertex1 has to go with loop1 and vertex2 with
  // loop2.
  PK_EDGE_t edgeMade = 0;
  const PK_ERROR_code_t err =
      PK_LOOP_euler_delete_make_edge(loop1.data(), CoedgeEndingAt(loop1, vertex1), loop2.data(),
                                     CoedgeEndingAt(loop2, vertex2), &edgeMade);
  newEdge = MOD_EDGE(edgeMade);
  return err == PK_ERROR_no_errors ? 1 : 0;
}

int MilEulerOperators::CreateEdgeAndVertex(const MOD_LOOP& loop, const MOD_COEDGE& coedge,
                                           MOD_VERTEX& newVertex, MOD_EDGE& newEdge) const {
  PK_VERTEX_t vertexMade = 0;
  PK_EDGE_t edgeMade = 0;
  const PK_ERROR_code_t err =
      PK_LOOP_euler_make_edge(loop.data(), coedge.data(), &vertexMade, &edgeMade);
  newVertex = MOD_VERTEX(vertexMade);
  newEdge = MOD_EDGE(edgeMade);
  return err == PK_ERROR_no_errors ? 1 : 0;
}

int MilEulerOperators::CreateVertexSplitEdge(const MOD_EDGE& edge, const MOD_VERTEX& vertex,
                                             MOD_VERTEX& newVertex, MOD_EDGE& newEdge) const {
  // Tells the kernel at which end to split. On a closed edge with the vertex at both ends the
  // start wins; a null vertex or one that is on neither end is refused before anything changes.
  PK_LOGICAL_t atStart = PK_LOGICAL_false;
  if (vertex.data() != 0 && edge.start_vertex().data() == vertex.data()) {
    atStart = PK_LOGICAL_true;
  } else if (vertex.data() == 0 || edge.end_vertex().data() != vertex.data()) {
    return 0;
  }
  // Curve and sense are read before the split so that the new edge gets what the edge had at that
  // time.
  const MOD_CURVE curve = edge.geometry();
  const int sense = edge.sense();
  PK_VERTEX_t vertexMade = 0;
  PK_EDGE_t edgeMade = 0;
  if (PK_EDGE_euler_split(edge.data(), atStart, &vertexMade, &edgeMade) != PK_ERROR_no_errors) {
    return 0;
  }
  newVertex = MOD_VERTEX(vertexMade);
  newEdge = MOD_EDGE(edgeMade);
  const MilSetGeometry set;
  // The new edge is given a curve of its own rather than sharing the old edge's; if it is refused,
  // the copy has no owner and is deleted.
  const MOD_CURVE copy = curve.copy();
  if (!set.SetEdgeGeometry(newEdge, copy, sense)) DeleteIfLive(copy.data());
  // Picks the end of the new edge that is not the given vertex. Setting its point on the new
  // vertex is the last step, and the result of that step is the method's answer.
  MOD_VERTEX w = newEdge.start_vertex();
  if (w.data() == vertex.data()) w = newEdge.end_vertex();
  return set.SetVertexGeometry(newVertex, w.get_point());
}

int MilEulerOperators::CreateFaceSlitEdge(const MOD_COEDGE& coedge, MOD_FACE& newFace,
                                          MOD_EDGE& newEdge) const {
  PK_FACE_t faceMade = 0;
  PK_EDGE_t edgeMade = 0;
  // The coedge only serves to name an edge and a side of it, the kernel call taking both
  // separately.
  const PK_LOGICAL_t positive = coedge.sense() != 0 ? PK_LOGICAL_true : PK_LOGICAL_false;
  const PK_ERROR_code_t err =
      PK_EDGE_euler_slit(coedge.edge().data(), positive, &faceMade, &edgeMade);
  newFace = MOD_FACE(faceMade);
  newEdge = MOD_EDGE(edgeMade);
  return err == PK_ERROR_no_errors ? 1 : 0;
}

int MilEulerOperators::CoverBoundaryLoops(const MODENT_LIST& faces,
                                          const MODENT_LIST& /*otherList*/, int kernelFlag,
                                          int loopCount, MODENT_LIST* edgeLoops,
                                          MODENT_LIST& coverFaces) const {
  // An empty face list has to stop here, as the first tag is read below to find the body. With a
  // loopCount of 0 edgeLoops may be null: the faces are still deleted and covered, but no covering
  // faces are reported.
  if (faces.num_ents() == 0 || loopCount < 0 || (loopCount > 0 && !edgeLoops)) return 0;
  // The coedge on the face that survives at each boundary edge: after the deletion its
  // partner is the covering face.
  MODENT_LIST kept;
  for (int i = 0; i < loopCount; ++i) {
    for (int j = 0; j < edgeLoops[i].num_ents(); ++j) {
      const MOD_COEDGE c = MOD_EDGE(edgeLoops[i].get(j)).coedge();
      // If the edge's coedge lies on a face to be deleted, its partner is the one that stays;
      // otherwise the coedge itself stays. This has to be settled before the deletion, while both
      // sides still exist.
      kept.push(faces.find(c.owner_face().data()) ? c.partner().data() : c.data());
    }
  }
  const std::vector<int> tags = TagsOf(faces);
  // The body is taken from the first face alone, so all the faces have to belong to it.
  const int body = MOD_FACE(tags[0]).body().data();
  const PK_LOGICAL_t independent = kernelFlag != 0 ? PK_LOGICAL_true : PK_LOGICAL_false;
  const bool done =
      GuardedChangeOnFaces(body, tags, [independent](bool, int, const std::vector<int>& on) {
        int nBodies = 0;
        KernelArray<PK_BODY_t> bodies;
        // The deletion uses the tags handed to the lambda, not the outer list, because the guard
        // may run it on a copy of the body, where the faces have other tags. Anything but exactly
        // one resulting body counts as a failure.
        return PK_FACE_delete(static_cast<int>(on.size()), on.data(), PK_FACE_heal_cover,
                              independent, PK_LOGICAL_false, &nBodies, bodies.out(),
                              nullptr) == PK_ERROR_no_errors &&
               nBodies == 1;
      });
  if (!done) return 0;
  // Reached only after the deletion was accepted, when the partners of the kept coedges lie on the
  // new covering faces.
  for (int i = 0; i < kept.num_ents(); ++i) {
    coverFaces.add(MOD_COEDGE(kept.get(i)).owner_face_partner().data());
  }
  return 1;
}
