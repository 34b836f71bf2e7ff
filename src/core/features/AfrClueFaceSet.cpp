/*
 * Sorts the faces of one suspected feature into created faces, which bound the feature itself, and
 * shared faces, which belong to the material round it. TypeFaces comes first: it settles an
 * undecided mode, fills both lists from the four role lists, writes the roles into the face
 * records and, in modes 2 and 3, marks preferred ends. CollectCreatedPartFaces and
 * MoveLooseSideFaces depend on that result. ReplaceFace and ForgetFace then keep lists, preferred
 * ends and maps from naming a record that is gone. The records are not copies, so a type set here
 * is visible outside the set.
 */
#include "core/features/AfrClueFaceSet.h"

#include "base/geometry/FRConstants.h"
#include "base/geometry/FRVector.h"
#include "core/AfrAdjacency.h"
#include "core/AfrCoedge.h"
#include "core/AfrFace.h"
#include "core/AfrVbhAnalyser.h"
#include "core/features/AfrAtomicFeature.h"
#include "modeler/topology/MDLSurface.h"

#include <cmath>

namespace {

// Ten degrees as the core has always written it.
constexpr double kTenDegrees = 0.17453292519943334;

// These types get a preferred second end even when there is just one candidate, and their other
// second ends are dropped unless they lie on the same surface.
bool IsVirtualFamily(int type) {
  return type == FEA_VIRTUAL_HOLE || type == FEA_VIRTUAL_SLOT || type == FEA_VIRTUAL_CORNER_SLOT;
}

// A null record counts as not planar, so callers can pass a list entry or a missing first end
// unchecked.
bool Planar(AFR_FACE* face) { return face && face->GetSurfaceType() == 0; }

// The edge between the two faces, and whether neither of its end vertices is concave.
bool BordersAtPlainVertices(AFR_FACE* face, AFR_FACE* side) {
  AFR_COEDGE* record = FindCommonCoedge(face, side);
  return record && record->GetStartVertexConvexity() != CONCAVE &&
         record->GetEndVertexConvexity() != CONCAVE;
}

}  // namespace

// The shared and created lists start empty; TypeFaces fills them.
AFR_CLUE_FACESET::AFR_CLUE_FACESET(const AFR_Lin_List& firstEndFaces,
                                   const AFR_Lin_List& secondEndFaces,
                                   const AFR_Lin_List& sideFaces,
                                   const AFR_Lin_List& sharedSideFaces,
                                   const AFR_FEATURE_DESC& desc, int reclassifyNeighbours)
    : m_firstEndFaces(firstEndFaces),
      m_secondEndFaces(secondEndFaces),
      m_sharedSideFaces(sharedSideFaces),
      m_sideFaces(sideFaces),
      m_reclassifyNeighbours(reclassifyNeighbours),
      m_desc(desc) {}

// Lets the preferred-end rules ask for the first face of a list that may be empty.
AFR_FACE* AFR_CLUE_FACESET::At(const AFR_Lin_List& list, int i) {
  return i >= 0 && i < list.num_entry() ? GetListEntry(list, i) : nullptr;
}

// Cases that match nothing leave the mode at 5 and fall through to the count at the end, for
// instance a hole with two second ends or a virtual type with none. Mode 3 is never chosen here.
void AFR_CLUE_FACESET::DecideMode() {
  const int first = m_firstEndFaces.num_entry(), second = m_secondEndFaces.num_entry();
  const int shared = m_sharedSideFaces.num_entry();
  switch (m_desc.feaType) {
    case FEA_HOLE:
      if (first == 1 && second == 1) m_mode = 0;
      break;
    case FEA_SLOT:
      if (m_desc.feaSubType == FEA_DOUBLE_BLIND) m_mode = 0;
      break;
    case FEA_VIRTUAL_HOLE:
    case FEA_VIRTUAL_SLOT:
    case FEA_VIRTUAL_CORNER_SLOT:
      if (second > 0) m_mode = 2;
      break;
    default:
      break;
  }
  // Shared sides count towards both ends. One first end, one second end and two shared sides give
  // 3 and 3, so mode 1; a third shared side makes it 4 and 4, so mode 2.
  if (m_mode == 5) m_mode = first + shared <= 3 && second + shared <= 3 ? 1 : 2;
}

