#pragma once

// Text attributes on kernel entities, and attribute objects: objects in memory, of classes
// derived from MOD_ATTRIB, that register themselves on an entity. The kernel keeps only the
// object's address, printed with "%p" into a one-string attribute; a lookup reads it back.
//
// An address read from the model is used only when it names a live attribute object
// registered under the same definition: a text written by another process, left behind by
// an object deleted without being detached, or naming an object of another definition is
// treated as no attribute. Entities of a copied body carry the same texts as the original,
// so both find the same object; once it is deleted through one of them, neither finds it.
//
// Owners detach an object (cleanup_attrib, detach_attrib) before or right after deleting
// it; its destructor leaves the kernel attribute in place. Single caller thread.

#include "base/FRExport.h"

#include <memory>

class MDLAttribDef;
class MDLEntity;
class MILEntity;
class MOD_ATTRIB_DEF;
class MOD_ENT;

// A copy of an attribute's text, owned by the caller; null when there is no attribute.
using MDLText = std::unique_ptr<char[]>;

class FR_API MDLAttrib {
 public:
  MDLAttrib(const MDLAttrib&) = default;
  MDLAttrib& operator=(const MDLAttrib&) = default;

  // Adds an attribute of the definition holding the text (an existing one is kept). A
  // failure leaves no attribute.
  static void AttachAttrib(const char* text, const MDLEntity& entity,
                           const MDLAttribDef& definition);
  // The text of the entity's first attribute of the definition.
  static MDLText FindAttrib(const MDLEntity& entity, const MDLAttribDef& definition);
  // Deletes every attribute of the definition on the entity: 1 when a text was found.
  static int RemoveAttrib(const MDLEntity& entity, const MDLAttribDef& definition);

 protected:
  MDLAttrib() = default;
  virtual ~MDLAttrib() = default;
};

class FR_API MILAttrib {
 public:
  // Registers this object on the entity under the definition.
  MILAttrib(const MILEntity& entity, const MDLAttribDef& definition);
  // A copy is registered nowhere.
  MILAttrib(const MILAttrib&) {}
  MILAttrib& operator=(const MILAttrib&) { return *this; }
  virtual ~MILAttrib();

  // The object registered on the entity under the definition (the first of its attributes
  // that names a live object), or null.
  static MILAttrib* FindAttrib(const MILEntity& entity, const MDLAttribDef& definition);
  // Removes every attribute of the definition from the entity when it names a live object;
  // *removed becomes 1 then. With deleteFlag the object is deleted and null returned;
  // otherwise the object is returned. Null, and nothing changed, when there is none.
  static MILAttrib* RemoveAttrib(const MILEntity& entity, const MDLAttribDef& definition,
                                 int deleteFlag, int* removed);
  // The live object an attribute's text names, of any definition, or null. The text holds
  // the object's address and its serial: an address alone could name a later object made at
  // the place of one deleted without being detached.
  static MILAttrib* LiveObjectNamed(const char* text);

 private:
  // The live object the text names, when it registered under the definition.
  static MILAttrib* LiveObjectOf(const char* text, int definition);

  // The definition's tag this object registered under; 0 for a copy, registered nowhere.
  int m_definition = 0;
  // Unique among the objects made in the process; 0 for a copy.
  unsigned long long m_serial = 0;
};

class FR_API MOD_ATTRIB : public MILAttrib {
 public:
  MOD_ATTRIB(const MOD_ENT& entity, const MOD_ATTRIB_DEF& definition);
  MOD_ATTRIB(const MOD_ATTRIB& other) : MILAttrib(other), m_pNext(other.m_pNext) {}
  MOD_ATTRIB& operator=(const MOD_ATTRIB& other) {
    m_pNext = other.m_pNext;
    return *this;
  }
  ~MOD_ATTRIB() override = default;

  static MOD_ATTRIB* find_attrib(const MOD_ENT& entity, const MOD_ATTRIB_DEF& definition);
  // 1 when an object was registered and its kernel attributes removed; the object is not
  // deleted.
  static int cleanup_attrib(const MOD_ENT& entity, const MOD_ATTRIB_DEF& definition);
  static int detach_attrib(MOD_ENT* entity, const MOD_ATTRIB_DEF& definition);

  // Link of the chains subclasses keep of their instances; the base does not use it.
  MOD_ATTRIB* m_pNext = nullptr;
};
