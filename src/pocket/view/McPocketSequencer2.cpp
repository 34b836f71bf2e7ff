/*
 * Orders sheet features so that children come before their parents, where a parent is a feature
 * owning a face that the child reaches across its blends. A table from face to owner is filled
 * first, and both linking passes look faces up in it. The first pass links clear one-way
 * relations, the second, after a sort by depth, links what is left. The links are written into the
 * features themselves and remain there after the call.
 */
#include "pocket/view/McPocketSequencer2.h"

#include "pocket/detail/ChildrenFirst.h"
#include "pocket/view/FRVisibleRecords.h"
#include "pocket/view/McPocketVisibleOps.h"

namespace {

void LinkParent(McPocketSheetFeature* s, McPocketSheetFeature* g) {
  if (!s || !g || s == g) return;
  s->m_parents.add(g);
  g->m_children.add(s);
}

}  // namespace

int McPocketSequencer2::SequenceSheetFeatures(AFRList<McPocketSheetFeature*>& features) {
  m_working = features;
  // Fewer than two features need no order, and they get no links either.
  if (m_working.num_entry() < 2) return 1;
  for (int i = 0; i < m_working.num_entry(); ++i) {
    McPocketSheetFeature* s = m_working[i];
    if (!s) continue;
    // If two features list the same face, the later one in the list becomes its owner.
    for (int k = 0; k < s->m_faces.num_entry(); ++k) m_faceOwners[s->m_faces[k]] = s;
  }
  (void)LinkAdjacentSheetFeatures();
  // The sort must come before the second pass, because there the feature visited first becomes the
  // child of a mutual pair.
  m_working.qsort(McPocketCompareByDepth);
  (void)LinkByAcrossFaces();
  (void)OrderSheetFeaturesChildrenFirst();
  features = m_working;
  return 1;
}

int McPocketSequencer2::GetSheetFeatureNeighbours(McPocketSheetFeature* s,
                                                  AFRList<McPocketSheetFeature*>& out) {
  for (int i = 0; i < s->m_acrossFaces.num_entry(); ++i) {
    McPocketSheetFeature* owner = nullptr;
    if (m_faceOwners.Lookup(s->m_acrossFaces[i], owner) && owner) out.add(owner);
  }
  return 1;
}

int McPocketSequencer2::LinkAdjacentSheetFeatures() {
  for (int i = 0; i < m_working.num_entry(); ++i) {
    McPocketSheetFeature* s = m_working[i];
    if (!s) continue;
    AFRList<McPocketSheetFeature*> neighbours;
    (void)GetSheetFeatureNeighbours(s, neighbours);
    for (int k = 0; k < neighbours.num_entry(); ++k) {
      if (neighbours[k] && IsSheetFeatureParent(s, neighbours[k])) LinkParent(s, neighbours[k]);
    }
  }
  return 1;
}

// Accepts g only if s reaches one of its faces and g reaches none of s. If A reaches B but B does
// not reach A, B is A's parent; if each reaches the other, neither is accepted here. Openings
// (kind 2) are refused as parents in this pass.
int McPocketSequencer2::IsSheetFeatureParent(McPocketSheetFeature* s, McPocketSheetFeature* g) {
  if (!s || !g || g->m_kind == 2) return 0;
  bool inG = false;
  for (int i = 0; i < s->m_acrossFaces.num_entry() && !inG; ++i) {
    inG = g->m_faces.find(s->m_acrossFaces[i]) != 0;
  }
  if (!inG) return 0;
  for (int i = 0; i < g->m_acrossFaces.num_entry(); ++i) {
    if (s->m_faces.find(g->m_acrossFaces[i])) return 0;
  }
  return 1;
}

int McPocketSequencer2::LinkByAcrossFaces() {
  for (int i = 0; i < m_working.num_entry(); ++i) {
    McPocketSheetFeature* s = m_working[i];
    if (!s) continue;
    AFRList<McPocketSheetFeature*> owners;
    (void)GetAcrossFaceOwners(s, owners);
    for (int k = 0; k < owners.num_entry(); ++k) LinkParent(s, owners[k]);
  }
  return 1;
}

int McPocketSequencer2::GetAcrossFaceOwners(McPocketSheetFeature* s,
                                            AFRList<McPocketSheetFeature*>& out) {
  for (int i = 0; i < s->m_acrossFaces.num_entry(); ++i) {
    McPocketSheetFeature* owner = nullptr;
    // An owner that is already a child of s is left out, which keeps a pair from being linked both
    // ways. If A is visited first and links to B, A is among B's children when B's turn comes.
    if (m_faceOwners.Lookup(s->m_acrossFaces[i], owner) && owner && !s->m_children.find(owner)) {
      out.add(owner);
    }
  }
  return 1;
}

int McPocketSequencer2::OrderSheetFeaturesChildrenFirst() {
  m_working = fr::pocket::OrderChildrenFirst(m_working, m_pendingChildren);
  return 1;
}
