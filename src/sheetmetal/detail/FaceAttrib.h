#pragma once

// What the sheet-metal face attributes share: one process-wide definition and set of live
// objects per class T (LiveAttribs<T>), the make-and-verify step of attaching, and the
// removal of an object from its face. T keeps the tag of its face (Face()) and is built as
// T(entity, definition).

#include "modeler/attributes/LiveAttribs.h"
#include "modeler/attributes/MDLAttrib.h"
#include "modeler/attributes/MDLAttribDef.h"
#include "modeler/handles/MDLEntity.h"

namespace fr::sheetmetal::detail {

template <class T>
struct FaceAttrib {
  static LiveAttribs<T>& Live() { return LiveAttribs<T>::instance(); }
  // Makes the definition under the prefix of the moment, when there is none yet.
  static void Define(const char* name, const MOD_ENT& entity) { Live().define(name, entity); }
  // Objects still on faces are taken off and deleted before the definition goes: afterwards
  // nothing could find them, or free them.
  static void RemoveDefinition() {
    Live().detachAll([](T* object) { return object->Face(); });
  }
  static int IsDefined() { return Live().definition() ? 1 : 0; }
  // The face's object; null for tag 0, without a definition or when it has none.
  static T* Find(int face) { return Live().on(face); }
  // A new object on the face, kept only when the face then answers it; null otherwise.
  static T* Make(int face) {
    if (face == 0) return nullptr;
    return Live().attach(MOD_ENT(face));
  }
  // Takes the object's kernel attribute off its face and deletes the object.
  static void Remove(T* object) {
    if (!object) return;
    if (Live().definition() && Find(object->Face()) == object) {
      (void)MOD_ATTRIB::cleanup_attrib(MOD_ENT(object->Face()), *Live().definition());
    }
    delete object;
  }
};

}  // namespace fr::sheetmetal::detail
