#pragma once

// The kernel's Euler operators on entity-interface handles, with the geometry some of them
// must be given again afterwards. Each answers 1 on success and 0 on failure; an operator
// the kernel refuses changes nothing (the geometry steps are made only after a success).
// New entities are written to the out handles: by the operators that name them below only
// on success, by the others whatever the kernel answered (an empty handle on failure).

#include "base/FRExport.h"

#include <vector>

class MOD_COEDGE;
class MOD_EDGE;
class MOD_FACE;
class MOD_LOOP;
class MOD_VERTEX;
class MODENT_LIST;

class FR_API MilEulerOperators {
 public:
  // Deletes the edge and its end vertex: the edges there move to the other end, whose point
  // is given again.
  int DeleteEdgeMergeVertices(const MOD_EDGE& edge, const MOD_VERTEX& vertex) const;
  // DeleteEdgeMergeVertices for each edge and its vertex, as one change of the body. Merges
  // that share an edge or a vertex are refused (0) with nothing changed.
  int DeleteEdgesMergeVertices(const std::vector<MOD_EDGE>& edges,
                               const std::vector<MOD_VERTEX>& vertices) const;
  // Deletes the vertex between two edges, the given edge taking the other's place. With
  // keepGeometry the merged edge gets a copy of the given edge's curve, in its sense, and
  // the far end of the absorbed edge keeps its point.
  int DeleteVertexMergeEdges(const MOD_VERTEX& vertex, const MOD_EDGE& edge,
                             int keepGeometry) const;
  // Deletes the edge and the given face (one of its two), which merges into the other.
  int DeleteEdgeMergeFaces(const MOD_EDGE& edge, const MOD_FACE& face) const;
  // The same for a ring edge; an edge in a loop of two coedges first becomes a ring edge by
  // merging the other edge and the vertex away.
  int DeleteRingEdgeMergeFaces(const MOD_EDGE& edge, const MOD_FACE& face) const;
  // Deletes an edge whose two coedges lie in one loop, which falls into two.
  int DeleteEdgeSplitLoop(const MOD_EDGE& edge, MOD_LOOP& newLoop) const;
  int DeleteFaceUnslit(const MOD_FACE& face, const MOD_EDGE& edge) const;
  // Deletes a spur's free vertex with its edge; the edge argument is not used.
  int DeleteEdgeAndVertex(const MOD_VERTEX& vertex, const MOD_EDGE& edge) const;
  // Opens the edge from the vertex at the coedge's end: a new edge and vertex, given their
  // geometry after a success.
  int OpenEdgeCut(const MOD_EDGE& edge, const MOD_COEDGE& coedge, MOD_EDGE& newEdge,
                  MOD_VERTEX& newVertex) const;
  // Splits the vertex between the coedges; the new vertex gets the vertex's point.
  int OpenVertexIntoEdge(const MOD_VERTEX& vertex, const MOD_COEDGE& coedge1,
                         const MOD_COEDGE& coedge2, MOD_EDGE& newEdge, MOD_VERTEX& newVertex) const;
  // A new edge between the two vertices splits the loop's face; newEdge only on success.
  // The coedges ending at the vertices are found in the loop (the last match in coedge
  // order).
  int CreateEdgeSplitFaces(const MOD_LOOP& loop, const MOD_VERTEX& vertex1,
                           const MOD_VERTEX& vertex2, MOD_EDGE& newEdge) const;
  // A new edge joins two loops of one face at the vertices.
  int CreateEdgeMergeLoops(const MOD_LOOP& loop1, const MOD_LOOP& loop2, const MOD_VERTEX& vertex1,
                           const MOD_VERTEX& vertex2, MOD_EDGE& newEdge) const;
  // A new spur edge and vertex at the coedge's end.
  int CreateEdgeAndVertex(const MOD_LOOP& loop, const MOD_COEDGE& coedge, MOD_VERTEX& newVertex,
                          MOD_EDGE& newEdge) const;
  // Splits the edge next to the vertex (one of its ends; 0 at once otherwise); the outputs
  // only on success.
  int CreateVertexSplitEdge(const MOD_EDGE& edge, const MOD_VERTEX& vertex, MOD_VERTEX& newVertex,
                            MOD_EDGE& newEdge) const;
  // Slits the coedge's edge with a face of no area between the two edges.
  int CreateFaceSlitEdge(const MOD_COEDGE& coedge, MOD_FACE& newFace, MOD_EDGE& newEdge) const;
  // Deletes the faces and covers each opening with a new face: 1 when one body results,
  // with the covering face at each boundary edge of edgeLoops (loopCount lists) added to
  // coverFaces. A deletion that cannot leave one body changes nothing (it is put back, or
  // tried first on a copy when the session's rollback is off). otherList is not read.
  int CoverBoundaryLoops(const MODENT_LIST& faces, const MODENT_LIST& otherList, int kernelFlag,
                         int loopCount, MODENT_LIST* edgeLoops, MODENT_LIST& coverFaces) const;
};
