#pragma once

// The turn profile builder of one rotational region. Given a turning axis, a reference
// position on it and a seed face of revolution, it gathers the faces turned about the axis,
// sketches their profile in a half-plane through the axis, orders and closes the profile,
// makes the planar turn sheet body from it (optionally corrected against the region's outer
// revolve profile) and spins that into the turn body; it maps turn-body faces to the part
// faces behind them. The second way in builds from a region's face list instead.
//
// The turning recogniser makes one on its stack: construct, SetAxis and
// SetReferencePosition, the flags, CollectTurnFaces with the seed, PruneEndFaces (and
// PruneInnerLoopFaces without a permitted set), BuildTurnProfile, CopyProfileSegments, then
// the getters; or BuildFromFaceList and the getters. The axis and reference position are
// class-wide: constructing a builder resets them, so one builder is in use at a time.
//
// Ownership: the builder owns its profile segments (whichever list holds them) and its turn
// sheet body, and deletes them; the turn body it builds is not deleted: GetTurnBody hands it
// over. Every other kernel entity it makes for its own use is deleted before the step that
// made it returns. The builder asks the turning callback (TfrNotifyCallBack) codes 18, 19
// (the face tag in the data word), 23, 24 and 25 and stops with 0 on a 0 answer. Lengths in
// metres; FR_RESABS tells positions and radii apart, FR_KERN_RESABS joints, feet and
// stations.

#include "base/containers/AFRList.h"
#include "base/containers/AFR_Lin_List.h"
#include "base/containers/FRMap.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRTransf.h"
#include "base/geometry/FRVector.h"
#include "features/FRProfileSegment.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"

#include <map>

class FRHoleFeature;

// A chain of profile segments (not owned) with the ends of its first and last segments.
class AafrSegmentChain : public AFRList<FRProfileSegment*> {
 public:
  AafrSegmentChain() = default;
  AafrSegmentChain(const AafrSegmentChain& other) = default;
  AafrSegmentChain& operator=(const AafrSegmentChain& other) = default;

  // Adds the segment at the end (once) and updates the ends and the closed flag.
  void Append(FRProfileSegment* segment);
  // Inserts the segment at the front and updates the ends and the closed flag.
  void Prepend(FRProfileSegment* segment);
  // Removes the segment; the ends follow when it was the first or the last. An emptied
  // chain keeps its ends.
  void Remove(FRProfileSegment* segment);
  // With more than two segments: 1 (and closed) when an end of the first segment meets an
  // end of the last (FR_RESABS); 0 otherwise, the flag unchanged. With two or fewer the flag
  // becomes 0.
  int UpdateClosed();
  int IsClosed() const { return m_closed; }
  const FRPosition& FirstEndA() const { return m_firstA; }
  const FRPosition& FirstEndB() const { return m_firstB; }
  const FRPosition& LastEndA() const { return m_lastA; }
  const FRPosition& LastEndB() const { return m_lastB; }

 private:
  FRPosition m_firstA, m_firstB, m_lastA, m_lastB;
  int m_closed = 0;
};

// 1 when the segment's curve crosses the curve of a segment of the list at a point inside
// both (more than FR_RESABS from every end).
int SegmentCrossesProfile(FRProfileSegment* segment, const AFRList<FRProfileSegment*>& list);

// Sort callbacks for AFRList::qsort (pivot first; 1 or -1, never 0), ascending by the axial
// coordinate or the radius about the builder's axis; entries within FR_RESABS keep no
// particular order.
int ComparePositionsAlongAxis(const FRPosition& first, const FRPosition& second);
int ComparePositionsByRadius(const FRPosition& first, const FRPosition& second);
int CompareFacesAlongAxis(int first, int second);
int CompareCoedgesAlongAxis(int first, int second);
int CompareCoedgesByRadius(int first, int second);

// An outer revolve profile of a face list, made about an axis and reference position with
// the refined mode and tolerances given. The outer revolve correction takes it when it
// would make the same one (same faces in the same order, same axis, position and
// tolerances) rather than make it again.
struct AafrOuterRevolveOutline {
  AFRList<int> faces;
  double axis[3] = {0.0, 0.0, 0.0};
  double reference[3] = {0.0, 0.0, 0.0};
  int refined = 0;
  double minStepLength = 0.0;
  double minStepHeight = 0.0;
  int sheet = 0;
  FRMap<int, int> edgeMap;
  AFRList<int> envelope;
};

