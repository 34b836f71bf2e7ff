/*
 * Keeps attribute objects on model entities and finds them again by entity tag, with one
 * LiveAttribs registry per attribute class. An object enters its registry in its constructor and
 * leaves it in its destructor, so a lookup depends on the object still being alive as well as on
 * the entity. A kind's define call has to come first, because attaching without a definition
 * yields null. Part links are also held in a creation-ordered chain, since stripping them from a
 * body leaves the objects alive and something must still be able to delete them.
 */
#include "userfeature/UdfAttribs.h"

#include "modeler/attributes/LiveAttribs.h"
#include "modeler/handles/MDLEntList.h"

#include <algorithm>
#include <vector>

namespace {

// The type argument picks the registry. Face and edge marks are both stored under UdfAttribute,
// the class whose constructor registers them, so they must be looked up with that type and not
// with their own.
template <class T>
LiveAttribs<T>& Live() {
  return LiveAttribs<T>::instance();
}

// Part-link objects in the order made; an object leaves it when deleted, whoever deletes it,
// so that deleting the rest never frees one twice.
std::vector<UDF_LNK_PARTLINK_ATTRIB*>& LinkChain() {
  // The vector is allocated once and never freed, so a link destroyed late, during program exit,
  // still has a chain to remove itself from.
  static auto* chain = new std::vector<UDF_LNK_PARTLINK_ATTRIB*>();
  return *chain;
}

// A new object of class T (registered as Kind) on the entity, or null without a definition,
// for tag 0, or when the entity keeps an object of the kind it had.
template <class Kind, class T = Kind, class... Args>
T* AttachNew(int tag, Args... args) {
  LiveAttribs<Kind>& live = Live<Kind>();
  if (!live.definition() || tag == 0) return nullptr;
  T* made = new T(MOD_ENT(tag), *live.definition(), args...);
  // The constructor has already registered the object, so the lookup shows whether the entity
  // really took it. If another object answers for the tag, the new one is deleted, and its
  // destructor removes it from the registry again.
  if (live.on(tag) != made) {
    delete made;
    return nullptr;
  }
  // Set only after the object is known to be attached. Detach and Release read this tag, because
  // entities of a copied body can name the same object and the object itself must tell where it
  // was first put.
  made->owner = tag;
  return made;
}

template <class Kind>
void Detach(int tag) {
  Live<Kind>().detach(tag, [](Kind* object) { return object->owner; });
}

template <class Kind>
void Release() {
  Live<Kind>().detachAll([](Kind* object) { return object->owner; });
}

// Works on the entity's attribute only. The object stays alive and registered, which is what
// separates this from Detach. The result is 0 without a definition or for tag 0, otherwise
// whatever the kernel call returns.
template <class Kind>
int TakeOff(int tag) {
  MOD_ATTRIB_DEF* definition = Live<Kind>().definition();
  if (!definition || tag == 0) return 0;
  return MOD_ATTRIB::cleanup_attrib(MOD_ENT(tag), *definition);
}

// A null body gives an empty list, so the loops over a body's faces need no check of their own.
MODENT_LIST FacesOf(const MOD_BODY& body) {
  MODENT_LIST faces;
  if (body.data() != 0) (void)body.all_faces(faces);
  return faces;
}

MODENT_LIST EdgesOf(const MOD_BODY& body) {
  MODENT_LIST edges;
  if (body.data() != 0) (void)body.all_edges(edges);
  return edges;
}

}  // namespace

UDF_LNK_PARTLINK_ATTRIB::UDF_LNK_PARTLINK_ATTRIB(const MOD_ENT& entity,
                                                 const MOD_ATTRIB_DEF& definition)
    : MOD_ATTRIB(entity, definition) {
  Live<UDF_LNK_PARTLINK_ATTRIB>().add(this);
  LinkChain().push_back(this);
}

UDF_LNK_PARTLINK_ATTRIB::~UDF_LNK_PARTLINK_ATTRIB() {
  Live<UDF_LNK_PARTLINK_ATTRIB>().remove(this);
  std::vector<UDF_LNK_PARTLINK_ATTRIB*>& chain = LinkChain();
  // The search runs from the newest link because UdfDeletePartLinks deletes from the back and is
  // then served at the first step. A reverse iterator's base lies one past its element, hence the
  // std::next: with three links and the last one found, the erased position is begin() + 2.
  const auto found = std::find(chain.rbegin(), chain.rend(), this);
  if (found != chain.rend()) chain.erase(std::next(found).base());
}

