/*
 * Opens and closes the attribute definitions the core works with, and ties the faces of a working
 * copy to their source faces. Opening sets the prefix, then fills a fixed array of definition
 * slots on the body's first face; closing strips the body before it releases the slots, because
 * the link functions reach their definition through slot 0 and do nothing when it is null. Link
 * objects made along the way collect in a process-wide set until afr_delete_partlink_objects
 * empties it.
 */
#include "core/control/AfrSession.h"

#include "base/messages/FRGuard.h"
#include "blends/extractor/AfrChamfilAttrib.h"
#include "modeler/attributes/DELFAS_ATTRIBUTE.h"
#include "modeler/attributes/LiveAttribs.h"
#include "modeler/attributes/MDLAttribDef.h"
#include "modeler/handles/MDLEntList.h"

#include <array>

namespace {

constexpr int kSlotCount = 9;
// Indexed by AfrAttribDef, so the order must follow the enumerators and kSlotCount must equal
// their number: ATTRIB_SCRAP is 8 and takes the last name. DefineSlot is not called for entry 4,
// DELFAS_ATTRIBUTE, which goes through the modeler's own definer.
const char* const kDefinitionNames[kSlotCount] = {
    "LNK_PARTLINK_ATTRIB", "AFR_INFORM_ATTRIB",         "AFR_FSC_ENDFACE_ATTRIB",
    "ATTRIB_KORL_IMPRINT", "KOR_AFR_DELFAS_ATTRIB_DEF", "ATTRIB_GRAPHEDGE",
    "ATTRIB_MARKER",       "ATTRIB_KORL_REDUNDANT",     "ATTRIB_KORL_SCRAP",
};

// Built on first use with every slot null, the state DefineSlot takes as undefined.
std::array<MOD_ATTRIB_DEF*, kSlotCount>& Slots() {
  static std::array<MOD_ATTRIB_DEF*, kSlotCount> slots{};
  return slots;
}

constexpr int Index(AfrAttribDef which) { return static_cast<int>(which); }

// Every link object alive; the set owns them.
LiveAttribs<LNK_PARTLINK_ATTRIB>& Links() { return LiveAttribs<LNK_PARTLINK_ATTRIB>::instance(); }

// An exception thrown by work goes to NotifyException and the answer becomes 0, so the entry
// points that use this answer 1 for success.
template <class Work>
int Guarded(Work work) {
  return fr::Guarded(0, work, fr::NotifyException);
}

MOD_ATTRIB_DEF* PartLinkDef() { return Slots()[Index(AfrAttribDef::LNK_PARTLINK_ATTRIB)]; }

// Null covers three cases alike: the definition is missing, the entity is 0, or no link is found.
// The dynamic_cast also turns an attribute of another class into null.
LNK_PARTLINK_ATTRIB* FindLink(int entity) {
  MOD_ATTRIB_DEF* definition = PartLinkDef();
  if (!definition || entity == 0) return nullptr;
  return dynamic_cast<LNK_PARTLINK_ATTRIB*>(MOD_ATTRIB::find_attrib(MOD_ENT(entity), *definition));
}

}  // namespace

// ---- Opening and closing ----

int FRInitialize(const char* name) {
  // A prefix already in place blocks the new one, which is why afr_initialize calls FRUnInitialize
  // first and ignores its answer.
  if (MOD_ATTRIB_DEF::get_attrib_prefix()) return 0;
  MOD_ATTRIB_DEF::define_attrib_prefix(name);
  return 1;
}

int FRUnInitialize() {
  if (!MOD_ATTRIB_DEF::get_attrib_prefix()) return 0;
  MOD_ATTRIB_DEF::remove_attrib_prefix();
  return 1;
}

namespace {

// Defines the slot's definition when it is empty: the new definition, null when it existed.
MOD_ATTRIB_DEF* DefineSlot(AfrAttribDef which, const MOD_ENT& entity) {
  // Taken by reference so that the assignment below fills the shared array and not a local copy.
  MOD_ATTRIB_DEF*& slot = Slots()[Index(which)];
  if (slot) return nullptr;
  slot = MOD_ATTRIB_DEF::define_attrib_type(kDefinitionNames[Index(which)], entity);
  return slot;
}

void ReleaseSlot(AfrAttribDef which) { MOD_ATTRIB_DEF::remove_attrib_type(Slots()[Index(which)]); }

}  // namespace

