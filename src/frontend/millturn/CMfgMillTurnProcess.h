#pragma once

// Recognition of a mill-turn part the host has divided into regions (RecognizeMillTurnRegion):
// region by region, the turning features of the turn feature mapper, holes and milling
// features on the faces no turning feature owns (an inner local process), swept bosses on
// faces nothing covers, milling features that repeat the turned bore or outside dropped,
// narrow straight bores turned into coaxial holes, turned parents linked, each feature's
// place against the turning axis recorded, and optionally the turning features grouped in
// blocks. The regions stay the host's; each gets its features and its profile. The process
// keeps, for the host, a copy of the profile segment that generates each turned face.

#include "base/FRExport.h"
#include "base/containers/AFRList.h"
#include "base/containers/CMfgList.h"
#include "base/containers/FRMap.h"
#include "mappers/CMfgProcess.h"

class CMfgFeature;
class CMfgLocalProcess;
class CMfgMapperContext;
class CMfgMillTurnRegion;
class CMfgModuleMapper;
class FRProfileSegment;

class FR_API CMfgMillTurnProcess : public CMfgProcess {
 public:
  CMfgMillTurnProcess();
  // A copy would share the regions' list nodes and the path-profile segments.
  CMfgMillTurnProcess(const CMfgMillTurnProcess&) = delete;
  CMfgMillTurnProcess& operator=(const CMfgMillTurnProcess&) = delete;
  // The regions are not deleted; the path-profile segments and the bore elements the holes
  // stand in for are.
  ~CMfgMillTurnProcess() override;

  void SetHoleFlag(int v) { m_hole = v; }
  int GetHoleFlag() const { return m_hole; }
  void SetCompHoleFlag(int v) { m_compoundHole = v; }
  int GetCompHoleFlag() const { return m_compoundHole; }
  void SetMillingFeatFlag(int v) { m_milling = v; }
  int GetMillingFeatFlag() const { return m_milling; }
  void SetFilletedPocketFlag(int v) { m_filletedPocket = v; }
  int GetFilletedPocketFlag() const { return m_filletedPocket; }

  // Appends the regions (a region given twice is processed twice).
  void SetRegionList(CMfgList<CMfgMillTurnRegion*>& regions) { m_regions.AddTail(regions); }
  // 1 when the face has an entry; out receives a copy of its segment when that is not null.
  int GetPathProfile(const int& face, FRProfileSegment& out) const;

  // Appends every region's features to out and answers out's count; 0 with nothing done for a
  // non-manifold working body or an empty region list.
  int Run(int& working, CMfgList<CMfgObject*>& out, int& original) override;

 protected:
  // The steps of a run, open to tests. Axis and reference position are three doubles.
  static void GetNonTurnFaces(const AFRList<int>& regionFaces,
                              const CMfgList<CMfgObject*>& turnFeatures, AFRList<int>& out);
  static int GetProfileProjectionPlane(const CMfgList<CMfgObject*>& turnFeatures, double point[3]);
  void GetInterpretationWithoutIslands(int& original, CMfgList<CMfgObject*>& features,
                                       int& working);

  // Coaxial mill-feature filter.
  void FilterMillFeaturesCoaxialWithTurnAxis(CMfgList<CMfgObject*>& turnFeatures,
                                             CMfgList<CMfgObject*>& millFeatures,
                                             const double axis[3], const double reference[3],
                                             CMfgList<CMfgObject*>& kept);
  void GetODIDRanges(const CMfgList<CMfgObject*>& turnFeatures, const double axis[3],
                     const double reference[3], double od[2], double id[2],
                     double secondId[2]) const;
  void GetProfileRange(const AFRList<FRProfileSegment*>& profile, const double axis[3],
                       const double reference[3], double range[2]) const;

