/*
 * Cuts the links between features before one is deleted, detached or left to another owner. For
 * deletion, DeleteOwned drains the owning lists, and Delete unlinks each entry from its relations
 * and patterns before destroying it. Release and Forget work from the other side: they edit one
 * holder so that it stops naming a given set of features, with Forget extending Release to the
 * relations that are not owned. Relation lists are mostly walked through snapshots, because the
 * removal calls may change them.
 */
#include "features/detail/FeatureOwnership.h"

#include "features/CMfgEndProfileFeature.h"
#include "features/CMfgFeature.h"
#include "features/CMfgGrooveFeature.h"
#include "features/CMfgGrooveProfileFeature.h"
#include "features/CMfgHoleChain.h"
#include "features/CMfgMillingFeature.h"
#include "features/CMfgPatternFeature.h"
#include "features/CMfgTurnBlockFeature.h"
#include "features/CMfgTurnFeature.h"
#include "features/detail/ListUtil.h"

namespace fr::features {
namespace {

// Snapshot of a relation list, so that the list may change while it is walked.
AFRList<CMfgFeature*> Features(const CMfgList<CMfgObject*>& list) {
  // Null entries and objects that are not features are left out. The cast inspects each object, so
  // every non-null entry must still be alive when the snapshot is taken.
  AFRList<CMfgFeature*> features;
  for (auto pos = list.GetHeadPosition(); pos;) {
    if (CMfgFeature* feature = FeatureOwnership::AsFeature(list.GetNext(pos))) {
      features.add(feature);
    }
  }
  return features;
}

}  // namespace

void FeatureOwnership::NullMembers(CMfgPatternFeature& pattern, const AFRList<CMfgObject*>& set) {
  for (auto pos = pattern.m_features.GetHeadPosition(); pos;) {
    // The entry is taken by reference, so the assignment writes into the list. Members A, B, C
    // with B in the set become A, null, C, and the positions stay as they were.
    CMfgObject*& entry = pattern.m_features.GetNext(pos);
    if (entry && set.find(entry)) entry = nullptr;
  }
}

bool FeatureOwnership::IsPocketSlotOrBoss(MfgFeatureType type) {
  return type == MFG_POCKET_FEATURE || type == MFG_SLOT_FEATURE || type == MFG_BOSS_FEATURE;
}

// The type alone decides the answer: if the cast to the profile class fails, nothing is appended
// but the result is still true.
bool FeatureOwnership::ProfileMembers(CMfgFeature& feature, CMfgList<CMfgObject*>& members) {
  switch (feature.GetType()) {
    case MFG_INTERNAL_END_PROFILE_FEATURE:
    case MFG_EXTERNAL_END_PROFILE_FEATURE:
      if (auto* profile = dynamic_cast<CMfgEndProfileFeature*>(&feature)) {
        profile->GetFeatureList(members);
      }
      return true;
    case MFG_STEPPED_GROOVE_FEATURE:
    case MFG_GROOVE_PROFILE_FEATURE:
    case MFG_UNIFORM_GROOVE_CLUSTER:
      if (auto* profile = dynamic_cast<CMfgGrooveProfileFeature*>(&feature)) {
        profile->GetFeatureList(members);
      }
      return true;
    default:
      return false;
  }
}

CMfgFeature* FeatureOwnership::AsFeature(CMfgObject* object) {
  return dynamic_cast<CMfgFeature*>(object);
}

void FeatureOwnership::UnlinkRelations(CMfgFeature& feature) {
  // An island leaves its parent's island list whatever its kind: a parent keeping it would
  // delete it once it is gone.
  AFRList<CMfgFeature*> parents = Features(feature.m_parents);
  for (int i = 0; i < parents.num_entry(); ++i) {
    parents[i]->RemoveChildFeature(&feature);
    if (auto* milling = dynamic_cast<CMfgMillingFeature*>(parents[i])) {
      milling->RemoveIslandFeature(&feature);
    }
  }
  // The type list holds one entry per parent link, so it is emptied together with the parents;
  // clearing only one would leave them out of step.
  feature.m_parents.RemoveAll();
  feature.m_parentTypes.RemoveAll();

  AFRList<CMfgFeature*> children = Features(feature.m_children);
  for (int i = 0; i < children.num_entry(); ++i) children[i]->RemoveParentFeature(&feature);
  feature.m_children.RemoveAll();

  // Interaction is recorded on both sides, so each partner drops the feature before its own list
  // is cleared.
  AFRList<CMfgFeature*> interacting = Features(feature.m_interacting);
  for (int i = 0; i < interacting.num_entry(); ++i) {
    interacting[i]->RemoveInteractingFeature(&feature);
  }
  feature.m_interacting.RemoveAll();
}

void FeatureOwnership::RemoveFeatureLinks(CMfgFeature* feature) {
  if (!feature) return;
  UnlinkRelations(*feature);
  // Emptying m_islands also ends this feature's claim to delete them, so after this call the
  // islands need another owner.
  if (IsPocketSlotOrBoss(feature->GetType())) {
    if (auto* milling = dynamic_cast<CMfgMillingFeature*>(feature)) {
      AFRList<CMfgFeature*> islands = Features(milling->m_islands);
      for (int i = 0; i < islands.num_entry(); ++i) islands[i]->RemoveParentFeature(feature);
      milling->m_islands.RemoveAll();
    }
  }
}

void FeatureOwnership::UnlinkForDeletion(CMfgFeature& feature) {
  UnlinkRelations(feature);
  // A set of one, so that the same routine serves a single deletion here and a whole group in
  // Release.
  AFRList<CMfgObject*> self;
  self.push(&feature);
  AFRList<CMfgFeature*> patterns = Features(feature.m_ownerPatterns);
  for (int i = 0; i < patterns.num_entry(); ++i) {
    if (auto* pattern = dynamic_cast<CMfgPatternFeature*>(patterns[i])) NullMembers(*pattern, self);
  }
  feature.m_ownerPatterns.RemoveAll();
}

void FeatureOwnership::Delete(CMfgObject* object) {
  if (!object) return;
  // Unlinking has to come first, because it reads the feature's own lists to find who names it.
  if (CMfgFeature* feature = AsFeature(object)) UnlinkForDeletion(*feature);
  delete object;
}

void FeatureOwnership::DeleteOwned(std::initializer_list<CMfgList<CMfgObject*>*> lists,
                                   const CMfgObject* self) {
  // The lists are emptied before the first deletion, so the owner no longer lists an object that
  // is already gone. Lists {A, B} and {B, self} lead to A and B being deleted once each, and self
  // being left alone.
  const AFRList<CMfgObject*> owned = TakeDistinct(lists, self);
  for (int i = 0; i < owned.num_entry(); ++i) Delete(owned[i]);
}

void FeatureOwnership::Release(CMfgFeature& holder, const AFRList<CMfgObject*>& owned) {
  if (holder.m_nextInterpretation && owned.find(holder.m_nextInterpretation)) {
    holder.m_nextInterpretation = nullptr;
  }
  RemoveListed(holder.m_moduleList, owned);

  // The casts below are separate tests, not alternatives, so a holder that matches several of
  // these classes has the lists of each one purged.
  if (auto* milling = dynamic_cast<CMfgMillingFeature*>(&holder)) {
    AFRList<CMfgFeature*> islands = Features(milling->m_islands);
    for (int i = 0; i < islands.num_entry(); ++i) {
      if (!owned.find(islands[i])) continue;
      milling->RemoveIslandFeature(islands[i]);
      // The island must also drop its parent link, or it would go on naming the holder after the
      // holder is destroyed.
      islands[i]->RemoveParentFeature(milling);
    }
    RemoveListed(milling->m_topFillets, owned);
    RemoveListed(milling->m_bottomFillets, owned);
    RemoveListed(milling->m_sideFillets, owned);
  }
  if (auto* chain = dynamic_cast<CMfgHoleChain*>(&holder))
    RemoveListed(chain->m_holeFeatures, owned);
  if (auto* pattern = dynamic_cast<CMfgPatternFeature*>(&holder)) {
    // The members' back links are cut before their entries are nulled; afterwards the snapshot
    // would skip the null entries and the members could not be reached.
    AFRList<CMfgFeature*> members = Features(pattern->m_features);
    for (int i = 0; i < members.num_entry(); ++i) {
      if (owned.find(members[i])) members[i]->RemoveOwnerPatternFeature(pattern);
    }
    NullMembers(*pattern, owned);
  }
  if (auto* turn = dynamic_cast<CMfgTurnFeature*>(&holder)) {
    RemoveListed(turn->m_topFillets, owned);
    RemoveListed(turn->m_bottomFillets, owned);
  }
  if (auto* groove = dynamic_cast<CMfgGrooveFeature*>(&holder)) {
    RemoveListed(groove->m_topWallFillets, owned);
    RemoveListed(groove->m_bottomWallFillets, owned);
  }
  if (auto* block = dynamic_cast<CMfgTurnBlockFeature*>(&holder)) {
    RemoveListed(block->m_blockFeatures, owned);
  }
}

// Call this while the features of gone still exist, since the snapshots taken here and in Release
// cast the listed objects.
void FeatureOwnership::Forget(CMfgFeature& holder, const AFRList<CMfgObject*>& gone) {
  Release(holder, gone);
  RemoveListed(holder.m_children, gone);
  RemoveListed(holder.m_interacting, gone);
  RemoveListed(holder.m_ownerPatterns, gone);
  AFRList<CMfgFeature*> parents = Features(holder.m_parents);
  for (int i = 0; i < parents.num_entry(); ++i) {
    // Parents go through RemoveParentFeature because RemoveListed would shorten m_parents alone
    // and leave m_parentTypes as it was.
    if (gone.find(parents[i])) holder.RemoveParentFeature(parents[i]);
  }
  if (auto* milling = dynamic_cast<CMfgMillingFeature*>(&holder)) {
    RemoveListed(milling->m_islands, gone);
  }
  // Profile members are not owned, so Release leaves them in place and they are removed only here.
  if (auto* profile = dynamic_cast<CMfgEndProfileFeature*>(&holder)) {
    RemoveListed(profile->m_features, gone);
  }
  if (auto* profile = dynamic_cast<CMfgGrooveProfileFeature*>(&holder)) {
    RemoveListed(profile->m_features, gone);
    RemoveListed(profile->m_boundaryElements, gone);
  }
}

}  // namespace fr::features
