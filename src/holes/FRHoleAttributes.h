#pragma once

// The hole library's bookkeeping on faces: the cached hole face kind of each visited face
// (cleared by the recogniser's driver at the end of its run) and, while chains are built, the
// hole features each face belongs to. Both definitions live for a hole session
// (InitializeHoleAttributeTypes .. RemoveHoleAttributeTypes); without a session the find
// functions answer null and attaching defines the type on the fly.
//
// Attribute objects belong to this module: removing one detaches its kernel attribute and
// deletes it. Single caller thread.

#include "base/containers/AFRList.h"
#include "modeler/attributes/MDLAttrib.h"
#include "modeler/attributes/MDLAttribDef.h"
#include "modeler/handles/MDLEntity.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"

class FRHoleFeature;

// Registered under "KOR_GHLFEATURE_ATTRIBUTE".
class FRHoleAttribute : public MOD_ATTRIB {
 public:
  FRHoleAttribute(const MOD_ENT& entity, const MOD_ATTRIB_DEF& definition)
      : MOD_ATTRIB(entity, definition) {}
  ~FRHoleAttribute() override = default;
};

// The face kind of one face.
class FRHoleFaceAttribute : public FRHoleAttribute {
 public:
  FRHoleFaceAttribute(const MOD_FACE& face, const MOD_ATTRIB_DEF& definition, int kind);
  FRHoleFaceAttribute(const FRHoleFaceAttribute&) = delete;
  FRHoleFaceAttribute& operator=(const FRHoleFaceAttribute&) = delete;
  ~FRHoleFaceAttribute() override;

  int GetFaceKind() const { return m_kind; }
  int GetFace() const { return m_face; }

 private:
  int m_face;
  int m_kind;
};

// Registered under "FRHoleFeatureFaceAttrib": the features whose faces include the face.
class FRHoleFeatureFaceAttrib : public MOD_ATTRIB {
 public:
  FRHoleFeatureFaceAttrib(const MOD_FACE& face, const MOD_ATTRIB_DEF& definition,
                          FRHoleFeature* first);
  FRHoleFeatureFaceAttrib(const FRHoleFeatureFaceAttrib&) = delete;
  FRHoleFeatureFaceAttrib& operator=(const FRHoleFeatureFaceAttrib&) = delete;
  ~FRHoleFeatureFaceAttrib() override;

  AFRList<FRHoleFeature*>& GetHoleFeatures() { return m_features; }
  int GetFace() const { return m_face; }

 private:
  int m_face;
  AFRList<FRHoleFeature*> m_features;  // not owned
};

// Each defines its type when not defined yet and returns the new definition, else null.
MOD_ATTRIB_DEF* DefineHoleFaceKindType(const MOD_ENT& entity);
MOD_ATTRIB_DEF* DefineHoleFeatureFaceType(const MOD_ENT& entity);
// Each removes its definition when there is one.
void RemoveHoleFaceKindType();
void RemoveHoleFeatureFaceType();

// The work of the session entries: both types defined on a scratch block's first face, and
// removed. Removing also deletes every attribute object of both kinds still alive.
void InitializeHoleAttributeTypes();
void RemoveHoleAttributeTypes();

FRHoleFaceAttribute* FindHoleFaceKindAttribute(const MOD_ENT& entity);
// Null for an empty face handle.
FRHoleFaceAttribute* AttachHoleFaceKind(const MOD_FACE& face, int kind);
// Detaches and deletes the face-kind attribute of every face of the body.
void RemoveHoleFaceKinds(const MOD_BODY& body);
// Detaches and deletes every face-kind attribute object still alive, whatever its body.
void RemoveAllHoleFaceKinds();

FRHoleFeatureFaceAttrib* FindHoleFeatureFaceAttrib(const MOD_FACE& face);
// Each feature's faces (shell and both end-face lists) list the feature; null features are
// skipped. The list's count.
int TagHoleFeatureFaces(const AFRList<FRHoleFeature*>& features);
// Removes the attribute from every face of every feature. The list's count.
int UntagHoleFeatureFaces(const AFRList<FRHoleFeature*>& features);

namespace fr::holes {

// Tags the features for a scope and untags them when it ends, also when an exception leaves
// it. Untagging removes the whole attribute of each face, whoever else it listed.
class HoleFaceTags {
 public:
  explicit HoleFaceTags(const AFRList<FRHoleFeature*>& features);
  HoleFaceTags(const HoleFaceTags&) = delete;
  HoleFaceTags& operator=(const HoleFaceTags&) = delete;
  ~HoleFaceTags();

 private:
  AFRList<FRHoleFeature*> m_features;
};

// The hole features whose faces include the face (through its tag); empty without one.
AFRList<FRHoleFeature*> HoleFeaturesOfFace(int face);

}  // namespace fr::holes
