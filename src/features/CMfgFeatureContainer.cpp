/*
 * Holds the recognised features in several overlapping lists and makes sure each owned one is
 * deleted once. Ownership is the union of the all-features, constituent and retained lists; the
 * current list is only a view. Features enter through AddFeature and its variants, and
 * ValidateFeatures later replaces the all-features list and moves what falls out into the retained
 * one. Deletion of features goes through DeleteOwned, which cuts the lists and links before it
 * frees anything. Claimed faces live in a set and a face-to-feature map that must change together.
 */
#include "features/CMfgFeatureContainer.h"

#include "features/CMfgFeature.h"
#include "features/CMfgMillTurnRegion.h"
#include "features/CMfgMillingFeature.h"
#include "features/CMfgTurnBlockFeature.h"
#include "features/detail/FeatureOwnership.h"
#include "features/detail/ListUtil.h"

using fr::features::FeatureOwnership;
using fr::features::RemoveListed;

namespace {

// The feature followed, for a pocket, slot or boss, by its islands transitively (each once).
AFRList<CMfgObject*> WithIslands(CMfgFeature* feature) {
  AFRList<CMfgObject*> group;
  // The feature is always entry 0 and islands start at 1; DeleteFeature and
  // RemoveAllFeatureInterations rely on that. The feature must not be null, since its type is read
  // next.
  group.push(feature);
  if (FeatureOwnership::IsPocketSlotOrBoss(feature->GetType())) {
    if (auto* milling = dynamic_cast<CMfgMillingFeature*>(feature)) {
      CMfgList<CMfgObject*> islands;
      milling->GetIslandFeatures(islands);
      for (auto pos = islands.GetHeadPosition(); pos;) {
        CMfgObject* island = islands.GetNext(pos);
        if (island) group.add(island);
      }
    }
  }
  return group;
}

// Looks through the feature's own parent links, so an island list held by a feature that is not
// among its parents goes unnoticed.
bool IsListedIsland(CMfgFeature& feature) {
  CMfgList<CMfgObject*> parents;
  feature.GetParentFeatures(parents);
  for (auto pos = parents.GetHeadPosition(); pos;) {
    auto* parent = dynamic_cast<CMfgMillingFeature*>(parents.GetNext(pos));
    if (!parent) continue;
    CMfgList<CMfgObject*> islands;
    parent->GetIslands(islands);
    if (islands.Find(&feature)) return true;
  }
  return false;
}

}  // namespace

CMfgFeatureContainer::~CMfgFeatureContainer() {
  m_current.RemoveAll();
  // With every owned feature doomed nothing is kept, so each gives up whatever others in the set
  // also hold and is then deleted by the container alone.
  DeleteOwned(OwnedFeatures());
  m_all.RemoveAll();
  m_constituents.RemoveAll();
  m_retained.RemoveAll();
  if (!m_regions.IsEmpty()) DeleteMillTurnRegion(m_regions);
}

AFRList<CMfgObject*> CMfgFeatureContainer::OwnedFeatures() const {
  AFRList<CMfgObject*> owned;
  for (const CMfgList<CMfgObject*>* list : {&m_all, &m_constituents, &m_retained}) {
    for (auto pos = list->GetHeadPosition(); pos;) {
      CMfgObject* feature = list->GetNext(pos);
      if (feature && feature != this) owned.add(feature);
    }
  }
  return owned;
}

bool CMfgFeatureContainer::Owns(const CMfgObject* feature) const {
  auto* object = const_cast<CMfgObject*>(feature);
  return m_all.Find(object) || m_constituents.Find(object) || m_retained.Find(object);
}

// The order matters: lists first, then the links of surviving features, then the claims of the
// doomed on each other, and deletion last, while no remaining step needs to read a doomed feature.
void CMfgFeatureContainer::DeleteOwned(const AFRList<CMfgObject*>& doomed) {
  if (doomed.num_entry() == 0) return;
  RemoveListed(m_all, doomed);
  RemoveListed(m_current, doomed);
  RemoveListed(m_retained, doomed);
  for (auto pos = m_constituents.GetHeadPosition(); pos;) {
    CMfgObject*& entry = m_constituents.GetNext(pos);
    // GetNext gives a reference here, so this blanks the entry in place. The list keeps its
    // length, and code reading it has to skip nulls.
    if (entry && doomed.find(entry)) entry = nullptr;
  }
  // Features that stay stop naming the doomed ones; the doomed ones give up what the
  // container deletes itself (or keeps), so each is deleted once.
  const AFRList<CMfgObject*> kept = OwnedFeatures();
  for (int i = 0; i < kept.num_entry(); ++i) {
    if (CMfgFeature* feature = FeatureOwnership::AsFeature(kept[i])) {
      FeatureOwnership::Forget(*feature, doomed);
    }
  }
  // A doomed pocket must give up an island that is kept, or its destructor would take the island
  // along, and also one that is doomed, since the last loop deletes that itself.
  AFRList<CMfgObject*> everything = kept;
  everything.add(doomed);
  for (int i = 0; i < doomed.num_entry(); ++i) {
    if (CMfgFeature* feature = FeatureOwnership::AsFeature(doomed[i])) {
      FeatureOwnership::Release(*feature, everything);
    }
  }
  // A separate loop, because every feature must have released its shares before the first one is
  // freed.
  for (int i = 0; i < doomed.num_entry(); ++i) FeatureOwnership::Delete(doomed[i]);
}

