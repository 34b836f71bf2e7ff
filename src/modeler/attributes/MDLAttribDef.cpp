/*
 * Ties a definition object to a kernel attribute definition by full name, reusing the one the
 * kernel has and creating it otherwise. The static factories build that name from a process-wide
 * prefix and return heap objects, which the matching remove functions delete. The prefix takes
 * effect when a name is built, so it must be set before the definitions meant to carry it.
 */
#include "modeler/attributes/MDLAttribDef.h"

#include "kernel/pk_attrib.h"

#include <memory>
#include <string>

namespace {

// A null pointer means no prefix is set, which GetAttribPrefix reports as null; an empty string
// counts as set.
std::unique_ptr<std::string>& prefix() {
  static std::unique_ptr<std::string> value;
  return value;
}

}  // namespace

MDLAttribDef::MDLAttribDef(const char* fullName) : m_name(fullName ? fullName : "") {
  const std::string& name = m_name;
  PK_ATTDEF_t found = 0;
  if (PK_ATTDEF_find(name.c_str(), &found) == PK_ERROR_no_errors && found != 0) {
    m_tag = found;
    return;
  }
  PK_CLASS_t owners[5] = {PK_CLASS_body, PK_CLASS_face, PK_CLASS_loop, PK_CLASS_edge,
                          PK_CLASS_vertex};
  PK_TOKEN_t fields[1] = {PK_ATTRIB_field_string};
  std::string copy = name;
  PK_ATTDEF_sf_t sf{};
  sf.name = copy.data();
  sf.attdef_class = PK_ATTRIB_class_06;
  sf.n_owner_types = 5;
  sf.owner_types = owners;
  sf.n_fields = 1;
  sf.field_types = fields;
  PK_ATTDEF_t made = 0;
  if (PK_ATTDEF_create(&sf, &made) == PK_ERROR_no_errors) m_tag = made;
}

bool MDLAttribDef::IsCurrent() const {
  PK_ATTDEF_t found = 0;
  // Searches by name and compares tags, so a definition remade under another tag counts as not
  // current.
  return m_tag != 0 && PK_ATTDEF_find(m_name.c_str(), &found) == PK_ERROR_no_errors &&
         found == m_tag;
}

std::string MDLAttribDef::FullName(const char* name) {
  // With prefix "AB_" and name "EDGE" the result is "AB_EDGE".
  std::string full = prefix() ? *prefix() : std::string();
  if (name) full += name;
  return full;
}

void MDLAttribDef::DefineAttribPrefix(const char* value) {
  prefix() = value ? std::make_unique<std::string>(value) : nullptr;
}

void MDLAttribDef::RemoveAttribPrefix() { prefix().reset(); }

const char* MDLAttribDef::GetAttribPrefix() { return prefix() ? prefix()->c_str() : nullptr; }

MDLAttribDef* MDLAttribDef::DefineAttribType(const char* name, const MDLEntity&) {
  return new MDLAttribDef(FullName(name).c_str());
}

void MDLAttribDef::RemoveAttribType(MDLAttribDef*& definition) {
  delete definition;
  definition = nullptr;
}

MOD_ATTRIB_DEF* MOD_ATTRIB_DEF::define_attrib_type(const char* name, const MOD_ENT&) {
  return new MOD_ATTRIB_DEF(FullName(name).c_str());
}

void MOD_ATTRIB_DEF::remove_attrib_type(MOD_ATTRIB_DEF*& definition) {
  delete definition;
  definition = nullptr;
}
