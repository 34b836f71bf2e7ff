/*
 * Attaches blend objects to model faces and edges as kernel attributes, and finds and removes them
 * again. Lookups go through Find, which needs the attribute kind to be defined already, while
 * attaching defines it through Require. Ownership differs by route: feature attributes made by
 * AttachFeature are held in a registry and deleted on removal, those naming no feature pass to the
 * caller once detached, and edge, chain and created-edge attributes are deleted by their own
 * detach functions. The features and chains named are plain pointers that the attributes do not
 * own.
 */
#include "blends/CflModelAttribs.h"

#include "blends/CflChain.h"
#include "blends/detail/CflAttribKind.h"
#include "features/CflFeature.h"
#include "features/CflFeatureData.h"
#include "modeler/handles/MDLEntity.h"

using fr::blends::CflAttribKind;
using fr::blends::CflChainAttribKind;
using fr::blends::CflCreatedEdgeAttribKind;
using fr::blends::CflFeatureFaceAttribKind;

namespace {

// The feature-face attributes the add operations made: only these are deleted by removal.
AFRList<CflFeatureFaceAttrib*>& OwnedAttribs() {
  // Never destroyed: attributes may be removed late at exit.
  static auto* owned = new AFRList<CflFeatureFaceAttrib*>();
  return *owned;
}

// 1 when the entity names a live kernel entity.
bool Exists(const MOD_ENT& entity) { return !entity.isNULL() && entity.GetType() != mod_ent_other; }

// Null covers several cases: the kind is not defined yet, the entity is null, it carries no such
// attribute, or the object found is not an A.
template <class A>
A* Find(const MOD_ENT& entity, const CflAttribKind& kind) {
  const MOD_ATTRIB_DEF* definition = kind.Get();
  if (!definition || entity.isNULL()) return nullptr;
  return dynamic_cast<A*>(MOD_ATTRIB::find_attrib(entity, *definition));
}

// Removes the kernel attribute of the kind and deletes the object found.
template <class A>
void DetachAndDelete(const MOD_ENT& entity, const CflAttribKind& kind) {
  // The object has to be found before the cleanup, because afterwards the entity no longer leads
  // to it. A non-null result also proves that kind.Get() is defined, so it can be dereferenced
  // below.
  A* attrib = Find<A>(entity, kind);
  if (!attrib) return;
  (void)MOD_ATTRIB::cleanup_attrib(entity, *kind.Get());
  delete attrib;
}

// An attribute already on the face is returned as it is, even if it names another feature, and is
// not added to the registry here. Null means the feature is null or has no data, or its main face
// is not a live entity.
CflFeatureFaceAttrib* AttachFeature(CflFeature* feature) {
  if (!feature || !feature->GetFeatureData()) return nullptr;
  const MOD_ENT face(feature->GetFeatureData()->GetFace());
  if (CflFeatureFaceAttrib* existing = Find<CflFeatureFaceAttrib>(face, CflFeatureFaceAttribKind())) {
    return existing;
  }
  if (!Exists(face)) return nullptr;
  auto* attrib =
      new CflFeatureFaceAttrib(face, CflFeatureFaceAttribKind().Require(), feature);
  OwnedAttribs().push(attrib);
  return attrib;
}

// Detaches whatever feature-face attribute the face carries, but deletes it only if the registry
// held it. One made without a feature by CflAddFeatureFaceAttribs2 therefore stays alive for its
// holder. The destructor's own registry removal then finds nothing left to do.
void RemoveFromFace(int face) {
  const MOD_ENT entity(face);
  const MOD_ATTRIB_DEF* definition = CflFeatureFaceAttribKind().Get();
  if (!definition || !Exists(entity)) return;
  CflFeatureFaceAttrib* attrib = Find<CflFeatureFaceAttrib>(entity, CflFeatureFaceAttribKind());
  if (!attrib) return;
  (void)MOD_ATTRIB::cleanup_attrib(entity, *definition);
  if (OwnedAttribs().remove(attrib)) delete attrib;
}

}  // namespace

CflFeatureFaceAttrib::CflFeatureFaceAttrib(const MOD_ENT& entity,
                                           const MOD_ATTRIB_DEF& definition, CflFeature* feature)
    : MOD_ATTRIB(entity, definition), m_feature(feature) {}

CflFeatureFaceAttrib::~CflFeatureFaceAttrib() {
  // A detached attribute the caller deletes must not stay in the registry.
  OwnedAttribs().remove(this);
}

CflCreatedEdgeAttrib::CflCreatedEdgeAttrib(const MOD_ENT& entity,
                                           const MOD_ATTRIB_DEF& definition)
    : MOD_ATTRIB(entity, definition) {}

