#pragma once

// The second pipeline's profiler: the ordered sheet features of the recogniser become pocket
// features of one new cluster. For each one a sheet feature of plane-sheet regions is made,
// the pocket is built with its face lists, blends, base point and profile sheet, and its
// region is suppressed in a sheet suppressor, so that records merged into another are
// absorbed by it and not profiled on their own.

#include "base/containers/AFRList.h"
#include "base/containers/FRMap.h"
#include "pocket/FRMcPocketControls.h"
#include "pocket/McPocketSetup.h"

#include <memory>

class FRMcPocketCluster;
class FRMcPocketFeature;
class FRUtilSheetFeature;
class FRVisibilityMap;
class McPocketSheetFeature;
class McPocketSheetSuppressor;

// The working record of the one cluster a run makes.
class McPocketClusterInfo2 {
 public:
  McPocketClusterInfo2();
  McPocketClusterInfo2(const McPocketClusterInfo2&) = delete;
  McPocketClusterInfo2& operator=(const McPocketClusterInfo2&) = delete;
  virtual ~McPocketClusterInfo2();

  FRMcPocketCluster* m_cluster = nullptr;
  std::unique_ptr<McPocketSheetSuppressor> m_suppressor;
  AFRList<FRUtilSheetFeature*> m_sheetFeatures;
  AFRList<McPocketSheetFeature*> m_records;
  AFRList<McPocketSheetFeature*> m_remainingRecords;
  FRVisibilityMap* m_visibilityMap = nullptr;
  FRMap<FRUtilSheetFeature*, McPocketSheetFeature*> m_sheetFeatureToRecord;
  FRMap<int, FRUtilSheetFeature*> m_faceToSheetFeature;
  // The plane sheet's outer region; owned.
  std::unique_ptr<FRUtilSheetFeature> m_baseSheetFeature;
};

class McPocketProfiler2 {
 public:
  explicit McPocketProfiler2(const FRMcPocketControls& controls);
  McPocketProfiler2(const McPocketProfiler2&) = delete;
  McPocketProfiler2& operator=(const McPocketProfiler2&) = delete;
  virtual ~McPocketProfiler2();

  // Appends the cluster of the records' pockets to clusters (its direction stays null); 1.
  int ProfileSheetFeatures(const AFRList<McPocketSheetFeature*>& records, FRVisibilityMap* map,
                           AFRList<FRMcPocketCluster*>& clusters);

  int PrepareClusterInfo(McPocketClusterInfo2* info);
  void CreateSheetFeatures(McPocketClusterInfo2* info);
  void CreateBaseSheetFeature(McPocketClusterInfo2* info);
  void BuildClusterInfoMaps(McPocketClusterInfo2* info);
  void ProcessSheetFeatures(McPocketClusterInfo2* info);
  int ProfileSheetFeature(FRUtilSheetFeature* feature, McPocketClusterInfo2* info);
  int CreatePocketFeature(FRUtilSheetFeature* feature, McPocketClusterInfo2* info);
  int AbsorbMergedRecords(McPocketClusterInfo2* info);
  void MergeRecordFaces(McPocketSheetFeature* target, McPocketSheetFeature* absorbed);
  // Levels by depth: openings first, equal depths (within FR_RESABS) share a level.
  void AssignDepthLevels(const AFRList<McPocketSheetFeature*>& records,
                         FRMap<McPocketSheetFeature*, int>& levels);

  void SetBottomFaces(McPocketSheetFeature* record, FRMcPocketFeature* pocket);
  void SetSupportAndEndFaces(FRUtilSheetFeature* feature, FRMcPocketFeature* pocket,
                             McPocketClusterInfo2* info);
  void SetBlendFeatures(McPocketSheetFeature* record, FRMcPocketFeature* pocket);
  void SetWallFaces(McPocketSheetFeature* record, FRMcPocketFeature* pocket);
  void SetBasePoint(McPocketSheetFeature* record, FRMcPocketFeature* pocket);
  void CreateProfileSheet(FRUtilSheetFeature* feature, FRMcPocketFeature* pocket);

 private:
  McPocketSheetFeature* RecordOf(McPocketClusterInfo2* info, FRUtilSheetFeature* feature) const;

  McPocketSetup m_setup;
  FRMcPocketControls m_controls;
};
