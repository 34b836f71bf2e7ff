#pragma once

// Owns the features recognised between the manager's Initialize and Terminate, and is where
// the host reads them: all features, the features of the last run, the leaf features of
// compound turning features, the mill-turn regions, and the faces claimed by validated
// features.
//
// Whatever leaves the lists without being deleted (features validation drops, islands cut
// loose from their parents) stays owned by the container until it is destroyed, and a
// feature held both here and by another feature (an island, a nested profile, a pattern
// member) is deleted once, by the container.

#include "base/FRExport.h"
#include "base/containers/AFRList.h"
#include "base/containers/CMfgList.h"
#include "base/containers/FRMap.h"
#include "features/CMfgObject.h"
#include "features/MfgFeatureType.h"

class CMfgFeature;
class CMfgMillTurnRegion;

class FR_API CMfgFeatureContainer : public CMfgObject {
 public:
  CMfgFeatureContainer() = default;
  // A copy would own the same features.
  CMfgFeatureContainer(const CMfgFeatureContainer&) = delete;
  CMfgFeatureContainer& operator=(const CMfgFeatureContainer&) = delete;
  // Deletes every feature it owns, each once, and the regions.
  ~CMfgFeatureContainer() override;

  // Appends to the all-features and current lists (null and repeats included). A turning
  // feature (module 4) that is an end profile, groove profile or turn block also puts its
  // leaf members into the constituent list, each once.
  void AddFeature(CMfgFeature* feature);
  // At the head of the all-features list only.
  void AddFeatureAtHead(CMfgFeature* feature);
  // After (before) the first occurrence of reference in the all-features list, at the tail
  // (head) when it is absent. The current list is not touched.
  void InsertFeatureAfter(CMfgFeature* feature, CMfgFeature* reference);
  void InsertFeatureBefore(CMfgFeature* feature, CMfgFeature* reference);
  // Unlinks the feature and its islands (pockets, slots and bosses), gives up their claimed
  // faces, takes them out of every list and deletes them. Null is ignored.
  void DeleteFeature(CMfgFeature* feature);

  // Null for an index outside the all-features list (and for a null entry).
  CMfgFeature* GetFeatureAtIndex(int index) const;
  long GetNumberOfFeatures() const { return m_all.GetCount(); }
  // The non-null features of that type, appended to out when given; returns how many.
  long GetFeaturesOfType(MfgFeatureType type, CMfgList<CMfgObject*>* out) const;
  // Append and return the caller's count afterwards.
  long GetAllFeatures(CMfgList<CMfgObject*>& out) const;
  int GetCurrentFeatures(CMfgList<CMfgObject*>& out) const;
  // 0-based position of the first occurrence in the all-features list, -1 when absent.
  long GetFeatureIndex(CMfgFeature* feature) const;
  void ClearCurrentFeatures() { m_current.RemoveAll(); }

  // Drops from features every feature (or island of a pocket, slot or boss) all of whose
  // faces other features validated before have claimed, unlinking it; claims the faces of the
  // others and adds islands missing from the list; the all-features list becomes features.
  // A feature's own claims never make it a duplicate, so validating again keeps what passed.
  void ValidateFeatures(CMfgList<CMfgObject*>& features);
  // Unlinks the feature, and with withIslands 1 the islands of a pocket, slot or boss
  // (transitively), from parents, children, islands and interacting features.
  void RemoveAllFeatureInterations(CMfgFeature* feature, int withIslands);
  // Appends the regions; the container deletes them.
  void AddRegionList(CMfgList<CMfgMillTurnRegion*>& regions) { m_regions.AddTail(regions); }
  // Deletes the constituent features and empties the list.
  void DeleteConstituentFeatureList();

 private:
  // Every feature the container owns, each once.
  AFRList<CMfgObject*> OwnedFeatures() const;
  bool Owns(const CMfgObject* feature) const;
  // Deletes the features (each once) after taking them out of every list and out of every
  // feature the container keeps; what they own and the container also owns stays.
  void DeleteOwned(const AFRList<CMfgObject*>& doomed);
  void Claim(CMfgFeature* feature, const AFRList<int>& faces);
  void Unclaim(CMfgFeature* feature);

  CMfgList<CMfgObject*> m_all;
  CMfgList<CMfgObject*> m_current;
  CMfgList<CMfgObject*> m_constituents;
  AFRList<int> m_claimedFaces;
  CMfgList<CMfgMillTurnRegion*> m_regions;
  FRMap<int, CMfgFeature*> m_claimants;  // the feature that claimed each face
  CMfgList<CMfgObject*> m_retained;      // owned but no longer listed
};
