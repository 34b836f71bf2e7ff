#include "modeler/handles/MDLEntity.h"

#include "kernel/pk_session.h"

mod_ent_identity MOD_ENT::GetType() const {
  PK_CLASS_t cls = 0;
  if (PK_ENTITY_ask_class(data(), &cls) != PK_ERROR_no_errors) return mod_ent_other;
  switch (cls) {
    case 5006:
      return mod_ent_body;
    case 5004:
      return mod_ent_face;
    case 5003:
      return mod_ent_loop;
    case 5010:
      return mod_ent_fin;
    case 2003:
      return mod_ent_class_2003;
    case 5002:
      return mod_ent_edge;
    case 5001:
      return mod_ent_vertex;
    case 5008:
      return mod_ent_assembly;
    default:
      return mod_ent_other;
  }
}
