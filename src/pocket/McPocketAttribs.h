#pragma once

// Pocket recognition's bookkeeping on the model: six kinds of attribute that let a later
// stage find what an earlier one decided about a face or an edge. Which blend record a face
// belongs to (owned by the attribute), which pocket owns a face as a wall, floor or
// additional face, which pocket a face supports, and which visibility record of the second
// pipeline a plane-sheet edge or face stands for.
//
// Each kind has one definition. The session (McPocketInitializeSession) defines the first
// four; the feature-face, support-face and visibility kinds are also defined by their first
// put. Without a definition every find answers null and every remove does nothing. The
// objects belong to this module: removing an attribute detaches it and deletes the object
// (and, for the fillet-face kind, the record it holds). An entity of a copied body carries
// its original's attribute text; finds answer only for the entity the object was put on.
//
// A put on an entity that already carries an attribute of the kind returns that one
// unchanged: the first pocket to put one keeps the face. A pocket removes only attributes
// that name itself, so deleting the second pocket of a shared face leaves the first one's.

#include "base/containers/AFRList.h"
#include "modeler/attributes/MDLAttrib.h"
#include "modeler/attributes/MDLAttribDef.h"
#include "modeler/handles/MDLEntity.h"

class CflFeature;
class FRMcPocketFeature;
class FRVisibleEdge;
class FRVisibleFace;

// The base of the six kinds: the entity it was put on.
class McPocketAttrib : public MOD_ATTRIB {
 public:
  McPocketAttrib(int entity, const MOD_ATTRIB_DEF& definition)
      : MOD_ATTRIB(MOD_ENT(entity), definition), m_entity(entity) {}
  McPocketAttrib(const McPocketAttrib&) = delete;
  McPocketAttrib& operator=(const McPocketAttrib&) = delete;
  ~McPocketAttrib() override = default;
  int GetEntity() const { return m_entity; }

 private:
  int m_entity;
};

// "KOR_MCPOCKET_CFL_FACE_ATTRIBUTE": the blend a face belongs to, or null when the face was
// looked at and belongs to none. Owns the record.
class McPocketCflFaceAttribute : public McPocketAttrib {
 public:
  McPocketCflFaceAttribute(int face, const MOD_ATTRIB_DEF& definition, CflFeature* record);
  ~McPocketCflFaceAttribute() override;
  CflFeature* GetCflFeature() const { return m_record; }

 private:
  CflFeature* m_record;
};

// "KOR_MCPOCKET_EDGE_ATTRIBUTE": defined with the session; nothing puts it.
class McPocketEdgeAttribute : public McPocketAttrib {
 public:
  McPocketEdgeAttribute(int edge, const MOD_ATTRIB_DEF& definition);
  ~McPocketEdgeAttribute() override;
};

// "McPocketFeatureFaceAttrib": the pocket whose wall, floor or additional face it is.
class McPocketFeatureFaceAttrib : public McPocketAttrib {
 public:
  McPocketFeatureFaceAttrib(int face, const MOD_ATTRIB_DEF& definition, FRMcPocketFeature* pocket);
  ~McPocketFeatureFaceAttrib() override;
  FRMcPocketFeature* GetFeature() const { return m_pocket; }

 private:
  FRMcPocketFeature* m_pocket;  // not owned
};

// "McPocketSupportFaceAttrib": the pocket the face supports.
class McPocketSupportFaceAttrib : public McPocketAttrib {
 public:
  McPocketSupportFaceAttrib(int face, const MOD_ATTRIB_DEF& definition, FRMcPocketFeature* pocket);
  ~McPocketSupportFaceAttrib() override;
  FRMcPocketFeature* GetFeature() const { return m_pocket; }

 private:
  FRMcPocketFeature* m_pocket;  // not owned
};

// "McPocketVisibleEdgeAttrib": the visible edge a plane-sheet edge stands for.
class McPocketVisibleEdgeAttrib : public McPocketAttrib {
 public:
  McPocketVisibleEdgeAttrib(int edge, const MOD_ATTRIB_DEF& definition, FRVisibleEdge* record);
  ~McPocketVisibleEdgeAttrib() override;
  FRVisibleEdge* GetVisibleEdge() const { return m_record; }

