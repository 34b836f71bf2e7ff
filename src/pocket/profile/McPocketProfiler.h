#pragma once

// The first pipeline's profiler: every pocket of a cluster gets a profile sheet, a planar
// sheet body outlining its cross-section, with the map from each sheet edge to the body face
// it stands for.
//
// Per cluster, in three stages each announced to the host:
// 1. Local profiles from each pocket's own faces (a copy of the floor, a sheet bounded by
//    the floor's rim, or the walls cut by the plane through the base point).
// 2. The sheet model: one planar sheet across the body, beyond it against the cluster
//    direction, onto which each profile is swept and imprinted, so that each pocket owns a
//    region (a sheet feature) with a level (the number of bottom changes from the pockets
//    furthest along the direction).
// 3. Final profiles in cluster order: a pocket whose region changed when deeper regions
//    merged into it gets its profile from the region's new outline; then its own region
//    merges into the region round it.
// In cavity-volume mode the clusters are put in the order of the work-in-progress body's
// faces and the pockets are stacked as slabs that cut that body.
//
// The profiler owns none of the bodies it holds; a cluster record owns its sheet model (and
// with it the sheet body) and its sheet suppressor.

#include "base/containers/AFRList.h"
#include "base/containers/AFR_Lin_List.h"
#include "base/containers/FRMap.h"
#include "base/geometry/FRBox.h"
#include "base/geometry/FRVector.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"
#include "pocket/FRMcPocketControls.h"
#include "pocket/McPocketSetup.h"

#include <memory>

class FRMcPocketCluster;
class FRMcPocketFeature;
class FRUtilSheetFeature;
class McPocketSheetSuppressor;

class McPocketSheetModel {
 public:
  McPocketSheetModel();
  // It owns its sheet body: a model is not copied.
  McPocketSheetModel(const McPocketSheetModel&) = delete;
  McPocketSheetModel& operator=(const McPocketSheetModel&) = delete;
  // Deletes the base sheet feature and the sheet body.
  virtual ~McPocketSheetModel();

  // Vertex (edge) of a pocket's local profile sheet to the pocket's corner edge (face).
  FRMap<int, int> m_localVertexToEdge;
  FRMap<int, int> m_localEdgeToFace;
  // Vertex (edge) on the outer boundary of a sheet feature to a corner edge (pocket face).
  FRMap<int, int> m_boundaryVertexToEdge;
  FRMap<int, int> m_boundaryEdgeToFace;
  FRMap<FRUtilSheetFeature*, FRMcPocketFeature*> m_sheetFeatureToPocket;
  FRMap<int, FRUtilSheetFeature*> m_faceToSheetFeature;
  // Still present: one per profiled pocket, then the base sheet feature (not owned but it).
  AFRList<FRUtilSheetFeature*> m_sheetFeatures;
  // Those whose pocket needs a final profile.
  AFRList<FRUtilSheetFeature*> m_changedSheetFeatures;
  MOD_BODY m_sheetBody;
  // The outer region, level INT_MAX; owned.
  FRUtilSheetFeature* m_baseSheetFeature = nullptr;
};

class McPocketClusterInfo {
 public:
  McPocketClusterInfo();
  McPocketClusterInfo(const McPocketClusterInfo&) = delete;
  McPocketClusterInfo& operator=(const McPocketClusterInfo&) = delete;
  virtual ~McPocketClusterInfo();

  FRMcPocketCluster* m_cluster = nullptr;
  std::unique_ptr<McPocketSheetModel> m_sheetModel;
  std::unique_ptr<McPocketSheetSuppressor> m_suppressor;
};

class McPocketProfiler {
 public:
  explicit McPocketProfiler(const FRMcPocketControls& controls);
  McPocketProfiler(const McPocketProfiler&) = delete;
  McPocketProfiler& operator=(const McPocketProfiler&) = delete;
  virtual ~McPocketProfiler();

  // The run: 0 when the body is 0 or the host stops at the cluster count, else 1. In
  // cavity-volume mode the cluster list is reordered and the controls' work-in-progress body
  // replaced (GetControls).
  int ProfileClusters(int& body, AFRList<FRMcPocketCluster*>& clusters);
  // One cluster up to the preparation of its final profiles; *info receives the cluster
  // record (the caller's). 0 when the cluster or body is null or a stage fails.
  int ProfileClusterWithInfo(int& body, FRMcPocketCluster* cluster, McPocketClusterInfo** info);
  // The final profile of one sheet feature and its merge: 1 when it was suppressed.
  int BuildFinalProfile(FRMcPocketCluster* cluster, FRUtilSheetFeature* feature,
                        McPocketClusterInfo** info);

