/*
 * Merges one sheet feature at a time into its neighbours and keeps a record of which feature holds
 * which face. InitializeModel has to run first, with the mode already set, because it builds the
 * model for that mode alone and fills the face map. In level merge, SuppressFeature asks
 * CollectTargetFeatures who takes the faces, then rewrites levels, map and face list, so the next
 * call starts from the merged state. The merged and deleted lists are written during the merge in
 * mode 1, but rebuilt from the suppressor's faces on request in mode 0.
 */
#include "pocket/profile/McPocketSheetSuppressor.h"

#include "geomutil/FRVolumeFeature.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"
#include "pocket/McPocketSetup.h"

McPocketSheetSuppressor::~McPocketSheetSuppressor() = default;

FRSheetSuppressionModel* McPocketSheetSuppressor::GetModel() const {
  return m_mode == 0 ? m_deletionModel : m_model.get();
}

FRSheetSuppressionModel* McPocketSheetSuppressor::InitializeModel(
    const MOD_BODY& sheet, const AFRList<FRUtilSheetFeature*>& features) {
  if (m_mode == 0) {
    m_suppressor = std::make_unique<FRSheetSuppressor>();
    m_deletionModel = m_suppressor->InitializeSheetSuppressionModel(sheet, features);
  } else {
    // A face listed by two features gets the level of the later one. The face map below is filled
    // in the same order, so model and map agree.
    FRMap<int, int> levels;
    for (int i = 0; i < features.num_entry(); ++i) {
      if (!features[i]) continue;
      const AFRList<int>& faces = features[i]->GetFeatureFaces();
      for (int k = 0; k < faces.num_entry(); ++k) levels[faces[k]] = features[i]->GetFeatureLevel();
    }
    m_model = std::make_unique<FRSheetSuppressionModel>(sheet.data(), levels);
  }
  for (int i = 0; i < features.num_entry(); ++i) {
    if (!features[i]) continue;
    const AFRList<int>& faces = features[i]->GetFeatureFaces();
    for (int k = 0; k < faces.num_entry(); ++k) m_faceMap[faces[k]] = features[i];
  }
  return GetModel();
}

FRUtilSheetFeature* McPocketSheetSuppressor::FeatureOfFace(int face) const {
  FRUtilSheetFeature* feature = nullptr;
  return m_faceMap.Lookup(face, feature) ? feature : nullptr;
}

int McPocketSheetSuppressor::SuppressFeature(FRSheetSuppressionModel* model,
                                             FRUtilSheetFeature* feature,
                                             const FRSheetSuppressorControls* controls) {
  if (m_mode == 0) {
    return m_suppressor ? m_suppressor->SuppressFeature(model, feature, controls) : 0;
  }
  if (!feature || !m_model) return 0;
  m_current = feature;
  m_merged.clear();
  m_deleted.clear();
  // Taken as a copy, because the returned reference is to m_targets, which the next collection
  // clears.
  const AFRList<FRUtilSheetFeature*> targets = CollectTargetFeatures(feature);
  // With no feature to take the faces, levels and map stay as they were, and both result lists are
  // already empty.
  if (targets.num_entry() == 0) return 0;
  FRUtilSheetFeature* first = targets[0];
  // The targets come from regions of one level, so only the suppressed feature's own faces need a
  // new level in the model.
  const int level = first->GetFeatureLevel();
  const AFRList<int> own = feature->GetFeatureFaces();
  for (int i = 0; i < own.num_entry(); ++i) {
    m_model->SetFaceLevel(own[i], level);
    m_faceMap[own[i]] = first;
  }
  m_merged.add(first);
  AFRList<int> faces = own;
  for (int t = 0; t < targets.num_entry(); ++t) faces.add(targets[t]->GetFeatureFaces());
  first->SetFeatureFaces(faces);
  m_deleted.push(feature);
  // The first target now lists the faces of the others as well. Pointing the map at it keeps later
  // lookups from finding the absorbed features.
  for (int t = 1; t < targets.num_entry(); ++t) {
    m_deleted.add(targets[t]);
    const AFRList<int>& absorbed = targets[t]->GetFeatureFaces();
    for (int k = 0; k < absorbed.num_entry(); ++k) m_faceMap[absorbed[k]] = first;
  }
  feature->SetSuppressed(1);
  return 1;
}

