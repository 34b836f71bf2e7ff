/*
 * Moves text between callers and one-string kernel attributes, and lets such an attribute stand
 * for a C++ object by storing the object's address and serial as its text. The MILAttrib
 * constructor enters the object in the live set and then attaches the text. A lookup parses the
 * text, finds the address in that set, and compares serial and definition before handing out a
 * pointer. The MOD_ATTRIB functions convert the entity handle and go through the MILAttrib ones.
 * The live set and the serial counter are shared by the whole process.
 */
#include "modeler/attributes/MDLAttrib.h"

#include "base/values/DuplicateString.h"
#include "kernel/pk_attrib.h"
#include "kernel/pk_session.h"
#include "modeler/attributes/LiveAttribs.h"
#include "modeler/attributes/MDLAttribDef.h"
#include "modeler/handles/MDLEntity.h"

#include <cstdio>

namespace {

// Every live attribute object, whatever its class: the addresses the model may name.
LiveAttribs<MILAttrib>& liveObjects() { return LiveAttribs<MILAttrib>::instance(); }

// Last serial handed out. It is incremented before use, so the first object gets 1 and 0 stays
// free to mean a copy or an unusable text.
unsigned long long& lastSerial() {
  static unsigned long long serial = 0;
  return serial;
}

}  // namespace

void MDLAttrib::AttachAttrib(const char* text, const MDLEntity& entity,
                             const MDLAttribDef& definition) {
  PK_ATTRIB_t attrib = 0;
  if (PK_ATTRIB_create_empty(entity, definition.GetTag(), &attrib) != PK_ERROR_no_errors) return;
  if (PK_ATTRIB_set_string(attrib, 0, text ? text : "") != PK_ERROR_no_errors) {
    // An attribute without its text would read as an empty record.
    PK_ENTITY_delete(1, &attrib);
  }
}

MDLText MDLAttrib::FindAttrib(const MDLEntity& entity, const MDLAttribDef& definition) {
  PK_ATTRIB_t attrib = 0;
  if (PK_ENTITY_ask_first_attrib(entity, definition.GetTag(), &attrib) != PK_ERROR_no_errors ||
      attrib == 0) {
    return nullptr;
  }
  char* text = nullptr;
  if (PK_ATTRIB_ask_string(attrib, 0, &text) != PK_ERROR_no_errors || !text) return nullptr;
  // The string came from the kernel's allocator, so the caller gets a copy and the original goes
  // back through PK_MEMORY_free.
  MDLText copy(fr::values::DuplicateString(text));
  PK_MEMORY_free(text);
  return copy;
}

int MDLAttrib::RemoveAttrib(const MDLEntity& entity, const MDLAttribDef& definition) {
  // The first attribute decides: when its text cannot be read, nothing is deleted and the result
  // is 0.
  if (!FindAttrib(entity, definition)) return 0;
  (void)PK_ENTITY_delete_attribs(entity, definition.GetTag(), nullptr);
  return 1;
}

MILAttrib::MILAttrib(const MILEntity& entity, const MDLAttribDef& definition)
    : m_definition(definition.GetTag()), m_serial(++lastSerial()) {
  liveObjects().add(this);
  // An address and a 64-bit serial fit easily; the buffer is sized for the widest platform.
  char text[96];
  std::snprintf(text, sizeof text, "%p %llu", static_cast<void*>(this), m_serial);
  MDLAttrib::AttachAttrib(text, MDLEntity(static_cast<int>(entity)), definition);
}

MILAttrib::~MILAttrib() { liveObjects().remove(this); }

MILAttrib* MILAttrib::FindAttrib(const MILEntity& entity, const MDLAttribDef& definition) {
  // The first attribute naming a live object: a stale or foreign text before it does not
  // hide the entity's object.
  int n = 0;
  PK_ATTRIB_t* attribs = nullptr;
  if (PK_ENTITY_ask_attribs(static_cast<int>(entity), definition.GetTag(), &n, &attribs) !=
      PK_ERROR_no_errors) {
    return nullptr;
  }
  MILAttrib* found = nullptr;
  for (int i = 0; i < n && !found; ++i) {
    char* text = nullptr;
    if (PK_ATTRIB_ask_string(attribs[i], 0, &text) != PK_ERROR_no_errors) continue;
    found = LiveObjectOf(text, definition.GetTag());
    PK_MEMORY_free(text);
  }
  PK_MEMORY_free(attribs);
  return found;
}

MILAttrib* MILAttrib::LiveObjectNamed(const char* text) {
  if (!text) return nullptr;
  void* address = nullptr;
  unsigned long long serial = 0;
  // Both parts must parse. Where pointers print like 0x5f10, "0x5f10 7" gives that address and
  // serial 7, while "0x5f10" alone converts one item and is refused.
  if (std::sscanf(text, "%p %llu", &address, &serial) != 2 || !address || serial == 0)
    return nullptr;
  // The parsed address serves as a search key and is not dereferenced; m_serial is read from the
  // object the set returned. A text with serial 7 whose address now belongs to serial 9 gives
  // null.
  MILAttrib* object = liveObjects().find(address);
  return object && object->m_serial == serial ? object : nullptr;
}

MILAttrib* MILAttrib::LiveObjectOf(const char* text, int definition) {
  MILAttrib* object = LiveObjectNamed(text);
  return object && object->m_definition == definition ? object : nullptr;
}

MILAttrib* MILAttrib::RemoveAttrib(const MILEntity& entity, const MDLAttribDef& definition,
                                   int deleteFlag, int* removed) {
  // The object must be found before the attributes go, since their text is the way from the entity
  // to it.
  MILAttrib* object = FindAttrib(entity, definition);
  if (!object) return nullptr;
  if (MDLAttrib::RemoveAttrib(MDLEntity(static_cast<int>(entity)), definition) == 1 && removed) {
    *removed = 1;
  }
  if (deleteFlag) {
    delete object;
    return nullptr;
  }
  return object;
}

MOD_ATTRIB::MOD_ATTRIB(const MOD_ENT& entity, const MOD_ATTRIB_DEF& definition)
    : MILAttrib(MILEntity(entity.data()), definition) {}

MOD_ATTRIB* MOD_ATTRIB::find_attrib(const MOD_ENT& entity, const MOD_ATTRIB_DEF& definition) {
  // Another class derived from MILAttrib may have registered under the same definition; the cast
  // turns such an object into null.
  return dynamic_cast<MOD_ATTRIB*>(MILAttrib::FindAttrib(MILEntity(entity.data()), definition));
}

int MOD_ATTRIB::cleanup_attrib(const MOD_ENT& entity, const MOD_ATTRIB_DEF& definition) {
  // RemoveAttrib writes only on success, so the starting 0 is the answer when nothing was found.
  int removed = 0;
  (void)MILAttrib::RemoveAttrib(MILEntity(entity.data()), definition, 0, &removed);
  return removed;
}

int MOD_ATTRIB::detach_attrib(MOD_ENT* entity, const MOD_ATTRIB_DEF& definition) {
  if (!entity) return 0;
  return cleanup_attrib(*entity, definition);
}
