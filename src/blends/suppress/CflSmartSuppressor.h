#pragma once

// Removes recognised chamfer and fillet chains from a solid by local surgery, one chain (or
// one cluster of chains) at a time, each under its own rollback mark: a chain that cannot be
// removed leaves the body exactly as it was and its recognition state reset.
//
// Per chain, in this order: the chain is analysed into records (springs, crosses, bites, corner
// blends, degeneracies, cuts, faces for face deletion) and goes on only when every coedge of
// its faces is claimed; the faces round it take surfaces extended over the neighbourhood and
// its boundary edges exact lines and circles; Euler operations collapse its faces into the
// sharp edges and vertices they replaced; the new curves (intersections of the extended
// surfaces) and points are computed and attached; faces left for face deletion go to
// FRSmartSuppressor; zero-length edges go; every new vertex must lie on its edges' curves;
// with the face check, every face round the chain must pass the kernel's check. Each
// restored sharp edge is recorded as a CflEdgeFeature of its feature.
//
// Entries (CflSmartSuppressChains, CflSmartSuppressClusters) report success unless an
// exception escaped; what was suppressed is read from the chains' and clusters' flags. Why a
// chain was not suppressed is kept per chain (GetFailureRow) for a host that asks.
//
// Limits: a chain must end cleanly against faces (or in cuts and end splits with the options
// on); ring-shaped blends between two closed edges are collapsed by deleting one closed edge
// with the face; surfaces that cannot be extended keep their own.

#include "base/FRExport.h"
#include "base/containers/AFRList.h"
#include "base/geometry/FRBox.h"
#include "base/messages/FROutcome.h"
#include "blends/suppress/CflSmartRecords.h"
#include "blends/suppress/CflSuppressor.h"
#include "features/CflFeature.h"
#include "features/CflFeatureData.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

class CflChain;
class CflCluster;
class CflFeature;
class MOD_COEDGE;
class MOD_VERTEX;

class FR_API CflSmartSuppressionControls {
 public:
  // Non-zero: coedges no record claims become end splits or faces for face deletion.
  int GetFaceDeletionOption() const { return m_faceDeletion; }
  void SetFaceDeletionOption(int value) { m_faceDeletion = value; }
  // 1: an intruding chain is not suppressed.
  int GetIntrusionOption() const { return m_intrusion; }
  void SetIntrusionOption(int value) { m_intrusion = value; }
  // 1: cut walks may cross a face at a cross coedge.
  int GetCrossCutOption() const { return m_crossCut; }
  void SetCrossCutOption(int value) { m_crossCut = value; }
  // 1: every face round a suppressed chain must pass the kernel's check.
  int GetFaceCheckOption() const { return m_faceCheck; }
  void SetFaceCheckOption(int value) { m_faceCheck = value; }
  // Non-zero: the support types drive the analysis and faces go to face deletion.
  int GetSupportFaceDeletionOption() const { return m_supportFaceDeletion; }
  void SetSupportFaceDeletionOption(int value) { m_supportFaceDeletion = value; }

 private:
  int m_faceDeletion = 0;
  int m_intrusion = 1;
  int m_crossCut = 0;
  int m_faceCheck = 1;
  int m_supportFaceDeletion = 0;
};

// Null controls select the defaults. The lists are not changed.
FR_API FROutcome CflSmartSuppressChains(int body, AFRList<CflChain*>& chains,
                                        const CflSmartSuppressionControls* controls = nullptr);
FR_API FROutcome CflSmartSuppressClusters(int body, AFRList<CflCluster*>& clusters,
                                          const CflSmartSuppressionControls* controls = nullptr);

class CflSmartSuppressor;

// Every chain in turn by local surgery, each under its own rollback, cliff chains of ring
// bands among them (SetTakeCliffRings); a chain whose analysis failed is tried again once
// others have gone (its end may have met one of their blends); those it leaves go to the
// face-deletion suppressor, cliff and tri-tangent chains there to new surfaces. Chains still
// left then are tried once more by both, a parent no longer waiting for a child left with
// them (the child's faces stay and grow over the parent's opening). What was
// suppressed is read from the chains' flags; with a suppressor given, why a chain stayed is
// its GetFailureRow (-1 when only face deletion was tried). Success unless an exception
// escaped. The list is not changed.
FR_API FROutcome CflSuppressAllChains(int body, AFRList<CflChain*>& chains,
                                      CflSmartSuppressor* smart = nullptr);

class FR_API CflSmartSuppressor : public CflSuppressor {
 public:
  CflSmartSuppressor();

