/*
 * Ties C++ objects to modeler faces and edges through kernel attributes, so that code holding only
 * an entity tag can get back to a pocket, a machining record or a visible-geometry record. The
 * attribute classes enter themselves in a per-type registry on construction and leave it on
 * destruction, while the Find, Put and Drop templates keep registry and kernel in step. A type
 * needs its kernel definition before anything can be put: some are defined once for the session on
 * a throwaway block, others on the target entity just before use. CFL face attributes own their
 * record; the rest borrow their pointers.
 */
#include "pocket/McPocketAttribs.h"

#include "base/geometry/FRBox.h"
#include "features/CflFeature.h"
#include "features/CflFeatureData.h"
#include "modeler/attributes/LiveAttribs.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"
#include "pocket/FRMcPocketFeature.h"
#include "pocket/view/FRVisibleRecords.h"

namespace {

template <class T>
LiveAttribs<T>& Live() {
  return LiveAttribs<T>::instance();
}

// The object of kind T put on exactly this entity (not one a copied body shares the text
// of), or null.
template <class T>
T* Find(int entity) {
  T* found = Live<T>().on(entity);
  return found && found->GetEntity() == entity ? found : nullptr;
}

// Detaches the object from its entity and deletes it.
template <class T>
void Drop(T* object) {
  if (!object) return;
  // The kernel side goes first because it needs the entity tag stored in the object. Without a
  // definition only the C++ object is deleted, and its destructor takes it out of the registry.
  if (MOD_ATTRIB_DEF* def = Live<T>().definition()) {
    (void)MDLAttrib::RemoveAttrib(MDLEntity(object->GetEntity()), *def);
  }
  delete object;
}

// Returns the attribute on the entity, creating it if there is none. An existing one comes back
// unchanged and args are ignored: if face 42 already points to pocket A, Put(42, B) returns the
// object for A. Callers that care must compare the stored pointer with the one they passed.
template <class T, class... Args>
T* Put(int entity, Args... args) {
  if (entity == 0 || !Live<T>().definition()) return nullptr;
  if (T* old = Find<T>(entity)) return old;
  T* made = new T(entity, *Live<T>().definition(), args...);
  // The constructor has already registered the object, so looking it up by entity shows whether
  // the attribute really took hold there.
  if (Find<T>(entity) != made) {
    // The kernel refused the attribute (a dead tag): nothing could ever find the object.
    delete made;
    return nullptr;
  }
  return made;
}

template <class T>
void DefineOn(const char* name, int entity) {
  Live<T>().define(name, MOD_ENT(entity));
}

// Clears a whole type. The definition has to go last, since the callback needs it to take each
// attribute off its entity.
template <class T>
void RemoveType() {
  Live<T>().deleteObjects([](T* object) {
    if (MOD_ATTRIB_DEF* def = Live<T>().definition()) {
      (void)MDLAttrib::RemoveAttrib(MDLEntity(object->GetEntity()), *def);
    }
  });
  Live<T>().removeDefinition();
}

constexpr const char* kCflFaceName = "KOR_MCPOCKET_CFL_FACE_ATTRIBUTE";
constexpr const char* kEdgeName = "KOR_MCPOCKET_EDGE_ATTRIBUTE";
constexpr const char* kFeatureFaceName = "McPocketFeatureFaceAttrib";
constexpr const char* kSupportFaceName = "McPocketSupportFaceAttrib";
constexpr const char* kVisibleEdgeName = "McPocketVisibleEdgeAttrib";
constexpr const char* kVisibleFaceName = "McPocketVisibleFaceAttrib";

// The pocket's faces that carry its feature-face attribute.
template <class Visit>
void ForEachFeatureFace(FRMcPocketFeature* pocket, bool withBottom, Visit visit) {
  const AFRList<int>* lists[] = {withBottom ? &pocket->m_bottomFaces : nullptr,
                                 &pocket->m_featureFaces, &pocket->m_additionalFaces,
                                 &pocket->m_additionalFaces2};
  for (const AFRList<int>* list : lists) {
    if (!list) continue;
    for (int i = 0; i < list->num_entry(); ++i) {
      if (!visit((*list)[i])) return;
    }
  }
}

}  // namespace

// Takes ownership of record, which may be null for a face that is marked but has no CFL data.
McPocketCflFaceAttribute::McPocketCflFaceAttribute(int face, const MOD_ATTRIB_DEF& definition,
                                                   CflFeature* record)
    : McPocketAttrib(face, definition), m_record(record) {
  Live<McPocketCflFaceAttribute>().add(this);
}

McPocketCflFaceAttribute::~McPocketCflFaceAttribute() {
  // Unregistering before the delete keeps the registry from offering an object whose record is
  // already gone.
  Live<McPocketCflFaceAttribute>().remove(this);
  delete m_record;
}

