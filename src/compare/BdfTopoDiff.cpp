#include "compare/BdfTopoDiff.h"

#include "compare/BdfAttributes.h"
#include "compare/BdfDiffResult.h"
#include "compare/BdfFacePair.h"
#include "modeler/topology/MDLCoEdge.h"

namespace {

// The faces across the coedges of the face's loops, outer loops first, once per edge.
MODENT_LIST neighboursOf(const MOD_FACE& face) {
  MODENT_LIST outer, inner, out;
  face.all_coedges(&outer, &inner);
  outer.push(inner);
  for (int i = 0; i < outer.num_ents(); ++i) {
    const MOD_COEDGE partner = MOD_COEDGE(outer.get(i)).partner();
    if (!partner.isNULL()) out.push(partner.owner_face().data());
  }
  return out;
}

BDF_FACEDIFF_ATTRIBUTE* attributeOf(int face) {
  return BDF_FACEDIFF_ATTRIBUTE::Find(MOD_FACE(face));
}

bool isPaired(int face) {
  const BDF_FACEDIFF_ATTRIBUTE* attribute = attributeOf(face);
  return attribute && attribute->GetCount() > 0;
}

// A face of the result that has no partner yet (faces without the attribute are outside it).
bool isUnpaired(int face) {
  const BDF_FACEDIFF_ATTRIBUTE* attribute = attributeOf(face);
  return attribute && attribute->GetCount() == 0;
}

// Lists the pair (or nothing) on the face's attribute, making it where there is none, so a
// face in several pairs has one attribute listing them all.
void seed(int face, BdfFacePair* pair) {
  BDF_FACEDIFF_ATTRIBUTE::AddOrAttach(MOD_FACE(face), pair);
}

void seedPairs(const AFRList<BdfFacePair*>& pairs) {
  for (int i = 0; i < pairs.num_entry(); ++i) {
    BdfFacePair* pair = pairs[i];
    if (!pair) continue;
    for (int j = 0; j < pair->faces1.num_entry(); ++j) seed(pair->faces1[j], pair);
    for (int j = 0; j < pair->faces2.num_entry(); ++j) seed(pair->faces2[j], pair);
  }
}

void clearPairs(const AFRList<BdfFacePair*>& pairs) {
  for (int i = 0; i < pairs.num_entry(); ++i) {
    const BdfFacePair* pair = pairs[i];
    if (!pair) continue;
    for (int j = 0; j < pair->faces1.num_entry(); ++j) {
      BDF_FACEDIFF_ATTRIBUTE::Remove(MOD_FACE(pair->faces1[j]), 1);
    }
    for (int j = 0; j < pair->faces2.num_entry(); ++j) {
      BDF_FACEDIFF_ATTRIBUTE::Remove(MOD_FACE(pair->faces2[j]), 1);
    }
  }
}

}  // namespace

int BdfAttachResultAttributes(BdfDiffResult* result) {
  if (!result) return 1;
  seedPairs(result->identicalPairs);
  seedPairs(result->modifiedPairs);
  for (int i = 0; i < result->facesOnlyInFirst.num_entry(); ++i)
    seed(result->facesOnlyInFirst[i], nullptr);
  for (int i = 0; i < result->facesOnlyInSecond.num_entry(); ++i)
    seed(result->facesOnlyInSecond[i], nullptr);
  return 1;
}

int BdfTopoDiff::Run(BdfDiffResult* result) {
  if (!m_control.run || !result) return 0;
  SeedAttributes(result);
  while (PairPass(result, 0)) {
  }
  ResetVisited(result);
  while (PairPass(result, 1)) {
  }
  AcceptPairs(result);
  ClassifyChanges(result);
  ClearAttributes(result);
  return 1;
}

int BdfTopoDiff::SeedAttributes(BdfDiffResult* result) {
  // Pairs an earlier topology diff found count as paired neighbours too.
  seedPairs(result->topologyPairs);
  return BdfAttachResultAttributes(result);
}

void BdfTopoDiff::PairedCounterparts(const MOD_FACE& face, MODENT_LIST& out) const {
  const MODENT_LIST neighbours = neighboursOf(face);
  for (int i = 0; i < neighbours.num_ents(); ++i) {
    const int neighbour = neighbours.get(i);
    const BDF_FACEDIFF_ATTRIBUTE* attribute = attributeOf(neighbour);
    if (!attribute || attribute->GetCount() == 0 || !attribute->GetEntry(0)) continue;
    const BdfFacePair* pair = attribute->GetEntry(0);
    if (pair->faces1.num_entry() == 0 || pair->faces2.num_entry() == 0) continue;
    // The counterpart lies on the other side of the pair from the neighbour (found by the
    // pair's own lists, so that parts of several bodies pair up too).
    const AFRList<int>& other = pair->faces2.find(neighbour) ? pair->faces1 : pair->faces2;
    for (int j = 0; j < other.num_entry(); ++j) out.push(other[j]);
  }
}

void BdfTopoDiff::UnpairedNeighbours(const MOD_FACE& face, MODENT_LIST& out) const {
  const MODENT_LIST neighbours = neighboursOf(face);
  for (int i = 0; i < neighbours.num_ents(); ++i) {
    if (isUnpaired(neighbours.get(i))) out.push(neighbours.get(i));
  }
}

