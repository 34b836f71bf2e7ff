#pragma once

// The public sheet-metal features: one light object per recognised feature, a view of its
// record (SMFRFeatureData) that adds no data of its own and forwards every query and change
// to it. A result never owns its record; copies share it. Without a record (null, or a record
// of another kind) a setter does nothing, a list getter leaves the caller's list as it was
// and the other getters answer the values noted below.
//
// Supports travel as lists of results: a setter turns them into their records through the
// record-to-feature map (SMFRResultMap.h) and a getter turns the record's supports back
// into the results that exist for them, never making one. Orientation ints handed to a
// setter become the record's.

#include "base/FRExport.h"
#include "base/containers/AFRList.h"
#include "sheetmetal/infrastructure/SMFRRecreationInfo.h"

class SMFRBendData;
class SMFRCylindricalBendData;
class SMFRConicalBendData;
class SMFRFeatureData;
class SMFRFlangeData;
class SMFRHoleRecreationInfo;
class SMFRStampData;
struct SMFREntity;

class FR_API SMFRFeature {
 public:
  explicit SMFRFeature(SMFRFeatureData* data = nullptr) : m_data(data) {}
  SMFRFeature(const SMFRFeature&) = default;
  SMFRFeature& operator=(const SMFRFeature&) = default;
  // Forgets the record; never deletes it.
  virtual ~SMFRFeature() = default;

  SMFRFeatureData* GetData() const { return m_data; }
  void SetData(SMFRFeatureData* data) { m_data = data; }

  // 0 without a record.
  int GetType() const;
  int IsTypeOf(const int& code) const;
  int IsExactType(const int& code) const;
  // -1 without a record.
  int GetId() const;
  void SetTopEntities(const AFRList<SMFREntity*>& entities);
  void GetTopEntities(AFRList<SMFREntity*>& entities) const;
  void SetBottomEntities(const AFRList<SMFREntity*>& entities);
  void GetBottomEntities(AFRList<SMFREntity*>& entities) const;
  void SetLateralEntities(const AFRList<SMFREntity*>& entities);
  void GetLateralEntities(AFRList<SMFREntity*>& entities) const;
  void SetOtherEntities(const AFRList<SMFREntity*>& entities);
  void GetOtherEntities(AFRList<SMFREntity*>& entities) const;
  // The results of the features that rest on this one.
  void GetSupportedFeatures(AFRList<SMFRFeature*>& features) const;

 protected:
  // The record as the kind T, or null.
  template <class T>
  T* As() const {
    return dynamic_cast<T*>(m_data);
  }

 private:
  SMFRFeatureData* m_data;
};

class FR_API SMFRWall : public SMFRFeature {
 public:
  using SMFRFeature::SMFRFeature;
  // Stored normalised; the getter writes (0, 0, 0) without a record.
  void SetWallDirection(const double direction[3]);
  void GetWallDirection(double direction[3]) const;
  void SetSupport(const AFRList<SMFRFeature*>& supports);
  void GetSupport(AFRList<SMFRFeature*>& supports) const;
  void SetRecreationInfo(SMFRWallRecreationInfo* info);
  SMFRWallRecreationInfo* GetRecreationInfo() const;
};

class FR_API SMFRBend : public SMFRFeature {
 public:
  using SMFRFeature::SMFRFeature;
  // -1.0 without a record.
  void SetBendAngle(double angle);
  double GetBendAngle() const;
  // Stored normalised; the getter leaves the array without a record.
  void SetBendAxis(const double axis[3]);
  void GetBendAxis(double axis[3]) const;
  void SetFirstSupport(const AFRList<SMFRFeature*>& supports, const AFRList<int*>& orientations);
  void GetFirstSupport(AFRList<SMFRFeature*>& supports, AFRList<int*>& orientations) const;
  void SetSecondSupport(const AFRList<SMFRFeature*>& supports, const AFRList<int*>& orientations);
  void GetSecondSupport(AFRList<SMFRFeature*>& supports, AFRList<int*>& orientations) const;
};

class FR_API SMFRCylindricalBend : public SMFRBend {
 public:
  using SMFRBend::SMFRBend;
  // -1.0 without a record.
  void SetBendRadius(double radius);
  double GetBendRadius() const;
};

