#pragma once

// The class of a face while a top-face recogniser lives: "KOR_SMFR_FACE_ATTRIBUTE", an
// attribute object on the face holding unrecognised, top, bottom or side. The definition is
// made with the recogniser and removed with it, together with every object still on a face,
// so no class outlives the recogniser. A class is never changed in place: setting one
// replaces the face's object. Single caller thread.

#include "base/containers/AFRList.h"
#include "modeler/attributes/MDLAttrib.h"
#include "modeler/topology/MDLFace.h"

// The face classes; 1 is never set.
enum SMFRFaceClass : int {
  SMFRFaceUnrecognized = 0,
  SMFRFaceTop = 2,
  SMFRFaceBottom = 3,
  SMFRFaceSide = 4,
};

class SMFRFaceAttribute : public MOD_ATTRIB {
 public:
  // Registers the object on the entity under the definition, class unrecognised.
  SMFRFaceAttribute(const MOD_ENT& entity, const MOD_ATTRIB_DEF& definition);
  SMFRFaceAttribute(const SMFRFaceAttribute&) = delete;
  SMFRFaceAttribute& operator=(const SMFRFaceAttribute&) = delete;
  ~SMFRFaceAttribute() override;

  int GetValue() const { return m_value; }
  void SetValue(int value) { m_value = value; }
  int Face() const { return m_face; }

 private:
  int m_value = SMFRFaceUnrecognized;
  int m_face;
};

// Makes the definition when there is none.
void DefineSMFRFaceAttribType(const MOD_ENT& entity);
// Removes the definition and every face's object.
void RemoveSMFRFaceAttribType();
// The face's object; null without a definition or when the face has none.
SMFRFaceAttribute* QuerySMFRFaceAttrib(const MOD_FACE& face);
// Replaces the face's object by a new one of the class; null (the face then without a
// class) when none could be registered.
SMFRFaceAttribute* SetSMFRFaceAttrib(const MOD_FACE& face, int value);
void SetSMFRFaceAttribs(const AFRList<int>& faces, int value);
void RemoveSMFRFaceAttrib(const MOD_FACE& face);
void RemoveSMFRFaceAttribs(const AFRList<int>& faces);
// The face's class, or -1 when it has none.
int GetSMFRFaceClass(const MOD_FACE& face);
