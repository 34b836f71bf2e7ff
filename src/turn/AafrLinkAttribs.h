#pragma once

// Face links: attribute objects that tie one face to another, one face to one face. The part
// link ties a face of a copied body to the face it was copied from; the HCS link ties a face
// of the groove recogniser's working body to the working-copy face it stands for. A body
// copied by the modeler carries the same link objects on its copied faces, which is how a
// copy finds its way back.
//
// Each kind has one process-wide definition slot, filled on first definition under the
// attribute prefix of that moment ("KORL_AAFR_LNK_PARTLINK_ATTRIB" and
// "KORL_AAFR_LNK_HCSLINK_ATTRIB" after the prefix). A nested run (the outer revolve profile
// builder inside a turning run) saves the current part-link definition, defines its own and
// restores the saved one afterwards. Link objects are the library's: deleting a link, or
// removing or replacing the definition they were made under, deletes them. Single caller
// thread, unguarded.

#include "modeler/attributes/MDLAttrib.h"
#include "modeler/handles/MDLEntity.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"

class MOD_ATTRIB_DEF;

// What both link kinds hold: the linked face, an entity handle that stays empty, and where
// the object was attached (owner face and the definition object it was made under).
class AafrFaceLinkAttrib : public MOD_ATTRIB {
 public:
  AafrFaceLinkAttrib(const AafrFaceLinkAttrib&) = delete;
  AafrFaceLinkAttrib& operator=(const AafrFaceLinkAttrib&) = delete;

  const MOD_FACE& GetLinkedFace() const { return m_linkedFace; }
  int GetOwner() const { return m_owner; }
  const MOD_ATTRIB_DEF* GetDefinition() const { return m_definition; }

 protected:
  AafrFaceLinkAttrib(const MOD_FACE& face, const MOD_ATTRIB_DEF& definition,
                     const MOD_FACE& linkedFace);

 private:
  MOD_FACE m_linkedFace;
  MOD_ENT m_second;
  int m_owner;
  const MOD_ATTRIB_DEF* m_definition;
};

class AAFR_LNK_HCSLINK_ATTRIB final : public AafrFaceLinkAttrib {
 public:
  AAFR_LNK_HCSLINK_ATTRIB(const MOD_FACE& face, const MOD_ATTRIB_DEF& definition,
                          const MOD_FACE& linkedFace);
  ~AAFR_LNK_HCSLINK_ATTRIB() override;
};

class AAFR_LNK_PARTLINK_ATTRIB final : public AafrFaceLinkAttrib {
 public:
  AAFR_LNK_PARTLINK_ATTRIB(const MOD_FACE& face, const MOD_ATTRIB_DEF& definition,
                           const MOD_FACE& linkedFace);
  ~AAFR_LNK_PARTLINK_ATTRIB() override;
};

// ---- HCS links ----

// Defines the kind when its slot is empty (the entity is the kernel's sample; not read).
void DefineHcsLinkAttribute(const MOD_ENT& sample);
// Deletes the link objects made under the definition, then the definition object; the slot
// becomes empty. Nothing when it is empty.
void RemoveHcsLinkAttribute();
// A new link on the face; nothing without a definition or for an empty face.
void SetHcsLink(const MOD_FACE& face, const MOD_FACE& linkedFace);
// The linked face of the face's link; an empty handle when it carries none.
MOD_FACE GetHcsLink(const MOD_FACE& face);
// Takes the link off the face and deletes the object (the other faces naming it then find
// no link).
void DeleteHcsLink(const MOD_FACE& face);
// Takes the link off the face; the object stays for the other faces that carry it.
void DetachHcsLink(const MOD_FACE& face);
void DeleteHcsLinks(const MOD_BODY& body);

// ---- Part links ----

void DefinePartLinkAttribute(const MOD_ENT& sample);
void RemovePartLinkAttribute();
void SetPartLink(const MOD_FACE& face, const MOD_FACE& linkedFace);
MOD_FACE GetPartLink(const MOD_FACE& face);
void DeletePartLink(const MOD_FACE& face);
void DetachPartLink(const MOD_FACE& face);
void DeletePartLinks(const MOD_BODY& body);
// Links every face of the body to itself and copies the body: each face of the copy links to
// the face it was copied from. The body's faces keep their links. An empty handle when the
// copy failed.
MOD_BODY CopyBodyWithPartLinks(const MOD_BODY& body);
// Puts the current part-link definition on a stack and empties the slot, so that the next
// definition is a new one (under the prefix of that moment).
void SavePartLinkDefinition();
// Deletes the current part-link definition (and the links made under it) and takes the last
// saved one back; the slot is empty when nothing was saved.
void RestorePartLinkDefinition();
// The definition in the slot; null when empty.
const MOD_ATTRIB_DEF* GetPartLinkDefinition();
const MOD_ATTRIB_DEF* GetHcsLinkDefinition();

// ---- The forms the mill-turn builders use ----

// DefinePartLinkAttribute.
void TfrDefinePartLinkAttrib(const MOD_ENT& entity);
// SavePartLinkDefinition / RestorePartLinkDefinition.
void TfrPushPartLinkDefinition();
void TfrPopPartLinkDefinition();
// A copy of the body each of whose faces links to its source face; unlike
// CopyBodyWithPartLinks the source faces carry no links afterwards (the objects stay, the
// copy's faces name them). out is empty when the copy failed.
void TfrCopyBodyWithPartLinks(MOD_BODY& out, const MOD_BODY& body);
// GetPartLink.
MOD_FACE TfrGetPartLinkFace(const MOD_FACE& face);
// DeletePartLinks.
void TfrRemovePartLinks(const MOD_BODY& body);
