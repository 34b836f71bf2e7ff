/*
 * Keeps the recognized shapes in a flat list that owns them and arranges them in a tree whose
 * nodes only point at them. Parents come from the direct interactions of a shape's feature, and
 * BuildFeatureTree hangs each shape under one of them, or under a root that stands for the base
 * solid. Suppressing, removing and folding change list, tree and solids together, so tree nodes
 * have to be dropped before the shapes they point at are deleted. Until the tree is built,
 * searches in it find nothing.
 */
#include "core/solids/shapes/AfrFeatureList.h"

#include "core/features/AfrAtomicFeature.h"
#include "core/solids/shapes/AfsProfile.h"
#include "core/solids/shapes/AfsShape.h"

#include <algorithm>
#include <cstring>
#include <memory>

AFR_FEATURE_LIST::~AFR_FEATURE_LIST() {
  FreeTree(m_treeRoot);
  m_treeRoot = nullptr;
  for (AFS* shape : m_shapes) delete shape;
  m_shapes.clear();
  if (!m_resultBody.isNULL()) (void)m_resultBody.delete_body();
}

AFS* AFR_FEATURE_LIST::At(int index) const {
  return index >= 0 && index < Count() ? m_shapes[static_cast<size_t>(index)] : nullptr;
}

AFS* AFR_FEATURE_LIST::FindFeature(int featureId) const {
  for (AFS* s : m_shapes) {
    if (s && s->GetFeature() && s->GetFeature()->GetFeatureId() == featureId) return s;
  }
  return nullptr;
}

AFS* AFR_FEATURE_LIST::FindShapeOfFeature(const AFR_ATOMIC_FEATURE* feature) const {
  if (!feature) return nullptr;
  for (AFS* s : m_shapes) {
    if (s && s->GetFeature() == feature) return s;
  }
  return nullptr;
}

// Keeps the order of the feature's interactions, on which Insert and LastEarlierParent depend.
// Features without a shape in the list, the shape itself and repeated parents are left out.
std::vector<AFS*> AFR_FEATURE_LIST::Parents(const AFS* shape) const {
  std::vector<AFS*> out;
  if (!shape || !shape->GetFeature()) return out;
  for (AFR_INTERACTION* i = shape->GetFeature()->GetInteractions(); i; i = i->GetNext()) {
    if (!i->IsDirect()) continue;
    AFS* parent = FindShapeOfFeature(i->GetOther());
    if (parent && parent != shape && std::find(out.begin(), out.end(), parent) == out.end()) {
      out.push_back(parent);
    }
  }
  return out;
}

// Adds to whatever the caller's list already holds and returns only the number of new entries, so
// 0 can also mean that all parents were there before.
int AFR_FEATURE_LIST::CollectParentShapes(int index, AFR_Lin_List& out) const {
  int added = 0;
  for (AFS* p : Parents(At(index))) {
    if (out.find(p) == 0) {
      out.push(p);
      ++added;
    }
  }
  return added;
}

namespace {

// A null shape or one without a feature is not a depression, so code that tests for the opposite
// treats it like a protrusion.
bool IsDepression(const AFS* shape) {
  return shape && shape->GetFeature() && shape->GetFeature()->GetVolumeType() == VOLUME_DEPRESSION;
}

// The feature's single end face, or its single wall, is of the surface type.
bool HoleLike(const AFR_ATOMIC_FEATURE& f, int surfaceType) {
  auto ofType = [surfaceType](const AFR_FACE_NODE* n) {
    mil_surf_type type = mil_surf_unknown;
    int simplified = 0;
    return n->GetPartFace().notNULL() && n->GetPartFace().surf_type(type, simplified) &&
           type == surfaceType;
  };
  // The end face counts only when it is the sole created face. With one CEF and one CSF this
  // pointer is null, and the single wall counted below decides instead.
  const AFR_FACE_NODE* only = f.GetCreatedCount() == 1 ? f.GetCreatedFaces() : nullptr;
  if (only && only->GetKind() == CEF && ofType(only)) return true;
  const AFR_FACE_NODE* wall = nullptr;
  int walls = 0;
  for (const AFR_FACE_NODE* n = f.GetCreatedFaces(); n; n = n->GetNext()) {
    if (n->GetKind() == CSF) {
      ++walls;
      wall = n;
    }
  }
  return walls == 1 && ofType(wall);
}

}  // namespace

