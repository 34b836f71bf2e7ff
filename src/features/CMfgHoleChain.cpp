/*
 * Answers questions about a whole hole chain from two sources: the axis, extents, end faces and
 * type come from the recogniser's chain record, the feature faces from the host-side segments. The
 * two are set independently, so either may be present without the other. Both are owned and
 * deleted with the chain.
 */
#include "features/CMfgHoleChain.h"

#include "features/CMfgHoleFeature.h"
#include "features/FRHoleFeature.h"
#include "features/detail/FeatureOwnership.h"
#include "features/detail/ListUtil.h"

using fr::features::Copy3;
using fr::features::FeatureOwnership;

CMfgHoleChain::~CMfgHoleChain() {
  if (m_data) {
    AFRList<FRHoleChain*> records;
    records.push(m_data);
    (void)FRHoleDeleteChains(records);
    m_data = nullptr;
  }
  FeatureOwnership::DeleteOwned({&m_holeFeatures}, this);
}

void CMfgHoleChain::GetFeatureFaces(AFRList<int>& faces) const {
  for (auto pos = m_holeFeatures.GetHeadPosition(); pos;) {
    const CMfgFeature* segment = FeatureOwnership::AsFeature(m_holeFeatures.GetNext(pos));
    if (!segment) continue;
    // A hole segment's GetFeatureFaces replaces the list it is given, so each one gets a fresh
    // list that is then merged. Passing faces straight in would keep only the last segment's
    // faces.
    AFRList<int> own;
    segment->GetFeatureFaces(own);
    faces.add(own);
  }
}

void CMfgHoleChain::SetMfgHoleFeatureList(CMfgList<CMfgObject*>& features) {
  m_holeFeatures.AddTail(features);
}

void CMfgHoleChain::GetMfgHoleFeatureList(CMfgList<CMfgObject*>& features) const {
  features.AddTail(m_holeFeatures);
}

void CMfgHoleChain::GetChainAxis(double out[3]) const {
  if (m_data) Copy3(m_data->GetChainAxis().get_coords(), out);
}

void CMfgHoleChain::GetChainUpperMaxExtent(double out[3]) const {
  if (m_data) Copy3(m_data->GetChainUpperMaxExtent().get_coords(), out);
}

void CMfgHoleChain::GetChainLowerMaxExtent(double out[3]) const {
  if (m_data) Copy3(m_data->GetChainLowerMaxExtent().get_coords(), out);
}

void CMfgHoleChain::GetAxisPosition(double out[3]) const {
  if (!m_data) return;
  const FRPosition upper = m_data->GetChainUpperMaxExtent();
  const FRPosition lower = m_data->GetChainLowerMaxExtent();
  // Averages each coordinate: an upper z of 0.04 and a lower z of 0.01 give 0.025.
  for (int i = 0; i < 3; ++i) out[i] = (upper[i] + lower[i]) / 2.0;
}

void CMfgHoleChain::GetChainEndFaces1(AFRList<int>& faces) const {
  if (!m_data) return;
  const AFRList<FRHoleFeature*>& segments = m_data->GetHoleFeatures();
  if (segments.num_entry() == 0 || !segments[0]) return;
  // End 1 of the chain is the second support end of the first segment, and end 2 is the first
  // support end of the last. The numbering is crossed, so a chain of one segment reports that
  // segment's two support ends swapped.
  faces = segments[0]->GetSupportEndFaces2();
}

void CMfgHoleChain::GetChainEndFaces2(AFRList<int>& faces) const {
  if (!m_data) return;
  const AFRList<FRHoleFeature*>& segments = m_data->GetHoleFeatures();
  const int n = segments.num_entry();
  if (n == 0 || !segments[n - 1]) return;
  faces = segments[n - 1]->GetSupportEndFaces1();
}

MfgHoleChainType CMfgHoleChain::GetChainType() const {
  if (!m_data) return MFG_HOLE_CHAIN_NOT_SET;
  const int type = m_data->GetChainType();
  // Numbers outside 1 to 10 are not cast, so callers see only chain types in that range or "not
  // set".
  return (type >= 1 && type <= 10) ? static_cast<MfgHoleChainType>(type) : MFG_HOLE_CHAIN_NOT_SET;
}
