#pragma once

// The mapper of pocket recognition: runs it on the working body (or on faces the user
// picked), turns each pocket it finds into a public pocket, slot or boss with its faces, axis,
// depth, end faces, fillets, profiles and draft, keeps those the host's pocket options
// accept, and names the host's faces. It never changes the body.
//
// A pocket is converted through a CMfgMcPocketInfo record of its face roles: its blends are
// sorted into top, bottom, side and other blends, its axis and depth are measured, the
// feature is made and parameterised, a slot gets the other readings of its faces as
// alternative interpretations, and the bottom and top profiles are built (the recogniser's
// sheet reused when it fits).

#include "base/containers/AFRList.h"
#include "base/containers/CMfgList.h"
#include "base/containers/FRMap.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "mappers/CMfgModuleMapper.h"

#include <functional>

class CflFeature;
class CMfgFeature;
class CMfgMillingFeature;
class CMfgShape;
class FRMcPocketCluster;
class FRMcPocketFeature;

// The face roles, blends, axis, depth and profiles of one feature under construction. Holds
// its profile sheets and shapes only until they are handed to a feature.
class CMfgMcPocketInfo {
 public:
  CMfgMcPocketInfo() = default;
  CMfgMcPocketInfo(const CMfgMcPocketInfo&) = default;
  CMfgMcPocketInfo& operator=(const CMfgMcPocketInfo&) = default;

  // Created shell, created end, bottom, top and side fillet faces, each once.
  void GetOwnFaces(AFRList<int>& out) const;

  AFRList<int> m_CreatedShellFaces;
  AFRList<int> m_VirtualShellFaces;
  AFRList<int> m_SharedShellFaces;
  AFRList<int> m_CreatedEndFaces;
  AFRList<int> m_SharedEndFaces;
  AFRList<int> m_WallFaces;  // in ring order
  AFRList<int> m_WallEdges;  // between consecutive walls
  AFRList<int> m_FirstEndFaces;
  AFRList<int> m_SecondEndFaces;
  int m_nEndType = 0;     // 1 blind, 3 through
  int m_nVolumeType = 0;  // 1 depression, 2 protrusion
  FRVector m_Axis;        // from the opening into the material for a depression
  double m_dMaxDepth = 0.0;
  AFRList<int> m_TopFilletFaces;
  AFRList<CflFeature*> m_TopFillets;
  int m_nTopProfileSheet = 0;
  CMfgShape* m_pTopProfileShape = nullptr;
  FRMap<int, int> m_TopEdgeFaceMap;
  FRPosition m_TopPosition;
  AFRList<int> m_BottomFilletFaces;
  AFRList<CflFeature*> m_BottomFillets;
  int m_nBottomProfileSheet = 0;
  CMfgShape* m_pBottomProfileShape = nullptr;
  FRMap<int, int> m_BottomEdgeFaceMap;
  FRPosition m_BottomPosition;
  AFRList<int> m_OtherBlendFaces;
  AFRList<CflFeature*> m_OtherBlends;
  AFRList<int> m_SideFilletShellFaces;
  AFRList<CflFeature*> m_SideFillets;
  int m_bClosedWalls = 1;
  double m_dDraftAngle = 0.0;
  int m_bUniformDraft = 0;
  int m_nSweepType = 2;
  int m_bIrregularBottom = 0;
  int m_bVisited = 0;
  int m_bNoProfile = 0;
  int m_bOpenSlotWithIsland = 0;
  int m_bMillTurnFlat = 0;
  int m_bCornerThrough = 0;
};

class CMfgMcPocketMapper : public CMfgModuleMapper {
 public:
  CMfgMcPocketMapper();
  ~CMfgMcPocketMapper() override;

  void SetFilletedPocketFlag(int flag) { m_bFilletedPocket = flag; }

  // 1 when at least one feature was appended to features.
  int Map(int& body, CMfgList<CMfgObject*>& features, int& newBody,
          CMfgMapperContext* context) override;
  // The same on the selected faces, first grown by the recognition level (0: the faces
  // round selected islands and openings; 1, 2: the faces across concave edges, faces with
  // none dropped).
  int MapLocal(AFRList<int>& faces, int& body, CMfgList<CMfgObject*>& features, int& newBody,
               CMfgMapperContext* context) override;

