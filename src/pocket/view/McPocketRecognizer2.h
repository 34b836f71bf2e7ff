#pragma once

// The second pipeline's recogniser: the body seen along the setup direction becomes a
// visibility map, and from it three kinds of pocket candidate: floors (visible faces of
// planar faces squarely facing the viewer, at some depth), openings (regions where the view
// passes through the body) and sub-pockets (further boundary loops of a floor with a wall
// along them). Each candidate becomes one sheet feature; a floor's sub-pockets come before
// it. It sends no progress codes and changes the body only through the attributes it
// records.

#include "base/containers/AFRList.h"
#include "modeler/topology/MDLBody.h"
#include "pocket/FRMcPocketControls.h"
#include "pocket/McPocketSetup.h"

class CflFeature;
class FRVisibilityMap;
class FRVisibleEdge;
class FRVisibleFace;
class McPocketSheetFeature;
class McPocketSheetFeatureInfo;

class McPocketRecognizer2 {
 public:
  explicit McPocketRecognizer2(const FRMcPocketControls& controls);
  McPocketRecognizer2(const McPocketRecognizer2&) = delete;
  McPocketRecognizer2& operator=(const McPocketRecognizer2&) = delete;
  // Takes the fillet-face attributes it recorded off the body; the map is the caller's.
  virtual ~McPocketRecognizer2();

  // Empties out; *map receives the visibility map (the caller deletes it in every case,
  // after the sheet features are done with). 0 when there is no map or it shows nothing.
  int Recognize(int& body, const AFRList<int>& faces, AFRList<McPocketSheetFeature*>& out,
                FRVisibilityMap** map);
  FRVisibilityMap* ProjectBody(const AFRList<int>& faces);
  int RecognizeSheetFeatures(FRVisibilityMap* map, AFRList<McPocketSheetFeature*>& out);

  void CollectFloorCandidates(const AFRList<FRVisibleFace*>& faces,
                              AFRList<McPocketSheetFeatureInfo*>& candidates);
  void ProcessCandidates(const AFRList<McPocketSheetFeatureInfo*>& candidates,
                         AFRList<McPocketSheetFeature*>& out);
  void ProcessOpening(McPocketSheetFeatureInfo* info, AFRList<McPocketSheetFeature*>& out);
  void ProcessFloor(McPocketSheetFeatureInfo* info, AFRList<McPocketSheetFeature*>& out);
  void ProcessSubPockets(McPocketSheetFeatureInfo* info, AFRList<McPocketSheetFeature*>& out);
  int HasWallEdge(McPocketSheetFeatureInfo* info);
  void CollectFloorBlends(McPocketSheetFeatureInfo* info);
  void ClassifyNeighbourFaces(const AFRList<FRVisibleEdge*>& edges, AFRList<FRVisibleFace*>& kept,
                              AFRList<FRVisibleFace*>& blends);
  void ClassifyNeighbourFace(FRVisibleEdge* edge, FRVisibleFace* face,
                             AFRList<FRVisibleFace*>& kept, AFRList<FRVisibleFace*>& blends);
  void ExtendBoundaryOverBlends(McPocketSheetFeatureInfo* info);
  void ClassifyBoundaryEdges(McPocketSheetFeatureInfo* info);
  void CollectFacesAcrossBlends(McPocketSheetFeatureInfo* info);
  void CollectExitFaces(McPocketSheetFeatureInfo* info);

 private:
  MOD_BODY m_body;
  FRMcPocketControls m_controls;
  McPocketChainSettings m_chainSettings;
  AFRList<CflFeature*> m_cflFeatures;
  double m_extentFactor = 1.1;
  FRVisibilityMap* m_visibilityMap = nullptr;
  // Default controls: the caller's are not copied into it.
  McPocketSetup m_setup;
  AFRList<FRVisibleFace*> m_usedFaces;
};

// The candidates' sort: openings first, then candidates with a nearer neighbour, then deeper
// floors first. -1 when b is to be placed before a.
int McPocketCompareSheetFeatureInfos(McPocketSheetFeatureInfo* a, McPocketSheetFeatureInfo* b);
