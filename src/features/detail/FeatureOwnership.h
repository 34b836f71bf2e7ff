#pragma once

// Who may delete a feature, and what must happen first. Features name each other in relation
// lists (not owned), in member lists of compound features (not owned) and in owning lists
// (islands, fillets, hole segments, pattern members, nested turning profiles,
// interpretations). A feature is deleted only after every feature still alive stops naming
// it, so no list is ever left holding a dangling pointer, and only by one owner.

#include "base/containers/AFRList.h"
#include "base/containers/CMfgList.h"
#include "features/MfgFeatureType.h"

#include <initializer_list>

class CMfgFeature;
class CMfgObject;
class CMfgPatternFeature;

namespace fr::features {

class FeatureOwnership {
 public:
  // The object as a feature; null for null and for objects that are not features.
  static CMfgFeature* AsFeature(CMfgObject* object);

  // Pockets, slots and bosses: the kinds that keep their islands as owned relations.
  static bool IsPocketSlotOrBoss(MfgFeatureType type);
  // For an end or groove profile (by its type), appends its members and answers true; false
  // for any other feature.
  static bool ProfileMembers(CMfgFeature& feature, CMfgList<CMfgObject*>& members);

  // Unlinks the feature from its relations, both ways: it leaves its parents' child and
  // island lists, its children's and direct islands' parent lists (islands only for pockets,
  // slots and bosses, which keep them otherwise) and its interacting features' lists; its own
  // lists are emptied. Owner patterns and interpretations are untouched. Null is ignored.
  static void RemoveFeatureLinks(CMfgFeature* feature);

  // Before a feature is deleted: every parent, child, interacting feature and owner pattern
  // stops naming it, and its own relation lists are emptied. Its islands stay: it deletes
  // them itself.
  static void UnlinkForDeletion(CMfgFeature& feature);
  // UnlinkForDeletion, then delete. Objects that are not features are just deleted.
  static void Delete(CMfgObject* object);

  // Empties the owning lists and deletes their distinct entries other than self, each once.
  static void DeleteOwned(std::initializer_list<CMfgList<CMfgObject*>*> lists,
                          const CMfgObject* self);

  // Removes every mention of the features of gone from holder: relations, islands, owning
  // lists and member lists. The features themselves are not touched.
  static void Forget(CMfgFeature& holder, const AFRList<CMfgObject*>& gone);
  // Takes out of holder's owning lists every feature of owned, so that holder's destruction
  // leaves them to their other owner; island and pattern links are cut both ways.
  static void Release(CMfgFeature& holder, const AFRList<CMfgObject*>& owned);

 private:
  // Parents (with their island lists), children and interacting features stop naming the
  // feature, and its own lists of them are emptied.
  static void UnlinkRelations(CMfgFeature& feature);
  // Pattern members stay at their positions (the stored count walks them); a member taken
  // out becomes a null entry.
  static void NullMembers(CMfgPatternFeature& pattern, const AFRList<CMfgObject*>& set);
};

}  // namespace fr::features
