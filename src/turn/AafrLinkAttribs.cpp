/*
 * Hangs an object on a modeler face that names another face, finds it again through the modeler's
 * attribute lookup, and takes it off or frees it. The set, get, delete and detach functions pass
 * their kind's definition slot to shared templates, so a kind must be defined before a link can be
 * set; until then setting does nothing and getting gives an empty face. Constructors and
 * destructors keep a LiveAttribs registry per kind, which is how removing a definition reaches
 * links already taken off their faces. Part-link definitions can also be stacked for nested runs.
 */
#include "turn/AafrLinkAttribs.h"

#include "modeler/attributes/LiveAttribs.h"
#include "modeler/attributes/MDLAttribDef.h"
#include "modeler/handles/MDLEntList.h"

#include <vector>

namespace {

const char* const kHcsLinkName = "KORL_AAFR_LNK_HCSLINK_ATTRIB";
const char* const kPartLinkName = "KORL_AAFR_LNK_PARTLINK_ATTRIB";

// Returned by reference so that callers can fill or clear the slot itself; RemoveDefinition relies
// on this to null it.
MOD_ATTRIB_DEF*& HcsSlot() {
  static MOD_ATTRIB_DEF* slot = nullptr;
  return slot;
}

MOD_ATTRIB_DEF*& PartSlot() {
  static MOD_ATTRIB_DEF* slot = nullptr;
  return slot;
}

// Saved part-link definitions, last saved last. Held on the heap and never destroyed, so
// that links deleted late at exit still find it.
std::vector<MOD_ATTRIB_DEF*>& SavedPartDefinitions() {
  static auto* saved = new std::vector<MOD_ATTRIB_DEF*>();
  return *saved;
}

// The definition is dereferenced for the lookup, so an empty slot has to be ruled out first. The
// cast gives null both when nothing was found and when the attribute is of another class.
template <class Link>
Link* LinkOn(MOD_ATTRIB_DEF* definition, const MOD_FACE& face) {
  if (!definition || face.isNULL()) return nullptr;
  return dynamic_cast<Link*>(MOD_ATTRIB::find_attrib(MOD_ENT(face.data()), *definition));
}

// The base constructor does the attaching, and looking the link up again tells whether it took.
// linkedFace is not checked: an empty one is stored, and the getters then answer as if there were
// no link.
template <class Link>
void Attach(MOD_ATTRIB_DEF* definition, const MOD_FACE& face, const MOD_FACE& linkedFace) {
  if (!definition || face.isNULL()) return;
  Link* made = new Link(face, *definition, linkedFace);
  // A face the kernel refused (a dead tag) or that keeps an older attribute of the kind
  // would leave an object nothing can find.
  if (LinkOn<Link>(definition, face) != made) delete made;
}

// With deleteObject false the object leaves the face but stays in the LiveAttribs registry, so
// removing its definition later still frees it. The link is taken off before it is deleted, so the
// face is not left naming a freed object.
template <class Link>
void Detach(MOD_ATTRIB_DEF* definition, const MOD_FACE& face, bool deleteObject) {
  Link* link = LinkOn<Link>(definition, face);
  if (!link) return;
  (void)MOD_ATTRIB::cleanup_attrib(MOD_ENT(face.data()), *definition);
  if (deleteObject) delete link;
}

template <class Link>
void ForEachFace(const MOD_BODY& body, MOD_ATTRIB_DEF* definition, bool deleteObjects) {
  if (!definition || body.isNULL()) return;
  MODENT_LIST faces;
  (void)body.all_faces(faces);
  for (int i = 0; i < faces.num_ents(); ++i) {
    Detach<Link>(definition, MOD_FACE(faces.get(i)), deleteObjects);
  }
}

// Deletes the objects made under the definition object, taking each off its face when the
// face still carries it: once the definition object is gone nothing could find or free them.
template <class Link>
void DeleteLinksOf(const MOD_ATTRIB_DEF* definition) {
  // Collected first and deleted afterwards, because each destructor removes its link from the
  // registry that forEach is walking.
  std::vector<Link*> doomed;
  LiveAttribs<Link>::instance().forEach([&](Link* link) {
    if (link->GetDefinition() == definition) doomed.push_back(link);
  });
  for (Link* link : doomed) {
    const MOD_ENT owner(link->GetOwner());
    // The link may have been detached, or the owner may carry a different link by now; only an
    // attribute that is this very object is taken off.
    if (MOD_ATTRIB::find_attrib(owner, *definition) == link) {
      (void)MOD_ATTRIB::cleanup_attrib(owner, *definition);
    }
    delete link;
  }
}

template <class Link>
void RemoveDefinition(MOD_ATTRIB_DEF*& slot) {
  if (!slot) return;
  // The links go first: DeleteLinksOf still needs the definition object to look them up and clean
  // them off. Nulling the slot afterwards lets the next define call create a new definition.
  DeleteLinksOf<Link>(slot);
  MOD_ATTRIB_DEF::remove_attrib_type(slot);
  slot = nullptr;
}

}  // namespace