void AFR_FEATURE_LIST::CollectHoleShapes(AFR_Lin_List& out) const {
  CollectShapesBySurfaceType(out, mil_surf_cone);
}

void AFR_FEATURE_LIST::CollectShapesBySurfaceType(AFR_Lin_List& out, int surfaceType) const {
  for (AFS* s : m_shapes) {
    const AFR_ATOMIC_FEATURE* f = s ? s->GetFeature() : nullptr;
    if (f && HoleLike(*f, surfaceType) && out.find(s) == 0) out.push(s);
  }
}

void AFR_FEATURE_LIST::CollectClassifiedShapes(AFR_Lin_List& out) const {
  for (AFS* s : m_shapes) {
    if (s && s->GetShapeKind() != 0) out.push(s);
  }
}

// Walks the parents in interaction order and stops at the first whose id is below the shape's own.
// For a shape with id 5 and parents 9, 7, 3, 8 the result is 7; the 8 is not reached. Null when
// the first parent already has a lower id.
AFS* AFR_FEATURE_LIST::LastEarlierParent(int index) const {
  const AFS* shape = At(index);
  if (!shape || !shape->GetFeature()) return nullptr;
  const int id = shape->GetFeature()->GetFeatureId();
  AFS* last = nullptr;
  for (AFS* p : Parents(shape)) {
    if (p->GetFeature()->GetFeatureId() < id) break;
    last = p;
  }
  return last;
}

// Counts direct interactions, not distinct parents, and stops at 2, so a result of 2 means two or
// more. That is enough for the test in CollectProtrusionChildren.
int AFR_FEATURE_LIST::CountParents(const AFS* shape) {
  if (!shape || !shape->GetFeature()) return 0;
  int n = 0;
  for (AFR_INTERACTION* i = shape->GetFeature()->GetInteractions(); i && n < 2; i = i->GetNext()) {
    if (i->IsDirect()) ++n;
  }
  return n;
}

void AFR_FEATURE_LIST::CollectProtrusionChildren(const AFS* shape, AFR_Lin_List& out) const {
  if (!shape || !shape->GetFeature()) return;
  const bool depression = IsDepression(shape);
  for (AFR_INTERACTION* i = shape->GetFeature()->GetInteractions(); i; i = i->GetNext()) {
    if (i->IsDirect()) continue;
    AFS* p = FindShapeOfFeature(i->GetOther());
    if (!p || IsDepression(p)) continue;
    const INTER_TYPE t = i->GetType();
    // Under a depression, a protrusion with two or more direct interactions is taken only if it
    // meets the depression through one of the two floor types. Under a protrusion this filter does
    // not apply.
    if (CountParents(p) >= 2 && depression && t != INTER_FLOOR_UNDER_END &&
        t != INTER_FLOOR_UNDER_SIDE) {
      continue;
    }
    if (out.find(p) == 0) out.push(p);
  }
}

// Searches depth first through the node, its subtree and its later siblings with their subtrees.
// Starting from the root therefore covers the whole tree.
AFR_FEATURE_TREE_NODE* AFR_FEATURE_LIST::Find(AFR_FEATURE_TREE_NODE* from, const AFS* shape) const {
  for (AFR_FEATURE_TREE_NODE* n = from; n; n = n->nextSibling) {
    if (n->data == shape) return n;
    if (AFR_FEATURE_TREE_NODE* below = Find(n->firstChild, shape)) return below;
  }
  return nullptr;
}

const AFR_FEATURE_TREE_NODE* AFR_FEATURE_LIST::FindNode(const AFS* shape) const {
  // The finished tree has a root with null data, so a null shape would match the root if it were
  // not stopped here.
  return shape ? Find(m_treeRoot, shape) : nullptr;
}