void CMfgFeatureContainer::AddFeature(CMfgFeature* feature) {
  m_all.AddTail(feature);
  m_current.AddTail(feature);
  if (!feature || feature->GetModuleName() != MFG_MODULE_TURN) return;

  CMfgList<CMfgObject*> work;
  if (!FeatureOwnership::ProfileMembers(*feature, work)) {
    if (auto* block = dynamic_cast<CMfgTurnBlockFeature*>(feature)) block->GetBlockFeatures(work);
  }
  // A profile is opened once, so profiles nested in each other cannot loop.
  AFRList<CMfgObject*> opened;
  opened.push(feature);
  // For an end profile holding A and a groove profile with B and C, A is listed, the groove
  // profile is opened and its members queued, and the constituents end as A, B, C.
  while (!work.IsEmpty()) {
    CMfgFeature* entry = FeatureOwnership::AsFeature(work.RemoveHead());
    if (!entry) continue;
    CMfgList<CMfgObject*> members;
    // A nested profile without members is not opened but listed as a leaf itself.
    if (FeatureOwnership::ProfileMembers(*entry, members) && !members.IsEmpty()) {
      if (opened.add(entry)) work.AddTail(members);
      continue;
    }
    if (!m_constituents.Find(entry)) m_constituents.AddTail(entry);
  }
}

// Being in the all-features list makes the feature owned, but its members are not collected as
// AddFeature does.
void CMfgFeatureContainer::AddFeatureAtHead(CMfgFeature* feature) { m_all.AddHead(feature); }

void CMfgFeatureContainer::InsertFeatureAfter(CMfgFeature* feature, CMfgFeature* reference) {
  m_all.InsertAfter(m_all.Find(reference), feature);
}

void CMfgFeatureContainer::InsertFeatureBefore(CMfgFeature* feature, CMfgFeature* reference) {
  m_all.InsertBefore(m_all.Find(reference), feature);
}

void CMfgFeatureContainer::DeleteFeature(CMfgFeature* feature) {
  if (!feature) return;
  // Collected before the links are cut, because the islands could not be found from the feature
  // afterwards.
  AFRList<CMfgObject*> group = WithIslands(feature);
  RemoveAllFeatureInterations(feature, 1);
  // Islands first, then the feature, as each is unlinked from all the others already.
  AFRList<CMfgObject*> doomed;
  for (int i = 1; i < group.num_entry(); ++i) doomed.push(group[i]);
  doomed.push(feature);
  // Faces are given up while the features still exist, as each is asked for its own faces.
  for (int i = 0; i < doomed.num_entry(); ++i) {
    if (CMfgFeature* member = FeatureOwnership::AsFeature(doomed[i])) Unclaim(member);
  }
  DeleteOwned(doomed);
}

CMfgFeature* CMfgFeatureContainer::GetFeatureAtIndex(int index) const {
  auto pos = m_all.FindIndex(index);
  return pos ? FeatureOwnership::AsFeature(m_all.GetAt(pos)) : nullptr;
}

long CMfgFeatureContainer::GetFeaturesOfType(MfgFeatureType type,
                                             CMfgList<CMfgObject*>* out) const {
  long found = 0;
  for (auto pos = m_all.GetHeadPosition(); pos;) {
    CMfgFeature* feature = FeatureOwnership::AsFeature(m_all.GetNext(pos));
    if (!feature || feature->GetType() != type) continue;
    ++found;
    if (out) out->AddTail(feature);
  }
  return found;
}

long CMfgFeatureContainer::GetFeatureIndex(CMfgFeature* feature) const {
  return m_all.IndexOf(feature);
}

long CMfgFeatureContainer::GetAllFeatures(CMfgList<CMfgObject*>& out) const {
  return fr::features::AppendEntries(m_all, out);
}

int CMfgFeatureContainer::GetCurrentFeatures(CMfgList<CMfgObject*>& out) const {
  return fr::features::AppendEntries(m_current, out);
}

void CMfgFeatureContainer::Claim(CMfgFeature* feature, const AFRList<int>& faces) {
  for (int i = 0; i < faces.num_entry(); ++i) {
    // The first claimant keeps a face: add returns false for a face already claimed, and the map
    // entry stays as it was.
    if (m_claimedFaces.add(faces[i])) m_claimants[faces[i]] = feature;
  }
}

