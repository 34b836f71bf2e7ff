#pragma once

// Base of every recognised feature handed to a host: its relations to other features
// (parents with an interaction type, children, interacting features, owning patterns), the
// alternative interpretations of its faces, the recogniser module that produced it and its
// information object.
//
// Relation lists never own the related features, and a feature does not unlink itself when
// deleted: whoever deletes a linked feature unlinks it first (the container, the patterns and
// the milling features do so for what they delete). Links are expected both ways, as the
// interaction code makes them.

#include "base/FRExport.h"
#include "base/containers/AFRList.h"
#include "base/containers/CMfgList.h"
#include "features/CMfgFeatureInfo.h"
#include "features/CMfgObject.h"
#include "features/MfgFeatureType.h"

namespace fr::features {
class FeatureOwnership;
}

class FR_API CMfgFeature : public CMfgObject {
 public:
  CMfgFeature() = default;
  // A member-wise copy would share list storage and owned interpretations; the model offers
  // explicit copies where a copy makes sense (CMfgFilletFeature::Copy, reversed readings).
  CMfgFeature(const CMfgFeature&) = delete;
  CMfgFeature& operator=(const CMfgFeature&) = delete;
  // Deletes the next interpretation (unless it is an internal element, type 18, which lives
  // elsewhere), the information object and the module interpretations.
  ~CMfgFeature() override;

  virtual MfgFeatureType GetType() const { return MFG_FEATURE; }
  // Puts the kernel tags of the feature's faces into the caller's list, as each class says.
  virtual void GetFeatureFaces(AFRList<int>& faces) const = 0;

  int NumChildFeatures() const { return m_children.GetCount(); }
  int NumParentFeatures() const { return m_parents.GetCount(); }

  void SetModuleName(MfgModuleName name) { m_moduleName = name; }
  MfgModuleName GetModuleName() const { return m_moduleName; }

  // Stores the pointer (owned); the interpretation held before is not deleted. The feature
  // itself is refused: it would delete itself.
  void SetNextInterpretation(CMfgFeature* next);
  void GetNextInterpretation(CMfgFeature*& next) const { next = m_nextInterpretation; }
  // Appends the module interpretations to the caller's list.
  void GetModuleInterpretationList(CMfgList<CMfgObject*>& out) const { out.AddTail(m_moduleList); }
  // The given features become this feature's (owned) module interpretations; those held
  // before are deleted unless the given list names them again. The given list is unchanged.
  void SetModuleInterpretationList(CMfgList<CMfgObject*>& interpretations);

  // A parent already present keeps its position; its type is only ever raised from 1 to 2.
  void AddParentFeature(CMfgFeature* parent, MfgInteractionType type);
  void RemoveParentFeature(CMfgFeature* parent);
  // Each appends unless the feature is null, this feature or already listed.
  void AddChildFeature(CMfgFeature* child);
  void AddOwnerPatternFeature(CMfgFeature* pattern);
  void AddInteractingFeature(CMfgFeature* feature);
  void RemoveChildFeature(CMfgFeature* child);
  void RemoveOwnerPatternFeature(CMfgFeature* pattern);
  void RemoveInteractingFeature(CMfgFeature* feature);

  // Append to the caller's list and return its count afterwards.
  int GetParentFeatures(CMfgList<CMfgObject*>& out) const;
  int GetChildFeatures(CMfgList<CMfgObject*>& out) const;
  int GetInteractingFeatures(CMfgList<CMfgObject*>& out) const;
  // Appends the owner patterns; returns how many this feature has (not the caller's count).
  int GetOwnerPatternFeatures(CMfgList<CMfgObject*>& out) const;
  // Appends the interaction types in parent order.
  void GetParentInteractionTypes(CMfgList<MfgInteractionType>& out) const;
  // 1 and the stored type when parent is a parent; else 0 and type 0.
  int GetParentFeatureInteractionType(CMfgFeature* parent, MfgInteractionType& type) const;

  // Every feature related to this one through parents, children and islands, transitively,
  // breadth first, this feature first; appended to out. Returns out's count afterwards.
  int GetParentChildFeaturesRecursively(CMfgList<CMfgObject*>& out,
                                        MfgParentChildOption option) const;

  // Stores the pointer (owned); the object held before is not deleted.
  void SetFeatureInfo(CMfgFeatureInfo* info) { m_info = info; }
  CMfgFeatureInfo* GetFeatureInfo() const { return m_info; }

 private:
  friend class fr::features::FeatureOwnership;

  CMfgList<CMfgObject*> m_children;
  CMfgList<CMfgObject*> m_parents;
  CMfgList<CMfgObject*> m_ownerPatterns;
  CMfgList<CMfgObject*> m_interacting;
  CMfgList<MfgInteractionType> m_parentTypes;  // one per parent, in parent order
  CMfgFeature* m_nextInterpretation = nullptr;
  CMfgList<CMfgObject*> m_moduleList;
  MfgModuleName m_moduleName = MFG_MODULE_NOT_SET;
  CMfgFeatureInfo* m_info = nullptr;
};
