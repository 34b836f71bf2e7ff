#pragma once

// A coaxial hole chain: the atomic hole features of one hole, in chain order, with the
// chain's axis, ends, radii and type. The chain owns its features.
//
// Chain identifiers count from 0 (the creation number within one recognition run; copies
// keep their source's id). Ids are not positions: a host's subset, or copies listed in
// another order, put chains at positions that differ from their ids, so every lookup says
// which of the two it uses.

#include "base/containers/AFRList.h"
#include "base/containers/AFR_Lin_List.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRUnitVector.h"
#include "holes/generic/FAtomicHoleFeature.h"
#include "holes/generic/FGHoleTypes.h"
#include "modeler/handles/MDLEntList.h"

class FFeatureCoaxChain : public AFRList<FAtomicHoleFeature*> {
 public:
  FFeatureCoaxChain() = default;
  // Takes ownership of the features of the list and evaluates the chain (SetFeatures).
  FFeatureCoaxChain(const AFRList<FAtomicHoleFeature*>& features, int id);
  FFeatureCoaxChain(const FFeatureCoaxChain&) = delete;
  FFeatureCoaxChain& operator=(const FFeatureCoaxChain&) = delete;
  // Deletes every feature.
  ~FFeatureCoaxChain() override;

  // Sorts the features along the axis, orients them, sets the chain type, groups the
  // loops and computes the parameters. Takes ownership of features not yet in the chain;
  // features of the chain missing from the new list are not deleted (the caller owns them
  // again).
  void SetFeatures(const AFRList<FAtomicHoleFeature*>& features);

  int GetId() const { return m_id; }
  void SetId(int id) { m_id = id; }
  const FRUnitVector& GetAxis() const { return m_axis; }
  const FRPosition& GetStartPoint() const { return m_start; }
  const FRPosition& GetEndPoint() const { return m_end; }
  double GetLargestRadius() const { return m_largestRadius; }
  double GetSmallestRadius() const { return m_smallestRadius; }
  FFeatureCoaxChainType GetChainType() const { return m_type; }
  int GetFeatureCount() const { return num_entry(); }
  // The feature at a position from 0; null outside the chain.
  FAtomicHoleFeature* GetFeature(int position) const;

 private:
  void ReverseFeatures();
  void ReverseOrder();
  // End flags (start closed, end closed); false when not determined.
  bool EndFlags(int& startClosed, int& endClosed) const;
  void CheckDirection();
  void ComputeParameters();

  int m_id = 0;
  FRUnitVector m_axis;
  FRPosition m_start;
  FRPosition m_end;
  double m_largestRadius = 0.0;
  double m_smallestRadius = 0.0;
  FFeatureCoaxChainType m_type = FCHAIN_UNDETERMINED;
};

using FGHoleChainList = AFRList<FFeatureCoaxChain*>;

// The first non-null chain whose id is id; null when none (or a null list).
FFeatureCoaxChain* FindCoaxChainById(int id, const AFR_Lin_List* chains);
FFeatureCoaxChain* FindCoaxChainById(int id, const FGHoleChainList* chains);
// The chain at a position from 0; null outside the list (or a null list).
FFeatureCoaxChain* GetChainAtPosition(int position, const FGHoleChainList* chains);
// The feature at a position from 0; null for a null chain or outside it.
FAtomicHoleFeature* GetChainFeature(int index, const FFeatureCoaxChain* chain);
// Appends the wall faces of every feature of the list.
void FGHoleGetFaces(const AFRList<FAtomicHoleFeature*>& features, MODENT_LIST& faces);
// Deletes every chain of the list and then the list; nothing for a null list.
void DeleteCoaxChainList(AFR_Lin_List* chains);
