#pragma once

// The topology and record toolbox of sheet-metal recognition. Stateless: callers make an
// instance on the stack and call through it.
//
// Output lists: to add is to append unless the list holds the element already; to append is
// to append always; an output list is never cleared unless an operation says it assigns it.
// Faces, edges and coedges are lists of kernel tags; records are compared by identity and
// never owned by a list.
//
// Outer-loop neighbours of a face are the faces across the coedges of its outer loops; all
// neighbours take the inner loops too; each face once, never the face itself. "The
// recogniser" is the process-wide top-face recogniser (SMFRTopFaceRecognizer::GetGlobal);
// operations that need it and find none answer 0, an empty list, or leave their output as it
// was. Lengths in metres, angles in radians.

#include "base/containers/AFRList.h"
#include "base/containers/FRMap.h"
#include "base/geometry/FRBox.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRUnitVector.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLLoop.h"

class CflChain;
class CflFeature;
class FRRegion;
class FRSketch;
class SMFRFeatureData;
struct SMFREntity;

class SMFRUtil {
 public:
  SMFRUtil() = default;
  virtual ~SMFRUtil() = default;

  // ---- Adjacency and edges ----
  void GetAdjacentFaces(const MOD_FACE& face, AFRList<int>& faces) const;
  void GetNonManifoldAdjacentFaces(const MOD_FACE& face, AFRList<int>& faces) const;
  void GetAllAdjacentFaces(const MOD_FACE& face, AFRList<int>& faces) const;
  void GetAllNonManifoldAdjacentFaces(const MOD_FACE& face, AFRList<int>& faces) const;
  void GetEdgeAndVertexAdjacentFaces(const MOD_FACE& face, AFRList<int>& faces) const;
  // Adds all neighbours of every face.
  void GetNonManifoldAdjacentFacesOfList(const AFRList<int>& faces, AFRList<int>& out) const;
  // All neighbours of the faces, each once, in the order met.
  AFRList<int> GetAdjacentFacesOfList(const AFRList<int>& faces) const;
  AFRList<int> GetAllNonManifoldAdjacentFacesOfList(const AFRList<int>& faces) const;
  // Adds all neighbours; with withVertex set also every other face round its vertices.
  void GetNeighbourFaces(const MOD_FACE& face, AFRList<int>& faces, int withVertex) const;
  int IsAdjacentToAnyFace(const MOD_FACE& face, const AFRList<int>& faces) const;
  // 1 for zero or one face, or when every face has an outer-loop neighbour in the list.
  int HasNoIsolatedFace(const AFRList<int>& faces) const;
  // 1 when a face round a vertex of the face (the face itself included) is in the list.
  int TouchesFacesAtVertex(const MOD_FACE& face, const AFRList<int>& faces) const;
  void GetEdgesOfFaces(const AFRList<int>& faces, AFRList<int>& edges) const;
  // Adds the edges a face of a shares with a face of b not in a.
  void GetCommonEdges(const AFRList<int>& a, const AFRList<int>& b, AFRList<int>& edges) const;
  int IsPointOnLoop(const MOD_LOOP& loop, const FRPosition& position) const;

