#pragma once

// The recogniser of every feature of one sheet-metal region. The recognition driver makes
// one per region to be recognised, gives it a copy of the options, runs RecognizeFeatures,
// reads the records, the faces no record took, the adjacency layers and the split walls, and
// deletes it; the process-wide top-face recogniser it made for the region is the driver's to
// delete. It never deletes the records it hands out.
//
// A region's recognition runs in a fixed order: fillets are recognised among the region's
// faces (a chamfer and fillet session open until the end), the top-face recogniser classes
// the faces, walls are recognised at the reference face and the other top faces and the
// sheet is walked face by face from each wall (flange before bend before wall, then stamps),
// walls that span faces they should not join are split, walls and bends sharing faces are
// merged, bends are sought on the faces nothing took, supports are linked, and the optional
// passes find chained contour flanges, holes and cutouts. Records are known to their faces
// through "SMFR_ATTRIBUTE" and, for walls found before the walk, the pre-propagation
// attribute; a record is detached from both before it is destroyed.
//
// Type codes: 1 wall, 3 bend, 6 flange, 7 stamp. The mode of a type (options): 1 everywhere,
// 2 only on the type's include faces, 3 not at all. Single caller thread.

#include "base/containers/AFRList.h"
#include "base/containers/FRMap.h"
#include "base/geometry/FRUnitVector.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLLoop.h"
#include "sheetmetal/infrastructure/SMFROptions.h"
#include "sheetmetal/regions/FacePairingCache.h"
#include "sheetmetal/regions/SMFRRecognizer.h"

#include <vector>

class CflFeature;
class FRRegion;
class SMFRFeatureData;
class SMFRRegionData;

class SMFRMainRecognizer : public SMFRRecognizer {
 public:
  // The region's parts and data, either may be null; the reference face and thickness come
  // from the data.
  SMFRMainRecognizer(AFRList<FRRegion*>* regionFaceSet, SMFRRegionData* region);
  SMFRMainRecognizer(const SMFRMainRecognizer&) = delete;
  SMFRMainRecognizer& operator=(const SMFRMainRecognizer&) = delete;
  // Frees its own lists; no record is deleted. A chamfer and fillet session still open is
  // ended.
  ~SMFRMainRecognizer() override;

  void SetOptions(const SMFROptions& newOptions) { options = newOptions; }
  // The caller's pairing cache, which the top-face recogniser of the region uses.
  void SetPairingCache(fr::sheetmetal::FacePairingCache* cache) { pairing = cache; }
  // Recognises the region's features into the list: their number; 0 with the list untouched
  // when walls are switched off or the fillets cannot be recognised.
  int RecognizeFeatures(AFRList<SMFRFeatureData*>& output);
  void GetNonRecognizedFaces(AFRList<int>& faces) const { faces = nonRecognizedFaces; }
  // The layers of the region's first wall. The layer lists are handed over, not copied: the
  // caller frees them (SMFRUtil::ClearAndDeleteFeatureLists); otherwise the destructor does.
  void GetAdjacencyLayers(AFRList<AFRList<SMFRFeatureData*>*>& layers) const {
    layers = adjacencyLayers;
    layersHandedOut = 1;
  }
  // Empty after a recognition: the walls split were destroyed by the split.
  void GetSplitWalls(AFRList<SMFRFeatureData*>& split) const { split = wallsToSplit; }
  // Removes the chamfer and fillet features' face attributes, deletes them and ends the
  // session when it is open.
  void EndCflSession();
  // Does nothing: 0.
  int RecognizeFeaturesOfRecord(SMFRFeatureData* record, int value);
  // The index of the type in the priority table (flange, bend, wall): 1, or 0 when absent.
  int GetTypePriority(int type, int& index) const;

  // ---- Record deletion and filters ----
  // Detaches the record from both face attributes, takes it out of the features, walls and
  // stamps, and destroys it.
  void DeleteRecord(SMFRFeatureData* record);
  // The same for every record of the list, which is emptied.
  void DeleteRecords(AFRList<SMFRFeatureData*>& records);
  // Destroys the walls and bends of the list made from a face outside the top and bottom
  // faces (recheck flag) that touch none of their type's include faces.
  void DropRecordsOffIncludeFaces(AFRList<SMFRFeatureData*>& records);
  void CollectRecordsOffIncludeFaces(const AFRList<SMFRFeatureData*>& records,
                                     AFRList<SMFRFeatureData*>& dropped) const;
  int HasFaceInIncludeFaces(const SMFRFeatureData* record, int type) const;
  void AddIncludeFaceWalls();
  int RecognizeFilletsOnFaces(const AFRList<int>& faces);
  void RemoveSmoothNeighbourEntities(const AFRList<int>& faces,
                                     const AFRList<SMFRFeatureData*>& records,
                                     AFRList<SMFRFeatureData*>& changed) const;

