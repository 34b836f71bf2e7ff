#pragma once

// The way into pocket recognition. A caller brackets its runs with McPocketInitializeSession
// and McPocketTerminateSession, runs one of the two pipelines on a body or on selected faces
// (the second when a setup direction is given), reads the clusters of pockets handed back,
// and deletes them with McPocketDeleteClusters before closing the session.
//
// Every entry returns an outcome: 0 on success, the code of "MCPOCKET_ERROR_exception" when
// its work threw. Whatever happens, the process-wide switches a run set come back: modeler
// switch 3 (body sense) to 1, partners across air to what it was, the utilities' caches
// released. Clusters already made stay in the caller's list and are the caller's. A null
// controls pointer means the defaults (the second pipeline too). Lengths in metres.

#include "base/containers/AFRList.h"
#include "base/messages/FROutcome.h"
#include "modeler/topology/MDLFace.h"

class FRMcPocketCluster;
class FRMcPocketControls;
class FRMcPocketFeature;
class McPocketClusterInfo;
class McPocketSheetModel;
class McThroughPocketClue;
class FRUtilSheetFeature;

// Defines the pocket attribute types (and forgets any reversed blend copies of an earlier
// session).
FROutcome McPocketInitializeSession();
// Takes the fillet-face attributes off the body's faces (body 0: none), deletes every
// pocket attribute still alive and removes the definitions.
FROutcome McPocketTerminateSession(int body);

// The first pipeline: fillets and chamfers, the through, blind and (when asked) corner-through
// recognisers, chaining into clusters by direction, and the profiles. The cluster list is
// emptied first (its entries are dropped, not deleted).
FROutcome McPocketRecognizePockets(int body, AFRList<FRMcPocketCluster*>& clusters,
                                   const FRMcPocketControls* controls);
// The same on the selected faces (blends among them and the faces whose boxes meet theirs).
FROutcome McPocketRecognizePocketsLocal(int body, const AFRList<int>& faces,
                                        AFRList<FRMcPocketCluster*>& clusters,
                                        const FRMcPocketControls* controls);
// The second pipeline: pockets read off the body seen along the controls' setup direction,
// all in one cluster. A null setup direction gives success and no cluster.
FROutcome McPocketRecognizePockets2(int body, AFRList<FRMcPocketCluster*>& clusters,
                                    const FRMcPocketControls* controls);
FROutcome McPocketRecognizePocketsLocal2(int body, const AFRList<int>& faces,
                                         AFRList<FRMcPocketCluster*>& clusters,
                                         const FRMcPocketControls* controls);

// Deletes every pocket of every cluster, then the clusters, and empties the list.
FROutcome McPocketDeleteClusters(AFRList<FRMcPocketCluster*>& clusters);
// Deletes the pocket when the pointer is not null, and nulls it.
FROutcome McPocketDeleteFeature(FRMcPocketFeature*& pocket);

// Entries run by nothing in the library.
// Blind pockets only, chained, not profiled: what the controls say of blends and through
// pockets does not apply here (the defaults ask for both).
FROutcome McPocketRecognizeBlindPockets(int body, AFRList<FRMcPocketCluster*>& clusters,
                                        const FRMcPocketControls* controls);
// Removes the blind pockets of the clusters from the body (face deletion); pockets that
// cannot be removed are deleted from their clusters.
FROutcome McPocketSuppressPockets(int* body, AFRList<FRMcPocketCluster*>& clusters);
// The first pipeline without corner-through pockets, progress codes or profiles.
FROutcome McPocketRecognizeAndChain(int body, AFRList<FRMcPocketCluster*>& clusters,
                                    const FRMcPocketControls* controls);
// Local profiles of the pockets.
FROutcome McPocketProfileFeatures(int* body, AFRList<FRMcPocketFeature*>& pockets,
                                  const FRMcPocketControls* controls);
// The profiler's final profile of one sheet feature, and its cluster stage with the record
// handed out (the caller deletes *info).
FROutcome McPocketBuildFinalProfile(FRMcPocketCluster* cluster, FRUtilSheetFeature* feature,
                                    McPocketClusterInfo** info, const FRMcPocketControls* controls);
FROutcome McPocketProfileClusterWithInfo(int* body, FRMcPocketCluster* cluster,
                                         McPocketClusterInfo** info,
                                         const FRMcPocketControls* controls);

// Clue entries of the sheet-metal recognisers.
// The through-pocket clues of one face's inner loops, appended (the caller deletes them).
FROutcome McPocketFindThroughPocketClues(const int* face, const FRMcPocketControls* controls,
                                         AFRList<McThroughPocketClue*>* clues);
// The through pocket across the given coedges of the face: *pocket receives it (the
// caller's) when one is made and is left as it was otherwise, so callers pass it null.
FROutcome McPocketRecognizeThroughPocketFromClue(const int* face, const AFRList<int>* coedges,
                                                 const FRMcPocketControls* controls,
                                                 FRMcPocketFeature** pocket);
// *clue receives a clue for the coedges when any wall is found (the caller deletes it).
FROutcome McPocketMakeThroughPocketClue(const MOD_FACE& face, const AFRList<int>& coedges,
                                        const FRMcPocketControls* controls,
                                        McThroughPocketClue** clue);
// Deletes every face list held by the list.
FROutcome McPocketDeleteFaceLists(AFRList<AFRList<int>*>& lists);
// The blind pockets standing at the face's outer boundary, appended.
FROutcome McPocketRecognizeBlindPocketsAtFace(const int* face, const FRMcPocketControls* controls,
                                              AFRList<FRMcPocketFeature*>* pockets);
FROutcome McPocketRecognizeBlindPocketsAtFaceWithDefaults(const int* face,
                                                          AFRList<FRMcPocketFeature*>* pockets);
// The planar faces no pocket claims, added to candidates.
FROutcome McPocketFindBlindPocketCandidateFaces(AFRList<int> faces, AFRList<int>* candidates);
// The rim faces of the simple blind pocket on the floor. Success (0) only when every wall
// was followed to a convex rim; otherwise the code of
// "MCPOCKET_RECOGNITION_FAILED_insufficient_data", with the rim faces found so far added.
FROutcome McPocketCollectBlindPocketRimFaces(const int* face, const FRMcPocketControls* controls,
                                             AFRList<int>* rims);