namespace {

// Hangs the nodes (a chain of siblings) after the parent's last child.
void AppendChildren(AFR_FEATURE_TREE_NODE* parent, AFR_FEATURE_TREE_NODE* nodes) {
  for (AFR_FEATURE_TREE_NODE* n = nodes; n; n = n->nextSibling) n->parent = parent;
  AFR_FEATURE_TREE_NODE** slot = &parent->firstChild;
  while (*slot) slot = &(*slot)->nextSibling;
  *slot = nodes;
}

void AppendChild(AFR_FEATURE_TREE_NODE* parent, AFS* shape) {
  auto* node = new AFR_FEATURE_TREE_NODE;
  node->data = shape;
  AppendChildren(parent, node);
}

}  // namespace

// Places all parents first, then hangs the shape under the last usable one, or under the root if
// there is none. With parents B and C, both enter the tree and the shape goes under C. If A and B
// are each other's parent and A comes first, B skips A and lands under the root, and A goes under
// B.
void AFR_FEATURE_LIST::Insert(AFS* shape, AFS* root, std::vector<AFS*>& visiting) {
  if (!shape || !root || Find(m_treeRoot, shape)) return;
  visiting.push_back(shape);
  AFS* under = root;
  for (AFS* p : Parents(shape)) {
    // A parent still being placed closes a cycle of parents: treat it as absent.
    if (std::find(visiting.begin(), visiting.end(), p) != visiting.end()) continue;
    if (!Find(m_treeRoot, p)) Insert(p, root, visiting);
    under = p;
  }
  visiting.pop_back();
  if (AFR_FEATURE_TREE_NODE* node = Find(m_treeRoot, under)) AppendChild(node, shape);
}

void AFR_FEATURE_LIST::BuildFeatureTree() {
  // Nodes handed out earlier by FindNode become invalid here, since the old tree is freed before
  // the new one is made.
  FreeTree(m_treeRoot);
  m_treeRoot = nullptr;
  // The root stands for the base solid; its shape is only a key and is dropped at once.
  auto* base = new AFR_ATOMIC_FEATURE(0);
  if (!m_resultBody.isNULL()) base->SetSolid(m_resultBody.copy());
  AFS baseShape(base, nullptr, nullptr);
  m_treeRoot = new AFR_FEATURE_TREE_NODE;
  // Insert looks up the root by this address when a shape has no usable parent, so it must be set
  // before the loop.
  m_treeRoot->data = &baseShape;
  std::vector<AFS*> visiting;
  for (int i = Count() - 1; i >= 0; --i) Insert(At(i), &baseShape, visiting);
  // baseShape ends with this function, so the pointer to it must not stay in the tree.
  m_treeRoot->data = nullptr;
}

// Also frees the siblings that follow the node, so a caller that wants to free a single subtree
// must cut its nextSibling first. The shapes the nodes point at are left alone.
void AFR_FEATURE_LIST::FreeTree(AFR_FEATURE_TREE_NODE* node) {
  while (node) {
    AFR_FEATURE_TREE_NODE* next = node->nextSibling;
    FreeTree(node->firstChild);
    delete node;
    node = next;
  }
}

// Works on copies, so the result body and the feature solids stay as they are. Features are
// applied from the last to the first, depressions cut away and all others joined.
MOD_BODY AFR_FEATURE_LIST::RebuildPartBody() const {
  if (m_resultBody.isNULL()) return MOD_BODY();
  MOD_BODY body = m_resultBody.copy();
  for (int i = Count() - 1; i >= 0 && !body.isNULL(); --i) {
    const AFR_ATOMIC_FEATURE* f = At(i) ? At(i)->GetFeature() : nullptr;
    if (!f || f->GetSolid().isNULL()) continue;
    MOD_BODY tool = f->GetSolid().copy();
    if (tool.isNULL()) continue;
    const int ok = f->GetVolumeType() == VOLUME_DEPRESSION ? body.subtract(tool) : body.unite(tool);
    // After a failed boolean the tool may still exist and would be left behind in the modeler. The
    // loop then goes on with the next feature.
    if (!ok && !tool.isNULL()) (void)tool.delete_body();
  }
  return body;
}