  const FRMcPocketControls& GetControls() const { return m_controls; }
  // The work-in-progress body the run started with (cavity-volume mode).
  int GetInitialWorkBody() const { return m_initialWipBody.data(); }

  // Stages.
  void ProfileCluster(FRMcPocketCluster* cluster);
  int PrepareSheetSuppression(McPocketClusterInfo* info);
  void AssignSheetFeatureLevels(FRMcPocketCluster* cluster);
  void BuildFinalProfiles(McPocketClusterInfo* info);
  int BuildSlabProfile(McPocketClusterInfo* info, FRMcPocketFeature* feature);
  int CutWorkBodyAtFeature(FRMcPocketFeature* feature);

  // The sheet model.
  void BuildPlanarSheetBody(McPocketClusterInfo* info);
  void BuildOffsetSheetBody(McPocketClusterInfo* info);
  int BuildSheetModel(McPocketClusterInfo* info);
  int BuildSheetFeatures(const AFRList<FRMcPocketFeature*>& features, const FRUnitVector& direction,
                         const MOD_BODY& sheet, AFRList<FRUtilSheetFeature*>& out);
  int BuildNoSheetFeatures(const AFRList<FRMcPocketFeature*>& features,
                           const FRUnitVector& direction, const MOD_BODY& sheet,
                           AFRList<FRUtilSheetFeature*>& out);
  int FindImprintedFaceByEdges(const MODENT_LIST& edges, MOD_FACE& face);
  int FindImprintedFaceByCoedges(const MODENT_LIST& edges, MOD_FACE& face);
  int ReassignSheetFeatureFaces(const MOD_BODY& sheet,
                                const FRMap<FRUtilSheetFeature*, FRBox>& boxes);
  int CreateBaseSheetFeature(McPocketClusterInfo* info);

  // Local profiles.
  void CreateLocalProfile(FRMcPocketFeature* pocket, int body, McPocketSheetModel* model);
  int CreateCornerEdgeProfile(FRMcPocketFeature* pocket, int body, McPocketSheetModel* model);
  int CountProfileGaps(FRMcPocketFeature* pocket);
  int CreateIntersectionProfile(FRMcPocketFeature* pocket, int body, AFR_Lin_List& records,
                                McPocketSheetModel* model);
  int CreateThroughOpeningProfile(FRMcPocketFeature* pocket, MOD_BODY& sheet);
  int CreateExtrudedPocketProfile(FRMcPocketFeature* pocket, int body, McPocketSheetModel* model);
  void RegisterLocalProfile(FRMcPocketFeature* pocket, McPocketSheetModel* model);
  void RegisterLocalProfileWithLimits(FRMcPocketFeature* pocket, McPocketSheetModel* model,
                                      AFR_Lin_List& records);
  // The floor slab of a cavity-volume pocket: 1 with the sheet.
  int CreateSlabProfile(FRMcPocketFeature* pocket, MOD_BODY& sheet);

  // Final profiles and merges.
  void BuildSheetModelMaps(McPocketClusterInfo* info);
  void MapBoundaryVerticesToCornerEdges(McPocketClusterInfo* info);
  void MapBoundaryEdgesToFaces(McPocketClusterInfo* info);
  int CreateFinalProfile(FRMcPocketFeature* pocket, McPocketSheetModel* model);
  int AreEdgesOnSameFace(int e1, int e2, McPocketSheetModel* model);
  int CanMergeSheetFeature(FRUtilSheetFeature* feature, McPocketClusterInfo* info);
  int PrepareMerge(McPocketClusterInfo* info, FRUtilSheetFeature* feature);
  int AbsorbMergedPockets(McPocketClusterInfo* info, const AFRList<int>& boundary);
  void MergeFeatureFaces(FRMcPocketFeature* a, FRMcPocketFeature* b);

 private:
  // The body's extent along the direction.
  double ExtentAlong(const FRUnitVector& direction) const;
  // A box that holds the body, found once per body: it is asked for each pocket and each
  // cluster. Its users only need planes and sweeps that reach across the body, so it is the
  // kernel's cover box: the tight box of a body with torus or spline faces is a search over
  // them that can cost more than all the profiling.
  FRBox BoxOf(int body) const;
  // The pocket whose sheet feature it is, or null.
  FRMcPocketFeature* PocketOf(McPocketSheetModel* model, FRUtilSheetFeature* feature) const;

  MOD_BODY m_body;
  mutable int m_boxBody = 0;
  mutable FRBox m_bodyBox;
  double m_extentFactor = 1.1;
  MOD_BODY m_initialWipBody;
  int m_baseFaceFlag = 0;
  FRMcPocketControls m_controls;
  McPocketChainSettings m_chainSettings;
  McPocketSetup m_setup;
};
