/*
 * Keeps a class value on model faces through attribute objects, leaving their creation, lookup and
 * removal to the FaceAttrib template. Each object joins the template's live list when constructed
 * and leaves it when destroyed. The definition has to be made before a lookup can find anything.
 */
#include "sheetmetal/regions/SMFRFaceAttribute.h"

#include "sheetmetal/detail/FaceAttrib.h"

namespace {

using ClassKind = fr::sheetmetal::detail::FaceAttrib<SMFRFaceAttribute>;

}  // namespace

SMFRFaceAttribute::SMFRFaceAttribute(const MOD_ENT& entity, const MOD_ATTRIB_DEF& definition)
    : MOD_ATTRIB(entity, definition), m_face(entity.data()) {
  ClassKind::Live().add(this);
}

SMFRFaceAttribute::~SMFRFaceAttribute() { ClassKind::Live().remove(this); }

void DefineSMFRFaceAttribType(const MOD_ENT& entity) {
  ClassKind::Define("KOR_SMFR_FACE_ATTRIBUTE", entity);
}

void RemoveSMFRFaceAttribType() { ClassKind::RemoveDefinition(); }

SMFRFaceAttribute* QuerySMFRFaceAttrib(const MOD_FACE& face) {
  return ClassKind::Find(face.data());
}

SMFRFaceAttribute* SetSMFRFaceAttrib(const MOD_FACE& face, int value) {
  // The old object goes first, so pointers to it obtained earlier must not be used after this
  // call.
  RemoveSMFRFaceAttrib(face);
  SMFRFaceAttribute* made = ClassKind::Make(face.data());
  if (made) made->SetValue(value);
  return made;
}

void SetSMFRFaceAttribs(const AFRList<int>& faces, int value) {
  for (int i = 0; i < faces.num_entry(); ++i) (void)SetSMFRFaceAttrib(MOD_FACE(faces[i]), value);
}

void RemoveSMFRFaceAttrib(const MOD_FACE& face) { ClassKind::Remove(QuerySMFRFaceAttrib(face)); }

void RemoveSMFRFaceAttribs(const AFRList<int>& faces) {
  for (int i = 0; i < faces.num_entry(); ++i) RemoveSMFRFaceAttrib(MOD_FACE(faces[i]));
}

int GetSMFRFaceClass(const MOD_FACE& face) {
  const SMFRFaceAttribute* attribute = QuerySMFRFaceAttrib(face);
  // -1 stays apart from 0, which means that an object is there but its face is unrecognised.
  return attribute ? attribute->GetValue() : -1;
}
