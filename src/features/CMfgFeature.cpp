/*
 * Maintains one feature's links to other features, deletes what it owns and walks the graph those
 * links form. Parents and their interaction types sit in two lists matched only by index, so each
 * change to one has to be made at the same index in the other. The add and remove methods change
 * this feature's side alone; the caller updates the other feature. The recursive walk reads the
 * same lists, following the members' links for a turning profile and adding islands for pockets,
 * slots and bosses.
 */
#include "features/CMfgFeature.h"

#include "features/CMfgMillingFeature.h"
#include "features/detail/FeatureOwnership.h"
#include "features/detail/ListUtil.h"

using fr::features::FeatureOwnership;

CMfgFeature::~CMfgFeature() {
  // An internal element (type 18) offered as a reading of these faces lives on its own.
  CMfgFeature* next = m_nextInterpretation;
  m_nextInterpretation = nullptr;
  // The type is read from the object itself, so the next interpretation must still be alive when
  // this feature is deleted.
  if (next && next->GetType() == MFG_INTERNAL_ELEMENT) next = nullptr;

  delete m_info;
  m_info = nullptr;

  AFRList<CMfgObject*> owned = fr::features::TakeDistinct({&m_moduleList}, this);
  // An interpretation that is both the next one and in the module list goes in once; a second
  // entry would be a second delete.
  if (next && next != this && !owned.find(next)) owned.push(next);
  for (int i = 0; i < owned.num_entry(); ++i) FeatureOwnership::Delete(owned[i]);
}

// Null clears the link. Passing the feature itself leaves the earlier link as it was.
void CMfgFeature::SetNextInterpretation(CMfgFeature* next) {
  if (next != this) m_nextInterpretation = next;
}

void CMfgFeature::SetModuleInterpretationList(CMfgList<CMfgObject*>& interpretations) {
  // Interpretations named again (a caller handing back GetModuleInterpretationList) stay.
  AFRList<CMfgObject*> old = fr::features::TakeDistinct({&m_moduleList}, this);
  m_moduleList.AddTail(interpretations);
  // With A and B held before and B and C given, A is deleted, B survives and the list ends as B,
  // C.
  for (int i = 0; i < old.num_entry(); ++i) {
    if (!interpretations.Find(old[i])) FeatureOwnership::Delete(old[i]);
  }
}

void CMfgFeature::AddParentFeature(CMfgFeature* parent, MfgInteractionType type) {
  if (!parent || parent == this) return;
  const int index = m_parents.IndexOf(parent);
  if (index < 0) {
    m_parents.AddTail(parent);
    m_parentTypes.AddTail(type);
    return;
  }
  // Only an interaction of type 1 is ever raised, and only to 2.
  auto pos = m_parentTypes.FindIndex(index);
  // A stored 1 with a given 2 becomes 2; a stored 2 with a given 1 stays 2, and a stored 0 stays 0
  // whatever is given.
  if (pos && type == MFG_INTERACTION_2 && m_parentTypes.GetAt(pos) == MFG_INTERACTION_1) {
    m_parentTypes.SetAt(pos, MFG_INTERACTION_2);
  }
}

void CMfgFeature::RemoveParentFeature(CMfgFeature* parent) {
  const int index = m_parents.IndexOf(parent);
  if (index < 0) return;
  // The index was taken before either removal, so both lists lose the same position. With parents
  // P, Q, R and types 1, 2, 1, removing Q leaves P, R and 1, 1.
  m_parents.RemoveAt(m_parents.FindIndex(index));
  if (auto pos = m_parentTypes.FindIndex(index)) m_parentTypes.RemoveAt(pos);
}

namespace {

void AddUnique(CMfgList<CMfgObject*>& list, CMfgFeature* feature, const CMfgFeature* self) {
  if (feature && feature != self && !list.Find(feature)) list.AddTail(feature);
}

}  // namespace

void CMfgFeature::AddChildFeature(CMfgFeature* child) { AddUnique(m_children, child, this); }

void CMfgFeature::AddOwnerPatternFeature(CMfgFeature* pattern) {
  AddUnique(m_ownerPatterns, pattern, this);
}

void CMfgFeature::AddInteractingFeature(CMfgFeature* feature) {
  AddUnique(m_interacting, feature, this);
}

void CMfgFeature::RemoveChildFeature(CMfgFeature* child) {
  fr::features::RemoveEntries<CMfgObject*, CMfgObject*>(m_children, child);
}

void CMfgFeature::RemoveOwnerPatternFeature(CMfgFeature* pattern) {
  fr::features::RemoveEntries<CMfgObject*, CMfgObject*>(m_ownerPatterns, pattern);
}

void CMfgFeature::RemoveInteractingFeature(CMfgFeature* feature) {
  fr::features::RemoveEntries<CMfgObject*, CMfgObject*>(m_interacting, feature);
}

int CMfgFeature::GetParentFeatures(CMfgList<CMfgObject*>& out) const {
  return fr::features::AppendEntries(m_parents, out);
}

int CMfgFeature::GetChildFeatures(CMfgList<CMfgObject*>& out) const {
  return fr::features::AppendEntries(m_children, out);
}

