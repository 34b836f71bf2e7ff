/*
 * Runs both marker attributes through one set of helpers: a Kind pairs an attribute name with its
 * definition slot, and the public functions choose the kind and cast the result. A kind has to be
 * defined before an add, and detaching has to come before its release, since find and detach do
 * nothing once the slot is null. Constructors enter each object in its class's LiveAttribs set,
 * where it stays until deleted, whether or not a face still carries it.
 */
#include "core/control/AfrMarkers.h"

#include "modeler/attributes/LiveAttribs.h"
#include "modeler/attributes/MDLAttribDef.h"
#include "modeler/handles/MDLEntList.h"

namespace {

struct Kind {
  const char* name;
  MOD_ATTRIB_DEF* definition = nullptr;
};

Kind& FaceKind() {
  static Kind kind{"KOR_AFR_GHLFACE_ATTRIB"};
  return kind;
}
Kind& LoopKind() {
  static Kind kind{"KOR_AFR_GHLMOF_ATTRIBUTE"};
  return kind;
}

// An existing definition is kept and answered with null, so a caller can tell a fresh definition
// from one that was already there; the entity is then not used.
MOD_ATTRIB_DEF* Define(Kind& kind, const MOD_ENT& entity) {
  if (kind.definition) return nullptr;
  kind.definition = MOD_ATTRIB_DEF::define_attrib_type(kind.name, entity);
  return kind.definition;
}

void Release(Kind& kind) {
  if (kind.definition) MOD_ATTRIB_DEF::remove_attrib_type(kind.definition);
  kind.definition = nullptr;
}

MOD_ATTRIB* Find(const Kind& kind, const MOD_FACE& face) {
  return kind.definition ? MOD_ATTRIB::find_attrib(MOD_ENT(face.data()), *kind.definition)
                         : nullptr;
}

// The lookup comes first so that a face without the attribute counts as 0; 1 means cleanup_attrib
// reported success.
int Detach(const Kind& kind, const MOD_FACE& face) {
  if (!kind.definition || !Find(kind, face)) return 0;
  return MOD_ATTRIB::cleanup_attrib(MOD_ENT(face.data()), *kind.definition) ? 1 : 0;
}

void DetachBody(const Kind& kind, const MOD_BODY& body) {
  MODENT_LIST faces;
  body.all_faces(faces);
  for (int i = 0; i < faces.num_ents(); ++i) (void)Detach(kind, MOD_FACE(faces.get(i)));
}

template <typename T>
int DeleteAll() {
  // Read before the deletion, because each destructor takes its object out of the set.
  const int n = LiveAttribs<T>::instance().count();
  LiveAttribs<T>::instance().deleteObjects([](T*) {});
  return n;
}

}  // namespace

GHLFACE_ATTRIB::GHLFACE_ATTRIB(const MOD_ENT& entity, const MOD_ATTRIB_DEF& definition, int code,
                               int kind)
    : MOD_ATTRIB(entity, definition), m_code(code), m_kind(kind) {
  LiveAttribs<GHLFACE_ATTRIB>::instance().add(this);
}

GHLFACE_ATTRIB::~GHLFACE_ATTRIB() { LiveAttribs<GHLFACE_ATTRIB>::instance().remove(this); }

GHLMOF_ATTRIBUTE::GHLMOF_ATTRIBUTE(const MOD_ENT& entity, const MOD_ATTRIB_DEF& definition,
                                   const MOD_LOOP& loop)
    : MOD_ATTRIB(entity, definition), m_loop(loop) {
  LiveAttribs<GHLMOF_ATTRIBUTE>::instance().add(this);
}

GHLMOF_ATTRIBUTE::~GHLMOF_ATTRIBUTE() { LiveAttribs<GHLMOF_ATTRIBUTE>::instance().remove(this); }

void afr_define_ghlface_attrib(const MOD_ENT& entity) { (void)Define(FaceKind(), entity); }
MOD_ATTRIB_DEF* afr_define_ghlmof_attrib(const MOD_ENT& entity) {
  return Define(LoopKind(), entity);
}
void afr_release_ghlface_attrib() { Release(FaceKind()); }
void afr_release_ghlmof_attrib() { Release(LoopKind()); }

GHLFACE_ATTRIB* afr_add_ghlface_attrib(const MOD_FACE& face, int code, int kind) {
  if (!FaceKind().definition || face.isNULL()) return nullptr;
  (void)new GHLFACE_ATTRIB(MOD_ENT(face.data()), *FaceKind().definition, code, kind);
  // The pointer from new is not kept, since the constructor has already entered the object in the
  // owning set. Looking it up again answers what the face carries under the definition.
  return afr_find_ghlface_attrib(face);
}
GHLFACE_ATTRIB* afr_find_ghlface_attrib(const MOD_FACE& face) {
  // The unchecked cast holds only while GHLFACE_ATTRIB is the one class attached under this
  // definition.
  return static_cast<GHLFACE_ATTRIB*>(Find(FaceKind(), face));
}
int afr_detach_ghlface_attrib(const MOD_FACE& face) { return Detach(FaceKind(), face); }
void afr_detach_body_ghlface_attribs(const MOD_BODY& body) { DetachBody(FaceKind(), body); }
int afr_delete_ghlface_attrib_objects() { return DeleteAll<GHLFACE_ATTRIB>(); }

GHLMOF_ATTRIBUTE* afr_add_ghlmof_attrib(const MOD_FACE& face, const MOD_LOOP& loop) {
  if (!LoopKind().definition || face.isNULL()) return nullptr;
  (void)new GHLMOF_ATTRIBUTE(MOD_ENT(face.data()), *LoopKind().definition, loop);
  return afr_find_ghlmof_attrib(face);
}
GHLMOF_ATTRIBUTE* afr_find_ghlmof_attrib(const MOD_FACE& face) {
  return static_cast<GHLMOF_ATTRIBUTE*>(Find(LoopKind(), face));
}
int afr_detach_ghlmof_attrib(const MOD_FACE& face) { return Detach(LoopKind(), face); }
void afr_detach_body_ghlmof_attribs(const MOD_BODY& body) { DetachBody(LoopKind(), body); }
int afr_delete_ghlmof_attrib_objects() { return DeleteAll<GHLMOF_ATTRIBUTE>(); }