// Runs as the base part of face and edge marks too, so all three sorts land in one registry and
// m_kind tells them apart.
UdfAttribute::UdfAttribute(const MOD_ENT& entity, const MOD_ATTRIB_DEF& definition, int kind)
    : MOD_ATTRIB(entity, definition), m_kind(kind) {
  Live<UdfAttribute>().add(this);
}

UdfAttribute::~UdfAttribute() { Live<UdfAttribute>().remove(this); }

UdfEntityIdAttrib::UdfEntityIdAttrib(const MOD_ENT& entity, const MOD_ATTRIB_DEF& definition)
    : MOD_ATTRIB(entity, definition) {
  Live<UdfEntityIdAttrib>().add(this);
}

UdfEntityIdAttrib::~UdfEntityIdAttrib() { Live<UdfEntityIdAttrib>().remove(this); }

UdfTemplateNameAttrib::UdfTemplateNameAttrib(const MOD_ENT& entity,
                                             const MOD_ATTRIB_DEF& definition)
    : MOD_ATTRIB(entity, definition) {
  Live<UdfTemplateNameAttrib>().add(this);
}

UdfTemplateNameAttrib::~UdfTemplateNameAttrib() { Live<UdfTemplateNameAttrib>().remove(this); }

UdfTemplateClueFaceAttrib::UdfTemplateClueFaceAttrib(const MOD_ENT& entity,
                                                     const MOD_ATTRIB_DEF& definition)
    : MOD_ATTRIB(entity, definition) {
  Live<UdfTemplateClueFaceAttrib>().add(this);
}

UdfTemplateClueFaceAttrib::~UdfTemplateClueFaceAttrib() {
  Live<UdfTemplateClueFaceAttrib>().remove(this);
}

UdfTemplateFaceAttrib::UdfTemplateFaceAttrib(const MOD_ENT& entity,
                                             const MOD_ATTRIB_DEF& definition)
    : MOD_ATTRIB(entity, definition) {
  Live<UdfTemplateFaceAttrib>().add(this);
}

UdfTemplateFaceAttrib::~UdfTemplateFaceAttrib() { Live<UdfTemplateFaceAttrib>().remove(this); }

void UdfDefinePartLinkAttrib(const MOD_ENT& entity) {
  Live<UDF_LNK_PARTLINK_ATTRIB>().define("UDF_LNK_PARTLINK_ATTRIB", entity);
}
// Links deleted here also leave the chain through their destructors, so a later UdfDeletePartLinks
// does not meet them again.
void UdfReleasePartLinkAttrib() { Release<UDF_LNK_PARTLINK_ATTRIB>(); }
// One definition serves plain, face and edge marks, so an entity is looked up for a mark of
// whatever kind with a single call.
void UdfDefineFeatureAttrib(const MOD_ENT& entity) {
  Live<UdfAttribute>().define("KOR_UDFFEATURE_ATTRIBUTE", entity);
}
void UdfReleaseFeatureAttrib() { Release<UdfAttribute>(); }
void UdfDefineEntityIdAttrib(const MOD_ENT& entity) {
  Live<UdfEntityIdAttrib>().define("UDF_ENTITY_ID_ATTRIB", entity);
}
void UdfReleaseEntityIdAttrib() { Release<UdfEntityIdAttrib>(); }
void UdfDefineTemplateNameAttrib(const MOD_ENT& entity) {
  Live<UdfTemplateNameAttrib>().define("UdfTemplateNameAttrib", entity);
}
void UdfReleaseTemplateNameAttrib() { Release<UdfTemplateNameAttrib>(); }
void UdfDefineTemplateClueFaceAttrib(const MOD_ENT& entity) {
  Live<UdfTemplateClueFaceAttrib>().define("UdfTemplateClueFaceAttrib", entity);
}
void UdfReleaseTemplateClueFaceAttrib() { Release<UdfTemplateClueFaceAttrib>(); }
void UdfDefineTemplateFaceAttrib(const MOD_ENT& entity) {
  Live<UdfTemplateFaceAttrib>().define("UdfTemplateFaceAttrib", entity);
}
void UdfReleaseTemplateFaceAttrib() { Release<UdfTemplateFaceAttrib>(); }

