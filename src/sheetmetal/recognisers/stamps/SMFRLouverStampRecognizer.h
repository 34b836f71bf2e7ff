#pragma once

// Louvers: a tongue of the sheet cut free along one side and raised, read off the blind
// pocket it makes seen from the other side: one planar bottom, walls in an open chain (two
// end walls joined by one middle wall), the clue's faces among the pocket's supports, and
// fillets placed alike at the two end walls. Made on the stack for one call, keeps nothing;
// the record goes to the caller through the slot, the pockets stay the caller's.

#include "base/containers/AFRList.h"
#include "modeler/topology/MDLFace.h"

class CflFeature;
class FRMcPocketFeature;
class FRMergedFace;
class SMFRFeatureData;
class SMFRLouverStampData;
class SMFRStampMergedFaces;

struct SMFRLouverStampParameters {
  int reversed = 0;
  // Set: a louver lacking an end wall or its middle wall is taken after the full tests fail.
  int selection = 0;
  // 0 no outline test, 1 the outline must be rectilinear, 2 it must not be.
  int outlineMode = 1;
};

class SMFRLouverStampRecognizer {
 public:
  SMFRLouverStampRecognizer() = default;
  virtual ~SMFRLouverStampRecognizer() = default;

  // 1 with a new louver record in the slot; 0 leaves the slot as it was.
  int Recognize(const MOD_FACE& bottom, const AFRList<int>& clueFaces,
                const AFRList<FRMcPocketFeature*>& pockets,
                const SMFRLouverStampParameters& parameters, SMFRFeatureData*& slot) const;
  int RecognizeAtFace(const MOD_FACE& bottom, const AFRList<int>& clueFaces,
                      const SMFRLouverStampParameters& parameters, SMFRFeatureData*& slot) const;

  static SMFRLouverStampData* RecognizeFromPockets(const AFRList<int>& clueFaces,
                                                   const AFRList<FRMcPocketFeature*>& pockets,
                                                   const SMFRLouverStampParameters& parameters);
  static SMFRLouverStampData* RecognizeFromPocket(const AFRList<int>& clueFaces,
                                                  FRMcPocketFeature* pocket,
                                                  const SMFRLouverStampParameters& parameters);

  static int IsBottomApartFromClue(const AFRList<int>& clueFaces, const FRMcPocketFeature* pocket);
  static int IsBottomSinglePlanar(const FRMcPocketFeature* pocket);
  static int AreCluesOnPocketSupport(const AFRList<int>& clueFaces,
                                     const FRMcPocketFeature* pocket);
  static int ExtendsBeyondBottomBox(const AFRList<int>& clueFaces, const FRMcPocketFeature* pocket);
  static int FillLouverFaces(const AFRList<int>& clueFaces, const FRMcPocketFeature* pocket,
                             SMFRLouverStampData* record);
  static void FindEndWalls(const AFRList<FRMergedFace*>& walls, AFRList<FRMergedFace*>& ends,
                           SMFRStampMergedFaces& mergedFaces);
  static int IsMiddleWall(FRMergedFace* wall, const AFRList<FRMergedFace*>& walls,
                          SMFRStampMergedFaces& mergedFaces);
  static void FillLouverFillets(const FRMcPocketFeature* pocket, SMFRLouverStampData* record);
  static void GetFaceAttributeFeatures(const AFRList<CflFeature*>& features,
                                       AFRList<CflFeature*>& out);
  static void SelectFeaturesTouchingFaces(const AFRList<CflFeature*>& features,
                                          const AFRList<int>& faces, AFRList<CflFeature*>& out);
  static void AssignEndWallFillets(SMFRLouverStampData* record, AFRList<CflFeature*>& support,
                                   AFRList<CflFeature*>& bottom);
  static void CollectFilletsAtFaces(const AFRList<int>& faces,
                                    const AFRList<CflFeature*>& candidates,
                                    AFRList<CflFeature*>& out);
  static void GrowSmoothFilletGroup(CflFeature* seed, AFRList<CflFeature*>& group);

  static int AreWallsPlanar(const SMFRLouverStampData* record);
  static int AreEndWallsSymmetric(const FRMcPocketFeature* pocket,
                                  const SMFRLouverStampData* record);
  static int AreFilletsComplete(const FRMcPocketFeature* pocket, const SMFRLouverStampData* record);
  static int AreFilletsSymmetric(const SMFRLouverStampData* record);
  static int MatchFilletLists(const AFRList<CflFeature*>& a, const AFRList<CflFeature*>& b,
                              int withAngle);
  static int AreFilletsAlike(const CflFeature* a, const CflFeature* b, int withAngle);
  static int HasNoConcaveOutline(const SMFRLouverStampData* record);
  static int HasMatchingEndWallFillets(const SMFRLouverStampData* record);
  static int CheckFullLouver(const SMFRLouverStampData* record, int outlineMode);
  static int IsThreeWallChain(const SMFRLouverStampData* record);
  static int CheckOutlineShape(const SMFRLouverStampData* record, int outlineMode);
  static int AreLinesRectilinear(const AFRList<int>& edges);
  static int CheckFilletedLouver(const SMFRLouverStampData* record);
  static int IsIncompleteLouver(const SMFRLouverStampData* record);
  static int CompleteStampRecord(const AFRList<int>& clueFaces, const FRMcPocketFeature* pocket,
                                 SMFRLouverStampData* record);

  // The louver's faces: those of its walls and bottom, then the first face of each fillet.
  static void GetLouverFaces(const SMFRLouverStampData* record, AFRList<int>& faces);
  // The end walls that are set, first then second.
  static void GetEndWalls(const SMFRLouverStampData* record, AFRList<FRMergedFace*>& walls);
};
