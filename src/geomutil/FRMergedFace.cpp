/*
 * Groups neighbouring faces of the same geometry into one logical face and, when asked, sews
 * copies of them into a single real face. Creating a group grows it from a seed and then links
 * each member to it through an attribute, and later lookups of a member find the group by that
 * link. The live attributes are kept in one shared registry, which needs an open session before
 * groups can be made. The sheet body, its face and the edge map are built together on the first
 * request and dropped together.
 */
#include "geomutil/FRMergedFace.h"

#include "geomutil/detail/SheetSimplify.h"
#include "modeler/attributes/LiveAttribs.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/topology/MDLEdge.h"

namespace {

LiveAttribs<FRMergedFaceAttribute>& MergedFaceAttribs() { return LiveAttribs<FRMergedFaceAttribute>::instance(); }

// The face's entry is removed before the object is deleted, so the face does not keep a reference
// to a dead attribute. Without a definition there is nothing to remove by, and only the object
// goes.
void DeleteAttribute(int face, FRMergedFaceAttribute* attribute) {
  if (const MOD_ATTRIB_DEF* def = MergedFaceAttribs().definition())
    (void)MDLAttrib::RemoveAttrib(MDLEntity(face), *def);
  delete attribute;
}

}  // namespace

// ---- Attributes and session ----

FRMergedFaceAttribute::FRMergedFaceAttribute(const MOD_ENT& entity,
                                             const MOD_ATTRIB_DEF& definition)
    : MOD_ATTRIB(entity, definition) {
  // The constructor and destructor keep the registry in step with the objects alive, and closing
  // the session relies on this to delete those still left.
  MergedFaceAttribs().add(this);
}

FRMergedFaceAttribute::~FRMergedFaceAttribute() {
  m_merged = nullptr;
  MergedFaceAttribs().remove(this);
}

void InitializeFRMergedFaceSession(MOD_ENT entity) {
  MergedFaceAttribs().define("FRMERGED_FACE_ATTRIBUTE", entity);
}

// Objects left on faces would point at merged faces their owners have deleted.
void TerminateFRMergedFaceSession() { MergedFaceAttribs().deleteAll(); }

FRMergedFaceAttribute* FindFRMergedFaceAttribute(int face) { return MergedFaceAttribs().on(face); }

FRMergedFaceAttribute* AttachFRMergedFaceAttribute(int face) {
  // Attaching twice gives the same attribute, so a face carries one link and a later group
  // overwrites it.
  if (FRMergedFaceAttribute* found = FindFRMergedFaceAttribute(face)) return found;
  return MergedFaceAttribs().attach(MOD_ENT(face));
}

void DetachFRMergedFaceAttribute(int face) {
  if (FRMergedFaceAttribute* found = FindFRMergedFaceAttribute(face)) DeleteAttribute(face, found);
}

void DetachFRMergedFaceAttributes(const AFRList<int>& faces) {
  for (int i = 0; i < faces.num_entry(); ++i) DetachFRMergedFaceAttribute(faces[i]);
}

FRMergedFace* GetCreatedMergedFace(int& face) {
  const FRMergedFaceAttribute* attribute = FindFRMergedFaceAttribute(face);
  return attribute ? attribute->GetMergedFaceObject() : nullptr;
}

FRMergedFace* CreateMergedFace(int& face) {
  if (FRMergedFace* existing = GetCreatedMergedFace(face)) return existing;
  // Without a definition the members could not be linked, and each would start a group of its own,
  // so no group is made.
  if (!MergedFaceAttribs().definition() || face == 0) return nullptr;
  return new FRMergedFace(MOD_FACE(face));
}

void GetMergedFaces(const AFRList<int>& faces, AFRList<FRMergedFace*>& merged) {
  for (int i = 0; i < faces.num_entry(); ++i) {
    int face = faces[i];
    // Creating a group links all its members, so later members find it again and add drops the
    // repeat. For strips A and B on one plane and an unrelated C, the list gains two entries, not
    // three.
    if (FRMergedFace* m = CreateMergedFace(face)) (void)merged.add(m);
  }
}

