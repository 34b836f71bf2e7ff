/*
 * Manages what a pocket owns and keeps its face marks and links in step with its lists.
 * Destruction and Reset share Release, which frees the owned objects and takes the attributes off
 * the faces. The replacing setters first free or unmark what is about to be lost, and leave alone
 * what is handed back to them. A cluster removes a pocket by cutting its links before deleting it.
 */
#include "pocket/FRMcPocketFeature.h"

#include "features/CflFeature.h"
#include "geomutil/FRVolumeFeature.h"
#include "modeler/topology/MDLBody.h"
#include "pocket/McPocketAttribs.h"

FRMcPocketFeature::~FRMcPocketFeature() { Release(); }

void FRMcPocketFeature::Release() {
  delete m_sheetFeature;
  m_sheetFeature = nullptr;
  CflDeleteFeatures(m_cflFeatures);
  RemoveFeatureFaceAttributes(this);
  RemoveSupportFaceAttributes(this);
  if (m_profileSheet != 0) (void)MOD_BODY(m_profileSheet).delete_body();
  m_profileSheet = 0;
}

void FRMcPocketFeature::Reset() {
  // Comes before the lists are cleared, because the attributes are taken off the faces the pocket
  // currently lists.
  Release();
  m_flagA = 0;
  m_multiBottom = 0;
  m_flag0 = 0;
  m_direction = FRVector();
  m_basePoint = FRPosition();
  m_depth = 0.0;
  m_kind = 0;
  for (AFRList<int>* list :
       {&m_featureFaces, &m_additionalFaces, &m_sharedFaces, &m_bottomFaces, &m_endFaces,
        &m_supportFaces, &m_additionalFaces2, &m_otherFaces, &m_faceList}) {
    list->clear();
  }
  m_parents.clear();
  m_children.clear();
  m_chainFlag = 0;
  m_flag = 0;
  m_endFlag = 0;
  m_flagC = 1;
}

void FRMcPocketFeature::SetFeatureFaces(const AFRList<int>& faces) {
  // The getter returns a reference, so the pocket's own list can come back here; its faces then
  // keep their attributes.
  if (&faces == &m_featureFaces) return;
  RemoveFeatureFaceAttributes(this);
  m_featureFaces = faces;
}

void FRMcPocketFeature::SetSupportFaces(const AFRList<int>& faces) {
  if (&faces == &m_supportFaces) return;
  RemoveSupportFaceAttributes(this);
  m_supportFaces = faces;
}

void FRMcPocketFeature::GetFeatureAndBottomFaces(AFRList<int>& out) const {
  out = m_featureFaces;
  out.add(m_bottomFaces);
}

void FRMcPocketFeature::GetFeatureAndSharedFaces(AFRList<int>& out) const {
  out = m_featureFaces;
  out.add(m_sharedFaces);
}

void FRMcPocketFeature::GetSharedEndAndSupportFaces(AFRList<int>& out) const {
  out = m_sharedFaces;
  out.add(m_endFaces);
  out.add(m_supportFaces);
}

void FRMcPocketFeature::GetAdditionalFaceLists(AFRList<int>& out) const {
  out = m_additionalFaces;
  out.add(m_additionalFaces2);
}

void FRMcPocketFeature::AddSupportFaces(AFRList<int>& out) const {
  out.add(m_endFaces);
  out.add(m_supportFaces);
}

void FRMcPocketFeature::GetDirection(double out[3]) const {
  out[0] = m_direction.x();
  out[1] = m_direction.y();
  out[2] = m_direction.z();
}

void FRMcPocketFeature::GetBasePoint(double out[3]) const {
  out[0] = m_basePoint.x();
  out[1] = m_basePoint.y();
  out[2] = m_basePoint.z();
}

void FRMcPocketFeature::SetProfileSheet(int sheet) {
  // Handing back the sheet already held must not delete it, since the pocket goes on using that
  // body.
  if (m_profileSheet != 0 && m_profileSheet != sheet) {
    (void)MOD_BODY(m_profileSheet).delete_body();
  }
  m_profileSheet = sheet;
}

void FRMcPocketFeature::SetSheetFeature(FRUtilSheetFeature* feature) {
  if (feature != m_sheetFeature) delete m_sheetFeature;
  m_sheetFeature = feature;
}

void FRMcPocketFeature::SetCflFeatures(const AFRList<CflFeature*>& features) {
  if (&features == &m_cflFeatures) return;
  AFRList<CflFeature*> old;
  for (int i = 0; i < m_cflFeatures.num_entry(); ++i) {
    // Only records absent from the new list are deleted: with A and B held and B and C given, A
    // goes and B stays valid.
    if (!features.find(m_cflFeatures[i])) old.add(m_cflFeatures[i]);
  }
  CflDeleteFeatures(old);
  m_cflFeatures = features;
}

void FRMcPocketCluster::RemoveFeature(FRMcPocketFeature* pocket) {
  if (!pocket) return;
  m_features.remove(pocket);
  // Both link directions are cut before the delete, otherwise parents and children would keep
  // pointers to a destroyed pocket.
  for (int i = 0; i < pocket->m_parents.num_entry(); ++i) {
    if (pocket->m_parents[i]) pocket->m_parents[i]->RemoveChildFeature(pocket);
  }
  for (int i = 0; i < pocket->m_children.num_entry(); ++i) {
    if (pocket->m_children[i]) pocket->m_children[i]->RemoveParentFeature(pocket);
  }
  delete pocket;
}