MOD_ATTRIB_DEF* afr_define_inform_attrib(const MOD_ENT& entity) {
  return DefineSlot(AfrAttribDef::AFR_INFORM_ATTRIB, entity);
}
MOD_ATTRIB_DEF* afr_define_endface_attrib(const MOD_ENT& entity) {
  return DefineSlot(AfrAttribDef::FSC_ENDFACE_ATTRIB, entity);
}
MOD_ATTRIB_DEF* afr_define_imprint_attrib(const MOD_ENT& entity) {
  return DefineSlot(AfrAttribDef::ATTRIB_IMPRINT, entity);
}
MOD_ATTRIB_DEF* afr_define_redundant_attrib(const MOD_ENT& entity) {
  return DefineSlot(AfrAttribDef::ATTRIB_REDUNDANT, entity);
}
MOD_ATTRIB_DEF* afr_define_scrap_attrib(const MOD_ENT& entity) {
  return DefineSlot(AfrAttribDef::ATTRIB_SCRAP, entity);
}
void afr_release_inform_attrib() { ReleaseSlot(AfrAttribDef::AFR_INFORM_ATTRIB); }
void afr_release_endface_attrib() { ReleaseSlot(AfrAttribDef::FSC_ENDFACE_ATTRIB); }
void afr_release_imprint_attrib() { ReleaseSlot(AfrAttribDef::ATTRIB_IMPRINT); }
void afr_release_redundant_attrib() { ReleaseSlot(AfrAttribDef::ATTRIB_REDUNDANT); }
void afr_release_scrap_attrib() { ReleaseSlot(AfrAttribDef::ATTRIB_SCRAP); }
int afr_delete_inform_attrib_objects() { return 0; }

void fsc_define_graphedge_attrib(const MOD_ENT& entity) {
  (void)DefineSlot(AfrAttribDef::ATTRIB_GRAPHEDGE, entity);
}
void fsc_remove_graphedge_attrib() { ReleaseSlot(AfrAttribDef::ATTRIB_GRAPHEDGE); }

// Slots that are already filled keep their definition, even when a later call passes another
// entity.
void afr_define_attrib_types(const MOD_ENT& entity) {
  (void)DefineSlot(AfrAttribDef::LNK_PARTLINK_ATTRIB, entity);
  (void)afr_define_inform_attrib(entity);
  (void)afr_define_endface_attrib(entity);
  (void)afr_define_imprint_attrib(entity);
  afr_define_delfas_attrib_type(MILEntity(entity.data()));
  fsc_define_graphedge_attrib(entity);
  (void)DefineSlot(AfrAttribDef::ATTRIB_MARKER, entity);
  (void)afr_define_redundant_attrib(entity);
  (void)afr_define_scrap_attrib(entity);
}

void afr_remove_attrib_types() {
  ReleaseSlot(AfrAttribDef::LNK_PARTLINK_ATTRIB);
  afr_release_inform_attrib();
  afr_release_endface_attrib();
  afr_release_imprint_attrib();
  afr_remove_delfas_attrib_def();
  fsc_remove_graphedge_attrib();
  ReleaseSlot(AfrAttribDef::ATTRIB_MARKER);
  afr_release_redundant_attrib();
  afr_release_scrap_attrib();
}

void afr_define_chamfil_attrib_types(int entity) {
  (void)afr_define_chamfil_attrib(MOD_ENT(entity));
  afr_define_debug_attrib_type(MILEntity(entity));
}

void afr_remove_chamfil_attrib_types() {
  afr_release_chamfil_attrib();
  afr_remove_debug_attrib_def();
}

MOD_ATTRIB_DEF* afr_get_attrib_def(AfrAttribDef which) { return Slots()[Index(which)]; }

int afr_initialize(int body, const char* owner) {
  return Guarded([&] {
    (void)FRUnInitialize();
    if (FRInitialize(owner) == 0) return 0;
    // Without a body only the prefix is set and the answer is still 1. On a first opening the
    // part-link slot then stays null, and afr_copy_body_with_partlinks gives a copy without links.
    if (body != 0) {
      const MOD_FACE first = MOD_BODY(body).face();
      afr_define_attrib_types(MOD_ENT(first.data()));
      afr_define_chamfil_attrib_types(first.data());
    }
    return 1;
  });
}

int afr_terminate(int body) {
  return Guarded([&] {
    (void)FRUnInitialize();
    // Has to come before the definitions go: with the part-link slot empty,
    // afr_remove_partlink_face returns early and the links would stay on the faces. For body 0 the
    // whole step is skipped, so link objects still alive are not freed here.
    if (body != 0) (void)afr_remove_attributes(body);
    afr_remove_attrib_types();
    afr_remove_chamfil_attrib_types();
    return 1;
  });
}

int afr_read_shape_sig(const char* /*path*/) {
  return Guarded([] { return 1; });
}

// ---- Removal ----

int afr_remove_attributes(int body) {
  (void)afr_remove_assoc_attribs(body);
  (void)afr_remove_inform_attribs(body);
  (void)afr_remove_endface_attribs(body);
  (void)afr_remove_fillet_attribs(body);
  (void)afr_remove_imprint_attribs(body);
  // The five answers are dropped because they do not signal failure: the end-face and imprint
  // steps answer 0 simply for having nothing to do.
  return 1;
}

// Links come off the faces first, so those faces no longer carry the objects that the second step
// frees. That second step is process-wide: it also frees links belonging to other bodies, and it
// runs for body 0.
int afr_remove_assoc_attribs(int body) {
  if (body != 0) afr_remove_body_partlinks(MOD_BODY(body));
  (void)afr_delete_partlink_objects();
  return 1;
}

