#pragma once

// What merging created faces into their neighbours shares between the solid and the sheet
// suppressors: the boundary loops of a face set, the removal of vertices between two edges
// of one pair of faces, and the record of which face took which.

#include "base/containers/AFRList.h"
#include "base/containers/FRMap.h"
#include "modeler/topology/MDLCoEdge.h"

#include <functional>
#include <vector>

namespace fr::suppress::detail {

struct BoundaryLoop {
  AFRList<int> coedges;   // in chain order
  AFRList<int> external;  // coedges of the edges meeting the loop's corners from outside
};
std::vector<BoundaryLoop> BoundaryLoopsOf(const AFRList<int>& faces);

// At each boundary vertex of the faces where only the two loop edges meet, between the same
// two faces, the vertex goes and the two edges become one (keeping the second's curve),
// when allowed(coedge ending there) says so. A loop of two coedges keeps its vertices when
// keepPairs says so for it. Failures are passed over.
void RemoveTwoEdgeVertices(const AFRList<int>& faces,
                           const std::function<bool(const BoundaryLoop&)>& keepPairs,
                           const std::function<bool(const MOD_COEDGE&)>& allowed);

// A face's side of one boundary edge, held by tags that outlive the merging: the edge, the
// face that was inside, the face across.
struct BoundarySide {
  int edge, inside, across;
};
std::vector<BoundarySide> SidesOf(const AFRList<int>& coedges);

// Faces die as they are merged away, and the loops and coedges of a face that died die with
// it: merging follows edges and this record of which face took which.
class FaceSurvivors {
 public:
  // The face that holds what the face held: itself unless it was merged away.
  int Current(int face) const;
  void Merged(int face, int into) { m_into[face] = into; }

 private:
  FRMap<int, int> m_into;
};

}  // namespace fr::suppress::detail