  // ---- Faces, start walls and include faces ----
  // Publishes the options the top-face recogniser reads and makes sure it exists for the
  // region: 1 when the region has a top face.
  int SetFaces();
  void RecognizeFromIncludeFaces();
  // The number of walls found to start the walk from.
  int RecognizeStartWalls();
  void AddAdjacentFacesToFeatFaceMap(const MOD_FACE& face, const AFRList<int>& faces);

  // ---- Recognition from a face ----
  int RecognizeFeaturesFromFace(const MOD_FACE& face, AFRList<SMFRFeatureData*>& support,
                                AFRList<SMFRFeatureData*>& output);
  int RecognizeFromIncludeFace(const MOD_FACE& face, AFRList<SMFRFeatureData*>& support,
                               AFRList<SMFRFeatureData*>& output);
  int RecognizeFeatureOfTypeFromFace(const MOD_FACE& face, int type,
                                     AFRList<SMFRFeatureData*>& support,
                                     AFRList<SMFRFeatureData*>& output);
  int RecognizeWallFromSupportFace(const MOD_FACE& supportFace, const MOD_FACE& face,
                                   AFRList<SMFRFeatureData*>& output);
  int RecognizeBendFromSupportFace(const MOD_FACE& supportFace, const MOD_FACE& face,
                                   AFRList<SMFRFeatureData*>& output);
  int RecognizeFlangeFromSupportFace(const MOD_FACE& supportFace, const MOD_FACE& face,
                                     AFRList<SMFRFeatureData*>& support,
                                     AFRList<SMFRFeatureData*>& output);
  // Appends the records of the face's "SMFR_ATTRIBUTE" of the type: 1 when the list then
  // holds a record (one there before counts).
  static int GetFeaturesOfFaceOfType(const MOD_FACE& face, int type,
                                     AFRList<SMFRFeatureData*>& output);
  // The same over the face's pre-propagation attribute.
  static int GetPrePropagatedFeaturesOfFaceOfType(const MOD_FACE& face, int type,
                                                  AFRList<SMFRFeatureData*>& output);
  static int IsNonWallFeatureRecognized(const MOD_FACE& face);
  void DropRecordsByMode(int type, AFRList<SMFRFeatureData*>& output,
                         AFRList<SMFRFeatureData*>& support);
  void RemoveLowerPriorityRecords(int type, AFRList<SMFRFeatureData*>& output,
                                  AFRList<SMFRFeatureData*>& support);
  int IsRecordOnIncludeFaces(const SMFRFeatureData* record, int type) const;
  int RecognizeLowerPriorityTypesOnRecord(const SMFRFeatureData* record, int type,
                                          AFRList<SMFRFeatureData*>& support, AFRList<int>* faces);
  AFRList<int> GetFacesOfAttachedRecordsOfType(const SMFRFeatureData* record, int type) const;
  int RecognizeWallsFromFace(const MOD_FACE& face, AFRList<SMFRFeatureData*>& output) const;

  // ---- Propagation from walls ----
  int PropagateFromWalls();
  void PropagateFromWall(SMFRFeatureData* wall, AFRList<SMFRFeatureData*>& processed);
  int RecognizeStamps(const AFRList<int>& supportFaces, AFRList<SMFRFeatureData*>& newStamps,
                      AFRList<SMFRFeatureData*>& toDelete);
  void CollectStampSupportFaces(const AFRList<int>& visited, AFRList<int>& output) const;
  int IsLoopCurvedOrConcave(const MOD_LOOP& loop) const;
  void AddFacesAdjacentToFeatsInMapAndFeatList(const AFRList<SMFRFeatureData*>& records,
                                               AFRList<int>& toVisit);
  void AddFacesAdjToFaceAndOppFacesInMapAndFeatList(const MOD_FACE& face, AFRList<int>& toVisit);
  void AddSheetNeighboursToFeatFaceMap(const AFRList<int>& faces, AFRList<int>& toVisit);
  void AddDoubleThicknessNeighboursToFeatFaceMap(const AFRList<int>& faces, AFRList<int>& toVisit);
  void AddToFeatFaceMap(const MOD_FACE& featureFace, const MOD_FACE& supportFace);
  void InitFeatFaceMap(const SMFRFeatureData* record);
  void ClearFeatFaceMap();
  void GetPlanarFeatFaces(AFRList<int>& faces) const;

