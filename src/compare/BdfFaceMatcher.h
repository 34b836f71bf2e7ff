#pragma once

// The engine of one body comparison. It finds candidate face pairs by clashing the boxes of
// faces of the same surface kind in three stages, keeps the pairs whose surfaces match, lets
// each pair's face difference decide whether the faces are identical or one is a modified
// version of the other, optionally matches edges, resolves faces left with several
// partners, and hands its findings to the entries (tag lists) or to a BdfDiffResult.
//
// Progress goes to BdfNotify with the "BDiff" codes. A 0 answer stops the comparison: no
// further stage does any work or sends any code, and WasStopped tells the entries, which
// report the run as failed rather than as a comparison that found nothing.
//
// Settings come from BdfGetControls. The engine owns its face differences and surface
// records; every attribute and edge match it puts on the model is taken off by
// ReleasePairs. Exceptions are not caught here: the entries catch them.

#include "modeler/handles/MDLEntList.h"

#include <memory>
#include <vector>

class BDiffSurfParams;
class BdfDiffResult;
class BdfFacePair;
class FRBox;
class FaceDiff;
class MOD_FACE;

class BdfFaceMatcher {
 public:
  BdfFaceMatcher(const int* faces1, int count1, const int* faces2, int count2);
  BdfFaceMatcher(const BdfFaceMatcher&) = delete;
  BdfFaceMatcher& operator=(const BdfFaceMatcher&) = delete;
  // Deletes the face differences, the surface records and any pair record not handed on.
  ~BdfFaceMatcher();

  // The stages from the box clash to dropping the unresolved pairs.
  int Compare();
  // Compare, then the pairs registered on their faces, faces with several partners resolved
  // and, with promoteSurrounded, surrounded pairs promoted: everything before the results
  // are read. Returns 1; WasStopped tells whether the host stopped it.
  int Match();
  // The full run into a result record (left untouched when the run was stopped): 1.
  int Run(BdfDiffResult* result);
  int WasStopped() const { return m_stopped ? 1 : 0; }

  // --- Stages.
  // The three box-clash stages: the number of candidate pairs.
  int ClashBoxes();
  int CompareGeometry();
  int FilterByLoops();
  int ClassifyInteractions();
  // Matches the edges no face difference matched, by their end points; 0 when
  // sameLoopsOnly is 1.
  int PairEdges();
  int DropUnkeptPairs();
  int RegisterPairs();
  int ResolveMultipleMatches();
  int ResolveSplitFaces(const MODENT_LIST& firstFaces, const MODENT_LIST& secondFaces);
  int PromoteSurroundedPairs();
  int CollectFacePairs(BdfDiffResult* result);
  // A new pair record of a matching pair, or null for a pair grouped into a split pair.
  static BdfFacePair* MakeFacePair(const FaceDiff& pair);
  int CollectEdgePairs(BdfDiffResult* result);
  // Takes every edge match and face attribute of the run off the model; may run twice.
  int ReleasePairs();
  int ClearEdgeMatches();
  // Keeps the non-identical pairs whose faces overlap by more than minOverlapRatio of the
  // smaller face's area (as modified pairs); the others leave, their faces without partner.
  int FilterByOverlap();

  // --- Support.
  // A FaceDiffTol when tolerantFaceDiff is set, else a FaceDiff.
  static std::unique_ptr<FaceDiff> NewFaceDiff(const MOD_FACE& face1, const MOD_FACE& face2);
  static int BoxesOverlap(const FRBox& box1, const FRBox& box2);
  int GetMatchingPairCount() const { return static_cast<int>(m_matching.size()); }
  const FaceDiff* GetMatchingPair(int index) const;
  const MODENT_LIST& GetFirstWithoutPartner() const { return m_firstWithoutPartner; }
  const MODENT_LIST& GetSecondWithoutPartner() const { return m_secondWithoutPartner; }

 private:
  // BdfNotify unless the run was stopped; false (and the run stopped) on a 0 answer.
  bool Continue(int row, int value);
  void RemoveMatching(const FaceDiff* pair);
  // Undoes the other pairs of a face that has an identical one; orphans go to without.
  void KeepIdentical(const MOD_FACE& face, bool first, MODENT_LIST& without, MODENT_LIST& several);
  // Drops the implausible pairs of the faces; faces left with several pairs go to several.
  void DropImplausible(const MODENT_LIST& faces, MODENT_LIST& several);

  // Inputs.
  MODENT_LIST m_firstFaces;
  MODENT_LIST m_secondFaces;
  // Working state.
  std::vector<std::unique_ptr<FaceDiff>> m_candidates;
  std::vector<std::unique_ptr<FaceDiff>> m_matching;
  std::vector<std::unique_ptr<BDiffSurfParams>> m_surfParams;
  bool m_stopped = false;
  // Results: split pairs and pair records, owned until a result record takes them.
  std::vector<BdfFacePair*> m_facePairs;
  MODENT_LIST m_firstWithoutPartner;
  MODENT_LIST m_secondWithoutPartner;
};
