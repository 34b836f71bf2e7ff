#pragma once

// Attribute definitions. Every definition of the system has one string field and may hang
// on bodies, faces, loops, edges and vertices; its kernel name is the process-wide prefix
// followed by the definition's own name. A definition object names a kernel definition by
// its tag; deleting the object forgets the tag and leaves the kernel definition (found
// again by name the next time) and its attributes in place.

#include "base/FRExport.h"

#include <string>

class MDLEntity;
class MOD_ENT;

class FR_API MDLAttribDef {
 public:
  MDLAttribDef(const MDLAttribDef& other) = default;
  MDLAttribDef& operator=(const MDLAttribDef& other) = default;
  virtual ~MDLAttribDef() = default;

  // The kernel definition's tag; 0 when it could be neither found nor made.
  int GetTag() const { return m_tag; }
  // Whether the kernel still holds the definition under this tag: a kernel session begun
  // since it was made has none.
  bool IsCurrent() const;

  // The prefix of definitions made from now on (a copy is kept); definitions made earlier
  // keep their names.
  static void DefineAttribPrefix(const char* prefix);
  static void RemoveAttribPrefix();
  // Null until set.
  static const char* GetAttribPrefix();

  // A new definition object for prefix + name: the kernel definition of that name, made
  // when there is none. The caller owns the object (RemoveAttribType). The entity is not
  // used.
  static MDLAttribDef* DefineAttribType(const char* name, const MDLEntity& entity);
  // Deletes the object (when not null) and nulls the pointer.
  static void RemoveAttribType(MDLAttribDef*& definition);

 protected:
  // Finds or makes the kernel definition of exactly this name.
  explicit MDLAttribDef(const char* fullName);
  // prefix + name, with a missing prefix or name read as empty.
  static std::string FullName(const char* name);

 private:
  int m_tag = 0;
  std::string m_name;
};

class FR_API MOD_ATTRIB_DEF : public MDLAttribDef {
 public:
  static void define_attrib_prefix(const char* prefix) { DefineAttribPrefix(prefix); }
  static void remove_attrib_prefix() { RemoveAttribPrefix(); }
  static const char* get_attrib_prefix() { return GetAttribPrefix(); }
  static MOD_ATTRIB_DEF* define_attrib_type(const char* name, const MOD_ENT& entity);
  static void remove_attrib_type(MOD_ATTRIB_DEF*& definition);
  int tag() const { return GetTag(); }

 protected:
  explicit MOD_ATTRIB_DEF(const char* fullName) : MDLAttribDef(fullName) {}
};
