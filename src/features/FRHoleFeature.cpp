/*
 * Keeps the records of hole recognition: segments that gather face tags and relations, and chains
 * that answer by walking their segments. A segment owns its parameter block and a chain its tool
 * body; the pointers between segments and chains own nothing, so the records have to be destroyed
 * separately. Queries for related chains share one helper, which reads a relation list of each
 * segment and follows its entries back to their chains.
 */
#include "features/FRHoleFeature.h"

#include "features/FRHoleParam.h"
#include "features/MfgModelerServices.h"
#include "features/detail/ListUtil.h"

namespace {

using RelationList = AFRList<FRHoleFeature*>& (FRHoleFeature::*)();

// The member pointer picks the relation to follow. The asking chain is not filtered out: it
// appears in its own result when two of its segments are related.
AFRList<FRHoleChain*> RelatedChains(const AFRList<FRHoleFeature*>& features, RelationList list) {
  AFRList<FRHoleChain*> chains;
  for (int i = 0; i < features.num_entry(); ++i) {
    FRHoleFeature* feature = features[i];
    if (!feature) continue;
    const AFRList<FRHoleFeature*>& related = (feature->*list)();
    for (int j = 0; j < related.num_entry(); ++j) {
      if (related[j]) chains.add(related[j]->GetChain());
    }
  }
  return chains;
}

}  // namespace

FRHoleFeature::~FRHoleFeature() { delete m_param; }

// The parameter block stays out because both destructors would otherwise delete it.
void FRHoleFeature::CopyDataFrom(const FRHoleFeature& other) {
  if (this == &other) return;
  m_shellFaces = other.m_shellFaces;
  m_endFaces1 = other.m_endFaces1;
  m_endFaces2 = other.m_endFaces2;
  m_extendedEndFaces = other.m_extendedEndFaces;
  m_sharedFaces = other.m_sharedFaces;
  m_supportEndFaces1 = other.m_supportEndFaces1;
  m_supportEndFaces2 = other.m_supportEndFaces2;
  m_endCoedges1 = other.m_endCoedges1;
  m_endCoedges2 = other.m_endCoedges2;
  m_coaxialAdjacent = other.m_coaxialAdjacent;
  m_endedOnBy = other.m_endedOnBy;
  m_endsOn = other.m_endsOn;
  m_sideAdjacent = other.m_sideAdjacent;
  m_chain = other.m_chain;
  m_volumeType = other.m_volumeType;
  m_surfaceType = other.m_surfaceType;
  m_endType1 = other.m_endType1;
  m_endType2 = other.m_endType2;
  m_partial = other.m_partial;
  m_obstruction = other.m_obstruction;
  m_mark = other.m_mark;
  // A zero tag means no face, and then this record keeps its own: 12 here and 0 there stays 12.
  if (other.m_faceBeyond1) m_faceBeyond1 = other.m_faceBeyond1;
  if (other.m_faceBeyond2) m_faceBeyond2 = other.m_faceBeyond2;
  m_suppressed = other.m_suppressed;
}

// Overwrites whatever SetSharedFaces stored. Supports {4, 7} and {7, 9} give {4, 7, 9}.
AFRList<int>& FRHoleFeature::GetSharedFaces() {
  m_sharedFaces = m_supportEndFaces1;
  m_sharedFaces.add(m_supportEndFaces2);
  return m_sharedFaces;
}

int FRHoleFeature::GetFeatureFaces(AFRList<int>& faces, int excludeExtended) const {
  faces = m_shellFaces;
  faces.add(m_endFaces1);
  faces.add(m_endFaces2);
  if (excludeExtended) {
    for (int i = 0; i < m_extendedEndFaces.num_entry(); ++i) {
      // A face may have been pushed twice by the caller's list; take out every copy.
      (void)faces.remove_every(m_extendedEndFaces[i]);
    }
  }
  return 1;
}

int FRHoleFeature::GetFaceBeyondEnd1(int* tag) const {
  if (!m_faceBeyond1) return 0;
  if (tag) *tag = m_faceBeyond1;
  return 1;
}

int FRHoleFeature::GetFaceBeyondEnd2(int* tag) const {
  if (!m_faceBeyond2) return 0;
  if (tag) *tag = m_faceBeyond2;
  return 1;
}

FRHoleChain::~FRHoleChain() {
  if (m_toolBody) fr::features::GetModelerServices().DeleteBody(m_toolBody);
}

// A segment that joins the chain later keeps its own flag until the next call.
void FRHoleChain::SetSuppressedFlag(int v) {
  m_suppressed = v;
  for (int i = 0; i < m_holeFeatures.num_entry(); ++i) {
    if (m_holeFeatures[i]) m_holeFeatures[i]->SetSuppressedFlag(v);
  }
}

int FRHoleChain::GetFeatureFaces(AFRList<int>& faces, int excludeExtended) const {
  for (int i = 0; i < m_holeFeatures.num_entry(); ++i) {
    if (!m_holeFeatures[i]) continue;
    // The segment's call replaces the list it is given, so it fills a local one; passing faces
    // directly would lose the earlier segments.
    AFRList<int> own;
    m_holeFeatures[i]->GetFeatureFaces(own, excludeExtended);
    faces.add(own);
  }
  return 1;
}

// Segments ascend along the axis, which runs from end 2 to end 1, so the chain starts at the first
// one's end 2.
void FRHoleChain::GetChainEndFaces1(AFRList<int>& faces) const {
  if (m_holeFeatures.num_entry() == 0 || !m_holeFeatures[0]) return;
  faces = m_holeFeatures[0]->GetSupportEndFaces2();
}

void FRHoleChain::GetChainEndFaces2(AFRList<int>& faces) const {
  const int n = m_holeFeatures.num_entry();
  if (n == 0 || !m_holeFeatures[n - 1]) return;
  faces = m_holeFeatures[n - 1]->GetSupportEndFaces1();
}

AFRList<FRHoleChain*> FRHoleChain::GetEndsOnChains() const {
  return RelatedChains(m_holeFeatures, &FRHoleFeature::GetEndsOnHoles);
}

AFRList<FRHoleChain*> FRHoleChain::GetEndedOnByChains() const {
  return RelatedChains(m_holeFeatures, &FRHoleFeature::GetEndedOnByHoles);
}

AFRList<FRHoleChain*> FRHoleChain::GetSideAdjacentChains() const {
  return RelatedChains(m_holeFeatures, &FRHoleFeature::GetSideAdjacentHoles);
}

// The segments survive, still pointing at the deleted chains.
FROutcome FRHoleDeleteChains(AFRList<FRHoleChain*>& chains) {
  fr::features::DeleteDistinct(chains);
  return FROutcome();
}

FROutcome FRHoleDeleteFeatures(AFRList<FRHoleFeature*>& features) {
  fr::features::DeleteDistinct(features);
  return FROutcome();
}
