#pragma once

// A recognised milled feature (pocket, slot, cavity volume, boss, and through the sweep
// feature a swept one): its faces by role, its top and bottom profiles (a planar sheet body,
// a shape, a map from sheet edges to the part's faces and one to the part's edges), its axis,
// depth, draft and taper, its classification, the fillets around it and the features
// standing inside it as islands.
//
// The feature owns its profile sheets, sweep-curve body, solid and left WIP body (kernel
// tags), its shapes, fillet features, islands and taper records. Setters of owned objects
// take the new object without releasing the one held before (callers that move an object
// elsewhere rely on this). Kernel work goes through fr::features::GetModelerServices().

#include "base/FRExport.h"
#include "base/containers/AFRList.h"
#include "base/containers/CMfgList.h"
#include "base/containers/FRMap.h"
#include "features/CMfgFeature.h"

class CMfgFaceTaperInfo;
class CMfgShape;

class FR_API CMfgMillingFeature : public CMfgFeature {
 public:
  CMfgMillingFeature() = default;
  // A member-wise copy would share owned bodies, shapes, fillets and islands.
  CMfgMillingFeature(const CMfgMillingFeature&) = delete;
  CMfgMillingFeature& operator=(const CMfgMillingFeature&) = delete;
  ~CMfgMillingFeature() override;

  MfgFeatureType GetType() const override { return MFG_MILLING_FEATURE; }
  // Adds, skipping duplicates, the created shell, created end, bottom fillet, top fillet and
  // side fillet shell faces, in this order.
  void GetFeatureFaces(AFRList<int>& faces) const override;
  // As GetFeatureFaces, with the shared and virtual shell faces and the shared end faces:
  // created shell, created end, shared shell, virtual shell, shared end, bottom fillet, top
  // fillet, side fillet shell.
  void GetAllFaces(AFRList<int>& faces) const;

  MfgFeatureEndType GetEndType() const { return m_endType; }
  void SetEndType(MfgFeatureEndType type) { m_endType = type; }
  MfgFeatureVolumeType GetVolumeType() const { return m_volumeType; }
  void SetVolumeType(MfgFeatureVolumeType type) { m_volumeType = type; }
  MfgFeatureLocationType GetFeatureLocationType() const { return m_locationType; }
  void SetFeatureLocationType(MfgFeatureLocationType type) { m_locationType = type; }
  MfgFeatureSweepType GetSweepType() const { return m_sweepType; }
  void SetSweepType(MfgFeatureSweepType type) { m_sweepType = type; }
  // Metres along the axis.
  double GetMaxDepth() const { return m_maxDepth; }
  void SetMaxDepth(double depth) { m_maxDepth = depth; }
  // Radians.
  double GetDraftAngle() const { return m_draftAngle; }
  void SetDraftAngle(double angle) { m_draftAngle = angle; }
  int IsUniformDraft() const { return m_uniformDraft; }
  void SetUniformDraft(int flag) { m_uniformDraft = flag; }
  int IsOpenSlotWithIsland() const { return m_openSlotWithIsland; }
  void SetOpenSlotWithIsland(int flag) { m_openSlotWithIsland = flag; }
  int IsGenericProtrusion() const { return m_genericProtrusion; }
  void SetGenericProtrusionFlag(int flag) { m_genericProtrusion = flag; }
  int IsMillTurnFlat() const { return m_millTurnFlat; }
  void SetMillTurnFlatFlag(int flag) { m_millTurnFlat = flag; }
  int IsExtrude() const { return m_extrude; }
  void SetIsExtrude(int flag) { m_extrude = flag; }
  int GetNumOpenings() const { return m_numOpenings; }
  void SetNumOpenings(int count) { m_numOpenings = count; }
  int GetFeatureMissingVolumeFlag() const { return m_missingVolume; }
  void SetFeatureMissingVolumeFlag(int flag) { m_missingVolume = flag; }

  // Owned kernel bodies and shapes.
  int GetTopProfileSheet() const { return m_topSheet; }
  void SetTopProfileSheet(int sheet) { m_topSheet = sheet; }
  int GetBottomProfileSheet() const { return m_bottomSheet; }
  void SetBottomProfileSheet(int sheet) { m_bottomSheet = sheet; }
  CMfgShape* GetTopProfileShape() const { return m_topShape; }
  void SetTopProfileShape(CMfgShape* shape) { m_topShape = shape; }
  CMfgShape* GetBottomProfileShape() const { return m_bottomShape; }
  void SetBottomProfileShape(CMfgShape* shape) { m_bottomShape = shape; }
  int GetSweepCurve() const { return m_sweepCurve; }
  void SetSweepCurve(int body) { m_sweepCurve = body; }
  int GetFeatureSolid() const { return m_solid; }
  void SetFeatureSolid(const int& body) { m_solid = body; }
  int GetLeftWIPBody() const { return m_leftWipBody; }
  void SetLeftWIPBody(const int& body) { m_leftWipBody = body; }
  void GetAxis(double out[3]) const;
  void SetAxis(const double in[3]);

