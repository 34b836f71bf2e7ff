/*
 * Maps an entity's kernel class to the interface's own enumeration; a failed query and a class
 * without a case both give mod_ent_other, so that result alone does not tell them apart.
 */
#include "modeler/handles/MDLEntity.h"

#include "kernel/pk_session.h"

mod_ent_identity MOD_ENT::GetType() const {
  PK_CLASS_t cls = 0;
  if (PK_ENTITY_ask_class(data(), &cls) != PK_ERROR_no_errors) return mod_ent_other;
  switch (cls) {
    case PK_CLASS_body:
      return mod_ent_body;
    case PK_CLASS_face:
      return mod_ent_face;
    case PK_CLASS_loop:
      return mod_ent_loop;
    case PK_CLASS_fin:
      return mod_ent_fin;
    case 2003:
      return mod_ent_class_2003;
    case PK_CLASS_edge:
      return mod_ent_edge;
    case PK_CLASS_vertex:
      return mod_ent_vertex;
    case PK_CLASS_assembly:
      return mod_ent_assembly;
    default:
      return mod_ent_other;
  }
}
