#pragma once

// Splitting walls that span faces they should not join, and feature threads.
//
// SplitWalls replaces each marked multi-face wall by sub-walls, one per top face (or per
// bottom face when it has one top face), and rewires the support links: a record resting on
// a split wall rests afterwards on the sub-walls that touch it, with the same orientation,
// and each sub-wall rests on those supports of its wall that touch it. The split walls are
// detached from their faces and destroyed; the sub-walls are attached and handed out.
//
// A feature thread is a chain of records running away from a root wall across the sheet;
// a multi-face wall met in two threads and next to a bend in the later one is marked for
// splitting. The object owns its threads and edge sets, never a record.

#include "base/containers/AFRList.h"
#include "base/containers/FRMap.h"

class SMFRFeatureData;

class SMFRFeatThreadInfo {
 public:
  SMFRFeatThreadInfo() = default;
  SMFRFeatThreadInfo(const SMFRFeatThreadInfo&) = delete;
  SMFRFeatThreadInfo& operator=(const SMFRFeatThreadInfo&) = delete;
  ~SMFRFeatThreadInfo();

  // The whole split: the sub-walls made are assigned to output, the caller's from then on.
  void SplitWalls(const AFRList<SMFRFeatureData*>& walls, const AFRList<SMFRFeatureData*>& features,
                  const AFRList<SMFRFeatureData*>& wallsToSplit, AFRList<SMFRFeatureData*>& output);
  void BuildSubWalls();
  void CreateSubWalls();
  // The candidate sub-walls of one wall, new records the caller owns.
  void SplitWall(SMFRFeatureData* wall, AFRList<SMFRFeatureData*>& output) const;
  void RelinkSupportsToSubWalls();
  void ReplaceWallInSupport(SMFRFeatureData* dependent, SMFRFeatureData* wall,
                            AFRList<SMFRFeatureData*>& supports, AFRList<int*>& orientations);
  // Adds the candidates next to the wall (on both sides of the sheet for a solid).
  void GetAdjacentFeaturesOfWall(SMFRFeatureData* record, AFRList<SMFRFeatureData*> candidates,
                                 AFRList<SMFRFeatureData*>& output) const;
  void DestroySplitWalls();
  void ClearThreads();

  // ---- Threads ----
  void BuildThreads(SMFRFeatureData* root);
  int CollectCommonEdgeSets(SMFRFeatureData* root, AFRList<AFRList<int>*>& edgeSets) const;
  int SeedThreads(SMFRFeatureData* root, const AFRList<AFRList<int>*>& edgeSets,
                  AFRList<AFRList<SMFRFeatureData*>*>& seeds) const;
  int GrowThreads(SMFRFeatureData* root, const AFRList<AFRList<SMFRFeatureData*>*>& seeds,
                  AFRList<AFRList<SMFRFeatureData*>*>& grown) const;
  int ExtendThread(SMFRFeatureData* root, SMFRFeatureData* record,
                   const AFRList<SMFRFeatureData*>& thread, const AFRList<int>& front,
                   AFRList<int>& newEdges, AFRList<SMFRFeatureData*>& newRecords) const;
  void MarkWallsInSeveralThreads(const AFRList<AFRList<SMFRFeatureData*>*>& threadList);
  void FreeEdgeSets(AFRList<AFRList<int>*>& edgeSets) const;
  void DumpFeatThreadInfo() const;

  const AFRList<AFRList<SMFRFeatureData*>*>& GetThreads() const { return threads; }
  const AFRList<SMFRFeatureData*>& GetMarkedWalls() const { return markedWalls; }
  void SetRegion(const AFRList<SMFRFeatureData*>& walls,
                 const AFRList<SMFRFeatureData*>& features) {
    regionWalls = walls;
    regionFeatures = features;
  }

 private:
  // adjacent(a, b): on both sides of the sheet for a solid, anywhere on a sheet body.
  int AreAdjacent(const SMFRFeatureData* a, const SMFRFeatureData* b) const;

  AFRList<SMFRFeatureData*> regionWalls;
  AFRList<SMFRFeatureData*> regionFeatures;
  AFRList<AFRList<SMFRFeatureData*>*> threads;
  FRMap<SMFRFeatureData*, AFRList<SMFRFeatureData*>*> subWallMap;
  AFRList<SMFRFeatureData*> subWalls;
  AFRList<SMFRFeatureData*> markedWalls;
};