void DeleteMergedFaces(AFRList<FRMergedFace*>& merged) {
  // Each group must be in the list only once, since every entry is deleted. The destructors unlink
  // the faces.
  for (int i = 0; i < merged.num_entry(); ++i) delete merged[i];
  merged.clear();
}

void GetConstituentFaces(const AFRList<FRMergedFace*>& merged, AFRList<int>& faces) {
  for (int i = 0; i < merged.num_entry(); ++i) {
    if (!merged[i]) continue;
    AFRList<int> own;
    merged[i]->GetConstituentFaces(own);
    (void)faces.add(own);
  }
}

void GetRepresentativeFaces(const AFRList<FRMergedFace*>& merged, AFRList<int>& faces) {
  for (int i = 0; i < merged.num_entry(); ++i) {
    if (!merged[i]) continue;
    AFRList<int> own;
    merged[i]->GetConstituentFaces(own);
    // The seed is the first face collected, so entry 0 stands for the group.
    if (own.num_entry() > 0) faces.push(own[0]);
  }
}

// ---- Merged faces ----

FRMergedFace::FRMergedFace(MOD_FACE seed) {
  // The members must be collected first, because the linking step walks m_faces.
  CollectSimilarFaces(seed);
  AttachMergedFaceAsAttribute(m_faces);
}

// Only the members are copied. The sheet has a single owner, and sharing it would have both
// destructors delete the same body.
FRMergedFace::FRMergedFace(const FRMergedFace& other) : m_faces(other.m_faces) {}

FRMergedFace& FRMergedFace::operator=(const FRMergedFace& other) {
  if (this == &other) return *this;
  // The built sheet belongs to the old members, so it is dropped and the next request builds one
  // from the new faces.
  DeleteSheet();
  m_faces = other.m_faces;
  return *this;
}

FRMergedFace::~FRMergedFace() {
  // Only the faces still linked here: a face a later group took over keeps its new link.
  for (int i = 0; i < m_faces.num_entry(); ++i) {
    FRMergedFaceAttribute* attribute = FindFRMergedFaceAttribute(m_faces[i]);
    // A copy shares the member faces but not their links, so this test also keeps a dying copy
    // from cutting the original's links.
    if (attribute && attribute->GetMergedFaceObject() == this)
      DeleteAttribute(m_faces[i], attribute);
  }
  m_faces.clear();
  DeleteSheet();
}

// The sheet, its face, the edge map and the built flag are reset as one, since the face and the
// map's keys belong to the deleted body.
void FRMergedFace::DeleteSheet() {
  if (!m_sheet.isNULL()) (void)m_sheet.delete_body();
  m_sheet = MOD_BODY();
  m_mergedFace = 0;
  m_edgeMap.RemoveAll();
  m_built = 0;
}

void FRMergedFace::GetConstituentFaces(AFRList<int>& faces) const { faces.push(m_faces); }

void FRMergedFace::GetAdjacentExternalFaces(const MOD_FACE& face, AFRList<int>& faces) const {
  // Only the outer list is used, so a face lying in a hole of this one does not count as adjacent.
  MODENT_LIST all, outer;
  (void)face.get_adjacent_faces(all, &outer, nullptr);
  for (int i = 0; i < outer.num_ents(); ++i) faces.push(outer.get(i));
}

void FRMergedFace::GetAdjacentExternalFacesOfSameGeometry(const MOD_FACE& face,
                                                          AFRList<int>& faces) const {
  AFRList<int> around;
  GetAdjacentExternalFaces(face, around);
  for (int i = 0; i < around.num_entry(); ++i) {
    if (face.geometry_is_same(MOD_FACE(around[i]))) (void)faces.add(around[i]);
  }
}

void FRMergedFace::CollectSimilarFaces(const MOD_FACE& seed) {
  // The list is both queue and record of visited faces, and growth ends when add finds nothing
  // new. For a cylinder in halves A and B, A brings in B, B finds only A, and the group is A, B.
  // Each face is compared with the neighbour that reached it, not with the seed.
  AFRList<int> work;
  work.push(seed.data());
  for (int i = 0; i < work.num_entry(); ++i) {
    GetAdjacentExternalFacesOfSameGeometry(MOD_FACE(work[i]), work);
  }
  m_faces.push(work);
}

