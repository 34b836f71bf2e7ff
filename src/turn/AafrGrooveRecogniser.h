#pragma once

// The groove recogniser of one rotational body. It keeps a working copy of the body placed in
// the profile frame (the turning axis is the X axis, the profile lies in the XY plane with y
// the radius and normal +Z), cuts from it the quarter solid whose planar face on z = 0 is the
// turned profile, builds the AafrProfile of that face, finds candidate groove regions,
// matches groove signatures and the user's turn-profile definitions in them, fills every
// accepted groove into the working copy (so that a groove cut into another's floor is found
// first and the outer one later) and finally splits the profile into end faces, outer and
// inner diameter. The caller's part is never changed but for the part links of its faces,
// removed again when the recogniser ends.
//
// Stages, in the order a run calls them: SetTurningAxis, BuildProfile, PrepareProfile,
// RecognizeUserProfiles, FindGrooveRegions, MatchGrooves, FindProfileSides; every stage
// without a profile does nothing and answers 0. The passes that repeat until nothing more is
// found are capped (kMaxGrooveRounds), so a kernel change that leaves the body as it was
// cannot keep them going. Lengths in metres, angles in degrees where named so; tolerances
// FR_RESABS and FR_KERN_RESABS. One recogniser at a time (the concave-angle rule of vertex
// matching is process-wide while a match pass runs).

#include "base/containers/AFRList.h"
#include "base/containers/AFR_Lin_List.h"
#include "base/containers/FRMap.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRTransf.h"
#include "base/geometry/FRVector.h"
#include "modeler/handles/MDLEntity.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"
#include "turn/FRTurnProfileDef.h"

#include <cstdio>
#include <string>
#include <vector>

class AAFRMillTurn;
struct AafrOuterRevolveOutline;
class AafrEdge;
class AafrEntity;
class AafrFeature;
class AafrProfile;
class AafrSignature;
class AafrVertex;
class FRProfileSegment;
class TfrEdgeElement;
class TfrVertex;

// The recogniser's options; the turning driver fills them from its turning options.
struct AafrTurnControls {
  // Largest radius of a profile arc taken as a fillet (metres).
  double maximumFilletRadius = 0.01;
  // 0: a virtual groove is never filled, so never accepted.
  int allowVirtualGrooves = 1;
  // Runs the "Generic Groove" pass.
  int genericGrooveRecognition = 1;
  // A line shorter than this ratio of the profile's longest edge may be a chamfer.
  double chamferToGrooveDepthRatio = 0.1;
  // 0: a groove whose floor carries two grooves is refused.
  int allowGrooveWithMultipleChildren = 1;
  int allowOnlyFourtyFiveDegreeChamfers = 0;
  // Each limit counts only with its check flag set.
  int grooveMaxBaseWidthCheck = 0;
  double grooveMaxBaseWidth = 0.0;
  int grooveMaxBaseWidthIDCheck = 0;
  double grooveMaxBaseWidthID = 0.0;
  int grooveMaxBaseWidthODCheck = 0;
  double grooveMaxBaseWidthOD = 0.0;
  int faceGrooveMaxBaseWidthCheck = 0;
  double faceGrooveMaxBaseWidth = 0.0;
  int grooveLeadAngleCheck = 0;
  double grooveLeadAngle = 0.0;  // degrees
  int veeGrooveRecognition = 0;
  double veeGrooveMaxAngle = 60.0;  // degrees
  int contourGrooveRecognition = 1;
  // The turn-profile definition file; empty for none.
  std::string profileDefinitionPath;
  int radiusGrooveRecognition = 0;
  int doveTailGrooveRecognition = 0;

  // A null text clears the path.
  void SetProfileDefinitionPath(const char* path) { profileDefinitionPath = path ? path : ""; }
};

// What a region tells the turn-body builder of itself.
struct TurnRegionValues {
  int index = 0;
  int endRegion = 0;
  int count = 0;
};

// How the turn body is built: first makes the builder correct the profile by the region's
// outer revolve profile, further takes faces that are not turned into the profile, revolve
// merges the outer revolve profile's steps below the two tolerances (metres).
struct TurnBodyOptions {
  int first = 0;
  int further = 0;
  int revolve = 0;
  double firstTolerance = 0.002;
  double secondTolerance = 0.001;
};

