/*
 * Keeps sheet-metal results on model faces as kernel attributes: the feature lists a face belongs
 * to, a flange value, links from the faces of a copied body back to their originals, and the
 * features of a face before propagation. A kind has to be defined before it can be attached; until
 * then lookups give null and attaching does nothing. Three kinds share the FaceAttrib helpers,
 * while part links manage their own definition so that it can be stacked. List and feature
 * attributes hold plain pointers, are shared by all records touching a face, and vanish with their
 * last entry. Detaching walks the record's faces again, so it must come before the record changes
 * its faces or is freed.
 */
#include "sheetmetal/infrastructure/SMFRAttributes.h"

#include "modeler/handles/MDLEntList.h"
#include "modeler/operations/MIL_MODELER.h"
#include "sheetmetal/detail/FaceAttrib.h"
#include "sheetmetal/detail/TagLists.h"
#include "sheetmetal/infrastructure/SMFRFeatureData.h"

#include <algorithm>
#include <vector>

namespace {

using fr::sheetmetal::detail::FaceAttrib;
using ListKind = FaceAttrib<SMFRFeatureListAttribute>;
using FlangeKind = FaceAttrib<SMFRFlangeFaceAttribute>;
using PropagKind = FaceAttrib<SMFRPrePropagAttrib>;

// The face tags of a record's top entities followed by its bottom entities.
AFRList<int> TopAndBottomFaces(const SMFRFeatureData& feature) {
  // A face present on both sides appears twice, which does no harm to the callers: adding and
  // removing an entry a second time changes nothing.
  AFRList<int> faces = feature.GetTopFaces();
  faces.push(feature.GetBottomFaces());
  return faces;
}

// The part link's definition is kept here rather than by LiveAttribs: it can be set aside
// and brought back (StashDefinition, RestoreDefinition).
MOD_ATTRIB_DEF*& PartLinkDefinition() {
  // The reference lets callers replace the pointer itself, as stashing and restoring do.
  static MOD_ATTRIB_DEF* definition = nullptr;
  return definition;
}

std::vector<MOD_ATTRIB_DEF*>& StashedPartLinkDefinitions() {
  // The vector is allocated once and not freed, so it stays usable whatever the order in which
  // static objects are destroyed at exit.
  static auto* stack = new std::vector<MOD_ATTRIB_DEF*>();
  return *stack;
}

LiveAttribs<SMFRPartLinkAttribute>& LiveLinks() {
  return LiveAttribs<SMFRPartLinkAttribute>::instance();
}

}  // namespace

// ---- SMFR_LIST_ATTRIBUTE ----

SMFRFeatureListAttribute::SMFRFeatureListAttribute(const MOD_ENT& entity,
                                                   const MOD_ATTRIB_DEF& definition)
    : MOD_ATTRIB(entity, definition), m_face(entity.data()) {
  // Objects enter the live set in the constructor and leave it in the destructor, so the set
  // follows them whichever way they are deleted.
  ListKind::Live().add(this);
}

SMFRFeatureListAttribute::~SMFRFeatureListAttribute() { ListKind::Live().remove(this); }

void SMFRFeatureListAttribute::DefineAttribute(const MOD_ENT& sample) {
  ListKind::Define("SMFR_LIST_ATTRIBUTE", sample);
}

void SMFRFeatureListAttribute::RemoveAttributeDefinition() { ListKind::RemoveDefinition(); }

SMFRFeatureListAttribute* SMFRFeatureListAttribute::Find(const MOD_FACE& face) {
  return ListKind::Find(face.data());
}

void SMFRFeatureListAttribute::AttachLists(const AFRList<AFRList<SMFRFeatureData*>*>& lists) {
  for (int i = 0; i < lists.num_entry(); ++i) {
    AFRList<SMFRFeatureData*>* list = lists[i];
    if (!list) continue;
    const AFRList<SMFRFeatureData*> records = *list;
    for (int j = 0; j < records.num_entry(); ++j) AttachList(records[j], list);
  }
}

