#pragma once

// Orders the second pipeline's sheet features in place: a sheet feature after every sheet
// feature lying in it, and within that openings first, then deeper first.

#include "base/containers/AFRList.h"
#include "base/containers/FRMap.h"

class FRVisibleFace;
class McPocketSheetFeature;

class McPocketSequencer2 {
 public:
  McPocketSequencer2() = default;
  McPocketSequencer2(const McPocketSequencer2&) = delete;
  McPocketSequencer2& operator=(const McPocketSequencer2&) = delete;
  virtual ~McPocketSequencer2() = default;

  // Reorders the list; 1.
  int SequenceSheetFeatures(AFRList<McPocketSheetFeature*>& features);

  int LinkAdjacentSheetFeatures();
  int GetSheetFeatureNeighbours(McPocketSheetFeature* s, AFRList<McPocketSheetFeature*>& out);
  int IsSheetFeatureParent(McPocketSheetFeature* s, McPocketSheetFeature* g);
  int LinkByAcrossFaces();
  int GetAcrossFaceOwners(McPocketSheetFeature* s, AFRList<McPocketSheetFeature*>& out);
  int OrderSheetFeaturesChildrenFirst();

 private:
  FRMap<McPocketSheetFeature*, int> m_pendingChildren;
  FRMap<FRVisibleFace*, McPocketSheetFeature*> m_faceOwners;
  AFRList<McPocketSheetFeature*> m_working;
};
