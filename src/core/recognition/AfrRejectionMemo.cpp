/*
 * Flattens a candidate into a row of integers and the part into a body number with a version, and
 * keeps one verdict per row. KeyOf writes the face set first and the feature after it, in a fixed
 * order, through helpers that put a count or a -1 where a length or a pointer can vary. Known and
 * Remember search the entries one after another for an equal key. The state is compared apart from
 * the key, so a changed part silences an entry without removing it.
 */
#include "core/recognition/AfrRejectionMemo.h"

#include "base/containers/AFR_Lin_List.h"
#include "core/AfrFace.h"
#include "core/features/AfrAtomicFeature.h"
#include "core/features/AfrClueFaceSet.h"
#include "kernel/fr_kernel.h"
#include "kernel/fr_kernel_facedelete.h"
#include "modeler/handles/MDLEntList.h"

#include <algorithm>
#include <cstring>

namespace fr::core {

namespace {

void AddFace(RejectionMemo::Key& key, const AFR_FACE* face) {
  if (!face) {
    key.push_back(-1);
    return;
  }
  key.push_back(face->GetFace().data());
  key.push_back(face->GetFaceType());
  key.push_back(face->GetClueType());
}

// The count goes in front so that a face cannot slip from one list into the next unnoticed: face A
// in the first of two lists gives 1, A's three numbers, 0, while A in the second gives 0, 1, A's
// three numbers.
void AddList(RejectionMemo::Key& key, const AFR_Lin_List& list) {
  key.push_back(list.num_entry());
  for (int i = 0; i < list.num_entry(); ++i) AddFace(key, static_cast<const AFR_FACE*>(list[i]));
}

void AddNodes(RejectionMemo::Key& key, const AFR_FACE_NODE* node) {
  int n = 0;
  for (const AFR_FACE_NODE* at = node; at; at = at->GetNext()) ++n;
  key.push_back(n);
  for (; node; node = node->GetNext()) {
    key.push_back(node->GetPartFace().data());
    key.push_back(node->GetKind());
    const AFR_FACE_HINTS* hints = node->GetHints();
    if (!hints) {
      key.push_back(-1);
      continue;
    }
    key.insert(key.end(), {hints->GetExtend(), hints->GetReverse(), hints->GetCreatedSide(),
                           hints->GetExclude()});
    const AFRList<int>* adjacent = hints->GetAdjacentFaces();
    // -1 stands for no list and 0 for an empty one, so the two give different keys.
    key.push_back(adjacent ? adjacent->num_entry() : -1);
    for (int i = 0; adjacent && i < adjacent->num_entry(); ++i) key.push_back((*adjacent)[i]);
  }
}

}  // namespace

RejectionMemo::Key RejectionMemo::KeyOf(const AFR_CLUE_FACESET& set,
                                        const AFR_ATOMIC_FEATURE& feature) {
  Key key;
  const AFR_FEATURE_DESC& desc = set.GetDesc();
  key.insert(key.end(), {desc.feaType, desc.feaSubType, desc.volumeType, desc.sideLoopOption,
                         desc.sideRingOption, desc.alternativeSolid, set.GetMode(),
                         set.GetReclassifyNeighbours()});
  if (desc.auxFaces)
    AddList(key, *desc.auxFaces);
  else
    key.push_back(-1);
  for (const AFR_Lin_List* list :
       {&set.GetFirstEndFaces(), &set.GetSecondEndFaces(), &set.GetSideFaces(),
        &set.GetSharedSideFaces(), &set.GetSharedFaces(), &set.GetCreatedFaces()})
    AddList(key, *list);
  AddFace(key, set.GetPreferredEnd1());
  AddFace(key, set.GetPreferredEnd2());
  // The angle is compared by its bits, not within a tolerance: two angles that differ in the last
  // place make two keys, which costs another attempt instead of mixing up two candidates.
  double angle = feature.GetWallAngle();
  std::int64_t angleBits = 0;
  static_assert(sizeof angle == sizeof angleBits);
  std::memcpy(&angleBits, &angle, sizeof angle);
  key.insert(key.end(), {feature.GetFeaType(), feature.GetFeaSubType(), feature.GetVolumeType(),
                         feature.GetExtruded(), angleBits});
  AddNodes(key, feature.GetCreatedFaces());
  AddNodes(key, feature.GetSharedFaces());
  AddNodes(key, feature.GetBlendFaces());
  return key;
}

// A state is either empty (a null body, or no version from the kernel) or exactly two numbers, the
// body and its version.
RejectionMemo::State RejectionMemo::StateOf(const MOD_BODY& part) {
  State state;
  if (part.isNULL()) return state;
  // Asked twice for every candidate: the kernel's number for the body as it is, not its
  // faces listed (a plate's thousands).
  long version = 0;
  if (FR_KERNEL_BODY_ask_version(part.data(), &version) != PK_ERROR_no_errors) return state;
  state.push_back(part.data());
  state.push_back(version);
  return state;
}

Rejection RejectionMemo::Known(const Key& key, const State& state) const {
  auto it = std::find_if(m_entries.begin(), m_entries.end(),
                         [&](const Entry& e) { return e.key == key; });
  if (it == m_entries.end() || it->state != state) return Rejection::none;
  return it->rejection;
}

void RejectionMemo::Remember(const Key& key, Rejection rejection, const State& state) {
  auto it = std::find_if(m_entries.begin(), m_entries.end(),
                         [&](const Entry& e) { return e.key == key; });
  // There is one entry per key: a later verdict overwrites the earlier one together with its
  // state.
  if (it == m_entries.end()) it = m_entries.insert(m_entries.end(), Entry{key, rejection, {}});
  it->rejection = rejection;
  it->state = state;
}

void RejectionMemo::Forget() { m_entries.clear(); }

DeletionEndingsKept::DeletionEndingsKept() { FR_KERNEL_keep_face_delete_endings(PK_LOGICAL_true); }
DeletionEndingsKept::~DeletionEndingsKept() {
  FR_KERNEL_keep_face_delete_endings(PK_LOGICAL_false);
}

}  // namespace fr::core