// The definition's address is kept because several part-link definitions can exist at once while
// some are saved; DeleteLinksOf compares it to pick only the links of the one being removed.
AafrFaceLinkAttrib::AafrFaceLinkAttrib(const MOD_FACE& face, const MOD_ATTRIB_DEF& definition,
                                       const MOD_FACE& linkedFace)
    : MOD_ATTRIB(MOD_ENT(face.data()), definition),
      m_linkedFace(linkedFace),
      m_owner(face.data()),
      m_definition(&definition) {}

AAFR_LNK_HCSLINK_ATTRIB::AAFR_LNK_HCSLINK_ATTRIB(const MOD_FACE& face,
                                                 const MOD_ATTRIB_DEF& definition,
                                                 const MOD_FACE& linkedFace)
    : AafrFaceLinkAttrib(face, definition, linkedFace) {
  // Registered here and not in the shared base, because the registry is typed by the concrete
  // class.
  LiveAttribs<AAFR_LNK_HCSLINK_ATTRIB>::instance().add(this);
}

AAFR_LNK_HCSLINK_ATTRIB::~AAFR_LNK_HCSLINK_ATTRIB() {
  LiveAttribs<AAFR_LNK_HCSLINK_ATTRIB>::instance().remove(this);
}

AAFR_LNK_PARTLINK_ATTRIB::AAFR_LNK_PARTLINK_ATTRIB(const MOD_FACE& face,
                                                   const MOD_ATTRIB_DEF& definition,
                                                   const MOD_FACE& linkedFace)
    : AafrFaceLinkAttrib(face, definition, linkedFace) {
  LiveAttribs<AAFR_LNK_PARTLINK_ATTRIB>::instance().add(this);
}

AAFR_LNK_PARTLINK_ATTRIB::~AAFR_LNK_PARTLINK_ATTRIB() {
  LiveAttribs<AAFR_LNK_PARTLINK_ATTRIB>::instance().remove(this);
}

// ---- HCS links ----

void DefineHcsLinkAttribute(const MOD_ENT& sample) {
  // A second call keeps the definition already in the slot, so links made under it stay reachable.
  if (!HcsSlot()) HcsSlot() = MOD_ATTRIB_DEF::define_attrib_type(kHcsLinkName, sample);
}

void RemoveHcsLinkAttribute() { RemoveDefinition<AAFR_LNK_HCSLINK_ATTRIB>(HcsSlot()); }

void SetHcsLink(const MOD_FACE& face, const MOD_FACE& linkedFace) {
  Attach<AAFR_LNK_HCSLINK_ATTRIB>(HcsSlot(), face, linkedFace);
}

MOD_FACE GetHcsLink(const MOD_FACE& face) {
  const auto* link = LinkOn<AAFR_LNK_HCSLINK_ATTRIB>(HcsSlot(), face);
  return link ? link->GetLinkedFace() : MOD_FACE();
}

void DeleteHcsLink(const MOD_FACE& face) { Detach<AAFR_LNK_HCSLINK_ATTRIB>(HcsSlot(), face, true); }

