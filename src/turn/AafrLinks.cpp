/*
 * Keeps face-to-face links as attribute objects, with LiveAttribs holding the definition of each
 * kind as well as its live objects. The public functions choose a kind, and the templates above
 * them do the work. A kind is defined first, then links are set, read, and detached or deleted.
 */
#include "turn/AafrLinks.h"

#include "modeler/attributes/LiveAttribs.h"
#include "modeler/attributes/MDLAttrib.h"
#include "modeler/attributes/MDLAttribDef.h"
#include "modeler/handles/MDLEntList.h"

namespace {

// Kind is not read anywhere; it only makes the two links distinct types, so that each gets its own
// LiveAttribs instance and definition.
template <int Kind>
class LinkAttrib : public MOD_ATTRIB {
 public:
  LinkAttrib(const MOD_FACE& face, const MOD_ATTRIB_DEF& def)
      : MOD_ATTRIB(face.entity(), def), owner(face.data()) {
    LiveAttribs<LinkAttrib>::instance().add(this);
  }
  ~LinkAttrib() override { LiveAttribs<LinkAttrib>::instance().remove(this); }
  MOD_FACE linkedFace;
  int owner = 0;
};

using PartLink = LinkAttrib<0>;
using HcsLink = LinkAttrib<1>;

template <class T>
void Define(const char* name, const MOD_ENT& sample) {
  LiveAttribs<T>::instance().define(name, sample);
}
template <class T>
void Set(const MOD_FACE& face, const MOD_FACE& linked) {
  // The object is attached first and given its target afterwards; when attach returns null,
  // nothing is stored.
  T* a = LiveAttribs<T>::instance().attach(face);
  if (a) a->linkedFace = linked;
}
template <class T>
MOD_FACE Get(const MOD_FACE& face) {
  T* a = LiveAttribs<T>::instance().on(face.data());
  return a ? a->linkedFace : MOD_FACE();
}
template <class T>
void Delete(const MOD_FACE& face) {
  // The definition is dereferenced only after a link was found on the face. Cleaning the face
  // comes before the delete, so that it does not keep naming a freed object.
  auto& live = LiveAttribs<T>::instance();
  T* a = live.on(face.data());
  if (!a) return;
  (void)MOD_ATTRIB::cleanup_attrib(face.entity(), *live.definition());
  delete a;
}
template <class T>
void Detach(const MOD_FACE& face) {
  auto& live = LiveAttribs<T>::instance();
  // Only the face lets go; the object stays alive and registered, for copied faces that still
  // carry it.
  if (!live.on(face.data())) return;
  (void)MOD_ATTRIB::cleanup_attrib(face.entity(), *live.definition());
}
template <class T>
void DeleteAll(const MOD_BODY& body) {
  MODENT_LIST faces;
  (void)body.all_faces(faces);
  for (int i = 0; i < faces.num_ents(); ++i) Delete<T>(MOD_FACE(faces.get(i)));
}
template <class T>
void Remove() {
  // Without a definition there is nothing to delete, so a repeated or early call is harmless.
  auto& live = LiveAttribs<T>::instance();
  if (live.definition()) live.deleteAll();
}

}  // namespace

void DefinePartLinkAttribute(const MOD_ENT& s) { Define<PartLink>("KORL_AAFR_LNK_PARTLINK_ATTRIB", s); }
void RemovePartLinkAttribute() { Remove<PartLink>(); }
void SetPartLink(const MOD_FACE& f, const MOD_FACE& l) { Set<PartLink>(f, l); }
MOD_FACE GetPartLink(const MOD_FACE& f) { return Get<PartLink>(f); }
void DeletePartLink(const MOD_FACE& f) { Delete<PartLink>(f); }
void DetachPartLink(const MOD_FACE& f) { Detach<PartLink>(f); }
void DeletePartLinks(const MOD_BODY& b) { DeleteAll<PartLink>(b); }
void DefineHcsLinkAttribute(const MOD_ENT& s) { Define<HcsLink>("KORL_AAFR_LNK_HCSLINK_ATTRIB", s); }
void RemoveHcsLinkAttribute() { Remove<HcsLink>(); }
void SetHcsLink(const MOD_FACE& f, const MOD_FACE& l) { Set<HcsLink>(f, l); }
MOD_FACE GetHcsLink(const MOD_FACE& f) { return Get<HcsLink>(f); }
void DeleteHcsLink(const MOD_FACE& f) { Delete<HcsLink>(f); }
void DetachHcsLink(const MOD_FACE& f) { Detach<HcsLink>(f); }
void DeleteHcsLinks(const MOD_BODY& b) { DeleteAll<HcsLink>(b); }

MOD_BODY CopyBodyWithPartLinks(const MOD_BODY& body) {
  MODENT_LIST faces;
  (void)body.all_faces(faces);
  // Each face is linked to itself before the copy, so the link that travels to a copied face names
  // its source face.
  for (int i = 0; i < faces.num_ents(); ++i) SetPartLink(MOD_FACE(faces.get(i)), MOD_FACE(faces.get(i)));
  return body.copy();
}
