#pragma once

// The stamps read off the pocket a stamp looks like from one side of the sheet: surface
// stamps (a flat floor parallel to the sheet, walls at one draft, consistent fillets), point
// stamps (a round pocket with conical or cylindrical walls and a circular rim), and flanged
// openings (a through pocket whose rim is bent into a short flange: a flanged hole when the
// rim is one circle, else a flanged cutout). Each recogniser is made on the stack for one
// call and keeps nothing; a record it makes goes to the caller through the slot. The pockets
// stay the caller's.

#include "base/containers/AFRList.h"
#include "base/geometry/FRUnitVector.h"
#include "modeler/topology/MDLFace.h"

class CflFeature;
class FRMcPocketFeature;
class FRRegion;
class SMFRStampClue;
class McThroughPocketClue;
class SMFRFeatureData;
class SMFRStampData;

// Parameter records the stamp driver fills for each recogniser.
struct SMFRSurfaceStampParameters {
  int firstWord = 0;
  int sense = 1;
  int recreation = 0;
};
struct SMFRPointStampParameters {
  int sense = 1;
};
struct SMFRFlangedHoleParameters {
  int direction = 1;
  int recreation = 0;
};
struct SMFRFlangedCutoutParameters {
  int direction = 1;
  int recreation = 0;
};

class SMFRSurfaceStampRecognizer {
 public:
  SMFRSurfaceStampRecognizer() = default;
  virtual ~SMFRSurfaceStampRecognizer() = default;

  int Recognize(const MOD_FACE& bottom, const AFRList<int>& topFaces,
                const AFRList<FRMcPocketFeature*>& pockets,
                const SMFRSurfaceStampParameters& parameters, SMFRFeatureData*& slot) const;
  int RecognizeAtFace(const MOD_FACE& face, const AFRList<int>& topFaces,
                      const SMFRSurfaceStampParameters& parameters, SMFRFeatureData*& slot) const;

  static int IsSurfaceStampPocket(const AFRList<int>& topFaces,
                                  const AFRList<FRMcPocketFeature*>& pockets);
  static void CompletePocketFillets(FRMcPocketFeature* pocket);
  static void RemoveFilletsAtFace(const MOD_FACE& face, FRMcPocketFeature* pocket);
  // Adds the face to the marked ones when it is a vertex fillet crossing the pocket face.
  static void AddVertexFilletAtFace(const MOD_FACE& pocketFace, const MOD_FACE& face,
                                    AFRList<int>& marked);

  static int CheckFillets(const AFRList<int>& floors, const AFRList<int>& walls,
                          const AFRList<CflFeature*>& fillets, const AFRList<int>& topFaces);
  static int CheckWalls(const AFRList<int>& floors, const AFRList<int>& walls);
  static void SelectFilletsAdjacentTo(const AFRList<CflFeature*>& fillets,
                                      const AFRList<int>& faces, AFRList<CflFeature*>& out);
  static int HasUniformFloorBlend(const MOD_FACE& face, const AFRList<CflFeature*>& fillets);
  static int AreFilletsAdjacent(const AFRList<CflFeature*>& first,
                                const AFRList<CflFeature*>& second);
  static void SplitWallFillets(const AFRList<CflFeature*>& wallFillets, const AFRList<int>& floors,
                               const AFRList<int>& topFaces, AFRList<CflFeature*>& floorSide,
                               AFRList<CflFeature*>& topSide);
  static int AreWallsBlended(const AFRList<int>& walls, const AFRList<CflFeature*>& fillets);
  static int HasOpposedWall(const AFRList<int>& walls, const AFRList<int>& floors);
  static int AreFilletBoundariesBlended(const MOD_FACE& floor, const MOD_FACE& top,
                                        const AFRList<CflFeature*>& fillets);
  static int HaveWallsEqualDraft(const AFRList<int>& floors, const AFRList<int>& walls);
  static int AreParallelWallsCoplanar(const AFRList<int>& walls);
  static int IsSurfaceStampShape(const MOD_FACE& bottom, const AFRList<int>& topFaces,
                                 const AFRList<int>& filletFaces);
  static int AreTopFacesParallel(const MOD_FACE& bottom, const AFRList<int>& topFaces);
  static int AreFilletAnglesBelow(const AFRList<int>& filletFaces, double limit);
  static SMFRFeatureData* CreateSurfaceStampData(const FRMcPocketFeature* pocket,
                                                 const AFRList<int>& topFaces);
};

class SMFRPointStampRecognizer {
 public:
  SMFRPointStampRecognizer() = default;
  virtual ~SMFRPointStampRecognizer() = default;

  // 1 with a new record in the slot. On 0 the slot is as it was when no path's test passed,
  // else emptied.
  int Recognize(const MOD_FACE& bottom, const AFRList<int>& supportFaces,
                const AFRList<FRMcPocketFeature*>& pockets,
                const SMFRPointStampParameters& parameters, SMFRFeatureData*& slot) const;
  int RecognizeAtFace(const MOD_FACE& bottom, const AFRList<int>& supportFaces,
                      const SMFRPointStampParameters& parameters, SMFRFeatureData*& slot) const;
  // The spherical path alone, for a degenerate clue at which no pocket was found.
  int RecognizeFloorless(const MOD_FACE& bottom, const AFRList<int>& supportFaces,
                         SMFRFeatureData*& slot) const;