  // ---- Conversions and plain filters ----
  void FacesToEntities(const AFRList<int>& faces, AFRList<SMFREntity*>& entities) const;
  void EdgesToEntities(const AFRList<int>& edges, AFRList<SMFREntity*>& entities) const;
  int ComputeEntityValue(int tag, int kind) const;
  void EntitiesToFaces(const AFRList<SMFREntity*>& entities, AFRList<int>& faces) const;
  void EntitiesToEdges(const AFRList<SMFREntity*>& entities, AFRList<int>& edges) const;
  int IsFaceInEntityList(const MOD_FACE& face, const AFRList<SMFREntity*>& entities) const;
  void CoedgeListToEdges(const MODENT_LIST& coedges, AFRList<int>& edges) const;
  void CoedgesToEdges(const AFRList<int>& coedges, AFRList<int>& edges) const;
  // The partner of every coedge, tag 0 for one without.
  AFRList<int> GetPartnerCoedges(const AFRList<int>& coedges) const;
  // Every face of faces gets a copy of list as its value.
  void MapFacesToList(const AFRList<int>& faces, const AFRList<int>& list,
                      FRMap<int, AFRList<int>>& map) const;
  // The faces of a that b holds, in a's order, repeats kept.
  AFRList<int> GetFacesInList(const AFRList<int>& a, const AFRList<int>& b) const;
  void GetPlanarFaces(const AFRList<int>& faces, AFRList<int>& planar) const;
  void AddPlanarFacesToEntList(const AFRList<int>& faces, MODENT_LIST& list) const;
  int IsWallPlanarFace(const MOD_FACE& face) const;
  int IsSheetBodyFace(const MOD_FACE& face) const;
  AFRList<int> GetFacesOfRegions(const AFRList<FRRegion*>& regions) const;
  AFRList<int> GetPlanarFacesOfRegions(const AFRList<FRRegion*>* regions) const;
  AFRList<int> GetPlanarFacesOfRegion(const FRRegion* region) const;

  // ---- Faces between face sets ----
  // The neighbours of both sets that are in neither, found through shared edges and, with
  // the flag set, also through shared vertices.
  void GetCommonNeighbourFaces(const AFRList<int>& a, const AFRList<int>& b, AFRList<int>& out,
                               int flag) const;
  void GetNeighbourFacesOfFaceSets(const AFRList<int>& a, const AFRList<int>& b,
                                   AFRList<int>& out) const;
  // The common neighbours meeting both sets at right-angle convex edges (or one set when it
  // holds a null-radius face).
  void GetFacesBetweenFaceSets(const AFRList<int>& a, const AFRList<int>& b, AFRList<int>& out,
                               int flag) const;
  // The common neighbours meeting a set at a convex edge off the right angle.
  void GetInclinedFacesBetweenFaceSets(const AFRList<int>& a, const AFRList<int>& b,
                                       AFRList<int>& out) const;
  // The same two answers among the candidates only: what of the candidates the whole answer
  // holds, in the candidates' order (flag 0; otherwise in the order of the whole answer),
  // without listing the neighbours and edges of two large sets.
  void GetFacesBetweenFaceSetsAmong(const AFRList<int>& a, const AFRList<int>& b,
                                    const AFRList<int>& candidates, AFRList<int>& out,
                                    int flag) const;
  void GetInclinedFacesBetweenFaceSetsAmong(const AFRList<int>& a, const AFRList<int>& b,
                                            const AFRList<int>& candidates,
                                            AFRList<int>& out) const;
  // The neighbours one sheet thickness wide that continue smoothly across their far edge.
  void GetThicknessSideFaces(const AFRList<int>& a, const AFRList<int>& b, AFRList<int>& out) const;
  int IsRightAngleConvexCoedge(const MOD_COEDGE& coedge) const;
  int IsRightAngleConvexCoedgeBetween(const MOD_COEDGE& coedge, const MOD_FACE& first,
                                      const MOD_FACE& second) const;
  void SelectFaceSetWithNullRadiusFace(const AFRList<int>& a, const AFRList<int>& b,
                                       AFRList<int>& out) const;

  // ---- Smooth and coplanar faces ----
  int IsCoplanarNeighbour(const MOD_FACE& first, const MOD_FACE& second) const;
  int AreFacesCoplanar(const AFRList<int>& faces) const;
  void GetFacePointOffCommonEdges(const MOD_FACE& face, const MOD_FACE& other,
                                  FRPosition& point) const;
  void GetSmoothAdjacentFaces(const MOD_FACE& face, AFRList<int>& faces,
                              const int& topBottomOnly) const;
  void GetSmoothAdjacentCflFaces(const MOD_FACE& face, AFRList<int>& faces,
                                 const int& topBottomOnly) const;
  void GetConnectedSmoothFaces(const MOD_FACE& face, AFRList<int>& faces,
                               const int& topBottomOnly) const;
  void GrowSmoothFaceSet(const MOD_FACE& face, AFRList<int>& faces) const;
  void GetDistinctPlanarFaces(const AFRList<int>& faces, AFRList<int>& out) const;

