#pragma once

// What the comparison's attribute classes share: one process-wide definition and set of live
// objects per class (LiveAttribs), and finding, attaching and removing the class's attribute
// object on one entity. Self names the attribute ("KOR_AFR_..." through Self::kName); Handle
// is the entity handle it hangs on (MOD_FACE or MOD_EDGE).

#include "modeler/attributes/LiveAttribs.h"
#include "modeler/attributes/MDLAttrib.h"
#include "modeler/attributes/MDLAttribDef.h"
#include "modeler/handles/MDLEntity.h"

namespace fr::compare::detail {

template <class Self, class Handle>
class DiffAttribute : public MOD_ATTRIB {
 public:
  // Makes the definition under the prefix of the moment, when there is none yet.
  static void Define(const MOD_ENT& entity) { Live().define(Self::kName, entity); }
  // Forgets the definition (the kernel's stays); harmless when there is none.
  static void RemoveDefinition() { Live().removeDefinition(); }
  static int IsDefined() { return Live().definition() ? 1 : 0; }
  // The entity's attribute of this class; null for an empty handle, no definition or none.
  static Self* Find(const Handle& entity) {
    return static_cast<Self*>(Live().on(entity.isNULL() ? 0 : entity.data()));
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
    MOD_ATTRIB::cleanup_attrib(MOD_ENT(entity.data()), *Live().definition());
    if (deleteFlag) delete found;
    return 1;
  }
  // Takes every object of this class that still exists off its entity and deletes it: what
  // a run left behind (an interrupted run, an object removed with the delete flag 0) is
  // reclaimed before its definition goes.
  static void RemoveAll() {
    Live().deleteObjects([](DiffAttribute* object) {
      if (Live().definition()) {
        MOD_ATTRIB::cleanup_attrib(MOD_ENT(object->m_entity), *Live().definition());
      }
    });
  }
  // The number of objects of this class in existence.
  static int CountLive() { return Live().count(); }

  ~DiffAttribute() override { Live().remove(this); }

 protected:
  DiffAttribute(const Handle& entity, const MOD_ATTRIB_DEF& def)
      : MOD_ATTRIB(MOD_ENT(entity.data()), def), m_entity(entity.data()) {
    Live().add(this);
  }

  // A new object registered on the entity; null for an empty handle or no definition.
  static Self* Create(const Handle& entity) {
    const MOD_ATTRIB_DEF* def = Live().definition();
    if (!def || entity.isNULL()) return nullptr;
    return new Self(entity, *def);
  }

 private:
  // Keyed by this base rather than Self: the set is entered while Self is not yet built.
  static LiveAttribs<DiffAttribute>& Live() { return LiveAttribs<DiffAttribute>::instance(); }

  int m_entity;
};

}  // namespace fr::compare::detail
