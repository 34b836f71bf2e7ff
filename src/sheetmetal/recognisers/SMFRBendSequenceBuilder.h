#pragma once

// The order in which the bends of a recognised sheet part are made. The records reached from
// the record of a face form branches: chains of adjacent records running outwards from it to
// the part's edge. Branches leaving the start record across an opening come last; the others
// are taken in their order round the start record's outline, and their bends are picked in
// groups of equal bends (mode 0) or branch by branch, most uniform first (mode 1).
//
// A builder serves one run at a time and deletes what it made at the end of it. Records stay
// the recognition's; angles in radians, lengths in metres.

#include "base/FRExport.h"
#include "base/containers/AFRList.h"
#include "base/containers/FRMap.h"
#include "modeler/topology/MDLFace.h"

class SMFRFeature;
class SMFRFeatureData;

class FR_API SMFRBendSequenceBuilder {
 public:
  using Branch = AFRList<SMFRFeatureData*>;

  SMFRBendSequenceBuilder() = default;
  SMFRBendSequenceBuilder(const SMFRBendSequenceBuilder&) = delete;
  SMFRBendSequenceBuilder& operator=(const SMFRBendSequenceBuilder&) = delete;
  ~SMFRBendSequenceBuilder() { Clear(); }

  // The part's bends in bending order, from the record of the face: 1 with the output
  // replaced; 0 with it untouched when the face has no record.
  int BuildBendSequence(const MOD_FACE& face, const AFRList<SMFRFeature*>& features,
                        const int* mode, AFRList<SMFRFeature*>& out);
  // The same on records.
  void OrderBends(SMFRFeatureData* start, const AFRList<SMFRFeatureData*>& records, int mode,
                  AFRList<SMFRFeatureData*>& out);

  void BuildFeatureGraph(SMFRFeatureData* start, const AFRList<SMFRFeatureData*>& records);
  void BuildBranches(SMFRFeatureData* start);
  void ExtendBranch(Branch* branch, AFRList<Branch*>& extensions);
  void CheckBranchesCreated(const AFRList<Branch*>& branches) const;
  void Clear();
  const AFRList<Branch*>& GetBranches() const { return m_branches; }

  // Branches whose second record meets the record across an opening of its faces.
  void GetInnerLoopBranches(SMFRFeatureData* record, const AFRList<Branch*>& branches,
                            AFRList<Branch*>& out) const;
  // The branches in the order their second records meet the start record's outline.
  void OrderBranchesAlongBoundary(SMFRFeatureData* start, AFRList<Branch*>& branches) const;
  void GetBranchesOfFeatureFaces(SMFRFeatureData* record, AFRList<Branch*>& out) const;

  void GetBendsOfBranches(const AFRList<Branch*>& branches, AFRList<SMFRFeatureData*>& out) const;
  void GetBendsOfBranch(const Branch* branch, AFRList<SMFRFeatureData*>& out) const;
  void SelectBendsByGroups(const AFRList<Branch*>& ordered, AFRList<SMFRFeatureData*>& selected);
  void SelectBendsByBranches(const AFRList<Branch*>& ordered, AFRList<SMFRFeatureData*>& selected);
  // The branches met across openings of the ordered branches' records (inner), and the rest
  // in order (outer).
  void SplitInnerBranches(const AFRList<Branch*>& ordered, AFRList<Branch*>& inner,
                          AFRList<Branch*>& outer) const;
  // The bends of the outer branches, each record's bends beyond it taken from its far end in.
  void SelectBendsAlongBranches(const AFRList<Branch*>& outer, const AFRList<Branch*>& inner,
                                AFRList<SMFRFeatureData*>& collection) const;

  int AreBendsCompatible(const SMFRFeatureData* a, const SMFRFeatureData* b) const;
  int BendFlagsDiffer(const SMFRFeatureData* a, const SMFRFeatureData* b) const;
  double GetBendMismatch(const SMFRFeatureData* bend, const SMFRFeatureData* previous) const;
  double GetCentroidSignTerm(const SMFRFeatureData* bend, const SMFRFeatureData* previous) const;
  double GetBendPairScore(const SMFRFeatureData* bend, const SMFRFeatureData* previous) const;
  double GetBranchScore(const Branch* branch) const;
  void ComputeBranchScores(const AFRList<Branch*>& branches);
  void SortBranchesByScore(AFRList<Branch*>& branches) const;

 private:
  SMFRFeatureData* FindOuterBend(const Branch* branch,
                                 const AFRList<SMFRFeatureData*>& selected) const;
  int AddCompatibleBends(const Branch* branch, const SMFRFeatureData* group,
                         AFRList<SMFRFeatureData*>& selected) const;
  int AddBendsBeyond(const SMFRFeatureData* bend, AFRList<SMFRFeatureData*>& selected) const;
  int AreBranchBendsSelected(const Branch* branch, const AFRList<SMFRFeatureData*>& selected) const;
  void GetBendsBeyond(const SMFRFeatureData* record, const AFRList<Branch*>& branches,
                      AFRList<SMFRFeatureData*>& out) const;

  FRMap<SMFRFeatureData*, AFRList<SMFRFeatureData*>*> m_featureGraph;
  FRMap<Branch*, double> m_branchScores;
  AFRList<Branch*> m_branches;
};