McPocketEdgeAttribute::McPocketEdgeAttribute(int edge, const MOD_ATTRIB_DEF& definition)
    : McPocketAttrib(edge, definition) {
  Live<McPocketEdgeAttribute>().add(this);
}

McPocketEdgeAttribute::~McPocketEdgeAttribute() { Live<McPocketEdgeAttribute>().remove(this); }

// The pocket is borrowed and not deleted here, so the attribute must be removed before the pocket
// is destroyed; otherwise GetPocketOfFace would return a dangling pointer.
McPocketFeatureFaceAttrib::McPocketFeatureFaceAttrib(int face, const MOD_ATTRIB_DEF& definition,
                                                     FRMcPocketFeature* pocket)
    : McPocketAttrib(face, definition), m_pocket(pocket) {
  Live<McPocketFeatureFaceAttrib>().add(this);
}

McPocketFeatureFaceAttrib::~McPocketFeatureFaceAttrib() {
  Live<McPocketFeatureFaceAttrib>().remove(this);
}

McPocketSupportFaceAttrib::McPocketSupportFaceAttrib(int face, const MOD_ATTRIB_DEF& definition,
                                                     FRMcPocketFeature* pocket)
    : McPocketAttrib(face, definition), m_pocket(pocket) {
  Live<McPocketSupportFaceAttrib>().add(this);
}

McPocketSupportFaceAttrib::~McPocketSupportFaceAttrib() {
  Live<McPocketSupportFaceAttrib>().remove(this);
}

// Several edges can share one record, which is why the attribute does not delete it.
McPocketVisibleEdgeAttrib::McPocketVisibleEdgeAttrib(int edge, const MOD_ATTRIB_DEF& definition,
                                                     FRVisibleEdge* record)
    : McPocketAttrib(edge, definition), m_record(record) {
  Live<McPocketVisibleEdgeAttrib>().add(this);
}

McPocketVisibleEdgeAttrib::~McPocketVisibleEdgeAttrib() {
  Live<McPocketVisibleEdgeAttrib>().remove(this);
}

McPocketVisibleFaceAttrib::McPocketVisibleFaceAttrib(int face, const MOD_ATTRIB_DEF& definition,
                                                     FRVisibleFace* record)
    : McPocketAttrib(face, definition), m_record(record) {
  Live<McPocketVisibleFaceAttrib>().add(this);
}

McPocketVisibleFaceAttrib::~McPocketVisibleFaceAttrib() {
  Live<McPocketVisibleFaceAttrib>().remove(this);
}

// Defining a type needs an existing entity, so a 10 x 10 x 10 block around the origin lends one of
// its faces, even for the edge type, and is deleted afterwards. The CFL and edge Put functions
// never define their type themselves and return null until this has run. The two visible types are
// left out because they are defined when first put.
void McPocketDefineSessionAttribTypes() {
  const FRBox box(FRPosition(-5, -5, -5), FRPosition(5, 5, 5));
  MOD_BODY block = MIL_MODELER::mil_modeler.create_body_from_box(FRZAxis, box);
  const int face = block.face().data();
  DefineOn<McPocketCflFaceAttribute>(kCflFaceName, face);
  DefineOn<McPocketEdgeAttribute>(kEdgeName, face);
  DefineOn<McPocketSupportFaceAttrib>(kSupportFaceName, face);
  DefineOn<McPocketFeatureFaceAttrib>(kFeatureFaceName, face);
  if (!block.isNULL()) (void)block.delete_body();
}

void McPocketRemoveAttribTypes() {
  RemoveType<McPocketCflFaceAttribute>();
  RemoveType<McPocketEdgeAttribute>();
  RemoveType<McPocketFeatureFaceAttrib>();
  RemoveType<McPocketSupportFaceAttrib>();
  RemoveType<McPocketVisibleFaceAttrib>();
  RemoveType<McPocketVisibleEdgeAttrib>();
}

McPocketCflFaceAttribute* FindCflFaceAttribute(int face) {
  return Find<McPocketCflFaceAttribute>(face);
}

McPocketCflFaceAttribute* PutCflFaceAttribute(int face, CflFeature* record) {
  return Put<McPocketCflFaceAttribute>(face, record);
}

void RemoveCflFaceAttribute(int face) { Drop(Find<McPocketCflFaceAttribute>(face)); }