void CMfgFeatureContainer::Unclaim(CMfgFeature* feature) {
  AFRList<int> faces;
  feature->GetFeatureFaces(faces);
  for (int i = 0; i < faces.num_entry(); ++i) {
    CMfgFeature* claimant = nullptr;
    // A face this feature shares but another claimed first remains claimed by that other one.
    if (!m_claimants.Lookup(faces[i], claimant) || claimant != feature) continue;
    m_claimants.RemoveKey(faces[i]);
    m_claimedFaces.remove(faces[i]);
  }
}

// List order decides who wins, as earlier features claim first. Changes to features are gathered
// in dropped and added and applied after the loop, so the lookups inside it see the list as given.
void CMfgFeatureContainer::ValidateFeatures(CMfgList<CMfgObject*>& features) {
  CMfgList<CMfgObject*> working;
  working.AddTail(features);
  AFRList<CMfgObject*> dropped;
  AFRList<CMfgObject*> added;
  for (auto pos = working.GetHeadPosition(); pos;) {
    CMfgFeature* feature = FeatureOwnership::AsFeature(working.GetNext(pos));
    if (!feature) continue;
    const AFRList<CMfgObject*> group = WithIslands(feature);
    for (int g = 0; g < group.num_entry(); ++g) {
      CMfgFeature* member = FeatureOwnership::AsFeature(group[g]);
      if (!member) continue;
      AFRList<int> faces;
      member->GetFeatureFaces(faces);
      // A feature without faces is never a duplicate.
      bool duplicate = faces.num_entry() > 0;
      for (int i = 0; duplicate && i < faces.num_entry(); ++i) {
        CMfgFeature* claimant = nullptr;
        // If A claimed faces 5 and 6, a later B with 5 and 6 is dropped. With 5, 6 and 7 it stays,
        // because 7 is free, and it claims only 7.
        duplicate = m_claimants.Lookup(faces[i], claimant) && claimant != member;
      }
      if (duplicate) {
        // Only this member is unlinked; its islands are already in the group and are judged by
        // their own faces.
        RemoveAllFeatureInterations(member, 0);
        if (features.Find(member)) dropped.add(member);
      } else {
        Claim(member, faces);
        if (!features.Find(member)) added.add(member);
      }
    }
  }
  for (int i = 0; i < dropped.num_entry(); ++i) {
    fr::features::RemoveEntries<CMfgObject*, CMfgObject*>(features, dropped[i]);
  }
  for (int i = 0; i < added.num_entry(); ++i) {
    if (!features.Find(added[i])) features.AddTail(added[i]);
  }

  // Features leaving the all-features list stay owned (they may still be current).
  AFRList<CMfgObject*> leaving;
  for (auto pos = m_all.GetHeadPosition(); pos;) {
    CMfgObject* entry = m_all.GetNext(pos);
    if (entry && !features.Find(entry)) leaving.add(entry);
  }
  m_all.RemoveAll();
  m_all.AddTail(features);
  AFRList<CMfgObject*> listed;
  for (auto pos = m_all.GetHeadPosition(); pos;) {
    if (CMfgObject* entry = m_all.GetNext(pos)) listed.add(entry);
  }
  // A feature listed again leaves the retained list, so that it is not held in both.
  RemoveListed(m_retained, listed);
  for (int i = 0; i < leaving.num_entry(); ++i) {
    // Tested after the all-features list was replaced; one that is still a constituent needs no
    // retained entry.
    if (!Owns(leaving[i])) m_retained.AddTail(leaving[i]);
  }
}

void CMfgFeatureContainer::RemoveAllFeatureInterations(CMfgFeature* feature, int withIslands) {
  if (!feature) return;
  AFRList<CMfgObject*> group;
  if (withIslands == 1) {
    group = WithIslands(feature);
  } else {
    group.push(feature);
  }
  for (int i = 0; i < group.num_entry(); ++i) {
    CMfgFeature* member = FeatureOwnership::AsFeature(group[i]);
    if (!member) continue;
    // An island cut loose from its parents has no owner left but the container.
    const bool orphaned = IsListedIsland(*member) || i > 0;
    // Whether the member is an island had to be settled before this call, which removes the links
    // that show it. The i > 0 part covers islands already cut loose when entry 0 was unlinked.
    FeatureOwnership::RemoveFeatureLinks(member);
    if (orphaned && !IsListedIsland(*member) && !Owns(member)) m_retained.AddTail(member);
  }
}

void CMfgFeatureContainer::DeleteConstituentFeatureList() {
  AFRList<CMfgObject*> doomed;
  for (auto pos = m_constituents.GetHeadPosition(); pos;) {
    CMfgObject* entry = m_constituents.GetNext(pos);
    if (entry && entry != this) doomed.add(entry);
  }
  DeleteOwned(doomed);
  // DeleteOwned only blanked the constituent entries, so the nulls are cleared here.
  m_constituents.RemoveAll();
}