  // ---- Chamfer and fillet faces ----
  int IsChamferOrFilletFace(const MOD_FACE& face) const;
  void GetChamferAndFilletFaces(const AFRList<int>& faces, AFRList<int>& out) const;
  int AreAllChamferOrFilletFaces(const AFRList<int>& faces) const;
  int HasChamferOrFilletFace(const AFRList<int>& faces) const;
  // The geometry type (1 constant and 2 variable edge fillet, 3 vertex fillet, 4 edge and 5
  // vertex chamfer) and, for fillets, the angle type (1 when a radius is negative): 1 for a
  // fillet, 0 otherwise.
  int GetFaceChainInfo(const MOD_FACE& face, int& type, int& angleType) const;
  int IsFilletAngleTypeOne(const MOD_FACE& face) const;
  int IsConstantFilletFace(const MOD_FACE& face) const;
  int IsVariableFilletFace(const MOD_FACE& face) const;
  int GetFilletAngleType(const MOD_FACE& face, int& angleType) const;
  int GetFilletAngle(const MOD_FACE& face, double& angle) const;
  int GetTotalFilletAngle(const AFRList<int>& faces, double& angle) const;
  // The absolute radius of a constant-radius edge fillet face.
  int GetFilletRadius(const MOD_FACE& face, double& radius) const;
  int GetFilletConeParams(const MOD_FACE& face, FRUnitVector& axis) const;
  int GetFilletCoedges(const MOD_FACE& face, AFRList<int>& spring1, AFRList<int>& spring2,
                       AFRList<int>& cross) const;
  int GetFilletSupportTypes(const MOD_FACE& face, int& type1, int& type2) const;
  void GetSpringFacesOfFilletFace(const MOD_FACE& face, AFRList<int>& side1,
                                  AFRList<int>& side2) const;
  void GetSpringFacesOfCflFeature(const CflFeature* feature, AFRList<int>& side1,
                                  AFRList<int>& side2) const;
  void GetCrossFacesOfFilletFace(const MOD_FACE& face, AFRList<int>& faces) const;
  void GetCflFeaturesOfFaces(const AFRList<int>& faces, AFRList<CflFeature*>& features) const;
  // Angle type 0 matches 1 and 2.
  void GetFilletFacesOfAngleType(const AFRList<int>& faces, MODENT_LIST& out, int angleType) const;
  void GetFeaturesOfSameAngleType(const CflFeature* feature, const AFRList<CflFeature*>& features,
                                  AFRList<CflFeature*>& out) const;
  void SelectFaceSetByAngleType(const AFRList<int>& a, const AFRList<int>& b,
                                AFRList<int>& out) const;
  void DetachFeaturesFromChains(const AFRList<CflChain*>& chains) const;
  void UnsuppressFeatures(const AFRList<CflFeature*>& features) const;
  // For a face marked as a constant-radius edge fillet, its absolute radius: 1; else 0.
  int GetConstantFilletRadius(const MOD_FACE& face, double& radius) const;
  // Appends the base faces and the spring faces of a chamfer or fillet feature.
  void GetFeatureFacesOfChain(const CflFeature* feature, AFRList<int>& baseFaces,
                              AFRList<int>& springFaces) const;
  // 1 when the face's chamfer or fillet is a leaf of its chain.
  int IsLeafChainFace(const MOD_FACE& face) const;