class AAFRMillTurn {
 public:
  using Profile = AFRList<FRProfileSegment*>;

  // Resets the class-wide axis and reference position to zero.
  AAFRMillTurn();
  AAFRMillTurn(const AAFRMillTurn&) = delete;
  AAFRMillTurn& operator=(const AAFRMillTurn&) = delete;
  // Deletes the profile segments, the turn sheet body and the profile plane sheet; the turn
  // body stays.
  virtual ~AAFRMillTurn();

  // ---- Configuration ----
  static void SetAxis(const double axis[3]);
  static void GetAxis(FRUnitVector& axis);
  static void SetReferencePosition(const double position[3]);
  static FRUnitVector Axis();
  static FRPosition ReferencePosition();
  void SetRestrictToFacesFlag(int flag) { m_restrictToFaces = flag; }
  // The text is kept for the caller and never read.
  void SetProfileModes(int modeA, const char* text, int modeB);
  void SetOuterProfileFlag(int flag) { m_outerProfile = flag; }
  void SetNonTurnFacesFlag(int flag) { m_nonTurnFaces = flag; }
  void SetOuterRevolveTolerances(int refined, double minStepLength, double minStepHeight);
  // The sheet is the builder's from here (deleted with it when not taken).
  void ShareOuterRevolveProfile(const AafrOuterRevolveOutline& profile);

  // ---- Gathering (from a seed face) ----
  void CollectTurnFaces(const MOD_FACE& seed, const AFRList<int>* permitted);
  int GetAdjacentTurnFaces(const MOD_FACE& face, AFRList<int>& found,
                           const AFRList<int>* permitted);
  int IsFaceAboutAxis(const MOD_FACE& face);
  int HoleBreaksTurnSurface(const FRHoleFeature& hole);
  void CollectInnerLoopFaces(const MOD_FACE& face, const AFRList<int>& permitted,
                             AFRList<int>& out);
  int CollectNonTurnCandidates();

  // ---- Pruning ----
  void PruneEndFaces();
  void PruneInnerLoopFaces();
  int IsSingleCircleContact(const MOD_FACE& face, const AFRList<int>& coedges);

  // ---- The build ----
  // 1 when the turn body exists.
  int BuildTurnProfile();
  // Appends a new segment (with its own curve copy) per turn-profile segment; the caller's.
  void CopyProfileSegments(Profile& out);
  void CopyProfileCurves();
  void GetAxisAlignmentTransforms(const FRPosition& position, const FRVector& direction,
                                  const FRVector& second, FRTransf& forward, FRTransf& back);
  int IsCurveCoaxialCircle(const MOD_CURVE& curve, double* radius, double* position);
  // 1 when the turn body exists (0 also when the outer revolve profile failed).
  int BuildFromFaceList(const AFRList<int>& faces);

  // ---- Results ----
  // Hands the turn body over (no copy); the builder will not delete it.
  MOD_BODY GetTurnBody();
  // A new copy of the turn sheet body, the caller's.
  void GetTurnSheetBody(MOD_BODY& out);
  void GetTurnBodyFaceMap(FRMap<int, int>& out);
  void GetMergedFaceMap(FRMap<int, AFRList<int>>& out);
  void GetFreeTurnBodyFaces(AFRList<int>& out);

  // ---- Face limits and the sketch ----
  void BuildFaceLimits(AFR_Lin_List& out, const AFRList<int>& faces);
  void CollectInternalTurnFaces(const AFRList<int>& candidates, AFRList<int>& out);
  void AddPlanarFaceLimits(const MOD_FACE& face, AFRList<int>& coedges, AFR_Lin_List& out);
  void AddConeFaceLimits(const MOD_FACE& face, const FRPosition* start, const FRPosition* end,
                         const AFRList<int>& coedges, AFR_Lin_List& out);
  void GetSphereFaceLimits(const MOD_FACE& face, int& startEdge, int& endEdge, FRPosition& start,
                           FRPosition& end);
  void GetPlanarCrossingCoedges(const MOD_FACE& face, AFRList<int>& out);
  void TrimCrossingCoedges(AFRList<int>& coedges, int& inner, int& outer);
  void GetExtremeCircleCoedges(const MOD_FACE& face, double& largest, int& largestCoedge,
                               double& smallest, int& smallestCoedge);
  // Where a crossing of the planar face could end on a bore instead of on the axis: of the
  // axially sorted faces, the nearest one behind the face's normal (below it along the axis
  // when the normal points along the axis, above it otherwise), at the middle of its coedge
  // nearest the axis. 1 with the point when there is one. The limits keep ending on the axis.
  int FindBoreLimit(const MOD_FACE& planar, const AFRList<int>& sortedFaces, FRPosition& limit);
  // The middle of the face's outer-loop (inner-loop) coedge of least radius: 1 when found.
  int GetExtremeOuterCoedgeMidpoint(const MOD_FACE& face, FRPosition& middle);
  int GetExtremeInnerCoedgeMidpoint(const MOD_FACE& face, FRPosition& middle);
  int SketchTurnProfile(const MOD_BODY& sheet);
  int SketchNonTurnProfile(const MOD_BODY& sheet);
  void RemoveDuplicateSegments();
  void DeleteFaceInfoList(AFR_Lin_List& records);
  void CorrectToroidalArcSides(const MOD_BODY& sheet);

