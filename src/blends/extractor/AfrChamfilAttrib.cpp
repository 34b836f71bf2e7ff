/*
 * Ties blend records to model faces and edges through kernel attributes. An attribute holds only
 * the id of its record, while the container behind FindRecord owns the record itself, so reading
 * an attribute looks the id up again and gives null once the record is deleted. The face and edge
 * functions are thin fronts over find, add and remove, which work on entity tags and one
 * process-wide definition. That definition has to exist before an add can attach or a find can
 * answer, and attribute objects stay in the live set until they are all deleted together.
 */
#include "blends/extractor/AfrChamfilAttrib.h"

#include "blends/extractor/AfrChamfil.h"
#include "blends/extractor/detail/ChamfilRecords.h"
#include "modeler/attributes/DELFAS_ATTRIBUTE.h"
#include "modeler/attributes/LiveAttribs.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/handles/MDLEntity.h"

#include <memory>
#include <set>

namespace {

using fr::blends::detail::AdoptRecord;
using fr::blends::detail::DeleteRecord;
using fr::blends::detail::FindRecord;
using fr::blends::detail::ReleaseRecord;

constexpr char kChamfilAttribName[] = "KOR_AFR_CHAMFIL_ATTRIBUTE";

MOD_ATTRIB_DEF* chamfilDef = nullptr;
int chamfilUses = 0;
// Every attribute object alive; the set owns them.
LiveAttribs<ATTRIB_FILLET>& Fillets() { return LiveAttribs<ATTRIB_FILLET>::instance(); }

ATTRIB_FILLET* find(int entity) {
  if (!chamfilDef || entity == 0) return nullptr;
  return dynamic_cast<ATTRIB_FILLET*>(MOD_ATTRIB::find_attrib(MOD_ENT(entity), *chamfilDef));
}

AfrChamfil* recordOf(const ATTRIB_FILLET* attrib) {
  return attrib ? attrib->GetChamfil() : nullptr;
}

ATTRIB_FILLET* add(int entity, AfrChamfil* chamfil) {
  if (!chamfilDef || entity == 0) return nullptr;
  ATTRIB_FILLET* existing = find(entity);
  // Adding the same record again must not attach a second attribute. Two nulls also match here, so
  // an attribute that has lost its record is reused when no record is given.
  if (existing && existing->GetChamfil() == chamfil) return existing;
  // The record passes into the container before anything can name it; the caller keeps it
  // when the kernel takes no attribute.
  const bool adopting = chamfil && FindRecord(chamfil->GetId()) != chamfil;
  if (adopting) (void)AdoptRecord(std::unique_ptr<AfrChamfil>(chamfil));
  new ATTRIB_FILLET(MOD_ENT(entity), *chamfilDef, chamfil);  // the set owns it
  ATTRIB_FILLET* found = find(entity);
  // The lookup decides whether the add worked. If it does not lead to this record, the container
  // gives up its hold without deleting, so the caller's pointer stays valid and stays the caller's
  // to free.
  if (adopting && (!found || found->GetChamfil() != chamfil))
    (void)ReleaseRecord(chamfil->GetId()).release();
  return found;
}

ATTRIB_FILLET* remove(int entity) {
  ATTRIB_FILLET* attrib = find(entity);
  if (!attrib) return nullptr;
  // Every attribute naming the record finds none once it is deleted.
  if (AfrChamfil* record = attrib->GetChamfil()) DeleteRecord(record->GetId());
  // The object outlives this call in the live set, so its id is cleared as well.
  attrib->SetChamfil(nullptr);
  (void)MOD_ATTRIB::cleanup_attrib(MOD_ENT(entity), *chamfilDef);
  return find(entity);
}

}  // namespace

ATTRIB_FILLET::ATTRIB_FILLET(const MOD_ENT& entity, const MOD_ATTRIB_DEF& definition,
                             AfrChamfil* chamfil)
    : MOD_ATTRIB(entity, definition), m_chamfil(chamfil ? chamfil->GetId() : 0) {
  Fillets().add(this);
}

ATTRIB_FILLET::~ATTRIB_FILLET() { Fillets().remove(this); }

AfrChamfil* ATTRIB_FILLET::GetChamfil() const {
  return m_chamfil ? FindRecord(m_chamfil) : nullptr;
}

void ATTRIB_FILLET::SetChamfil(AfrChamfil* chamfil) { m_chamfil = chamfil ? chamfil->GetId() : 0; }