  // Conversion, public for tests. ConvertClusters appends the features of every supported
  // pocket of the clusters to out; always 1.
  int ConvertClusters(AFRList<FRMcPocketCluster*>& clusters, CMfgList<CMfgObject*>& out);
  // A new record of the pocket (null for a kind this mapper does not convert).
  static CMfgMcPocketInfo* MakeRecord(FRMcPocketFeature* pocket);
  void CreateFeature(CMfgMcPocketInfo* record, CMfgMillingFeature** out);
  // The record's faces, classification, axis and depth onto the feature, with its fillet
  // features when fillets, and the parameters derived from them (draft and sweep type read
  // back into the record).
  static void FillFeature(CMfgMcPocketInfo* record, CMfgMillingFeature* feature, bool fillets);
  // Deletes the profile sheets and shapes a record still holds (no feature took them).
  static void DeleteRecordProfiles(CMfgMcPocketInfo* record);
  // The body whose box bounds the plane-cut profiles.
  void SetProfileBody(int body) { m_nBody = body; }
  int ComputeAxisAndDepth(CMfgMcPocketInfo* record);
  void SelectEndFaces(CMfgMcPocketInfo* record);
  void MoveInnerVirtualShellFaces(CMfgMcPocketInfo* record);
  void MoveOuterCreatedShellFaces(CMfgMcPocketInfo* record);
  int IsFaceOutsideDepth(int face, const CMfgMcPocketInfo* record);
  void FlipThroughFeature(CMfgMillingFeature* feature);
  void ClassifyBlends(const AFRList<CflFeature*>& blends, CMfgMcPocketInfo* record);
  int ComputeProfiles(CMfgMcPocketInfo* record, int reuse);
  // The profiles of the record with its bottom sheet from buildBottom, its top as
  // BuildTopProfile makes it and the shapes of both: 1 when both were made.
  int ComputeProfilesWith(CMfgMcPocketInfo* record, const std::function<int()>& buildBottom);
  // The record's bottom sheet (the recogniser's) replaced by a copy, its edge-to-face map
  // carried over: 1, or 0 with neither left.
  static int TakeCopyOfSheet(CMfgMcPocketInfo* record);
  // The recogniser's face lists, axis, flags and bottom sheet of the pocket into the record.
  static void ReadFaceRoles(const FRMcPocketFeature* pocket, CMfgMcPocketInfo* record);
  // Runs convert (which fills converted from the clusters), deletes the clusters (also when
  // convert throws), puts what it made onto the faces of faceMap's values and appends it to
  // features: 1, or 0 when nothing was made.
  static int Deliver(AFRList<FRMcPocketCluster*>& clusters, const std::function<void()>& convert,
                     const FRMap<int, int>& faceMap, CMfgList<CMfgObject*>& converted,
                     CMfgList<CMfgObject*>& features);
  // Keeps of the shared shell faces those that are walls.
  static void KeepSharedWalls(CMfgMcPocketInfo* record);
  // Deletes the records of the map (and the profiles no feature took) and empties it.
  static void DeleteRecords(FRMap<CMfgFeature*, CMfgMcPocketInfo*>& records);
  int BuildBottomProfile(CMfgMcPocketInfo* record, int reuse);
  int BuildTopProfile(CMfgMcPocketInfo* record);
  int BuildPlaneCutProfile(CMfgMcPocketInfo* record, const FRUnitVector& normal,
                           const FRPosition& position, int& sheet, FRMap<int, int>& map);
  static int TransferEdgeFaceMap(const AFRList<int>& oldEdges, const AFRList<int>& newEdges,
                                 const FRMap<int, int>& oldMap, FRMap<int, int>& newMap);
  int IsFlatUnblendedBottom(const CMfgMcPocketInfo* record);
  int OrderWalls(CMfgMcPocketInfo* record);
  void CloseWallGaps(CMfgMcPocketInfo* record, AFRList<int>& ring);
  int CollectWallEdges(const AFRList<int>& ring, AFRList<int>& edges);
  int IsAcceptableFeature(CMfgMillingFeature* feature, int chain);
  void AddSlotInterpretations(CMfgMillingFeature* slot, CMfgMcPocketInfo* record);
  void AddSideWallInterpretations(CMfgMillingFeature* slot, int configuration,
                                  const AFRList<CflFeature*>& blends, CMfgMcPocketInfo* record);
  void AddOpenSideInterpretations(CMfgMillingFeature* slot, int configuration,
                                  const AFRList<CflFeature*>& blends, CMfgMcPocketInfo* record);
  int BuildInterpretation(CMfgMcPocketInfo* record, CMfgMillingFeature** out,
                          const AFRList<CflFeature*>& blends);
  void RemoveAdjacentFaces(AFRList<int> a, const AFRList<int>& sideFilletFaces,
                           const AFRList<CflFeature*>& sideFillets, AFRList<int>& b);