// These return null while the kind is undefined, so callers must test the result before
// dereferencing it.
MOD_ATTRIB_DEF* UdfPartLinkAttribDef() { return Live<UDF_LNK_PARTLINK_ATTRIB>().definition(); }
MOD_ATTRIB_DEF* UdfFeatureAttribDef() { return Live<UdfAttribute>().definition(); }
MOD_ATTRIB_DEF* UdfEntityIdAttribDef() { return Live<UdfEntityIdAttrib>().definition(); }
MOD_ATTRIB_DEF* UdfTemplateNameAttribDef() { return Live<UdfTemplateNameAttrib>().definition(); }
MOD_ATTRIB_DEF* UdfTemplateClueFaceAttribDef() {
  return Live<UdfTemplateClueFaceAttrib>().definition();
}
MOD_ATTRIB_DEF* UdfTemplateFaceAttribDef() { return Live<UdfTemplateFaceAttrib>().definition(); }

// When AttachNew returns null, nothing is written: a face that keeps an earlier link also keeps
// the target of that link.
void UdfLinkFace(const MOD_FACE& face, const MOD_FACE& linked) {
  if (auto* link = AttachNew<UDF_LNK_PARTLINK_ATTRIB>(face.data())) link->face = linked;
}

void UdfLinkEdge(const MOD_EDGE& edge, const MOD_EDGE& linked) {
  if (auto* link = AttachNew<UDF_LNK_PARTLINK_ATTRIB>(edge.data())) link->edge = linked;
}

MOD_FACE UdfLinkedFace(const MOD_FACE& face) {
  const UDF_LNK_PARTLINK_ATTRIB* link = Live<UDF_LNK_PARTLINK_ATTRIB>().on(face.data());
  return link ? link->face : MOD_FACE();
}

MOD_EDGE UdfLinkedEdge(const MOD_EDGE& edge) {
  const UDF_LNK_PARTLINK_ATTRIB* link = Live<UDF_LNK_PARTLINK_ATTRIB>().on(edge.data());
  return link ? link->edge : MOD_EDGE();
}

// Each face and edge is first linked to itself, so the kernel copy carries the source's identity
// along. If face 40 is copied to face 90, both name one object whose face is 40, and UdfLinkedFace
// on 90 gives 40. The links must be in place before copy() and come off the source only
// afterwards. UdfStripPartLinks is used and not UdfUnlinkBody, because deleting the objects would
// leave the copy without its links.
MOD_BODY UdfCopyBodyWithPartLinks(const MOD_BODY& body) {
  const MODENT_LIST faces = FacesOf(body);
  const MODENT_LIST edges = EdgesOf(body);
  for (int i = 0; i < faces.num_ents(); ++i) UdfLinkFace(faces.get(i), faces.get(i));
  for (int i = 0; i < edges.num_ents(); ++i) UdfLinkEdge(edges.get(i), edges.get(i));
  const MOD_BODY copy = body.copy();
  UdfStripPartLinks(body);
  return copy;
}

MOD_FACE UdfFindLinkedCopyFace(const MOD_BODY& body, const MOD_FACE& face) {
  const MODENT_LIST faces = FacesOf(body);
  for (int i = 0; i < faces.num_ents(); ++i) {
    // A face without a link yields a null face, so without the test for 0 a null argument would
    // match the first unlinked face.
    if (face.data() != 0 && UdfLinkedFace(faces.get(i)).data() == face.data()) {
      return faces.get(i);
    }
  }
  return MOD_FACE();
}

MOD_EDGE UdfFindLinkedCopyEdge(const MOD_BODY& body, const MOD_EDGE& edge) {
  const MODENT_LIST edges = EdgesOf(body);
  for (int i = 0; i < edges.num_ents(); ++i) {
    if (edge.data() != 0 && UdfLinkedEdge(edges.get(i)).data() == edge.data()) {
      return edges.get(i);
    }
  }
  return MOD_EDGE();
}

void UdfUnlinkFace(const MOD_FACE& face) { Detach<UDF_LNK_PARTLINK_ATTRIB>(face.data()); }
void UdfUnlinkEdge(const MOD_EDGE& edge) { Detach<UDF_LNK_PARTLINK_ATTRIB>(edge.data()); }

