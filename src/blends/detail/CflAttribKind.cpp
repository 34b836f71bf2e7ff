#include "blends/detail/CflAttribKind.h"

#include "modeler/handles/MDLEntity.h"

namespace fr::blends {

void CflAttribKind::Define(const MOD_ENT& entity) {
  if (!m_definition) m_definition = MOD_ATTRIB_DEF::define_attrib_type(m_name, entity);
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
