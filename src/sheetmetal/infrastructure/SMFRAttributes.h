#pragma once

// The sheet-metal face attributes besides "SMFR_ATTRIBUTE": attribute objects registered on
// faces under their named definitions.
// - SMFRFeatureListAttribute, "SMFR_LIST_ATTRIBUTE": the record lists (bend-sequence
//   branches) that run through a face;
// - SMFRFlangeFaceAttribute, "KOR_SMFR_FLANGE_FACE_ATTRIBUTE": one int per face for the hem
//   recogniser;
// - SMFRPartLinkAttribute, "SMFR_PARTLINK_ATTRIBUTE": a link from a face to another face,
//   to work on a copy of a body and map its faces back;
// - SMFRPrePropagAttrib, "SMFR_PRE_PROPAG_ATTRIB": the records a face belongs to before
//   propagation.
// Every operation tolerates a missing definition: finds answer null, attaches leave no
// object behind, detaches do nothing. Removing a definition takes the objects still on faces
// off them and deletes them (the part link's stashed definitions excepted). Single caller
// thread.

#include "base/containers/AFRList.h"
#include "modeler/attributes/MDLAttrib.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"

class SMFRFeatureData;

class SMFRFeatureListAttribute : public MOD_ATTRIB {
 public:
  SMFRFeatureListAttribute(const MOD_ENT& entity, const MOD_ATTRIB_DEF& definition);
  SMFRFeatureListAttribute(const SMFRFeatureListAttribute&) = delete;
  SMFRFeatureListAttribute& operator=(const SMFRFeatureListAttribute&) = delete;
  ~SMFRFeatureListAttribute() override;

  static void DefineAttribute(const MOD_ENT& sample);
  static void RemoveAttributeDefinition();
  static SMFRFeatureListAttribute* Find(const MOD_FACE& face);

  // For every record of every list, the list is attached to the faces of the record's top
  // and bottom entities.
  static void AttachLists(const AFRList<AFRList<SMFRFeatureData*>*>& lists);
  static void AttachList(SMFRFeatureData* feature, AFRList<SMFRFeatureData*>* list);
  // The reverse; a face's attribute goes when it holds no list. Answers the number of lists.
  static int DetachLists(const AFRList<AFRList<SMFRFeatureData*>*>& lists);
  static void DetachList(SMFRFeatureData* feature, AFRList<SMFRFeatureData*>* list);

  void AddList(AFRList<SMFRFeatureData*>* list);
  void RemoveList(AFRList<SMFRFeatureData*>* list);
  void GetFeatures(AFRList<AFRList<SMFRFeatureData*>*>& lists) const { lists = m_lists; }

  int Face() const { return m_face; }

 private:
  AFRList<AFRList<SMFRFeatureData*>*> m_lists;
  int m_face;
};

class SMFRFlangeFaceAttribute : public MOD_ATTRIB {
 public:
  SMFRFlangeFaceAttribute(const MOD_ENT& entity, const MOD_ATTRIB_DEF& definition);
  SMFRFlangeFaceAttribute(const SMFRFlangeFaceAttribute&) = delete;
  SMFRFlangeFaceAttribute& operator=(const SMFRFlangeFaceAttribute&) = delete;
  ~SMFRFlangeFaceAttribute() override;

  static void DefineAttribute(const MOD_ENT& sample);
  static void RemoveAttributeDefinition();
  static SMFRFlangeFaceAttribute* Find(const MOD_FACE& face);

  // Replaces any attribute of the face by a new one holding the value; null when none could
  // be made.
  static SMFRFlangeFaceAttribute* SetOnFace(const MOD_FACE& face, int value);
  static void SetOnFaces(const AFRList<int>& faces, int value);
  static void RemoveFromFace(const MOD_FACE& face);
  static void RemoveFromFaces(const AFRList<int>& faces);
  // The value of the face's attribute; 0 without one.
  static int GetValue(const MOD_FACE& face);

  void SetValue(int value) { m_value = value; }
  int GetValue() const { return m_value; }

  int Face() const { return m_face; }

 private:
  int m_value = 0;
  int m_face;
};

