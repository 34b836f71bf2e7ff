#pragma once

// The free steps of the corner-through recogniser.

#include "base/containers/AFRList.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLFace.h"

class CflFeature;

// 1 when the chord from the start of the first coedge to the end of the last (the line)
// passes over the face the coedges bound, or crosses one of their edges between its ends.
int McCornerChordIsBlocked(const MOD_CURVE& line, const AFRList<int>& coedges);
// Moves to the rim blends each found blend whose first face touches the face or an exit
// face (at an edge or a vertex); the rest of found is dropped then. 1 when any moved.
int McCornerMoveRimBlends(AFRList<CflFeature*>& found, AFRList<CflFeature*>& rimBlends,
                          const MOD_FACE& face, const AFRList<int>& exits);
// 1 when every edge the face shares with the first wall it meets is smooth convex or smooth
// concave; 0 also when it meets no wall.
int McCornerIsSmoothToWalls(const MOD_FACE& face, const AFRList<int>& walls);