  // Face lists: setters replace the list with a copy, getters add what the caller's list
  // lacks (GetContourFaces appends everything, repeats kept).
  void GetCreatedShellFaces(AFRList<int>& faces) const { faces.add(m_createdShellFaces); }
  void SetCreatedShellFaces(const AFRList<int>& faces) { m_createdShellFaces = faces; }
  void GetSharedShellFaces(AFRList<int>& faces) const { faces.add(m_sharedShellFaces); }
  void SetSharedShellFaces(const AFRList<int>& faces) { m_sharedShellFaces = faces; }
  void GetCreatedEndFaces(AFRList<int>& faces) const { faces.add(m_createdEndFaces); }
  void SetCreatedEndFaces(const AFRList<int>& faces) { m_createdEndFaces = faces; }
  void GetSharedEndFaces(AFRList<int>& faces) const { faces.add(m_sharedEndFaces); }
  void SetSharedEndFaces(const AFRList<int>& faces) { m_sharedEndFaces = faces; }
  void GetVirtualShellFaces(AFRList<int>& faces) const { faces.add(m_virtualShellFaces); }
  void SetVirtualShellFaces(const AFRList<int>& faces) { m_virtualShellFaces = faces; }
  void GetFirstEndFaces(AFRList<int>& faces) const { faces.add(m_firstEndFaces); }
  void SetFirstEndFaces(const AFRList<int>& faces) { m_firstEndFaces = faces; }
  void GetSecondEndFaces(AFRList<int>& faces) const { faces.add(m_secondEndFaces); }
  void SetSecondEndFaces(const AFRList<int>& faces) { m_secondEndFaces = faces; }
  void GetTopFilletFaces(AFRList<int>& faces) const { faces.add(m_topFilletFaces); }
  void SetTopFilletFaces(const AFRList<int>& faces) { m_topFilletFaces = faces; }
  void GetBottomFilletFaces(AFRList<int>& faces) const { faces.add(m_bottomFilletFaces); }
  void SetBottomFilletFaces(const AFRList<int>& faces) { m_bottomFilletFaces = faces; }
  void GetSideFilletFaces(AFRList<int>& faces) const { faces.add(m_sideFilletFaces); }
  void SetSideFilletShellFaces(const AFRList<int>& faces) { m_sideFilletFaces = faces; }
  void GetContourFaces(AFRList<int>& faces) const { faces.push(m_contourFaces); }
  void SetContourFaces(const AFRList<int>& faces) { m_contourFaces = faces; }
  // Computed by the milling parameteriser, not read from what SetContourEdges stored: for a
  // blind feature the caller's list is replaced, otherwise left untouched.
  void GetContourEdges(AFRList<int>& edges) const;
  void SetContourEdges(const AFRList<int>& edges) { m_contourEdges = edges; }

  int IsTopFilleted() const { return m_topFilletFaces.num_entry() > 0; }
  int IsBottomFilleted() const { return m_bottomFilletFaces.num_entry() > 0; }
  int IsSideFilleted() const { return m_sideFilletFaces.num_entry() > 0; }

  // Edge maps (key: edge of the profile sheet). Setters store a copy; getters replace the
  // caller's map with a copy. A stored edge-to-face map in which some edge maps to face 0 is
  // handed out empty.
  void SetTopEdgeFaceMap(const FRMap<int, int>& map) { m_topEdgeFace = map; }
  void SetBottomEdgeFaceMap(const FRMap<int, int>& map) { m_bottomEdgeFace = map; }
  void SetTopEdgeEdgeMap(const FRMap<int, int>& map) { m_topEdgeEdge = map; }
  void SetBottomEdgeEdgeMap(const FRMap<int, int>& map) { m_bottomEdgeEdge = map; }
  void GetTopEdgeFaceMap(FRMap<int, int>& map) const;
  void GetBottomEdgeFaceMap(FRMap<int, int>& map) const;
  void GetTopEdgeEdgeMap(FRMap<int, int>& map) const { map = m_topEdgeEdge; }
  void GetBottomEdgeEdgeMap(FRMap<int, int>& map) const { map = m_bottomEdgeEdge; }

  // Fillet features (CMfgFilletFeature). Setters drop the entries held before without
  // deleting them and take over the given ones; getters append and return the caller's count.
  void SetTopFillets(const CMfgList<CMfgObject*>& fillets);
  void SetBottomFillets(const CMfgList<CMfgObject*>& fillets);
  void SetSideFillets(const CMfgList<CMfgObject*>& fillets);
  int GetTopFillets(CMfgList<CMfgObject*>& out) const;
  int GetBottomFillets(CMfgList<CMfgObject*>& out) const;
  int GetSideFillets(CMfgList<CMfgObject*>& out) const;

  // Takes ownership of the record (null is ignored).
  void AddToMfgFaceTaperInfoList(CMfgFaceTaperInfo* info);
  int GetMfgFaceTaperInfoList(CMfgList<CMfgFaceTaperInfo*>& out) const;

