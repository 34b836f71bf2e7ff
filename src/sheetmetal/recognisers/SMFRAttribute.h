#pragma once

// "SMFR_ATTRIBUTE": the feature records that claim a face. Records are attached to their
// faces when accepted and detached before they are deleted; a face's attribute lives exactly
// as long as one record is attached to it. Only face entities (kind 1) are attached. Without
// a definition every query answers null and every attach leaves nothing behind.

#include "base/containers/AFRList.h"
#include "modeler/attributes/MDLAttrib.h"
#include "modeler/topology/MDLFace.h"

struct SMFREntity;
class SMFRFeatureData;

class SMFRAttribute : public MOD_ATTRIB {
 public:
  // Registers the object on the entity under the definition; no records yet.
  SMFRAttribute(const MOD_ENT& entity, const MOD_ATTRIB_DEF& definition);
  SMFRAttribute(const SMFRAttribute&) = delete;
  SMFRAttribute& operator=(const SMFRAttribute&) = delete;
  // The records are not touched and the kernel attribute stays.
  ~SMFRAttribute() override;

  static void DefineAttribute(const MOD_ENT& sample);
  // Objects left on faces are removed with the definition.
  static void RemoveAttributeDefinition();
  static SMFRAttribute* Find(const MOD_FACE& face);

  static void AttachToFeatureFaces(const AFRList<SMFRFeatureData*>& features);
  // The faces of the top entities, then of the bottom entities.
  static void AttachToFeature(SMFRFeatureData* feature);
  static void AttachToEntityFaces(const AFRList<SMFREntity*>& entities, SMFRFeatureData* feature);
  // The face's attribute after adding the record; null when none could be made.
  static SMFRAttribute* AttachToFace(const MOD_FACE& face, SMFRFeatureData* feature);
  static void DetachFromFeatureFaces(const AFRList<SMFRFeatureData*>& features);
  // The faces of all four entity lists.
  static void DetachFromFeature(SMFRFeatureData* feature);
  static void DetachFromEntityFaces(const AFRList<SMFREntity*>& entities, SMFRFeatureData* feature);
  // Removes the record; the attribute goes when it lists none.
  static void DetachFromFace(const MOD_FACE& face, SMFRFeatureData* feature);

  void AddFeature(SMFRFeatureData* feature);
  void RemoveFeature(SMFRFeatureData* feature);
  void GetFeatures(AFRList<SMFRFeatureData*>& features) const { features = m_features; }

  int Face() const { return m_face; }

 private:
  AFRList<SMFRFeatureData*> m_features;
  int m_face;
};