// Takes the node out of the tree with its children still attached and frees nothing; the caller
// must free or reuse it. Unlinking the root only clears m_treeRoot.
void AFR_FEATURE_LIST::Unlink(AFR_FEATURE_TREE_NODE* node) {
  if (!node) return;
  if (node == m_treeRoot) {
    m_treeRoot = nullptr;
    return;
  }
  if (!node->parent) return;
  AFR_FEATURE_TREE_NODE** slot = &node->parent->firstChild;
  while (*slot && *slot != node) slot = &(*slot)->nextSibling;
  if (*slot) *slot = node->nextSibling;
  node->nextSibling = nullptr;
  node->parent = nullptr;
}

// Deletes the shape, so tree nodes pointing at it must be gone by then, and the caller's pointer
// is dead afterwards.
void AFR_FEATURE_LIST::Forget(AFS* shape) {
  m_shapes.erase(std::remove(m_shapes.begin(), m_shapes.end(), shape), m_shapes.end());
  delete shape;
}

int AFR_FEATURE_LIST::SuppressFeature(AFS* shape, MOD_BODY& body) {
  AFR_ATOMIC_FEATURE* f = shape ? shape->GetFeature() : nullptr;
  if (!f || f->GetSolid().isNULL() || body.isNULL()) return 0;
  // A copy is the tool, so a failed boolean leaves the feature its solid.
  MOD_BODY tool = f->GetSolid().copy();
  if (tool.isNULL()) return 0;
  // Takes back the feature's effect on the body: the volume of a depression is filled again, that
  // of a protrusion is cut off.
  const int done = IsDepression(shape) ? body.unite(tool) : body.subtract(tool);
  if (!done) {
    if (!tool.isNULL()) (void)tool.delete_body();
    return 0;
  }
  if (AFR_FEATURE_TREE_NODE* node = Find(m_treeRoot, shape)) {
    Unlink(node);
    // FreeTree would follow this link into the siblings, and Unlink does not clear it when the
    // node is the root.
    node->nextSibling = nullptr;
    // The nodes below the feature go too, but their shapes stay in the list and have no node until
    // the tree is built again.
    FreeTree(node);
  }
  Forget(shape);  // its solid goes with it
  return 1;
}

// Drops the shape and everything below it without touching a body. A shape that has no node only
// loses its solid, stays in the list and still gives 1.
int AFR_FEATURE_LIST::RemoveFeatureSubtree(AFS* shape) {
  if (!shape) return 0;
  if (AFR_ATOMIC_FEATURE* f = shape->GetFeature()) f->SetSolid(MOD_BODY());
  AFR_FEATURE_TREE_NODE* node = Find(m_treeRoot, shape);
  if (!node) return 1;
  Unlink(node);
  // The shapes are gathered while the nodes still exist, because freeing the tree loses the only
  // record of which shapes lay below.
  std::vector<AFS*> doomed;
  std::vector<AFR_FEATURE_TREE_NODE*> stack{node};
  while (!stack.empty()) {
    AFR_FEATURE_TREE_NODE* n = stack.back();
    stack.pop_back();
    if (n->data) doomed.push_back(n->data);
    for (AFR_FEATURE_TREE_NODE* c = n->firstChild; c; c = c->nextSibling) stack.push_back(c);
  }
  FreeTree(node);
  for (AFS* s : doomed) {
    if (std::find(m_shapes.begin(), m_shapes.end(), s) != m_shapes.end()) Forget(s);
  }
  return 1;
}