void AFR_CLUE_FACESET::TypeFaces() {
  if (m_mode == 5) DecideMode();
  const int type = m_desc.feaType, subType = m_desc.feaSubType;
  for (int i = 0; i < m_firstEndFaces.num_entry(); ++i) {
    AFR_FACE* face = GetListEntry(m_firstEndFaces, i);
    // Leaving here also skips the later lists and the choice of preferred ends, while faces
    // already handled keep their new types.
    if (!face) return;
    // A virtual slot's S_CEF end is shared but keeps its type; the branches below would overwrite
    // it.
    if ((type == FEA_VIRTUAL_SLOT || type == FEA_VIRTUAL_CORNER_SLOT) &&
        face->GetFaceType() == S_CEF) {
      (void)m_sharedFaces.add(face);
    } else if (subType == FEA_THROUGH) {
      face->SetFaceType(SEF1);
      (void)m_sharedFaces.add(face);
    } else {
      face->SetFaceType(CEF);
      m_createdFaces.push(face);
    }
  }
  for (int i = 0; i < m_secondEndFaces.num_entry(); ++i) {
    AFR_FACE* face = GetListEntry(m_secondEndFaces, i);
    if (!face) return;
    // The second end of a double blind feature is bounded by the feature's own faces, so it is
    // created. Such faces keep the type they came with, unlike the shared ones, which become SEF2.
    if ((type == FEA_VIRTUAL_HOLE && face->GetFaceType() == UNKNOWN_TYPE) ||
        subType == FEA_DOUBLE_BLIND) {
      m_createdFaces.push(face);
    } else {
      face->SetFaceType(SEF2);
      (void)m_sharedFaces.add(face);
    }
  }
  for (int i = 0; i < m_sideFaces.num_entry(); ++i) {
    AFR_FACE* face = GetListEntry(m_sideFaces, i);
    if (!face) return;
    face->SetFaceType(CSF);
    m_createdFaces.push(face);
  }
  for (int i = 0; i < m_sharedSideFaces.num_entry(); ++i) {
    AFR_FACE* face = GetListEntry(m_sharedSideFaces, i);
    if (!face) return;
    (void)m_sharedFaces.add(face);
    if (face->GetFaceType() != S_CSF) face->SetFaceType(SSF);
  }
  // This has to follow the sorting: the choice replaces the plain SEF1 and SEF2 types set above
  // and may take faces out of the shared list again.
  if (m_mode == 3) {
    ChoosePreferredSecondEndByDirection();
  } else if (m_mode == 2) {
    ChoosePreferredEnds();
  }
}

// Takes the first planar second end whose normal lies within ten degrees of the first end's
// normal. The direction is read at the start of the edge to the first side face adjacent to the
// first end, directly or through a blend.
void AFR_CLUE_FACESET::ChoosePreferredSecondEndByDirection() {
  m_preferredEnd1 = nullptr;
  m_preferredEnd2 = nullptr;
  if (m_secondEndFaces.num_entry() < 2) return;
  AFR_FACE* firstEnd = At(m_firstEndFaces, 0);
  FRVector direction;
  if (Planar(firstEnd)) {
    for (int i = 0; i < m_sideFaces.num_entry(); ++i) {
      AFR_FACE* side = GetListEntry(m_sideFaces, i);
      if (!AreAdjacentThroughBlend(firstEnd, side)) continue;
      AFR_COEDGE* record = FindEffectiveCommonCoedge(firstEnd, side);
      if (!record) break;
      const FRPosition at = record->GetCoedge().start_pos();
      direction = firstEnd->GetFace().normal(at);
      if (record->GetEdgeConvexity() == AFR_EDGE_CONVEX) direction = -direction;
      break;
    }
  }
  const double limit = std::cos(kTenDegrees);
  for (int i = 0; i < m_secondEndFaces.num_entry(); ++i) {
    AFR_FACE* face = GetListEntry(m_secondEndFaces, i);
    if (!Planar(face)) continue;
    // The absolute value accepts normals pointing either way. The limit is about 0.985, so a plane
    // tilted by 5 degrees (0.996) passes and one tilted by 15 (0.966) does not.
    if (std::fabs(FRVector(face->GetFace().planar_normal()) % direction) > limit) {
      m_preferredEnd2 = face;
      face->SetFaceType(PREFERRED_SEF2);
      return;
    }
  }
}