// The attribute stores the address of the list, not its records, so the list has to be detached
// before it is freed. A face shared by several records of one list holds that list once.
void SMFRFeatureListAttribute::AttachList(SMFRFeatureData* feature,
                                          AFRList<SMFRFeatureData*>* list) {
  if (!feature || !list) return;
  const AFRList<int> faces = TopAndBottomFaces(*feature);
  for (int i = 0; i < faces.num_entry(); ++i) {
    SMFRFeatureListAttribute* attribute = ListKind::Find(faces[i]);
    // Make gives null without a definition, for tag 0, or when the face does not answer the new
    // object; such a face is passed over.
    if (!attribute) attribute = ListKind::Make(faces[i]);
    if (attribute) attribute->AddList(list);
  }
}

int SMFRFeatureListAttribute::DetachLists(const AFRList<AFRList<SMFRFeatureData*>*>& lists) {
  for (int i = 0; i < lists.num_entry(); ++i) {
    AFRList<SMFRFeatureData*>* list = lists[i];
    if (!list) continue;
    const AFRList<SMFRFeatureData*> records = *list;
    for (int j = 0; j < records.num_entry(); ++j) DetachList(records[j], list);
  }
  // This is the number of lists passed in, null ones included, not the number of faces changed.
  return lists.num_entry();
}

void SMFRFeatureListAttribute::DetachList(SMFRFeatureData* feature,
                                          AFRList<SMFRFeatureData*>* list) {
  if (!feature || !list) return;
  const AFRList<int> faces = TopAndBottomFaces(*feature);
  for (int i = 0; i < faces.num_entry(); ++i) {
    SMFRFeatureListAttribute* attribute = ListKind::Find(faces[i]);
    if (!attribute) continue;
    attribute->RemoveList(list);
    // An attribute without lists is taken off its face and deleted, so pointers from an earlier
    // Find are no longer valid after this.
    if (attribute->m_lists.num_entry() == 0) ListKind::Remove(attribute);
  }
}

void SMFRFeatureListAttribute::AddList(AFRList<SMFRFeatureData*>* list) {
  if (list) m_lists.add(list);
}

void SMFRFeatureListAttribute::RemoveList(AFRList<SMFRFeatureData*>* list) {
  if (list) m_lists.remove(list);
}

// ---- KOR_SMFR_FLANGE_FACE_ATTRIBUTE ----

SMFRFlangeFaceAttribute::SMFRFlangeFaceAttribute(const MOD_ENT& entity,
                                                 const MOD_ATTRIB_DEF& definition)
    : MOD_ATTRIB(entity, definition), m_face(entity.data()) {
  FlangeKind::Live().add(this);
}

SMFRFlangeFaceAttribute::~SMFRFlangeFaceAttribute() { FlangeKind::Live().remove(this); }

void SMFRFlangeFaceAttribute::DefineAttribute(const MOD_ENT& sample) {
  FlangeKind::Define("KOR_SMFR_FLANGE_FACE_ATTRIBUTE", sample);
}

void SMFRFlangeFaceAttribute::RemoveAttributeDefinition() { FlangeKind::RemoveDefinition(); }

SMFRFlangeFaceAttribute* SMFRFlangeFaceAttribute::Find(const MOD_FACE& face) {
  return FlangeKind::Find(face.data());
}

SMFRFlangeFaceAttribute* SMFRFlangeFaceAttribute::SetOnFace(const MOD_FACE& face, int value) {
  // The old object is deleted rather than updated, so a pointer from an earlier call dangles
  // afterwards. The face also ends up without a value when the new object cannot be made.
  RemoveFromFace(face);
  SMFRFlangeFaceAttribute* attribute = FlangeKind::Make(face.data());
  if (attribute) attribute->SetValue(value);
  return attribute;
}

