#pragma once

// A groove of a rotational part: its widths and height, wall and supporting faces, wall
// fillets (owned) and the profiles of its two supports (owned segments). Its path profile is
// the inherited turn profile. Unlike the turning base, its face and segment getters replace
// the caller's list. Lengths in metres.

#include "base/FRExport.h"
#include "base/containers/AFRList.h"
#include "base/containers/CMfgList.h"
#include "features/CMfgTurnFeature.h"

class FR_API CMfgGrooveFeature : public CMfgTurnFeature {
 public:
  CMfgGrooveFeature() = default;
  // Deletes the wall fillets and the support profiles' segments.
  ~CMfgGrooveFeature() override;

  MfgFeatureType GetType() const override { return MFG_GROOVE_FEATURE; }

  void SetTopWidth(double width) { m_topWidth = width; }
  double GetTopWidth() const { return m_topWidth; }
  void SetBottomWidth(double width) { m_bottomWidth = width; }
  double GetBottomWidth() const { return m_bottomWidth; }
  void SetHeight(double height) { m_height = height; }
  double GetHeight() const { return m_height; }
  void SetIsVirtualGroove(int flag) { m_virtual = flag; }
  int IsVirtualGroove() const { return m_virtual; }
  void SetGrooveType(MfgGrooveType type) { m_grooveType = type; }
  MfgGrooveType GetGrooveType() const { return m_grooveType; }

  // Setters replace the list (repeats kept); getters replace the caller's list.
  void SetSupportingFaces(const AFRList<int>& faces) { m_supportingFaces = faces; }
  void SetRightWallFaces(const AFRList<int>& faces) { m_rightWallFaces = faces; }
  void SetLeftWallFaces(const AFRList<int>& faces) { m_leftWallFaces = faces; }
  void GetSupportingFaces(AFRList<int>& faces) const { faces = m_supportingFaces; }
  void GetRightWallFaces(AFRList<int>& faces) const { faces = m_rightWallFaces; }
  void GetLeftWallFaces(AFRList<int>& faces) const { faces = m_leftWallFaces; }

  // Wall fillets: setters drop the entries held before without deleting them and take over
  // the given ones; getters append and return the caller's count.
  void SetTopWallFillets(const CMfgList<CMfgObject*>& fillets);
  void SetBottomWallFillets(const CMfgList<CMfgObject*>& fillets);
  int GetTopWallFillets(CMfgList<CMfgObject*>& out) const;
  int GetBottomWallFillets(CMfgList<CMfgObject*>& out) const;

  // Take over the given segments; those held before are dropped without being deleted.
  void SetLeftSupportProfile(const AFRList<FRProfileSegment*>& profile) { m_leftSupport = profile; }
  void SetRightSupportProfile(const AFRList<FRProfileSegment*>& profile) {
    m_rightSupport = profile;
  }
  // Replace the caller's list with the segment pointers (still the groove's).
  void GetLeftSupportProfile(AFRList<FRProfileSegment*>& profile) const { profile = m_leftSupport; }
  void GetRightSupportProfile(AFRList<FRProfileSegment*>& profile) const {
    profile = m_rightSupport;
  }
  // Replaces the caller's list with the turn profile's segment pointers.
  void GetPathProfile(AFRList<FRProfileSegment*>& profile) const;

 private:
  friend class fr::features::FeatureOwnership;

  double m_topWidth = 0.0;
  double m_bottomWidth = 0.0;
  double m_height = 0.0;
  int m_virtual = 0;
  MfgGrooveType m_grooveType = MFG_GROOVE_NOT_SET;
  AFRList<int> m_supportingFaces;
  AFRList<int> m_rightWallFaces;
  AFRList<int> m_leftWallFaces;
  CMfgList<CMfgObject*> m_topWallFillets;
  CMfgList<CMfgObject*> m_bottomWallFillets;
  AFRList<FRProfileSegment*> m_leftSupport;
  AFRList<FRProfileSegment*> m_rightSupport;
};