  // Islands: milling features standing inside this one, owned by it.
  int NumIslands() const { return m_islands.GetCount(); }
  int AreIslandsPresent() const { return m_islands.IsEmpty() ? 0 : 1; }
  // 1 when added; 0 for null, for this feature, for a feature already listed and for one of
  // which this feature is already an island (directly or further down).
  int AddIslandFeature(CMfgFeature* island);
  // Removes the feature from the island list without deleting it.
  void RemoveIslandFeature(CMfgFeature* island);
  // The direct islands, appended; returns the caller's count.
  int GetIslands(CMfgList<CMfgObject*>& out) const;
  // For each direct island in order: the island, then its islands breadth first (each once
  // within that island's run). An island reached from two direct islands appears twice.
  int GetIslandFeatures(CMfgList<CMfgObject*>& out) const;

  // Centre of gravity of the profile sheet; out is left unchanged without a sheet.
  void GetTopProfileCentroid(double out[3]) const;
  void GetBottomProfileCentroid(double out[3]) const;
  // Side fillet shell faces touching two or more virtual shell faces, added to out; returns
  // out's count.
  int GetVirualSideFilletFaces(AFRList<int>& out) const;
  // For every edge of the top (top non-zero) or bottom profile sheet, the part's edge it
  // stands for, 0 when none (top is inverted for a boss). Other associations of map stay.
  void GetEdgeEdgeMapFromEdgeFaceMap(FRMap<int, int>& map, int top) const;
  // A new wire body (the caller's) of the curve along which the wall at a profile edge is
  // swept from one profile to the other, or 0; nothing when out is null.
  void GetSweepCurveForEdge(const int& edge, int* out) const;
  // Builds the reading of a through pocket or slot from its other end and puts it next in
  // the interpretation chain. 1 when made.
  int ReverseFeatureOrientation();

 private:
  friend class fr::features::FeatureOwnership;

  void GetProfileEdgeForFace(const int& face, const FRMap<int, int>& map, int* edge) const;
  int GetNearestCoedge(const AFRList<int>& coedges, const double* dir) const;
  void CreatePlanarSheetBody(const double dir[3], int& sheet) const;
  void GetSimplifiedEdgeGeometry(int edge, int* out) const;

  AFRList<int> m_createdShellFaces;
  AFRList<int> m_sharedShellFaces;
  AFRList<int> m_createdEndFaces;
  AFRList<int> m_sharedEndFaces;
  AFRList<int> m_virtualShellFaces;
  AFRList<int> m_firstEndFaces;
  AFRList<int> m_secondEndFaces;
  AFRList<int> m_contourFaces;
  AFRList<int> m_contourEdges;
  int m_openSlotWithIsland = 0;
  int m_genericProtrusion = 0;
  int m_millTurnFlat = 0;
  int m_numOpenings = 0;
  double m_draftAngle = 0.0;
  int m_uniformDraft = 1;
  CMfgList<CMfgFaceTaperInfo*> m_taperInfos;
  int m_extrude = 0;
  double m_maxDepth = 0.0;
  double m_axis[3] = {0.0, 0.0, 0.0};
  int m_topSheet = 0;
  FRMap<int, int> m_topEdgeFace;
  CMfgShape* m_topShape = nullptr;
  FRMap<int, int> m_topEdgeEdge;
  int m_bottomSheet = 0;
  FRMap<int, int> m_bottomEdgeFace;
  CMfgShape* m_bottomShape = nullptr;
  FRMap<int, int> m_bottomEdgeEdge;
  MfgFeatureEndType m_endType = MFG_END_NOT_SET;
  MfgFeatureVolumeType m_volumeType = MFG_VOLUME_NOT_SET;
  MfgFeatureLocationType m_locationType = MFG_LOCATION_NOT_SET;
  MfgFeatureSweepType m_sweepType = MFG_SWEEP_NOT_SET;
  AFRList<int> m_topFilletFaces;
  CMfgList<CMfgObject*> m_topFillets;
  AFRList<int> m_bottomFilletFaces;
  CMfgList<CMfgObject*> m_bottomFillets;
  AFRList<int> m_sideFilletFaces;
  CMfgList<CMfgObject*> m_sideFillets;
  CMfgList<CMfgObject*> m_islands;
  int m_sweepCurve = 0;
  int m_solid = 0;
  int m_leftWipBody = 0;
  int m_missingVolume = 0;
};

class FR_API CMfgPocketFeature : public CMfgMillingFeature {
 public:
  MfgFeatureType GetType() const override { return MFG_POCKET_FEATURE; }
};

class FR_API CMfgSlotFeature : public CMfgMillingFeature {
 public:
  MfgFeatureType GetType() const override { return MFG_SLOT_FEATURE; }
};

// A cavity volume.
class FR_API CMfgMcVolFeature : public CMfgMillingFeature {
 public:
  MfgFeatureType GetType() const override { return MFG_MCVOL_FEATURE; }
};

class FR_API CMfgBossFeature : public CMfgMillingFeature {
 public:
  MfgFeatureType GetType() const override { return MFG_BOSS_FEATURE; }
};
