/*
 * Carries hole chains over to a copy of their body by means of serial numbers stamped on faces and
 * edges. CopyChainsOntoBodyCopy sets the order: stamp the source, copy the body, collect what is
 * stamped on the copy, build tables from serial to copy entity, then rebuild the chains. The
 * rebuilding reads the serials off the source entities again and uses them as table indexes, so
 * the source stamps must still be in place at that point. The stamps on the bodies are the state
 * shared by these steps, and separate functions remove them.
 */
#include "holes/generic/FGHoleChainCopy.h"

#include "core/control/AfrStamps.h"
#include "holes/generic/FGHoleFaceKinds.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLLoop.h"

#include <algorithm>

namespace {

// Calls visit for every chain of the list in ascending id order.
template <class Visit>
void ForEachChainById(const AFR_Lin_List& chains, Visit visit) {
  int maxId = -1;
  for (int i = 0; i < chains.num_entry(); ++i)
    if (auto* chain = static_cast<FFeatureCoaxChain*>(chains[i]))
      maxId = std::max(maxId, chain->GetId());
  // Ids 4 and 1 in a list of two give a bound of 5 and the visits 1, then 4. Ids must be unique
  // and not negative, since each id is looked up once and the lookup stops at its first match.
  const int bound = std::max(chains.num_entry(), maxId + 1);
  for (int id = 0; id < bound; ++id)
    if (FFeatureCoaxChain* chain = FindCoaxChainById(id, &chains)) visit(*chain);
}

void StampSerial(const MOD_ENT& entity, int& counter) {
  // The counter is raised after use, so serials start at 0 and the final counter equals the number
  // of serials given out.
  afr_attach_stamp(entity, new AFR_STAMP(FGHOLE_SERIAL_STAMP_KIND, counter++));
}

void StampFaces(const FHoleFaceNode* node, int& counter) {
  for (; node; node = node->next)
    if (!node->face.isNULL()) StampSerial(node->face.entity(), counter);
}

void AppendCoedges(const FLoopExten* loop, MODENT_LIST& coedges) {
  for (; loop; loop = loop->GetNextExten()) coedges.push(loop->GetCoedges());
}

// The newest serial on the entity; -1 when it carries none.
int NewestSerial(const MOD_ENT& entity) {
  // Takes the head of the stamp list without checking its kind, so the serial stamps have to be
  // the latest ones attached to the entity.
  const AFR_STAMP_ATTRIB* attrib = afr_find_stamp_attrib(entity);
  const AFR_STAMP* stamp = attrib ? attrib->GetStamp() : nullptr;
  return stamp ? stamp->GetValue() : -1;
}

int Lookup(const std::vector<int>& table, int serial) {
  // The answer 0 stands for no entity; it covers a serial of -1, one beyond the table and an entry
  // that was never filled.
  return serial >= 0 && serial < static_cast<int>(table.size()) ? table[serial] : 0;
}

// The copy faces of the nodes' faces, in node order; unmapped faces left out.
MODENT_LIST MapFaces(const FHoleFaceNode* node, const std::vector<int>& faceTable) {
  MODENT_LIST mapped;
  for (; node; node = node->next) {
    if (node->face.isNULL()) continue;
    if (const int copy = Lookup(faceTable, NewestSerial(node->face.entity()))) mapped.push(copy);
  }
  return mapped;
}

// The copy coedges of the end's first loop: of the two coedges of a copy edge, the one on
// a copy wall face.
MODENT_LIST MapCoedges(const FHoleEnd* end, const std::vector<int>& coedgeTable,
                       const MODENT_LIST& copyWallFaces) {
  MODENT_LIST mapped;
  if (!end || !end->loops) return mapped;
  const MODENT_LIST& coedges = end->loops->GetCoedges();
  for (int i = 0; i < coedges.num_ents(); ++i) {
    const MOD_COEDGE coedge(coedges.get(i));
    if (coedge.isNULL()) continue;
    const int serial = NewestSerial(coedge.edge().entity());
    if (serial < 0) continue;
    const MOD_COEDGE copy(Lookup(coedgeTable, serial));
    if (copy.isNULL()) continue;
    // The table holds one coedge per edge serial, and that may lie on either side of the edge. If
    // its face is not among the copied wall faces, the partner on the other side is taken; an edge
    // without a partner is then left out.
    const bool onWall = copyWallFaces.find(copy.owner_face().data()) != 0;
    const MOD_COEDGE chosen = onWall ? copy : copy.partner();
    if (!chosen.isNULL()) mapped.push(chosen.data());
  }
  return mapped;
}

// Rebuilds one feature from table lookups. The source must have a wall and a first end, which
// CopyCoaxChains checks before calling. The wall faces are mapped first because MapCoedges needs
// them to choose the side of each edge.
FAtomicHoleFeature* CopyFeature(const FAtomicHoleFeature& source, int position,
                                const std::vector<int>& faceTable,
                                const std::vector<int>& coedgeTable) {
  FLoopExten* wallLoops = nullptr;
  MODENT_LIST copyWallFaces;
  for (const FHoleFaceNode* node = source.GetWall()->groups ? source.GetWall()->groups->faces
                                                            : nullptr;
       node; node = node->next) {
    if (node->face.isNULL()) continue;
    const int serial = NewestSerial(node->face.entity());
    if (serial < 0) continue;
    // The wall's loops stay those of the source faces.
    wallLoops = FGHoleAddInnerLoops(node->face, wallLoops);
    if (const int copy = Lookup(faceTable, serial)) copyWallFaces.push(copy);
  }
  const FHoleEnd* first = source.GetFirstEnd();
  const FHoleEnd* second = source.GetSecondEnd();
  // BuildFaceNodeChain links backwards, so source nodes A, B, C become copy nodes C, B, A.
  FHoleFaceNode* acrossFirst = BuildFaceNodeChain(MapFaces(first->faces, faceTable));
  FHoleFaceNode* acrossSecond =
      BuildFaceNodeChain(MapFaces(second ? second->faces : nullptr, faceTable));
  const MODENT_LIST secondCoedges = MapCoedges(second, coedgeTable, copyWallFaces);
  const MODENT_LIST firstCoedges = MapCoedges(first, coedgeTable, copyWallFaces);

  // The second end is made first because the first one links to it. When the source has no second
  // end, the copy still gets one, with neither faces nor loops.
  auto* secondCopy = new FHoleEnd(
      acrossSecond, second && second->loops ? new FLoopExten(secondCoedges, nullptr) : nullptr,
      nullptr);
  auto* firstCopy = new FHoleEnd(
      acrossFirst, first->loops ? new FLoopExten(firstCoedges, nullptr) : nullptr, secondCopy);
  FHoleFaceNode* wallNodes = BuildFaceNodeChain(copyWallFaces);
  auto* wall = new FHoleWall(wallLoops, wallNodes ? new FHoleFaceGroup(wallNodes) : nullptr);
  FHoleParam* param = FGHoleCopyParam(source.GetType(), source.GetParam());
  return new FAtomicHoleFeature(wall, firstCopy, param, source.GetType(), position);
}

// Calls visit with every coedge (outer loops, then inner) of the face.
template <class Visit>
void ForEachCoedge(const MOD_FACE& face, Visit visit) {
  MODENT_LIST outer, inner;
  face.all_coedges(&outer, &inner);
  for (const MODENT_LIST* list : {&outer, &inner})
    for (int k = 0; k < list->num_ents(); ++k) visit(list->get(k));
}

}  // namespace

