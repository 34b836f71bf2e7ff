#pragma once

// Planar profiles from picked edges: the edges chained end to end, their coedges on the one
// face they share, in that face's loop order, and the face the edges bound exactly.

#include "base/containers/AFR_Lin_List.h"
#include "interactive/volume/VFaceQueries.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLFace.h"

// Reorders the edges so that each touches one taken before: 1, 0 when an edge is left over
// (the list unchanged), 4 for an empty list.
int ChainEdgesByEnds(MODENT_LIST& edges);
// For chained edges, one coedge each on their common face appended (new handles): 1, 0 when
// they have none, 4 for no edges.
int ProfileCoedgesOnFace(MODENT_LIST edges, AFR_Lin_List& coedges);
// Reorders the coedges into loop order: 1, or 0 (unchanged) when they do not join.
int OrderCoedgeChain(AFR_Lin_List& coedges);
// 1 a profile on a planar face (edges chained, coedges in loop order, face set); 0 the edges
// do not chain (also for no edges); 2 their coedges are not one run of the face's loop; 3 no
// common face, or not a planar one. The coedges are freed on 2 and 3.
int ClassifyEdgeProfile(MODENT_LIST& edges, VFaceRecord& face, AFR_Lin_List& coedges);
// The face whose edges are exactly the given ones, or an empty handle.
MOD_FACE FaceBoundedByEdges(MODENT_LIST edges);