class AafrGrooveRecogniser {
 public:
  // Accepted grooves a region may give before its search stops, and rounds of a user
  // profile's search: each accepted groove fills the body, so a real part never comes near.
  static constexpr int kMaxGrooveRounds = 10000;

  explicit AafrGrooveRecogniser(const MOD_BODY& body);
  AafrGrooveRecogniser(const AafrGrooveRecogniser&) = delete;
  AafrGrooveRecogniser& operator=(const AafrGrooveRecogniser&) = delete;
  // Deletes the profile and every entity taken out of it, the edge elements, the turn body,
  // the quarter solid (unless released) and the part and face links the recogniser made.
  virtual ~AafrGrooveRecogniser();

  // Profile frame and turned profile.
  int SetTurningAxis(const FRPosition& point, const FRUnitVector& axis,
                     const FRUnitVector& reference);
  int SetTurningAxisFromCylinder(const MOD_FACE& face);
  int SetTurningAxisFromFaces(const MOD_FACE& first, const MOD_FACE& second);
  // The first plane face of the body whose normal is +Z; empty when none.
  static MOD_FACE FindProfileFace(const MOD_BODY& body);
  int BuildProfile();
  int PrepareProfile();
  int CreateEdgeElements();
  void AttachEdgeElements();
  // The caller owns the element.
  TfrEdgeElement* MakeEdgeElement(AafrEdge* edge) const;

  // Candidate groove regions (AafrFeature runs owned by the caller's list).
  int FindGrooveRegions(AFR_Lin_List& regions);
  int CollectGrooveRegions(AFR_Lin_List& regions);
  int CollectConcaveRuns(AFR_Lin_List& regions);
  int CollectConcaveArcs(AFR_Lin_List& regions);
  int MergeGrooveRegions(AFR_Lin_List& regions);
  int ExtendRegionForward(AFR_Lin_List& regions, int index);
  int ExtendRegionBackward(AFR_Lin_List& regions, int& index);

  // Signature matching: accepted grooves are pushed onto grooves (the caller's from then).
  int MatchGrooves(AFR_Lin_List& regions, AFR_Lin_List& grooves);
  int MatchSignatures(AFR_Lin_List& regions, AFR_Lin_List& grooves, int& proceed, int genericPass);
  AafrFeature* MatchSignatureInRegion(AafrFeature* region, AafrSignature* signature, int& start,
                                      int& end);
  void AssignParents(AFR_Lin_List& grooves);
  void CollectParentCandidates(AafrFeature* groove, AFR_Lin_List& grooves,
                               AFR_Lin_List& candidates);

  // Acceptance checks: the Reject tests answer 1 to refuse, the Check tests 1 to accept.
  // AcceptMatch runs the whole sequence (start and end move by a chamfer trim).
  int AcceptMatch(AafrFeature* match, int generic, int& start, int& end);
  int RejectGenericGroove(AafrFeature* match);
  int RejectInterruptedBottom(AafrFeature* match);
  int CheckFaceMap(AafrFeature* match);
  int CheckMaxBaseWidth(AafrFeature* match);
  int CheckLeadAngle(AafrFeature* match);
  int CheckVeeGrooveAngle(AafrFeature* match);
  int CheckRadiusGrooveArc(AafrFeature* match);
  int CheckDoveTailSymmetry(AafrFeature* match);
  void SetBoundaryEdgeElements(AafrFeature* match);

  // Filling and commit.
  int FillGroove(AafrFeature* groove);
  void RecordBoundaryElements(AafrFeature* groove);
  MOD_BODY MakeArcClosedSheet(AafrFeature* groove);
  MOD_BODY MakeContourGrooveSheet(AafrFeature* groove);
  MOD_BODY MakeVeeGrooveSheet(AafrFeature* groove);
  int CommitGroove(AafrFeature* region, int start, AafrFeature* groove, AFR_Lin_List& regions);
  int TransferFaceLinks(AafrFeature* groove, MOD_BODY grooveBody);
  int SpliceProfile(AafrFeature* region, int start, int count);
  void ResetFaceLinks(MOD_BODY body);

  // Profile sides (features of category 1 appended to the list).
  int FindProfileSides(AFR_Lin_List& features);
  void SplitCurvedEnds();
  void SplitRightEnd(AafrVertex* v);
  void SplitLeftEnd(AafrVertex* v);
  int FindEndFaces(AFR_Lin_List& features);
  int MakeOuterDiameterFeature(AFR_Lin_List& features);
  int MakeInnerDiameterFeatures(AFR_Lin_List& features);

