/*
 * Hangs stamps on topology entities for one recognition pass and takes them all down again. A
 * stamp goes in at the head of a list held by the attribute object found on its entity. Attribute
 * objects register themselves on construction and leave on destruction, so the reset reaches them
 * without walking a body. The attribute type must be defined before anything can be attached or
 * found.
 */
#include "core/control/AfrStamps.h"

#include "modeler/attributes/LiveAttribs.h"
#include "modeler/attributes/MDLAttribDef.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLLoop.h"

#include <unordered_set>
#include <vector>

namespace {

MOD_ATTRIB_DEF*& Definition() {
  static MOD_ATTRIB_DEF* definition = nullptr;
  return definition;
}
LiveAttribs<AFR_STAMP_ATTRIB>& Live() { return LiveAttribs<AFR_STAMP_ATTRIB>::instance(); }
AFR_STAMP*& LastStamp() {
  static AFR_STAMP* last = nullptr;
  return last;
}

}  // namespace

AFR_STAMP_ATTRIB::AFR_STAMP_ATTRIB(const MOD_ENT& entity, const MOD_ATTRIB_DEF& definition)
    : MOD_ATTRIB(entity, definition) {
  Live().add(this);
}

AFR_STAMP_ATTRIB::~AFR_STAMP_ATTRIB() { Live().remove(this); }

void afr_define_stamp_attrib_type(const MOD_ENT& entity) {
  if (!Definition()) Definition() = MOD_ATTRIB_DEF::define_attrib_type("AFR_STAMP_ATTRIB", entity);
}

void afr_remove_stamp_attrib_type() {
  if (Definition()) MOD_ATTRIB_DEF::remove_attrib_type(Definition());
  Definition() = nullptr;
}

AFR_STAMP_ATTRIB* afr_find_stamp_attrib(const MOD_ENT& entity) {
  if (!Definition()) return nullptr;
  return static_cast<AFR_STAMP_ATTRIB*>(MOD_ATTRIB::find_attrib(entity, *Definition()));
}

void afr_attach_stamp(const MOD_ENT& entity, AFR_STAMP* stamp) {
  if (!Definition()) return;
  AFR_STAMP_ATTRIB* attrib = afr_find_stamp_attrib(entity);
  if (!attrib) attrib = new AFR_STAMP_ATTRIB(entity, *Definition());
  if (!stamp) return;
  stamp->m_next = attrib->m_first;
  // With stamps A then B put on one face and C on another, C links to B, while B has a null pass
  // link because A was already there.
  stamp->m_passLink = attrib->m_first ? nullptr : LastStamp();
  LastStamp() = stamp;
  attrib->m_first = stamp;
}

void afr_reset_stamps() {
  std::vector<AFR_STAMP_ATTRIB*> attribs;
  // Copied out first, because each deletion below takes an attribute off the live chain that
  // forEach walks.
  Live().forEach([&](AFR_STAMP_ATTRIB* a) { attribs.push_back(a); });
  // A stamp put on two entities is deleted once.
  std::unordered_set<AFR_STAMP*> seen;
  for (AFR_STAMP_ATTRIB* a : attribs) {
    std::vector<AFR_STAMP*> stamps;
    for (AFR_STAMP* s = a->m_first; s && seen.insert(s).second;) {
      // The successor is read before the link is cut, or the walk would end at the first stamp.
      AFR_STAMP* next = s->m_next;
      s->m_next = nullptr;
      stamps.push_back(s);
      s = next;
    }
    for (AFR_STAMP* s : stamps) delete s;
    delete a;
  }
  // A pointer kept here would lead the first stamp of the next pass to a deleted one.
  LastStamp() = nullptr;
}

void afr_remove_stamp_attrib(const MOD_ENT& entity) {
  if (Definition() && afr_find_stamp_attrib(entity))
    (void)MOD_ATTRIB::cleanup_attrib(entity, *Definition());
}

void afr_remove_loop_stamp_attribs(const MOD_BODY& body) {
  MODENT_LIST faces;
  body.all_faces(faces);
  for (int i = 0; i < faces.num_ents(); ++i) {
    MODENT_LIST loops;
    MOD_FACE(faces.get(i)).all_loops(loops);
    for (int k = 0; k < loops.num_ents(); ++k) afr_remove_stamp_attrib(MOD_ENT(loops.get(k)));
  }
}
