/*
 * Creates, finds and removes chamfer and fillet marks on model entities by way of one shared
 * attribute definition. Creating a mark defines the kind first; lookup and removal only ask for an
 * existing definition and do nothing without one.
 */
#include "blends/CflAttribute.h"

#include "blends/detail/CflAttribKind.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/handles/MDLEntity.h"
#include "modeler/topology/MDLBody.h"

using fr::blends::CflMarkerAttribKind;

// The comma expression runs Define before the result of Get is dereferenced, because the base
// class takes the definition as a constructor argument.
CflAttribute::CflAttribute(const MOD_ENT& entity)
    : MOD_ATTRIB(entity, (CflMarkerAttribKind().Define(entity), *CflMarkerAttribKind().Get())) {}

CflAttribute* QueryCflAttribOnEntity(MOD_ENT& entity) {
  const MOD_ATTRIB_DEF* definition = CflMarkerAttribKind().Get();
  if (!definition || entity.isNULL()) return nullptr;
  // Null too when the attribute found is not a CflAttribute.
  return dynamic_cast<CflAttribute*>(MOD_ATTRIB::find_attrib(entity, *definition));
}

CflFaceAttribute* AttachCflFaceAttrib(const int& face) {
  if (face == 0) return nullptr;
  return new CflFaceAttribute(MOD_ENT(face));
}

CflEdgeAttribute* AttachCflEdgeAttrib(const int& edge) {
  if (edge == 0) return nullptr;
  return new CflEdgeAttribute(MOD_ENT(edge));
}

void RemoveCflAttribOnEntity(MOD_ENT& entity) {
  const MOD_ATTRIB_DEF* definition = CflMarkerAttribKind().Get();
  if (definition) (void)MOD_ATTRIB::cleanup_attrib(entity, *definition);
}

void RemoveCflAttribsOnBody(MOD_BODY body) {
  MODENT_LIST entities;
  body.all_faces(entities);
  body.all_edges(entities);
  for (int i = 0; i < entities.num_ents(); ++i) {
    MOD_ENT entity(entities.get(i));
    CflAttribute* mark = QueryCflAttribOnEntity(entity);
    if (!mark) continue;
    // The attribute goes first: the lookup needs the live object.
    RemoveCflAttribOnEntity(entity);
    delete mark;
  }
}
