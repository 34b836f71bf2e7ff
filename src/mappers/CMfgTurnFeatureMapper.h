#pragma once

// The turning mapper of the mill-turn process. For each mill-turn region it builds the
// region's turn body, runs turning recognition on it and converts the recognised grooves,
// profiles and user profiles into the public turning features (elements, end profiles,
// grooves, stepped grooves, groove profiles, uniform groove clusters, left and right faces,
// lock and spherical seats, user turn profiles), whose faces it finally puts back onto the
// original body through the mapper context.
//
// After Map the process reads the axis, reference position, location profiles and path
// profiles of the last region mapped; the segments stay the mapper's.

#include "base/containers/AFRList.h"
#include "base/containers/CMfgList.h"
#include "base/containers/FRMap.h"
#include "base/geometry/FRBox.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRUnitVector.h"
#include "features/MfgFeatureType.h"
#include "mappers/CMfgModuleMapper.h"

#include <map>
#include <string>
#include <vector>

class AFR_Lin_List;
class CflFeature;
class CMfgFeature;
class CMfgMapperContext;
class CMfgMillTurnRegion;
class CMfgObject;
class CMfgTurnFeature;
class FRProfileSegment;
class FRTransf;
class TfrEdge;
class TfrEdgeElem;
class TfrFeature;
class TfrTurnOptions;
using TfrTurnControls = TfrTurnOptions;
class TfrTurnRecogniser;

class CMfgTurnFeatureMapper : public CMfgModuleMapper {
 public:
  CMfgTurnFeatureMapper();
  CMfgTurnFeatureMapper(const CMfgTurnFeatureMapper&) = delete;
  CMfgTurnFeatureMapper& operator=(const CMfgTurnFeatureMapper&) = delete;
  // Deletes the suppressed blends, the location-profile and the path-profile segments.
  ~CMfgTurnFeatureMapper() override;

  // 1 when at least one turning feature was converted over all regions, else 0 (also for a
  // null body or context, and when the host stops the run at a region).
  int Map(int& body, CMfgList<CMfgObject*>& features, int& newBody,
          CMfgMapperContext* context) override;

  // The regions to map (borrowed).
  void SetRegions(const CMfgList<CMfgMillTurnRegion*>& regions);
  // The mapper's list of location 1, 2, 3, 4, 7 or 8 (pointers copied; the mapper keeps the
  // segments); any other location leaves out untouched.
  void GetLocationProfile(int location, AFRList<FRProfileSegment*>& out) const;
  FRUnitVector GetAxis() const { return m_Axis; }
  FRPosition GetReferencePosition() const { return m_RefPosition; }
  // Path-profile segments keyed by original-body face (the mapper keeps the segments).
  void GetPathProfiles(FRMap<int, FRProfileSegment*>& out) const;

  // What the turn feature controls of the process decide for the run; the defaults are the
  // controls' own.
  struct Settings {
    int allowGrooveWithMultipleChildren = 1;
    int onlyFortyFiveDegreeChamfers = 1;
    int uniformGrooveClusters = 1;
    int suppressFilletChamfer = 0;
    int joinDisconnectedProfileSegments = 0;
    double concaveAngleForGrooveSignatures = 0.0;
    int veeGrooves = 0;
    int dovetailGrooves = 0;
    int genericGrooves = 1;
    int contourGrooves = 1;
    int radiusGrooves = 0;
    int lockSeats = 0;
    // The slope of a lock seat's flank to the axis lies in this range (degrees, inclusive).
    double minLockSeatAngle = 10.0;
    double maxLockSeatAngle = 45.0;
    int sphericalSeats = 0;
    int faceFeatures = 0;
    // Groove limits: each counts only when its flag is set (widths in metres, angles in
    // degrees).
    int grooveMaxBaseWidthCheck = 0;
    double grooveMaxBaseWidth = 0.0;
    int grooveMaxBaseWidthIDCheck = 0;
    double grooveMaxBaseWidthID = 0.0;
    int grooveMaxBaseWidthODCheck = 0;
    double grooveMaxBaseWidthOD = 0.0;
    int faceGrooveMaxBaseWidthCheck = 0;
    double faceGrooveMaxBaseWidth = 0.0;
    int grooveLeadAngleCheck = 0;
    double grooveLeadAngle = 0.0;
    int veeGrooveMaxAngleCheck = 0;
    double veeGrooveMaxAngle = 0.0;
    // Only the host's own compound-hole templates decide which holes of the bore are holes;
    // what they match leaves the turn body before turning.
    int onlyUserHolesInBore = 0;
    // The user's turn-profile definition file; empty for none.
    std::string profileDefinitions;
  };
  void SetSettings(const Settings& settings) { m_Settings = settings; }
  const Settings& GetSettings() const { return m_Settings; }
  // The turning recogniser's options from the settings: the switches as they are, each
  // groove limit only while its check is on (the recogniser keeps its own default otherwise).
  static void FillTurnControls(const Settings& settings, TfrTurnControls& options);

