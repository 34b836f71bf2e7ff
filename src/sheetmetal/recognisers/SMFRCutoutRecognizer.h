#pragma once

// Plain cutouts of a solid sheet: openings cut straight through it, inside a wall (an inner
// loop of a planar top or bottom face) or notched into its outer boundary (a run of edges
// turning into the face). Notches whose walls touch are merged and grown over the faces
// between them. Each cutout's lateral faces are the walls of the opening; it rests on the
// records of the faces around it. Made on the stack for one call; every record made goes to
// the caller, among the results or the discards.

#include "base/containers/AFRList.h"
#include "modeler/topology/MDLBody.h"
#include "sheetmetal/regions/SMFRRecognizer.h"

class FRSketch;
class SMFRCutoutData;
class SMFRCutoutInput;
class SMFRFeatureData;

class SMFRCutoutRecognizer : public SMFRRecognizer {
 public:
  // Appends the cutouts to results and the records made and then replaced to discards.
  // Always 1.
  int Recognize(const MOD_BODY& body, const SMFRCutoutInput& input,
                AFRList<SMFRFeatureData*>& results, AFRList<SMFRFeatureData*>& discards) const;

 private:
  void CollectLoops(const MOD_BODY& body, AFRList<int>& inner, AFRList<int>& outer) const;
  void RecognizeInnerLoopCutouts(const AFRList<int>& loops, AFRList<SMFRFeatureData*>& out) const;
  void RecognizeOuterLoopCutouts(const AFRList<int>& loops, AFRList<SMFRFeatureData*>& out) const;
  void CollectCandidateCoedges(int loop, AFRList<int>& coedges) const;
  int IsCandidateCoedge(int coedge) const;
  void GetCoedgeRun(const AFRList<int>& candidates, AFRList<int>& run) const;
  int AreTopFacesOfLateralFaces(const AFRList<int>& lateral, const AFRList<int>& top) const;
  void GetLoopEdges(int loop, AFRList<int>& edges) const;
  // The per-edge test: the edge's two faces, not both sides of the sheet nor both claimed.
  int IsCutEdge(int edge, int& first, int& second) const;
  int SplitEdgeFaces(const AFRList<int>& edges, AFRList<int>& top, AFRList<int>& lateral) const;
  int IsThroughThickness(const AFRList<int>& edges, const AFRList<int>& top,
                         const AFRList<int>& lateral) const;
  SMFRCutoutData* CreateCutoutData(const AFRList<int>& lateral, const AFRList<int>& top) const;
  // 1 when one of the far edges is an offset of the edge.
  int HasOffsetEdge(int edge, const AFRList<int>& far) const;
  // The records on the faces round the cutout (both sides) become the features it cuts.
  void SetCutFeatures(SMFRCutoutData* cutout, const AFRList<int>& top,
                      const AFRList<int>& opposite) const;
  // Notches of one face are no cutouts: moved to the discards.
  void DiscardSingleFaceCutouts(AFRList<SMFRFeatureData*>& cutouts,
                                AFRList<SMFRFeatureData*>& discards) const;
  void GetNeighbourFaces(const AFRList<int>& faces, AFRList<int>& neighbours, AFRList<int>& top,
                         AFRList<int>& bottom) const;
  void MergeTouchingCutouts(const AFRList<SMFRFeatureData*>& cutouts,
                            AFRList<SMFRFeatureData*>& made,
                            AFRList<SMFRFeatureData*>& consumed) const;
  void GrowCutoutRegions(const AFRList<SMFRFeatureData*>& cutouts, AFRList<SMFRFeatureData*>& made,
                         AFRList<SMFRFeatureData*>& consumed) const;
  void CreateRecreationInfo(const AFRList<SMFRFeatureData*>& cutouts) const;
  FRSketch CreateSketch(const SMFRCutoutData& cutout) const;
};
