#pragma once

// The stamps of one sheet-metal region. First the clues: blind clues from the pockets whose
// floor is a planar sheet face, bead clues, and through clues from the openings of sheet
// faces. Then, for each planar support face, its clues are tried against the stamp kinds in
// a fixed order; each stamp found passes the rejection tests, is attached to its faces, and
// the records it overlaps go to the discard list. Finally each stamp gets its supports.
//
// Made on the region recogniser's stack for one region. Records handed out are the
// caller's; the discard list's records are the caller's to delete. The driver deletes no
// record that has reached a list, and leaves no pocket or clue behind.

#include "base/containers/AFRList.h"
#include "modeler/topology/MDLFace.h"
#include "sheetmetal/infrastructure/SMFROptions.h"
#include "sheetmetal/regions/SMFRRecognizer.h"

class CflChain;
class CflFeature;
class FRMcPocketFeature;
class McThroughPocketClue;
class SMFRFeatureData;
class SMFRStampClue;

// The bead and bridge recognisers' parameter records.
struct SMFRBeadStampParameters {
  int reversed = 0;
};
struct SMFRBridgeStampParameters {
  int firstWord = 0;
  int reversed = 0;
  int selection = 0;
  AFRList<int> selectedFaces;
};

class SMFRStampRecognizer : public SMFRRecognizer {
 public:
  explicit SMFRStampRecognizer(const SMFROptions& options);
  SMFRStampRecognizer(const SMFRStampRecognizer&) = delete;
  SMFRStampRecognizer& operator=(const SMFRStampRecognizer&) = delete;
  ~SMFRStampRecognizer() override;

  void SetRegionFaces(const AFRList<int>& faces) { m_regionFaces = faces; }
  void SetReferenceFace(const MOD_FACE& face) { m_referenceFace = face; }
  MOD_FACE GetReferenceFace() const { return m_referenceFace; }
  // Mode 1 all stamps, 2 only those touching the selected faces, 3 none.
  void SetRecognitionScope(int mode, const AFRList<int>& selected,
                           const AFRList<int>& excludedStamp, const AFRList<int>& excluded);

  // Appends the stamps found on the support faces and returns their number; records to
  // delete go to discard.
  int RecognizeStampFeatures(const AFRList<int>& supportFaces, AFRList<SMFRFeatureData*>& stamps,
                             AFRList<SMFRFeatureData*>& discard);

  void FindStampClues();
  void FindBlindStampClues();
  void FindPlanarStampClues(const AFRList<int>& sheetFaces);
  SMFRStampClue* CreateBlindStampClue(const MOD_FACE& face, int sense) const;
  void FindThroughStampClues();
  void CreateThroughStampClues(const MOD_FACE& face,
                               const AFRList<McThroughPocketClue*>& pocketClues, int sense);
  static int IsThroughClueBoundary(const AFRList<int>& coedges);
  void GetCluesOfFace(const MOD_FACE& face, AFRList<SMFRStampClue*>& clues) const;
  int GetClueCount() const { return m_clues.num_entry(); }

  void RecognizeStampFeature(SMFRStampClue* clue, AFRList<SMFRFeatureData*>& records,
                             AFRList<SMFRFeatureData*>& discard);
  int RecognizeStampsFromClue(SMFRStampClue* clue, AFRList<SMFRFeatureData*>& records,
                              AFRList<SMFRFeatureData*>& discard);
  int RecognizeBlindStampsFromClue(SMFRStampClue* clue, AFRList<SMFRFeatureData*>& records,
                                   AFRList<SMFRFeatureData*>& discard);
  int RecognizeThroughStampsFromClue(SMFRStampClue* clue, AFRList<SMFRFeatureData*>& records,
                                     AFRList<SMFRFeatureData*>& discard);