// Only one side is stored per edge, so a second call with the other coedge replaces the first.
void CflCreatedEdgeAttrib::SetSpringCoedge(const MOD_COEDGE& coedge) {
  m_springSide = coedge.edge().coedge().data() == coedge.data() ? 1 : 2;
}

// Answers 0 for both coedges until a side has been set. With side 2 stored, the edge's first
// coedge gives 0 and its partner gives 1. The sign of the stored side is ignored.
int CflCreatedEdgeAttrib::IsSpringCoedge(const MOD_COEDGE& coedge) const {
  if (m_springSide == 0) return 0;
  const bool first = coedge.edge().coedge().data() == coedge.data();
  const int side = m_springSide < 0 ? -m_springSide : m_springSide;
  return (side == 1 && first) || (side == 2 && !first) ? 1 : 0;
}

// The cross flag belongs to the whole edge, so the coedge passed here or to IsCrossCoedge makes no
// difference.
void CflCreatedEdgeAttrib::SetCrossCoedge(const MOD_COEDGE&) { m_cross = 1; }

int CflCreatedEdgeAttrib::IsCrossCoedge(const MOD_COEDGE&) const { return m_cross ? 1 : 0; }

CflChainAttrib::CflChainAttrib(const MOD_ENT& entity, const MOD_ATTRIB_DEF& definition,
                               CflLeafChain* chain)
    : MOD_ATTRIB(entity, definition), m_chain(chain) {}

// ---- Feature-face attributes ----

CflFeatureFaceAttrib* QueryCflFeatureFaceAttrib(const MOD_FACE& face) {
  return Find<CflFeatureFaceAttrib>(face.entity(), CflFeatureFaceAttribKind());
}

// Null can mean no attribute or an attribute naming no feature; QueryCflFeatureFaceAttrib2 tells
// the two apart by its return value.
CflFeature* QueryCflFeatureFaceAttrib(int face) {
  const CflFeatureFaceAttrib* attrib = QueryCflFeatureFaceAttrib(MOD_FACE(face));
  return attrib ? attrib->GetFeature() : nullptr;
}

int QueryCflFeatureFaceAttrib2(int face, CflFeature*& feature) {
  feature = nullptr;
  const CflFeatureFaceAttrib* attrib = QueryCflFeatureFaceAttrib(MOD_FACE(face));
  if (!attrib) return 0;
  feature = attrib->GetFeature();
  return 1;
}

void CflAddFeatureFaceAttribs(AFRList<CflFeature*>& features) {
  for (int i = 0; i < features.num_entry(); ++i) (void)AttachFeature(features[i]);
}

// The face list is taken by value because main faces are struck from it below, which must not
// change the caller's list. Only main faces are struck: any other face of a feature that is listed
// gets an attribute naming no feature.
void CflAddFeatureFaceAttribs2(AFRList<int> faces, const AFRList<CflFeature*>& features) {
  for (int i = 0; i < features.num_entry(); ++i) {
    CflFeature* feature = features[i];
    if (!feature) continue;
    (void)AttachFeature(feature);
    if (feature->GetFeatureData()) faces.remove(feature->GetFeatureData()->GetFace());
  }
  for (int i = 0; i < faces.num_entry(); ++i) {
    const MOD_ENT face(faces[i]);
    if (!Exists(face)) continue;
    // The face's attribute object belongs to the caller once it is detached.
    (void)new CflFeatureFaceAttrib(face, CflFeatureFaceAttribKind().Require(), nullptr);
  }
}

// Covers the whole face list of each feature, whereas adding marks the main face only; faces
// without an attribute are passed over.
void CflRemoveFeatureFaceAttribs(AFRList<CflFeature*>& features) {
  for (int i = 0; i < features.num_entry(); ++i) {
    const CflFeature* feature = features[i];
    if (!feature || !feature->GetFeatureData()) continue;
    const AFRList<int> faces = feature->GetFeatureData()->GetFaceList();
    for (int j = 0; j < faces.num_entry(); ++j) RemoveFromFace(faces[j]);
  }
}

void CflRemoveFeatureFaceAttribs2(AFRList<int>& faces) {
  for (int i = 0; i < faces.num_entry(); ++i) RemoveFromFace(faces[i]);
}

// The registry is left alone, so an attribute made by an add operation still counts in
// CflOwnedFeatureFaceAttribCount until the object is deleted and its destructor strikes it out.
void CflDetachFeatureFaceAttrib(const MOD_FACE& face) {
  const MOD_ATTRIB_DEF* definition = CflFeatureFaceAttribKind().Get();
  if (!definition || !Exists(face.entity())) return;
  (void)MOD_ATTRIB::cleanup_attrib(face.entity(), *definition);
}

int CflOwnedFeatureFaceAttribCount() { return OwnedAttribs().num_entry(); }

