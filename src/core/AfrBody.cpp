/*
 * Keeps one record per kernel face in step with a solid that changes. Records are made by
 * MakeFace, numbered and owned from AddFace on, and found by kernel tag through a map with a walk
 * of the list behind it. After a change, the update methods replace or rebuild the listed records,
 * link their coedges to those across each edge, refresh the blend data beside them and classify
 * last, since each step reads what the one before it built.
 */
#include "core/AfrBody.h"

#include "core/AfrCflData.h"
#include "core/AfrCoedge.h"
#include "core/AfrFace.h"
#include "core/AfrLoop.h"
#include "core/control/AfrControls.h"
#include "core/control/AfrGlobals.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLSurface.h"

#include <unordered_set>
#include <vector>

AFR_BODY::AFR_BODY(const MOD_BODY& body) : m_body(body) {
  MODENT_LIST faces;
  (void)m_body.all_faces(faces);
  for (int i = 0; i < faces.num_ents(); ++i) {
    AFR_FACE* record = MakeFace(MOD_FACE(faces.get(i)));
    // A kernel face that gets no record is skipped, so FindFace later answers null for it.
    if (!record) continue;
    AddFace(record);
    MapFace(record);
  }
}

AFR_BODY::AFR_BODY(const MOD_BODY& body, NoRecords) : m_body(body) {}

AFR_BODY::~AFR_BODY() {
  for (int i = 0; i < m_faces.num_entry(); ++i) delete static_cast<AFR_FACE*>(m_faces[i]);
  m_faces.clear();
  m_faceMap.RemoveAll();
}

AFR_FACE* AFR_BODY::MakeFace(const MOD_FACE& face) {
  if (face.isNULL() || face.geometry().isNULL()) return nullptr;
  mil_surf_type type = mil_surf_unknown;
  int simplified = 0;
  // A failed reading is reset to unknown, so that no half-written type selects a record class.
  if (face.surf_type(type, simplified) == 0) {
    type = mil_surf_unknown;
    simplified = 0;
  }
  if (type == mil_surf_plane) return new AFR_FACE(face, type, simplified);
  // Relies on the order of the enumeration: the accepted kinds must stay contiguous from cone to
  // other.
  if (type >= mil_surf_cone && type <= mil_surf_other) {
    // A tube bounded by one ring at each end has two outer loops and becomes a closed face; planes
    // have returned before this test.
    if (face.num_external_loops() == 2) return new AFR_CLOSED_FACE(face, type, simplified);
    return new AFR_FACE(face, type, simplified);
  }
  return nullptr;
}

void AFR_BODY::AddFace(AFR_FACE* face) {
  if (!face) return;
  int number = 1;
  const int count = m_faces.num_entry();
  if (count > 0) {
    const int last = static_cast<AFR_FACE*>(m_faces[count - 1])->GetNumber();
    // With 3 records left and the last numbered 7, the next gets 8; the count alone would give 4,
    // which might still be in use.
    number = (count > last ? count : last) + 1;
  }
  face->SetNumber(number);
  // The face map is not touched here; the caller enters the record with MapFace.
  m_faces.push(face);
}

void AFR_BODY::MapFace(AFR_FACE* face) {
  if (face && !face->GetFace().isNULL()) m_faceMap[face->GetFace().data()] = face;
}

AFR_FACE* AFR_BODY::FindFace(const MOD_FACE& face) const {
  if (face.isNULL()) return nullptr;
  AFR_FACE* record = nullptr;
  if (m_faceMap.Lookup(face.data(), record) && record) return record;
  // Finds records that were added but not yet mapped, as happens during an update when a face is
  // linked to one further down the list.
  for (int i = 0; i < m_faces.num_entry(); ++i) {
    auto* candidate = static_cast<AFR_FACE*>(m_faces[i]);
    if (candidate->GetFace().data() == face.data()) return candidate;
  }
  return nullptr;
}

AFR_FACE* AFR_BODY::GetFace(int index) const {
  if (index < 0 || index >= m_faces.num_entry()) return nullptr;
  return static_cast<AFR_FACE*>(m_faces[index]);
}

int AFR_BODY::RemoveFace(AFR_FACE* face) { return RemoveRecord(face); }

