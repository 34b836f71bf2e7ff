#pragma once

// One result of the recognition core seen as a milling feature: its class (pocket, slot,
// boss or nothing) and, once the feature is filled, its two profile sheets with the map from
// each sheet edge to the wall of the part it lies on and the named profile shape. Sheets are
// cut on the faces of the feature's own solid; the maps name faces of the part.

#include "base/containers/AFRList.h"
#include "base/containers/FRMap.h"
#include "base/geometry/FRPosition.h"

class AFS;
class CMfgMillingFeature;
class MOD_BODY;
class MOD_FACE;

class CMfgAFSAnalyzer {
 public:
  CMfgAFSAnalyzer() = default;
  CMfgAFSAnalyzer(const CMfgAFSAnalyzer&) = delete;
  CMfgAFSAnalyzer& operator=(const CMfgAFSAnalyzer&) = delete;
  virtual ~CMfgAFSAnalyzer() = default;

  // 0 nothing, 4 pocket, 5 slot, 7 boss (the feature factory's types). The int is unused.
  int Classify(const AFS* shape, const void* results, int local) const;
  // 1 when the analysis ran (a sheet may still be missing), 0 when it stopped before.
  int ComputeProfiles(AFS* shape, CMfgMillingFeature* feature);

 private:
  struct SolidFaces;
  void CollectSolidFaces(AFS* shape, AFRList<int>& walls, AFRList<int>& all,
                         AFRList<int>& shellEdges);
  void ComputeEndPositions(const MOD_FACE& first, const MOD_FACE& second, FRPosition& p2,
                           FRPosition& p1, const CMfgMillingFeature* feature);
  void MapEdgesToPartFaces(AFS* shape, const MOD_BODY& sheet, FRMap<int, int>& map);
};