  // Mill-turn location and direction.
  int SetLocationAndDirectionForMillTurnFeatures(CMfgList<CMfgObject*>& features,
                                                 const double axis[3],
                                                 const double reference[3]) const;
  int SetLocationAndDirectionForMillTurnFeature(CMfgFeature* feature, const double axis[3],
                                                const double reference[3]) const;
  int SetLocationAndDirectionForCompoundHoleFeature(CMfgFeature* feature, const double axis[3],
                                                    const double reference[3]) const;
  int SetLocationAndDirectionForMillingFeature(CMfgFeature* feature, const double axis[3],
                                               const double reference[3]) const;
  int SetMillTurnInfo(CMfgFeature* feature, const double featureAxis[3],
                      const double featurePosition[3], CMfgList<CMfgObject*>& parents,
                      const double axis[3], const double reference[3]) const;
  // 1 when the axes are parallel; coaxial says whether the lines coincide.
  int AreAxisIdentical(const double axis1[3], const double position1[3], const double axis2[3],
                       const double position2[3], int& coaxial) const;
  // 1 when the axes are perpendicular; intersect says whether the lines meet.
  int AreAxisPerpendicular(const double axis1[3], const double position1[3], const double axis2[3],
                           const double position2[3], int& intersect) const;

  // Coaxial holes in the bore.
  void MapIDToCoaxialHoles(const double axis[3], const double reference[3],
                           CMfgList<CMfgObject*>& features);
  int GetInternalElementHoleFaces(CMfgFeature* element, double maxDiameter, const double axis[3],
                                  const double reference[3], AFRList<int>& faces) const;
  int ProcessInternalElementForHoles(CMfgFeature* element, double maxDiameter, const double axis[3],
                                     const double reference[3], AFRList<int>& faces,
                                     CMfgList<CMfgObject*>& kept);
  int ProcessInternalFeatureForHoles(CMfgFeature* endProfile, double maxDiameter,
                                     const double axis[3], const double reference[3],
                                     AFRList<int>& faces, CMfgList<CMfgObject*>& kept);
  int RecognizeHolesLocal(const AFRList<int>& faces, CMfgList<CMfgObject*>& holes) const;
  int DeleteElementsFromProfileFeature(CMfgFeature* endProfile,
                                       const CMfgList<CMfgObject*>& holeElements,
                                       CMfgList<CMfgObject*>& kept) const;
  void ResetProfileFeatureElements(CMfgFeature* endProfile,
                                   const CMfgList<CMfgObject*>& constituents) const;
  void ResetEndProfileFeatureProfile(CMfgFeature* endProfile) const;
  void AddIDInterpretationForHoles(const CMfgList<CMfgObject*>& holes) const;
  void GetFarthestEndPointAlongAxis(const FRProfileSegment* segment, const double axis[3],
                                    const double reference[3], double point[3]) const;

  // Turn feature blocks.
  void MakeFeatureBlocks(CMfgList<CMfgObject*>& features, const CMfgModuleMapper* mapper) const;
  void GetFeaturesByLocation(const CMfgList<CMfgObject*>& features, CMfgList<CMfgObject*>& external,
                             CMfgList<CMfgObject*>& internal, CMfgList<CMfgObject*>& internal7,
                             CMfgList<CMfgObject*>& internal8, CMfgList<CMfgObject*>& left,
                             CMfgList<CMfgObject*>& right, CMfgList<CMfgObject*>& others,
                             CMfgList<CMfgObject*>& sideFaces) const;

 private:
  // The regions' features, one region after the other.
  void RunRegion(CMfgMillTurnRegion& region, int& working, int& original,
                 CMfgMapperContext& context, CMfgLocalProcess& local, CMfgList<CMfgObject*>& out);
  void KeepPathProfiles(const CMfgModuleMapper& mapper);

  CMfgList<CMfgMillTurnRegion*> m_regions;
  int m_hole = 1;
  int m_compoundHole = 1;
  int m_milling = 1;
  int m_filletedPocket = 1;
  FRMap<int, FRProfileSegment*> m_pathProfiles;
  // Bore elements that only the holes standing for them reach (as their next
  // interpretation, which a hole does not delete).
  CMfgOwningList<CMfgObject> m_boreElements;

  // The run's state.
  double m_axis[3] = {0.0, 0.0, 0.0};
  double m_reference[3] = {0.0, 0.0, 0.0};
  double m_projection[3] = {0.0, 0.0, 0.0};
  int m_projectionFound = 0;
  int m_pocketsOnly = 0;
  int m_slotsOnly = 0;
  int m_handedBack = 0;
};