  // One degenerate clue (kind 22) per group of spherical faces smoothly joined to the sheet.
  static void FindClues(const AFRList<int>& sheetFaces, AFRList<SMFRStampClue*>& clues);
  static void CollectClueRegions(const AFRList<int>& faces, AFRList<FRRegion*>& regions);
  static void GetClueSupportFaces(const FRRegion& region, AFRList<int>& out);
  static void DeleteClueRegions(AFRList<FRRegion*>& regions);
  static int IsSphericalPointStamp(const AFRList<int>& bottom, const AFRList<int>& supportFaces,
                                   AFRList<int>& stampFaces);
  static void CollectStampFaces(const AFRList<int>& group, const AFRList<int>& supportFaces,
                                AFRList<int>& stampFaces);
  static int IsAdjacentToAny(const MOD_FACE& face, const AFRList<int>& faces);
  static int CreateFromPocket(const AFRList<int>& supportFaces, const FRMcPocketFeature* pocket,
                              SMFRFeatureData*& slot);
  static int CreateFromFaces(const AFRList<int>& supportFaces, const AFRList<int>& stampFaces,
                             SMFRFeatureData*& slot);

  static int IsPocketPointStamp(const MOD_FACE& bottom, const AFRList<FRMcPocketFeature*>& pockets);
  static int HaveOnlyConicalWalls(const AFRList<int>& faces);
  // The edges between the faces (less the support faces) and the support faces are circles
  // of one radius.
  static int HasCircularRim(const AFRList<int>& faces, const AFRList<int>& supportFaces);
  static int HasRoundFloorOutline(const AFRList<int>& walls, const MOD_FACE& floor);
};

class SMFRFlangedCutoutRecognizer {
 public:
  SMFRFlangedCutoutRecognizer() = default;
  virtual ~SMFRFlangedCutoutRecognizer() = default;

  int Recognize(const AFRList<int>& topFaces, FRMcPocketFeature* pocket,
                const SMFRFlangedCutoutParameters& parameters, SMFRFeatureData*& slot) const;
  int RecognizeAtFace(const AFRList<int>& topFaces, const SMFRFlangedCutoutParameters& parameters,
                      AFRList<SMFRFeatureData*>& records) const;
  static int IsFlangedOpening(const AFRList<int>& topFaces, const FRMcPocketFeature* pocket);
  static int AreRimEdgesOffset(const AFRList<int>& topFaces, const FRMcPocketFeature* pocket);
  // A new record from the pocket in the slot: 0, slot emptied, when its faces cannot be told.
  static int CreateFlangedCutoutData(const AFRList<int>& topFaces, const FRMcPocketFeature* pocket,
                                     SMFRFeatureData*& slot);
};

class SMFRFlangedHoleRecognizer {
 public:
  SMFRFlangedHoleRecognizer() = default;
  virtual ~SMFRFlangedHoleRecognizer() = default;

  int Recognize(const AFRList<int>& topFaces, FRMcPocketFeature* pocket,
                const SMFRFlangedHoleParameters& parameters, SMFRFeatureData*& slot) const;
  int RecognizeAtFace(const AFRList<int>& topFaces, const SMFRFlangedHoleParameters& parameters,
                      AFRList<SMFRFeatureData*>& records) const;
  static int HasCircularRim(const AFRList<int>& topFaces, const FRMcPocketFeature* pocket);
  static int CreateFlangedHoleData(const AFRList<int>& topFaces, const FRMcPocketFeature* pocket,
                                   SMFRFeatureData*& slot);
  static void GetRimCoedges(const AFRList<int>& topFaces, const FRMcPocketFeature* pocket,
                            AFRList<int>& coedges);
};

// The coedges of a through-pocket clue's loop.
AFRList<int> SMFRThroughClueCoedges(const McThroughPocketClue* clue);

// What the pocket-based stamp recognisers share.
class SMFRStampMeasures {
 public:
  // Every two features have the same constant radius within FR_RESABS.
  static int HaveEqualFilletRadii(const AFRList<CflFeature*>& fillets);
  // Every planar face makes the same dot product with the direction as the first one that
  // makes a non-zero one.
  static int HaveEqualDraft(const AFRList<int>& faces, const FRUnitVector& direction,
                            double tolerance);
  // How the faces (less those around them) meet the faces around them: 0 nowhere, 1 along
  // circles of one radius (within FR_RESABS), 2 otherwise.
  static int GetRimShape(const AFRList<int>& faces, const AFRList<int>& around);
  static void GetCircularEdges(const AFRList<int>& coedges, AFRList<int>& edges, int& ok);
  static int AreCirclesCoincident(const AFRList<int>& edges);
  // The record's five parameters (bottom and support fillet radii, depth, draft, side fillet
  // radius) and its outline sketch on the recreation information of the record's kind.
  static void SetRecreationInfo(const FRMcPocketFeature* pocket, const AFRList<int>& topFaces,
                                SMFRStampData* record);
  // Replaces the slot's record by a new one filled from the pocket: 0, slot emptied, when the
  // stamp's faces cannot be told.
  static int FillSlot(SMFRStampData* made, const FRMcPocketFeature* pocket,
                      const AFRList<int>& topFaces, SMFRFeatureData*& slot);
};