  // Chain by chain (cluster by cluster), each under its own mark; then the edge records of
  // every suppressed feature refreshed.
  void SmartSuppressChains(int body, AFRList<CflChain*>& chains,
                           const CflSmartSuppressionControls& controls);
  void SmartSuppressClusters(int body, AFRList<CflCluster*>& clusters,
                             const CflSmartSuppressionControls& controls);
  // 1 when the chain was suppressed; otherwise the body is as it was.
  int SmartSuppressChain(int body, CflChain* chain, const CflSmartSuppressionControls& controls);
  int SmartSuppressCluster(int body, CflCluster* cluster,
                           const CflSmartSuppressionControls& controls);
  // The chains in turn, as SmartSuppressChain would take them, the faces round them checked
  // once after all (a face two of them change is checked once, not twice); when one fails
  // the check, all go back and are taken one by one. The number suppressed.
  int SmartSuppressInTurn(int body, const std::vector<CflChain*>& chains,
                          const CflSmartSuppressionControls& controls);

  // The FRCflError row of the step that stopped the chain's last attempt in this
  // suppressor, -1 when it was suppressed or never attempted.
  int GetFailureRow(const CflChain* chain) const;

  // Non-zero: a cliff chain whose blends are all bands between two rims (a ring fillet
  // meeting a face at an angle) is taken too, its sharp rim as a spring: the restored edge
  // is where its two supports meet, as for any ring.
  void SetTakeCliffRings(int value) { m_takeCliffRings = value; }

  // The union of the neighbour faces' boxes as they were when the chain or cluster was
  // taken up; measured when first asked.
  const FRBox& GetNeighbourBox() const;
  void SetNeighbourBox(const FRBox& box) {
    m_neighbourBox = box;
    m_boxPending = false;
  }
  void SetFeatureFaces(const AFRList<int>& faces) { m_featureFaces = faces; }
  const AFRList<int>& GetAdjacentFaces() const { return m_adjacentFaces; }

 protected:
  int IsChainSuppressible(CflChain* chain);
  int IsClusterSuppressible(CflCluster* cluster);
  void InitChainNeighbourhood(const AFRList<CflChain*>& chains);
  void RecordFacesBefore(int body);
  // The per-chain procedure; the failing step's row goes to m_failureRow.
  int SuppressChainLocal(int body, CflChain* chain);
  // Surgery on one chain under a mark of its own, undone with its failure kept when it fails;
  // alone, the faces round it are recorded before and checked after.
  int SuppressUnderMark(int body, CflChain* chain, bool alone);
  void RecordRestoredEdges(int body, CflChain* chain, CflChainInfo* info);
  void ResetChain(CflChain* chain);

  // Analysis (CflSmartAnalysis.cpp).
  int AnalyseChain(CflChain* chain, CflChainInfo* info);
  void AttachSmartEdgeAttribs(CflChain* chain);
  void DetachSmartEdgeAttribs(CflChain* chain);
  void AddChainFeatureFaceAttribs(CflChain* chain);
  void RemoveChainFeatureFaceAttribs(CflChain* chain);
  int ComputeChainInfo(CflChain* chain, CflChainInfo* info);
  int ComputeSpringInfo(CflFeature* feature, std::unique_ptr<CflSpringInfo>& spring);
  int ComputeCrossInfos(CflFeature* feature, std::vector<std::unique_ptr<CflCrossInfo>>& crosses);
  int ComputeVblInfo(CflFeature* feature, std::unique_ptr<CflVblInfo>& vbl);
  int ComputeDegeneracyInfo(CflFeature* feature, std::unique_ptr<CflDegeneracyInfo>& degeneracy);
  int IsChainClaimed(CflChain* chain, CflChainInfo* info);

