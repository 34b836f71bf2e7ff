#pragma once

// Turning features of a rotational part: the common base with the feature's axis and the
// part's turning axis, two circle radii, three reference positions, face lists, fillets at
// both ends and the turned profile; and the classes that add little to it (elements, end
// faces, seats). A turning feature owns its profile segments and its fillet features.
// Lengths in metres.

#include "base/FRExport.h"
#include "base/containers/AFRList.h"
#include "base/containers/CMfgList.h"
#include "features/CMfgFeature.h"

class FRProfileSegment;

class FR_API CMfgTurnFeature : public CMfgFeature {
 public:
  CMfgTurnFeature() = default;
  // A member-wise copy would share the owned segments and fillets.
  CMfgTurnFeature(const CMfgTurnFeature&) = delete;
  CMfgTurnFeature& operator=(const CMfgTurnFeature&) = delete;
  // Deletes each distinct profile segment (and so its curve) and each fillet feature once.
  ~CMfgTurnFeature() override;

  MfgFeatureType GetType() const override { return MFG_TURN_FEATURE; }
  // Adds, without duplicates, the shell, end, fillet and radially split end faces.
  void GetFeatureFaces(AFRList<int>& faces) const override;

  void SetAxis(const double in[3]);
  void GetAxis(double out[3]) const;
  void SetTurnAxis(const double in[3]);
  void GetTurnAxis(double out[3]) const;
  void SetTopRefPosition(const double in[3]);
  void GetTopRefPosition(double out[3]) const;
  void SetBottomRefPosition(const double in[3]);
  void GetBottomRefPosition(double out[3]) const;
  void SetTurnAxisRefPosition(const double in[3]);
  void GetTurnAxisRefPosition(double out[3]) const;
  void SetTopCircleRadius(double radius) { m_topRadius = radius; }
  double GetTopCircleRadius() const { return m_topRadius; }
  void SetBottomCircleRadius(double radius) { m_bottomRadius = radius; }
  double GetBottomCircleRadius() const { return m_bottomRadius; }
  void SetFeatureLocationType(MfgTurnFeatureLocationType type) { m_locationType = type; }
  MfgTurnFeatureLocationType GetFeatureLocationType() const { return m_locationType; }
  void SetTurnFeatureType(MfgTurnFeatureType type) { m_turnType = type; }
  MfgTurnFeatureType GetTurnFeatureType() const { return m_turnType; }

  // Setters replace the list with the given tags, each once; getters add what the caller's
  // list lacks.
  void SetFilletFaces(const AFRList<int>& faces);
  void SetEndFaces(const AFRList<int>& faces);
  void SetShellFaces(const AFRList<int>& faces);
  void SetRadiallySplitEndFaces(const AFRList<int>& faces);
  void GetFilletFaces(AFRList<int>& faces) const { faces.add(m_filletFaces); }
  void GetEndFaces(AFRList<int>& faces) const { faces.add(m_endFaces); }
  void GetShellFaces(AFRList<int>& faces) const { faces.add(m_shellFaces); }
  void GetRadiallySplitEndFaces(AFRList<int>& faces) const { faces.add(m_splitEndFaces); }

  // Fillet features: setters drop the entries held before without deleting them and take
  // over the given ones; getters append and return the caller's count.
  void SetTopFillets(const CMfgList<CMfgObject*>& fillets);
  void SetBottomFillets(const CMfgList<CMfgObject*>& fillets);
  int GetTopFillets(CMfgList<CMfgObject*>& out) const;
  int GetBottomFillets(CMfgList<CMfgObject*>& out) const;

  // Takes over the given segments; those held before are dropped without being deleted.
  void SetProfile(const AFRList<FRProfileSegment*>& profile) { m_profile = profile; }
  // Adds the segment pointers the caller's list lacks; the segments stay this feature's.
  void GetProfile(AFRList<FRProfileSegment*>& profile) const { profile.add(m_profile); }

 private:
  friend class fr::features::FeatureOwnership;

  double m_axis[3] = {0.0, 0.0, 0.0};
  double m_turnAxis[3] = {0.0, 0.0, 0.0};
  double m_topRadius = 0.0;
  double m_bottomRadius = 0.0;
  double m_topRef[3] = {0.0, 0.0, 0.0};
  double m_bottomRef[3] = {0.0, 0.0, 0.0};
  double m_turnAxisRef[3] = {0.0, 0.0, 0.0};
  AFRList<int> m_filletFaces;
  AFRList<int> m_endFaces;
  AFRList<int> m_splitEndFaces;
  MfgTurnFeatureType m_turnType = MFG_TURN_FEATURE_TYPE_0;
  CMfgList<CMfgObject*> m_topFillets;
  CMfgList<CMfgObject*> m_bottomFillets;
  AFRList<FRProfileSegment*> m_profile;
  MfgTurnFeatureLocationType m_locationType = MFG_TURN_LOCATION_NOT_SET;
  AFRList<int> m_shellFaces;
};

class FR_API CMfgElementaryFeature : public CMfgTurnFeature {
 public:
  MfgFeatureType GetType() const override { return MFG_ELEMENTARY_FEATURE; }

  void SetTopEndType(MfgFeatureEndType type) { m_topEndType = type; }
  MfgFeatureEndType GetTopEndType() const { return m_topEndType; }
  void SetBottomEndType(MfgFeatureEndType type) { m_bottomEndType = type; }
  MfgFeatureEndType GetBottomEndType() const { return m_bottomEndType; }

 private:
  MfgFeatureEndType m_topEndType = MFG_END_NOT_SET;
  MfgFeatureEndType m_bottomEndType = MFG_END_NOT_SET;
};

class FR_API CMfgInternalElement : public CMfgElementaryFeature {
 public:
  MfgFeatureType GetType() const override { return MFG_INTERNAL_ELEMENT; }
};

class FR_API CMfgExternalElement : public CMfgElementaryFeature {
 public:
  MfgFeatureType GetType() const override { return MFG_EXTERNAL_ELEMENT; }
};

class FR_API CMfgLeftFaceFeature : public CMfgTurnFeature {
 public:
  MfgFeatureType GetType() const override { return MFG_LEFT_FACE_FEATURE; }
};

class FR_API CMfgRightFaceFeature : public CMfgTurnFeature {
 public:
  MfgFeatureType GetType() const override { return MFG_RIGHT_FACE_FEATURE; }
};

class FR_API CMfgLockSeatFeature : public CMfgTurnFeature {
 public:
  MfgFeatureType GetType() const override { return MFG_LOCK_SEAT_FEATURE; }
};

class FR_API CMfgSphericalSeatFeature : public CMfgTurnFeature {
 public:
  MfgFeatureType GetType() const override { return MFG_SPHERICAL_SEAT_FEATURE; }
};
