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

#include "base/FRExport.h"
#include "base/containers/AFRList.h"
#include "base/messages/FROutcome.h"
#include "blends/CflControls.h"

class CflChain;
class CflCluster;
class CflFeature;

// Defines the seven attribute kinds (on a temporary box body, deleted again).
FR_API FROutcome CflInitializeSession();
// Removes the definitions for every user: sessions are not counted. Attributes on the model
// stay.
FR_API FROutcome CflTerminateSession();

// Recognition. Each empties the feature list first; recognition attributes are cleared from
// the body afterwards, and before, when an earlier run left some behind.
FR_API FROutcome CflRecognizeFillets(int body, AFRList<CflFeature*>& features,
                                     const CflFilletControls* controls = nullptr);
FR_API FROutcome CflRecognizeChamfers(int body, AFRList<CflFeature*>& features,
                                      const CflChamferControls* controls = nullptr);
// Around the given faces of one body: tags that are not faces, and faces of other bodies
// than the first face's, are left out.
FR_API FROutcome CflRecognizeFilletsLocal(const AFRList<int>& faces, AFRList<CflFeature*>& features,
                                          const CflFilletControls* controls = nullptr,
                                          const CflInteractiveControls* interactive = nullptr);
FR_API FROutcome CflRecognizeChamfersLocal(const AFRList<int>& faces,
                                           AFRList<CflFeature*>& features,
                                           const CflChamferControls* controls = nullptr,
                                           const CflInteractiveControls* interactive = nullptr);
// Chamfers first, then fillets, each feature once. Chamfers the chamfer pass doubts are
// reported only when the fillet pass takes them as fillets.
FR_API FROutcome CflRecognizeFilletsAndChamfers(int body, AFRList<CflFeature*>& features,
                                                const CflFilletControls* fillets = nullptr,
                                                const CflChamferControls* chamfers = nullptr);
FR_API FROutcome CflRecognizeFilletsAndChamfersLocal(
    const AFRList<int>& faces, AFRList<CflFeature*>& features,
    const CflFilletControls* fillets = nullptr, const CflChamferControls* chamfers = nullptr,
    const CflInteractiveControls* interactive = nullptr);

// Chains, clusters and suppression.
// Links the features, appends root chains and orders the whole list; features come back by
// decreasing constant radius.
FR_API FROutcome CflChainChamfils(AFRList<CflFeature*>& features, AFRList<CflChain*>& chains,
                                  const CflChainControls* controls = nullptr);
FR_API FROutcome CflAddOtherFacesToChains(const AFRList<int>& faces, AFRList<CflChain*>& chains);
// Appends clusters and orders the cluster list children first.
FR_API FROutcome CflClusterChains(AFRList<CflChain*>& chains, AFRList<CflCluster*>& clusters,
                                  const CflClusterControls* controls = nullptr);
FR_API FROutcome CflMergeChainsForRecreation(AFRList<CflChain*>& chains,
                                             const CflMergeChainControls* controls = nullptr);
FR_API FROutcome CflSuppressChamfils(int body, AFRList<CflChain*>& chains,
                                     const CflSuppressionControls* controls = nullptr);
FR_API FROutcome CflSuppressClusters(int body, AFRList<CflCluster*>& clusters,
                                     const CflSuppressionControls* controls = nullptr);

// Freeing; null entries are skipped and the list is emptied. Chains are deleted with their
// sub-chains, never with their features; clusters never with their chains.
FR_API void CflDeleteChains(AFRList<CflChain*>& chains);
FR_API void CflDeleteClusters(AFRList<CflCluster*>& clusters);
// CflDeleteFeatures is declared with the feature record (features/CflFeature.h).
