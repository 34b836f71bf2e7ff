#pragma once

// Candidate volume features from a picked face, picked profile edges or the inner loops of a
// face: DepressionFeature or ProtrusionFeature objects whose face lists hold the faces that
// bound them; and the list operations on face records they are assembled with. Class
// arguments: 0 concave side, 1 convex side (other edges go with both). Builders append to the
// caller's feature list, whose owner deletes the features.

#include "base/containers/AFR_Lin_List.h"
#include "interactive/volume/VFeature.h"
#include "modeler/handles/MDLEntList.h"

int ContainsFaceRecord(const VFaceRecord* record, const AFR_Lin_List& records);
// Appends the record unless an equal one is present: 1 appended, 0 there already.
int AddFaceRecord(VFaceRecord* record, AFR_Lin_List& records);
// Removes every element equal to the record, deleting it unless it is the record itself.
void RemoveFaceRecord(AFR_Lin_List& records, VFaceRecord* record);
void RemoveFaceRecords(AFR_Lin_List& records, const AFR_Lin_List& remove);
// Swaps the first convex planar face from the second element on with the first element.
void PutConvexPlaneFirst(AFR_Lin_List& records);
void AddFacesAcrossLoop(const MOD_LOOP& loop, AFR_Lin_List& records, int cls);
bool AddFacesAcrossFace(const VFaceRecord* record, AFR_Lin_List& records, int cls);
// 1 when every record from index first on shares an edge with the face.
int AllFacesShareEdge(int face, const AFR_Lin_List& records, int first);
int PairMeets(const VFaceRecord* a, const VFaceRecord* b, int cls);
void CollectPairFaces(const AFR_Lin_List& records, AFR_Lin_List& out, int cls);
void GrowConvexRegion(AFR_Lin_List& records, AFR_Lin_List& out);
// 0, 1 or 2: how a planar face's outline meets its neighbours (2 also for a curved face).
int ClassifyFaceForFeature(const VFaceRecord* record);
// Code 1 leaves the features; any other empties the list, deleting them.
void ReportProfileStatus(int code, AFR_Lin_List& features);

// Builders; volume type 0 makes a DepressionFeature, 1 a ProtrusionFeature, any other
// nothing.
void BuildFaceVFeature(AFR_Lin_List& features, int face, int volumeType);
int BuildProfileVFeature(AFR_Lin_List& features, const MODENT_LIST& edges, int volumeType);
int BuildSeedVFeatures(AFR_Lin_List& features, int seed, int volumeType);
void BuildLoopVFeature(const MOD_LOOP& loop, AFR_Lin_List& features, int recurse);
void BuildInnerLoopVFeatures(const VFaceRecord* record, AFR_Lin_List& features, int recurse);
int BuildFaceInnerLoopVFeatures(AFR_Lin_List& features, int face);
// Adds (not copying) every face record of the features whose face has inner loops.
void CollectFacesWithInnerLoops(const AFR_Lin_List& features, AFR_Lin_List& out);
namespace fr::interactive {
// A new depression (volume type 0) or protrusion (1) feature; null for another type.
VFeature* NewVFeature(int volumeType);
// Deletes the features of a list and empties it.
void DeleteVFeatures(AFR_Lin_List& features);
}  // namespace fr::interactive