// The run's candidate lists are purged whether or not a run is active, and the record is
// always taken out of the body: a record kept here while its face is replaced would leave
// two records for one face.
int AFR_BODY::RemoveRecord(AFR_FACE* face) {
  if (!face) return 0;
  if (afr_glob_ptr) {
    for (AFR_Lin_List* list : {afr_glob_ptr->stack(), afr_glob_ptr->queue()})
      if (list) (void)list->remove_every(face);
  }
  // Both lists hold a record at most once: their indexes find it without a walk.
  if (!m_faces.remove_unique(face)) return 0;
  (void)m_unclassified.remove_unique(face);
  // Blend data of other records must not keep pointing at it.
  for (int i = 0; AFR_CFL_DATA::Live() > 0 && i < m_faces.num_entry(); ++i) {
    auto* other = static_cast<AFR_FACE*>(m_faces[i]);
    if (!other->GetCflData()) continue;
    other->RemoveCflSide1Face(face);
    other->RemoveCflSide2Face(face);
    other->RemoveCflCrossFace(face);
  }
  AFR_FACE* mapped = nullptr;
  const int tag = face->GetFace().data();
  // The entry goes only if it still points at this record; a newer record of the same face may
  // have taken it over.
  if (m_faceMap.Lookup(tag, mapped) && mapped == face) (void)m_faceMap.RemoveKey(tag);
  // Deleted last, as the steps above still need the pointer and its tag. The caller's pointer is
  // dangling after a 1.
  delete face;
  return 1;
}

void AFR_BODY::LinkPartnerCoedges(AFR_FACE* face) {
  if (!face) return;
  for (AFR_LOOP* l = face->GetLoops(); l; l = l->GetNext()) {
    AFR_COEDGE* first = l->GetFirst();
    if (!first) {
      // A closed face with an apex may have a loop without coedge records, which is passed over;
      // any other empty loop ends the linking of this face.
      if (face->IsClosed() && static_cast<AFR_CLOSED_FACE*>(face)->GetApex()) continue;
      return;
    }
    AFR_COEDGE* r = first;
    do {
      if (!r->GetPartner()) {
        const MOD_COEDGE kernelPartner = r->GetCoedge().partner();
        // A coedge that is its own partner is not paired with itself.
        if (!kernelPartner.isNULL() && kernelPartner.data() != r->GetCoedge().data()) {
          AFR_FACE* other = FindFace(kernelPartner.owner_face());
          AFR_COEDGE* partner = other ? other->FindCoedge(kernelPartner) : nullptr;
          // The face across may not have its loops yet. The pair then stays open until that face
          // is linked, which sets both directions at once.
          if (partner) {
            r->SetPartner(partner);
            partner->SetPartner(r);
          }
        }
      }
      r = r->GetNext();
    } while (r && r != first);
  }
}

void AFR_BODY::AttachCflDataAll() {
  if (!fr::core::FilletedFeatureOn()) return;
  for (int i = 0; i < GetFaceCount(); ++i) GetFace(i)->AttachCflData();
}

int AFR_BODY::Update(AFR_Lin_List& faces, int replace) {
  if (replace) {
    // Copied because the list is emptied and refilled with the new records; a face that no longer
    // gets a record drops out of it.
    const AFR_Lin_List old = faces;
    faces.clear();
    for (int i = 0; i < old.num_entry(); ++i) {
      auto* record = static_cast<AFR_FACE*>(old[i]);
      // Taken before the removal, which deletes the record.
      const MOD_FACE kernelFace = record->GetFace();
      (void)RemoveFace(record);
      AFR_FACE* fresh = MakeFace(kernelFace);
      if (!fresh) continue;
      AddFace(fresh);
      faces.push(fresh);
    }
  } else {
    // All listed loops go before any is rebuilt, so that linking cannot pair a new coedge record
    // with an old one on a face still waiting its turn.
    DropLoops(faces);
  }

  const int n = faces.num_entry();
  for (int i = 0; i < n; ++i) {
    auto* record = static_cast<AFR_FACE*>(faces[i]);
    // A trial record, made to learn which kind the face would get now. If the kind is the same it
    // is deleted; otherwise it takes the old record's place in the body and the list.
    AFR_FACE* fresh = MakeFace(record->GetFace());
    if (!fresh) continue;
    if (fresh->GetKind() == record->GetKind()) {
      delete fresh;
      continue;
    }
    (void)RemoveFace(record);
    AddFace(fresh);
    faces[i] = fresh;
  }

  for (int i = 0; i < faces.num_entry(); ++i) {
    auto* record = static_cast<AFR_FACE*>(faces[i]);
    record->BuildLoops();
    MapFace(record);
    LinkPartnerCoedges(record);
  }
  // Blend faces beside the listed records get their data again once those are linked.
  ReattachNeighbourBlends(faces);
  return ClassifyUpdated(faces);
}

int AFR_BODY::UpdateKeepingLoops(AFR_Lin_List& faces) {
  ReattachNeighbourBlends(faces);
  return ClassifyUpdated(faces);
}

