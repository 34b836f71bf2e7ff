#pragma once

// One turn or mill region of a mill-turn part, as the feature container keeps it: its type,
// profile, features, extents and radii. The mill-turn code adds the recogniser's region data
// and the queries that read it.

#include "base/FRExport.h"
#include "base/containers/AFRList.h"
#include "base/containers/CMfgList.h"

class CMfgObject;
class FRProfileSegment;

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
  // A copy would share the profile segments and delete them twice.
  CMfgMillTurnRegion(const CMfgMillTurnRegion&) = delete;
  CMfgMillTurnRegion& operator=(const CMfgMillTurnRegion&) = delete;
  // Deletes the profile segments and frees the feature list's nodes (not the features).
  ~CMfgMillTurnRegion();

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
  void SetProtrusionFlag(int flag) { m_protrusion = flag; }
  void GetLeftExtent(double out[3]) const;
  void SetLeftExtent(const double in[3]);
  void GetRightExtent(double out[3]) const;
  void SetRightExtent(const double in[3]);
  double GetMaxRadius() const { return m_maxRadius; }
  void SetMaxRadius(double radius) { m_maxRadius = radius; }
  double GetMinRadius() const { return m_minRadius; }
  void SetMinRadius(double radius) { m_minRadius = radius; }
  int GetTurnElementForMillFlag() const { return m_turnElementForMill; }
  void SetTurnElementForMillFlag(int flag) { m_turnElementForMill = flag; }

 private:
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