  // Converts one run's recognised features; new features are appended to output, and the
  // passes over the whole list also see what earlier regions put there. 1 when output is
  // not empty.
  int ConvertFeatures(AFRList<TfrFeature*>& recognised, CMfgList<CMfgObject*>& output);

  // (p - reference position) . axis of the region being mapped.
  double AxialPosition(const FRPosition& p) const;
  static double AxialCoordinate(const FRPosition& p, const FRUnitVector& axis,
                                const FRPosition& origin);
  // 1 when each coordinate agrees within FR_RESABS.
  static int PositionsCoincide(const double a[3], const double b[3]);
  // Orders turning features along their turn axis (see CompareTurnFeatures).
  static int CompareTurnFeatures(CMfgObject* a, CMfgObject* b);
  static void SortTurnFeatures(CMfgList<CMfgObject*>& features);
  // Along the axis for mode 0, the other way for mode 1 (null entries go); any other mode
  // leaves the list as it is.
  static void SortFeatureList(CMfgList<CMfgObject*>& features, int mode);
  // Side code of a recognised profile or groove to the feature location type.
  static int GetGrooveLocationType(TfrFeature* recognised);

  // The turning recogniser's progress and signature callback.
  static int RelayTurnNotification(unsigned int code, AFR_Lin_List* list);

  // Walks from face over the turned profile away from previous, stepping over groove faces of
  // one side, until an element face of that side; face ends as the face reached. Used by the
  // mill-turn interaction pass on the lists below.
  int CollectEndProfileFaces(int& face, int& previous, AFRList<int>& visited, int type) const;

  // Faces of the elements and grooves of the last run, in original-body faces after Map.
  const AFRList<int>& ExternalElementFaces() const { return m_ExternalElementFaces; }
  const AFRList<int>& InternalElementFaces() const { return m_InternalElementFaces; }
  const AFRList<int>& ExternalGrooveFaces() const { return m_ExternalGrooveFaces; }
  const AFRList<int>& InternalGrooveFaces() const { return m_InternalGrooveFaces; }

 private:
  // Region preparation.
  void WorkingBodyCorners(FRPosition& low, FRPosition& high);
  int PrepareRegionBody(CMfgMillTurnRegion* region, TfrTurnControls& options);
  void RepairRegionFaceMap();
  void SuppressUserHolesInBore();
  void CollectArtificialFaces(TfrTurnControls& options);
  void BuildPathProfiles(TfrTurnRecogniser* driver);
  // 1 when the region body's coaxial fillets and chamfers were suppressed.
  int SuppressRegionBlends(int body, const AFRList<int>& regionFaces);
  int IsFaceCoaxial(int face) const;
  void SetSplitEndFacesRecursive(CMfgList<CMfgObject*>& features);
  void SetSplitEndFaces(CMfgTurnFeature* feature);

