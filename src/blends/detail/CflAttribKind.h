#pragma once

// One kind of attribute that chamfer and fillet work hangs on the model: the definition
// object, made on demand (by the session or by the first attach) and deleted when the
// session ends. Removing the definition object leaves the kernel definition and the
// attributes on the model; finds answer null while the kind is undefined. Process-wide,
// single caller thread.

#include "modeler/attributes/MDLAttribDef.h"

class MOD_ENT;

namespace fr::blends {

class CflAttribKind {
 public:
  explicit CflAttribKind(const char* name) : m_name(name) {}
  CflAttribKind(const CflAttribKind&) = delete;
  CflAttribKind& operator=(const CflAttribKind&) = delete;

  // Nothing when defined; otherwise makes the definition (the entity is not used).
  void Define(const MOD_ENT& entity);
  // Defines the kind when needed, on no particular entity.
  MOD_ATTRIB_DEF& Require();
  // Deletes the definition object; nothing when undefined.
  void Remove();
  // Null while undefined.
  MOD_ATTRIB_DEF* Get() const { return m_definition; }
  const char* Name() const { return m_name; }

 private:
  const char* m_name;
  MOD_ATTRIB_DEF* m_definition = nullptr;
};

// The kinds of the recognition, in the order the session defines and removes them (the
// suppression's own kind comes last).
CflAttribKind& CflEdgeAttribKind();
CflAttribKind& CflFaceAttribKind();
CflAttribKind& CflMarkerAttribKind();
CflAttribKind& CflFeatureFaceAttribKind();
CflAttribKind& CflCreatedEdgeAttribKind();
CflAttribKind& CflChainAttribKind();

}  // namespace fr::blends