int afr_remove_inform_attribs(int /*body*/) {
  (void)afr_delete_inform_attrib_objects();
  return 1;
}

int afr_remove_endface_attribs(int /*body*/) { return 0; }

// Same order and reach as the part links: first the records on this body, then the chamfil objects
// of the whole process.
int afr_remove_fillet_attribs(int body) {
  if (body != 0) afr_remove_body_chamfil_attribs(MOD_BODY(body));
  (void)afr_delete_chamfil_attrib_objects();
  return 1;
}

int afr_remove_imprint_attribs(int /*body*/) { return 0; }

// ---- Part links ----

LNK_PARTLINK_ATTRIB::LNK_PARTLINK_ATTRIB(const MOD_ENT& entity, const MOD_ATTRIB_DEF& definition,
                                         const MOD_FACE& partFace)
    : MOD_ATTRIB(entity, definition), m_partFace(partFace) {
  // The set owns the object from here on, which lets the attach functions drop the pointer that
  // new returns. A face link leaves m_partEdge as the empty handle, and an edge link does the same
  // with m_partFace.
  Links().add(this);
}

LNK_PARTLINK_ATTRIB::LNK_PARTLINK_ATTRIB(const MOD_ENT& entity, const MOD_ATTRIB_DEF& definition,
                                         const MOD_EDGE& partEdge)
    : MOD_ATTRIB(entity, definition), m_partEdge(partEdge) {
  Links().add(this);
}

// Leaves the set on destruction, so the set holds no pointer to a dead link.
LNK_PARTLINK_ATTRIB::~LNK_PARTLINK_ATTRIB() { Links().remove(this); }

void afr_attach_partlink_face(const MOD_FACE& face, const MOD_FACE& partFace) {
  MOD_ATTRIB_DEF* definition = PartLinkDef();
  if (!definition || face.isNULL()) return;
  (void)new LNK_PARTLINK_ATTRIB(MOD_ENT(face.data()), *definition, partFace);
}

void afr_attach_partlink_edge(const MOD_EDGE& edge, const MOD_EDGE& partEdge) {
  MOD_ATTRIB_DEF* definition = PartLinkDef();
  if (!definition || edge.isNULL()) return;
  (void)new LNK_PARTLINK_ATTRIB(MOD_ENT(edge.data()), *definition, partEdge);
}

MOD_FACE afr_get_partlink_face(const MOD_FACE& face) {
  const LNK_PARTLINK_ATTRIB* link = FindLink(face.data());
  return link ? link->GetPartFace() : MOD_FACE();
}

MOD_EDGE afr_get_partlink_edge(const MOD_EDGE& edge) {
  const LNK_PARTLINK_ATTRIB* link = FindLink(edge.data());
  return link ? link->GetPartEdge() : MOD_EDGE();
}

MOD_FACE afr_find_partlinked_face(const MOD_BODY& body, const MOD_FACE& partFace) {
  MODENT_LIST faces;
  (void)body.all_faces(faces);
  for (int i = 0; i < faces.num_ents(); ++i) {
    // Compares handle values, with one attribute lookup per face. Callers should pass a real face
    // as partFace: an unlinked face yields the empty handle, and an empty partFace would match it.
    if (afr_get_partlink_face(MOD_FACE(faces.get(i))).data() == partFace.data()) {
      return MOD_FACE(faces.get(i));
    }
  }
  return MOD_FACE();
}

void afr_remove_partlink_face(const MOD_FACE& face) {
  MOD_ATTRIB_DEF* definition = PartLinkDef();
  if (!definition || face.isNULL()) return;
  (void)MOD_ATTRIB::cleanup_attrib(MOD_ENT(face.data()), *definition);
}

// Walks faces only; links attached to edges are not taken off here.
void afr_remove_body_partlinks(const MOD_BODY& body) {
  MODENT_LIST faces;
  (void)body.all_faces(faces);
  for (int i = 0; i < faces.num_ents(); ++i) afr_remove_partlink_face(MOD_FACE(faces.get(i)));
}

MOD_BODY afr_copy_body_with_partlinks(const MOD_BODY& body) {
  MODENT_LIST faces;
  (void)body.all_faces(faces);
  for (int i = 0; i < faces.num_ents(); ++i) {
    // Each source face is linked to itself for a moment, so that the link carried over by the copy
    // names the source face. Edges get no link.
    afr_attach_partlink_face(MOD_FACE(faces.get(i)), MOD_FACE(faces.get(i)));
  }
  const MOD_BODY copy = body.copy();
  // Runs whether or not the copy succeeded, so the source is stripped either way. The objects made
  // for it stay in the set until afr_delete_partlink_objects.
  for (int i = 0; i < faces.num_ents(); ++i) afr_remove_partlink_face(MOD_FACE(faces.get(i)));
  return copy;
}

int afr_delete_partlink_objects() {
  // Taken first, since the set is empty once the objects are deleted.
  const int count = Links().count();
  Links().deleteObjects([](LNK_PARTLINK_ATTRIB*) {});
  return count;
}
