#pragma once

// The rings of external edges and faces round a rubber face, shared by the solid and the
// sheet suppressor.

#include "base/containers/AFRList.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLFace.h"
#include "suppress/FRLoopHole.h"

namespace fr::suppress::detail {

struct LoopHoleRings {
  // Marks external edges whose two faces lie on the same geometry.
  bool markRedundant = false;
  // A sheet's free boundary ends the turn round a vertex; in a solid an open edge there
  // means the ring cannot be made.
  bool openEnds = false;
  // The edge of every external edge made is appended here (repeats kept), when given.
  AFRList<int>* externalEdges = nullptr;
  // The faces round the hole are added here (each once).
  AFRList<int>* baseFaces = nullptr;
};

// The face's loops, the non-degenerate ones, in the kernel's order.
AFRList<int> LoopsOf(const MOD_FACE& face);
// Turning about the end vertex of c: the coedge of the face across c that ends there; null
// at an open edge.
MOD_COEDGE TurnAbout(const MOD_COEDGE& c);
// The first external edge of the hole that is neither null nor a dummy; null when none.
FRExternalEdge* FirstRealEdge(const FRLoopHole& hole);

// Makes the loop hole of the rubber face: 1 with it in hole, or 0 with what was made so far
// in hole (the caller deletes it either way it does not keep it).
int BuildLoopHole(const MOD_FACE& rubberFace, const LoopHoleRings& rings, FRLoopHole*& hole);

}  // namespace fr::suppress::detail
