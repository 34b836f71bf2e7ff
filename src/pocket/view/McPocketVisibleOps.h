#pragma once

// Questions about the records of the visibility map: which records belong to kernel
// entities, how a finished candidate becomes a sheet feature, and the sorts of sheet
// features and visible faces. (The questions that need blends or walls are operations of
// McPocketSetup.)

#include "base/containers/AFRList.h"

class FRVisibleEdge;
class FRVisibleFace;
class McPocketSheetFeature;
class McPocketSheetFeatureInfo;

// Each empties out, then appends the regions (model faces, plane edges) of each non-null
// record: the number of records.
int McPocketGetVisibleFaceTags(const AFRList<FRVisibleFace*>& faces, AFRList<int>& out);
int McPocketGetVisibleFaceFaceLists(const AFRList<FRVisibleFace*>& faces, AFRList<int>& out);
int McPocketGetPlaneEdgesOfVisibleEdges(const AFRList<FRVisibleEdge*>& edges, AFRList<int>& out);
// Adds the record each tagged face (edge, coedge's edge) carries, without duplicates: the
// number of tags.
int McPocketGetVisibleFacesOfFaces(const AFRList<int>& faces, AFRList<FRVisibleFace*>& out);
int McPocketGetVisibleEdgesOfEdges(const AFRList<int>& edges, AFRList<FRVisibleEdge*>& out);
int McPocketGetVisibleEdgesOfCoedges(const AFRList<int>& coedges, AFRList<FRVisibleEdge*>& out);
// The face on the other side of the edge from the given one, when the edge has both.
void McPocketGetOtherVisibleFace(const FRVisibleEdge* edge, const FRVisibleFace* face,
                                 FRVisibleFace** out);
// Nearer to the plane... -1 or 1 for the list sort.
int McPocketCompareVisibleFacesByHeight(FRVisibleFace* a, FRVisibleFace* b);
// Appends the candidate's sheet feature to out: 1, or 0 when it gives none.
int McPocketMakeSheetFeature(McPocketSheetFeatureInfo* info, AFRList<McPocketSheetFeature*>& out);
// The sheet features' sort: openings (depth 0) first, then deeper first, ties by id.
int McPocketCompareByDepth(McPocketSheetFeature* a, McPocketSheetFeature* b);
