#pragma once

// The blind pocket recogniser: depressions with a planar floor and walls rising from it to a
// convex rim. A run takes the planar faces not yet claimed by a pocket as candidate floors
// (optionally only those facing a direction clue), surveys them into floor records (or
// wall-less faces), builds pockets at the records in priority order (phase one), optionally
// finds open pockets from rings of straight parallel edges, and finally tries the outer
// boundary of the wall-less faces (phase two). Every attempt at a floor analyses each of its
// inner loops (a boss on the floor gives a reversed blind pocket, kind 4) and then its outer
// boundary (kind 1). A floor claimed by an earlier pocket is not tried again, so the order of
// the attempts decides which floor takes a face first.
//
// Progress codes go to the host before and during each phase; a 0 answer ends the phase
// that asked (phase two still hands on the pockets found so far). Results are appended to
// the caller's list, which owns them; the recogniser never deletes a pocket.

#include "base/containers/AFRList.h"
#include "base/geometry/FRVector.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "pocket/McPocketRecognizer.h"

class CflFeature;
class FRMcPocketFeature;
class McPocketCandidate;

// One candidate floor as the survey measured it.
class McPocketBottomFace {
 public:
  McPocketBottomFace(const MOD_FACE& face, int wallEdges, int openEdges, int blendWalls,
                     int rimParallel, int innerWall, int extruded, const AFRList<int>& rimFaces,
                     int sameFilletRadius, int clueIndex);

  MOD_FACE m_face;
  int m_nWallEdges = 0;
  int m_nOpenEdges = 0;
  // 1 is the axis with most floors; 0 until the survey ranks the axes.
  int m_nAxisRank = 0;
  // 1-based key of the direction clue equal to the floor's axis; 100 when none.
  int m_nClueIndex = 100;
  int m_bInnerWall = 0;
  // No wall edge crossed a blend, but some wall face is itself a blend face.
  int m_bBlendWalls = 0;
  // Every rim face found has the floor's normal.
  int m_bRimParallel = 0;
  // No two constant fillets crossed at wall edges differ in radius.
  int m_bSameFilletRadius = 1;
  // The walls sweep straight along the floor normal.
  int m_bExtruded = 0;
  AFRList<int> m_rimFaces;
};

// One floor axis (the survey) or one direction group of straight edges (the ring pass).
class McPocketAxisInfo {
 public:
  McPocketAxisInfo(const FRUnitVector& direction, int count, int wallEdges, int openEdges,
                   int clueIndex)
      : m_direction(direction),
        m_nCount(count),
        m_nWallEdges(wallEdges),
        m_nOpenEdges(openEdges),
        m_nClueIndex(clueIndex) {}

  FRUnitVector m_direction;
  // Floors of the axis (its rank once ranked), or edges of the group.
  int m_nCount;
  int m_nWallEdges;
  int m_nOpenEdges;
  int m_nClueIndex;
  AFRList<int> m_edges;
};

class McBlindPocketRecognizer : public McPocketRecognizer {
 public:
  McBlindPocketRecognizer() = default;
  explicit McBlindPocketRecognizer(const FRMcPocketControls& controls)
      : McPocketRecognizer(controls) {}

  // Always 1.
  int Recognize(const AFRList<int>& faces, AFRList<FRMcPocketFeature*>& pockets) override;
  // Adds the planar faces no pocket claims (facing a clue when the controls ask it); the
  // number of faces given.
  int GetCandidateFloorFaces(const AFRList<int>& faces, AFRList<int>& out);
  // Appends a floor record per candidate with walls rising to a convex rim, and the faces
  // with no wall edge to wallLess; ranks the records' axes.
  void SurveyFloorFaces(const AFRList<int>& candidates, AFRList<McPocketBottomFace*>& floors,
                        AFRList<int>& wallLess);
  void RunPhaseOne(AFRList<McPocketBottomFace*>& floors, AFRList<FRMcPocketFeature*>& pockets);
  void RunPhaseTwo(const AFRList<int>& faces, AFRList<FRMcPocketFeature*>& pockets);
  // 1 when the pocket list grew.
  int BuildPocketsAtFloor(const MOD_FACE& floor, AFRList<FRMcPocketFeature*>& pockets,
                          int keepExtruded, int skipOuter, int skipInner);
  // Tries the postponed floors among the pocket's support faces again; 0 for a null pocket.
  int RetryPostponedFloors(FRMcPocketFeature* pocket, AFRList<FRMcPocketFeature*>& pockets);