  // Segments and location profiles.
  FRProfileSegment* MakeSegmentFromCurve(int curve, FRPosition& start, FRPosition& end,
                                         const FRTransf& placement) const;
  FRProfileSegment* MakeSegmentFromEdge(const TfrEdge& edge, const FRTransf& placement) const;
  void AddLocationProfile(TfrFeature* recognised, AFRList<FRProfileSegment*>& list);
  void RecordFaceSegment(const TfrEdge& edge, FRProfileSegment* segment);
  void OrientSegmentAgainstAxis(FRProfileSegment*& segment) const;

  // Elements and face features.
  void MakeElements(TfrFeature*& recognised, CMfgList<CMfgObject*>& output);
  void MakeFaceFeature(TfrFeature*& recognised, CMfgList<CMfgObject*>& output);
  void FindBoundingEndFaces(const AFRList<TfrEdgeElem*>& elements, const FRTransf& placement,
                            int& first, int& last) const;
  void SetElementParameters(TfrFeature*& recognised, CMfgTurnFeature*& element,
                            const TfrEdgeElem& edgeElement, const FRTransf& placement);
  void SetElementProfile(const FRTransf& placement, const TfrEdgeElem& edgeElement,
                         CMfgTurnFeature* element);
  CflFeature* FindSuppressedBlend(int a, int b);
  // 1 with the centre and radius of the circle the blend's first edge runs along.
  static int GetBlendCircle(CflFeature* blend, FRPosition& centre, double& radius);
  // The faces of the other suppressed blends that run along the same circle.
  void CollectConcentricBlendFaces(CflFeature* blend, AFRList<int>& faces) const;
  void AttachBlend(CMfgTurnFeature* feature, CflFeature* blend, const FRPosition& position);
  // The start of the profile's first edge element and the end of its last, in model space.
  static void GetProfileEndPoints(TfrFeature* recognised, FRPosition& start, FRPosition& end);
  void MapGrooveFillets(AFRList<TfrFeature*>& recognised, CMfgList<CMfgObject*>& grooves);
  void AssignGrooveFillets(TfrFeature* recognised, CMfgFeature* groove);
  // The top (which != 0) or bottom fillets of the feature become the given ones; those it held
  // there are deleted.
  static void ReplaceElementFillets(CMfgTurnFeature* feature, CMfgList<CMfgObject*>& fillets,
                                    int which);
  // The last element recorded on the face, or null.
  CMfgTurnFeature* GetFaceOwnerFeature(int face) const;
  // The end of a that is an end of b (its end before its start); out is left alone when the
  // two edges share no end.
  static int GetSharedVertexPosition(const TfrEdge& a, const TfrEdge& b, FRPosition& out);

  // Grooves.
  void ConvertGroove(TfrFeature*& recognised, CMfgFeature*& out);
  void FillGroove(TfrFeature* recognised, CMfgTurnFeature* groove);
  void RebuildGrooveProfile(TfrFeature*& recognised, CMfgFeature*& feature);
  void SetGrooveSupportProfiles(TfrFeature* recognised, CMfgTurnFeature* groove);
  FRPosition PickAxialPosition(const FRPosition& p, const FRPosition& q, int flag) const;
  int IsAxiallyBeyond(const FRPosition& p, const FRPosition& q, int flag) const;
  void ResolveFaceGrooveSide(CMfgTurnFeature* groove);

