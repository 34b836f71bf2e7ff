/*
 * Joins a candidate's face lists into the unions that callers ask for; the first list is assigned,
 * which clears old content, and the others are added after it, so the order of the lists is kept.
 */
#include "pocket/McPocketCandidate.h"

#include "geomutil/FRBoundary.h"

McPocketCandidate::McPocketCandidate() = default;
McPocketCandidate::~McPocketCandidate() = default;

void McPocketCandidate::GetAdditionalFaces(AFRList<int>& out) const {
  out = m_additionalFaces;
  out.add(m_additionalFaces2);
}

void McPocketCandidate::GetSupportAndEndFaces(AFRList<int>& out) const {
  out = m_supportFaces;
  out.add(m_endFaces);
}

void McPocketCandidate::GetFeatureAndBottomFaces(AFRList<int>& out) const {
  out = m_featureFaces;
  out.add(m_floorFaces);
}

void McPocketCandidate::GetSharedEndAndSupportFaces(AFRList<int>& out) const {
  out = m_sharedFaces;
  out.add(m_endFaces);
  out.add(m_supportFaces);
}