void DetachHcsLink(const MOD_FACE& face) {
  Detach<AAFR_LNK_HCSLINK_ATTRIB>(HcsSlot(), face, false);
}

void DeleteHcsLinks(const MOD_BODY& body) {
  ForEachFace<AAFR_LNK_HCSLINK_ATTRIB>(body, HcsSlot(), true);
}

const MOD_ATTRIB_DEF* GetHcsLinkDefinition() { return HcsSlot(); }

// ---- Part links ----

void DefinePartLinkAttribute(const MOD_ENT& sample) {
  if (!PartSlot()) PartSlot() = MOD_ATTRIB_DEF::define_attrib_type(kPartLinkName, sample);
}

void RemovePartLinkAttribute() { RemoveDefinition<AAFR_LNK_PARTLINK_ATTRIB>(PartSlot()); }

void SetPartLink(const MOD_FACE& face, const MOD_FACE& linkedFace) {
  Attach<AAFR_LNK_PARTLINK_ATTRIB>(PartSlot(), face, linkedFace);
}

MOD_FACE GetPartLink(const MOD_FACE& face) {
  const auto* link = LinkOn<AAFR_LNK_PARTLINK_ATTRIB>(PartSlot(), face);
  return link ? link->GetLinkedFace() : MOD_FACE();
}

void DeletePartLink(const MOD_FACE& face) {
  Detach<AAFR_LNK_PARTLINK_ATTRIB>(PartSlot(), face, true);
}

void DetachPartLink(const MOD_FACE& face) {
  Detach<AAFR_LNK_PARTLINK_ATTRIB>(PartSlot(), face, false);
}

void DeletePartLinks(const MOD_BODY& body) {
  ForEachFace<AAFR_LNK_PARTLINK_ATTRIB>(body, PartSlot(), true);
}

// For example, face 40 is linked to face 40; its copy, say face 95, carries the same link object,
// so GetPartLink on 95 gives 40.
MOD_BODY CopyBodyWithPartLinks(const MOD_BODY& body) {
  if (body.isNULL()) return MOD_BODY();
  MODENT_LIST faces;
  (void)body.all_faces(faces);
  for (int i = 0; i < faces.num_ents(); ++i) {
    const MOD_FACE face(faces.get(i));
    SetPartLink(face, face);
  }
  return body.copy();
}

// An empty slot pushes nothing, so saves and restores pair up only if a definition is in place at
// each save.
void SavePartLinkDefinition() {
  if (!PartSlot()) return;
  SavedPartDefinitions().push_back(PartSlot());
  PartSlot() = nullptr;
}

// The current definition is removed before the slot is overwritten; otherwise its address would be
// lost and its links could not be freed through the slot.
void RestorePartLinkDefinition() {
  RemovePartLinkAttribute();
  auto& saved = SavedPartDefinitions();
  if (saved.empty()) return;
  PartSlot() = saved.back();
  saved.pop_back();
}

const MOD_ATTRIB_DEF* GetPartLinkDefinition() { return PartSlot(); }

// ---- The forms the mill-turn builders use ----

void TfrDefinePartLinkAttrib(const MOD_ENT& entity) { DefinePartLinkAttribute(entity); }

void TfrPushPartLinkDefinition() { SavePartLinkDefinition(); }

void TfrPopPartLinkDefinition() { RestorePartLinkDefinition(); }

// After a successful copy the source faces are only detached, since the copy still uses the link
// objects; after a failed one they are deleted. out and body must be different objects, because
// body is read again after out is assigned.
void TfrCopyBodyWithPartLinks(MOD_BODY& out, const MOD_BODY& body) {
  out = CopyBodyWithPartLinks(body);
  // Without a copy nothing names the links any more.
  ForEachFace<AAFR_LNK_PARTLINK_ATTRIB>(body, PartSlot(), out.isNULL());
}

MOD_FACE TfrGetPartLinkFace(const MOD_FACE& face) { return GetPartLink(face); }

void TfrRemovePartLinks(const MOD_BODY& body) { DeletePartLinks(body); }
