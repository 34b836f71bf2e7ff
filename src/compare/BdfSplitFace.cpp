/*
 * Decides whether two adjacent faces together match one face by comparing vertex positions. The
 * caller fills in the face, the side and the candidates; Test then makes the pair, gathers the
 * shared edges and leaves the final status to ClassifySplit. The shared lists are never cleared,
 * so a record is meant for a single test.
 */
#include "compare/BdfSplitFace.h"

#include "base/geometry/FRPosition.h"
#include "compare/BdfFacePair.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLVertex.h"

namespace {

// The face's vertices without the null entry a ring edge adds.
void addVerticesOf(const MOD_FACE& face, MODENT_LIST& vertices) {
  MODENT_LIST all;
  face.all_vertices(all);
  for (int i = 0; i < all.num_ents(); ++i) {
    if (all.get(i) != 0) vertices.add(all.get(i));
  }
}

// Removes the first vertex of the list at the position; 1 when one was removed.
int removeAt(MODENT_LIST& vertices, const FRPosition& position) {
  for (int i = 0; i < vertices.num_ents(); ++i) {
    if (MOD_VERTEX(vertices.get(i)).get_point() == position) {
      // Returning straight after the removal matters: the list has just changed under the loop,
      // and one position may use up only one vertex.
      vertices.remove(vertices.get(i));
      return 1;
    }
  }
  return 0;
}

}  // namespace

int BdfSplitFace::AddCandidate(int candidate) {
  candidates.add(candidate);
  return candidates.num_ents();
}

int BdfSplitFace::Test(BdfFacePair** out) {
  if (candidates.num_ents() != 2) return 0;
  const MOD_FACE first(candidates.get(0)), second(candidates.get(1));
  const MODENT_LIST shared = first.find_common_coedge_list(second);
  if (shared.num_ents() == 0) return adjacent;
  adjacent = 1;
  // Status 0 is provisional; ClassifySplit replaces it with 1 or 2 before Test returns.
  pair = new BdfFacePair(0);
  // Any side other than 1, the default 0 included, is handled as 2.
  if (side == 1) {
    pair->AddFace1(first.data());
    pair->AddFace1(second.data());
    pair->AddFace2(face.data());
  } else {
    pair->AddFace1(face.data());
    pair->AddFace2(first.data());
    pair->AddFace2(second.data());
  }
  if (out) *out = pair;
  for (int i = 0; i < shared.num_ents(); ++i) {
    sharedEdges.add(MOD_COEDGE(shared.get(i)).edge().data());
  }
  ClassifySplit();
  return 1;
}

void BdfSplitFace::CollectSharedVertices() {
  for (int i = 0; i < sharedEdges.num_ents(); ++i) {
    const MOD_EDGE edge(sharedEdges.get(i));
    for (const MOD_VERTEX& vertex : {edge.start_vertex(), edge.end_vertex()}) {
      if (!vertex.isNULL()) sharedVertices.add(vertex.data());
    }
  }
}

void BdfSplitFace::ClassifySplit() {
  CollectSharedVertices();
  MODENT_LIST v, w;
  addVerticesOf(face, v);
  addVerticesOf(MOD_FACE(candidates.get(0)), w);
  addVerticesOf(MOD_FACE(candidates.get(1)), w);
  for (int i = 0; i < sharedVertices.num_ents(); ++i) {
    // For a rectangle cut between the middles of two opposite sides, the pieces have 6 distinct
    // vertices; taking off the 2 on the cut leaves 4 to match the face's 4, so the status is 1.
    removeAt(w, MOD_VERTEX(sharedVertices.get(i)).get_point());
  }
  if (pair) pair->SetStatus(SameVertexPositions(v, w) ? 1 : 2);
}

int BdfSplitFace::SameVertexPositions(const MODENT_LIST& v, const MODENT_LIST& w) {
  if (v.num_ents() != w.num_ents()) return 0;
  // Matches are struck off a copy, so two vertices of v at one position need two in w. With equal
  // counts, nothing in w is left over when the loop completes.
  MODENT_LIST left = w;
  for (int i = 0; i < v.num_ents(); ++i) {
    if (!removeAt(left, MOD_VERTEX(v.get(i)).get_point())) return 0;
  }
  return 1;
}
