/*
 * Helps merge faces into their neighbours: it reads the outer boundary loops of a face set,
 * dissolves corners where just two edges meet, and notes each boundary edge with the faces on both
 * sides as plain tags. As faces vanish, a caller keeps working from those tags and asks
 * FaceSurvivors which face now stands for a recorded one.
 */
#include "suppress/detail/FaceMerging.h"

#include "geomutil/FRRegion.h"
#include "modeler/operations/MilEulerOperators.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "suppress/SuppressGeometry.h"

namespace fr::suppress::detail {

std::vector<BoundaryLoop> BoundaryLoopsOf(const AFRList<int>& faces) {
  std::vector<BoundaryLoop> out;
  const FRRegion region(faces);
  const AFRList<FRBoundary*>& loops = region.GetOuterLoops();
  for (int i = 0; i < loops.num_entry(); ++i) {
    if (!loops[i]) continue;
    BoundaryLoop loop;
    loops[i]->GetBoundaryCoedges(loop.coedges);
    loops[i]->GetExternalCoedges(loop.external);
    out.push_back(loop);
  }
  return out;
}

void RemoveTwoEdgeVertices(const AFRList<int>& faces,
                           const std::function<bool(const BoundaryLoop&)>& keepPairs,
                           const std::function<bool(const MOD_COEDGE&)>& allowed) {
  const MilEulerOperators euler;
  for (const BoundaryLoop& loop : BoundaryLoopsOf(faces)) {
    const bool keep = keepPairs(loop);
    for (int j = 0; j < loop.coedges.num_entry(); ++j) {
      const MOD_COEDGE l(loop.coedges[j]);
      const MOD_COEDGE k = l.next();
      const MOD_COEDGE p = l.partner();
      if (k.isNULL() || p.isNULL() || k.partner().isNULL()) continue;
      // The face across l reaches this vertex along p.previous(). When that is k's partner, no
      // third edge leaves the vertex and both edges lie between the same two faces.
      if (p.previous().data() != k.partner().data()) continue;
      if (k.data() == l.previous().data() && keep) continue;
      if (!allowed(l)) continue;
      (void)euler.DeleteVertexMergeEdges(EndVertexOf(l), k.edge(), 1);
    }
  }
}

std::vector<BoundarySide> SidesOf(const AFRList<int>& coedges) {
  std::vector<BoundarySide> sides;
  for (int j = 0; j < coedges.num_entry(); ++j) {
    const MOD_COEDGE t(coedges[j]);
    sides.push_back({t.edge().data(), t.owner_face().data(), t.owner_face_partner().data()});
  }
  return sides;
}

// Follows the records to their end: with 3 merged into 5 and 5 into 9, face 3 gives 9. Records
// must never form a cycle, or the walk would not end.
int FaceSurvivors::Current(int face) const {
  int f = face;
  int next = 0;
  while (m_into.Lookup(f, next)) f = next;
  return f;
}

}  // namespace fr::suppress::detail
