#pragma once

// Bosses standing on the turned surface of a mill-turn region that the local recognition left
// uncovered. The region's faces are peeled ring by ring from the outside; a ring that touches
// the region's outer revolve profile, lies wholly on uncovered faces and holds no toroidal
// face is handed to the sweep recogniser, and a sweep along a straight path becomes a boss.
// Slots and bosses of the local result without a profile sheet are dropped first (their
// faces then count as uncovered, their islands become features of their own). The process
// makes one per region, calls Recognize once and destroys it; it deletes no feature itself
// except those it drops.

#include "base/containers/AFRList.h"
#include "base/containers/CMfgList.h"
#include "base/containers/FRMap.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"

class CMfgFeature;
class CMfgMillTurnRegion;
class CMfgMillingFeature;
class CMfgObject;
class FRRegion;
class GFCSweepFeature;

class CMfgMillTurnRegionRecognizer {
 public:
  CMfgMillTurnRegionRecognizer() = default;
  CMfgMillTurnRegionRecognizer(const CMfgMillTurnRegionRecognizer&) = delete;
  CMfgMillTurnRegionRecognizer& operator=(const CMfgMillTurnRegionRecognizer&) = delete;
  // Deletes the body copy when Recognize left it (an exception) and the bosses not handed out.
  ~CMfgMillTurnRegionRecognizer();

  // The region's face list holds the original-body faces to examine. Bosses found are
  // appended to extra (the caller's), then the islands of the dropped features; milling loses
  // the dropped features, which are deleted. 0 for a null region.
  int Recognize(int& original, CMfgList<CMfgObject*>& milling, CMfgMillTurnRegion* region,
                CMfgList<CMfgObject*>& extra);

  // The steps, open to tests.
  int CollectUncoveredFaces();
  int RemoveFeatureWithoutProfile(CMfgMillingFeature* feature);
  int CollectProfileFaces();
  int RecognizeBossesInRegions();
  static int GetOuterBoundaryFaces(const FRRegion* group, AFRList<int>* faces);
  int GetFarthestAxialPlanarFace(const AFRList<int>& faces, int& face) const;
  int SplitRegion(const FRRegion* group, const AFRList<int>& remove, AFRList<FRRegion*>& out) const;
  int RecognizeSweptBoss(const AFRList<int>& faces);
  int MakeBossFromSweep(const GFCSweepFeature* sweep, CMfgMillingFeature* boss) const;
  static int GetSweepProfileSheets(const GFCSweepFeature* sweep, int& top, int& bottom, int& path);
  static void SetBossEndFaces(CMfgMillingFeature* boss);
  static int MapProfileEdgesToFaces(const AFRList<int>& shellFaces, int sheet,
                                    FRMap<int, int>& map);
  // 1 when every profile edge opens onto the outside, -1 when none does, else 0.
  static int GetProfileOpenness(const FRMap<int, int>& edgeFaces, const FRMap<int, int>& edgeEdges);
  static int IsBossOutward(const CMfgMillingFeature* boss);

 private:
  FRUnitVector m_axis;
  FRPosition m_reference;
  AFRList<int> m_regionFaces;
  AFRList<int> m_profileFaces;
  AFRList<int> m_uncoveredFaces;
  CMfgList<CMfgObject*> m_candidates;
  CMfgList<CMfgObject*> m_newFeatures;
  int m_copy = 0;
  FRMap<int, int> m_copyToOriginal;
  FRMap<int, int> m_originalToCopy;
  CMfgList<CMfgObject*> m_removedIslands;
  CMfgList<CMfgObject*> m_toDelete;
};