  // Profile builders: the profile of a recognised feature restricted to the turning
  // feature's faces, trimmed between its vertices or taken from its coedges.
  void BuildVertexProfile(TfrFeature*& recognised, CMfgFeature*& feature,
                          AFRList<FRProfileSegment*>& out);
  void BuildEdgeProfile(TfrFeature*& recognised, CMfgFeature*& feature,
                        AFRList<FRProfileSegment*>& out);
  void BuildFeatureProfile(TfrFeature* recognised, CMfgFeature* feature, int fromVertices,
                           AFRList<FRProfileSegment*>& out);
  void SortSegmentsAlongAxis(AFRList<FRProfileSegment*>& profile) const;
  void ChainProfileSegments(AFRList<FRProfileSegment*>& profile) const;
  void BridgeProfileGaps(AFRList<FRProfileSegment*>& profile) const;
  void OrderGrooveProfile(AFRList<FRProfileSegment*>* profile, AFRList<int> edgeFaces,
                          CMfgTurnFeature* groove) const;
  static void CollectSegmentsOfFaces(const AFRList<int>& faces, const AFRList<int>& edgeFaces,
                                     AFRList<FRProfileSegment*>* profile,
                                     AFRList<FRProfileSegment*>& out);
  void SortFacesAlongAxis(AFRList<int>& faces) const;

  // End profiles.
  void MapEndProfiles(CMfgList<CMfgObject*>& output, AFRList<TfrFeature*>& profiles);
  int FindProfileEndSide(TfrFeature*& recognised, int edgeIndex, int& side);
  void CreateEndProfile(TfrFeature*& recognised, int fromLast, int side,
                        CMfgList<CMfgObject*>& output);
  void CollectEndProfileElements(TfrFeature*& recognised, int type, int fromLast,
                                 CMfgList<CMfgObject*>& out);
  // The end-profile walk over a profile's elements, from the first (forward) or the last.
  static int StepElementIndex(int fromLast) { return fromLast ? -1 : 1; }
  static int IsElementIndexInRange(int index, int count, int fromLast) {
    return fromLast ? index >= 0 : index < count;
  }
  static int IsRadiusStepAllowed(double current, double previous, int type);
  int FollowsTaperDirection(CMfgTurnFeature* feature, int decreasing) const;
  int HasRadiusChange(const CMfgList<CMfgObject*>& features) const;
  void GetRefRadii(CMfgTurnFeature* feature, double& top, double& bottom) const;
  int AcceptEndProfile(CMfgFeature*& candidate, CMfgList<CMfgObject*>& output);
  void SetEndProfileFeaturesAndFaces(CMfgFeature*& feature, CMfgList<CMfgObject*>& parts);
  int IsEndProfileOrderReversed(const CMfgList<CMfgObject*>& parts, int type) const;
  int TrimAtProfileReversal(CMfgFeature* feature, AFRList<FRProfileSegment*>& profile,
                            CMfgList<CMfgObject*>& out) const;
  void SetEndProfileDimensions(CMfgFeature* feature, const CMfgList<CMfgObject*>& parts, int type,
                               int location);
  void RebuildEndProfileProfile(TfrFeature*& recognised, CMfgFeature*& feature);
  static int CompareMeanRadius(CMfgObject* a, CMfgObject* b);