  // Pockets cut from two directions into each other: all are marked as missing volume, and
  // those of the direction whose walls are cut by the other's faces are rebuilt with the
  // other's faces as walls; a rebuilt feature takes its original's place in features when
  // its floor grew (the original becomes its last interpretation). Nothing unless the
  // mapper post-processes.
  void ProcessInteractingFeatures(CMfgList<CMfgObject*>& features);
  // Groups by axis direction: 1 one direction, 2 two (a and b), 3 more.
  int SplitByAxis(const CMfgList<CMfgObject*>& group, CMfgList<CMfgObject*>& a,
                  CMfgList<CMfgObject*>& b);
  // Which group's walls the other cuts: 1 a's, 2 b's, 0 both or neither.
  int ChooseGroupToRebuild(const AFRList<CMfgMcPocketInfo*>& a,
                           const AFRList<CMfgMcPocketInfo*>& b);
  // Rebuilds each record of the group (features in the same order) with walls trimmed by the
  // others' faces; a rebuilt feature whose floor grew becomes its original's replacement. 1.
  int RebuildGroup(const AFRList<CMfgMcPocketInfo*>& records, const CMfgList<CMfgObject*>& features,
                   const AFRList<CMfgMcPocketInfo*>& others);
  // The pocket ancestors of each replaced feature of the group rebuilt the same way.
  void RebuildAncestors(const CMfgList<CMfgObject*>& group,
                        const AFRList<CMfgMcPocketInfo*>& records,
                        const AFRList<CMfgMcPocketInfo*>& others);
  // Deletes the feature's interpretations that lack a top or bottom profile sheet.
  void PruneInterpretations(CMfgFeature* feature);
  void ReplaceRebuiltFeatures(CMfgList<CMfgObject*>& features);
  // Every open slot round islands takes the depth of its highest island top, unless an
  // island boss has a negative draft or is a generic protrusion.
  void AdjustOpenSlotsWithIslands(CMfgList<CMfgObject*>& features);
  // The top sheet's edges take the faces of the bottom sheet's edges straight below them.
  void RebuildTopEdgeFaceMap(CMfgMillingFeature* feature);

 private:
  // The record's profiles go to the feature (top to bottom and back when swap), and leave
  // the record.
  static void HandOverProfiles(CMfgMcPocketInfo* record, CMfgMillingFeature* feature, bool swap);
  // The face on the far side of a blend of the list met from the face from: when across is
  // the face of such a blend supported on from, the blend's other support; across otherwise.
  static int AcrossBlend(int from, int across, const AFRList<CflFeature*>& blends);
  CMfgMcPocketInfo* RecordOf(CMfgFeature* feature) const;
  // Removes and deletes the feature's replacement, when it has one.
  void DeleteReplacement(CMfgFeature* feature);
  // Deletes the records of m_FeatureInfo and empties both maps.
  void DeleteRecords();
  // Runs the recogniser and converts what it finds; the body of Map and MapLocal.
  int Run(AFRList<int>* faces, int body, CMfgList<CMfgObject*>& features);

  CMfgList<CMfgObject*> m_Features;
  int m_bFilletedPocket = 0;
  int m_nBody = 0;
  CMfgMapperContext* m_pContext = nullptr;
  FRMap<CMfgFeature*, CMfgMcPocketInfo*> m_FeatureInfo;
  FRMap<CMfgFeature*, CMfgFeature*> m_Replacements;
  int m_bSlotInterpretations = 1;
  int m_bPostProcess = 1;
  // The mapper holds the pocket and blend sessions while it lives.
  bool m_holdsSessions = false;
};

namespace fr::mappers {
// Pocket and blend recognition sessions shared by the mappers that live at once: opened by
// the first holder, closed by the last.
void HoldPocketSessions();
void ReleasePocketSessions();
}  // namespace fr::mappers
