#pragma once

// Plain round holes of a sheet part. On a solid sheet they come from the general hole
// recogniser and are kept when they pass straight through the thickness, untapered and on
// faces no other record claims; on a sheet body they are the round laminar loops of its
// faces. Made on the stack for one call; the records handed out are the caller's.

#include "base/containers/AFRList.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"
#include "sheetmetal/regions/SMFRRecognizer.h"

class FRHoleFeature;
class FRSketch;
class SMFRFeatureData;
class SMFRHoleData;
class SMFRHoleInput;

class SMFRHoleRecognizer : public SMFRRecognizer {
 public:
  // Appends the holes of the body; nothing without the process-wide top-face recogniser.
  // Always 0.
  int Recognize(const MOD_BODY& body, const SMFRHoleInput& input,
                AFRList<SMFRFeatureData*>& holes) const;

 private:
  void RecognizeSolidHoles(const MOD_BODY& body, AFRList<SMFRFeatureData*>& holes) const;
  int IsSheetHole(const FRHoleFeature& hole) const;
  int IsThroughSheet(const FRHoleFeature& hole) const;
  SMFRHoleData* CreateSolidHoleData(const FRHoleFeature& hole) const;
  void RecognizeSheetBodyHoles(const MOD_BODY& body, AFRList<SMFRFeatureData*>& holes) const;
  // Every loop all of whose coedges are circular is one run.
  void RecognizeInnerLoopHoles(const MODENT_LIST& loops, AFRList<SMFRFeatureData*>& holes) const;
  // The coedges of one circle in a row along an outer loop are one run.
  void RecognizeOuterLoopHoles(const MODENT_LIST& loops, AFRList<SMFRFeatureData*>& holes) const;
  // The record of a run of coedges on one circle, or null when the run is no open hole.
  SMFRHoleData* CreateSheetHole(const AFRList<int>& run) const;
  // A record of the run's edges; null for an empty run.
  SMFRHoleData* CreateSheetHoleData(const AFRList<int>& run) const;
  // The records of the faces the run bounds.
  void SetSheetHoleSupport(const AFRList<int>& run, SMFRHoleData* record) const;
  // The axis and radius of the first coedge's circle.
  void SetSheetHoleGeometry(const AFRList<int>& run, SMFRHoleData* record) const;
  void GetCircleRun(int coedge, AFRList<int>& run) const;
  int IsSameCircle(int a, int c) const;
  int IsOpenHoleLoop(const AFRList<int>& run) const;
  int IsFilletCrossCoedge(int coedge) const;
  void CreateRecreationInfos(const AFRList<SMFRFeatureData*>& holes) const;
  FRSketch CreateHoleSketch(const SMFRHoleData& hole) const;
};
