/*
 * Keeps the ownership and the two-way links of feature records consistent while lists are replaced
 * and records destroyed. Kinds that rest on other records pass their own support lists to the
 * detail helpers, which tell the affected supports through the virtual calls of SMFRFeatureData.
 * The supports answer by editing their supported-feature lists, and a dying record uses the same
 * route to reach the records resting on it. Entities and orientations may be listed more than
 * once, so each deletion pass remembers the pointers it has already freed.
 */
#include "sheetmetal/infrastructure/SMFRFeatureData.h"

#include "sheetmetal/infrastructure/SMFRRecreationInfo.h"
#include "sheetmetal/infrastructure/SMFRTraceLog.h"

namespace fr::sheetmetal::detail {

void ReplaceSupports(SMFRFeatureData* self, AFRList<SMFRFeatureData*>& supports,
                     AFRList<int*>* orientations, const AFRList<SMFRFeatureData*>& newSupports,
                     const AFRList<int*>* newOrientations, const AFRList<SMFRFeatureData*>* other) {
  // Copied before the assignment below, because the links to cut are known only by comparing the
  // old list with the new one.
  const AFRList<SMFRFeatureData*> dropped = supports;
  if (orientations) {
    const AFRList<int*> oldOrientations = *orientations;
    *orientations = newOrientations ? *newOrientations : AFRList<int*>();
    AFRList<int*> deleted;
    for (int i = 0; i < oldOrientations.num_entry(); ++i) {
      int* orientation = oldOrientations[i];
      // An orientation the new list reuses must survive; add is true only for a pointer not met
      // before, so a repeated one is deleted once.
      if (orientation && !orientations->find(orientation) && deleted.add(orientation)) {
        delete orientation;
      }
    }
  }
  supports = newSupports;
  for (int i = 0; i < dropped.num_entry(); ++i) {
    SMFRFeatureData* old = dropped[i];
    // With first side [A] and second side [A], replacing the first by [B] leaves A registered,
    // since the other side still names it.
    if (!old || supports.find(old) || (other && other->find(old))) continue;
    old->RemoveSupportedFeature(self);
  }
  for (int i = 0; i < newSupports.num_entry(); ++i) {
    // A support kept from the old list is registered again here without a second entry, because
    // AddSupportedFeature skips listed records.
    if (newSupports[i]) newSupports[i]->AddSupportedFeature(self);
  }
}

void RemoveSupport(AFRList<SMFRFeatureData*>& supports, AFRList<int*>* orientations,
                   SMFRFeatureData* feature) {
  int at = 0;
  if (!supports.find(feature, &at)) return;
  supports.remove_index(at);
  // The lists run parallel: removing B from [A, B] gives at = 1, so the second orientation goes
  // too. A shorter orientation list is left alone.
  if (orientations && at < orientations->num_entry()) {
    delete (*orientations)[at];
    orientations->remove_index(at);
  }
}

void ReleaseSupports(SMFRFeatureData* self, AFRList<SMFRFeatureData*>& supports,
                     AFRList<int*>* orientations) {
  if (orientations) {
    AFRList<int*> deleted;
    for (int i = 0; i < orientations->num_entry(); ++i) {
      if (deleted.add((*orientations)[i])) delete (*orientations)[i];
    }
    orientations->clear();
  }
  // A copy: a support may rest on this record too and change lists while it forgets it.
  const AFRList<SMFRFeatureData*> held = supports;
  supports.clear();
  for (int i = 0; i < held.num_entry(); ++i) {
    if (held[i]) held[i]->RemoveFeatureReferences(self);
  }
}

void DeleteEntityList(AFRList<SMFREntity*>& entities) {
  AFRList<SMFREntity*> deleted;
  for (int i = 0; i < entities.num_entry(); ++i) {
    if (deleted.add(entities[i])) delete entities[i];
  }
  entities.clear();
}

}  // namespace fr::sheetmetal::detail

