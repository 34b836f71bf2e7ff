/*
 * Sets up and tears down the four kinds of attribute a comparison puts on the model. Definitions
 * come before any attribute is attached, and teardown takes the attributes off before it drops the
 * definitions.
 */
#include "compare/BdfRun.h"

#include "compare/BdfAttributes.h"
#include "modeler/attributes/MDLAttribDef.h"
#include "modeler/handles/MDLEntList.h"

int BdfDefineAttributes(int entity, const char* name) {
  // A prefix already set wins: after a run named "BodyDiff", a run named "TopoDiff" still defines
  // under "BodyDiff" unless other code changes the prefix.
  if (!MOD_ATTRIB_DEF::get_attrib_prefix()) MOD_ATTRIB_DEF::define_attrib_prefix(name);
  const MOD_ENT on(entity);
  FACEDIFF_ATTRIBUTE::Define(on);
  BDF_FACEDIFF_ATTRIBUTE::Define(on);
  EDGEDIFF_ATTRIBUTE::Define(on);
  EDGE_RESOLVED_ATTRIBUTE::Define(on);
  return 1;
}

int BdfRemoveAttributes() {
  // What a run leaves (an interrupted run above all) must not outlive the definitions that
  // name it: the objects would be reachable from no one.
  FACEDIFF_ATTRIBUTE::RemoveAll();
  EDGEDIFF_ATTRIBUTE::RemoveAll();
  BDF_FACEDIFF_ATTRIBUTE::RemoveAll();
  EDGE_RESOLVED_ATTRIBUTE::RemoveAll();
  FACEDIFF_ATTRIBUTE::RemoveDefinition();
  EDGEDIFF_ATTRIBUTE::RemoveDefinition();
  BDF_FACEDIFF_ATTRIBUTE::RemoveDefinition();
  EDGE_RESOLVED_ATTRIBUTE::RemoveDefinition();
  return 1;
}

void BdfClearBodyAttributes(int body) {
  const MOD_BODY handle(body);
  FACEDIFF_ATTRIBUTE::RemoveFromBody(handle, 1);
  EDGE_RESOLVED_ATTRIBUTE::RemoveFromBody(handle, 1);
  EDGEDIFF_ATTRIBUTE::RemoveFromBody(handle, 1);
  MODENT_LIST faces;
  handle.all_faces(faces);
  for (int i = 0; i < faces.num_ents(); ++i)
    BDF_FACEDIFF_ATTRIBUTE::Remove(MOD_FACE(faces.get(i)), 1);
}

int BdfStoreTag(int tag, int index, int* array) {
  // The array must hold more than index elements; only null and negative values are checked.
  if (array && index >= 0) array[index] = tag;
  return index;
}
