/*
 * Records on each face which feature records claim it, through one kernel attribute per face.
 * Attaching runs from a list of features to each feature, its entities and finally one face, where
 * the attribute is found or made; detaching takes the same path and removes the attribute with its
 * last record. Live objects are held in a list shared through Kind. DefineAttribute has to come
 * before any attaching.
 */
#include "sheetmetal/recognisers/SMFRAttribute.h"

#include "sheetmetal/detail/FaceAttrib.h"
#include "sheetmetal/infrastructure/SMFRFeatureData.h"

namespace {

using Kind = fr::sheetmetal::detail::FaceAttrib<SMFRAttribute>;

}  // namespace

// Enters the object in the shared live list, and the destructor takes it out again, so the list
// does not keep a pointer to a deleted object.
SMFRAttribute::SMFRAttribute(const MOD_ENT& entity, const MOD_ATTRIB_DEF& definition)
    : MOD_ATTRIB(entity, definition), m_face(entity.data()) {
  Kind::Live().add(this);
}

SMFRAttribute::~SMFRAttribute() { Kind::Live().remove(this); }

void SMFRAttribute::DefineAttribute(const MOD_ENT& sample) {
  Kind::Define("SMFR_ATTRIBUTE", sample);
}

void SMFRAttribute::RemoveAttributeDefinition() { Kind::RemoveDefinition(); }

SMFRAttribute* SMFRAttribute::Find(const MOD_FACE& face) { return Kind::Find(face.data()); }

void SMFRAttribute::AttachToFeatureFaces(const AFRList<SMFRFeatureData*>& features) {
  for (int i = 0; i < features.num_entry(); ++i) AttachToFeature(features[i]);
}

// Only top and bottom faces are claimed; lateral and other entities are left without this record.
void SMFRAttribute::AttachToFeature(SMFRFeatureData* feature) {
  if (!feature) return;
  AFRList<SMFREntity*> entities;
  feature->GetTopEntities(entities);
  AttachToEntityFaces(entities, feature);
  feature->GetBottomEntities(entities);
  AttachToEntityFaces(entities, feature);
}

void SMFRAttribute::AttachToEntityFaces(const AFRList<SMFREntity*>& entities,
                                        SMFRFeatureData* feature) {
  for (int i = 0; i < entities.num_entry(); ++i) {
    const SMFREntity* entity = entities[i];
    if (entity && entity->kind == 1) (void)AttachToFace(MOD_FACE(entity->tag), feature);
  }
}

// An existing attribute is reused, so several records can share a face, as two features with a
// common face do.
SMFRAttribute* SMFRAttribute::AttachToFace(const MOD_FACE& face, SMFRFeatureData* feature) {
  SMFRAttribute* attribute = Find(face);
  if (!attribute) attribute = Kind::Make(face.data());
  if (attribute) attribute->AddFeature(feature);
  return attribute;
}

void SMFRAttribute::DetachFromFeatureFaces(const AFRList<SMFRFeatureData*>& features) {
  for (int i = 0; i < features.num_entry(); ++i) DetachFromFeature(features[i]);
}

// Goes through all entities although attaching covers fewer; faces that carry no attribute drop
// out in DetachFromFace.
void SMFRAttribute::DetachFromFeature(SMFRFeatureData* feature) {
  if (!feature) return;
  AFRList<SMFREntity*> entities;
  feature->GetAllEntities(entities);
  DetachFromEntityFaces(entities, feature);
}

void SMFRAttribute::DetachFromEntityFaces(const AFRList<SMFREntity*>& entities,
                                          SMFRFeatureData* feature) {
  for (int i = 0; i < entities.num_entry(); ++i) {
    const SMFREntity* entity = entities[i];
    if (entity && entity->kind == 1) DetachFromFace(MOD_FACE(entity->tag), feature);
  }
}

void SMFRAttribute::DetachFromFace(const MOD_FACE& face, SMFRFeatureData* feature) {
  SMFRAttribute* attribute = Find(face);
  if (!attribute) return;
  attribute->RemoveFeature(feature);
  // With records A and B on a face, detaching A leaves one and the attribute stays; detaching B
  // leaves none and it goes. The pointer must not be used after this call.
  if (attribute->m_features.num_entry() == 0) Kind::Remove(attribute);
}

// The record is kept as a plain pointer and is not owned, so it has to be detached before it is
// deleted.
void SMFRAttribute::AddFeature(SMFRFeatureData* feature) {
  if (feature) m_features.add(feature);
}

void SMFRAttribute::RemoveFeature(SMFRFeatureData* feature) {
  if (feature) m_features.remove(feature);
}