// ---- Feature-edge attributes ----

CflFeatureFaceAttrib* QueryCflFeatureEdgeAttrib(const MOD_EDGE& edge) {
  // Edges share the attribute class and kind of faces; only the entity differs.
  return Find<CflFeatureFaceAttrib>(edge.entity(), CflFeatureFaceAttribKind());
}

// These objects do not enter the registry, so CflRemoveFeatureEdgeAttribs deletes them directly.
void CflAttachFeatureEdgeAttribs(const AFRList<CflFeature*>& features) {
  for (int i = 0; i < features.num_entry(); ++i) {
    CflFeature* feature = features[i];
    if (!feature || !feature->GetTreeData()) continue;
    const AFRList<int> edges = feature->GetTreeData()->GetEdgeList();
    for (int j = 0; j < edges.num_entry(); ++j) {
      const MOD_ENT edge(edges[j]);
      if (!Exists(edge)) break;
      if (QueryCflFeatureEdgeAttrib(MOD_EDGE(edges[j]))) continue;
      (void)new CflFeatureFaceAttrib(edge, CflFeatureFaceAttribKind().Require(), feature);
    }
  }
}

// An edge loses its attribute whichever feature that names, including an edge that kept an earlier
// feature when this one was attached.
void CflRemoveFeatureEdgeAttribs(const AFRList<CflFeature*>& features) {
  for (int i = 0; i < features.num_entry(); ++i) {
    const CflFeature* feature = features[i];
    if (!feature || !feature->GetTreeData()) continue;
    const AFRList<int> edges = feature->GetTreeData()->GetEdgeList();
    for (int j = 0; j < edges.num_entry(); ++j) {
      if (edges[j]) DetachAndDelete<CflFeatureFaceAttrib>(MOD_ENT(edges[j]), CflFeatureFaceAttribKind());
    }
  }
}

// ---- Chain attributes ----

CflChainAttrib* CflAttachChainAttrib(const MOD_FACE& face, CflLeafChain* chain) {
  if (!Exists(face.entity())) return nullptr;
  return new CflChainAttrib(face.entity(), CflChainAttribKind().Require(), chain);
}

CflChainAttrib* CflFindChainAttrib(const MOD_FACE& face) {
  return Find<CflChainAttrib>(face.entity(), CflChainAttribKind());
}

void CflDetachChainAttrib(const MOD_FACE& face) {
  if (!Exists(face.entity())) return;
  DetachAndDelete<CflChainAttrib>(face.entity(), CflChainAttribKind());
}

// Features without data have no main face and are skipped. Detaching walks the same main faces, so
// it has to run while the leaf still lists the same features on the same faces.
void CflAttachChainAttribs(CflLeafChain& leaf) {
  const AFRList<CflFeature*> features = leaf.GetFeatures();
  for (int i = 0; i < features.num_entry(); ++i) {
    if (features[i] && features[i]->GetFeatureData()) {
      (void)CflAttachChainAttrib(MOD_FACE(features[i]->GetFeatureData()->GetFace()), &leaf);
    }
  }
}

void CflDetachChainAttribs(CflLeafChain& leaf) {
  const AFRList<CflFeature*> features = leaf.GetFeatures();
  for (int i = 0; i < features.num_entry(); ++i) {
    if (features[i] && features[i]->GetFeatureData()) {
      CflDetachChainAttrib(MOD_FACE(features[i]->GetFeatureData()->GetFace()));
    }
  }
}

// ---- Created-edge attributes ----

CflCreatedEdgeAttrib* CflAttachCreatedEdgeAttrib(const MOD_EDGE& edge) {
  // Does not look for an attribute already on the edge; use CflFindOrAttachCreatedEdgeAttrib where
  // there may be one, so that marks set earlier are kept.
  if (!Exists(edge.entity())) return nullptr;
  return new CflCreatedEdgeAttrib(edge.entity(), CflCreatedEdgeAttribKind().Require());
}

CflCreatedEdgeAttrib* CflFindCreatedEdgeAttrib(const MOD_EDGE& edge) {
  return Find<CflCreatedEdgeAttrib>(edge.entity(), CflCreatedEdgeAttribKind());
}

void CflDetachCreatedEdgeAttrib(const MOD_EDGE& edge) {
  DetachAndDelete<CflCreatedEdgeAttrib>(edge.entity(), CflCreatedEdgeAttribKind());
}

// The result can still be null, when the edge is not a live entity.
CflCreatedEdgeAttrib* CflFindOrAttachCreatedEdgeAttrib(const MOD_EDGE& edge) {
  CflCreatedEdgeAttrib* attrib = CflFindCreatedEdgeAttrib(edge);
  return attrib ? attrib : CflAttachCreatedEdgeAttrib(edge);
}