void SMFRFlangeFaceAttribute::SetOnFaces(const AFRList<int>& faces, int value) {
  for (int i = 0; i < faces.num_entry(); ++i) (void)SetOnFace(MOD_FACE(faces[i]), value);
}

void SMFRFlangeFaceAttribute::RemoveFromFace(const MOD_FACE& face) {
  FlangeKind::Remove(FlangeKind::Find(face.data()));
}

void SMFRFlangeFaceAttribute::RemoveFromFaces(const AFRList<int>& faces) {
  for (int i = 0; i < faces.num_entry(); ++i) RemoveFromFace(MOD_FACE(faces[i]));
}

int SMFRFlangeFaceAttribute::GetValue(const MOD_FACE& face) {
  const SMFRFlangeFaceAttribute* attribute = Find(face);
  // A face without the attribute and a face with a stored 0 give the same answer; Find tells them
  // apart.
  return attribute ? attribute->m_value : 0;
}

// ---- SMFR_PARTLINK_ATTRIBUTE ----

SMFRPartLinkAttribute::SMFRPartLinkAttribute(const MOD_ENT& entity,
                                             const MOD_ATTRIB_DEF& definition,
                                             const MOD_FACE& linkedFace)
    : MOD_ATTRIB(entity, definition), m_linkedFace(linkedFace), m_face(entity.data()) {
  LiveLinks().add(this);
}

SMFRPartLinkAttribute::~SMFRPartLinkAttribute() {
  LiveLinks().remove(this);
  m_linkedFace = MOD_FACE();
  m_linkedEdge = MOD_EDGE();
}

void SMFRPartLinkAttribute::DefineAttribute(const MOD_ENT& sample) {
  // A definition already in place is kept. After StashDefinition the pointer is null, so the next
  // call makes a fresh one beside the one set aside.
  if (!PartLinkDefinition()) {
    PartLinkDefinition() = MOD_ATTRIB_DEF::define_attrib_type("SMFR_PARTLINK_ATTRIBUTE", sample);
  }
}

void SMFRPartLinkAttribute::RemoveAttributeDefinition() {
  MOD_ATTRIB_DEF*& definition = PartLinkDefinition();
  if (!definition) return;
  // Links made under a definition set aside stay for it to be brought back.
  if (StashedPartLinkDefinitions().empty()) {
    // The links have to go while the definition still exists, since finding and cleaning them both
    // need it. The comparison makes sure that a face now answering a different link does not lose
    // that one.
    LiveLinks().deleteObjects([definition](SMFRPartLinkAttribute* link) {
      if (MOD_ATTRIB::find_attrib(MOD_ENT(link->Face()), *definition) == link) {
        (void)MOD_ATTRIB::cleanup_attrib(MOD_ENT(link->Face()), *definition);
      }
    });
  }
  MOD_ATTRIB_DEF::remove_attrib_type(definition);
}

SMFRPartLinkAttribute* SMFRPartLinkAttribute::Find(const MOD_FACE& face) {
  const MOD_ATTRIB_DEF* definition = PartLinkDefinition();
  if (!definition || face.data() == 0) return nullptr;
  return dynamic_cast<SMFRPartLinkAttribute*>(MOD_ATTRIB::find_attrib(face.entity(), *definition));
}

SMFRPartLinkAttribute* SMFRPartLinkAttribute::AttachLink(const MOD_FACE& face,
                                                         const MOD_FACE& linkedFace) {
  const MOD_ATTRIB_DEF* definition = PartLinkDefinition();
  if (!definition || face.data() == 0) return nullptr;
  auto* link = new SMFRPartLinkAttribute(face.entity(), *definition, linkedFace);
  // The constructor puts the object on the face. If the face then answers another object or none,
  // the new one could not be found again, so it is dropped and the caller gets null.
  if (Find(face) != link) {
    delete link;
    return nullptr;
  }
  return link;
}