const AFRList<FRUtilSheetFeature*>& McPocketSheetSuppressor::CollectTargetFeatures(
    FRUtilSheetFeature* s) {
  m_targets.clear();
  if (!s || !GetModel()) return m_targets;
  FRSheetSuppressionModel* model = GetModel();
  const int own = s->GetFeatureLevel();
  int target = own;
  AFRList<int> boundary, neighbours;
  (void)McPocketGetOuterBoundaryOfSheetFeature(s, boundary);
  // The face across each boundary coedge is a neighbour. Zero means there is none, and a face
  // outside the map belongs to no feature that could take anything in.
  for (int i = 0; i < boundary.num_entry(); ++i) {
    const int face = MOD_COEDGE(boundary[i]).owner_face_partner().data();
    if (face && FeatureOfFace(face)) neighbours.add(face);
  }
  // Picks the lowest level above own. With own 2 and neighbours at 5, 3 and 1, target goes from 2
  // to 5, then to 3, and 1 is passed over. If none is higher, target stays 2.
  for (int i = 0; i < neighbours.num_entry(); ++i) {
    const int b = model->GetFaceLevel(neighbours[i]);
    if (b > own && (target == own || b < target)) target = b;
  }
  AFRList<int> grown;
  for (int i = 0; i < neighbours.num_entry(); ++i) {
    if (model->GetFaceLevel(neighbours[i]) == target) grown.add(neighbours[i]);
  }
  // The regions of the target level connected to the seeds, walked depth first.
  AFRList<int> stack = grown;
  while (stack.num_entry() > 0) {
    const int face = stack.pop();
    const int level = model->GetFaceLevel(face);
    MODENT_LIST adjacent;
    (void)MOD_FACE(face).get_adjacent_faces(adjacent);
    for (int k = 0; k < adjacent.num_ents(); ++k) {
      const int g = adjacent.get(k);
      // The grown list doubles as the visited set, which is what ends the walk when faces adjoin
      // in a ring.
      if (grown.find(g) || model->GetFaceLevel(g) != level) continue;
      grown.push(g);
      stack.push(g);
    }
  }
  for (int i = 0; i < grown.num_entry(); ++i) {
    FRUtilSheetFeature* feature = FeatureOfFace(grown[i]);
    // A walk at s's own level can run back into s, so s has to be kept out of its own targets.
    if (feature && feature != s && !feature->IsSuppressed()) m_targets.add(feature);
  }
  return m_targets;
}

const AFRList<FRUtilSheetFeature*>& McPocketSheetSuppressor::GetMergedSheetFeatures() {
  if (m_mode == 0 && m_suppressor) {
    m_merged.clear();
    const AFRList<int>& faces = m_suppressor->GetMergedFaces();
    for (int i = 0; i < faces.num_entry(); ++i) {
      FRUtilSheetFeature* f = FeatureOfFace(faces[i]);
      if (f && !f->IsSuppressed()) m_merged.add(f);
    }
  }
  return m_merged;
}

const AFRList<FRUtilSheetFeature*>& McPocketSheetSuppressor::GetDeletedSheetFeatures() {
  if (m_mode == 0 && m_suppressor) {
    m_deleted.clear();
    const AFRList<int>& faces = m_suppressor->GetDeletedFaces();
    for (int i = 0; i < faces.num_entry(); ++i) {
      FRUtilSheetFeature* f = FeatureOfFace(faces[i]);
      if (f && !f->IsSuppressed()) m_deleted.add(f);
    }
  }
  return m_deleted;
}
