#pragma once

// What the comparison's attribute classes share: one process-wide definition per class,
// and finding, attaching and removing the class's attribute object on one entity. Self
// names the attribute ("KOR_AFR_..." through Self::kName); Handle is the entity handle it
// hangs on (MOD_FACE or MOD_EDGE).

#include "modeler/attributes/MDLAttrib.h"
#include "modeler/attributes/MDLAttribDef.h"
#include "modeler/handles/MDLEntity.h"

#include <unordered_set>
#include <vector>

namespace fr::compare::detail {

template <class Self, class Handle>
class DiffAttribute : public MOD_ATTRIB {
 public:
  // Makes the definition under the prefix of the moment, when there is none yet.
  static void Define(const MOD_ENT& entity) {
    MOD_ATTRIB_DEF*& def = Definition();
    if (!def) def = MOD_ATTRIB_DEF::define_attrib_type(Self::kName, entity);
  }
  // Forgets the definition (the kernel's stays); harmless when there is none.
  static void RemoveDefinition() {
    MOD_ATTRIB_DEF*& def = Definition();
    if (def) MOD_ATTRIB_DEF::remove_attrib_type(def);
    def = nullptr;
  }
  static int IsDefined() { return Definition() ? 1 : 0; }
  // The entity's attribute of this class; null for an empty handle, no definition or none.
  static Self* Find(const Handle& entity) {
    const MOD_ATTRIB_DEF* def = Definition();
    if (!def || entity.isNULL()) return nullptr;
    return dynamic_cast<Self*>(MOD_ATTRIB::find_attrib(MOD_ENT(entity.data()), *def));
  }
  // Lists the entry on the entity's attribute, making the attribute where there is none
  // (a null entry is listed only by a new attribute that keeps nulls).
  template <class Entry>
  static void AddOrAttach(const Handle& entity, Entry* entry) {
    if (Self* found = Find(entity)) {
      if (entry) found->Add(entry);
    } else {
      Self::Attach(entity, entry);
    }
  }
  // Takes the attribute off the entity; deleteFlag nonzero also deletes the object (never
  // the records it lists). 1 when there was one.
  static int Remove(const Handle& entity, int deleteFlag) {
    Self* found = Find(entity);
    if (!found) return 0;
    MOD_ATTRIB::cleanup_attrib(MOD_ENT(entity.data()), *Definition());
    if (deleteFlag) delete found;
    return 1;
  }
  // Takes every object of this class that still exists off its entity and deletes it: what
  // a run left behind (an interrupted run, an object removed with the delete flag 0) is
  // reclaimed before its definition goes.
  static void RemoveAll() {
    const std::vector<DiffAttribute*> left(Live().begin(), Live().end());
    for (DiffAttribute* object : left) {
      if (Definition()) MOD_ATTRIB::cleanup_attrib(MOD_ENT(object->m_entity), *Definition());
      delete object;
    }
  }
  // The number of objects of this class in existence.
  static int CountLive() { return static_cast<int>(Live().size()); }

  ~DiffAttribute() override { Live().erase(this); }

 protected:
  DiffAttribute(const Handle& entity, const MOD_ATTRIB_DEF& def)
      : MOD_ATTRIB(MOD_ENT(entity.data()), def), m_entity(entity.data()) {
    Live().insert(this);
  }

  // A new object registered on the entity; null for an empty handle or no definition.
  static Self* Create(const Handle& entity) {
    const MOD_ATTRIB_DEF* def = Definition();
    if (!def || entity.isNULL()) return nullptr;
    return new Self(entity, *def);
  }

 private:
  static MOD_ATTRIB_DEF*& Definition() {
    static MOD_ATTRIB_DEF* def = nullptr;
    return def;
  }
  // Heap-held and never destroyed, so that objects deleted late at exit still find it.
  static std::unordered_set<DiffAttribute*>& Live() {
    static auto* live = new std::unordered_set<DiffAttribute*>();
    return *live;
  }

  int m_entity;
};

}  // namespace fr::compare::detail
