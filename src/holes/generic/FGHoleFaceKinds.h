#pragma once

// Face questions of the generic hole recogniser beyond those of FGHoleRecognizer.h: the
// coedges bounding a face's two ends and the convexity of a coedge's edge. The kind, axis,
// hole-or-boss, sweep and coaxiality queries are declared in FGHoleRecognizer.h.

#include "holes/generic/FGHoleTypes.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLFace.h"

inline bool FGHoleIsTorusKind(int kind) { return kind == FATOMIC_TORUS || kind == FATOMIC_TORUS_SIMPLIFIED; }

// The coedges bounding the face's two ends: a face of two outer loops gives the coedges of
// each loop (a fin-less apex loop none); a face of one outer loop (an open sector) gives the
// two coedges of that loop whose axial centroids lie farthest apart (set 2 an empty entry
// when no pair is apart). 1 on success, 0 on failure (a face of one loop without coedges).
int FGHoleEndCoedgeSets(const MOD_FACE& face, MODENT_LIST& set1, MODENT_LIST& set2);

// 1 when the coedge's edge is convex at its middle (convex, smooth convex, knife convex).
int FGHoleIsConvexEdge(const MOD_COEDGE& coedge);

// The loop's coedges in order from its first, skipping empty handles.
void FGHoleLoopCoedges(const MOD_LOOP& loop, MODENT_LIST& out);
