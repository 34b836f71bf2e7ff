#pragma once

// The generic hole recogniser: face kinds and axes, atomic hole features from one face,
// chain growth from a seed face, partial hole faces and loop groups. The entry functions
// (FGHoleEntry.h) and the chain (FFeatureCoaxChain) call the members declared public here;
// the recogniser's own helpers and working state go in the private section.
//
// Status conventions: the free functions answer 0 on success and 1 on failure unless said
// otherwise; the members answer as each comment says.

#include "base/containers/AFRList.h"
#include "base/containers/AFR_Lin_List.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "holes/generic/FAtomicHoleFeature.h"
#include "holes/generic/FFeatureCoaxChain.h"
#include "holes/generic/FGHoleOptions.h"
#include "holes/generic/FGHoleTypes.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLFace.h"

// The face's kind and, when asked, its simplified surface type.
int FGHoleGetFaceKind(const MOD_FACE& face, FAtomicFeatureType& kind, int* surfaceType = nullptr);
// Axis point, axis, first value (radius; major radius for a torus) and second value
// (half-angle for a cone, minor radius for a torus) of the face for the kind.
int FGHoleGetAxisParams(const MOD_FACE& face, FAtomicFeatureType kind, FRPosition& axisPoint,
                        FRUnitVector& axis, double& first, double& second);
// The hole-or-boss test; kind FATOMIC_NONE computes the face's kind first.
int FGHoleGetVolumeType(const MOD_FACE& face, FVolumeType& volumeType, FAtomicFeatureType kind);
// The angle (radians) that the run of coedges sweeps about the point.
void FGHoleGetSweepAngle(const MODENT_LIST& coedges, const FRPosition& point, double& angle);
// 1 when the two axes are one line, else 0.
int FGHoleAreCoaxial(const FRUnitVector& axis, const FRPosition& point,
                     const FRUnitVector& otherAxis, const FRPosition& otherPoint);

class FGHoleRecognizer {
 public:
  // Options may be null (the recogniser then works without them); neither is owned.
  FGHoleRecognizer(const MOD_BODY& body, const FGHoleOptions* options);
  FGHoleRecognizer(const FGHoleRecognizer&) = delete;
  FGHoleRecognizer& operator=(const FGHoleRecognizer&) = delete;
  ~FGHoleRecognizer();

  // 1 same direction, -1 opposite, 0 not parallel (a null vector is parallel to nothing);
  // every pair is 0 without options (no angular tolerance).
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

  // The coedges bounding the face's two ends (FGHoleEndCoedgeSets); 1 on success, 0 on
  // failure.
  int GetEndCoedgeSets(const MOD_FACE& face, MODENT_LIST& set1, MODENT_LIST& set2) const;
  // The wall check of a hole: the openings in the wall have convex rims (HasConvexInnerLoops),
  // and every flat floor or step the hole stands on (CollectEndPlanes) is bounded only by the
  // hole's faces and convex edges (CheckFloorPlanes). Each 1 when it passes.
  int HasConvexInnerLoops(const MOD_FACE& face) const;
  int CollectEndPlanes(const MOD_FACE& face, const MODENT_LIST& endCoedges,
                       MODENT_LIST& planes) const;
  int CheckFloorPlanes(const MODENT_LIST& holeFaces, const MODENT_LIST& planes) const;

  // The merged feature over a group of partial features (FPartialAtomicHoleFeature
  // pointers); null when their ends do not make one hole. The caller owns the result.
  FAtomicHoleFeature* MakeMergedHoleFeature(const AFR_Lin_List& group);

 private:
  // The linear tolerance of the options; 0 without options.
  double LinearTolerance() const;
  // The recursive walk of GrowChainFromSeed.
  int GrowChain(const MOD_FACE& face, MODENT_LIST& visited, AFRList<FAtomicHoleFeature*>& features,
                const FRUnitVector& axis, const FRPosition& axisPoint, FAtomicFeatureType kind,
                int enteredThroughInnerLoop, int entryConvexity, AFR_Lin_List& partials);

  MOD_BODY m_body;
  const FGHoleOptions* m_options;
};
