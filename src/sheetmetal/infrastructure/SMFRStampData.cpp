/*
 * Holds the data of stamp features: their supports, and for bridges and louvers the merged faces
 * and fillets they are made of. Supports go through shared helpers in fr::sheetmetal::detail,
 * while secondary orientations and fillets are owned here and released when replaced or destroyed.
 * Each fillet setter and getter works on a fixed slot of m_fillets, so the slot numbers must agree
 * between them. The Collect methods gather these pieces into lists supplied by the caller.
 */
#include "sheetmetal/infrastructure/SMFRStampData.h"

#include "features/CflFeature.h"
#include "features/CflFeatureData.h"
#include "geomutil/FRMergedFace.h"

namespace {

// Replaces an owned feature list, deleting the features it no longer holds.
void ReplaceFillets(AFRList<CflFeature*>& list, const AFRList<CflFeature*>& features) {
  if (&list == &features) return;
  AFRList<CflFeature*> dropped;
  for (int i = 0; i < list.num_entry(); ++i) {
    // What drops out is worked out before the list is overwritten. Replacing {a, b, c} by {b, d}
    // deletes a and c, keeps b and takes over d.
    if (list[i] && !features.find(list[i])) dropped.add(list[i]);
  }
  list = features;
  CflDeleteFeatures(dropped);
}

void DeleteFillets(AFRList<CflFeature*>& list) {
  // Repeats are removed within this one list only, so a fillet must not sit in two lists of the
  // same stamp.
  AFRList<CflFeature*> unique;
  for (int i = 0; i < list.num_entry(); ++i) {
    if (list[i]) unique.add(list[i]);
  }
  list.clear();
  CflDeleteFeatures(unique);
}

void AppendFilletFaces(const AFRList<CflFeature*>& features, AFRList<int>& faces) {
  for (int i = 0; i < features.num_entry(); ++i) {
    const CflFeature* feature = features[i];
    const CflFeatureData* data = feature ? feature->GetFeatureData() : nullptr;
    // Faces are pushed without a duplicate check; a null feature or one without data adds nothing.
    if (data) faces.push(data->GetFace());
  }
}

}  // namespace

SMFRStampData::~SMFRStampData() {
  // The supports and their orientations are released together by the helper; the secondary
  // orientations have no such helper and are deleted below.
  fr::sheetmetal::detail::ReleaseSupports(this, m_supports, &m_orientations);
  AFRList<int*> deleted;
  for (int i = 0; i < m_secondaryOrientations.num_entry(); ++i) {
    // The add succeeds only for a pointer not met before, so an orientation shared by several
    // entries is deleted once.
    if (deleted.add(m_secondaryOrientations[i])) delete m_secondaryOrientations[i];
  }
  m_secondaryOrientations.clear();
}

void SMFRStampData::RemoveFeatureReferences(SMFRFeatureData* feature) {
  // The support goes together with its orientation, which keeps the two lists in step; the base
  // class then drops the references it holds itself.
  fr::sheetmetal::detail::RemoveSupport(m_supports, &m_orientations, feature);
  SMFRFeatureData::RemoveFeatureReferences(feature);
}

void SMFRStampData::SetSupport(const AFRList<SMFRFeatureData*>& features,
                               const AFRList<int*>& orientations) {
  fr::sheetmetal::detail::ReplaceSupports(this, m_supports, &m_orientations, features,
                                          &orientations, nullptr);
}

void SMFRStampData::GetSupport(AFRList<SMFRFeatureData*>& features,
                               AFRList<int*>& orientations) const {
  // The caller's lists are overwritten, not extended, and the orientation pointers still belong to
  // the stamp.
  features = m_supports;
  orientations = m_orientations;
}

void SMFRStampData::SetSecondarySupport(const AFRList<int>& faces,
                                        const AFRList<int*>& orientations) {
  if (&orientations != &m_secondaryOrientations) {
    AFRList<int*> deleted;
    for (int i = 0; i < m_secondaryOrientations.num_entry(); ++i) {
      int* orientation = m_secondaryOrientations[i];
      // An orientation that is also in the new list must survive. Going from {p, q, q} to {q, r}
      // deletes p alone, and r now belongs to the stamp.
      if (!orientations.find(orientation) && deleted.add(orientation)) delete orientation;
    }
    m_secondaryOrientations = orientations;
  }
  m_secondaryFaces = faces;
}

void SMFRStampData::GetSecondarySupport(AFRList<int>& faces, AFRList<int*>& orientations) const {
  // As with GetSupport, the lists are replaced and the orientations stay owned by the stamp, so
  // the next SetSecondarySupport may delete them.
  faces = m_secondaryFaces;
  orientations = m_secondaryOrientations;
}

// ---- Bridge ----

SMFRBridgeStampData::~SMFRBridgeStampData() {
  // Merged faces are let go without being deleted, unlike the fillets, which this class owns.
  m_base = m_bottom = m_firstSide = m_secondSide = nullptr;
  for (auto& list : m_fillets) DeleteFillets(list);
}