// Hands the records over to attributes on their faces and empties the caller's list. Faces that no
// record names still get an attribute, with a null record, so finding an attribute does not prove
// there is CFL data.
void PutCflFaceAttributes(AFRList<int> faces, AFRList<CflFeature*>& records) {
  AFRList<CflFeature*> unowned;
  for (int i = 0; i < records.num_entry(); ++i) {
    CflFeature* record = records[i];
    if (!record) continue;
    const int face = record->GetFeatureData() ? record->GetFeatureData()->GetFace() : 0;
    McPocketCflFaceAttribute* put = face ? PutCflFaceAttribute(face, record) : nullptr;
    // A record without a face has nowhere to go, and a face keeps the first record it gets. If A
    // and B both name face 7, A is attached, the second Put returns A's attribute, and the
    // mismatch sends B to the unowned list.
    if (!put || put->GetCflFeature() != record) unowned.add(record);
    // Striking the face off leaves in this by-value list only the faces still to be marked with a
    // null record.
    if (face) faces.remove(face);
  }
  records.clear();
  CflDeleteFeatures(unowned);
  for (int i = 0; i < faces.num_entry(); ++i) (void)PutCflFaceAttribute(faces[i], nullptr);
}

// Dropping an attribute also deletes the CFL record it owns, so pointers to records of this body
// are invalid afterwards.
void RemoveCflFaceAttributes(int body) {
  if (body == 0 || !Live<McPocketCflFaceAttribute>().definition()) return;
  MODENT_LIST faces;
  (void)MOD_BODY(body).all_faces(faces);
  for (int i = 0; i < faces.num_ents(); ++i) RemoveCflFaceAttribute(faces.get(i));
}

McPocketEdgeAttribute* FindEdgeAttribute(int edge) { return Find<McPocketEdgeAttribute>(edge); }
McPocketEdgeAttribute* PutEdgeAttribute(int edge) { return Put<McPocketEdgeAttribute>(edge); }
void RemoveEdgeAttribute(int edge) { Drop(Find<McPocketEdgeAttribute>(edge)); }

McPocketFeatureFaceAttrib* FindFeatureFaceAttrib(int face) {
  return Find<McPocketFeatureFaceAttrib>(face);
}

FRMcPocketFeature* GetPocketOfFace(int face) {
  McPocketFeatureFaceAttrib* a = FindFeatureFaceAttrib(face);
  return a ? a->GetFeature() : nullptr;
}

McPocketFeatureFaceAttrib* PutFeatureFaceAttrib(int face, FRMcPocketFeature* pocket) {
  if (face == 0) return nullptr;
  DefineOn<McPocketFeatureFaceAttrib>(kFeatureFaceName, face);
  return Put<McPocketFeatureFaceAttrib>(face, pocket);
}

// The owner check matters when two pockets list the same face: the attribute belongs to whichever
// came first, and the other pocket must not take it away.
void RemoveFeatureFaceAttrib(int face, const FRMcPocketFeature* pocket) {
  McPocketFeatureFaceAttrib* a = FindFeatureFaceAttrib(face);
  if (a && a->GetFeature() == pocket) Drop(a);
}

// Bottom faces are marked for blind pockets only. The result is the attribute of the last face
// visited, or null if there were no faces.
McPocketFeatureFaceAttrib* PutFeatureFaceAttributes(FRMcPocketFeature* pocket) {
  if (!pocket) return nullptr;
  McPocketFeatureFaceAttrib* last = nullptr;
  ForEachFeatureFace(pocket, pocket->m_kind == McPocketKindBlind, [&](int face) {
    last = PutFeatureFaceAttrib(face, pocket);
    // A zero tag ends the walk and leaves the result null. With faces 11, 12, 0, 13, the first two
    // are marked and 13 is never reached.
    return face != 0;
  });
  return last;
}

void PutFeatureFaceAttributes(const AFRList<FRMcPocketFeature*>& pockets) {
  for (int i = 0; i < pockets.num_entry(); ++i) (void)PutFeatureFaceAttributes(pockets[i]);
}

void RemoveFeatureFaceAttributes(FRMcPocketFeature* pocket) {
  if (!pocket || !Live<McPocketFeatureFaceAttrib>().definition()) return;
  // Bottom faces are included whatever the pocket's kind, and a zero tag does not stop this walk,
  // so it covers at least the faces that the put walk could have marked.
  ForEachFeatureFace(pocket, true, [&](int face) {
    RemoveFeatureFaceAttrib(face, pocket);
    return true;
  });
}

McPocketSupportFaceAttrib* FindSupportFaceAttrib(int face) {
  return Find<McPocketSupportFaceAttrib>(face);
}

McPocketSupportFaceAttrib* PutSupportFaceAttrib(int face, FRMcPocketFeature* pocket) {
  if (face == 0) return nullptr;
  DefineOn<McPocketSupportFaceAttrib>(kSupportFaceName, face);
  return Put<McPocketSupportFaceAttrib>(face, pocket);
}