  // ---- Adjacency layers, wall-support trimming and split marks ----
  void BuildAdjacencyLayers(SMFRFeatureData* wall, const AFRList<SMFRFeatureData*>& collected,
                            AFRList<AFRList<SMFRFeatureData*>*>& layers) const;
  void TrimWallSupportsByLayer(const AFRList<SMFRFeatureData*>& collected,
                               const AFRList<AFRList<SMFRFeatureData*>*>& layers) const;
  void MarkWallsToSplit(const AFRList<SMFRFeatureData*>& collected);
  int FindLayerOfFeature(const SMFRFeatureData* record, int& found) const;

  // ---- Bend supports ----
  void SetSupportOfLeftOverFeatures(const AFRList<SMFRFeatureData*>& records);
  void SetBendSupport(SMFRFeatureData* bend);
  int GetBendSideFaces(const SMFRFeatureData* bend, AFRList<int>& side1, AFRList<int>& side2) const;
  void GetBendOutlineEdges(const SMFRFeatureData* bend, AFRList<int>& edges, int selector) const;
  void SplitOutlineIntoSides(const AFRList<int>& bendFaces, const AFRList<int>& edges,
                             AFRList<int>& side1, AFRList<int>& side2) const;
  void SplitEdgesByDirection(const AFRList<int>& bendFaces, const AFRList<int>& edges,
                             AFRList<int>& group1, AFRList<int>& group2) const;
  void GetBendSpringDirections(const AFRList<int>& bendFaces, const AFRList<int>& edges,
                               FRUnitVector& d1, FRUnitVector& d2) const;
  void TakeSpringDirection(const AFRList<int>& coedges, FRUnitVector& d1, FRUnitVector& d2) const;
  int HasEdgeInList(const AFRList<int>& coedges, const AFRList<int>& edges) const;
  void CollectFacesAcrossEdges(const AFRList<int>& bendFaces, const AFRList<int>& edges,
                               AFRList<int>& output) const;
  void KeepTangentNeighbours(AFRList<int>& faces, const AFRList<int>& bendFaces) const;
  int HasSmoothEdgeWith(const MOD_FACE& face, const AFRList<int>& faces) const;
  void RemoveUnrelatedCflFaces(const MOD_FACE& face, AFRList<int>& faces) const;
  int IsFaceOfSameCflFeature(const MOD_FACE& face, const MOD_FACE& other) const;
  void GetBendSideFacesFromFillets(const SMFRFeatureData* bend, AFRList<int>& side1,
                                   AFRList<int>& side2) const;
  void AssignFacesToSide(const AFRList<int>& faces, AFRList<int>& side1, AFRList<int>& side2) const;
  int ChooseSide(const AFRList<int>& faces, const AFRList<int>& side1,
                 const AFRList<int>& side2) const;
  void GetFeaturesOnSideFaces(const SMFRFeatureData* bend, AFRList<int>& sideFaces,
                              AFRList<SMFRFeatureData*>& output) const;
  // One new owned int per non-null support, each the bend's sense.
  void GetBendSupportSenses(SMFRFeatureData* bend, const AFRList<SMFRFeatureData*>& supports,
                            AFRList<int*>& senses) const;

  // ---- Bend-to-bend links ----
  void LinkBendToBendSupports();
  void LinkSupportingBends(SMFRFeatureData* bend, const AFRList<SMFRFeatureData*>& supports);
  void LinkSupportingBend(SMFRFeatureData* bend, SMFRFeatureData* supporting);
  int IsOnSameSideOfBend(SMFRFeatureData* bend, SMFRFeatureData* supporting,
                         const AFRList<SMFRFeatureData*>& sideSupports) const;
  int GetCommonStraightEdgeDirection(const AFRList<int>& faces, const AFRList<int>& otherFaces,
                                     FRUnitVector& direction) const;

