#pragma once

// A turned profile that groups turning features along a path: the groove profile and its two
// kinds, the stepped groove and the uniform groove cluster. The grouped features belong to
// the feature container; the path profile and the keys of the segment-to-face map are the
// profile's own copies. The inherited turn profile is the suppressed profile.

#include "base/FRExport.h"
#include "base/containers/AFRList.h"
#include "base/containers/CMfgList.h"
#include "base/containers/FRMap.h"
#include "features/CMfgTurnFeature.h"

class FR_API CMfgGrooveProfileFeature : public CMfgTurnFeature {
 public:
  CMfgGrooveProfileFeature() = default;
  // Deletes the path profile's segments and the map's key segments.
  ~CMfgGrooveProfileFeature() override;

  MfgFeatureType GetType() const override { return MFG_GROOVE_PROFILE_FEATURE; }

  // Setters replace the member list (nothing deleted); getters append.
  void SetFeatureList(const CMfgList<CMfgObject*>& features);
  void GetFeatureList(CMfgList<CMfgObject*>& out) const { out.AddTail(m_features); }
  void SetBoundaryElementaryFeatures(const CMfgList<CMfgObject*>& features);
  void GetBoundaryElementaryFeatures(CMfgList<CMfgObject*>& out) const {
    out.AddTail(m_boundaryElements);
  }
  // Replace the own list / the caller's list.
  void SetSupportingFaces(const AFRList<int>& faces) { m_supportingFaces = faces; }
  void GetSupportingFaces(AFRList<int>& faces) const { faces = m_supportingFaces; }

  // Holds a copy of each given segment (with its own curve); the segments held before are
  // deleted once the copies exist, so the given list may be the profile's own.
  void SetPathProfile(const AFRList<FRProfileSegment*>& profile);
  // The path profile's segment pointers replace the caller's list. Without a path profile, a
  // plain groove profile (type 25) adds the turn profile of its first groove member, or of its
  // last member when none is a groove; otherwise the caller's list is left as it was.
  void GetPathProfile(AFRList<FRProfileSegment*>& profile) const;
  // Holds an association from a new copy of each key segment to the same face; the keys
  // held before are deleted afterwards.
  void SetPathPrfSegFaceMap(const FRMap<FRProfileSegment*, int>& map);
  // The caller's map receives the associations; the keys stay the profile's.
  void GetPathPrfSegFaceMap(FRMap<FRProfileSegment*, int>& map) const { map = m_segmentFaces; }
  // Replaces the caller's list with the turn profile's segment pointers.
  void GetSuppressedProfile(AFRList<FRProfileSegment*>& profile) const;

 private:
  friend class fr::features::FeatureOwnership;

  CMfgList<CMfgObject*> m_features;
  CMfgList<CMfgObject*> m_boundaryElements;
  AFRList<int> m_supportingFaces;
  AFRList<FRProfileSegment*> m_pathProfile;
  FRMap<FRProfileSegment*, int> m_segmentFaces;
};

class FR_API CMfgSteppedGrooveFeature : public CMfgGrooveProfileFeature {
 public:
  MfgFeatureType GetType() const override { return MFG_STEPPED_GROOVE_FEATURE; }

  void SetIsFaceGrooveFlag(int flag) { m_faceGroove = flag; }
  int GetIsFaceGrooveFlag() const { return m_faceGroove; }
  int IsSteppedFaceGroove() const { return m_faceGroove; }

 private:
  int m_faceGroove = 0;
};

class FR_API CMfgUniformGrooveCluster : public CMfgGrooveProfileFeature {
 public:
  MfgFeatureType GetType() const override { return MFG_UNIFORM_GROOVE_CLUSTER; }
};