// Without a planar reference, or when no candidate is parallel to it, the first second end is
// returned, so the result depends on list order in those cases.
AFR_FACE* AFR_CLUE_FACESET::ChoosePreferredSecondEnd(AFR_FACE* reference) const {
  const int count = m_secondEndFaces.num_entry();
  if (count == 0) return nullptr;
  if (count == 1) return GetListEntry(m_secondEndFaces, 0);
  if (!Planar(reference)) return GetListEntry(m_secondEndFaces, 0);
  FRUnitVector refNormal;
  FRPosition refRoot;
  AFR_VBH_ANALYSER::PlaneOf(reference, refNormal, refRoot);
  AFR_FACE* best = nullptr;
  double bestDistance = 0.0;
  for (int i = 0; i < count; ++i) {
    AFR_FACE* face = GetListEntry(m_secondEndFaces, i);
    if (!Planar(face)) continue;
    FRUnitVector normal;
    FRPosition root;
    AFR_VBH_ANALYSER::PlaneOf(face, normal, root);
    if (parallel(normal, refNormal) == 0) continue;
    // Projecting the offset between the root points onto the reference normal gives the gap
    // between the planes, however far apart the roots lie sideways.
    const double distance = std::fabs((root - refRoot) % refNormal);
    if (!best) {
      best = face;
      bestDistance = distance;
    } else if (distance >= FR_RESABS && distance < bestDistance) {
      best = face;
      bestDistance = distance;
    }
  }
  return best ? best : GetListEntry(m_secondEndFaces, 0);
}

void AFR_CLUE_FACESET::ChoosePreferredEnds() {
  m_preferredEnd1 = nullptr;
  m_preferredEnd2 = nullptr;
  const int subType = m_desc.feaSubType;
  const bool virtualFamily = IsVirtualFamily(m_desc.feaType);
  if (subType == FEA_THROUGH && m_firstEndFaces.num_entry() > 1) {
    // Starting at -1 lets a face that borders no side still be chosen. The strict comparison keeps
    // the earliest on a tie: counts of 2, 4 and 4 pick the second face.
    int bestCount = -1;
    for (int i = 0; i < m_firstEndFaces.num_entry(); ++i) {
      AFR_FACE* face = GetListEntry(m_firstEndFaces, i);
      int count = 0;
      for (int k = 0; k < m_sideFaces.num_entry(); ++k) {
        if (BordersAtPlainVertices(face, GetListEntry(m_sideFaces, k))) ++count;
      }
      if (count > bestCount) {
        bestCount = count;
        m_preferredEnd1 = face;
      }
    }
    if (m_preferredEnd1) m_preferredEnd1->SetFaceType(PREFERRED_SEF1);
  }
  // An ordinary feature with a single second end needs no choice, so its preferred second end
  // stays null and its type stays as it was.
  if (m_secondEndFaces.num_entry() <= 1 && !virtualFamily) return;

  m_preferredEnd2 =
      ChoosePreferredSecondEnd(m_preferredEnd1 ? m_preferredEnd1 : At(m_firstEndFaces, 0));
  if (!m_preferredEnd2) return;
  m_preferredEnd2->SetFaceType(PREFERRED_SEF2);
  if (m_secondEndFaces.num_entry() < 2 || !virtualFamily) return;

  // A second end split into several faces of one surface stays whole; faces on other surfaces
  // leave both the second ends and the shared faces.
  AFR_Lin_List kept;
  for (int i = 0; i < m_secondEndFaces.num_entry(); ++i) {
    AFR_FACE* face = GetListEntry(m_secondEndFaces, i);
    if (face == m_preferredEnd2 || face->GetFace().geometry_is_same(m_preferredEnd2->GetFace())) {
      kept.push(face);
    } else {
      (void)m_sharedFaces.remove(face);
    }
  }
  m_secondEndFaces = kept;

  // Sides are gathered first and moved afterwards, because removing them during this walk would
  // shift the indices.
  AFR_Lin_List notBordering;
  for (int i = 0; i < m_sideFaces.num_entry(); ++i) {
    AFR_FACE* side = GetListEntry(m_sideFaces, i);
    AFR_COEDGE* common = FindCommonCoedge(side, m_preferredEnd2);
    if (!common) {
      notBordering.push(side);
    } else if (subType == FEA_THROUGH && common->GetEdgeConvexity() != AFR_EDGE_CONVEX) {
      // A side of a through feature meeting the preferred end at an edge that is not convex
      // rejects the whole grouping. Only the end lists keep their entries, so a caller sees a set
      // without created faces.
      m_sharedFaces.clear();
      m_createdFaces.clear();
      m_sideFaces.clear();
      m_sharedSideFaces.clear();
      m_preferredEnd1 = nullptr;
      m_preferredEnd2 = nullptr;
      return;
    }
  }
  for (int i = 0; i < notBordering.num_entry(); ++i) {
    AFR_FACE* side = GetListEntry(notBordering, i);
    bool bordersOther = false;
    for (int k = 0; k < m_secondEndFaces.num_entry() && !bordersOther; ++k) {
      AFR_FACE* end = GetListEntry(m_secondEndFaces, k);
      // A side may miss the preferred face yet border another piece of the same end surface; it
      // then remains a wall.
      bordersOther = end != m_preferredEnd2 && FindCommonCoedge(side, end);
    }
    if (bordersOther) continue;
    (void)m_sideFaces.remove(side);
    (void)m_sharedSideFaces.add(side);
    if (side->GetFaceType() != S_CSF) side->SetFaceType(SSF);
  }
}