class FR_API SMFRConicalBend : public SMFRBend {
 public:
  using SMFRBend::SMFRBend;
  // -1.0 without a record.
  void SetSmallRadius(double radius);
  double GetSmallRadius() const;
  void SetLargeRadius(double radius);
  double GetLargeRadius() const;
};

class FR_API SMFRFlange : public SMFRFeature {
 public:
  using SMFRFeature::SMFRFeature;
  // 1 edge, 2 open hem, 3 closed hem, 4 roll hem, 5 tear-drop hem, 8 contour, 9 chained
  // contour, 10 jog; 0 without a record.
  int GetFlangeType() const;
  void SetProfileAndPathEntities(const AFRList<SMFREntity*>& profile,
                                 const AFRList<SMFREntity*>& path);
  void GetProfileAndPathEntities(AFRList<SMFREntity*>& profile, AFRList<SMFREntity*>& path) const;
  void SetSupport(const AFRList<SMFRFeature*>& supports, const AFRList<int*>& orientations);
  void GetSupport(AFRList<SMFRFeature*>& supports, AFRList<int*>& orientations) const;
};

// Bend radius -1.0 and angle 0.0 without a record; the edge flange's angle is its flange
// angle.
class FR_API SMFREdgeFlange : public SMFRFlange {
 public:
  using SMFRFlange::SMFRFlange;
  void SetBendRadius(double radius);
  double GetBendRadius() const;
  void SetBendAngle(double angle);
  double GetBendAngle() const;
  void SetRecreationInfo(SMFREdgeFlangeRecreationInfo* info);
  SMFREdgeFlangeRecreationInfo* GetRecreationInfo() const;
};

class FR_API SMFROpenHemFlange : public SMFRFlange {
 public:
  using SMFRFlange::SMFRFlange;
  void SetBendRadius(double radius);
  double GetBendRadius() const;
  void SetBendAngle(double angle);
  double GetBendAngle() const;
  void SetRecreationInfo(SMFROpenHemFlangeRecreationInfo* info);
  SMFROpenHemFlangeRecreationInfo* GetRecreationInfo() const;
};

class FR_API SMFRClosedHemFlange : public SMFRFlange {
 public:
  using SMFRFlange::SMFRFlange;
  void SetBendRadius(double radius);
  double GetBendRadius() const;
  void SetBendAngle(double angle);
  double GetBendAngle() const;
  void SetRecreationInfo(SMFRClosedHemFlangeRecreationInfo* info);
  SMFRClosedHemFlangeRecreationInfo* GetRecreationInfo() const;
};

class FR_API SMFRJogFlange : public SMFRFlange {
 public:
  using SMFRFlange::SMFRFlange;
  void SetBendRadius(double radius);
  double GetBendRadius() const;
  void SetBendAngle(double angle);
  double GetBendAngle() const;
  void SetRecreationInfo(SMFRJogFlangeRecreationInfo* info);
  SMFRJogFlangeRecreationInfo* GetRecreationInfo() const;
};

// Bend radius -1.0 without a record.
class FR_API SMFRContourFlange : public SMFRFlange {
 public:
  using SMFRFlange::SMFRFlange;
  void SetBendRadius(double radius);
  double GetBendRadius() const;
  void SetRecreationInfo(SMFRContourFlangeRecreationInfo* info);
  SMFRContourFlangeRecreationInfo* GetRecreationInfo() const;
};

class FR_API SMFRChainedContourFlange : public SMFRFlange {
 public:
  using SMFRFlange::SMFRFlange;
  void SetBendRadius(double radius);
  double GetBendRadius() const;
  void SetRecreationInfo(SMFRChainedContourFlangeRecreationInfo* info);
  SMFRChainedContourFlangeRecreationInfo* GetRecreationInfo() const;
};

// Radius and angle 0.0 without a record.
class FR_API SMFRRollHemFlange : public SMFRFlange {
 public:
  using SMFRFlange::SMFRFlange;
  double GetBendRadius() const;
  double GetBendAngle() const;
  void SetRecreationInfo(SMFRRollHemFlangeRecreationInfo* info);
  SMFRRollHemFlangeRecreationInfo* GetRecreationInfo() const;
};