int AFR_BODY::UpdateAround(AFR_Lin_List& faces, int changed) {
  const int n = faces.num_entry();
  const auto record = [&](int i) { return static_cast<AFR_FACE*>(faces[i]); };
  // The changed faces lose their loops before anything is linked; the second bound allows changed
  // to exceed the list's length.
  for (int i = 0; i < n && i < changed; ++i) record(i)->DeleteLoops();
  // A record whose kind changed is replaced, and built like a changed one.
  std::vector<bool> mayKeep(static_cast<size_t>(n), false);
  for (int i = 0; i < n; ++i) {
    AFR_FACE* fresh = MakeFace(record(i)->GetFace());
    if (fresh && fresh->GetKind() != record(i)->GetKind()) {
      (void)RemoveFace(record(i));
      AddFace(fresh);
      faces[i] = fresh;
      continue;
    }
    delete fresh;
    // With 5 faces and changed 2, entries 2 to 4 may keep their loops, except a replaced one,
    // whose flag stays false because of the continue above.
    mayKeep[static_cast<size_t>(i)] = i >= changed;
  }
  std::unordered_set<AFR_FACE*> kept;
  for (int i = 0; i < n; ++i) {
    AFR_FACE* face = record(i);
    // A face for which KeepLoopsIfUnchanged answers no gets no BuildLoops call here, and it counts
    // as rebuilt in what follows.
    if (mayKeep[static_cast<size_t>(i)] && face->KeepLoopsIfUnchanged()) {
      kept.insert(face);
    } else if (!mayKeep[static_cast<size_t>(i)]) {
      face->BuildLoops();
    }
    MapFace(face);
    LinkPartnerCoedges(face);
  }
  // Through a face rebuilt here a kept coedge's edge may have changed: it reads it again. A
  // vertex reads the faces across its two coedges: it is judged again when either is rebuilt.
  const auto acrossRebuilt = [&](const AFR_COEDGE* r) {
    const AFR_COEDGE* partner = r ? r->GetPartner() : nullptr;
    // A missing partner counts as rebuilt. A face outside the list does not, since nothing was
    // done to it here.
    return !partner || (!kept.count(partner->GetFace()) && faces.find(partner->GetFace()));
  };
  // Runs after every face has been linked, because it judges each coedge by its partner.
  for (AFR_FACE* face : kept) {
    for (AFR_LOOP* l = face->GetLoops(); l; l = l->GetNext()) {
      AFR_COEDGE* first = l->GetFirst();
      for (AFR_COEDGE* r = first; r; r = r->GetNext() == first ? nullptr : r->GetNext()) {
        // In a ring r1 to r4 where only the face across r2 was rebuilt, r2 forgets everything, r1
        // and r3 their vertex readings, and r4 nothing.
        if (acrossRebuilt(r)) {
          r->ForgetReadings();
        } else if (acrossRebuilt(r->GetPrevious()) || acrossRebuilt(r->GetNext())) {
          r->ForgetVertexReadings();
        }
      }
    }
  }
  // Must come before classification and after linking, like the same step in Update.
  ReattachNeighbourBlends(faces);
  return ClassifyUpdated(faces);
}

void AFR_BODY::ReattachNeighbourBlends(const AFR_Lin_List& faces) {
  if (!fr::core::FilletedFeatureOn()) return;
  AFR_Lin_List blends;
  for (int i = 0; i < faces.num_entry(); ++i) {
    MODENT_LIST adjacent;
    (void)static_cast<AFR_FACE*>(faces[i])->GetFace().get_adjacent_faces(adjacent);
    for (int k = 0; k < adjacent.num_ents(); ++k) {
      AFR_FACE* neighbour = FindFace(MOD_FACE(adjacent.get(k)));
      // Marked neighbours are collected first and attached afterwards; one without a record is
      // passed over.
      if (neighbour && neighbour->IsCflMarked()) (void)blends.add(neighbour);
    }
  }
  for (int i = 0; i < blends.num_entry(); ++i) static_cast<AFR_FACE*>(blends[i])->AttachCflData();
}

void AFR_BODY::DropLoops(const AFR_Lin_List& faces) {
  for (int i = 0; i < faces.num_entry(); ++i) static_cast<AFR_FACE*>(faces[i])->DeleteLoops();
}

int AFR_BODY::ClassifyUpdated(const AFR_Lin_List& faces) {
  (void)ClassifyFaces(faces, false, false);
  m_updated = 1;
  for (int i = 0; i < faces.num_entry(); ++i) {
    // Only listed faces count: an unclassified face elsewhere in the body does not turn the answer
    // to 0.
    if (m_unclassified.find(faces[i])) m_updated = 0;
  }
  return m_updated;
}

// The status is left as the caller passed it.
int AFR_BODY::AcceptFaceSet(AFR_ATOMIC_FEATURE* /*feature*/, int& /*status*/) { return 1; }
int AFR_BODY::AcceptProbableFeature(AFR_ATOMIC_FEATURE* /*feature*/) { return 1; }
int AFR_BODY::IsProbableMode() { return 0; }
void AFR_BODY::ConsumeFeatureFaces(AFR_ATOMIC_FEATURE* /*feature*/) {}
