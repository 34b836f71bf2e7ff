#pragma once

// Curve stamps: stamps that run along a curve with one cross-section. Either a pocket whose
// floor lies parallel to the sheet and is bounded by two edge chains a constant distance
// apart (or is a band between uniformly offset loops), its round walls of one radius and
// half-angle; or, without a floor, a chain of blends with straight spring edges formed in
// the sheet with the sheet faces smoothly joined to it. The clue search leaves one
// degenerate clue (kind 20) per connected group of suitable blend faces.
//
// Made on the stack for one call, keeps nothing; a record goes to the caller through the
// slot, the pockets stay the caller's.

#include "base/containers/AFRList.h"
#include "base/geometry/FRPosition.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "sheetmetal/infrastructure/SMFRStampData.h"

class CflFeature;
class FRMcPocketFeature;
class FRRegion;
class SMFRStampClue;

class SMFRCurveStampData : public SMFRStampData {
 public:
  SMFRCurveStampData() = default;

  int GetType() const override { return 20; }
  int IsTypeOf(const int& code) const override {
    return code == 20 ? 1 : SMFRStampData::IsTypeOf(code);
  }
  int IsExactType(const int& code) const override { return code == 20 ? 1 : 0; }
};

class SMFRCurveStampParameters {
 public:
  int GetSense() const { return m_sense; }
  void SetSense(int sense) { m_sense = sense; }

 private:
  int m_sense = 1;  // 1 depression, 2 protrusion
};

class SMFRCurveStampRecognizer {
 public:
  SMFRCurveStampRecognizer() = default;
  virtual ~SMFRCurveStampRecognizer() = default;

  static void FindClues(const AFRList<int>& sheetFaces, AFRList<SMFRStampClue*>& clues);
  // 1 with a new record in the slot. On 0 the slot is as it was when no path's test passed,
  // else emptied.
  int Recognize(const MOD_FACE& bottom, const AFRList<int>& supportFaces,
                const AFRList<FRMcPocketFeature*>& pockets,
                const SMFRCurveStampParameters& parameters, SMFRFeatureData*& slot) const;
  int RecognizeAtFace(const MOD_FACE& bottom, const AFRList<int>& supportFaces,
                      const SMFRCurveStampParameters& parameters, SMFRFeatureData*& slot) const;
  // The floorless path alone, for a degenerate clue at which no pocket was found.
  int RecognizeFloorless(const MOD_FACE& bottom, const AFRList<int>& supportFaces,
                         const SMFRCurveStampParameters& parameters, SMFRFeatureData*& slot) const;

  static void CollectClueRegions(const AFRList<int>& faces, AFRList<FRRegion*>& regions);
  static void GetClueSupportFaces(const FRRegion& region, AFRList<int>& out);

  static int IsApartFromSupport(const MOD_FACE& bottom, const AFRList<int>& supportFaces);
  static int IsPocketCurveStamp(const MOD_FACE& bottom, const AFRList<int>& supportFaces,
                                const AFRList<FRMcPocketFeature*>& pockets,
                                const SMFRCurveStampParameters& parameters);
  static int AreParallelPlanes(const AFRList<int>& faces);
  static int HasOffsetFloorBoundary(const AFRList<int>& supportFaces, FRMcPocketFeature* pocket);
  static int HaveUniformConicalFaces(const AFRList<int>& faces);
  static void GetFloorRimEdges(const AFRList<int>& floors, const AFRList<int>& walls,
                               const AFRList<int>& supportFaces, const AFRList<int>& filletFaces,
                               AFRList<int>& edges);
  static void SplitRimChains(const AFRList<int>& floors, const AFRList<int>& edges,
                             AFRList<int>& first, AFRList<int>& second);
  static int AreChainsEquidistant(const AFRList<int>& chain, const AFRList<int>& other);
  static int IsFootPerpendicular(FRPosition point, const FRPosition& foot, const MOD_EDGE& edge);
  static int IsBandFloor(const MOD_FACE& floor, FRMcPocketFeature* pocket);
  static int AreEdgesUniformlyOffset(const AFRList<int>& edges, const AFRList<int>& others);
  static int ExtendPocketFromBand(const MOD_FACE& floor, FRMcPocketFeature* pocket);
  static int CheckFloorNeighbours(const MOD_FACE& floor, AFRList<CflFeature*>& features);
  static int HaveEquallyInclinedSides(const MOD_FACE& floor, const AFRList<CflFeature*>& features,
                                      AFRList<int>& sides);
  static int HasRimOfSense(const AFRList<int>& faces, const AFRList<int>& supportFaces, int sense);

  static int IsBlendCurveStamp(const AFRList<int>& bottom, const AFRList<int>& supportFaces,
                               AFRList<int>& stampFaces,
                               const SMFRCurveStampParameters& parameters);
  static int HasNeighbourParallelToSupport(const MOD_FACE& bottom,
                                           const AFRList<int>& supportFaces);
  static int AreAllCoedgesStraight(const AFRList<int>& coedges);
  static void CollectChainFeatures(const AFRList<int>& faces, AFRList<CflFeature*>& features);
  static int HasPlanarSheetNeighbour(const AFRList<int>& faces);
  static void CollectStampFaces(const AFRList<int>& blendFaces, const AFRList<int>& supportFaces,
                                AFRList<int>& stampFaces);
  static int HasSingleBoundaryPlane(const AFRList<int>& faces);

  static int CreateFromPocket(const AFRList<int>& supportFaces, const FRMcPocketFeature* pocket,
                              SMFRFeatureData*& slot);
  static int CreateFromFaces(const AFRList<int>& supportFaces, const AFRList<int>& stampFaces,
                             SMFRFeatureData*& slot);

 private:
  int RecognizeFromBlends(const MOD_FACE& bottom, const AFRList<int>& supportFaces,
                          const SMFRCurveStampParameters& parameters, SMFRFeatureData*& slot) const;
};
