#include "core/solids/shapes/AfrFeatureList.h"

#include "core/features/AfrAtomicFeature.h"
#include "core/solids/shapes/AfsShape.h"

#include <algorithm>
#include <cstring>

AFR_FEATURE_LIST::~AFR_FEATURE_LIST() {
  FreeTree(m_root);
  m_root = nullptr;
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

void AFR_FEATURE_LIST::CollectHoleShapes(AFR_Lin_List& out) const {
  auto revolved = [](const AFR_FACE_NODE* n) {
    mil_surf_type type = mil_surf_unknown;
    int simplified = 0;
    return n->GetPartFace().notNULL() && n->GetPartFace().surf_type(type, simplified) &&
           type == mil_surf_cone;
  };
  for (AFS* s : m_shapes) {
    const AFR_ATOMIC_FEATURE* f = s ? s->GetFeature() : nullptr;
    if (!f) continue;
    bool hole = false;
    const AFR_FACE_NODE* only = f->GetCreatedCount() == 1 ? f->GetCreatedFaces() : nullptr;
    if (only && only->GetKind() == CEF && revolved(only)) {
      hole = true;
    } else {
      const AFR_FACE_NODE* wall = nullptr;
      int walls = 0;
      for (const AFR_FACE_NODE* n = f->GetCreatedFaces(); n; n = n->GetNext()) {
        if (n->GetKind() == CSF) {
          ++walls;
          wall = n;
        }
      }
      hole = walls == 1 && revolved(wall);
    }
    if (hole && out.find(s) == 0) out.push(s);
  }
}

AFR_FEATURE_TREE_NODE* AFR_FEATURE_LIST::Find(AFR_FEATURE_TREE_NODE* from, const AFS* shape) const {
  for (AFR_FEATURE_TREE_NODE* n = from; n; n = n->nextSibling) {
    if (n->data == shape) return n;
    if (AFR_FEATURE_TREE_NODE* below = Find(n->firstChild, shape)) return below;
  }
  return nullptr;
}

const AFR_FEATURE_TREE_NODE* AFR_FEATURE_LIST::FindNode(const AFS* shape) const {
  return shape ? Find(m_root, shape) : nullptr;
}

namespace {

void AppendChild(AFR_FEATURE_TREE_NODE* parent, AFS* shape) {
  auto* node = new AFR_FEATURE_TREE_NODE;
  node->data = shape;
  node->parent = parent;
  AFR_FEATURE_TREE_NODE** slot = &parent->firstChild;
  while (*slot) slot = &(*slot)->nextSibling;
  *slot = node;
}

}  // namespace

void AFR_FEATURE_LIST::Insert(AFS* shape, AFS* root, std::vector<AFS*>& visiting) {
  if (!shape || !root || Find(m_root, shape)) return;
  visiting.push_back(shape);
  AFS* under = root;
  for (AFS* p : Parents(shape)) {
    // A parent still being placed closes a cycle of parents: treat it as absent.
    if (std::find(visiting.begin(), visiting.end(), p) != visiting.end()) continue;
    if (!Find(m_root, p)) Insert(p, root, visiting);
    under = p;
  }
  visiting.pop_back();
  if (AFR_FEATURE_TREE_NODE* node = Find(m_root, under)) AppendChild(node, shape);
}

void AFR_FEATURE_LIST::BuildFeatureTree() {
  FreeTree(m_root);
  m_root = nullptr;
  // The root stands for the base solid; its shape is only a key and is dropped at once.
  auto* base = new AFR_ATOMIC_FEATURE(0);
  if (!m_resultBody.isNULL()) base->SetSolid(m_resultBody.copy());
  AFS baseShape(base, nullptr, nullptr);
  m_root = new AFR_FEATURE_TREE_NODE;
  m_root->data = &baseShape;
  std::vector<AFS*> visiting;
  for (int i = Count() - 1; i >= 0; --i) Insert(At(i), &baseShape, visiting);
  m_root->data = nullptr;
}

void AFR_FEATURE_LIST::FreeTree(AFR_FEATURE_TREE_NODE* node) {
  while (node) {
    AFR_FEATURE_TREE_NODE* next = node->nextSibling;
    FreeTree(node->firstChild);
    delete node;
    node = next;
  }
}

MOD_BODY AFR_FEATURE_LIST::RebuildPartBody() const {
  if (m_resultBody.isNULL()) return MOD_BODY();
  MOD_BODY body = m_resultBody.copy();
  for (int i = Count() - 1; i >= 0 && !body.isNULL(); --i) {
    const AFR_ATOMIC_FEATURE* f = At(i) ? At(i)->GetFeature() : nullptr;
    if (!f || f->GetSolid().isNULL()) continue;
    MOD_BODY tool = f->GetSolid().copy();
    if (tool.isNULL()) continue;
    const int ok = f->GetVolumeType() == VOLUME_DEPRESSION ? body.subtract(tool) : body.unite(tool);
    if (!ok && !tool.isNULL()) (void)tool.delete_body();
  }
  return body;
}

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
