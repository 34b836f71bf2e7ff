#include "core/AfrLBody.h"

#include "blends/extractor/AfrMessages.h"
#include "core/AfrFace.h"
#include "core/AfrLRegion.h"
#include "core/AfrLoop.h"
#include "core/control/AfrControls.h"
#include "core/control/AfrSession.h"
#include "core/features/AfrAtomicFeature.h"
#include "core/recognition/AfrNotify.h"

namespace {

constexpr int kFaceSetRefused = 0xF00;

// Adds the faces adjacent to the face that are not in skip.
void AddAdjacent(int face, MODENT_LIST& to, const MODENT_LIST* skip = nullptr) {
  MODENT_LIST adjacent;
  (void)MOD_FACE(face).get_adjacent_faces(adjacent);
  for (int i = 0; i < adjacent.num_ents(); ++i) {
    const int g = adjacent.get(i);
    if (!skip || !skip->find(g)) (void)to.add(g);
  }
}

}  // namespace

AFR_LBODY::AFR_LBODY(const MOD_BODY& body, const MODENT_LIST& faces, int probableMode)
    : AFR_BODY(body, NoRecords{}), m_probableMode(probableMode) {
  if (probableMode) {
    m_selectedFaces = faces;
    m_regionFaces = faces;
    return;
  }
  MODENT_LIST wanted = faces;
  MODENT_LIST own;
  (void)body.all_faces(own);
  for (int i = 0; i < own.num_ents() && wanted.num_ents() > 0; ++i) {
    const int original = afr_get_partlink_face(MOD_FACE(own.get(i))).data();
    if (original != 0 && wanted.find(original)) {
      m_regionFaces.push(own.get(i));
      (void)wanted.remove(original);
    }
  }
  m_selectedFaces = m_regionFaces;
}

void AFR_LBODY::BuildRings() {
  if (m_regionGrowth == 1) {
    MODENT_LIST region;
    AFR_LREGION().Build(m_regionFaces, region, m_regionGrowthMode);
    m_regionFaces = region;
  }
  m_nearFaces = m_regionFaces;
  const int regionCount = m_regionFaces.num_ents();
  for (int i = 0; i < regionCount; ++i) AddAdjacent(m_regionFaces.get(i), m_nearFaces);
  for (int i = regionCount; i < m_nearFaces.num_ents(); ++i) {
    AddAdjacent(m_nearFaces.get(i), m_outerFaces, &m_nearFaces);
  }
  MODENT_LIST work = m_nearFaces;
  work.push(m_outerFaces);
  for (int i = 0; i < m_outerFaces.num_ents(); ++i) {
    AddAdjacent(m_outerFaces.get(i), work);
  }
  m_recordFaces.push(work);

  for (int i = 0; i < work.num_ents(); ++i) AddFace(MakeFace(MOD_FACE(work.get(i))));

  MODENT_LIST nearLeft = m_nearFaces, outerLeft = m_outerFaces;
  for (int i = 0; i < GetFaceCount() && (nearLeft.num_ents() > 0 || outerLeft.num_ents() > 0);
       ++i) {
    AFR_FACE* record = GetFace(i);
    const int tag = record->GetFace().data();
    if (nearLeft.find(tag)) {
      m_localAfrFaces.push(record);
      m_classifiedAfrFaces.push(record);
      (void)nearLeft.remove(tag);
    } else if (outerLeft.find(tag)) {
      m_classifiedAfrFaces.push(record);
      (void)outerLeft.remove(tag);
    }
  }
}

int AFR_LBODY::Initialise() {
  (void)fr::core::NotifyAfr(FRAfrCallBackRows::PRE_INIT, nullptr);
  BuildRings();
  const int n = m_classifiedAfrFaces.num_entry();
  const auto face = [&](int i) { return static_cast<AFR_FACE*>(m_classifiedAfrFaces[i]); };
  for (int i = 0; i < n; ++i) {
    face(i)->BuildLoops();
    LinkPartnerCoedges(face(i));
  }
  if (fr::core::FilletedFeatureOn()) {
    for (int i = 0; i < n; ++i) face(i)->AttachLocalCflData();
  }
  (void)ClassifyFaces(m_classifiedAfrFaces, false, true);
  return fr::core::NotifyAfr(FRAfrCallBackRows::POST_INIT, nullptr) != 0 ? 1 : 0;
}