void SMFRBridgeStampData::SetFirstSideOpeningFillets(const AFRList<CflFeature*>& features) {
  // Slots 0 and 1 are the first side's opening and bottom fillets, 2 and 3 the second side's. The
  // setter takes ownership of the features.
  ReplaceFillets(m_fillets[0], features);
}
void SMFRBridgeStampData::SetFirstSideBottomFillets(const AFRList<CflFeature*>& features) {
  ReplaceFillets(m_fillets[1], features);
}
void SMFRBridgeStampData::SetSecondSideOpeningFillets(const AFRList<CflFeature*>& features) {
  ReplaceFillets(m_fillets[2], features);
}
void SMFRBridgeStampData::SetSecondSideBottomFillets(const AFRList<CflFeature*>& features) {
  ReplaceFillets(m_fillets[3], features);
}
void SMFRBridgeStampData::GetFirstSideOpeningFillets(AFRList<CflFeature*>& features) const {
  // The getters append to the caller's list without clearing it, unlike GetSupport, and the
  // features remain owned by the stamp.
  features.push(m_fillets[0]);
}
void SMFRBridgeStampData::GetFirstSideBottomFillets(AFRList<CflFeature*>& features) const {
  features.push(m_fillets[1]);
}
void SMFRBridgeStampData::GetSecondSideOpeningFillets(AFRList<CflFeature*>& features) const {
  features.push(m_fillets[2]);
}
void SMFRBridgeStampData::GetSecondSideBottomFillets(AFRList<CflFeature*>& features) const {
  features.push(m_fillets[3]);
}

void SMFRBridgeStampData::CollectSideMergedFaces(AFRList<FRMergedFace*>& faces) const {
  // An unset side is skipped, so the caller may receive fewer than two faces and no nulls.
  if (m_firstSide) faces.push(m_firstSide);
  if (m_secondSide) faces.push(m_secondSide);
}

void SMFRBridgeStampData::CollectFillets(AFRList<CflFeature*>& features) const {
  // The fillets come out in slot order, both of the first side's lists before the second side's.
  for (const auto& list : m_fillets) features.push(list);
}

void SMFRBridgeStampData::CollectBridgeFaces(AFRList<int>& faces) const {
  AFRList<FRMergedFace*> sides;
  CollectSideMergedFaces(sides);
  // The sides are broken down into their constituent faces and the fillet faces follow; the base
  // and bottom merged faces are not part of this answer.
  GetConstituentFaces(sides, faces);
  for (const auto& list : m_fillets) AppendFilletFaces(list, faces);
}

// ---- Louver ----

SMFRLouverStampData::~SMFRLouverStampData() {
  // The merged faces are not owned and are only forgotten; the fillet lists are deleted.
  for (auto& face : m_merged) face = nullptr;
  for (auto& list : m_fillets) DeleteFillets(list);
}

void SMFRLouverStampData::SetOpeningFillets(const AFRList<CflFeature*>& features) {
  // Slots 0 and 1 are the louver's own opening and bottom fillets, followed by the opening and
  // bottom pair of the first side in 2 and 3 and of the second side in 4 and 5.
  ReplaceFillets(m_fillets[0], features);
}
void SMFRLouverStampData::SetBottomFillets(const AFRList<CflFeature*>& features) {
  ReplaceFillets(m_fillets[1], features);
}
void SMFRLouverStampData::SetFirstSideOpeningFillets(const AFRList<CflFeature*>& features) {
  ReplaceFillets(m_fillets[2], features);
}
void SMFRLouverStampData::SetFirstSideBottomFillets(const AFRList<CflFeature*>& features) {
  ReplaceFillets(m_fillets[3], features);
}
void SMFRLouverStampData::SetSecondSideOpeningFillets(const AFRList<CflFeature*>& features) {
  ReplaceFillets(m_fillets[4], features);
}
void SMFRLouverStampData::SetSecondSideBottomFillets(const AFRList<CflFeature*>& features) {
  ReplaceFillets(m_fillets[5], features);
}
void SMFRLouverStampData::GetOpeningFillets(AFRList<CflFeature*>& features) const {
  features.push(m_fillets[0]);
}
void SMFRLouverStampData::GetBottomFillets(AFRList<CflFeature*>& features) const {
  features.push(m_fillets[1]);
}
void SMFRLouverStampData::GetFirstSideOpeningFillets(AFRList<CflFeature*>& features) const {
  features.push(m_fillets[2]);
}
void SMFRLouverStampData::GetFirstSideBottomFillets(AFRList<CflFeature*>& features) const {
  features.push(m_fillets[3]);
}
void SMFRLouverStampData::GetSecondSideOpeningFillets(AFRList<CflFeature*>& features) const {
  features.push(m_fillets[4]);
}
void SMFRLouverStampData::GetSecondSideBottomFillets(AFRList<CflFeature*>& features) const {
  features.push(m_fillets[5]);
}

void SMFRLouverStampData::CollectSideMergedFaces(AFRList<FRMergedFace*>& faces) const {
  // Slots 1 and 2 of m_merged are the sides; CollectFeatureMergedFaces adds slot 3 after them and
  // CollectLouverFaces adds slot 0 last.
  if (m_merged[1]) faces.push(m_merged[1]);
  if (m_merged[2]) faces.push(m_merged[2]);
}

void SMFRLouverStampData::CollectFeatureMergedFaces(AFRList<FRMergedFace*>& faces) const {
  CollectSideMergedFaces(faces);
  if (m_merged[3]) faces.push(m_merged[3]);
}

void SMFRLouverStampData::CollectFillets(AFRList<CflFeature*>& features) const {
  for (const auto& list : m_fillets) features.push(list);
}

void SMFRLouverStampData::CollectLouverFaces(AFRList<int>& faces) const {
  AFRList<FRMergedFace*> merged;
  CollectFeatureMergedFaces(merged);
  if (m_merged[0]) merged.push(m_merged[0]);
  AFRList<FRMergedFace*> once;
  // One merged face may fill several slots, and expanding it twice would repeat its faces. Slots
  // {A, B, B, C} are gathered as {B, B, C, A} and reduced to {B, C, A}.
  for (int i = 0; i < merged.num_entry(); ++i) once.add(merged[i]);
  GetConstituentFaces(once, faces);
  // Fillet faces are appended after that reduction, so they are not checked against the faces
  // already listed.
  for (const auto& list : m_fillets) AppendFilletFaces(list, faces);
}