  // Corner faces on the chain's blends that go with it (CflSmartCorners.cpp): found and typed
  // as blends of their own, their faces added to the chain's; the number found.
  int AttachCornerFaces(CflChain* chain);
  // Blend edges on a round's line of tangency to a plane, the blend lying on the plane's
  // side of it, slit with a face on the plane: the number slit, -1 when a slit failed.
  int SlitTangentSupports(CflChain* chain);
  // After the chain went: each slit face merges into the plane face beside it; 0 when one
  // cannot.
  int MergeSlitFaces();
  // For a cross whose four supports meet at no one point, plans the short edge its vertex
  // opens into (see CflCrossInfo::openCorner); 0 when the supports do not allow one.
  int PlanOpenCorner(const int supports[4], const MOD_COEDGE& ownSpring, const FRPosition& near,
                     CflCrossInfo* cross);
  int OpenCornerVertex(CflCrossInfo* cross);
  // For a cross whose supports at one end are two faces on one plane, plans the edge its
  // vertex opens into between them (see CflCrossInfo::flatCorner); 0 when they are not.
  int PlanFlatCorner(const int supports[4], const MOD_COEDGE& first, const MOD_COEDGE& last,
                     CflCrossInfo* cross);
  int OpenFlatCorner(CflCrossInfo* cross);
  int ComputeFlatCornerGeometry(CflCrossInfo* cross, CflChainInfo* info);
  int ComputeOpenCornerGeometry(CflCrossInfo* cross, CflChainInfo* info);
  // For a cross collapsed into a vertex projected onto its restored edge: the vertex moved to
  // where that edge crosses the edges through it, and those passing elsewhere opened off onto
  // a vertex of their own with a new edge; 0 only when the surgery there failed half done.
  int PartCollapsedCross(CflCrossInfo* cross, CflChainInfo* info);
  int ExtendSupportEdges(CflCrossInfo* cross, CflChainInfo* info, int keptVertex,
                         const FRPosition& atKept, const FRPosition& atOther);
  void DetachCornerFaces();
  AFRList<CflFeature*> GetCornerFeatures() const;
  // After the chain went: the records of the rims whose corner faces went with it lose
  // them; ResetChain gives them back.
  void TakeCornerFaces(const CflChain* chain);
  void GiveBackCornerFaces(const CflChain* chain);

  // Bites of faces outside the chain into a side of its blends (CflSmartBites.cpp).
  int ComputeBiteInfos(CflSpringInfo* spring, CflChainInfo* info);
  int GrowSupportOverBite(CflBiteInfo* bite);
  int ComputeBiteGeometry(CflBiteInfo* bite, CflChainInfo* info);
  int IsFeatureClaimed(CflFeature* feature);
  // Sides of the spring's face that run on past their support (see CflRunOutInfo).
  int ComputeRunOutInfos(CflSpringInfo* spring, CflChainInfo* info);
  int GrowSupportOverRunOut(CflRunOutInfo* runOut);
  int ComputeRunOutGeometry(CflRunOutInfo* runOut, CflChainInfo* info);

  // Cuts and face deletion (CflSmartCuts.cpp).
  int ComputeCutInfos(CflChain* chain, std::vector<std::unique_ptr<CflCutInfo>>& cuts);
  int ComputeFaceDeletionInfos(CflChain* chain, CflChainInfo* info);
  int ComputeSupportInfos(CflChain* chain, CflChainInfo* info);
  // 1 when the nearest type-1 coedges either way round the loop have one side; a walk that
  // meets none counts as another side.
  int FindNearestSupports(const MOD_COEDGE& coedge, MOD_COEDGE& forward, MOD_COEDGE& backward,
                          int claim);
  int AddEndSplitInfo(const MOD_COEDGE& coedge, CflChainInfo* info);
  int AddDelFaceInfo(const MOD_COEDGE& coedge, CflChainInfo* info);
  int HasNoSameSideEnd(const MOD_COEDGE& coedge);
  int HasType4Support(CflFeature* feature);

  // Volume hand-over (CflSmartVolume.cpp).
  int SplitChainEnd(CflEndSplitInfo* split, CflChainInfo* info);
  int SuppressVolumeChain(CflChainInfo* info);

  // Neighbour geometry (CflSmartPrepare.cpp).
  int ExtendNeighbourSurfaces(CflChainInfo* info);
  int SnapBoundaryEdgeCurves(CflChainInfo* info);
  // Mitre ends past a corner: each vertex there opened into an edge between the support and
  // the end face, its curve attached with the created points.
  int OpenMitreCorners(CflChainInfo* info);

  // Topology (CflSmartSurgery.cpp, CflSmartCutTopology.cpp).
  int ModifyChainTopology(CflChainInfo* info);
  int CollapseCrossEdges(CflCrossInfo* cross);
  int MergeSpringEdges(const AFRList<int>& coedges);
  int UnslitBlendFace(CflSpringInfo* spring);
  int CollapseVertexBlend(CflVblInfo* vbl);
  int SplitDegenerateVertex(CflDegeneracyInfo* degeneracy);
  int OpenCut(CflCutInfo* cut);