  // ---- Top, bottom and opposite faces ----
  int IsTopOrBottomFace(const MOD_FACE& face) const;
  AFRList<int> GetTopFacesOfList(const AFRList<int>& faces) const;
  AFRList<int> GetBottomFacesOfList(const AFRList<int>& faces) const;
  AFRList<int> FilterTopOrBottomFaces(const AFRList<int>& faces) const;
  // 2 when the first classified face is a top face, 3 a bottom face, else 0.
  int GetFaceSetSide(const AFRList<int>& faces) const;
  void OrderFaceSetsTopFirst(const AFRList<int>& a, const AFRList<int>& b, AFRList<int>& first,
                             AFRList<int>& second) const;
  // Adds the opposite faces of every face that is not a null-radius face: 1 when each has
  // some.
  int GetOppositeFacesOfList(const AFRList<int>& faces, AFRList<int>& out) const;
  int GetNonOverlappingFacesOfList(const AFRList<int>& faces, AFRList<int>& out) const;
  int GetOffsetFacesOfList(const AFRList<int>& faces, AFRList<int>& out) const;
  // Adds the offset-partner faces of every face that is not a null-radius face.
  void GetOffsetPartnerFacesOfList(const AFRList<int>& faces, AFRList<int>& out) const;
  void GetMultipleThicknessFacesOfList(int multiple, const AFRList<int>& faces,
                                       AFRList<int>& out) const;
  int AreOppositeFacesAdjacent(const MOD_FACE& first, const MOD_FACE& second) const;
  void GetFacesAdjacentToOppositeFaces(const MOD_FACE& face, AFRList<int>& out) const;

  // ---- Feature records ----
  void GetTopAndBottomFacesOfFeature(const SMFRFeatureData* feature, AFRList<int>& faces) const;
  void GetTopAndBottomFacesOfFeatures(const AFRList<SMFRFeatureData*>& features,
                                      AFRList<int>& faces) const;
  void GetAllFacesOfFeatures(const AFRList<SMFRFeatureData*>& features, AFRList<int>& faces) const;
  void GetFacesAdjacentToFeature(const SMFRFeatureData* feature, AFRList<int>& faces) const;
  int DoesFeatureContainAnyFace(const AFRList<int>& faces, const SMFRFeatureData* feature) const;
  void GetFeaturesOfFace(const MOD_FACE& face, AFRList<SMFRFeatureData*>& features) const;
  void GetFeaturesOfFaces(const AFRList<int>& faces, AFRList<SMFRFeatureData*>& features) const;
  void GetFeaturesSharingFaces(const AFRList<int>& faces, const AFRList<SMFRFeatureData*>& records,
                               AFRList<SMFRFeatureData*>& out) const;
  void GetFeaturesOfType(int type, const AFRList<SMFRFeatureData*>& records,
                         AFRList<SMFRFeatureData*>& out) const;
  void GetCommonFeatures(const AFRList<SMFRFeatureData*>& a, const AFRList<SMFRFeatureData*>& b,
                         AFRList<SMFRFeatureData*>& out) const;
  int AreFeaturesAdjacent(const SMFRFeatureData* first, const SMFRFeatureData* second) const;
  // Adds the records of the list adjacent to the given one; answers the list's count.
  int GetAdjacentFeatures(const SMFRFeatureData* feature, const AFRList<SMFRFeatureData*>& records,
                          AFRList<SMFRFeatureData*>& out) const;
  void GetFeaturesAdjacentToList(const AFRList<SMFRFeatureData*>& a,
                                 const AFRList<SMFRFeatureData*>& b,
                                 AFRList<SMFRFeatureData*>& out) const;
  int AreFeaturesAdjacentOnBothSides(const SMFRFeatureData* first,
                                     const SMFRFeatureData* second) const;
  void GetFeaturesAdjacentOnBothSides(const SMFRFeatureData* feature,
                                      const AFRList<SMFRFeatureData*>& records,
                                      AFRList<SMFRFeatureData*>& out) const;
  void RemoveFeaturesOnFeatureFaces(const SMFRFeatureData* feature,
                                    AFRList<SMFRFeatureData*>& records) const;
  int HaveSameTopGeometry(const AFRList<SMFRFeatureData*>& records) const;
  // Groups of cylindrical bends with parallel axes, one angle and one radius; the new groups
  // belong to the caller (DeleteFeatureLists).
  void GroupParallelBends(const AFRList<SMFRFeatureData*>& bends,
                          AFRList<AFRList<SMFRFeatureData*>*>& groups) const;
  // Deletes every entity of the list and empties it.
  void DeleteEntities(AFRList<SMFREntity*>& entities) const;
  // Deletes the entities of the record's four lists and empties the lists.
  void DeleteFeatureEntities(SMFRFeatureData** feature) const;
  // Detaches the records from their face attributes, deletes them and clears the list.
  void DeleteFeatureDataList(AFRList<SMFRFeatureData*>& records) const;
  void DeleteFeatureLists(AFRList<AFRList<SMFRFeatureData*>*>& lists) const;
  void ClearAndDeleteFeatureLists(AFRList<AFRList<SMFRFeatureData*>*>& lists) const;