void FRMergedFace::AttachMergedFaceAsAttribute(const AFRList<int>& faces) {
  for (int i = 0; i < faces.num_entry(); ++i) {
    if (FRMergedFaceAttribute* attribute = AttachFRMergedFaceAttribute(faces[i])) {
      attribute->SetMergedFaceObject(this);
    }
  }
}

int FRMergedFace::GetMergedFace() {
  if (!m_built) CreateMergedFRFace();
  return m_mergedFace;
}

void FRMergedFace::GetExternalEdges(AFRList<int>& edges) {
  // After a failed build the map is empty and nothing is appended.
  if (!m_built) CreateMergedFRFace();
  FRMap<int, int>::POSITION pos = m_edgeMap.GetStartPosition();
  while (pos) {
    int mergedEdge = 0, modelEdge = 0;
    m_edgeMap.GetNextAssoc(pos, mergedEdge, modelEdge);
    edges.push(modelEdge);
  }
}

void FRMergedFace::GetAdjacentFaces(AFRList<int>& faces) const {
  for (int i = 0; i < m_faces.num_entry(); ++i)
    GetAdjacentExternalFaces(MOD_FACE(m_faces[i]), faces);
}

void FRMergedFace::GetAdjacentMergedFaces(AFRList<FRMergedFace*>& merged) const {
  AFRList<int> faces;
  GetAdjacentFaces(faces);
  // The neighbours of one member include other members, so the group linked to them, usually this
  // one, can itself appear in the result. A caller that deletes the list must allow for that.
  GetMergedFaces(faces, merged);
}

void FRMergedFace::CreateMergedFRFace() {
  MODENT_LIST sheets;
  for (int i = 0; i < m_faces.num_entry(); ++i) {
    const MOD_BODY sheet = MOD_FACE(m_faces[i]).make_sheet();
    if (!sheet.isNULL()) sheets.push(sheet.data());
  }
  MOD_BODY sewn;
  // The sheets are copies made from the members, so the sewing works on them and not on the
  // model's faces.
  const int stitched = MIL_MODELER::mil_modeler.StitchBodies(sheets, sewn, 0);
  const int simplified = stitched ? fr::geomutil::detail::SimplifySheetBody(sewn) : 0;
  // Sewing consumes its sheets; whatever is left of them goes.
  for (int i = 0; i < sheets.num_ents(); ++i) {
    // The sewn body may be one of the input sheets, and that one must survive this clean-up.
    if (sheets.get(i) != sewn.data()) (void)MOD_BODY(sheets.get(i)).delete_body();
  }
  if (stitched && simplified) {
    m_sheet = sewn;
    // The face must be set before the edges are associated, because that step reads the merged
    // edges from it. The built flag comes last.
    m_mergedFace = static_cast<int>(MILBody(sewn.data()).GetFirstFace());
    CreateEdgeAssociativity();
    m_built = 1;
  } else if (!sewn.isNULL()) {
    (void)sewn.delete_body();
  }
}

void FRMergedFace::CreateEdgeAssociativity() {
  // Edges shared by members are held once: two rectangles with a common edge give 7 entries, not
  // 8.
  AFRList<int> modelEdges;
  for (int i = 0; i < m_faces.num_entry(); ++i) {
    MODENT_LIST edges;
    (void)MOD_FACE(m_faces[i]).all_edges(edges);
    for (int j = 0; j < edges.num_ents(); ++j) (void)modelEdges.add(edges.get(j));
  }
  MODENT_LIST mergedEdges;
  (void)MOD_FACE(m_mergedFace).all_edges(mergedEdges);
  for (int i = 0; i < mergedEdges.num_ents(); ++i) {
    // An edge is matched by its middle point, away from the ends where several model edges meet.
    // The first model edge in member order that holds the point wins, and 0 is stored if none
    // does.
    const FRPosition middle = MILEdge(mergedEdges.get(i)).GetMidPos().GetValue();
    int found = 0;
    for (int j = 0; j < modelEdges.num_entry() && !found; ++j) {
      if (MOD_EDGE(modelEdges[j]).is_on_edge(middle)) found = modelEdges[j];
    }
    m_edgeMap.SetAt(mergedEdges.get(i), found);
  }
}