MOD_ATTRIB_DEF* afr_define_chamfil_attrib(const MOD_ENT& entity) {
  if (!chamfilDef) chamfilDef = MOD_ATTRIB_DEF::define_attrib_type(kChamfilAttribName, entity);
  // A use is counted only when a definition was obtained, so a failed define needs no release.
  if (chamfilDef) ++chamfilUses;
  return chamfilDef;
}

void afr_release_chamfil_attrib() {
  if (chamfilUses <= 0) return;
  if (--chamfilUses == 0) MOD_ATTRIB_DEF::remove_attrib_type(chamfilDef);
}

MOD_ATTRIB_DEF* afr_get_chamfil_attrib_def() { return chamfilDef; }
int afr_get_chamfil_attrib_uses() { return chamfilUses; }

int afr_define_chamfil_attrib_type(int entity) {
  if (!MOD_ATTRIB_DEF::get_attrib_prefix()) return 0;
  (void)afr_define_chamfil_attrib(MOD_ENT(entity));
  afr_define_debug_attrib_type(MILEntity(entity));
  return 1;
}

// The release is unconditional, so call this only after afr_define_chamfil_attrib_type answered 1;
// otherwise it takes away a use that someone else counted.
int afr_remove_chamfil_attrib_def() {
  afr_release_chamfil_attrib();
  afr_remove_debug_attrib_def();
  return 1;
}

ATTRIB_FILLET* afr_add_chamfil_attrib(const MOD_FACE& face, AfrChamfil* chamfil) {
  return add(face.data(), chamfil);
}
ATTRIB_FILLET* afr_add_edge_chamfil_attrib(const MOD_EDGE& edge, AfrChamfil* chamfil) {
  return add(edge.data(), chamfil);
}

ATTRIB_FILLET* afr_find_chamfil_attrib(const MOD_FACE& face) { return find(face.data()); }
ATTRIB_FILLET* afr_find_edge_chamfil_attrib(const MOD_EDGE& edge) { return find(edge.data()); }

AfrChamfil* afr_get_chamfil(const MOD_FACE& face) { return recordOf(find(face.data())); }
AfrChamfil* afr_get_edge_chamfil(const MOD_EDGE& edge) { return recordOf(find(edge.data())); }

ATTRIB_FILLET* afr_remove_chamfil_attrib(const MOD_FACE& face) { return remove(face.data()); }
ATTRIB_FILLET* afr_remove_edge_chamfil_attrib(const MOD_EDGE& edge) { return remove(edge.data()); }

int afr_detach_edge_chamfil_attrib(const MOD_EDGE& edge) {
  // A hit also proves that chamfilDef is set, which the dereference below relies on.
  if (!find(edge.data())) return 0;
  return MOD_ATTRIB::cleanup_attrib(MOD_ENT(edge.data()), *chamfilDef);
}

int afr_detach_chamfil_attrib(const MOD_FACE& face) {
  if (!find(face.data())) return 0;
  return MOD_ATTRIB::cleanup_attrib(MOD_ENT(face.data()), *chamfilDef);
}

void afr_remove_body_chamfil_attribs(const MOD_BODY& body) {
  if (body.isNULL() || !chamfilDef) return;
  MODENT_LIST faces;
  (void)body.all_faces(faces);
  for (int i = 0; i < faces.num_ents(); ++i) {
    const MOD_FACE face(faces.get(i));
    (void)afr_remove_chamfil_attrib(face);
    MODENT_LIST edges;
    (void)face.all_edges(edges);
    for (int j = 0; j < edges.num_ents(); ++j) (void)afr_remove_edge_chamfil_attrib(edges.get(j));
  }
}

int afr_delete_chamfil_attrib_objects() {
  // The records first, each once (an attribute left on a suppressed face and the one on its
  // created edge name the same record).
  std::set<int> records;
  // Attributes without a record add no id. The deletion waits until the walk over the set is over.
  Fillets().forEach([&](ATTRIB_FILLET* a) {
    if (AfrChamfil* record = a->GetChamfil()) records.insert(record->GetId());
  });
  for (int id : records) DeleteRecord(id);
  // Taken before the set is emptied. It counts attributes, not records: two attributes naming
  // record 7 give one deletion and a result of 2.
  const int count = Fillets().count();
  Fillets().deleteObjects([](ATTRIB_FILLET*) {});
  return count;
}

int afr_count_chamfil_attrib_objects() { return Fillets().count(); }
