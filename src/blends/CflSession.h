#pragma once

// The public functions of chamfer and fillet work: the session that defines the attribute
// kinds the work hangs on the model, recognition on a whole body or around given faces,
// chaining, clustering, merging for recreation, suppression and freeing the results.
//
// Each function builds its worker on its own stack with a copy of the caller's controls (a
// null pointer selects the defaults) and returns an outcome: 0, or "CFL_ERROR_exception"
// after an "AFR_EXCEPTION" notification when anything threw. The caller owns every feature,
// chain and cluster it gets back and frees them with the delete functions. One chamfer and
// fillet operation runs at a time.

#include "base/containers/AFRList.h"
#include "base/messages/FROutcome.h"
#include "blends/CflControls.h"

class CflChain;
class CflCluster;
class CflFeature;

// Defines the seven attribute kinds (on a temporary box body, deleted again).
FROutcome CflInitializeSession();
// Removes the definitions for every user: sessions are not counted. Attributes on the model
// stay.
FROutcome CflTerminateSession();

// Recognition. Each empties the feature list first; recognition attributes are cleared from
// the body afterwards, and before, when an earlier run left some behind.
FROutcome CflRecognizeFillets(int body, AFRList<CflFeature*>& features,
                              const CflFilletControls* controls = nullptr);
FROutcome CflRecognizeChamfers(int body, AFRList<CflFeature*>& features,
                               const CflChamferControls* controls = nullptr);
// Around the given faces of one body: tags that are not faces, and faces of other bodies
// than the first face's, are left out.
FROutcome CflRecognizeFilletsLocal(const AFRList<int>& faces, AFRList<CflFeature*>& features,
                                   const CflFilletControls* controls = nullptr,
                                   const CflInteractiveControls* interactive = nullptr);
FROutcome CflRecognizeChamfersLocal(const AFRList<int>& faces, AFRList<CflFeature*>& features,
                                    const CflChamferControls* controls = nullptr,
                                    const CflInteractiveControls* interactive = nullptr);
// Chamfers first, then fillets, each feature once. Chamfers the chamfer pass doubts are
// reported only when the fillet pass takes them as fillets.
FROutcome CflRecognizeFilletsAndChamfers(int body, AFRList<CflFeature*>& features,
                                         const CflFilletControls* fillets = nullptr,
                                         const CflChamferControls* chamfers = nullptr);
FROutcome CflRecognizeFilletsAndChamfersLocal(const AFRList<int>& faces,
                                              AFRList<CflFeature*>& features,
                                              const CflFilletControls* fillets = nullptr,
                                              const CflChamferControls* chamfers = nullptr,
                                              const CflInteractiveControls* interactive = nullptr);

// Chains, clusters and suppression.
// Links the features, appends root chains and orders the whole list; features come back by
// decreasing constant radius.
FROutcome CflChainChamfils(AFRList<CflFeature*>& features, AFRList<CflChain*>& chains,
                           const CflChainControls* controls = nullptr);
FROutcome CflAddOtherFacesToChains(const AFRList<int>& faces, AFRList<CflChain*>& chains);
// Appends clusters and orders the cluster list children first.
FROutcome CflClusterChains(AFRList<CflChain*>& chains, AFRList<CflCluster*>& clusters,
                           const CflClusterControls* controls = nullptr);
FROutcome CflMergeChainsForRecreation(AFRList<CflChain*>& chains,
                                      const CflMergeChainControls* controls = nullptr);
FROutcome CflSuppressChamfils(int body, AFRList<CflChain*>& chains,
                              const CflSuppressionControls* controls = nullptr);
FROutcome CflSuppressClusters(int body, AFRList<CflCluster*>& clusters,
                              const CflSuppressionControls* controls = nullptr);

// Freeing; null entries are skipped and the list is emptied. Chains are deleted with their
// sub-chains, never with their features; clusters never with their chains.
void CflDeleteChains(AFRList<CflChain*>& chains);
void CflDeleteClusters(AFRList<CflCluster*>& clusters);
// CflDeleteFeatures is declared with the feature record (features/CflFeature.h).