  // Groove profiles and uniform groove clusters.
  void IndexElementFaces();
  void CollectFeaturesOnFaces(const AFRList<int>& faces, CMfgList<CMfgObject*>& out) const;
  // What CollectFeaturesOnFaces finds, appended to out as it comes.
  void AppendFeaturesOnFaces(const AFRList<int>& faces, CMfgList<CMfgObject*>& out) const;
  // The features on a groove's (or a groove profile's) supporting faces.
  void GetGrooveSupportFeatures(CMfgFeature* groove, CMfgList<CMfgObject*>& out) const;
  void GetProfileSupportFeatures(CMfgObject* profile, CMfgList<CMfgObject*>& out) const;
  // The support features of every groove of the list, each appended once.
  void AddGrooveSupportFeatures(CMfgList<CMfgObject*>& features) const;
  // out = the first groove of the profile's feature list (unchanged without one); its external
  // elements go to elements.
  static void GetFirstGrooveOfProfile(CMfgObject* profile, CMfgList<CMfgObject*>& elements,
                                      CMfgObject*& out);
  static void SplitElementsAndGrooves(const CMfgList<CMfgObject*>& features,
                                      CMfgList<CMfgObject*>& elements,
                                      CMfgList<CMfgObject*>& grooves);
  void MapGrooveProfiles(CMfgList<CMfgObject*>& grooves, CMfgList<CMfgObject*>& profiles);
  void MapUniformGrooveClusters(CMfgList<CMfgObject*>& profiles, CMfgList<CMfgObject*>& clusters);
  int AreGroovesAlike(CMfgObject* p, CMfgObject* q) const;
  int HaveMatchingTurnedFaces(CMfgObject* p, CMfgObject* q) const;
  int SelectUniformRun(CMfgList<CMfgObject*>& owners, CMfgList<CMfgObject*>& grooves) const;
  void GetProfileSupportPair(CMfgObject* profile, CMfgTurnFeature*& first,
                             CMfgTurnFeature*& second) const;
  static int HaveSameRadii(const CMfgTurnFeature* a, const CMfgTurnFeature* b);
  int GetAxialPitch(CMfgObject* a, CMfgObject* b, double& pitch) const;
  void CompleteClusterFeatureList(CMfgList<CMfgObject*>& features) const;
  void FillUniformGrooveCluster(CMfgFeature* cluster);
  void BuildClusterProfile(CMfgFeature* cluster);
  void BuildClusterPathProfile(CMfgFeature* cluster) const;

  // Stepped grooves: a groove and the grooves cut into it.
  void MapSteppedGrooves(CMfgList<CMfgObject*>& grooves, CMfgList<CMfgObject*>& output);
  void CreateSteppedGroove(const CMfgList<CMfgObject*>& family, CMfgFeature*& out);
  void SetSteppedGroovePathProfile(CMfgFeature* stepped);
  void SortFacesByRadius(AFRList<int>& faces, int descending) const;
  // The faces of the stepped groove's grooves, each added once.
  static void CollectGrooveFaces(CMfgFeature* stepped, AFRList<int>& faces);

  // Profiles of compound features from their constituents' faces and the location profile.
  void BuildCompoundProfile(CMfgTurnFeature* feature, const CMfgList<CMfgObject*>& parts);
  void CloseProfileGaps(CMfgTurnFeature* feature, AFRList<FRProfileSegment*>& profile,
                        const AFRList<FRProfileSegment*>& location) const;
  int FindBridgeSegment(FRProfileSegment* a, FRProfileSegment* b,
                        const AFRList<FRProfileSegment*>& location, FRProfileSegment*& out) const;
  // The ends of a and b whose feet on the axis lie closest (a later pair only when closer by
  // more than FR_RESABS).
  void FindNearestEnds(FRProfileSegment* a, FRProfileSegment* b, FRPosition& p,
                       FRPosition& q) const;
  static void CollectSegmentsAtPosition(const FRPosition& position,
                                        const AFRList<FRProfileSegment*>& list,
                                        AFRList<FRProfileSegment*>& out);
  static void GetSegmentEnds(const FRProfileSegment* segment, FRPosition& start, FRPosition& end);
  static void CopySegment(const FRProfileSegment* segment, FRProfileSegment*& out);
  static void CopySegments(const AFRList<FRProfileSegment*>& source,
                           AFRList<FRProfileSegment*>& destination);
  void GetFeatureLocationProfile(const CMfgTurnFeature* feature,
                                 AFRList<FRProfileSegment*>& out) const;

  // Lock and spherical seats and user turn profiles.
  void MapLockSeats(AFRList<TfrFeature*>& profiles, CMfgList<CMfgObject*>& output);
  // 1 when the edge of index j of a profile of the given type starts a lock seat; last is
  // then the index of the seat's last edge.
  int IsLockSeatEdge(const TfrEdge& edge, int type, int j, int& last) const;
  void MakeLockSeat(TfrFeature* recognised, int first, int last, CMfgFeature*& out);
  void MapSphericalSeats(AFRList<TfrFeature*>& profiles, CMfgList<CMfgObject*>& output);
  int IsSphericalSeatEdge(const TfrEdge& edge) const;
  void MakeSphericalSeat(TfrFeature* recognised, int j, CMfgFeature*& out);
  void MakeSeat(TfrFeature* recognised, int first, int last, MfgFeatureType type,
                CMfgFeature*& out);
  void MakeUserTurnProfile(TfrFeature*& recognised, CMfgFeature*& out);

