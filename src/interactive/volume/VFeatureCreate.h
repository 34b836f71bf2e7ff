#pragma once

// Volume features created from picks (profile edges, profile edges and a face to extrude up
// to, two parallel planar faces), their solids built by sweeping and applied to a copy of the
// part; and face utilities for such features. Feature lists are AFR_Lin_List lists of
// VFeature pointers, expected empty on entry; a feature appended belongs to the list's owner.
// Sense of a profile: 1 when its edges are all concave, -1 when all convex. Results: 1 made,
// 0 failed, 2 or 3 from the edge classification, 6 edges of mixed convexity.

#include "base/containers/AFR_Lin_List.h"
#include "interactive/volume/VFeature.h"
#include "modeler/handles/MDLEntList.h"

int CreateFeatureFromEdges(MODENT_LIST edges, AFR_Lin_List& features, int volumeType);
int CreateFeatureFromEdgesUpToFace(MODENT_LIST edges, int uptoFace, AFR_Lin_List& features,
                                   int volumeType);
int CreateFeatureBetweenFaces(MODENT_LIST faces, AFR_Lin_List& features, int volumeType);
// The sense and common angle of the profile's coedges, the face records (profile face
// first): 1, 0 for an edge class that is neither, 6 for mixed classes or angles.
int MeasureProfileConvexity(int& sense, const MOD_FACE& profileFace, AFR_Lin_List& coedges,
                            AFR_Lin_List& records, double& angle);
// The sheet bounded by the coedges (the handles are freed); always 1.
int MakeProfileSheet(AFR_Lin_List& coedges, MOD_BODY& sheet);
// Mode 0: the feature swept; 1: closed from its faces; on a copy of its owner body.
int ApplyVolumeFeature(VFeature& feature, int mode);
// Deletes the faces across the edges of the face from the first edge round to the second.
int DeleteFacesBetweenEdges(int edge1, int edge2, int face);
// The kernel's face deletion with healing: 1 when it reported no error.
int DeleteFaces(const int* faces, int count);
// Appends the planar records; the number of input records.
int SelectPlanarRecords(const AFR_Lin_List& records, AFR_Lin_List& out);
// The first record and those sharing a convex edge with it move to out.
void CollectConvexNeighbours(AFR_Lin_List& records, AFR_Lin_List& out);
// The shortest coedge of the list (the first of equal ones) and its length.
double ShortestCoedge(const AFR_Lin_List& coedges, MOD_COEDGE& coedge);