class FR_API SMFRTearDropHemFlange : public SMFRFlange {
 public:
  using SMFRFlange::SMFRFlange;
  double GetBendRadius() const;
  double GetBendAngle() const;
  void SetRecreationInfo(SMFRTearDropHemFlangeRecreationInfo* info);
  SMFRTearDropHemFlangeRecreationInfo* GetRecreationInfo() const;
};

class FR_API SMFRStamp : public SMFRFeature {
 public:
  using SMFRFeature::SMFRFeature;
  void SetSupport(const AFRList<SMFRFeature*>& supports, const AFRList<int*>& orientations);
  void GetSupport(AFRList<SMFRFeature*>& supports, AFRList<int*>& orientations) const;
  // The planar faces around the stamp and their orientations, passed as they are.
  void SetSecondarySupport(const AFRList<int>& faces, const AFRList<int*>& orientations);
  void GetSecondarySupport(AFRList<int>& faces, AFRList<int*>& orientations) const;
  // 0 without a record.
  int GetOrientationFlag() const;
  // The sharp edges of the top side and of the bottom side.
  void GetOrientationSets(AFRList<int>& first, AFRList<int>& second) const;
  // 0.0 without a record.
  void SetParameter1(double value);
  void SetParameter2(double value);
  void SetParameter3(double value);
  void SetParameter4(double value);
  void SetParameter5(double value);
  double GetParameter1() const;
  double GetParameter2() const;
  double GetParameter3() const;
  double GetParameter4() const;
  double GetParameter5() const;
};

class FR_API SMFRBeadStamp : public SMFRStamp {
 public:
  using SMFRStamp::SMFRStamp;
};
class FR_API SMFRBridgeStamp : public SMFRStamp {
 public:
  using SMFRStamp::SMFRStamp;
};
class FR_API SMFRCurveStamp : public SMFRStamp {
 public:
  using SMFRStamp::SMFRStamp;
};
class FR_API SMFRLouverStamp : public SMFRStamp {
 public:
  using SMFRStamp::SMFRStamp;
};
class FR_API SMFRPointStamp : public SMFRStamp {
 public:
  using SMFRStamp::SMFRStamp;
};
class FR_API SMFRRib : public SMFRStamp {
 public:
  using SMFRStamp::SMFRStamp;
};

class FR_API SMFRSurfaceStamp : public SMFRStamp {
 public:
  using SMFRStamp::SMFRStamp;
  void SetRecreationInfo(SMFRSurfaceStampRecreationInfo* info);
  SMFRSurfaceStampRecreationInfo* GetRecreationInfo() const;
};

class FR_API SMFRFlangedHole : public SMFRStamp {
 public:
  using SMFRStamp::SMFRStamp;
  void SetRecreationInfo(SMFRFlangedHoleRecreationInfo* info);
  SMFRFlangedHoleRecreationInfo* GetRecreationInfo() const;
};

class FR_API SMFRFlangedCutout : public SMFRStamp {
 public:
  using SMFRStamp::SMFRStamp;
  void SetRecreationInfo(SMFRFlangedCutoutRecreationInfo* info);
  SMFRFlangedCutoutRecreationInfo* GetRecreationInfo() const;
};

class FR_API SMFRHole : public SMFRFeature {
 public:
  using SMFRFeature::SMFRFeature;
  // Stored normalised; the getter leaves the array without a record.
  void SetAxis(const double axis[3]);
  void GetAxis(double axis[3]) const;
  // 0.0 without a record.
  void SetRadius(double radius);
  double GetRadius() const;
  void SetSupport(const AFRList<SMFRFeature*>& supports);
  void GetSupport(AFRList<SMFRFeature*>& supports) const;
  void SetRecreationInfo(SMFRHoleRecreationInfo* info);
  SMFRHoleRecreationInfo* GetRecreationInfo() const;
};

class FR_API SMFRCutout : public SMFRFeature {
 public:
  using SMFRFeature::SMFRFeature;
  void SetSupport(const AFRList<SMFRFeature*>& supports);
  void GetSupport(AFRList<SMFRFeature*>& supports) const;
  void SetRecreationInfo(SMFRCutoutRecreationInfo* info);
  SMFRCutoutRecreationInfo* GetRecreationInfo() const;
};
