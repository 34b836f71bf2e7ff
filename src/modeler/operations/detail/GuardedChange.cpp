/*
 * Supports changes that may have to be undone, and the clearing away of entities they leave
 * behind. ChangeGuard marks a body's partition on construction and ends once, by Commit or by
 * Undo, which the destructor calls if neither has run; ChangePoint follows a similar pattern with
 * a kernel change point. The remaining functions copy a body while tracking chosen faces, or find
 * parts by when their tags were made.
 */
#include "modeler/operations/detail/GuardedChange.h"

#include "kernel/fr_kernel.h"
#include "kernel/pk_measure.h"
#include "kernel/pk_session.h"
#include "kernel/pk_topology.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/handles/detail/Kernel.h"
#include "modeler/operations/MilRollback.h"
#include "modeler/topology/MDLBody.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace fr::modeler::detail {

std::vector<int> TagsOf(const MDLEntList& list) {
  std::vector<int> tags;
  for (int i = 0; i < list.GetNumEnts(); ++i) tags.push_back(list[i]);
  return tags;
}

std::vector<int> TagsOf(const MODENT_LIST& list) { return TagsOf(list.GetMDLEntList()); }

bool RollbackIsOn() {
  PK_LOGICAL_t on = PK_LOGICAL_false;
  return PK_SESSION_is_rollback_on(&on) == PK_ERROR_no_errors && on == PK_LOGICAL_true;
}

bool IsLive(int tag) {
  PK_LOGICAL_t is = PK_LOGICAL_false;
  return tag != 0 && PK_ENTITY_is(tag, &is) == PK_ERROR_no_errors && is == PK_LOGICAL_true;
}

void DeleteIfLive(int tag) {
  if (IsLive(tag)) (void)PK_ENTITY_delete(1, &tag);
}

// Liveness is tested just before each deletion, so a repeated tag, or one that went with an
// earlier entity, is skipped.
void DeleteIfLive(const std::vector<int>& tags) {
  for (int tag : tags) DeleteIfLive(tag);
}

ChangeGuard::ChangeGuard(int body) {
  // Without a mark the guard still works, but Undo answers false and the changes stay in the
  // model.
  if (body == 0 || !RollbackIsOn()) return;
  (void)m_rollback.SetMark(MOD_BODY(body));
}

ChangeGuard::~ChangeGuard() {
  if (!m_done) (void)Undo();
}

void ChangeGuard::Commit() {
  if (m_done) return;
  m_done = true;
  (void)m_rollback.DeleteMark(MOD_BODY());
}

bool ChangeGuard::Undo() {
  if (m_done) return false;
  // Set before anything else so that the destructor does not undo a second time, even when the
  // rollback fails.
  m_done = true;
  if (!Marked()) return false;
  // Rollback has to precede DeleteMark, which clears the tag that Rollback needs.
  const bool back = m_rollback.Rollback(MOD_BODY()) == 1;
  (void)m_rollback.DeleteMark(MOD_BODY());
  return back;
}

ChangePoint::ChangePoint() {
  if (FR_KERNEL_open_change_point(&m_point) != PK_ERROR_no_errors) m_point = 0;
}

ChangePoint::~ChangePoint() {
  if (m_point != 0) (void)FR_KERNEL_close_change_point(m_point, PK_LOGICAL_true);
}

// Closes with the opposite flag to the destructor's, then clears the tag so that the destructor
// does not close the point again.
void ChangePoint::Keep() {
  if (m_point != 0) (void)FR_KERNEL_close_change_point(m_point, PK_LOGICAL_false);
  m_point = 0;
}

namespace {

// Compares all six box coordinates within 1e-9: a gap of 2e-9 in one of them is a mismatch, and so
// is a box that cannot be found.
bool SameBox(int a, int b) {
  PK_BOX_t ba{}, bb{};
  if (PK_TOPOL_find_box(a, &ba) != PK_ERROR_no_errors ||
      PK_TOPOL_find_box(b, &bb) != PK_ERROR_no_errors) {
    return false;
  }
  for (int i = 0; i < 6; ++i) {
    if (std::fabs(ba.coord[i] - bb.coord[i]) > 1.0e-9) return false;
  }
  return true;
}

int SurfaceClass(int face) {
  PK_SURF_t surf = 0;
  PK_CLASS_t cls = 0;
  if (PK_FACE_ask_surf(face, &surf) != PK_ERROR_no_errors || surf == 0) return 0;
  return PK_ENTITY_ask_class(surf, &cls) == PK_ERROR_no_errors ? cls : 0;
}

}  // namespace

// Pairs faces by their place in the two face lists: with old faces 11, 12, 13 and copied faces 21,
// 22, 23, asking for 12 finds index 1 and gives 22. Box and surface class then check the pairing,
// since order alone would not reveal a wrong match.
bool CopyMatchingFaces(int body, const std::vector<int>& faces, MatchedCopy& out) {
  if (body == 0) return false;
  int nOld = 0, nNew = 0;
  KernelArray<PK_FACE_t> oldFaces, newFaces;
  if (PK_BODY_ask_faces(body, &nOld, oldFaces.out()) != PK_ERROR_no_errors) return false;
  PK_BODY_t copy = 0;
  if (PK_ENTITY_copy(body, &copy) != PK_ERROR_no_errors) return false;
  std::vector<int> matched;
  bool ok = PK_BODY_ask_faces(copy, &nNew, newFaces.out()) == PK_ERROR_no_errors && nNew == nOld;
  for (std::size_t k = 0; ok && k < faces.size(); ++k) {
    int index = -1;
    for (int i = 0; i < nOld && index < 0; ++i) {
      if (oldFaces[i] == faces[k]) index = i;
    }
    ok = index >= 0 && SameBox(faces[k], newFaces[index]) &&
         SurfaceClass(faces[k]) == SurfaceClass(newFaces[index]);
    if (ok) matched.push_back(newFaces[index]);
  }
  if (!ok) {
    DeleteIfLive(copy);
    return false;
  }
  // Written only once every face has matched, in the order of faces; the caller then owns the
  // copied body.
  out.body = copy;
  out.faces = matched;
  return true;
}

int PartsMark() {
  // Unanswered, the mark lies past every tag: nothing counts as made since, so no part of the
  // caller's is taken for a leftover and deleted.
  int tag = 0;
  return FR_KERNEL_SESSION_ask_next_tag(&tag) == PK_ERROR_no_errors
             ? tag
             : std::numeric_limits<int>::max();
}

std::vector<int> PartsMadeSince(int mark) {
  int n = 0;
  KernelArray<PK_PART_t> parts;
  std::vector<int> out;
  if (FR_KERNEL_SESSION_ask_parts_since(mark, &n, parts.out()) != PK_ERROR_no_errors) return out;
  out.assign(parts.get(), parts.get() + n);
  return out;
}

// The list is complete before the first deletion, so deleting parts does not disturb the loop.
void DeletePartsMadeSince(int mark) {
  for (int part : PartsMadeSince(mark)) DeleteIfLive(part);
}

}  // namespace fr::modeler::detail
