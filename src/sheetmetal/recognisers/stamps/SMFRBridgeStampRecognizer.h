#pragma once

// Bridges: a strip of the sheet pushed out of its plane and left joined at both ends; from
// the other side a shallow blind pocket with a flat bottom and flat, equally inclined ramps.
// The pockets found at a clue's floor are tried in order and the first that passes becomes
// the bridge record. Stateless; the pockets stay the caller's.

#include "base/containers/AFRList.h"
#include "modeler/topology/MDLFace.h"

class CflFeature;
class FRMcPocketFeature;
class SMFRBridgeStampData;
class SMFRFeatureData;
class SMFRStampMergedFaces;
struct SMFRBridgeStampParameters;

class SMFRBridgeStampRecognizer {
 public:
  SMFRBridgeStampRecognizer() = default;
  virtual ~SMFRBridgeStampRecognizer() = default;

  // 1 with a new bridge record in slot.
  int Recognize(const MOD_FACE& seed, const AFRList<int>& baseFaces,
                const AFRList<FRMcPocketFeature*>& pockets,
                const SMFRBridgeStampParameters& parameters, SMFRFeatureData*& slot) const;
  int RecognizeAtFace(const MOD_FACE& seed, const AFRList<int>& baseFaces,
                      const SMFRBridgeStampParameters& parameters, SMFRFeatureData*& slot) const;
  static int CheckPocketDirection(const FRMcPocketFeature* pocket);

  static SMFRBridgeStampData* RecognizeFromPocket(const AFRList<int>& baseFaces,
                                                  FRMcPocketFeature* pocket,
                                                  const SMFRBridgeStampParameters& parameters);
  static int HasSinglePlanarBottom(const FRMcPocketFeature* pocket);
  static int IsParallelToPlanarFace(const MOD_FACE& face, const AFRList<int>& faces);
  static int PocketTouchesFaces(const FRMcPocketFeature* pocket, const AFRList<int>& faces);
  // The record's merged faces are taken from mergedFaces.
  static int FillBridgeRecord(const AFRList<int>& baseFaces, const FRMcPocketFeature* pocket,
                              SMFRBridgeStampData* record, SMFRStampMergedFaces& mergedFaces);
  static void FillBridgeFillets(const FRMcPocketFeature* pocket, SMFRBridgeStampData* record);
  static void SplitPocketFillets(const FRMcPocketFeature* pocket, AFRList<CflFeature*>& opening,
                                 AFRList<CflFeature*>& bottom);
  static void CollectSideFillets(const AFRList<int>& sideFaces, const AFRList<CflFeature*>& group,
                                 AFRList<CflFeature*>& out);
  static void GrowTangentFilletChain(CflFeature* feature, AFRList<CflFeature*>& chain);
  static int CompareSideFillets(const SMFRBridgeStampData* record, double tolerance);
  // The radii (smaller first) and angle of a constant or variable edge fillet; zeros else.
  static void GetFilletParameters(const CflFeature* feature, double& first, double& second,
                                  double& angle);
  static int CheckBridgeSides(SMFRBridgeStampData* record, const FRMcPocketFeature* pocket,
                              int side);
  static void GetPocketFilletFacesBySide(const FRMcPocketFeature* pocket, int code,
                                         AFRList<int>& faces);
  static int AreBordersJoined(const AFRList<int>& baseFaces, const SMFRBridgeStampData* record);
  static int FinishBridgeRecord(const AFRList<int>& baseFaces, SMFRBridgeStampData* record,
                                const FRMcPocketFeature* pocket);
};
