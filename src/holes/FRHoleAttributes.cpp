/*
 * Marks faces with two kinds of kernel attribute: one holds an integer kind, the other the list of
 * hole features that use the face. Each kind has its own registry, which holds the definition and
 * the live objects; constructors and destructors keep it up to date. The attach and tag functions
 * create a missing definition from the face at hand, and the find functions return nothing until
 * there is one. Objects are deleted only after their attributes have been taken off the face, and
 * definitions are removed after their objects.
 */
#include "holes/FRHoleAttributes.h"

#include "base/geometry/FRBox.h"
#include "features/FRHoleFeature.h"
#include "modeler/attributes/LiveAttribs.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/operations/MIL_MODELER.h"

namespace {

LiveAttribs<FRHoleFaceAttribute>& FaceKinds() {
  return LiveAttribs<FRHoleFaceAttribute>::instance();
}
LiveAttribs<FRHoleFeatureFaceAttrib>& FeatureFaces() {
  return LiveAttribs<FRHoleFeatureFaceAttrib>::instance();
}

// Removes the object's kernel attributes (stale texts included) from its face.
void DetachTexts(int face, MOD_ATTRIB_DEF* def) {
  if (face && def) (void)MDLAttrib::RemoveAttrib(MDLEntity(face), *def);
}

void DetachFaceKind(FRHoleFaceAttribute* attribute) {
  DetachTexts(attribute->GetFace(), FaceKinds().definition());
}

void DetachFeatureFace(FRHoleFeatureFaceAttrib* attribute) {
  DetachTexts(attribute->GetFace(), FeatureFaces().definition());
}

void DeleteFaceKind(FRHoleFaceAttribute* attribute) {
  DetachFaceKind(attribute);
  delete attribute;
}

void DeleteFeatureFace(FRHoleFeatureFaceAttrib* attribute) {
  DetachFeatureFace(attribute);
  delete attribute;
}

}  // namespace

FRHoleFaceAttribute::FRHoleFaceAttribute(const MOD_FACE& face, const MOD_ATTRIB_DEF& definition,
                                         int kind)
    : FRHoleAttribute(face.entity(), definition), m_face(face.data()), m_kind(kind) {
  FaceKinds().add(this);
}

FRHoleFaceAttribute::~FRHoleFaceAttribute() { FaceKinds().remove(this); }

FRHoleFeatureFaceAttrib::FRHoleFeatureFaceAttrib(const MOD_FACE& face,
                                                 const MOD_ATTRIB_DEF& definition,
                                                 FRHoleFeature* first)
    : MOD_ATTRIB(face.entity(), definition), m_face(face.data()) {
  m_features.add(first);
  FeatureFaces().add(this);
}

FRHoleFeatureFaceAttrib::~FRHoleFeatureFaceAttrib() { FeatureFaces().remove(this); }

MOD_ATTRIB_DEF* DefineHoleFaceKindType(const MOD_ENT& entity) {
  // Null here means that the definition already existed, not only that defining failed, so callers
  // in need of it ask the registry instead of using this result.
  if (FaceKinds().definition()) return nullptr;
  FaceKinds().define("KOR_GHLFEATURE_ATTRIBUTE", entity);
  return FaceKinds().definition();
}

MOD_ATTRIB_DEF* DefineHoleFeatureFaceType(const MOD_ENT& entity) {
  if (FeatureFaces().definition()) return nullptr;
  FeatureFaces().define("FRHoleFeatureFaceAttrib", entity);
  return FeatureFaces().definition();
}

void RemoveHoleFaceKindType() {
  RemoveAllHoleFaceKinds();
  FaceKinds().removeDefinition();
}

void RemoveHoleFeatureFaceType() {
  // The objects go while the definition still stands, because DetachFeatureFace needs it and does
  // nothing without one.
  FeatureFaces().deleteObjects(DetachFeatureFace);
  FeatureFaces().removeDefinition();
}

void InitializeHoleAttributeTypes() {
  // Defining an attribute type needs some entity of the model. This temporary block, 10 units
  // along each side and centred on the origin, lends one of its faces and is deleted again below.
  const FRBox box(FRPosition(-5, -5, -5), FRPosition(5, 5, 5));
  MOD_BODY block = MIL_MODELER::mil_modeler.create_body_from_box(FRZAxis, box);
  const MOD_ENT entity = block.face().entity();
  (void)DefineHoleFaceKindType(entity);
  (void)DefineHoleFeatureFaceType(entity);
  if (!block.isNULL()) (void)block.delete_body();
}

void RemoveHoleAttributeTypes() {
  RemoveHoleFaceKindType();
  RemoveHoleFeatureFaceType();
}

FRHoleFaceAttribute* FindHoleFaceKindAttribute(const MOD_ENT& entity) {
  MOD_ATTRIB_DEF* def = FaceKinds().definition();
  if (!def || entity.isNULL()) return nullptr;
  auto* found = dynamic_cast<FRHoleFaceAttribute*>(MOD_ATTRIB::find_attrib(entity, *def));
  // An attribute object that names another face is treated as not found, so it is neither read nor
  // deleted through this entity.
  return found && found->GetFace() == entity.data() ? found : nullptr;
}

