/*
 * Gathers the faces of a layer's chains into the caller's list, passing over null chains, and
 * hands out a segment's stored end points as separate coordinates.
 */
#include "holes/FRHoleLayer.h"

int FRHoleLayer::GetFeatureFaces(AFRList<int>& faces, int excludeExtended) const {
  for (int i = 0; i < m_chains.num_entry(); ++i) {
    if (m_chains[i]) m_chains[i]->GetFeatureFaces(faces, excludeExtended);
  }
  return 1;
}

int FRHoleLayer::GetUnsuppressedFaces(AFRList<int>& faces, int excludeExtended) const {
  for (int i = 0; i < m_chains.num_entry(); ++i) {
    const FRHoleChain* chain = m_chains[i];
    if (!chain) continue;
    // Tested before the suppressed flag, so even a chain already suppressed ends the run here, and
    // faces the caller passed in are cleared too.
    if (chain->GetSuppressibleFlag() == 0) {
      faces.clear();
      return 0;
    }
    if (chain->GetSuppressedFlag()) continue;
    chain->GetFeatureFaces(faces, excludeExtended);
  }
  return 1;
}

void FRHoleNCMcInfo::GetUpperPoint(double& x, double& y, double& z) const {
  x = m_upper.x();
  y = m_upper.y();
  z = m_upper.z();
}

void FRHoleNCMcInfo::GetLowerPoint(double& x, double& y, double& z) const {
  x = m_lower.x();
  y = m_lower.y();
  z = m_lower.z();
}