void BdfTopoDiff::UnpairedCommonNeighbours(const MODENT_LIST& counterparts,
                                           MODENT_LIST& out) const {
  if (counterparts.num_ents() == 0) return;
  std::vector<MODENT_LIST> lists(counterparts.num_ents());
  for (int i = 0; i < counterparts.num_ents(); ++i) {
    UnpairedNeighbours(MOD_FACE(counterparts.get(i)), lists[i]);
  }
  IntersectFaceLists(lists, out);
}

void BdfTopoDiff::IntersectFaceLists(const std::vector<MODENT_LIST>& lists, MODENT_LIST& out) {
  if (lists.empty()) return;
  const MODENT_LIST& first = lists[0];
  for (int i = 0; i < first.num_ents(); ++i) {
    const int face = first.get(i);
    bool everywhere = true;
    for (size_t k = 1; k < lists.size() && everywhere; ++k) everywhere = lists[k].find(face) != 0;
    // A face bordering a counterpart along several edges is still one candidate.
    if (everywhere) out.add(face);
  }
}

int BdfTopoDiff::PairPass(BdfDiffResult* result, int mode) {
  int made = 0;
  const int n = result->facesOnlyInFirst.num_entry();
  for (int i = 0; i < n; ++i) {
    const int face = result->facesOnlyInFirst[i];
    BDF_FACEDIFF_ATTRIBUTE* attribute = attributeOf(face);
    if (!attribute || attribute->GetCount() > 0 || attribute->GetVisited()) continue;
    attribute->SetVisited(1);
    MODENT_LIST counterparts, candidates;
    PairedCounterparts(MOD_FACE(face), counterparts);
    UnpairedCommonNeighbours(counterparts, candidates);
    if (candidates.num_ents() > 1 && mode == 1) FilterCandidates(MOD_FACE(face), candidates);
    if (candidates.num_ents() == 1 && PairFaces(MOD_FACE(face), MOD_FACE(candidates.get(0)))) {
      made = 1;
    }
  }
  return made;
}

int BdfTopoDiff::PairFaces(const MOD_FACE& first, const MOD_FACE& second) {
  if (!ConfirmReverse(first, second)) return 0;
  auto* pair = new BdfFacePair(3);
  pair->AddFace1(first.data());
  pair->AddFace2(second.data());
  // Held through the faces' attributes until AcceptPairs hands it to the result or deletes it.
  seed(first.data(), pair);
  seed(second.data(), pair);
  MODENT_LIST unpaired;
  UnpairedNeighbours(first, unpaired);
  for (int i = 0; i < unpaired.num_ents(); ++i) attributeOf(unpaired.get(i))->SetVisited(0);
  return 1;
}

int BdfTopoDiff::ConfirmReverse(const MOD_FACE& face, const MOD_FACE& candidate) {
  MODENT_LIST counterparts, candidates;
  PairedCounterparts(candidate, counterparts);
  UnpairedCommonNeighbours(counterparts, candidates);
  if (candidates.num_ents() > 1) FilterCandidates(candidate, candidates);
  return candidates.num_ents() == 1 && candidates.get(0) == face.data() ? 1 : 0;
}

int BdfTopoDiff::ResetVisited(BdfDiffResult* result) {
  for (int i = 0; i < result->facesOnlyInFirst.num_entry(); ++i) {
    BDF_FACEDIFF_ATTRIBUTE* attribute = attributeOf(result->facesOnlyInFirst[i]);
    if (attribute && attribute->GetCount() == 0) attribute->SetVisited(0);
  }
  return 1;
}

int BdfTopoDiff::AcceptPairs(BdfDiffResult* result) {
  int i = 0;
  while (i < result->facesOnlyInFirst.num_entry()) {
    const int face = result->facesOnlyInFirst[i];
    if (!isPaired(face)) {
      ++i;
      continue;
    }
    BDF_FACEDIFF_ATTRIBUTE* attribute = attributeOf(face);
    BdfFacePair* pair = attribute->GetEntry(0);
    // Only a pair this run made is handed over: a face the caller also listed in one of
    // the result's pairs must not give that pair a second owner.
    if (!pair || pair->status != 3 || pair->source != 0 || pair->faces2.num_entry() != 1) {
      ++i;
      continue;
    }
    const int partner = pair->faces2[0];
    if (m_control.anyKind || SameSurfaceKind(MOD_FACE(face), MOD_FACE(partner), nullptr)) {
      pair->SetSource(2);
      result->topologyPairs.push(pair);
      result->facesOnlyInFirst.remove_index(i);
      result->facesOnlyInSecond.remove(partner);
      continue;
    }
    attribute->RemoveEntry(pair);
    if (BDF_FACEDIFF_ATTRIBUTE* other = attributeOf(partner)) other->RemoveEntry(pair);
    delete pair;
    ++i;
  }
  return 1;
}

int BdfTopoDiff::ClearAttributes(BdfDiffResult* result) {
  clearPairs(result->identicalPairs);
  clearPairs(result->modifiedPairs);
  clearPairs(result->topologyPairs);
  for (int i = 0; i < result->facesOnlyInFirst.num_entry(); ++i) {
    BDF_FACEDIFF_ATTRIBUTE::Remove(MOD_FACE(result->facesOnlyInFirst[i]), 1);
  }
  for (int i = 0; i < result->facesOnlyInSecond.num_entry(); ++i) {
    BDF_FACEDIFF_ATTRIBUTE::Remove(MOD_FACE(result->facesOnlyInSecond[i]), 1);
  }
  return 1;
}