void RemoveSupportFaceAttrib(int face, const FRMcPocketFeature* pocket) {
  McPocketSupportFaceAttrib* a = FindSupportFaceAttrib(face);
  if (a && a->GetFeature() == pocket) Drop(a);
}

McPocketSupportFaceAttrib* PutSupportFaceAttributes(FRMcPocketFeature* pocket) {
  if (!pocket) return nullptr;
  McPocketSupportFaceAttrib* last = nullptr;
  for (int i = 0; i < pocket->m_supportFaces.num_entry(); ++i) {
    const int face = pocket->m_supportFaces[i];
    last = PutSupportFaceAttrib(face, pocket);
    // Same rule as for feature faces: the zero has already set last to null, and later faces stay
    // unmarked.
    if (face == 0) break;
  }
  return last;
}

void RemoveSupportFaceAttributes(FRMcPocketFeature* pocket) {
  if (!pocket || !Live<McPocketSupportFaceAttrib>().definition()) return;
  for (int i = 0; i < pocket->m_supportFaces.num_entry(); ++i) {
    RemoveSupportFaceAttrib(pocket->m_supportFaces[i], pocket);
  }
}

// Works from the pocket's current face lists, so call it while they are still filled; a face taken
// out of them earlier keeps its attribute.
void RemovePocketAttributes(FRMcPocketFeature* pocket) {
  RemoveFeatureFaceAttributes(pocket);
  RemoveSupportFaceAttributes(pocket);
}

McPocketVisibleEdgeAttrib* FindVisibleEdgeAttrib(int edge) {
  return Find<McPocketVisibleEdgeAttrib>(edge);
}

McPocketVisibleFaceAttrib* FindVisibleFaceAttrib(int face) {
  return Find<McPocketVisibleFaceAttrib>(face);
}

void PutVisibleEdgeAttributes(const AFRList<FRVisibleEdge*>& edges) {
  for (int i = 0; i < edges.num_entry(); ++i) {
    FRVisibleEdge* record = edges[i];
    if (!record) continue;
    for (int j = 0; j < record->m_planeEdges.num_entry(); ++j) {
      const int edge = record->m_planeEdges[j];
      // Here a zero tag is merely skipped and the remaining edges are still handled, unlike in the
      // pocket face walks.
      if (edge == 0) continue;
      DefineOn<McPocketVisibleEdgeAttrib>(kVisibleEdgeName, edge);
      (void)Put<McPocketVisibleEdgeAttrib>(edge, record);
    }
  }
}

// Reads the tags from the records, so it must run before they are deleted. There is no owner
// check: an edge's attribute goes even if it points to another record that lists the same edge.
void RemoveVisibleEdgeAttributes(const AFRList<FRVisibleEdge*>& edges) {
  for (int i = 0; i < edges.num_entry(); ++i) {
    if (!edges[i]) continue;
    for (int j = 0; j < edges[i]->m_planeEdges.num_entry(); ++j) {
      Drop(Find<McPocketVisibleEdgeAttrib>(edges[i]->m_planeEdges[j]));
    }
  }
}

void PutVisibleFaceAttributes(const AFRList<FRVisibleFace*>& faces) {
  for (int i = 0; i < faces.num_entry(); ++i) {
    FRVisibleFace* record = faces[i];
    if (!record) continue;
    for (int j = 0; j < record->m_regions.num_entry(); ++j) {
      const int face = record->m_regions[j];
      if (face == 0) continue;
      DefineOn<McPocketVisibleFaceAttrib>(kVisibleFaceName, face);
      (void)Put<McPocketVisibleFaceAttrib>(face, record);
    }
  }
}

// Follows the same rules as the edge version, with the record's regions as the face tags.
void RemoveVisibleFaceAttributes(const AFRList<FRVisibleFace*>& faces) {
  for (int i = 0; i < faces.num_entry(); ++i) {
    if (!faces[i]) continue;
    for (int j = 0; j < faces[i]->m_regions.num_entry(); ++j) {
      Drop(Find<McPocketVisibleFaceAttrib>(faces[i]->m_regions[j]));
    }
  }
}

namespace fr::pocket {
// Sums the registry counts of the six attribute types, including CFL attributes whose record is
// null.
int LivePocketAttribs() {
  return Live<McPocketCflFaceAttribute>().count() + Live<McPocketEdgeAttribute>().count() +
         Live<McPocketFeatureFaceAttrib>().count() + Live<McPocketSupportFaceAttrib>().count() +
         Live<McPocketVisibleEdgeAttrib>().count() + Live<McPocketVisibleFaceAttrib>().count();
}
}  // namespace fr::pocket