SMFRFeatureData::~SMFRFeatureData() {
  AFRList<SMFREntity*> all;
  GetAllEntities(all);
  fr::sheetmetal::detail::DeleteEntityList(all);
  m_top.clear();
  m_bottom.clear();
  m_lateral.clear();
  m_other.clear();
  // Copied and emptied first, so the loop walks a list that no callback can change.
  const AFRList<SMFRFeatureData*> dependants = m_supported;
  m_supported.clear();
  for (int i = 0; i < dependants.num_entry(); ++i) {
    if (dependants[i]) dependants[i]->RemoveFeatureReferences(this);
  }
  delete m_recreationInfo;
  m_recreationInfo = nullptr;
  m_auxValue = 0;
}

// Sets this side of the links only; the listed records' own supports stay as they are.
void SMFRFeatureData::SetSupportedFeatures(const AFRList<SMFRFeatureData*>& features) {
  m_supported = features;
}

void SMFRFeatureData::GetSupportedFeatures(AFRList<SMFRFeatureData*>& features) const {
  features = m_supported;
}

void SMFRFeatureData::AddSupportedFeature(SMFRFeatureData* feature) { m_supported.add(feature); }

void SMFRFeatureData::RemoveSupportedFeature(SMFRFeatureData* feature) {
  m_supported.remove(feature);
}

// The base has no support lists to search, so a kind that holds supports must override this or
// keep a dangling pointer once a support is destroyed.
void SMFRFeatureData::RemoveFeatureReferences(SMFRFeatureData* feature) {
  m_supported.remove(feature);
}

void SMFRFeatureData::Dump(int level, int show) const {
  if (SMFRFileMessageLog* out = SMFRGetTraceStream(level)) {
    *out << "Feature id : " << m_featureId << std::endl;
  }
  SMFRLogFaceList("Top faces ", GetTopFaces(), level, show);
  SMFRLogFaceList("Bottom faces ", GetBottomFaces(), level, show);
  SMFRLogFaceList("Lateral faces ", GetLateralFaces(), level, show);
  SMFRLogFaceList("Other faces ", GetOtherFaces(), level, show);
}

FRTransf SMFRFeatureData::ComputeTransform(const FRVector&, SMFRFeatureData*, const double*) const {
  return FRTransf();
}

void SMFRFeatureData::GetAllEntities(AFRList<SMFREntity*>& entities) const {
  entities = m_top;
  entities.push(m_bottom);
  entities.push(m_lateral);
  entities.push(m_other);
}

AFRList<int> SMFRFeatureData::GetAllFaces() const {
  AFRList<SMFREntity*> all;
  GetAllEntities(all);
  return FacesOf(all);
}

void SMFRFeatureData::SetRecreationInfo(SMFRRecreationInfo* info) {
  // Without this check, passing the current object again would delete it and then store the dead
  // pointer.
  if (info == m_recreationInfo) return;
  delete m_recreationInfo;
  m_recreationInfo = info;
}

AFRList<int> SMFRFeatureData::FacesOf(const AFRList<SMFREntity*>& entities) {
  AFRList<int> faces;
  for (int i = 0; i < entities.num_entry(); ++i) {
    const SMFREntity* entity = entities[i];
    if (entity && entity->kind == 1) faces.push(entity->tag);
  }
  return faces;
}

// Frees by comparing against all four lists after the change: with top [a, b] and lateral [b],
// setting top to [c] deletes a and keeps b. To move an entity between lists, add it to the new
// list before dropping it from the old one, otherwise it is deleted in between.
void SMFRFeatureData::Replace(AFRList<SMFREntity*>& list, const AFRList<SMFREntity*>& entities) {
  if (&list == &entities) return;
  const AFRList<SMFREntity*> old = list;
  list = entities;
  AFRList<SMFREntity*> kept;
  GetAllEntities(kept);
  AFRList<SMFREntity*> deleted;
  for (int i = 0; i < old.num_entry(); ++i) {
    SMFREntity* entity = old[i];
    if (entity && !kept.find(entity) && deleted.add(entity)) delete entity;
  }
}