int CMfgFeature::GetInteractingFeatures(CMfgList<CMfgObject*>& out) const {
  return fr::features::AppendEntries(m_interacting, out);
}

int CMfgFeature::GetOwnerPatternFeatures(CMfgList<CMfgObject*>& out) const {
  out.AddTail(m_ownerPatterns);
  return m_ownerPatterns.GetCount();
}

void CMfgFeature::GetParentInteractionTypes(CMfgList<MfgInteractionType>& out) const {
  out.AddTail(m_parentTypes);
}

int CMfgFeature::GetParentFeatureInteractionType(CMfgFeature* parent,
                                                 MfgInteractionType& type) const {
  // Set before the lookup, so the caller gets a defined type even when the result is 0.
  type = MFG_INTERACTION_0;
  const int index = m_parents.IndexOf(parent);
  auto pos = index < 0 ? nullptr : m_parentTypes.FindIndex(index);
  if (!pos) return 0;
  type = m_parentTypes.GetAt(pos);
  return 1;
}

namespace {

bool IsElementOrGroove(MfgFeatureType type) {
  return type == MFG_INTERNAL_ELEMENT || type == MFG_EXTERNAL_ELEMENT || type == MFG_GROOVE_FEATURE;
}

// The features a turning feature stands for in the walk: the members of end and groove
// profiles, the feature itself otherwise.
void TurningMembers(CMfgFeature& feature, CMfgList<CMfgObject*>& members) {
  if (!FeatureOwnership::ProfileMembers(feature, members)) members.AddTail(&feature);
}

}  // namespace

// The work list is both queue and result: entries before the counter have been expanded, those
// from it on are waiting. Candidates already in the list are not queued again, which stops parent
// and child links that point back at each other from looping.
int CMfgFeature::GetParentChildFeaturesRecursively(CMfgList<CMfgObject*>& out,
                                                   MfgParentChildOption option) const {
  const bool parents = option != MFG_CHILDREN_ONLY;
  const bool children = option != MFG_PARENTS_ONLY;
  // The walk hands out pointers to the features it reaches, this one included.
  CMfgList<CMfgObject*> work;
  work.AddTail(const_cast<CMfgFeature*>(this));
  int counter = 0;
  do {
    CMfgFeature* current = FeatureOwnership::AsFeature(work.GetAt(work.FindIndex(counter)));
    ++counter;
    // An entry that is no feature is not expanded but stays in the result. In a do-while, continue
    // still tests the loop condition, so the end of the list is noticed here too.
    if (!current) continue;
    if (current->GetModuleName() == MFG_MODULE_TURN) {
      CMfgList<CMfgObject*> members;
      TurningMembers(*current, members);
      for (auto pos = members.GetHeadPosition(); pos;) {
        CMfgFeature* member = FeatureOwnership::AsFeature(members.GetNext(pos));
        if (!member) continue;
        CMfgList<CMfgObject*> candidates;
        // For a profile the links of its members are followed, not those of the profile object.
        if (parents) member->GetParentFeatures(candidates);
        if (children) member->GetChildFeatures(candidates);
        work.AddTailUnique(candidates);
      }
      if (current->GetType() == MFG_STEPPED_GROOVE_FEATURE) {
        // The stepped groove stands for its steps: they leave the walk. Entries before the
        // counter that go move the counter back, so no entry after them is skipped.
        CMfgList<CMfgObject*> steps;
        TurningMembers(*current, steps);
        // Position of the entry in the list as it shrinks, hence advanced only for entries that
        // stay.
        int index = 0;
        for (auto pos = work.GetHeadPosition(); pos;) {
          auto here = pos;
          CMfgObject* entry = work.GetNext(pos);
          if (steps.Find(entry)) {
            work.RemoveAt(here);
            // Say the walk began at step S, reached its groove G and then F, giving S, G, F with
            // the counter at 2. Removing S at index 0 lowers the counter to 1, where F now stands;
            // at 2 the walk would end without expanding F.
            if (index < counter) --counter;
          } else {
            ++index;
          }
        }
      }
    } else {
      CMfgList<CMfgObject*> candidates;
      // Islands count as children, so a parents-only walk leaves them out. They are queued ahead
      // of the parents and children.
      if (children && FeatureOwnership::IsPocketSlotOrBoss(current->GetType())) {
        if (auto* milling = dynamic_cast<CMfgMillingFeature*>(current)) {
          milling->GetIslands(candidates);
        }
      }
      if (parents) current->GetParentFeatures(candidates);
      if (children) current->GetChildFeatures(candidates);
      for (auto pos = candidates.GetHeadPosition(); pos;) {
        CMfgObject* candidate = candidates.GetNext(pos);
        CMfgFeature* feature = FeatureOwnership::AsFeature(candidate);
        // Elements and grooves are kept out only when reached from a feature outside the turning
        // module; the turning branch above does not filter them.
        if (feature && IsElementOrGroove(feature->GetType())) continue;
        if (!work.Find(candidate)) work.AddTail(candidate);
      }
    }
  } while (counter < work.GetCount());
  // Entries the caller already had are not compared with the new ones, so a feature can appear
  // twice in out.
  out.AddTail(work);
  return out.GetCount();
}