 private:
  FRVisibleEdge* m_record;  // not owned
};

// "McPocketVisibleFaceAttrib": the visible face a plane-sheet region belongs to.
class McPocketVisibleFaceAttrib : public McPocketAttrib {
 public:
  McPocketVisibleFaceAttrib(int face, const MOD_ATTRIB_DEF& definition, FRVisibleFace* record);
  ~McPocketVisibleFaceAttrib() override;
  FRVisibleFace* GetVisibleFace() const { return m_record; }

 private:
  FRVisibleFace* m_record;  // not owned
};

// The session's definitions: fillet-face, edge, support-face and feature-face, made on a
// face of a temporary block (each only when not defined yet).
void McPocketDefineSessionAttribTypes();
// Every attribute of the six kinds still alive is detached and deleted, then the
// definitions go, in the order fillet-face, edge, feature-face, support-face, visible-face,
// visible-edge.
void McPocketRemoveAttribTypes();

// Fillet-face. The put does not define the type: it relies on the session.
McPocketCflFaceAttribute* FindCflFaceAttribute(int face);
McPocketCflFaceAttribute* PutCflFaceAttribute(int face, CflFeature* record);
void RemoveCflFaceAttribute(int face);
// First each record on the face its data names (taken out of faces), then an attribute
// holding no record on every face left. The attributes take the records over: a record
// that finds its face already holding an attribute (or no face) is deleted, and the list is
// emptied.
void PutCflFaceAttributes(AFRList<int> faces, AFRList<CflFeature*>& records);
// From every face of the body, deleting the records they hold.
void RemoveCflFaceAttributes(int body);

// Edge kind.
McPocketEdgeAttribute* FindEdgeAttribute(int edge);
McPocketEdgeAttribute* PutEdgeAttribute(int edge);
void RemoveEdgeAttribute(int edge);

// Feature-face.
McPocketFeatureFaceAttrib* FindFeatureFaceAttrib(int face);
// The pocket named on the face, or null.
FRMcPocketFeature* GetPocketOfFace(int face);
McPocketFeatureFaceAttrib* PutFeatureFaceAttrib(int face, FRMcPocketFeature* pocket);
// Removes the face's attribute only when it names the pocket.
void RemoveFeatureFaceAttrib(int face, const FRMcPocketFeature* pocket);
// The bottom faces (kind 1 only), the feature faces and both additional lists, in this
// order: the last attribute handled, null when a face is 0 (the rest are skipped).
McPocketFeatureFaceAttrib* PutFeatureFaceAttributes(FRMcPocketFeature* pocket);
void PutFeatureFaceAttributes(const AFRList<FRMcPocketFeature*>& pockets);
void RemoveFeatureFaceAttributes(FRMcPocketFeature* pocket);

// Support-face.
McPocketSupportFaceAttrib* FindSupportFaceAttrib(int face);
McPocketSupportFaceAttrib* PutSupportFaceAttrib(int face, FRMcPocketFeature* pocket);
void RemoveSupportFaceAttrib(int face, const FRMcPocketFeature* pocket);
McPocketSupportFaceAttrib* PutSupportFaceAttributes(FRMcPocketFeature* pocket);
void RemoveSupportFaceAttributes(FRMcPocketFeature* pocket);
// Both removals.
void RemovePocketAttributes(FRMcPocketFeature* pocket);

// Visibility kinds, on the plane-sheet edges and regions of the records.
McPocketVisibleEdgeAttrib* FindVisibleEdgeAttrib(int edge);
McPocketVisibleFaceAttrib* FindVisibleFaceAttrib(int face);
void PutVisibleEdgeAttributes(const AFRList<FRVisibleEdge*>& edges);
void RemoveVisibleEdgeAttributes(const AFRList<FRVisibleEdge*>& edges);
void PutVisibleFaceAttributes(const AFRList<FRVisibleFace*>& faces);
void RemoveVisibleFaceAttributes(const AFRList<FRVisibleFace*>& faces);

namespace fr::pocket {
// The number of live attribute objects of the six kinds together; for tests.
int LivePocketAttribs();
}  // namespace fr::pocket
