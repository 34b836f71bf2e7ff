#pragma once

// Rebuilding hole chains on a kernel copy of their body, so that interaction recognition
// and suppression leave the host's body as it was. Before the copy, every chain face and
// every end-loop edge gets a serial stamp (kind 2); the copy carries the stamps along; on
// the copy the stamped faces and coedges are collected into tables indexed by serial, and
// each chain is rebuilt by looking its faces and coedges up there. The stamps are removed
// from both bodies afterwards by the caller.
//
// Chain lists here are AFR_Lin_Lists of FFeatureCoaxChain pointers, visited by chain id
// (from 0 up to the larger of the count and one more than the largest id), so copies come
// out in ascending id order and keep their ids.

#include "base/containers/AFRList.h"
#include "base/containers/AFR_Lin_List.h"
#include "holes/generic/FFeatureCoaxChain.h"
#include "holes/generic/FHoleRecords.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"

#include <vector>

// Stamps kind used for serials.
constexpr int FGHOLE_SERIAL_STAMP_KIND = 2;

// Stamps each wall face, each face across the first end and across the second end of
// every feature with the next face serial (from 0); the number of serials (0 for null).
int StampChainFaceSerials(const AFR_Lin_List* chains);
// Stamps the edge of each coedge of the end loops with the next edge serial (from 0);
// the number of serials (0 for null).
int StampChainEdgeSerials(const AFR_Lin_List* chains);
// The faces of the body that carry a stamp attribute, in body order; then the coedges of
// every face (outer loops, then inner) whose edge carries one.
void CollectStampedEntities(MODENT_LIST& faces, MODENT_LIST& coedges, const MOD_BODY& body);
// faceTable[s]: the tag of the face with serial s (0 when none), faceCount + 1 entries;
// coedgeTable[s] likewise for edge serials (the coedge listed last wins).
void BuildSerialTables(std::vector<int>& faceTable, std::vector<int>& coedgeTable,
                       const MODENT_LIST& faces, const MODENT_LIST& coedges, int faceCount,
                       int edgeCount);
// New chains on the copy, one per source chain in id order, with the source ids; the
// caller owns the list and the chains (DeleteCoaxChainList). Faces and coedges that cannot
// be mapped are left out.
AFR_Lin_List* CopyCoaxChains(const std::vector<int>& faceTable, const std::vector<int>& coedgeTable,
                             const AFR_Lin_List* chains);

// The whole sequence short of the stamp removal: stamps the chains, copies the body into
// copy (0 on failure, then null is returned and nothing is copied), maps the stamps and
// answers the chain copies (owned by the caller). The caller then removes the stamps from
// both bodies (RemoveFaceAndEdgeStamps) and ends the stamping pass (afr_reset_stamps).
AFR_Lin_List* CopyChainsOntoBodyCopy(const AFR_Lin_List* chains, const MOD_BODY& body,
                                     MOD_BODY& copy);

// Removes the stamp attribute from every face of the body and from the edge of every
// coedge of every face.
void RemoveFaceAndEdgeStamps(const MOD_BODY& body);
// Removes the stamp attribute from every loop of every face of the body.
void RemoveLoopStamps(const MOD_BODY& body);
// A node per face tag, each pointing to the one made before: the chain runs from the last
// face back to the first. Null for an empty list. The caller owns it.
FHoleFaceNode* BuildFaceNodeChain(const MODENT_LIST& faces);
// out becomes the chains of the list less those found by the ids (the chains are shared,
// not copied).
void CopyChainsExcept(const AFR_Lin_List& chains, const AFRList<int*>& ids, AFR_Lin_List& out);