// Deletes the link objects, so a copy that names the same ones loses its links as well. Use
// UdfStripPartLinks when a copy still needs them.
void UdfUnlinkBody(const MOD_BODY& body) {
  const MODENT_LIST faces = FacesOf(body);
  const MODENT_LIST edges = EdgesOf(body);
  for (int i = 0; i < faces.num_ents(); ++i) UdfUnlinkFace(faces.get(i));
  for (int i = 0; i < edges.num_ents(); ++i) UdfUnlinkEdge(edges.get(i));
}

void UdfStripPartLinks(const MOD_BODY& body) {
  const MODENT_LIST faces = FacesOf(body);
  const MODENT_LIST edges = EdgesOf(body);
  for (int i = 0; i < faces.num_ents(); ++i) (void)UdfDetachFaceLink(faces.get(i));
  for (int i = 0; i < edges.num_ents(); ++i) (void)UdfDetachEdgeLink(edges.get(i));
}

int UdfDetachFaceLink(const MOD_FACE& face) {
  return TakeOff<UDF_LNK_PARTLINK_ATTRIB>(face.data());
}
int UdfDetachEdgeLink(const MOD_EDGE& edge) {
  return TakeOff<UDF_LNK_PARTLINK_ATTRIB>(edge.data());
}
// The link sits on the edge, so taking it off through one coedge takes it off for the others on
// that edge. A null coedge gives 0 before its edge is asked for.
int UdfDetachCoedgeLink(const MOD_COEDGE& coedge) {
  return coedge.data() == 0 ? 0 : UdfDetachEdgeLink(coedge.edge());
}

int UdfDeletePartLinks() {
  std::vector<UDF_LNK_PARTLINK_ATTRIB*>& chain = LinkChain();
  int count = 0;
  // The loop ends only because the destructor erases the object from the chain. The chain shrinks
  // during each delete, so iterators into it must not be held here.
  while (!chain.empty()) {
    delete chain.back();  // leaves the chain on its own
    ++count;
  }
  return count;
}

UdfAttribute* UdfFindFeatureAttrib(const MOD_ENT& entity) {
  return Live<UdfAttribute>().on(entity.data());
}

// The mark is built as a UdfFaceAttribute with kind 1 and value 0 but registered as a
// UdfAttribute. UdfFindFeatureAttrib therefore returns it as the base type. Null means that no new
// mark was made, for instance because the face kept an earlier one.
UdfFaceAttribute* UdfAttachFaceFeatureAttrib(int face) {
  return AttachNew<UdfAttribute, UdfFaceAttribute>(face);
}

UdfEdgeAttribute* UdfAttachEdgeFeatureAttrib(int edge) {
  return AttachNew<UdfAttribute, UdfEdgeAttribute>(edge);
}

void UdfRemoveFeatureAttrib(const MOD_ENT& entity) { Detach<UdfAttribute>(entity.data()); }

void UdfRemoveFeatureAttribs(const MOD_BODY& body) {
  // Both lists are taken before the first removal, so taking marks off does not disturb the
  // iteration. Marks whose object is already gone fail the lookup and are passed over;
  // UdfRemoveStaleFeatureAttribs handles those.
  for (const MODENT_LIST& list : {FacesOf(body), EdgesOf(body)}) {
    for (int i = 0; i < list.num_ents(); ++i) {
      if (UdfFindFeatureAttrib(list.get(i))) UdfRemoveFeatureAttrib(list.get(i));
    }
  }
}

void UdfRemoveStaleFeatureAttribs(const MOD_BODY& body) {
  MOD_ATTRIB_DEF* definition = Live<UdfAttribute>().definition();
  if (!definition) return;
  for (const MODENT_LIST& list : {FacesOf(body), EdgesOf(body)}) {
    for (int i = 0; i < list.num_ents(); ++i) {
      const MDLEntity entity(list.get(i));
      // FindAttrib asks the model whether the entity carries the attribute, while
      // UdfFindFeatureAttrib asks for a living object. Only an entity with the first and not the
      // second is stale, so marks in use are left in place.
      if (MDLAttrib::FindAttrib(entity, *definition) && !UdfFindFeatureAttrib(list.get(i))) {
        (void)MDLAttrib::RemoveAttrib(entity, *definition);
      }
    }
  }
}

UdfEntityIdAttrib* UdfFindEntityIdAttrib(const MOD_ENT& entity) {
  return Live<UdfEntityIdAttrib>().on(entity.data());
}

