/*
 * Copies the pocket settings and guards the clue array, the one setting held on the heap. Copy
 * construction and assignment both go through CopyFrom, so a field missing from its list would
 * keep its old or default value in a copy. The clues lie flat, three doubles to a direction, and
 * m_nClues counts directions rather than doubles. The readers check the array and the count before
 * they index it.
 */
#include "pocket/FRMcPocketControls.h"

#include <algorithm>

FRMcPocketControls::FRMcPocketControls(const FRMcPocketControls& other) { CopyFrom(other); }

FRMcPocketControls& FRMcPocketControls::CopyFrom(const FRMcPocketControls& other) {
  if (this == &other) return *this;
  m_nSheetSuppressionMode = other.m_nSheetSuppressionMode;
  m_bBlends = other.m_bBlends;
  m_bIgnoreOtherClueDirections = other.m_bIgnoreOtherClueDirections;
  m_bAdvancedFeatures = other.m_bAdvancedFeatures;
  m_bStrictClues = other.m_bStrictClues;
  m_bCavityVolume = other.m_bCavityVolume;
  m_bVolumeSlabs = other.m_bVolumeSlabs;
  m_angleTolerance = other.m_angleTolerance;
  m_bThroughPockets = other.m_bThroughPockets;
  m_bBlindPockets = other.m_bBlindPockets;
  m_bCornerThroughPockets = other.m_bCornerThroughPockets;
  m_setupDirection = other.m_setupDirection;
  m_bGenericProtrusions = other.m_bGenericProtrusions;
  m_bMillTurnFlat = other.m_bMillTurnFlat;
  m_bHoleCheck = other.m_bHoleCheck;
  m_maxHoleDiameter = other.m_maxHoleDiameter;
  m_bReserved = other.m_bReserved;
  m_bBodySense = other.m_bBodySense;
  m_bCflAttributeMode = other.m_bCflAttributeMode;
  m_bNonUniformDraft = other.m_bNonUniformDraft;
  m_bNonManifold = other.m_bNonManifold;
  m_turnAxisDirection = other.m_turnAxisDirection;
  m_turnAxisPoint = other.m_turnAxisPoint;
  m_wipBody = other.m_wipBody;
  m_bodyTag = other.m_bodyTag;
  // Dropped before the test, so that copying from settings without clues leaves none here.
  // SetDirectionClues could not do this, as it ignores a count of 0.
  m_clues.reset();
  m_nClues = 0;
  if (other.m_nClues > 0 && other.m_clues) {
    m_clues = std::make_unique<double[]>(3 * static_cast<std::size_t>(other.m_nClues));
    std::copy_n(other.m_clues.get(), 3 * other.m_nClues, m_clues.get());
    m_nClues = other.m_nClues;
  }
  return *this;
}

void FRMcPocketControls::SetDirectionClues(int n, const double* directions) {
  if (n <= 0 || !directions) return;
  m_clues = std::make_unique<double[]>(3 * static_cast<std::size_t>(n));
  std::copy_n(directions, 3 * n, m_clues.get());
  m_nClues = n;
}

int FRMcPocketControls::GetDirectionClues(double* out, int capacity) const {
  if (!out || capacity <= 0 || !m_clues) return 0;
  // With 5 clues and a capacity of 2, six doubles are written and 2 is returned.
  const int n = std::min(capacity, m_nClues);
  std::copy_n(m_clues.get(), 3 * n, out);
  return n;
}

FRVector FRMcPocketControls::GetDirectionClue(int i) const {
  if (i < 0 || i >= m_nClues || !m_clues) return FRVector();
  // Clue 2 is read from doubles 6, 7 and 8.
  return FRVector(m_clues[3 * i], m_clues[3 * i + 1], m_clues[3 * i + 2]);
}

void FRMcPocketControls::GetSetupDirection(double out[3]) const {
  out[0] = m_setupDirection.x();
  out[1] = m_setupDirection.y();
  out[2] = m_setupDirection.z();
}

void FRMcPocketControls::SetSetupDirection(const double direction[3]) {
  m_setupDirection = FRVector(direction[0], direction[1], direction[2]);
}