  // User turn profiles.
  // Reads the file of controls.profileDefinitionPath; the count of the list afterwards.
  int ReadTurnProfileDefinitions(AFRList<FRTurnProfileDef*>& defs);
  // The faults the last read found in the definition file, each with its line.
  const std::vector<fr::turn::TurnProfileProblem>& GetProfileDefinitionProblems() const {
    return profileProblems;
  }
  void RecognizeUserProfiles(AFR_Lin_List& features);
  int MirrorProfileDefinition(FRTurnProfileDef* def);
  void MatchUserProfile(FRTurnProfileDef* def, AFR_Lin_List& features);
  AafrFeature* FindUserProfileMatch(FRTurnProfileDef* def);
  int SegmentMatchesEdge(const AafrEdge* edge, const FRGenericProfileSegmentDef* segment) const;
  int SegmentSizeMatches(const AafrEdge* edge, const FRGenericProfileSegmentDef* segment) const;
  int SegmentShapeMatches(const AafrEdge* edge, const FRGenericProfileSegmentDef* segment) const;
  void AddTrimVertex(const FRGenericProfileSegmentDef* segment, AafrEdge* edge,
                     AFRList<TfrVertex*>& trims) const;
  void ClearTrimVertices(AFRList<TfrVertex*>& trims) const;
  int BuildFeatureProfileSegments(AafrFeature* candidate) const;
  int SplitUserProfile(AafrFeature* candidate, AFR_Lin_List& pieces);
  static int ClassifyPointToAxialLine(const FRPosition& p, const FRPosition& origin,
                                      const FRUnitVector& direction);
  static int ClassifyEdgeToAxialLine(const AafrEdge* edge, const FRPosition& origin,
                                     const FRUnitVector& direction);
  void SetPieceReferencePoint(AafrFeature* piece);

  // Groove names, reference walls and edge elements.
  int SetGrooveTypeFromName(AafrFeature* groove);
  void SetReferenceWall(AafrFeature* groove);
  void CollectEdgeElements(AFR_Lin_List& features);
  void CollectFeatureEdgeElements(AafrFeature* feature);

  // The turn body of the part about the axis through p, from the region's faces when given:
  // the solid in out (the caller's); the recogniser keeps the turn sheet, the face map, the
  // face groups and the turn faces. 1 when a turn body was built; out untouched otherwise.
  int ComputeTurnBody(const FRPosition& p, const FRUnitVector& a, MOD_BODY& out,
                      const AFRList<int>* faces, const TurnRegionValues* region,
                      const TurnBodyOptions& options);
  int BuildTurnBodyFromFaces(const AFRList<int>& faces, const FRPosition& p, const FRUnitVector& a,
                             MOD_BODY& out, const TurnRegionValues* region);
  // From the turning face, on the given axis or else its own.
  // An outline of the faces already made about the axis may be given for the build to take
  // (its sheet goes either way).
  int BuildTurnBodyFromFace(const MOD_FACE& face, MOD_BODY& out, const AFRList<int>* faces,
                            const TurnBodyOptions& options, const FRUnitVector* a,
                            const TurnRegionValues* region,
                            AafrOuterRevolveOutline* outline = nullptr);
  // A copy of the turn sheet, the caller's.
  MOD_BODY GetTurnBodyCopy() const;
  void GetTurnFaceGroups(FRMap<int, AFRList<int>>& groups) const { groups = turnFaceGroups; }
  void GetTurnFaces(AFRList<int>& faces) const;
  // New segments, the caller's.
  void GetTurnProfileCopy(AFRList<FRProfileSegment*>& segments) const;
  static void DetachHcsLinks(const MOD_BODY& of);
  static void DetachPartLinks(const MOD_BODY& of);

  // The session's "KOR_AFR_MAXFEAT_ATTRIBUTE" definition, made once from any entity; removed
  // by the end of a turning session.
  static void DefineMaxFeatureAttribute(const MOD_ENT& entity);
  static void RemoveMaxFeatureAttribute();

