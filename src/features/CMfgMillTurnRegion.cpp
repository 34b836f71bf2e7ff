/*
 * Manages what one region record owns, and reads or frees its region data through whichever
 * service object is registered at the moment of the call. Without a registered object a built-in
 * default answers, so the code works before the turning code has loaded. The getters hand out
 * copies, while SetData and SetProfile take over pointers and release what they replace.
 */
#include "features/CMfgMillTurnRegion.h"

#include "features/FRProfileSegment.h"

#include <algorithm>

namespace fr::features {
namespace {

// Returns the pointer by reference so the setter can assign through it. Being a function-local
// static, it is initialised on first use, so registering during another file's static
// initialisation works.
MillTurnRegionDataServices*& Registered() {
  static MillTurnRegionDataServices* services = nullptr;
  return services;
}

}  // namespace

MillTurnRegionDataServices& GetMillTurnRegionDataServices() {
  static MillTurnRegionDataServices defaults;
  return Registered() ? *Registered() : defaults;
}

void SetMillTurnRegionDataServices(MillTurnRegionDataServices* services) {
  Registered() = services;
}

}  // namespace fr::features

using fr::features::GetMillTurnRegionDataServices;

CMfgMillTurnRegion::~CMfgMillTurnRegion() {
  if (m_data) GetMillTurnRegionDataServices().Delete(m_data);
  DeleteFRProfile(m_profile);
}

void CMfgMillTurnRegion::SetData(TfrRegion* data) {
  if (m_data && m_data != data) GetMillTurnRegionDataServices().Delete(m_data);
  m_data = data;
}

int CMfgMillTurnRegion::GetFaceList(AFRList<int>& faces) const {
  if (m_data) GetMillTurnRegionDataServices().GetFaces(*m_data, faces);
  return faces.num_entry();
}

void CMfgMillTurnRegion::GetAxis(double axis[3]) const {
  // Zeroed first because the default service writes nothing; the caller gets defined values either
  // way.
  std::fill(axis, axis + 3, 0.0);
  if (m_data) GetMillTurnRegionDataServices().GetAxis(*m_data, axis);
}

void CMfgMillTurnRegion::GetReferencePosition(double position[3]) const {
  std::fill(position, position + 3, 0.0);
  if (m_data) GetMillTurnRegionDataServices().GetReferencePosition(*m_data, position);
}

void CMfgMillTurnRegion::SetProfile(const AFRList<FRProfileSegment*>& profile) {
  // The new profile may repeat segments of the old one (a caller handing back GetProfile).
  AFRList<FRProfileSegment*> old = m_profile;
  m_profile = profile;
  AFRList<FRProfileSegment*> dropped;
  // With A, B held and B, C given, only A is dropped; B lives on in the new profile.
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
  // add skips repeats, so a region listed twice is deleted once.
  AFRList<CMfgMillTurnRegion*> distinct;
  while (!regions.IsEmpty()) {
    CMfgMillTurnRegion* region = regions.RemoveHead();
    if (region) distinct.add(region);
  }
  for (int i = 0; i < distinct.num_entry(); ++i) delete distinct[i];
}
