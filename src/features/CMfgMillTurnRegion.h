#pragma once

// One turn or mill region of a mill-turn part, as the feature container keeps it: the
// turning recogniser's region data (faces, axis, reference position), its type, profile,
// features, extents and radii.

#include "base/FRExport.h"
#include "base/containers/AFRList.h"
#include "base/containers/CMfgList.h"

class CMfgObject;
class FRProfileSegment;
class TfrRegion;

namespace fr::features {

// What the record asks of its region data. The turning code, which defines the data above
// this folder, registers its implementation when the library loads; until then a record
// reads no faces, a zero axis and the origin, and cannot free the data it holds (none can
// exist without the turning code).
class MillTurnRegionDataServices {
 public:
  MillTurnRegionDataServices() = default;
  MillTurnRegionDataServices(const MillTurnRegionDataServices&) = delete;
  MillTurnRegionDataServices& operator=(const MillTurnRegionDataServices&) = delete;
  virtual ~MillTurnRegionDataServices() = default;

  virtual void Delete(TfrRegion* /*data*/) {}
  // Appends the region's faces.
  virtual void GetFaces(const TfrRegion& /*data*/, AFRList<int>& /*faces*/) {}
  virtual void GetAxis(const TfrRegion& /*data*/, double /*axis*/[3]) {}
  virtual void GetReferencePosition(const TfrRegion& /*data*/, double /*position*/[3]) {}
};

MillTurnRegionDataServices& GetMillTurnRegionDataServices();
// Not owned; null restores the defaults.
void SetMillTurnRegionDataServices(MillTurnRegionDataServices* services);

}  // namespace fr::features

// 0 mill region, 1 and 2 the two turn classifications, 5 unclassified.
enum MfgRegionType : int {
  MFG_REGION_MILL = 0,
  MFG_REGION_TURN_1 = 1,
  MFG_REGION_TURN_2 = 2,
  MFG_REGION_UNCLASSIFIED = 5
};

class FR_API CMfgMillTurnRegion {
 public:
  CMfgMillTurnRegion() = default;
  // A copy would share the region data and the profile segments and delete them twice.
  CMfgMillTurnRegion(const CMfgMillTurnRegion&) = delete;
  CMfgMillTurnRegion& operator=(const CMfgMillTurnRegion&) = delete;
  // Deletes the region data and the profile segments and frees the feature list's nodes (not
  // the features).
  ~CMfgMillTurnRegion();

  // Takes the data over; data held before is deleted (unless it is the same).
  void SetData(TfrRegion* data);
  TfrRegion* GetData() const { return m_data; }
  // Appends the data's faces (none without data); the caller's list's count afterwards.
  int GetFaceList(AFRList<int>& faces) const;
  // The data's axis direction and reference position; the zero vector and the origin
  // without data.
  void GetAxis(double axis[3]) const;
  void GetReferencePosition(double position[3]) const;

  void SetRegionType(MfgRegionType type) { m_type = type; }
  MfgRegionType GetRegionType() const { return m_type; }
  // Deletes the segments held before, except those listed again, and takes over the given
  // ones.
  void SetProfile(const AFRList<FRProfileSegment*>& profile);
  // The caller's list becomes a copy of the pointers; the segments stay the region's.
  void GetProfile(AFRList<FRProfileSegment*>& profile) const { profile = m_profile; }
  // Appends the features; they stay the container's.
  void SetFeatureList(const CMfgList<CMfgObject*>& features) { m_features.AddTail(features); }
  void GetFeatureList(CMfgList<CMfgObject*>& features) const { features.AddTail(m_features); }
  CMfgList<CMfgObject*>& GetFeatureList() { return m_features; }
  int GetProtrusionFlag() const { return m_protrusion; }
  int IsProtrusionPresent() const { return m_protrusion; }
  void SetProtrusionFlag(int flag) { m_protrusion = flag; }
  void GetLeftExtent(double out[3]) const;
  void SetLeftExtent(const double in[3]);
  void GetRightExtent(double out[3]) const;
  void SetRightExtent(const double in[3]);
  double GetMaxRadius() const { return m_maxRadius; }
  void GetMaxRadius(double& radius) const { radius = m_maxRadius; }
  void SetMaxRadius(double radius) { m_maxRadius = radius; }
  double GetMinRadius() const { return m_minRadius; }
  void GetMinRadius(double& radius) const { radius = m_minRadius; }
  void SetMinRadius(double radius) { m_minRadius = radius; }
  int GetTurnElementForMillFlag() const { return m_turnElementForMill; }
  void SetTurnElementForMillFlag(int flag) { m_turnElementForMill = flag; }

 private:
  TfrRegion* m_data = nullptr;
  MfgRegionType m_type = MFG_REGION_UNCLASSIFIED;
  AFRList<FRProfileSegment*> m_profile;
  CMfgList<CMfgObject*> m_features;
  int m_protrusion = 0;
  double m_leftExtent[3] = {0.0, 0.0, 0.0};
  double m_rightExtent[3] = {0.0, 0.0, 0.0};
  double m_maxRadius = 0.0;
  double m_minRadius = 0.0;
  int m_turnElementForMill = 0;
};

// Deletes every region of the list (each once) and empties it.
FR_API void DeleteMillTurnRegion(CMfgList<CMfgMillTurnRegion*>& regions);