  // ---- Boundary coedges and limits of turned faces ----
  void OrderConeFaceCoedges(const MOD_FACE& face, FRPosition*& lowExtra, FRPosition*& highExtra,
                            AFRList<int>& out);
  void CollectProfileCoedges(const MOD_FACE& face, AFRList<int>& out);
  FRPosition LowerAxialEnd(const FRPosition& p, const FRPosition& q);
  void FindEndCoedges(AFRList<int>& coedges, int& first, int& last, const FRUnitVector& direction,
                      const FRPosition& lower, const FRPosition& upper);
  void KeepOutermostPairs(const MOD_FACE& face, AFRList<int>& coedges,
                          const FRUnitVector& direction);
  void KeepSideChangeCoedges(AFRList<int>& coedges);
  void GetRevolvedFaceLimits(const MOD_FACE& face, int& edge1, int& edge2, FRPosition& point1,
                             FRPosition& point2);
  void GetToroidalFaceLimits(const MOD_FACE& face, int& edge1, int& edge2, FRPosition& point1,
                             FRPosition& point2);
  int GroupEndCoedges(const AFRList<int>& coedges, const FRUnitVector& axis,
                      const FRPosition& point, AFRList<int>& group1, AFRList<int>& group2,
                      FRPosition& foot1, FRPosition& foot2, double* distance, int mode);
  int FindFarthestCoedge(int coedge, const AFRList<int>& coedges, const FRUnitVector& axis,
                         const FRPosition& point, double& distance, FRPosition* middle);

  // ---- Ordering and closing (permitted face set) ----
  void OrderRestrictedProfile(const FRUnitVector& normal);
  void MoveOuterSegmentToFront(Profile& profile);
  void RemoveDanglingSegments(Profile& profile);
  int IsProfileClosed(const Profile& profile);
  int CloseOpenProfile(Profile& profile);
  int ChooseClosingMethod(const Profile& profile);
  void GetProfileAxialExtent(const Profile& profile, FRPosition& low, FRPosition& high);
  int CompareProfileEnds(const FRPosition& start, const FRPosition& end, const FRPosition& low,
                         const FRPosition& high);
  int CloseProfileToAxis(Profile& profile);
  void CloseProfileOutward(Profile& profile);
  int AddOutwardClosure(Profile& profile, double radius);
  void TrimRadialEndSegments(Profile& profile, int sense);
  int IsRadialEndSegment(FRProfileSegment* segment, int sense, int end);
  int IsRadialLineSegment(FRProfileSegment* segment);
  void RemoveIsolatedSegments();

  // ---- Chains of a profile (offered beside the walk; no build step uses them) ----
  // Of the loops, a copy of the one with the most segments; among as many, the one whose
  // sheet (made from copies of its segments) has the largest area above FR_RESABS. The
  // segments stay the caller's; out is emptied first.
  void SelectLargestProfileLoop(Profile& out, const AFRList<Profile*>& loops,
                                const FRUnitVector& normal);
  // Groups the profile's segments into chains joined end to end; where a segment meets a
  // chain at the joint of its first (last) two segments, the chain branches into two. The
  // chains are new and the caller's to delete; they do not own their segments.
  void BuildSegmentChains(const Profile& profile, AFRList<AafrSegmentChain*>& chains);
  // 1 when the segment joined the chain (or branched it into new chains of the list).
  int ExtendSegmentChain(FRProfileSegment* segment, AafrSegmentChain* chain,
                         AFRList<AafrSegmentChain*>& chains);
  int ExtendChainAtStart(FRProfileSegment* segment, AafrSegmentChain* chain,
                         AFRList<AafrSegmentChain*>& chains);
  int ExtendChainAtEnd(FRProfileSegment* segment, AafrSegmentChain* chain,
                       AFRList<AafrSegmentChain*>& chains);
  // The point where the segment meets the chain segment: 1 and the point, else 0.
  int GetChainJoinPosition(FRProfileSegment* segment, FRProfileSegment* chainSegment,
                           FRPosition& join);
  int SegmentTouchesPosition(FRProfileSegment* segment, const FRPosition& position);