  // Accessors.
  AafrTurnControls* GetControls() { return &controls; }
  void SetChamferTrimRatio(double r) { chamferTrimRatio = r; }
  void SetConcaveAngleForGrooveSignatures(double degrees) {
    concaveAngleForGrooveSignatures = degrees;
  }
  FRTransf GetTransform() const { return fromProfile; }
  FRTransf GetToProfile() const { return toProfile; }
  void SetFaceMap(const FRMap<int, int>& map) { faceMap = map; }
  void GetFaceMap(FRMap<int, int>& map) const { map = faceMap; }
  void SetExcludedFaces(const AFRList<int>& faces);
  void GetFaceElementMap(FRMap<int, TfrEdgeElement*>& map) const { map = faceElementMap; }
  // The same map under the name the turn feature mapper reads it by.
  void GetEdgeElementMap(FRMap<int, TfrEdgeElement*>& map) const { GetFaceElementMap(map); }
  // The caller's part, the working copy in the profile frame, the quarter solid.
  const MOD_BODY& GetPartBody() const { return body; }
  const MOD_BODY& GetBody() const { return workBody; }
  const MOD_BODY& GetProfileBody() const { return profileBody; }
  // The quarter solid is the caller's from now on.
  MOD_BODY ReleaseProfileBody();
  AafrProfile* GetProfile() const { return profile; }
  AafrVertex* GetRightEndVertex() const { return rightEndVertex; }
  AafrVertex* GetLeftEndVertex() const { return leftEndVertex; }
  AafrVertex* GetRightFaceEndVertex() const { return rightFaceEndVertex; }
  AafrVertex* GetLeftFaceEndVertex() const { return leftFaceEndVertex; }

 private:
  // The working copy of the part, made at the first need.
  void MakeWorkBody();
  // The quarter solid of a body in the profile frame: z <= 0, y >= 0; empty unless each
  // cut leaves exactly one piece. The body is not changed; every other piece is deleted.
  MOD_BODY CutQuarter(const MOD_BODY& from) const;
  // Points the profile's edges at the coedges of the face's outer loop that run between the
  // same points (those of the old profile face that the new one keeps): 1, or 0 without a
  // profile or a loop.
  int MoveProfileToFace(const MOD_FACE& face);
  // The quarter of the groove just filled, beyond the profile's solid; empty on failure.
  // turned: the quarter the fill turned from the profile, when it made one.
  MOD_BODY GrooveQuarter(bool turned);
  // Removes the entity from the profile and keeps it alive until the recogniser ends.
  void Discard(AafrEntity* entity);
  // The new entities for the coedges from after cs up to ce (at most limit of them), linked
  // between prev and last; their edges get edge elements of their own.
  void BuildSpliceEntities(const MOD_COEDGE& cs, const MOD_COEDGE& ce, int limit, AafrVertex* prev,
                           AafrVertex* last, AFR_Lin_List& made);
  int AcceptUserPiece(AafrFeature* piece);
  // The builder's turn body into out; its sheet, maps and free faces into the recogniser.
  void TakeBuilderResults(AAFRMillTurn& builder, MOD_BODY& out);

  // Inputs.
  MOD_BODY body;
  // Working state.
  MOD_BODY workBody;
  MOD_BODY profileBody;
  AafrProfile* profile = nullptr;
  FRTransf toProfile;
  FRTransf fromProfile;
  AafrTurnControls controls;
  AFRList<FRProfileSegment*> turnProfile;
  AafrVertex* leftFaceEndVertex = nullptr;
  AafrVertex* rightFaceEndVertex = nullptr;
  AafrVertex* leftEndVertex = nullptr;
  AafrVertex* rightEndVertex = nullptr;
  FRMap<int, int> faceMap;
  MOD_BODY turnBody;
  // A copy of the ring the last fill united with the working copy, and that ring's quarter.
  MOD_BODY fillRing;
  MOD_BODY fillQuarter;
  double chamferTrimRatio = 1.0;
  double concaveAngleForGrooveSignatures = 0.0;
  FRMap<int, TfrEdgeElement*> faceElementMap;
  int lastGrooveVirtual = 0;
  AFRList<TfrEdgeElement*> afterGrooveElements;
  AFRList<TfrEdgeElement*> beforeGrooveElements;
  AFRList<TfrEdgeElement*> createdElements;
  FRMap<int, AFRList<int>> turnFaceGroups;
  AFRList<int> turnFaces;
  AFRList<int> excludedFaces;
  // Entities taken out of the profile, alive while regions and grooves may point at them.
  AFR_Lin_List discardedEntities;
  std::vector<fr::turn::TurnProfileProblem> profileProblems;
};