int AFR_LBODY::Update(AFR_Lin_List& faces, int replace) {
  if (replace) {
    const AFR_Lin_List old = faces;
    faces.clear();
    for (int i = 0; i < old.num_entry(); ++i) {
      auto* record = static_cast<AFR_FACE*>(old[i]);
      AFR_FACE* fresh = MakeFace(record->GetFace());
      (void)m_localAfrFaces.remove(record);
      (void)m_classifiedAfrFaces.remove(record);
      if (fresh) {
        m_localAfrFaces.push(fresh);
        m_classifiedAfrFaces.push(fresh);
      }
      (void)RemoveRecord(record);
      if (!fresh) continue;
      AddFace(fresh);
      faces.push(fresh);
    }
  } else {
    DropLoops(faces);
  }
  for (int i = 0; i < faces.num_entry(); ++i) static_cast<AFR_FACE*>(faces[i])->BuildLoops();
  for (int i = 0; i < faces.num_entry(); ++i) LinkPartnerCoedges(static_cast<AFR_FACE*>(faces[i]));
  return ClassifyUpdated(faces);
}

// Its update reads no blend data again.
int AFR_LBODY::UpdateKeepingLoops(AFR_Lin_List& faces) { return ClassifyUpdated(faces); }

int AFR_LBODY::UpdateAround(AFR_Lin_List& faces, int /*changed*/) { return Update(faces, 0); }

int AFR_LBODY::RemoveFace(AFR_FACE* face) {
  if (!face) return 0;
  const int tag = face->GetFace().data();
  if (tag != 0) {
    (void)m_selectedFaces.remove(tag);
    (void)m_regionFaces.remove(tag);
    (void)m_nearFaces.remove(tag);
    (void)m_outerFaces.remove(tag);
  }
  (void)m_localAfrFaces.remove(face);
  (void)m_classifiedAfrFaces.remove(face);
  return RemoveRecord(face);
}

void AFR_LBODY::PreparePass() {
  for (int i = 0; i < m_classifiedAfrFaces.num_entry(); ++i) {
    if (!m_unclassified.find(m_classifiedAfrFaces[i])) {
      static_cast<AFR_FACE*>(m_classifiedAfrFaces[i])->ClassifyType();
    }
  }
}

int AFR_LBODY::AcceptFaceSet(AFR_ATOMIC_FEATURE* feature, int& status) {
  if (!feature) return 0;
  if (m_regionGrowth == 1) {
    const auto anyIn = [&](const MODENT_LIST& list) {
      for (AFR_FACE_NODE* n = feature->GetCreatedFaces(); n; n = n->GetNext()) {
        if (list.find(n->GetPartFace().data())) return true;
      }
      return false;
    };
    if ((afr_controls::getLocalFeatureFaceCheck() == 1 && !anyIn(m_selectedFaces)) ||
        !anyIn(m_regionFaces)) {
      status |= kFaceSetRefused;
      return 0;
    }
    return 1;
  }
  if (m_regionGrowth == 0) {
    for (AFR_FACE_NODE* n = feature->GetCreatedFaces(); n; n = n->GetNext()) {
      if (!m_regionFaces.find(n->GetPartFace().data())) {
        status |= kFaceSetRefused;
        return 0;
      }
    }
  }
  return 1;
}

int AFR_LBODY::AcceptProbableFeature(AFR_ATOMIC_FEATURE* feature) {
  if (!m_probableMode) return 1;
  if (!m_probableFeatures || !feature) return 0;
  for (int i = 0; i < m_probableFeatures->num_entry(); ++i) {
    auto* accepted = static_cast<AFR_ATOMIC_FEATURE*>((*m_probableFeatures)[i]);
    if (!accepted) continue;
    for (AFR_FACE_NODE* a = feature->GetCreatedFaces(); a; a = a->GetNext()) {
      for (AFR_FACE_NODE* b = accepted->GetCreatedFaces(); b; b = b->GetNext()) {
        if (a->GetPartFace().data() == b->GetPartFace().data()) return 0;
      }
    }
  }
  return 1;
}

void AFR_LBODY::ConsumeFeatureFaces(AFR_ATOMIC_FEATURE* feature) {
  if (!feature) return;
  for (AFR_FACE_NODE* n = feature->GetCreatedFaces(); n; n = n->GetNext()) {
    const int tag = n->GetPartFace().data();
    (void)m_regionFaces.remove(tag);
    (void)m_nearFaces.remove(tag);
    (void)m_outerFaces.remove(tag);
    AFR_FACE* record = FindFace(n->GetPartFace());
    if (record) (void)m_localAfrFaces.remove(record);
  }
}

int AFR_LBODY::IsLocalAfrFace(AFR_FACE* face) const { return m_localAfrFaces.find(face); }

int AFR_LBODY::RemainingLocalFaces() const {
  return m_selectedFaces.num_ents() == 0 ? 0 : m_localAfrFaces.num_entry();
}
