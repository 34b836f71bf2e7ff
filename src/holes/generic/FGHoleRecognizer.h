#pragma once

// The generic hole recogniser: face kinds and axes, atomic hole features from one face,
// chain growth from a seed face, partial hole faces and loop groups. The entry functions
// (FGHoleEntry.h) and the chain (FFeatureCoaxChain) call the members declared public here;
// the recogniser's own helpers and working state go in the private section.
//
// The free functions on single faces and axes are in FGHoleFaceKinds.h.

#include "base/containers/AFRList.h"
#include "base/containers/AFR_Lin_List.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "holes/generic/FAtomicHoleFeature.h"
#include "holes/generic/FFeatureCoaxChain.h"
#include "holes/generic/FGHoleFaceKinds.h"
#include "holes/generic/FGHoleOptions.h"
#include "holes/generic/FGHoleTypes.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLFace.h"

class FGHoleRecognizer {
 public:
  // Options may be null (the recogniser then works without them); neither is owned.
  FGHoleRecognizer(const MOD_BODY& body, const FGHoleOptions* options);
  FGHoleRecognizer(const FGHoleRecognizer&) = delete;
  FGHoleRecognizer& operator=(const FGHoleRecognizer&) = delete;
  ~FGHoleRecognizer();

  // 1 same direction, -1 opposite, 0 not parallel.
  int GetDirectionRelation(const FRVector& direction, const FRVector& other) const;
  // 1 when the coedge's edge is convex at its middle.
  int IsConvexEdge(const MOD_COEDGE& coedge) const;

  // Status 0: a complete feature (the caller owns it), complete = 1. Status 1: feature
  // null, except for a partial feature, which is also appended to partials (the list owns
  // it) with complete = 0. partials holds FPartialAtomicHoleFeature pointers.
  int MakeAtomicHoleFeature(const MOD_FACE& face, FAtomicHoleFeature*& feature,
                            FVolumeType chainVolumeType, FAtomicFeatureType kind,
                            AFR_Lin_List& partials, int& complete);

  // 0 when the walk ran, 1 when the seed is no hole face. features receives the complete
  // features found (owned by the caller), partials the partial ones.
  int GrowChainFromSeed(const MOD_FACE& seed, AFRList<FAtomicHoleFeature*>& features,
                        AFR_Lin_List& partials);
  // Turns every feature to the direction of the first.
  void OrientChainFeatures(AFRList<FAtomicHoleFeature*>& features);

  // Removes isolated narrow partial faces from the candidate faces.
  void PrefilterPartialFaces(MODENT_LIST& candidates);
  // Empties partials (deleting every partial feature) and appends the merged features
  // (FAtomicHoleFeature pointers, owned by the caller) to merged.
  void MergePartialFeatures(AFR_Lin_List& partials, AFR_Lin_List& merged);
  // Puts every merged feature into a chain of the list (an existing coaxial chain or a new
  // one appended to the list); the chains own them afterwards.
  void AddMergedFeaturesToChains(FGHoleChainList& chains, AFR_Lin_List& merged);

  // Groups the coincident boundary loops of the chain's features; 0.
  int GroupChainLoops(FFeatureCoaxChain& chain);

 private:
  MOD_BODY m_body;
  const FGHoleOptions* m_options;
};