  // ---- Chaining by walk ----
  Profile ChainProfileByWalk();
  FRProfileSegment* SelectSeedSegment();
  int IsOutermostSegment(FRProfileSegment* segment);
  int ExtendChain(Profile& chain);
  void FindSegmentsAtPoint(FRProfileSegment* from, const FRPosition& point, Profile& out);
  void ReduceOverlappingCandidates(Profile& candidates);
  void ClassifyTurn(FRProfileSegment* from, FRProfileSegment* candidate, const FRPosition& point,
                    int& turn, double& angle);
  int AcceptCandidate(FRProfileSegment* from, FRProfileSegment* candidate, const FRPosition& point,
                      int turn, double angle);
  double SegmentLength(FRProfileSegment* segment);
  void OrientSegmentCurve(FRProfileSegment* segment);
  int SegmentsOverlap(FRProfileSegment* a, FRProfileSegment* b);
  int IsPointOnSegment(FRProfileSegment* segment, const FRPosition& point);

  // ---- The non-turn profile ----
  int RemoveRepeatedSegments(Profile& list);
  int DropOuterNonTurnSegments(Profile& list);
  int MergeNonTurnProfile(Profile& turn, Profile& nonTurn);
  void DeleteSegments(Profile& list);
  int BridgeProfiles(Profile& turn, Profile& nonTurn, Profile& bridges);
  int GetFreeEnd(const Profile& list, int index, FRPosition& out);
  int BridgeSegments(FRProfileSegment* from, const FRPosition& point, FRProfileSegment* to,
                     Profile& bridges, FRPosition& next);

  // ---- The merged-face map ----
  void ComputeMergedFaceMap();
  void CollectSegmentsInAxialRange(const Profile& list, const FRPosition& start,
                                   const FRPosition& end, Profile& out);

  // ---- Outer revolve correction and the face-list way in ----
  void ApplyOuterRevolveProfile();
  // 1 when the shared outer revolve profile is the one the correction would make; its sheet,
  // edge map and envelope faces are then handed over.
  int TakeSharedOuterProfile(const AFRList<int>& faces, int& sheet, FRMap<int, int>& map,
                             AFRList<int>& envelope);
  void CollectMappedKeys(FRMap<int, int> map, const AFRList<int>& values, AFRList<int>& out);
  void AlignSheetToProfilePlane(int body);
  void MergeOuterProfileSheets(int ownSheet, int regionSheet, const AFRList<int>& envelopeEdges);
  void GetSheetDirections(int body, FRUnitVector& radial, FRUnitVector& normal);
  int TouchesEdgeList(const MOD_BODY& body, const AFRList<int>& edges);
  void FindTouchingPiece(MOD_BODY& out, const MOD_BODY& body, const MODENT_LIST& pieces);
  int HasClosingSegmentOnEdge(const MOD_BODY& body);
  void DeleteBodyList(MODENT_LIST& bodies);
  MOD_FACE FindInnerCoaxialFace(const AFRList<int>& faces, const FRPosition& position,
                                const FRUnitVector& axis);
  int BuildBoreProfileSheet(int startCoedge, int outerSheet, FRMap<int, int>& map, int boreFace,
                            const AFRList<int>& faces);
  int JoinOuterRevolveProfile(int startCoedge, FRMap<int, int>& map);
  void CollectOuterProfileSegments(int startCoedge, FRMap<int, int>& map, Profile& out);

  // ---- Turn body and profile plane sheet ----
  MOD_BODY MakeProfilePlaneSheet(const FRPosition& point, const FRUnitVector& normal);
  FRProfileSegment* MakeSegmentFromCoedge(int coedge);
  int MakeTurnBody(const MOD_BODY& sheet, MOD_BODY& out);
  void MapTurnBodyFaces();
  FRProfileSegment* FindSegmentOfTurnBodyFace(const MOD_FACE& face);
  void CollectFreeTurnBodyFaces();

