/*
 * Handles the parts of a groove that involve owned objects: its wall fillets and the segments of
 * its two support profiles. The setters take over pointers and the getters hand out the same
 * pointers, so objects stay the groove's until the destructor deletes them.
 */
#include "features/CMfgGrooveFeature.h"

#include "features/FRProfileSegment.h"
#include "features/detail/FeatureOwnership.h"
#include "features/detail/ListUtil.h"

using fr::features::FeatureOwnership;

CMfgGrooveFeature::~CMfgGrooveFeature() {
  FeatureOwnership::DeleteOwned({&m_topWallFillets, &m_bottomWallFillets}, this);
  // A segment in both support profiles is deleted once.
  AFRList<FRProfileSegment*> segments = m_leftSupport;
  segments.push(m_rightSupport);
  // Both members are emptied before the deletion, so neither still points at a segment being
  // deleted.
  m_leftSupport.clear();
  m_rightSupport.clear();
  DeleteFRProfile(segments);
}

void CMfgGrooveFeature::SetTopWallFillets(const CMfgList<CMfgObject*>& fillets) {
  fr::features::ReplaceEntries(m_topWallFillets, fillets);
}

void CMfgGrooveFeature::SetBottomWallFillets(const CMfgList<CMfgObject*>& fillets) {
  fr::features::ReplaceEntries(m_bottomWallFillets, fillets);
}

int CMfgGrooveFeature::GetTopWallFillets(CMfgList<CMfgObject*>& out) const {
  return fr::features::AppendEntries(m_topWallFillets, out);
}

int CMfgGrooveFeature::GetBottomWallFillets(CMfgList<CMfgObject*>& out) const {
  return fr::features::AppendEntries(m_bottomWallFillets, out);
}

void CMfgGrooveFeature::GetPathProfile(AFRList<FRProfileSegment*>& profile) const {
  // GetProfile adds to the list it is given, so clearing first is what makes this a replacement.
  profile.clear();
  GetProfile(profile);
}
