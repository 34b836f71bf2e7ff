/*
 * Keeps a turned profile's grouped features as borrowed pointers, but its path segments and
 * face-map keys as its own copies. Both copying setters build the new copies before deleting the
 * old ones, and the destructor deletes the two sets separately.
 */
#include "features/CMfgGrooveProfileFeature.h"

#include "features/FRProfileSegment.h"
#include "features/detail/FeatureOwnership.h"
#include "features/detail/ListUtil.h"

namespace {

void DeleteKeys(FRMap<FRProfileSegment*, int>& map) {
  // The keys are collected first and deleted only after the map is emptied, so the map never holds
  // a deleted key during the walk.
  AFRList<FRProfileSegment*> keys;
  auto pos = map.GetStartPosition();
  while (pos) {
    FRProfileSegment* key = nullptr;
    int face = 0;
    map.GetNextAssoc(pos, key, face);
    keys.push(key);
  }
  map.RemoveAll();
  DeleteFRProfile(keys);
}

}  // namespace

CMfgGrooveProfileFeature::~CMfgGrooveProfileFeature() {
  DeleteFRProfile(m_pathProfile);
  DeleteKeys(m_segmentFaces);
}

void CMfgGrooveProfileFeature::SetFeatureList(const CMfgList<CMfgObject*>& features) {
  fr::features::ReplaceEntries(m_features, features);
}

void CMfgGrooveProfileFeature::SetBoundaryElementaryFeatures(
    const CMfgList<CMfgObject*>& features) {
  fr::features::ReplaceEntries(m_boundaryElements, features);
}

void CMfgGrooveProfileFeature::SetPathProfile(const AFRList<FRProfileSegment*>& profile) {
  AFRList<FRProfileSegment*> copies;
  for (int i = 0; i < profile.num_entry(); ++i) {
    // Null entries are skipped, so the stored path can be shorter than the given one.
    if (profile[i]) copies.push(new FRProfileSegment(*profile[i]));
  }
  DeleteFRProfile(m_pathProfile);
  m_pathProfile = copies;
}

void CMfgGrooveProfileFeature::GetPathProfile(AFRList<FRProfileSegment*>& profile) const {
  if (m_pathProfile.num_entry() > 0) {
    profile = m_pathProfile;
    return;
  }
  // GetType is virtual, so the stepped groove and the uniform cluster stop here and get no
  // substitute profile.
  if (GetType() != MFG_GROOVE_PROFILE_FEATURE) return;
  CMfgFeature* chosen = nullptr;
  for (auto pos = m_features.GetHeadPosition(); pos;) {
    // After the loop, chosen is the first groove or else whatever the last entry gave: turn,
    // groove, turn stops at the second.
    chosen = fr::features::FeatureOwnership::AsFeature(m_features.GetNext(pos));
    if (chosen && chosen->GetType() == MFG_GROOVE_FEATURE) break;
  }
  // The cast gives null for an empty member list or a member that is not a turning feature, and
  // nothing is added.
  if (auto* turn = dynamic_cast<CMfgTurnFeature*>(chosen)) turn->GetProfile(profile);
}

void CMfgGrooveProfileFeature::SetPathPrfSegFaceMap(const FRMap<FRProfileSegment*, int>& map) {
  FRMap<FRProfileSegment*, int> copies;
  auto pos = map.GetStartPosition();
  while (pos) {
    FRProfileSegment* key = nullptr;
    int face = 0;
    map.GetNextAssoc(pos, key, face);
    // Each key is a new object, so neither the caller's original pointers nor those in
    // m_pathProfile find a face in this map.
    if (key) copies[new FRProfileSegment(*key)] = face;
  }
  DeleteKeys(m_segmentFaces);
  m_segmentFaces = copies;
}

void CMfgGrooveProfileFeature::GetSuppressedProfile(AFRList<FRProfileSegment*>& profile) const {
  profile.clear();
  GetProfile(profile);
}