class SMFRPartLinkAttribute : public MOD_ATTRIB {
 public:
  SMFRPartLinkAttribute(const MOD_ENT& entity, const MOD_ATTRIB_DEF& definition,
                        const MOD_FACE& linkedFace);
  SMFRPartLinkAttribute(const SMFRPartLinkAttribute&) = delete;
  SMFRPartLinkAttribute& operator=(const SMFRPartLinkAttribute&) = delete;
  ~SMFRPartLinkAttribute() override;

  static void DefineAttribute(const MOD_ENT& sample);
  static void RemoveAttributeDefinition();
  static SMFRPartLinkAttribute* Find(const MOD_FACE& face);

  // A new attribute on the face linking it to the other face; null when none could be made.
  static SMFRPartLinkAttribute* AttachLink(const MOD_FACE& face, const MOD_FACE& linkedFace);
  // The linked face of the face's attribute; a null handle without one.
  static MOD_FACE GetLinkOfFace(const MOD_FACE& face);
  // Links every face of the body to itself and copies the body: the copy's faces carry the
  // links and so map back to the faces they were copied from. When the copy cannot be made,
  // the links come off the body again and the answer is a null handle.
  static MOD_BODY CopyBodyWithLinks(const MOD_BODY& body);
  // As CopyBodyWithLinks, but of the piece of the body inside the box when the box leaves some
  // of the body out: work on a piece costs in proportion to the piece, not to the body. Each
  // face of whole must lie in the piece as one face with all its edges, and each face of
  // reached at least in part; when the cut fails or does not keep them so, the answer is a
  // copy of the whole body. The body's faces left out of the piece lose their links again.
  static MOD_BODY CopyPieceWithLinks(const MOD_BODY& body, const AFRList<int>& whole,
                                     const AFRList<int>& reached, const FRBox& box);
  // The linked faces of the faces, each once (a face without a link adds tag 0 once).
  static AFRList<int> MapFaces(const AFRList<int>& faces);
  // The faces whose linked faces are in given, in the order of their linked faces there.
  static AFRList<int> MapLinkedFaces(const AFRList<int>& faces, const AFRList<int>& given);
  // Takes the link off the face and off the face it links to, and deletes the object.
  static void RemoveLinkPair(const MOD_FACE& face);
  // Takes the link off the face only: 1 when one was removed.
  static int RemoveLink(const MOD_FACE& face);
  // RemoveLinkPair for every linked face of the body.
  static void RemoveFromBody(const MOD_BODY& body);
  // Sets the current definition aside (none is current afterwards) / deletes the current one
  // and makes the last one set aside current again.
  static void StashDefinition();
  static void RestoreDefinition();

  MOD_FACE GetLinkedFace() const { return m_linkedFace; }
  int Face() const { return m_face; }

 private:
  MOD_FACE m_linkedFace;
  // Always a null handle: faces are the only entities linked.
  MOD_EDGE m_linkedEdge;
  int m_face;
};

class SMFRPrePropagAttrib : public MOD_ATTRIB {
 public:
  SMFRPrePropagAttrib(const MOD_ENT& entity, const MOD_ATTRIB_DEF& definition);
  SMFRPrePropagAttrib(const SMFRPrePropagAttrib&) = delete;
  SMFRPrePropagAttrib& operator=(const SMFRPrePropagAttrib&) = delete;
  ~SMFRPrePropagAttrib() override;

  // The new definition object; null when one existed.
  static MOD_ATTRIB_DEF* DefineAttribute(const MOD_ENT& sample);
  static void RemoveAttributeDefinition();
  static SMFRPrePropagAttrib* Find(const MOD_FACE& face);

  static void AttachToFeatureFaces(const AFRList<SMFRFeatureData*>& features);
  // The faces of the top entities, then of the bottom entities.
  static void AttachToFeature(SMFRFeatureData* feature);
  static SMFRPrePropagAttrib* AttachToFace(const MOD_FACE& face, SMFRFeatureData* feature);
  static void DetachFromFeatureFaces(const AFRList<SMFRFeatureData*>& features);
  static void DetachFromFeature(SMFRFeatureData* feature);
  static void DetachFromFace(const MOD_FACE& face, SMFRFeatureData* feature);

  void AddFeature(SMFRFeatureData* feature);
  void RemoveFeature(SMFRFeatureData* feature);
  void GetFeatures(AFRList<SMFRFeatureData*>& features) const { features = m_features; }

  int Face() const { return m_face; }

 private:
  AFRList<SMFRFeatureData*> m_features;
  int m_face;
};