// Numbers run on across features: two wall faces and one face across each end take 0 to 3, and the
// next feature starts at 4. A face met again gets a further serial, so the result counts serials
// and not distinct faces.
int StampChainFaceSerials(const AFR_Lin_List* chains) {
  if (!chains) return 0;
  int counter = 0;
  ForEachChainById(*chains, [&](const FFeatureCoaxChain& chain) {
    for (int l = 0; l < chain.GetFeatureCount(); ++l) {
      const FAtomicHoleFeature* feature = GetChainFeature(l, &chain);
      if (!feature || !feature->GetWall() || !feature->GetFirstEnd()) continue;
      if (feature->GetWall()->groups) StampFaces(feature->GetWall()->groups->faces, counter);
      StampFaces(feature->GetFirstEnd()->faces, counter);
      if (feature->GetSecondEnd()) StampFaces(feature->GetSecondEnd()->faces, counter);
    }
  });
  return counter;
}

int StampChainEdgeSerials(const AFR_Lin_List* chains) {
  if (!chains) return 0;
  int counter = 0;
  ForEachChainById(*chains, [&](const FFeatureCoaxChain& chain) {
    for (int l = 0; l < chain.GetFeatureCount(); ++l) {
      const FAtomicHoleFeature* feature = GetChainFeature(l, &chain);
      if (!feature || !feature->GetFirstEnd()) continue;
      // Coedges of all loops of both ends are gathered, but the stamp goes on the edge, so an edge
      // shared by two features carries several serials.
      MODENT_LIST coedges;
      AppendCoedges(feature->GetFirstEnd()->loops, coedges);
      if (feature->GetSecondEnd()) AppendCoedges(feature->GetSecondEnd()->loops, coedges);
      for (int i = 0; i < coedges.num_ents(); ++i) {
        const MOD_COEDGE coedge(coedges.get(i));
        if (!coedge.isNULL()) StampSerial(coedge.edge().entity(), counter);
      }
    }
  });
  return counter;
}

void CollectStampedEntities(MODENT_LIST& faces, MODENT_LIST& coedges, const MOD_BODY& body) {
  MODENT_LIST all;
  body.all_faces(all);
  // Any stamp is enough to be collected here; BuildSerialTables sorts out the kind. A stamped edge
  // contributes its coedge from each face that it bounds.
  for (int i = 0; i < all.num_ents(); ++i)
    if (afr_find_stamp_attrib(MOD_ENT(all.get(i)))) faces.push(all.get(i));
  for (int i = 0; i < all.num_ents(); ++i)
    ForEachCoedge(MOD_FACE(all.get(i)), [&](int coedge) {
      if (afr_find_stamp_attrib(MOD_COEDGE(coedge).edge().entity())) coedges.push(coedge);
    });
}