  void FilterStampPockets(AFRList<FRMcPocketFeature*>& pockets) const;
  static int HasNonSheetFace(const AFRList<int>& faces);
  static int IsPocketAcrossBend(const FRMcPocketFeature* pocket, const AFRList<int>& baseFaces);
  int IsPocketInSelection(const FRMcPocketFeature* pocket) const;
  void SelectPocketsInSelection(const AFRList<FRMcPocketFeature*>& pockets,
                                AFRList<FRMcPocketFeature*>& out) const;
  static int IsPlainFilletedOpening(const FRMcPocketFeature* pocket, const MOD_FACE& topFace);

  void RejectStampIfAnotherStampExists(AFRList<SMFRFeatureData*>& records,
                                       AFRList<SMFRFeatureData*>& discard) const;
  void RejectUndesiredStamps(AFRList<SMFRFeatureData*>& records,
                             AFRList<SMFRFeatureData*>& discard) const;
  void RejectStampsOnExcludedFaces(AFRList<SMFRFeatureData*>& records,
                                   AFRList<SMFRFeatureData*>& discard) const;
  void RejectStampsOutsideSelection(AFRList<SMFRFeatureData*>& records,
                                    AFRList<SMFRFeatureData*>& discard) const;
  void RejectStampsMatchingFlanges(AFRList<SMFRFeatureData*>& records,
                                   AFRList<SMFRFeatureData*>& discard) const;
  void FindFeaturesOverlappingStamp(const AFRList<SMFRFeatureData*>& records,
                                    AFRList<SMFRFeatureData*>& discard) const;
  static void SetStampSecondarySupport(SMFRFeatureData* stamp, const AFRList<int>& clueFaces);
  static int IsFaceAdjacentToStamp(const MOD_FACE& face, const SMFRFeatureData* stamp);
  static void SetStampSupportFeatures(const AFRList<SMFRFeatureData*>& stamps,
                                      const AFRList<SMFRFeatureData*>& discard);
  int IsStampOnSelectedFaces(const SMFRFeatureData* stamp) const;
  static int IsStampAcrossWalls(const SMFRFeatureData* stamp);
  static void GetFeaturesOfFaceByType(const MOD_FACE& face, int type,
                                      AFRList<SMFRFeatureData*>& out);

  int IsBeadStampEnabled() const { return m_options.GetBeadStamps(); }
  int IsBridgeStampEnabled() const { return m_options.GetBridgeStamps(); }
  int IsCurveStampEnabled() const { return m_options.GetCurveStamps(); }
  int IsLouverStampEnabled() const { return m_options.GetLouvers(); }
  int IsPointStampEnabled() const { return m_options.GetPointStamps(); }
  int IsSurfaceStampEnabled() const { return m_options.GetSurfaceStamps(); }
  int IsFlangedHoleEnabled() const { return m_options.GetFlangedHoles(); }
  int IsFlangedCutoutEnabled() const { return m_options.GetFlangedCutouts(); }

 private:
  // Runs one recogniser into the slot; a record it leaves there on failure goes to the
  // discard list at once, so a later recogniser cannot overwrite it.
  template <typename Run>
  int TryInto(SMFRFeatureData*& slot, AFRList<SMFRFeatureData*>& discard, Run&& run);
  void RemoveRejected(AFRList<SMFRFeatureData*>& records, const AFRList<SMFRFeatureData*>& rejected,
                      AFRList<SMFRFeatureData*>& discard) const;
  // Chains the region's unchained blends for the run, and lets them go again.
  void ChainRegionBlends();
  void ReleaseRegionBlendChains();

  AFRList<int> m_regionFaces;
  int m_mode = 1;
  AFRList<int> m_selectedFaces;
  AFRList<int> m_excludedStampFaces;
  AFRList<int> m_excludedFaces;
  AFRList<SMFRStampClue*> m_clues;
  AFRList<McThroughPocketClue*> m_pocketClues;
  AFRList<CflChain*> m_blendChains;
  AFRList<CflFeature*> m_blendCopies;
  AFRList<CflFeature*> m_chainedBlends;
  int m_kinds[7] = {19, 22, 20, 21, 23, 18, 24};
  SMFROptions m_options;
  int m_neighbourTypes[3] = {6, 3, 1};
  MOD_FACE m_referenceFace;
};
