#pragma once

// Flanges standing on consecutive edges of one support's boundary loop, turning with the
// support's outline, joined into one chained contour flange whose faces are the union of
// theirs. The recogniser keeps no state; the records it makes and the members they replace are
// handed back to the caller, who deletes the members.

#include "base/containers/AFRList.h"

class SMFRFeatureData;

// One int option, 0 until set: here whether recreation information is built.
class SMFRIntOption {
 public:
  SMFRIntOption() = default;
  explicit SMFRIntOption(int value) : m_value(value) {}
  void Set(int value) { m_value = value; }
  int Get() const { return m_value; }

 private:
  int m_value = 0;
};

class SMFRChainedContourFlangeRecognizer {
 public:
  // Appends each new chained record to chained and its members to replaced. A flange already
  // replaced is not started from again.
  void RecognizeChains(const AFRList<SMFRFeatureData*>& records, const SMFRIntOption& option,
                       AFRList<SMFRFeatureData*>& chained,
                       AFRList<SMFRFeatureData*>& replaced) const;

  // The flange records of the list, in its order.
  static void GetFlanges(const AFRList<SMFRFeatureData*>& records,
                         AFRList<SMFRFeatureData*>& flanges);
  // The members round the support's loop from the flange, in loop order (backward members,
  // farthest first, then the flange, then the forward members); fewer than two: no chain.
  void CollectChain(SMFRFeatureData* flange, const AFRList<int>& joiningCoedges,
                    AFRList<SMFRFeatureData*>& chain) const;
  // The candidates that look like the flange: same kind, as many planar and fillet top faces
  // counted by merged face.
  void FindSimilarFlanges(SMFRFeatureData* flange, const AFRList<SMFRFeatureData*>& candidates,
                          AFRList<SMFRFeatureData*>& similar) const;
  // The coedges on the support's top faces along which the flange stands.
  void GetJoiningCoedges(const SMFRFeatureData* flange, const SMFRFeatureData* support,
                         AFRList<int>& coedges) const;
  // A new record of the chain's faces, or null.
  SMFRFeatureData* CreateChainedRecord(const SMFRFeatureData* support,
                                       const AFRList<SMFRFeatureData*>& chain) const;
  // The chained record also supports what the members supported.
  void LinkDependents(SMFRFeatureData* record, const AFRList<SMFRFeatureData*>& chain) const;
  void LinkToSupport(SMFRFeatureData* support, SMFRFeatureData* record) const;
  void CreateRecreationInfo(SMFRFeatureData* record, const AFRList<SMFRFeatureData*>& chain) const;

 private:
  SMFRFeatureData* ChainAroundSupport(SMFRFeatureData* flange, SMFRFeatureData* support,
                                      AFRList<SMFRFeatureData*>& chain) const;
};
