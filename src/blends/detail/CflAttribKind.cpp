#include "blends/detail/CflAttribKind.h"

#include "kernel/pk_session.h"
#include "modeler/handles/MDLEntity.h"

namespace fr::blends {

void CflAttribKind::Define(const MOD_ENT& entity) {
  // A reset of the kernel session discards the definition under a kept object: it is found
  // or made again by name.
  if (m_definition) {
    PK_LOGICAL_t alive = PK_LOGICAL_false;
    if (m_definition->tag() != 0 && PK_ENTITY_is(m_definition->tag(), &alive) == PK_ERROR_no_errors &&
        alive) {
      return;
    }
    MOD_ATTRIB_DEF::remove_attrib_type(m_definition);
  }
  m_definition = MOD_ATTRIB_DEF::define_attrib_type(m_name, entity);
}

MOD_ATTRIB_DEF& CflAttribKind::Require() {
  Define(MOD_ENT());
  return *m_definition;
}

void CflAttribKind::Remove() {
  if (m_definition) MOD_ATTRIB_DEF::remove_attrib_type(m_definition);
}

// Function-local statics: the kinds exist before any caller that runs while the library
// loads, and live to its unloading.
CflAttribKind& CflEdgeAttribKind() {
  static CflAttribKind kind("CflEdgeAttrib");
  return kind;
}
CflAttribKind& CflFaceAttribKind() {
  static CflAttribKind kind("CflFaceAttrib");
  return kind;
}
CflAttribKind& CflMarkerAttribKind() {
  static CflAttribKind kind("KOR_CFLFEATURE_ATTRIBUTE");
  return kind;
}
CflAttribKind& CflFeatureFaceAttribKind() {
  static CflAttribKind kind("CflFeatureFaceAttrib");
  return kind;
}
CflAttribKind& CflCreatedEdgeAttribKind() {
  static CflAttribKind kind("CflCreatedEdgeAttrib");
  return kind;
}
CflAttribKind& CflChainAttribKind() {
  static CflAttribKind kind("CflChainAttrib");
  return kind;
}

}  // namespace fr::blends