  // ---- Coedge chains, common coedges and sketches ----
  // For every edge the coedge on a face of the set: 0, output untouched, at an edge on none.
  int GetCoedgesOfEdgesOnFaces(const AFRList<int>& edges, const AFRList<int>& faces,
                               AFRList<int>& coedges) const;
  // Puts the coedges in loop order from the first when they make one run along its loop.
  void OrderEdgeChain(AFRList<int>& coedges) const;
  void AddEdgesToSketch(const FRUnitVector& normal, const AFRList<int>& coedges,
                        FRSketch* sketch) const;
  void AddPartnerEdgesToSketch(const FRUnitVector& normal, const AFRList<int>& coedges,
                               FRSketch* sketch) const;
  int AreAllCoedgesLinear(const AFRList<int>& coedges) const;
  void GetParallelCoedgesAroundPartner(const MODENT_LIST& coedges, MODENT_LIST& out) const;
  void GetCommonCoedges(const MOD_FACE& face, const AFRList<int>& faces, MODENT_LIST& out) const;
  void GetLastCommonCoedges(const MOD_FACE& face, const AFRList<int>& faces, MODENT_LIST& out,
                            AFRList<int>& sharing) const;
  void GetLastCommonCoedgesOfSets(const AFRList<int>& a, const AFRList<int>& b, MODENT_LIST& out,
                                  AFRList<int>& sharing) const;
  void GetCommonCoedgesOfFaceSets(const AFRList<int>& a, const AFRList<int>& b,
                                  AFRList<int>& coedges) const;
  // Appends the outer-loop edges to outer; assigns the face's other edges to other.
  void SplitEdgesByLoop(const MOD_FACE& face, AFRList<int>& outer, AFRList<int>& other) const;
  // Appends, without repeats, every coedge of every edge shared by a face of a and one of b.
  void GetCoedgesOfCommonEdges(const AFRList<int>& a, const AFRList<int>& b,
                               AFRList<int>& coedges) const;
  // Appends, without repeats, the edges of the coedges.
  void GetBoundaryEdgesOfFaces(const AFRList<int>& coedges, AFRList<int>& edges) const;
  // 1 for a one-face list, or when every face touches another face of the list.
  int AreFacesMutuallyAdjacent(const AFRList<int>& faces) const;
  // Adds the faces next to the face and, with the flag, every face meeting it at a vertex.
  void GetEdgeAndVertexNeighbours(const MOD_FACE& face, AFRList<int>& faces, int withVertex) const;

  // ---- Cutting sheets at a straight coedge ----
  int SplitBodyAtCoedge(const MOD_COEDGE& coedge, const MOD_BODY& body, double depth,
                        MOD_BODY& piece, int bothSides) const;
  int CreateCuttingSheetAtCoedge(const MOD_COEDGE& coedge, double depth, MOD_BODY& sheet) const;
  int CreateSheetAtCoedge(const MOD_COEDGE& coedge, const MOD_BODY& body, double depth,
                          MOD_BODY& sheet) const;