MOD_FACE SMFRPartLinkAttribute::GetLinkOfFace(const MOD_FACE& face) {
  const SMFRPartLinkAttribute* link = Find(face);
  return link ? link->m_linkedFace : MOD_FACE();
}

MOD_BODY SMFRPartLinkAttribute::CopyBodyWithLinks(const MOD_BODY& body) {
  MODENT_LIST faces;
  body.all_faces(faces);
  // Each face is linked to itself before the copy is made. The link carried over to a face of the
  // copy therefore still names the original face, which is how the copy is traced back.
  for (int i = 0; i < faces.num_ents(); ++i) {
    const MOD_FACE face(faces.get(i));
    (void)AttachLink(face, face);
  }
  MOD_BODY copy = body.copy();
  // Without a copy nobody would ever remove the links from the caller's body.
  if (copy.isNULL()) RemoveFromBody(body);
  return copy;
}

// Copies only the part of the body inside the box, provided that the cut leaves the faces in whole
// untouched and something of each face in reached. In all other cases the result is a linked copy
// of the full body, so callers need not handle a failed cut.
MOD_BODY SMFRPartLinkAttribute::CopyPieceWithLinks(const MOD_BODY& body, const AFRList<int>& whole,
                                                   const AFRList<int>& reached, const FRBox& box) {
  // With no box or no face to keep there is nothing to select a piece by, and a box enclosing the
  // body would cut nothing away.
  if (box.empty() || whole.num_entry() == 0 || box >> body.get_box()) {
    return CopyBodyWithLinks(body);
  }
  MOD_BODY block = MIL_MODELER::mil_modeler.create_body_from_box(FRUnitVector(0.0, 0.0, 1.0), box);
  if (block.isNULL()) return CopyBodyWithLinks(body);
  // The links have to be in place before the cut, because they are the only way to recognise the
  // original faces among those of the pieces.
  MOD_BODY copy = CopyBodyWithLinks(body);
  if (copy.isNULL()) {
    (void)block.delete_body();
    return copy;
  }
  MODENT_LIST pieces;
  MOD_BODY kept;
  const bool cut = copy.intersect(block, pieces) == 1;
  if (cut) {
    // The piece holding the first of the faces kept whole; the others go.
    AFRList<int> first;
    first.push(whole[0]);
    for (int i = 0; i < pieces.num_ents(); ++i) {
      MOD_BODY piece(pieces.get(i));
      MODENT_LIST faces;
      piece.all_faces(faces);
      // The first piece with a match is kept, and every later piece is deleted even if it matches
      // too.
      if (kept.isNULL() &&
          MapLinkedFaces(fr::sheetmetal::detail::TagsOf(faces), first).num_entry()) {
        kept = piece;
      } else {
        (void)piece.delete_body();
      }
    }
  } else {
    // A failed intersection leaves its tool.
    (void)block.delete_body();
    kept = copy;
  }
  MODENT_LIST faces;
  if (!kept.isNULL()) kept.all_faces(faces);
  const AFRList<int> copied = fr::sheetmetal::detail::TagsOf(faces);
  // A successful cut can still leave no piece with the first whole face; that counts as a failure
  // as well.
  bool holds = cut && !kept.isNULL();
  for (int i = 0; i < whole.num_entry() && holds; ++i) {
    AFRList<int> one;
    one.push(whole[i]);
    const AFRList<int> found = MapLinkedFaces(copied, one);
    // A face split by the cut is found twice, and a trimmed one usually changes its edge count: a
    // rectangle losing a corner goes from 4 edges to 5. Either result rejects the piece.
    holds =
        found.num_entry() == 1 && MOD_FACE(found[0]).num_edges() == MOD_FACE(whole[i]).num_edges();
  }
  for (int i = 0; i < reached.num_entry() && holds; ++i) {
    AFRList<int> one;
    one.push(reached[i]);
    // These faces may be trimmed or split, so one remaining fragment is enough.
    holds = MapLinkedFaces(copied, one).num_entry() > 0;
  }
  // The body's faces whose copies the cut took away keep links nobody else removes.
  AFRList<int> linked;
  for (int i = 0; i < copied.num_entry(); ++i)
    linked.add(GetLinkOfFace(MOD_FACE(copied[i])).data());
  MODENT_LIST original;
  body.all_faces(original);
  for (int i = 0; i < original.num_ents(); ++i) {
    // If the body has faces 10, 11 and 12 and the piece leads back to 10 and 11, only 12 loses its
    // link. When the piece is rejected, all three do.
    if (!holds || !linked.find(original.get(i))) RemoveLinkPair(MOD_FACE(original.get(i)));
  }
  if (holds) return kept;
  if (!kept.isNULL()) {
    RemoveFromBody(kept);
    (void)kept.delete_body();
  }
  // This links the body's faces afresh, which works only because their earlier links were removed
  // above: AttachLink drops a link that its face does not answer.
  return CopyBodyWithLinks(body);
}