  // The straight-edge ring pass (open pockets, kind 3).
  int RecognizeEdgeRingPockets(const AFRList<int>& faces, AFRList<FRMcPocketFeature*>& pockets);
  int RecognizeRingPocketsFromEdges(const AFRList<int>& edges,
                                    AFRList<FRMcPocketFeature*>& pockets);
  void FilterRingEdges(AFRList<int>& edges);
  int TraceEdgeRing(const MOD_EDGE& edge, const FRVector& v, McPocketCandidate& candidate);
  void ClassifyRingOrientation(McPocketCandidate& candidate);
  // 0 on success, 1 when both ends are open.
  int CollectRingEndFaces(McPocketCandidate& candidate, int& openAhead, int& openBehind);
  int ChooseRingFloor(McPocketCandidate& candidate, int& twin);

  // The floor analysis: one loop of a floor face into a pocket (kind 1 at the outer
  // boundary, kind 4 at an inner loop), refilling *out when it is not null. 1 when built.
  int AnalyseFloorLoop(const MOD_FACE& floor, const MODENT_LIST& loop, int isInner,
                       int innerPocketFound, FRMcPocketFeature** out);
  // The pocket rebuilt in place from its first bottom face's outer loop.
  int ReanalyseFeature(FRMcPocketFeature* pocket);
  int GroupFloorsByAxis(const AFRList<McPocketBottomFace*>& floors,
                        AFRList<McPocketAxisInfo*>& axes);
  int IsClosedRingFromEdge(const MOD_EDGE& edge, McPocketCandidate& candidate);

  const AFRList<int>& GetPostponedFloors() const { return m_postponedFloors; }

 private:
  // The floor analysis steps.
  int CheckInnerLoopWalls(McPocketCandidate& cand, const MODENT_LIST& loop);
  void CollectLoopWalls(McPocketCandidate& cand, const MODENT_LIST& loop);
  int IsTurnedEndFloor(McPocketCandidate& cand);
  void RemoveRingBlends(McPocketCandidate& cand);
  void CompleteRingAcrossBlends(McPocketCandidate& cand);
  void InsertCornerBlends(McPocketCandidate& cand);
  void BridgeRingGaps(McPocketCandidate& cand);
  // Walls above the floor's open sides that close the ring there (end walls standing on a
  // passage's ceiling): they join the walls, and the open-side faces they bridge leave it.
  void CloseRingAboveOpenSides(McPocketCandidate& cand, const MODENT_LIST& loop);
  void FillRingGapBehindBlend(McPocketCandidate& cand, int a, int b);
  void AddFacesBehindBlend(McPocketCandidate& cand, CflFeature* blend, int forward, int a, int b);
  void InsertIntoRing(McPocketCandidate& cand, int a, int b, const AFRList<int>& faces);
  int IsSingleFaceBehindBlend(McPocketCandidate& cand, CflFeature* blend, int a, int b,
                              AFRList<int>& faces);
  void CollectCornerEdges(McPocketCandidate& cand);
  void SplitAdditionalWalls(McPocketCandidate& cand);
  void CollectRimFaces(McPocketCandidate& cand);
  void BuildPocketBoundary(McPocketCandidate& cand);
  void CollectSupportFaces(McPocketCandidate& cand, int mode);
  void CollectSupportFacesBehindWalls(McPocketCandidate& cand);
  int IsRejectedFloor(McPocketCandidate& cand);
  int HasOpposedAdditionalWall(McPocketCandidate& cand);

  // The blend of a face, or null.
  CflFeature* BlendOf(int face);

  int m_bAbandonFloor = 0;
  // Floors put aside; tried again when a later pocket is cut into them.
  AFRList<int> m_postponedFloors;
};

// The comparator of phase one: +1 puts a before b.
int McPocketCompareBottomFaces(McPocketBottomFace* a, McPocketBottomFace* b);
// Writes each axis record's 1-based rank (more floors, then more wall edges, then more open
// edges first) into its count.
void McPocketRankAxes(AFRList<McPocketAxisInfo*>& axes);
int McPocketCompareAxisInfos(McPocketAxisInfo* a, McPocketAxisInfo* b);