  // ---- Sampling and shape ----
  // The apex beyond the smaller end of a cone of radius r1 at p1 and r2 at p2; for equal
  // radii (no apex) the origin.
  FRPosition GetConeApex(double r1, const FRPosition& p1, double r2, const FRPosition& p2) const;
  void GetConeEnds(const MOD_FACE& face, double& bigRadius, double& smallRadius, FRPosition& bigEnd,
                   FRPosition& smallEnd) const;
  void GetConeFacesExtent(const AFRList<int>& faces, double& bigRadius, double& smallRadius,
                          FRUnitVector& direction, FRPosition& firstBigEnd) const;
  double GetAngleBetweenFaces(const MOD_FACE& first, const MOD_FACE& second) const;
  int GetGridPointOnFace(const MOD_FACE& face, int n, int i, int j, FRPosition& point) const;
  // Adds the grid points on the face (new positions the list's holder owns); answers n.
  int GetGridPointsOnFace(const MOD_FACE& face, int n, AFRList<FRPosition*>& points) const;
  int DoOffsetPlanarFacesIntersect(const MOD_FACE& first, const MOD_FACE& second,
                                   const double& distance) const;
  void GetFacesNearFace(const double& distance, const MOD_FACE& face, AFRList<int>& out) const;
  void GetFacesNearFaces(const double& distance, const AFRList<int>& faces,
                         AFRList<int>& out) const;
  int GetBodyFacesInBox(const FRBox& box, const MOD_BODY& body, AFRList<int>& out) const;
  int FindCoincidentFacesInBody(const AFRList<int>& faces, const MOD_BODY& body,
                                const double& tolerance, const AFRList<int>& excluded,
                                AFRList<int>& out) const;
  int AreRegionsGrooves(const AFRList<FRRegion*>& regions) const;
  int IsRegionGroove(FRRegion* const* region) const;

 private:
  // The cone ends of the face: 0, nothing written, when its extents cannot be read.
  int ReadConeEnds(const MOD_FACE& face, double& bigRadius, double& smallRadius, FRPosition& bigEnd,
                   FRPosition& smallEnd) const;
  // The enlarged (or plain) rectangle through a straight coedge; 0 for a curved one.
  int MakeSheetAtCoedge(const MOD_COEDGE& coedge, double depth, int enlarge, int bothSides,
                        MOD_BODY& sheet) const;
  // Steps 2 to 4 of the right-angle test on a class and an angle.
  int IsRightAngleConvex(int convexity, double angle) const;
  // The coedges of the face on edges it shares with the other face.
  static MODENT_LIST CommonCoedges(const MOD_FACE& face, const MOD_FACE& other);
  static void GrowSmooth(const MOD_FACE& face, AFRList<int>& faces);
  // The faces of the list the other list holds, in order.
  static AFRList<int> OnlyFacesIn(const AFRList<int>& faces, const AFRList<int>& kept);
  // The tests of the two between-sets answers on the given common neighbours.
  void KeepFacesBetweenFaceSets(const AFRList<int>& a, const AFRList<int>& b,
                                const AFRList<int>& common, AFRList<int>& out) const;
  void KeepInclinedFacesBetweenFaceSets(const AFRList<int>& a, const AFRList<int>& b,
                                        const AFRList<int>& common, AFRList<int>& out) const;
  // The same tests given the edges of a and of b, or at least those of them the common
  // neighbours have.
  void KeepFacesMeetingEdges(const AFRList<int>& a, const AFRList<int>& b, const AFRList<int>& ea,
                             const AFRList<int>& eb, const AFRList<int>& common,
                             AFRList<int>& out) const;
  void KeepInclinedFacesMeetingEdges(const AFRList<int>& ea, const AFRList<int>& eb,
                                     const AFRList<int>& common, AFRList<int>& out) const;
  // The candidates outside both sets with an edge neighbour in each, in the candidates'
  // order.
  AFRList<int> CommonNeighboursAmong(const AFRList<int>& a, const AFRList<int>& b,
                                     const AFRList<int>& candidates) const;
};