// The id is written only to a newly made object. An entity that keeps its earlier object gives
// null here, and its id does not change.
UdfEntityIdAttrib* UdfAttachEntityIdAttrib(const MOD_ENT& entity, int id) {
  UdfEntityIdAttrib* made = AttachNew<UdfEntityIdAttrib>(entity.data());
  if (made) made->id = id;
  return made;
}

UdfEntityIdAttrib* UdfFindOrAttachEntityIdAttrib(const MOD_ENT& entity, int id) {
  UdfEntityIdAttrib* found = UdfFindEntityIdAttrib(entity);
  return found ? found : UdfAttachEntityIdAttrib(entity, id);
}

void UdfRemoveEntityIdAttrib(const MOD_ENT& entity) { Detach<UdfEntityIdAttrib>(entity.data()); }

// An object whose stored id is -1, the initial value, cannot be told from a missing one by this
// result.
int UdfEntityId(const MOD_ENT& entity) {
  const UdfEntityIdAttrib* found = UdfFindEntityIdAttrib(entity);
  return found ? found->id : -1;
}

namespace {

// Template names are kept on whichever face the body reports first at the time of the call. If
// that face changes between attach and find, the name is looked up on a different face. Tag 0
// passes through as 0, for which AttachNew makes nothing.
int FirstFaceOf(int body) { return body == 0 ? 0 : MOD_BODY(body).face().data(); }

}  // namespace

UdfTemplateNameAttrib* UdfFindTemplateNameAttrib(int body) {
  return Live<UdfTemplateNameAttrib>().on(FirstFaceOf(body));
}

UdfTemplateNameAttrib* UdfAttachTemplateNameAttrib(int body, const char* name,
                                                   const UdfTemplateOptions& options) {
  UdfTemplateNameAttrib* made = AttachNew<UdfTemplateNameAttrib>(FirstFaceOf(body));
  if (made) {
    // A null name is stored as an empty string, since assigning a null pointer to std::string is
    // undefined.
    made->name = name ? name : "";
    made->options = options;
  }
  return made;
}

void UdfRemoveTemplateNameAttrib(int body) { Detach<UdfTemplateNameAttrib>(FirstFaceOf(body)); }

// When the body already has a name object, the name and options passed in are ignored, so the
// result may hold different ones.
UdfTemplateNameAttrib* UdfFindOrAttachTemplateNameAttrib(int body, const char* name,
                                                         const UdfTemplateOptions& options) {
  UdfTemplateNameAttrib* found = UdfFindTemplateNameAttrib(body);
  return found ? found : UdfAttachTemplateNameAttrib(body, name, options);
}

UdfTemplateClueFaceAttrib* UdfFindTemplateClueFaceAttrib(int face) {
  return Live<UdfTemplateClueFaceAttrib>().on(face);
}

UdfTemplateClueFaceAttrib* UdfAttachTemplateClueFaceAttrib(int face, const char* name) {
  UdfTemplateClueFaceAttrib* made = AttachNew<UdfTemplateClueFaceAttrib>(face);
  if (made) made->name = name ? name : "";
  return made;
}

void UdfRemoveTemplateClueFaceAttrib(int face) { Detach<UdfTemplateClueFaceAttrib>(face); }

// An existing clue face keeps its old name, whatever name is given here.
UdfTemplateClueFaceAttrib* UdfFindOrAttachTemplateClueFaceAttrib(int face, const char* name) {
  UdfTemplateClueFaceAttrib* found = UdfFindTemplateClueFaceAttrib(face);
  return found ? found : UdfAttachTemplateClueFaceAttrib(face, name);
}

UdfTemplateFaceAttrib* UdfFindTemplateFaceAttrib(int face) {
  return Live<UdfTemplateFaceAttrib>().on(face);
}

UdfTemplateFaceAttrib* UdfAttachTemplateFaceAttrib(int face) {
  return AttachNew<UdfTemplateFaceAttrib>(face);
}

void UdfRemoveTemplateFaceAttrib(int face) { Detach<UdfTemplateFaceAttrib>(face); }

// Null is still possible, when there is neither an object to find nor a way to attach one, such as
// for tag 0 or before the definition exists.
UdfTemplateFaceAttrib* UdfFindOrAttachTemplateFaceAttrib(int face) {
  UdfTemplateFaceAttrib* found = UdfFindTemplateFaceAttrib(face);
  return found ? found : UdfAttachTemplateFaceAttrib(face);
}