void BuildSerialTables(std::vector<int>& faceTable, std::vector<int>& coedgeTable,
                       const MODENT_LIST& faces, const MODENT_LIST& coedges, int faceCount,
                       int edgeCount) {
  // Three serials give four entries, all 0 at first; the extra one keeps the table from being
  // empty when the count is 0.
  faceTable.assign(static_cast<size_t>(std::max(faceCount, 0)) + 1, 0);
  coedgeTable.assign(static_cast<size_t>(std::max(edgeCount, 0)) + 1, 0);
  const auto fill = [](std::vector<int>& table, const MOD_ENT& holder, int tag) {
    const AFR_STAMP_ATTRIB* attrib = afr_find_stamp_attrib(holder);
    // The whole stamp list is walked because an entity can hold several serials. An edge stamped 3
    // and later 7 fills both entries, so the newest serial read from the source finds it.
    for (const AFR_STAMP* s = attrib ? attrib->GetStamp() : nullptr; s; s = s->GetNext())
      if (s->GetKind() == FGHOLE_SERIAL_STAMP_KIND && s->GetValue() >= 0 &&
          s->GetValue() < static_cast<int>(table.size()))
        table[s->GetValue()] = tag;
  };
  for (int i = 0; i < faces.num_ents(); ++i) fill(faceTable, MOD_ENT(faces.get(i)), faces.get(i));
  for (int i = 0; i < coedges.num_ents(); ++i)
    fill(coedgeTable, MOD_COEDGE(coedges.get(i)).edge().entity(), coedges.get(i));
}

AFR_Lin_List* CopyCoaxChains(const std::vector<int>& faceTable, const std::vector<int>& coedgeTable,
                             const AFR_Lin_List* chains) {
  auto* copies = new AFR_Lin_List();
  if (!chains) return copies;
  ForEachChainById(*chains, [&](const FFeatureCoaxChain& chain) {
    AFRList<FAtomicHoleFeature*> features;
    for (int l = 0; l < chain.GetFeatureCount(); ++l) {
      const FAtomicHoleFeature* feature = GetChainFeature(l, &chain);
      // Skips the same features that got no face serials. The position passed on is the one in the
      // source chain, so skipped features leave gaps in the numbering.
      if (!feature || !feature->GetWall() || !feature->GetFirstEnd()) continue;
      features.push(CopyFeature(*feature, l, faceTable, coedgeTable));
    }
    // The constructor sorts and classifies the copied features anew and takes them over; a chain
    // with no usable feature still yields an empty copy.
    copies->push(new FFeatureCoaxChain(features, chain.GetId()));
  });
  return copies;
}

AFR_Lin_List* CopyChainsOntoBodyCopy(const AFR_Lin_List* chains, const MOD_BODY& body,
                                     MOD_BODY& copy) {
  // Stamping has to come before the copy, which brings the stamps along. If copying fails, the
  // source body stays stamped until the caller removes the stamps.
  const int faceCount = StampChainFaceSerials(chains);
  const int edgeCount = StampChainEdgeSerials(chains);
  copy = body.copy();
  if (copy.isNULL()) return nullptr;
  MODENT_LIST faces, coedges;
  CollectStampedEntities(faces, coedges, copy);
  std::vector<int> faceTable, coedgeTable;
  BuildSerialTables(faceTable, coedgeTable, faces, coedges, faceCount, edgeCount);
  return CopyCoaxChains(faceTable, coedgeTable, chains);
}

void RemoveFaceAndEdgeStamps(const MOD_BODY& body) {
  MODENT_LIST faces;
  body.all_faces(faces);
  for (int i = 0; i < faces.num_ents(); ++i) afr_remove_stamp_attrib(MOD_ENT(faces.get(i)));
  // An edge between two faces is reached from both, so the removal also has to cope with an edge
  // already stripped.
  for (int i = 0; i < faces.num_ents(); ++i)
    ForEachCoedge(MOD_FACE(faces.get(i)),
                  [](int coedge) { afr_remove_stamp_attrib(MOD_COEDGE(coedge).edge().entity()); });
}

void RemoveLoopStamps(const MOD_BODY& body) { afr_remove_loop_stamp_attribs(body); }

FHoleFaceNode* BuildFaceNodeChain(const MODENT_LIST& faces) {
  FHoleFaceNode* last = nullptr;
  for (int i = 0; i < faces.num_ents(); ++i) last = new FHoleFaceNode(MOD_FACE(faces.get(i)), last);
  return last;
}

void CopyChainsExcept(const AFR_Lin_List& chains, const AFRList<int*>& ids, AFR_Lin_List& out) {
  out.copy(chains);
  for (int i = 0; i < ids.num_entry(); ++i) {
    if (!ids[i]) continue;
    // The search runs on the untouched input, so earlier removals from out cannot affect it. Ids
    // that match no chain are passed over.
    if (FFeatureCoaxChain* chain = FindCoaxChainById(*ids[i], &chains)) (void)out.remove(chain);
  }
}