  // ---- Flange supports ----
  void SetFlangeSupports(const AFRList<SMFRFeatureData*>& flanges);
  void GetFlangeSideFaces(const SMFRFeatureData* flange, AFRList<int>& output) const;
  void GetCflFacesOfRecord(const SMFRFeatureData* record, AFRList<int>& output) const;
  void GetFlangeSupportSenses(SMFRFeatureData* flange, const AFRList<SMFRFeatureData*>& supports,
                              AFRList<int*>& senses) const;
  int FindAdjacentTopFace(const SMFRFeatureData* flange, const SMFRFeatureData* support,
                          MOD_FACE& face) const;

  // ---- Merging walls and bends ----
  void MergeFeaturesOfType(int type);
  void MergeGroups(int type, const AFRList<SMFRFeatureData*>& input,
                   AFRList<SMFRFeatureData*>& merged, AFRList<SMFRFeatureData*>& consumed) const;
  void CollectMergeGroups(int type, const AFRList<SMFRFeatureData*>& records,
                          AFRList<AFRList<SMFRFeatureData*>*>& groups) const;
  void CreateMergedRecord(int type, const AFRList<SMFRFeatureData*>& group,
                          SMFRFeatureData*& output) const;
  void TransferSupportsToMerged(int type, const AFRList<SMFRFeatureData*>& merged,
                                const AFRList<SMFRFeatureData*>& sources) const;
  void TransferSupport(int type, SMFRFeatureData* merged, SMFRFeatureData* source) const;

  // ---- Late bends ----
  void RecognizeBendsOnNonRecognizedFaces();
  void RecognizeBendsFromFillets();
  void RecognizeBendsFromCflFeatures(const AFRList<CflFeature*>& fillets,
                                     AFRList<SMFRFeatureData*>& output);
  void FilterBendsByIncludeFaces(AFRList<SMFRFeatureData*>& records) const;
  void SetBendSupportsAndClaimFaces(const AFRList<SMFRFeatureData*>& records);

  // ---- Chained contour flanges, holes and cutouts ----
  void RecognizeChainedContourFlanges();
  void RecognizeHoles();
  void RecognizeCutouts();
  void CollectHolesOnCutoutFaces(const AFRList<SMFRFeatureData*>& records,
                                 AFRList<SMFRFeatureData*>& output) const;
  void UnlinkRecordsFromSupports(const AFRList<SMFRFeatureData*>& records) const;

 private:
  void SetNonRecognizedFaces();
  int RecognizeFilletsAndAttachAttrib();
  void TerminateCflSession();
  AFRList<int> RegionFaces() const;
  int ModeOf(int type) const;
  AFRList<int> IncludeFacesOf(int type) const;
  AFRList<int> ExcludeFacesOf(int type) const;
  AFRList<int> SupportFacesOf(int face) const;
  // Takes a record destroyed elsewhere out of every list of the recogniser.
  void Forget(SMFRFeatureData* record);

  // Inputs.
  AFRList<FRRegion*>* regionFaceSet;
  SMFRRegionData* region;
  MOD_FACE referenceFace;
  double thickness = 0.0;
  SMFROptions options;
  fr::sheetmetal::FacePairingCache* pairing = nullptr;
  // Working state.
  AFRList<CflFeature*> cflFeatures;
  int cflSessionOpen = 0;
  std::vector<int> typePriority{6, 3, 1};
  AFRList<SMFRFeatureData*> walls;
  AFRList<SMFRFeatureData*> preRecognized;
  AFRList<SMFRFeatureData*> stamps;
  AFRList<SMFRFeatureData*> holes;
  AFRList<SMFRFeatureData*> wallsToSplit;
  AFRList<int> topFaces;
  AFRList<int> bottomFaces;
  AFRList<int> nullRadiusFaces;
  AFRList<int> doubleThicknessFaces;
  AFRList<int> excludedFaces;
  FRMap<int, AFRList<int>*> featFaceMap;
  // Results.
  AFRList<SMFRFeatureData*> features;
  AFRList<AFRList<SMFRFeatureData*>*> adjacencyLayers;
  mutable int layersHandedOut = 0;
  AFRList<int> nonRecognizedFaces;
};