  // Geometry (CflSmartGeometry.cpp, CflSmartCutGeometry.cpp).
  int ComputeChainGeometry(CflChainInfo* info);
  int ComputeSpringGeometry(CflSpringInfo* spring, CflChainInfo* info);
  int ComputeCrossGeometry(CflCrossInfo* cross, CflChainInfo* info);
  // A cross whose supports change at both ends: its vertex where the four supports meet, 0
  // when they meet at no one point near it.
  int ComputeDoubleChangeGeometry(CflCrossInfo* cross, CflChainInfo* info);
  int ComputeVertexBlendGeometry(CflVblInfo* vbl, CflChainInfo* info);
  int ComputeCreatedEdgeCurve(CflCreatedEdgeGeom* geom);
  int IntersectEdgeCurve(CflCreatedEdgeGeom* geom);
  int ReintersectEdgeCurve(CflCreatedEdgeGeom* geom);
  int KeepEdgeCurve(CflCreatedEdgeGeom* geom);
  // An edge whose vertex moves to the point: its curve kept when the point lies on it, else
  // made anew where its faces meet.
  int FollowEdgeCurve(CflCreatedEdgeGeom* geom, const FRPosition& point);
  int ComputeVertexPoint(CflCreatedVertexGeom* geom);
  int IntersectVertexPoint(CflCreatedVertexGeom* geom);
  int ProjectVertexPoint(CflCreatedVertexGeom* geom);
  // The sense of the edge's new curve for running from one point to the other, read at the
  // edge's position; 0 when the curve cannot say.
  static int SenseFromTo(CflCreatedEdgeGeom* geom, const FRPosition& from, const FRPosition& to);
  int ComputeCutGeometry(CflCutInfo* cut, CflChainInfo* info);
  int AttachCreatedFaceGeometry(CflCreatedFaceGeom* geom);

  // Attachment and checks (CflSmartAttach.cpp).
  int AttachChainGeometry(CflChainInfo* info);
  int AttachCreatedVertexGeometry(CflCreatedVertexGeom* geom);
  int AttachCreatedEdgeGeometry(CflCreatedEdgeGeom* geom);
  int RemoveZeroLengthEdges(CflChainInfo* info);
  int CheckChainInfo(CflChainInfo* info);
  int CheckCreatedVertices(CflChainInfo* info);
  // 0 when the check of the created vertices is sure to fail once the geometry is attached: a
  // vertex's new point off the curve one of its edges will have. Attaching is the dear step
  // (every face round a change is rebuilt), the forecast a few point tests.
  int ForecastCreatedVertices(CflChainInfo* info);
  // Virtual so that a test can make a check fail where the faces themselves pass.
  virtual int CheckNeighbourFaces(int body);

  // Inputs of the chain or cluster being worked on.
  CflSmartSuppressionControls m_options;
  // Only surfaces that can grow need the box, so it waits for one: until the body first
  // changes, as the faces it is measured over are as they were.
  mutable FRBox m_neighbourBox;
  mutable bool m_boxPending = false;
  AFRList<int> m_boxFaces;
  // The region round the faces as InitChainNeighbourhood found it, valid until the first
  // chain's surgery begins: the analysis of a chain with the same faces reads it.
  AFRList<int> m_initFaces;
  AFRList<int> m_initAdjacentFaces;
  AFRList<int> m_initBoundaryCoedges;
  bool m_initFresh = false;
  AFRList<int> m_featureFaces;
  AFRList<int> m_adjacentFaces;
  // The body's faces at the chain's or cluster's mark, sorted.
  std::vector<int> m_facesBefore;
  // The faces SlitTangentSupports made for the chain being suppressed.
  std::vector<int> m_slitFaces;
  // The failing step's FRCflError row of the chain in hand.
  int m_failureRow = -1;
  int m_takeCliffRings = 0;

 private:
  std::map<const CflChain*, int> m_failures;
  // The corner faces of the chain in hand, as blends between the rim faces, and the rim
  // records they came from.
  std::vector<std::unique_ptr<CflFeature>> m_corners;
  AFRList<CflFeature*> m_cornerOwners;
  std::map<const CflChain*, std::vector<std::pair<CflFeature*, CflFeatureData>>> m_cornersTaken;
};

// 1 when the surfaces of the four faces meet at one point near the given one: the faces of
// two blends' supports round the cross between them, in turn own start, across start, own
// end, across end (the own supports meet along the edge the own blend restores).
FR_API int SupportsMeetAtPoint(const int supports[4], const FRPosition& near, FRPosition& point);

// The points near the given one where the own supports' edge meets each across support
// (supports as for SupportsMeetAtPoint): points[0] on the start one, points[1] on the end one.
FR_API int OwnEdgeMeetsAcross(const int supports[4], const FRPosition& near, FRPosition points[2]);

// 1 when the position lies on the curve of every edge at the vertex.
FR_API int VertexLiesOnEdges(const MOD_VERTEX& vertex, const FRPosition& position);

// The curve the edge runs on once the chain's geometry is attached: the last new curve the
// chain gives it (0 when that one has none), else its own (0 for none).
FR_API int CurveAfterAttach(const CflChainInfo& info, int edge);