  // ---- Read access for tests and the recogniser ----
  const AFRList<int>& TurnFaces() const { return m_turnFaces; }
  const AFRList<int>& TurnEdges() const { return m_turnEdges; }
  const AFRList<int>& RejectedFaces() const { return m_rejectedFaces; }
  const AFRList<int>& NonTurnFaceList() const { return m_nonTurnFaceList; }
  const AFRList<int>& NonTurnEdgeList() const { return m_nonTurnEdgeList; }
  Profile* TurnProfile() const { return m_turnProfile; }
  const FRMap<FRProfileSegment*, int>& SegmentFaceMap() const { return m_segmentFaceMap; }
  const FRMap<FRProfileSegment*, int>& SecondSegmentFaceMap() const {
    return m_secondSegmentFaceMap;
  }
  const FRUnitVector& RadialDirection() const { return m_radialDirection; }
  void SetRadialDirection(const FRUnitVector& direction) { m_radialDirection = direction; }

  // Profile segments the builder owns from now on (deleted at its end): a test's or a
  // caller's hand-made profile.
  void TakeTurnProfile(Profile* profile);

  // Geometry about the axis.
  static FRPosition Foot(const FRPosition& position);
  static double Radius(const FRPosition& position);
  static double AxialCoordinate(const FRPosition& position);

 private:
  // The turn faces (and the marker) without the face.
  void RemoveTurnFace(int face);
  // The turn profile becomes the segments in this order; segments it held that are not in
  // the order stay the builder's (the full segment list).
  void SetTurnProfileOrder(const Profile& order);
  void AddToFullList(FRProfileSegment* segment);
  // The face behind a segment and its radial side (Part-wide rule of the ordering).
  int SegmentRadialSide(FRProfileSegment* segment);
  FRProfileSegment* NewLineSegment(const FRPosition& from, const FRPosition& to);

  // Fields.
  AFRList<int> m_turnFaces;
  AFRList<int> m_turnEdges;
  MOD_BODY m_turnBody;
  MOD_BODY m_turnSheet;
  Profile* m_turnProfile = nullptr;
  Profile m_workingSegments;
  int m_restrictToFaces = 0;
  const char* m_callerText = nullptr;
  int m_modeA = 0;
  int m_modeB = 0;
  FRMap<int, int> m_turnBodyFaceMap;
  FRUnitVector m_radialDirection;
  FRMap<FRProfileSegment*, int> m_segmentFaceMap;
  AFRList<int> m_permittedFaces;
  AFRList<int> m_axiallySortedFaces;
  FRMap<int, AFRList<int>> m_mergedFaceMap;
  int m_mergedFaceMapReady = 0;
  FRMap<int, FRProfileSegment*> m_faceSegmentMap;
  Profile m_fullSegments;
  int m_outerProfile = 0;
  AFRList<int> m_freeTurnBodyFaces;
  FRMap<FRProfileSegment*, int> m_secondSegmentFaceMap;
  int m_nonTurnFaces = 0;
  AFRList<int> m_nonTurnFaceList;
  AFRList<int> m_nonTurnEdgeList;
  AFRList<int> m_rejectedFaces;
  // The take flag of each face met while gathering: a face next to several turned faces is
  // looked at once (its hole recognition is the gathering's main cost).
  FRMap<int, int> m_takeFlags;
  // The sample point of each end plane met while gathering, kept with the take flags: a plane
  // next to several turned faces is searched once.
  std::map<int, FRPosition> m_planeSamples;
  Profile* m_nonTurnProfile = nullptr;
  FRMap<FRProfileSegment*, int> m_nonTurnSegmentFaceMap;
  int m_outerRevolveRefined = 0;
  AafrOuterRevolveOutline m_sharedOuter;
  double m_minStepLength = 0.002;
  double m_minStepHeight = 0.001;
  // Segments placed in a chain, and segments a chain branched at, during BuildSegmentChains.
  Profile m_chainedSegments;
  Profile m_branchedSegments;
  FRUnitVector m_walkNormal;
  FRUnitVector m_radialReference;
  // The sheet the turn faces were cut with, kept to the builder's end.
  MOD_BODY m_planeSheet;
};