// Cuts each protrusion out of the depressions above it, then removes it from tree and list. With
// boss B under pocket P and hole H under B, P's solid loses B's volume, H moves under P, and B is
// deleted.
int AFR_FEATURE_LIST::FoldProtrusions() {
  std::vector<AFR_FEATURE_TREE_NODE*> bosses;
  std::vector<AFR_FEATURE_TREE_NODE*> stack;
  if (m_treeRoot) stack.push_back(m_treeRoot);
  while (!stack.empty()) {
    AFR_FEATURE_TREE_NODE* n = stack.back();
    stack.pop_back();
    if (n != m_treeRoot && n->data && !IsDepression(n->data)) bosses.push_back(n);
    std::vector<AFR_FEATURE_TREE_NODE*> children;
    for (AFR_FEATURE_TREE_NODE* c = n->firstChild; c; c = c->nextSibling) children.push_back(c);
    // Pushing the children in reverse makes the first child come off the stack first. Bosses are
    // thus listed parents before children, and both loops below run backwards to reach the deepest
    // first.
    stack.insert(stack.end(), children.rbegin(), children.rend());
  }
  for (auto p = bosses.rbegin(); p != bosses.rend(); ++p) {
    const AFR_ATOMIC_FEATURE* boss = (*p)->data->GetFeature();
    if (!boss || boss->GetSolid().isNULL()) continue;
    for (AFR_FEATURE_TREE_NODE* q = (*p)->parent; q && q != m_treeRoot; q = q->parent) {
      AFR_ATOMIC_FEATURE* above = q->data ? q->data->GetFeature() : nullptr;
      if (!IsDepression(q->data) || !above || above->GetSolid().isNULL()) continue;
      // Each depression on the way up needs its own copy, since the boss's solid is used again for
      // the next one.
      MOD_BODY tool = boss->GetSolid().copy();
      MOD_BODY solid = above->GetSolid();
      if (!tool.isNULL() && !solid.subtract(tool) && !tool.isNULL()) (void)tool.delete_body();
      above->SetSolid(solid);
    }
  }
  for (auto p = bosses.rbegin(); p != bosses.rend(); ++p) {
    AFR_FEATURE_TREE_NODE* node = *p;
    // Bosses go deepest first, so the parent is still in the tree. The children move, in
    // order, to the end of the parent's children.
    AFR_FEATURE_TREE_NODE* parent = node->parent;
    AFR_FEATURE_TREE_NODE* children = node->firstChild;
    // Detaches the children so that they outlive the node, which is deleted alone further down.
    node->firstChild = nullptr;
    Unlink(node);
    AppendChildren(parent, children);
    AFS* shape = node->data;
    delete node;
    Forget(shape);
  }
  return 1;
}

// The caller owns the returned array and frees it with delete[], as IsPocket does. Null comes back
// only for a null shape; a missing feature or an unlisted type gives an empty string.
char* GetFeatureName(const AFS* shape) {
  if (!shape) return nullptr;
  char* name = new char[40];
  name[0] = '\0';
  const AFR_ATOMIC_FEATURE* f = shape->GetFeature();
  if (!f) return name;
  const bool depression = f->GetVolumeType() == VOLUME_DEPRESSION;
  const char* text = "";
  switch (f->GetFeaType()) {
    case 1:
      if (depression) {
        // Shape kind 2 is tested before the subtype, so such a feature of subtype 0 is named
        // "Round Hole" and IsPocket gives 0 for it.
        text = shape->GetShapeKind() == 2 ? "Round Hole"
               : f->GetFeaSubType() == 0  ? "Pocket"
                                          : "Slot";
      } else {
        text = f->GetFeaSubType() == 1 ? "Base Solid" : "Rib";
      }
      break;
    case 2:
      text = depression ? "Corner Slot" : "Corner Rib";
      break;
    case 3:
      text = depression ? "Boss" : "blind";
      break;
    case 4:
      text = "Rib";
      break;
    default:
      break;
  }
  std::strncpy(name, text, 39);
  name[39] = '\0';
  return name;
}

int IsPocket(const AFS* shape) {
  char* name = GetFeatureName(shape);
  const int pocket = name && std::strcmp(name, "Pocket") == 0 ? 1 : 0;
  delete[] name;
  return pocket;
}

void AppendFeatureShape(AFR_FEATURE_LIST& list, AFR_ATOMIC_FEATURE* feature) {
  if (!feature) return;
  // Holds the feature so that it is freed if the classification throws. Ownership is released only
  // when the shape is created.
  std::unique_ptr<AFR_ATOMIC_FEATURE> owned(feature);
  AFSShapeResult* first = nullptr;
  AFSShapeResult* second = nullptr;
  ClassifyEndProfiles(feature, &first, &second, true);
  list.push(CreateFeatureShape(owned.release(), first, second));
}
