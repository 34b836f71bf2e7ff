/*
 * Manages two arrays of pointers, feature names and trim positions, each with a recorded length
 * beside the count the caller sets. Names are copied in and freed with delete[]; trim positions
 * are taken over as they are and freed with afrFree, so they must come from the matching
 * allocator.
 */
#include "features/CMfgUserTurnProfileFeature.h"

#include "base/values/DuplicateString.h"
#include "base/values/FRAlloc.h"

#include <algorithm>

CMfgUserTurnProfileFeature::~CMfgUserTurnProfileFeature() {
  FreeNames();
  FreeTrimPositions();
}

void CMfgUserTurnProfileFeature::FreeNames() {
  for (int i = 0; i < m_namesLength; ++i) delete[] m_names[i];
  delete[] m_names;
  m_names = nullptr;
  m_namesLength = 0;
}

void CMfgUserTurnProfileFeature::FreeTrimPositions() {
  if (!m_trims) return;
  for (int i = 0; i < m_trimsLength; ++i) {
    if (m_trims[i]) afrFree(m_trims[i]);
  }
  afrFree(m_trims);
  m_trims = nullptr;
  m_trimsLength = 0;
}

void CMfgUserTurnProfileFeature::SetNumFeatureNames(int count) {
  m_numNames = count;
  // Only growth reallocates, so SetFeatureNames can read m_numNames entries even from the held
  // array. Growing from 2 to 5 leaves entries 2 to 4 null, which delete[] accepts.
  if (!m_names || count <= m_namesLength) return;
  char** grown = new char*[count]();
  std::copy(m_names, m_names + m_namesLength, grown);
  delete[] m_names;
  m_names = grown;
  m_namesLength = count;
}

void CMfgUserTurnProfileFeature::SetFeatureNames(char** names) {
  if (!names || m_numNames <= 0) return;
  // The copies are made before the held names are freed: names may be the held array.
  char** copies = new char*[m_numNames];
  for (int i = 0; i < m_numNames; ++i) copies[i] = fr::values::DuplicateString(names[i]);
  FreeNames();
  m_names = copies;
  m_namesLength = m_numNames;
}

void CMfgUserTurnProfileFeature::SetTrimPositionList(double**& positions) {
  if (positions == m_trims) return;
  m_trims = positions;
  m_trimsLength = positions ? std::max(m_trimCount, 0) : 0;
}

void CMfgUserTurnProfileFeature::GetTrimPositions(double** out) const {
  if (!out || !m_trims) return;
  // If the list was taken over at count 4 and the count is now 6, only 4 rows are copied.
  const int n = std::min(m_trimCount, m_trimsLength);
  for (int i = 0; i < n; ++i) {
    if (m_trims[i] && out[i]) std::copy(m_trims[i], m_trims[i] + 3, out[i]);
  }
}