AFRList<int> SMFRPartLinkAttribute::MapFaces(const AFRList<int>& faces) {
  AFRList<int> linked;
  // The result does not run parallel to faces: originals are added once, and all unlinked faces
  // together contribute a single null-face tag.
  for (int i = 0; i < faces.num_entry(); ++i) linked.add(GetLinkOfFace(MOD_FACE(faces[i])).data());
  return linked;
}

AFRList<int> SMFRPartLinkAttribute::MapLinkedFaces(const AFRList<int>& faces,
                                                   const AFRList<int>& given) {
  // Ordered by the position of the linked face in given; faces linked to the same face keep
  // their order in faces.
  std::vector<std::pair<int, int>> found;
  // With given 7, 9 and faces 21, 22, 23 linked to 9, 7, 9, the result is 22, 21, 23. Faces whose
  // link is not in given are left out.
  for (int i = 0; i < faces.num_entry(); ++i) {
    int at = 0;
    if (given.find(GetLinkOfFace(MOD_FACE(faces[i])).data(), &at)) found.emplace_back(at, faces[i]);
  }
  std::stable_sort(found.begin(), found.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  AFRList<int> result;
  for (const auto& entry : found) result.push(entry.second);
  return result;
}

void SMFRPartLinkAttribute::RemoveLinkPair(const MOD_FACE& face) {
  SMFRPartLinkAttribute* link = Find(face);
  if (!link) return;
  const MOD_ATTRIB_DEF& definition = *PartLinkDefinition();
  // The linked face is copied out first because the link object is deleted at the end.
  const MOD_FACE linked = link->m_linkedFace;
  (void)MOD_ATTRIB::cleanup_attrib(face.entity(), definition);
  // One link object can be answered by both the copied face and its original. It is taken off both
  // before the deletion, so that neither is left pointing to a freed object.
  if (!linked.isNULL() && Find(linked) == link) {
    (void)MOD_ATTRIB::cleanup_attrib(linked.entity(), definition);
  }
  delete link;
}

// Clears the attribute from this face only; unlike RemoveLinkPair it neither visits the linked
// face nor deletes the object itself.
int SMFRPartLinkAttribute::RemoveLink(const MOD_FACE& face) {
  if (!Find(face)) return 0;
  return MOD_ATTRIB::cleanup_attrib(face.entity(), *PartLinkDefinition());
}

void SMFRPartLinkAttribute::RemoveFromBody(const MOD_BODY& body) {
  MODENT_LIST faces;
  body.all_faces(faces);
  for (int i = 0; i < faces.num_ents(); ++i) RemoveLinkPair(MOD_FACE(faces.get(i)));
}

void SMFRPartLinkAttribute::StashDefinition() {
  // A null definition is pushed too, so each stash has its own entry for RestoreDefinition to take
  // back.
  StashedPartLinkDefinitions().push_back(PartLinkDefinition());
  PartLinkDefinition() = nullptr;
}

void SMFRPartLinkAttribute::RestoreDefinition() {
  // The current definition goes even when nothing is stashed. With A stashed and B defined since,
  // this removes B and makes A current again, so lookups find A's links once more.
  MOD_ATTRIB_DEF::remove_attrib_type(PartLinkDefinition());
  auto& stack = StashedPartLinkDefinitions();
  if (stack.empty()) return;
  PartLinkDefinition() = stack.back();
  stack.pop_back();
}

// ---- SMFR_PRE_PROPAG_ATTRIB ----

SMFRPrePropagAttrib::SMFRPrePropagAttrib(const MOD_ENT& entity, const MOD_ATTRIB_DEF& definition)
    : MOD_ATTRIB(entity, definition), m_face(entity.data()) {
  PropagKind::Live().add(this);
}

SMFRPrePropagAttrib::~SMFRPrePropagAttrib() { PropagKind::Live().remove(this); }

MOD_ATTRIB_DEF* SMFRPrePropagAttrib::DefineAttribute(const MOD_ENT& sample) {
  // Null also means that the definition was already there, so a non-null result tells the caller
  // that this call made it.
  if (PropagKind::IsDefined()) return nullptr;
  PropagKind::Define("SMFR_PRE_PROPAG_ATTRIB", sample);
  return PropagKind::Live().definition();
}

void SMFRPrePropagAttrib::RemoveAttributeDefinition() { PropagKind::RemoveDefinition(); }

SMFRPrePropagAttrib* SMFRPrePropagAttrib::Find(const MOD_FACE& face) {
  return PropagKind::Find(face.data());
}

void SMFRPrePropagAttrib::AttachToFeatureFaces(const AFRList<SMFRFeatureData*>& features) {
  for (int i = 0; i < features.num_entry(); ++i) AttachToFeature(features[i]);
}

// The face keeps a plain pointer to the feature, so DetachFromFeature has to run before the
// feature is deleted.
void SMFRPrePropagAttrib::AttachToFeature(SMFRFeatureData* feature) {
  if (!feature) return;
  const AFRList<int> faces = TopAndBottomFaces(*feature);
  for (int i = 0; i < faces.num_entry(); ++i) (void)AttachToFace(MOD_FACE(faces[i]), feature);
}

SMFRPrePropagAttrib* SMFRPrePropagAttrib::AttachToFace(const MOD_FACE& face,
                                                       SMFRFeatureData* feature) {
  SMFRPrePropagAttrib* attribute = Find(face);
  // An attribute already on the face is reused, so a face shared by several features collects them
  // all in one object.
  if (!attribute) attribute = PropagKind::Make(face.data());
  if (attribute) attribute->AddFeature(feature);
  return attribute;
}

void SMFRPrePropagAttrib::DetachFromFeatureFaces(const AFRList<SMFRFeatureData*>& features) {
  for (int i = 0; i < features.num_entry(); ++i) DetachFromFeature(features[i]);
}

void SMFRPrePropagAttrib::DetachFromFeature(SMFRFeatureData* feature) {
  if (!feature) return;
  const AFRList<int> faces = TopAndBottomFaces(*feature);
  for (int i = 0; i < faces.num_entry(); ++i) DetachFromFace(MOD_FACE(faces[i]), feature);
}

void SMFRPrePropagAttrib::DetachFromFace(const MOD_FACE& face, SMFRFeatureData* feature) {
  SMFRPrePropagAttrib* attribute = Find(face);
  if (!attribute) return;
  attribute->RemoveFeature(feature);
  // The object goes with its last feature; as long as another feature uses the face, it stays.
  if (attribute->m_features.num_entry() == 0) PropagKind::Remove(attribute);
}

void SMFRPrePropagAttrib::AddFeature(SMFRFeatureData* feature) {
  if (feature) m_features.add(feature);
}

void SMFRPrePropagAttrib::RemoveFeature(SMFRFeatureData* feature) {
  if (feature) m_features.remove(feature);
}