// Entries are read without a null check, which holds because TypeFaces stops at a null record
// before pushing it. List order is kept.
void AFR_CLUE_FACESET::CollectCreatedPartFaces(AFRList<int>& tags) const {
  for (int i = 0; i < m_createdFaces.num_entry(); ++i)
    tags.push(GetListEntry(m_createdFaces, i)->GetFace().data());
}

void AFR_CLUE_FACESET::MoveLooseSideFaces() {
  for (int i = 0; i < m_sideFaces.num_entry(); ++i) {
    AFR_FACE* side = GetListEntry(m_sideFaces, i);
    if (!side) return;
    // A preferred end that is null sets no condition. When both are set, a side bordering only one
    // of them is still loose. The side list itself is not changed, so the walk stays valid.
    const bool loose = side->GetDts6() > 0 ||
                       (m_preferredEnd1 && !FindCommonCoedge(side, m_preferredEnd1)) ||
                       (m_preferredEnd2 && !FindCommonCoedge(side, m_preferredEnd2));
    if (!loose) continue;
    (void)m_createdFaces.remove_every(side);
    (void)m_sharedFaces.add(side);
  }
}

void AFR_CLUE_FACESET::AddSharedFace(AFR_FACE* face) {
  if (face) (void)m_sharedFaces.add(face);
}

// The map runs from vanished face to replacement, so finding the keys for a value means walking
// all of it. Returning a separate list lets callers change the map afterwards.
AFR_Lin_List AFR_CLUE_FACESET::ReplacedBy(const AFR_FACE* face) const {
  AFR_Lin_List out;
  auto pos = m_faceReplacements.GetStartPosition();
  while (pos) {
    AFR_FACE* v = nullptr;
    AFR_FACE* r = nullptr;
    m_faceReplacements.GetNextAssoc(pos, v, r);
    if (r == face) out.push(v);
  }
  return out;
}

void AFR_CLUE_FACESET::ReplaceFace(AFR_FACE* old, AFR_FACE* fresh) {
  if (!old || !fresh || old == fresh) return;
  for (AFR_Lin_List* list : {&m_firstEndFaces, &m_secondEndFaces, &m_sharedSideFaces, &m_sideFaces,
                             &m_sharedFaces, &m_createdFaces, &m_neighbourFaces}) {
    for (int i = 0; i < list->num_entry(); ++i) {
      // The fresh record goes in at the same index, since the first entry of an end list serves as
      // reference or fallback. Every occurrence is replaced.
      if ((*list)[i] != old) continue;
      (void)list->remove(i);
      (void)list->ins(fresh, i);
    }
  }
  if (m_preferredEnd1 == old) m_preferredEnd1 = fresh;
  if (m_preferredEnd2 == old) m_preferredEnd2 = fresh;
  FRPosition at;
  if (m_facePositions.Lookup(old, at)) {
    (void)m_facePositions.RemoveKey(old);
    m_facePositions.SetAt(fresh, at);
  }
  AFR_FACE* by = nullptr;
  if (m_faceReplacements.Lookup(old, by)) {
    (void)m_faceReplacements.RemoveKey(old);
    m_faceReplacements.SetAt(fresh, by);
  }
  // The record can also be the value of other entries: a vanished face that pointed to the old
  // record now points to the fresh one.
  const AFR_Lin_List naming = ReplacedBy(old);
  for (int i = 0; i < naming.num_entry(); ++i)
    m_faceReplacements.SetAt(GetListEntry(naming, i), fresh);
}

// Matching is by pointer alone, and a face absent from a list or map is simply passed over there.
void AFR_CLUE_FACESET::ForgetFace(AFR_FACE* face) {
  if (!face) return;
  for (AFR_Lin_List* list : {&m_firstEndFaces, &m_secondEndFaces, &m_sharedSideFaces, &m_sideFaces,
                             &m_sharedFaces, &m_createdFaces, &m_neighbourFaces}) {
    (void)list->remove_every(face);
  }
  if (m_preferredEnd1 == face) m_preferredEnd1 = nullptr;
  if (m_preferredEnd2 == face) m_preferredEnd2 = nullptr;
  (void)m_facePositions.RemoveKey(face);
  (void)m_faceReplacements.RemoveKey(face);
  // A replacement naming the face goes too.
  const AFR_Lin_List replaced = ReplacedBy(face);
  for (int i = 0; i < replaced.num_entry(); ++i)
    (void)m_faceReplacements.RemoveKey(GetListEntry(replaced, i));
}