FRHoleFaceAttribute* AttachHoleFaceKind(const MOD_FACE& face, int kind) {
  if (face.isNULL()) return nullptr;
  if (!FaceKinds().definition()) (void)DefineHoleFaceKindType(face.entity());
  MOD_ATTRIB_DEF* def = FaceKinds().definition();
  if (!def) return nullptr;
  // A face has one kind at a time: the old object is removed before the new one is created, so the
  // lookup below can only find the new one.
  if (FRHoleFaceAttribute* old = FindHoleFaceKindAttribute(face.entity())) DeleteFaceKind(old);
  auto* attribute = new FRHoleFaceAttribute(face, *def, kind);
  if (FindHoleFaceKindAttribute(face.entity()) != attribute) {
    // The kernel refused the attribute (a dead tag): nothing could ever find the object.
    delete attribute;
    return nullptr;
  }
  return attribute;
}

void RemoveHoleFaceKinds(const MOD_BODY& body) {
  if (!FaceKinds().definition() || body.isNULL()) return;
  MODENT_LIST faces;
  body.all_faces(faces);
  for (int i = 0; i < faces.num_ents(); ++i) {
    if (FRHoleFaceAttribute* a = FindHoleFaceKindAttribute(MOD_ENT(faces.get(i)))) {
      DeleteFaceKind(a);
    }
  }
}

void RemoveAllHoleFaceKinds() {
  FaceKinds().deleteObjects(DetachFaceKind);
}

FRHoleFeatureFaceAttrib* FindHoleFeatureFaceAttrib(const MOD_FACE& face) {
  MOD_ATTRIB_DEF* def = FeatureFaces().definition();
  if (!def || face.isNULL()) return nullptr;
  auto* found =
      dynamic_cast<FRHoleFeatureFaceAttrib*>(MOD_ATTRIB::find_attrib(face.entity(), *def));
  return found && found->GetFace() == face.data() ? found : nullptr;
}

int TagHoleFeatureFaces(const AFRList<FRHoleFeature*>& features) {
  for (int i = 0; i < features.num_entry(); ++i) {
    FRHoleFeature* feature = features[i];
    if (!feature) continue;
    AFRList<int> faces;
    feature->GetFeatureFaces(faces, 0);
    for (int j = 0; j < faces.num_entry(); ++j) {
      const MOD_FACE face(faces[j]);
      // A face used by several features carries one object; later features are added to its list.
      if (FRHoleFeatureFaceAttrib* a = FindHoleFeatureFaceAttrib(face)) {
        a->GetHoleFeatures().add(feature);
        continue;
      }
      // An empty face handle, or a definition that cannot be made, ends the work on this feature
      // alone; the outer loop goes on with the next one.
      if (face.isNULL()) break;
      if (!FeatureFaces().definition()) (void)DefineHoleFeatureFaceType(face.entity());
      if (!FeatureFaces().definition()) break;
      auto* a = new FRHoleFeatureFaceAttrib(face, *FeatureFaces().definition(), feature);
      // As in AttachHoleFaceKind, an object that cannot be found again from its face is deleted at
      // once.
      if (FindHoleFeatureFaceAttrib(face) != a) delete a;
    }
  }
  // The length of the list, null entries included, not the number of faces tagged.
  return features.num_entry();
}

// The face's whole object is deleted with its list, whichever feature leads to it first. If two
// features share a face, the second finds nothing there and passes on.
int UntagHoleFeatureFaces(const AFRList<FRHoleFeature*>& features) {
  for (int i = 0; i < features.num_entry(); ++i) {
    FRHoleFeature* feature = features[i];
    if (!feature || !FeatureFaces().definition()) continue;
    AFRList<int> faces;
    feature->GetFeatureFaces(faces, 0);
    for (int j = 0; j < faces.num_entry(); ++j) {
      if (FRHoleFeatureFaceAttrib* a = FindHoleFeatureFaceAttrib(MOD_FACE(faces[j]))) {
        DeleteFeatureFace(a);
      }
    }
  }
  return features.num_entry();
}

namespace fr::holes {

HoleFaceTags::HoleFaceTags(const AFRList<FRHoleFeature*>& features) : m_features(features) {
  (void)TagHoleFeatureFaces(m_features);
}

// Untagging asks the features for their faces once more, so the features must outlive this object,
// and a face that a feature no longer reports by then keeps its tag.
HoleFaceTags::~HoleFaceTags() { (void)UntagHoleFeatureFaces(m_features); }

// Returns the list by value, so the result stays usable after the face is untagged; a face without
// a tag gives an empty list.
AFRList<FRHoleFeature*> HoleFeaturesOfFace(int face) {
  if (FRHoleFeatureFaceAttrib* a = FindHoleFeatureFaceAttrib(MOD_FACE(face))) {
    return a->GetHoleFeatures();
  }
  return AFRList<FRHoleFeature*>();
}

}  // namespace fr::holes
