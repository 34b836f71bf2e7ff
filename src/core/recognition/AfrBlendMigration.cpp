/*
 * Walks the nodes of a feature's created and shared faces, each of which pairs a solid face with a
 * part face, and copies blend records from the part side to the solid side. A record on the part
 * face itself settles the node; its edges are looked at only when the face has none.
 */
#include "core/recognition/AfrBlendMigration.h"

#include "blends/extractor/AfrChamfil.h"
#include "blends/extractor/AfrChamfilAttrib.h"
#include "core/features/AfrAtomicFeature.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"

#include <memory>

namespace {

// A copy of a fillet or chamfer record; null for any other kind.
std::unique_ptr<AfrChamfil> CopyOf(const AfrChamfil& record) {
  if (record.GetType() == 1) return std::make_unique<AfrFillet>(record);
  if (record.GetType() == 2) return std::make_unique<AfrChamfer>(record);
  return nullptr;
}

void MigrateList(AFR_FACE_NODE* head) {
  for (AFR_FACE_NODE* node = head; node; node = node->GetNext()) {
    const MOD_FACE solidFace = node->GetSolidFace();
    if (solidFace.isNULL()) continue;
    const MOD_FACE partFace = node->GetPartFace();
    if (partFace.isNULL()) return;
    if (AfrChamfil* record = afr_get_chamfil(partFace)) {
      auto copy = CopyOf(*record);
      if (!copy) continue;
      copy->SetFace(solidFace);
      // The solid face owns the copy only once the attribute is added, so the pointer is released
      // then; on failure it still deletes the copy.
      if (afr_add_chamfil_attrib(solidFace, copy.get())) (void)copy.release();
      continue;
    }
    MODENT_LIST solidEdges, partEdges;
    solidFace.all_edges(solidEdges);
    partFace.all_edges(partEdges);
    for (int i = 0; i < partEdges.num_ents(); ++i) {
      const MOD_EDGE edge(partEdges.get(i));
      AfrChamfil* record = afr_get_edge_chamfil(edge);
      if (!record) continue;
      const FRPosition middle = edge.mid_pos();
      for (int k = 0; k < solidEdges.num_ents(); ++k) {
        const MOD_EDGE target(solidEdges.get(k));
        if (!(target.mid_pos() == middle)) continue;
        // A target edge that already has a record keeps it, such as one filled from a neighbouring
        // face. The search ends at the first edge with the same middle either way.
        if (!afr_find_edge_chamfil_attrib(target)) {
          auto copy = CopyOf(*record);
          if (copy) {
            copy->SetCreatedEdge(target);
            if (afr_add_edge_chamfil_attrib(target, copy.get())) (void)copy.release();
          }
        }
        break;
      }
    }
  }
}

}  // namespace

void afr_migrate_blend_records(AFR_ATOMIC_FEATURE** feature) {
  if (!feature || !*feature) return;
  MigrateList((*feature)->GetCreatedFaces());
  MigrateList((*feature)->GetSharedFaces());
}
