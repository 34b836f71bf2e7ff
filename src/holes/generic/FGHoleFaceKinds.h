#pragma once

// Face questions of the generic hole recogniser beyond those of FGHoleRecognizer.h: the
// coedges bounding a face's two ends and the convexity of a coedge's edge. The kind, axis,
// hole-or-boss, sweep and coaxiality queries are declared in FGHoleRecognizer.h.

#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "holes/generic/FGHoleTypes.h"
#include "holes/generic/FHoleRecords.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLFace.h"

#include <vector>

inline bool FGHoleIsTorusKind(int kind) {
  return kind == FATOMIC_TORUS || kind == FATOMIC_TORUS_SIMPLIFIED;
}

// The coedges bounding the face's two ends: a face of two outer loops gives the coedges of
// each loop (a fin-less apex loop none); a face of one outer loop (an open sector) gives the
// two coedges of that loop whose axial centroids lie farthest apart (set 2 an empty entry
// when no pair is apart). 1 on success, 0 on failure (a face of one loop without coedges).
int FGHoleEndCoedgeSets(const MOD_FACE& face, MODENT_LIST& set1, MODENT_LIST& set2);

// 1 when the coedge's edge is convex at its middle (convex, smooth convex, knife convex).
int FGHoleIsConvexEdge(const MOD_COEDGE& coedge);

// The ends of an open sector's loop: for each coedge the centroid of the axial projections of
// its start, end and middle, and the pair (i < j) whose centroids lie farthest apart. false,
// i = j = 0, when no pair lies apart.
bool FGHoleFarthestEndCoedges(const MODENT_LIST& coedges, const FRPosition& axisPoint,
                              const FRUnitVector& axis, std::vector<FRPosition>& centroids, int& i,
                              int& j);

// The farthest (hi) and least far (lo) points along dir of the first count coedges of the
// set (empty entries passed over); a later coedge replaces a point only by a margin over
// FR_RESABS. Both the fallback when no coedge counts.
void FGHoleEndExtremes(const MODENT_LIST& set, int count, const FRUnitVector& dir,
                       const FRPosition& fallback, FRPosition& hi, FRPosition& lo);

// Face nodes of the faces across the first count coedges, each put in front (the list runs
// in reverse coedge order). The caller owns them.
FHoleFaceNode* FGHoleFacesAcross(const MODENT_LIST& set, int count);

// The chain with a loop of each inner loop of the face put in front; its new head.
FLoopExten* FGHoleAddInnerLoops(const MOD_FACE& face, FLoopExten* chain);
