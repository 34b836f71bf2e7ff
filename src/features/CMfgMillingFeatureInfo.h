#pragma once

// Machining data of a milling feature that the host fills and reads: a name, profiles as
// lists of profile segments, drill data, a bottom plane, the faces of pattern instances and a
// few dimensions and points. The library fills none of it; it computes only the axial
// points. Lengths in metres.

#include "base/FRExport.h"
#include "base/containers/AFRList.h"
#include "features/CMfgFeatureInfo.h"

class CMfgMillingFeature;
class FRProfileSegment;

class FR_API CMfgMillingFeatureInfo : public CMfgFeatureInfo {
 public:
  // The feature (not owned) may be null.
  explicit CMfgMillingFeatureInfo(CMfgMillingFeature* feature);
  // A copy would share the owned segments, name and arrays.
  CMfgMillingFeatureInfo(const CMfgMillingFeatureInfo&) = delete;
  CMfgMillingFeatureInfo& operator=(const CMfgMillingFeatureInfo&) = delete;
  // Deletes the segments of the top, linear and corner-suppressed top profiles, and the
  // name and arrays.
  ~CMfgMillingFeatureInfo() override;

  const char* GetFeatureName() const { return m_name; }
  // Stores a copy; an empty or null name leaves none. The name may be the object's own.
  void SetFeatureName(const char* name);

  void SetBottomPlane(const double a[3], const double b[3], const double c[3]);
  void GetBottomPlane(double a[3], double b[3], double c[3]) const;
  void SetDrillOpeningInfo(const double a[3], const double b[3], const double c[3],
                           const double d[3]);
  void GetDrillOpeningInfo(double a[3], double b[3], double c[3], double d[3]) const;

  // Takes the array itself: it must come from afrAlloc and is freed with afrFree. The array
  // held before is freed, unless it is the one given again.
  void SetCornerDrillInfo(int count, double* values);
  void GetCornerDrillInfo(int& count, double*& values) const;
  void SetDrillInfo(int count, double* values);
  void GetDrillInfo(int& count, double*& values) const;
  // Copies count x 3 doubles; nothing when count is not positive or points is null. The
  // points may be the object's own.
  void SetControlPoints(int count, const double* points);
  // The count and the held array (still owned by this object).
  void GetControlPoints(int& count, double*& points) const;

  // Profiles: setters replace the stored pointers (segments not copied; those of the top,
  // linear and corner-suppressed top profiles become owned), getters replace the caller's
  // list.
  void SetTopProfile(const AFRList<FRProfileSegment*>& profile) { m_topProfile = profile; }
  void GetTopProfile(AFRList<FRProfileSegment*>& profile) const { profile = m_topProfile; }
  void SetLinearProfile(const AFRList<FRProfileSegment*>& profile) { m_linearProfile = profile; }
  void GetLinearProfile(AFRList<FRProfileSegment*>& profile) const { profile = m_linearProfile; }
  void SetCornerSuppTopProfile(const AFRList<FRProfileSegment*>& profile) {
    m_cornerSuppTopProfile = profile;
  }
  void GetCornerSuppTopProfile(AFRList<FRProfileSegment*>& profile) const {
    profile = m_cornerSuppTopProfile;
  }
  void SetTopLinearProfile(const AFRList<FRProfileSegment*>& profile) {
    m_topLinearProfile = profile;
  }
  void GetTopLinearProfile(AFRList<FRProfileSegment*>& profile) const {
    profile = m_topLinearProfile;
  }
  void SetBottomLinearProfile(const AFRList<FRProfileSegment*>& profile) {
    m_bottomLinearProfile = profile;
  }
  void GetBottomLinearProfile(AFRList<FRProfileSegment*>& profile) const {
    profile = m_bottomLinearProfile;
  }

  // Stores copies of count face lists; nothing for null lists or a count that is not
  // positive. The lists may be the object's own.
  void SetFeatFacesOfPatternInstances(int count, const AFRList<int>* lists);
  // Empties out; copies instance index (from 1) into it and returns its count, else 0.
  int GetFeatFacesOfPatternInstance(int index, AFRList<int>& out) const;
  int GetNumPatternInstances() const { return m_numPatternInstances; }

  // Stores count lists of the given segment pointers (not owned); nothing for null lists or
  // a count that is not positive.
  void SetProfiles(int count, const AFRList<FRProfileSegment*>* lists);
  // Empties out; copies profile index (from 1) into it and returns its count, else 0.
  int GetProfile(int index, AFRList<FRProfileSegment*>& out) const;
  int GetNumProfiles() const { return m_numProfiles; }
  // The array of profile lists (still the object's), or null; returns their number.
  int GetProfiles(AFRList<FRProfileSegment*>** out) const;

  void SetOtherFaces(const AFRList<int>& faces) { m_otherFaces = faces; }
  // Adds the other faces out lacks; returns the number of other faces.
  int GetOtherFaces(AFRList<int>& out) const;
  void SetOtherVector(const double v[3]);
  void GetOtherVector(double v[3]) const;
  void SetCustomWidth(double width) { m_customWidth = width; }
  double GetCustomWidth() const { return m_customWidth; }
  void SetRadius(double radius) { m_radius = radius; }
  double GetRadius() const { return m_radius; }
  void SetClearanceDepth(double depth) { m_clearanceDepth = depth; }
  double GetClearanceDepth() const { return m_clearanceDepth; }

  // a: the foot of the perpendicular from the bottom profile centroid on the line through the
  // top profile centroid along the feature's axis; b: the top profile centroid. A missing
  // sheet counts as the origin. 0 and nothing written without a feature.
  int GetAxialPoints(double a[3], double b[3]) const;

 private:
  AFRList<FRProfileSegment*> m_topProfile;
  char* m_name = nullptr;
  double m_bottomPlane[3][3] = {};
  double m_drillOpening2[3] = {0.0, 0.0, 0.0};
  double m_drillOpening3[3] = {0.0, 0.0, 0.0};
  double m_drillOpening4[3] = {0.0, 0.0, 0.0};
  double m_drillOpening1[3] = {0.0, 0.0, 0.0};
  int m_cornerDrillCount = 0;
  double* m_cornerDrill = nullptr;
  int m_drillCount = 0;
  double* m_drill = nullptr;
  int m_controlCount = 0;
  double* m_controlPoints = nullptr;
  AFRList<FRProfileSegment*> m_linearProfile;
  AFRList<FRProfileSegment*> m_cornerSuppTopProfile;
  CMfgMillingFeature* m_feature;
  AFRList<FRProfileSegment*> m_topLinearProfile;
  AFRList<FRProfileSegment*> m_bottomLinearProfile;
  AFRList<int>* m_patternFaces = nullptr;
  int m_numPatternInstances = 0;
  double m_customWidth = 0.0;
  double m_radius = 0.0;
  double m_clearanceDepth = 0.0;
  AFRList<int> m_otherFaces;
  int m_numProfiles = 0;
  AFRList<FRProfileSegment*>* m_profiles = nullptr;
  double m_otherVector[3] = {0.0, 0.0, 0.0};
};