  // Passes of the conversion.
  void FindEndFaces(AFRList<TfrFeature*>& recognised);
  static void LinkGrooveParents(AFRList<TfrFeature*>& recognised, CMfgList<CMfgObject*>& grooves);
  void RemoveSubsumedElements(CMfgList<CMfgObject*>& features);
  static void MoveFaceGrooves(CMfgList<CMfgObject*>& features);
  void RefineLocations(CMfgList<CMfgObject*>& features);
  int RefineExternalLocation(CMfgTurnFeature* feature, CMfgList<CMfgObject*>& features);
  int RefineInternalLocation(CMfgTurnFeature* feature, CMfgList<CMfgObject*>& features);
  void OrientTopBottom(CMfgTurnFeature* feature, int location);
  static void SwapTopBottom(CMfgTurnFeature* feature);
  int GetAxialRange(CMfgTurnFeature* feature, double range[2]) const;

  Settings m_Settings;
  // While end profiles are sought: each element face to the elements it belongs to.
  std::map<int, std::vector<CMfgObject*>> m_ElementsOfFace;
  // Constituents whose top and bottom the candidate end profile exchanged; exchanged back
  // when the candidate is dropped, since they are features in their own right.
  std::vector<CMfgObject*> m_SwappedConstituents;

  CMfgList<CMfgObject*> m_Features;
  CMfgList<CMfgMillTurnRegion*> m_Regions;
  CMfgList<CMfgObject*> m_ExternalElements;
  CMfgList<CMfgObject*> m_InternalElements;
  int m_Body = 0;
  // The working body's box corners, once per run and axis (see WorkingBodyCorners).
  FRPosition m_BodyLow, m_BodyHigh;
  FRUnitVector m_BodyBoxAxis;
  bool m_BodyBoxKnown = false;
  int m_RightEndFace = 0;
  int m_LeftEndFace = 0;
  AFRList<int> m_RightFaceNeighbours;
  AFRList<int> m_LeftFaceNeighbours;
  AFRList<int> m_ExternalElementFaces;
  AFRList<int> m_InternalElementFaces;
  AFRList<int> m_ExternalGrooveFaces;
  AFRList<int> m_InternalGrooveFaces;
  FRUnitVector m_Axis;
  FRPosition m_RefPosition;
  AFRList<CflFeature*> m_SuppressedBlends;
  FRMap<int, FRProfileSegment*> m_FaceSegments;
  FRMap<int, FRProfileSegment*> m_PathProfiles;
  AFRList<FRProfileSegment*> m_Profile1;
  AFRList<FRProfileSegment*> m_Profile2;
  AFRList<FRProfileSegment*> m_Profile8;
  AFRList<FRProfileSegment*> m_Profile7;
  AFRList<FRProfileSegment*> m_Profile3;
  AFRList<FRProfileSegment*> m_Profile4;
  FRPosition m_RightFacePoint;
  FRPosition m_LeftFacePoint;
  int m_RegionBody = 0;
  // The turn sheet built with the region body, while the body is as it was built.
  int m_RegionSheet = 0;
  FRMap<int, int> m_RegionFaceMap;
  FRMap<int, AFRList<int>> m_SplitFaceMap;
  FRMap<int, int> m_ContextFaceMap;
  FRMap<int, int> m_ComposedFaceMap;
  AFRList<int> m_RegionFaceList;
  FRPosition m_ElementStart;
  FRPosition m_ElementEnd;
  CMfgList<CMfgObject*> m_SecondSideEndProfiles;
};
