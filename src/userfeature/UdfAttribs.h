#pragma once

// The bookkeeping user-defined feature recognition keeps on the model as attribute objects
// (modeler/attributes/MDLAttrib.h), under six definitions that exist while the UDF session
// is open (UdfSession.h):
// - the part link (UDF_LNK_PARTLINK_ATTRIB): every face and edge of a body names itself, so
//   that after the kernel copies the body each face and edge of the copy names its source;
// - the feature mark ("KOR_UDFFEATURE_ATTRIBUTE"): the faces a user selected, found again
//   on a copy;
// - the entity id (UDF_ENTITY_ID_ATTRIB): a face's node id while a graph is built;
// - a template's name and options on a body, a named clue face, a template face.
// A copied body's entities name the same objects as the original's. An object is found only
// while it lives and its definition exists; outside the session every find answers null and
// every attach does nothing. Objects left when the session closes are deleted with their
// definitions. Single caller thread.

#include "modeler/attributes/MDLAttrib.h"
#include "modeler/attributes/MDLAttribDef.h"
#include "modeler/handles/MDLEntity.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "userfeature/UdfTemplateOptions.h"

#include <memory>
#include <string>

// Part link: the face (or edge) the entity carrying it was linked to.
class UDF_LNK_PARTLINK_ATTRIB : public MOD_ATTRIB {
 public:
  UDF_LNK_PARTLINK_ATTRIB(const MOD_ENT& entity, const MOD_ATTRIB_DEF& definition);
  UDF_LNK_PARTLINK_ATTRIB(const UDF_LNK_PARTLINK_ATTRIB&) = delete;
  UDF_LNK_PARTLINK_ATTRIB& operator=(const UDF_LNK_PARTLINK_ATTRIB&) = delete;
  ~UDF_LNK_PARTLINK_ATTRIB() override;

  MOD_FACE face;
  MOD_EDGE edge;
  // The entity the object was attached to.
  int owner = 0;
};

// Feature mark: kind 3 plain, 1 on a face, 0 on an edge.
class UdfAttribute : public MOD_ATTRIB {
 public:
  UdfAttribute(const MOD_ENT& entity, const MOD_ATTRIB_DEF& definition, int kind = 3);
  UdfAttribute(const UdfAttribute&) = delete;
  UdfAttribute& operator=(const UdfAttribute&) = delete;
  ~UdfAttribute() override;

  int GetKind() const { return m_kind; }
  void SetKind(int kind) { m_kind = kind; }
  int GetNumber() const { return m_number; }
  void SetNumber(int number) { m_number = number; }
  // An owned object; null as constructed.
  UdfAttribute* GetPart() const { return m_part.get(); }
  void SetPart(std::unique_ptr<UdfAttribute> part) { m_part = std::move(part); }
  int owner = 0;

 private:
  std::unique_ptr<UdfAttribute> m_part;
  int m_kind;
  int m_number = -1;
};

class UdfFaceAttribute : public UdfAttribute {
 public:
  UdfFaceAttribute(const MOD_ENT& entity, const MOD_ATTRIB_DEF& definition, int value = 0)
      : UdfAttribute(entity, definition, 1), m_value(value) {}
  int GetValue() const { return m_value; }
  void SetValue(int value) { m_value = value; }

 private:
  int m_value;
};

class UdfEdgeAttribute : public UdfAttribute {
 public:
  UdfEdgeAttribute(const MOD_ENT& entity, const MOD_ATTRIB_DEF& definition, int value = 0)
      : UdfAttribute(entity, definition, 0), m_value(value) {}
  int GetValue() const { return m_value; }
  void SetValue(int value) { m_value = value; }

 private:
  int m_value;
};

class UdfEntityIdAttrib : public MOD_ATTRIB {
 public:
  UdfEntityIdAttrib(const MOD_ENT& entity, const MOD_ATTRIB_DEF& definition);
  UdfEntityIdAttrib(const UdfEntityIdAttrib&) = delete;
  UdfEntityIdAttrib& operator=(const UdfEntityIdAttrib&) = delete;
  ~UdfEntityIdAttrib() override;

  int id = -1;
  int owner = 0;
};

class UdfTemplateNameAttrib : public MOD_ATTRIB {
 public:
  UdfTemplateNameAttrib(const MOD_ENT& entity, const MOD_ATTRIB_DEF& definition);
  UdfTemplateNameAttrib(const UdfTemplateNameAttrib&) = delete;
  UdfTemplateNameAttrib& operator=(const UdfTemplateNameAttrib&) = delete;
  ~UdfTemplateNameAttrib() override;

  std::string name;
  UdfTemplateOptions options;
  int owner = 0;
};

class UdfTemplateClueFaceAttrib : public MOD_ATTRIB {
 public:
  UdfTemplateClueFaceAttrib(const MOD_ENT& entity, const MOD_ATTRIB_DEF& definition);
  UdfTemplateClueFaceAttrib(const UdfTemplateClueFaceAttrib&) = delete;
  UdfTemplateClueFaceAttrib& operator=(const UdfTemplateClueFaceAttrib&) = delete;
  ~UdfTemplateClueFaceAttrib() override;

  std::string name;
  int owner = 0;
};

class UdfTemplateFaceAttrib : public MOD_ATTRIB {
 public:
  UdfTemplateFaceAttrib(const MOD_ENT& entity, const MOD_ATTRIB_DEF& definition);
  UdfTemplateFaceAttrib(const UdfTemplateFaceAttrib&) = delete;
  UdfTemplateFaceAttrib& operator=(const UdfTemplateFaceAttrib&) = delete;
  ~UdfTemplateFaceAttrib() override;

