#include "features/CMfgMillTurnRegion.h"

#include "features/FRProfileSegment.h"

#include <algorithm>

CMfgMillTurnRegion::~CMfgMillTurnRegion() { DeleteFRProfile(m_profile); }

void CMfgMillTurnRegion::SetProfile(const AFRList<FRProfileSegment*>& profile) {
  // The new profile may repeat segments of the old one (a caller handing back GetProfile).
  AFRList<FRProfileSegment*> old = m_profile;
  m_profile = profile;
  AFRList<FRProfileSegment*> dropped;
  for (int i = 0; i < old.num_entry(); ++i) {
    if (old[i] && !m_profile.find(old[i])) dropped.add(old[i]);
  }
  DeleteFRProfile(dropped);
}

void CMfgMillTurnRegion::GetLeftExtent(double out[3]) const {
  std::copy(m_leftExtent, m_leftExtent + 3, out);
}
void CMfgMillTurnRegion::SetLeftExtent(const double in[3]) { std::copy(in, in + 3, m_leftExtent); }
void CMfgMillTurnRegion::GetRightExtent(double out[3]) const {
  std::copy(m_rightExtent, m_rightExtent + 3, out);
}
void CMfgMillTurnRegion::SetRightExtent(const double in[3]) {
  std::copy(in, in + 3, m_rightExtent);
}

void DeleteMillTurnRegion(CMfgList<CMfgMillTurnRegion*>& regions) {
  AFRList<CMfgMillTurnRegion*> distinct;
  while (!regions.IsEmpty()) {
    CMfgMillTurnRegion* region = regions.RemoveHead();
    if (region) distinct.add(region);
  }
  for (int i = 0; i < distinct.num_entry(); ++i) delete distinct[i];
}