  int owner = 0;
};

// Definitions: each define makes its definition (prefix + name) when there is none; each
// release deletes the definition object, and the objects of its kind still alive, taken off
// their entities (the kernel definition stays).
void UdfDefinePartLinkAttrib(const MOD_ENT& entity);
void UdfReleasePartLinkAttrib();
void UdfDefineFeatureAttrib(const MOD_ENT& entity);
void UdfReleaseFeatureAttrib();
void UdfDefineEntityIdAttrib(const MOD_ENT& entity);
void UdfReleaseEntityIdAttrib();
void UdfDefineTemplateNameAttrib(const MOD_ENT& entity);
void UdfReleaseTemplateNameAttrib();
void UdfDefineTemplateClueFaceAttrib(const MOD_ENT& entity);
void UdfReleaseTemplateClueFaceAttrib();
void UdfDefineTemplateFaceAttrib(const MOD_ENT& entity);
void UdfReleaseTemplateFaceAttrib();
// The definition objects; null outside the session.
MOD_ATTRIB_DEF* UdfPartLinkAttribDef();
MOD_ATTRIB_DEF* UdfFeatureAttribDef();
MOD_ATTRIB_DEF* UdfEntityIdAttribDef();
MOD_ATTRIB_DEF* UdfTemplateNameAttribDef();
MOD_ATTRIB_DEF* UdfTemplateClueFaceAttribDef();
MOD_ATTRIB_DEF* UdfTemplateFaceAttribDef();

// Part links.
void UdfLinkFace(const MOD_FACE& face, const MOD_FACE& linked);
void UdfLinkEdge(const MOD_EDGE& edge, const MOD_EDGE& linked);
// The face (edge) the entity's link names; null without one.
MOD_FACE UdfLinkedFace(const MOD_FACE& face);
MOD_EDGE UdfLinkedEdge(const MOD_EDGE& edge);
// A kernel copy of the body whose faces and edges link to their sources; the source keeps
// no link attribute.
MOD_BODY UdfCopyBodyWithPartLinks(const MOD_BODY& body);
// The first face (edge) of the body, in its order, linked to the given one; null when none.
MOD_FACE UdfFindLinkedCopyFace(const MOD_BODY& body, const MOD_FACE& face);
MOD_EDGE UdfFindLinkedCopyEdge(const MOD_BODY& body, const MOD_EDGE& edge);
// Take the link off and delete its object.
void UdfUnlinkFace(const MOD_FACE& face);
void UdfUnlinkEdge(const MOD_EDGE& edge);
void UdfUnlinkBody(const MOD_BODY& body);
// Take the link attributes off every face and edge, the objects left alive.
void UdfStripPartLinks(const MOD_BODY& body);
// 1 when a link attribute was taken off (the object is left alive).
int UdfDetachFaceLink(const MOD_FACE& face);
int UdfDetachEdgeLink(const MOD_EDGE& edge);
int UdfDetachCoedgeLink(const MOD_COEDGE& coedge);
// Deletes every link object still alive, newest first; their number.
int UdfDeletePartLinks();

// Feature marks.
UdfAttribute* UdfFindFeatureAttrib(const MOD_ENT& entity);
UdfFaceAttribute* UdfAttachFaceFeatureAttrib(int face);
UdfEdgeAttribute* UdfAttachEdgeFeatureAttrib(int edge);
void UdfRemoveFeatureAttrib(const MOD_ENT& entity);
void UdfRemoveFeatureAttribs(const MOD_BODY& body);
// Takes off the marks whose object is gone (deleted through another entity naming it).
void UdfRemoveStaleFeatureAttribs(const MOD_BODY& body);

// Entity ids.
UdfEntityIdAttrib* UdfFindEntityIdAttrib(const MOD_ENT& entity);
UdfEntityIdAttrib* UdfAttachEntityIdAttrib(const MOD_ENT& entity, int id);
// The existing object unchanged, else a new one holding the id.
UdfEntityIdAttrib* UdfFindOrAttachEntityIdAttrib(const MOD_ENT& entity, int id);
void UdfRemoveEntityIdAttrib(const MOD_ENT& entity);
// The entity's id; -1 without one.
int UdfEntityId(const MOD_ENT& entity);

// Template attributes: the name on the first face of the body given by its tag. Remove
// takes the attribute off and deletes its object, which nothing could reach any more.
UdfTemplateNameAttrib* UdfFindTemplateNameAttrib(int body);
UdfTemplateNameAttrib* UdfAttachTemplateNameAttrib(int body, const char* name,
                                                   const UdfTemplateOptions& options);
void UdfRemoveTemplateNameAttrib(int body);
UdfTemplateNameAttrib* UdfFindOrAttachTemplateNameAttrib(int body, const char* name,
                                                         const UdfTemplateOptions& options);
UdfTemplateClueFaceAttrib* UdfFindTemplateClueFaceAttrib(int face);
UdfTemplateClueFaceAttrib* UdfAttachTemplateClueFaceAttrib(int face, const char* name);
void UdfRemoveTemplateClueFaceAttrib(int face);
UdfTemplateClueFaceAttrib* UdfFindOrAttachTemplateClueFaceAttrib(int face, const char* name);
UdfTemplateFaceAttrib* UdfFindTemplateFaceAttrib(int face);
UdfTemplateFaceAttrib* UdfAttachTemplateFaceAttrib(int face);
void UdfRemoveTemplateFaceAttrib(int face);
UdfTemplateFaceAttrib* UdfFindOrAttachTemplateFaceAttrib(int face);
