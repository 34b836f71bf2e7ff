// The engine's work after the comparison of the pairs: faces left with several partners,
// split faces, promotion of surrounded pairs, the results, and taking everything the run
// put on the model off it again.

#include "compare/BdfAttributes.h"
#include "compare/BdfControls.h"
#include "compare/BdfDiffResult.h"
#include "compare/BdfEdgeMatch.h"
#include "compare/BdfEdgePair.h"
#include "compare/BdfFaceMatcher.h"
#include "compare/BdfFacePair.h"
#include "compare/BdfSplitFace.h"
#include "compare/FaceDiff.h"

#include <algorithm>

namespace {

// The face's other partner in the pair: the second face for a face of the first body.
MOD_FACE partnerOf(const FaceDiff& pair, bool first) {
  return first ? pair.GetFace2() : pair.GetFace1();
}

// The face differences the face's attribute lists, copied (the list changes as we go).
std::vector<FaceDiff*> pairsOf(const MOD_FACE& face) {
  std::vector<FaceDiff*> out;
  if (const FACEDIFF_ATTRIBUTE* attribute = FACEDIFF_ATTRIBUTE::Find(face)) {
    for (int i = 0; i < attribute->GetCount(); ++i) out.push_back(attribute->GetEntry(i));
  }
  return out;
}

// An attribute whose list has been emptied counts the same as no attribute.
bool listsNoPair(const MOD_FACE& face) {
  const FACEDIFF_ATTRIBUTE* attribute = FACEDIFF_ATTRIBUTE::Find(face);
  return !attribute || attribute->GetCount() == 0;
}

// The distinct edges of the faces, in face order then edge order.
MODENT_LIST distinctEdges(const MODENT_LIST& faces) {
  // Relies on add skipping an entity already listed; otherwise an edge between two faces would be
  // reported twice.
  MODENT_LIST out;
  for (int i = 0; i < faces.num_ents(); ++i) {
    MODENT_LIST edges;
    MOD_FACE(faces.get(i)).all_edges(edges);
    for (int j = 0; j < edges.num_ents(); ++j) out.add(edges.get(j));
  }
  return out;
}

// A copy, because ClearEdgeMatches removes entries from the attribute while it walks them.
std::vector<BdfEdgeMatch*> matchesOf(const EDGEDIFF_ATTRIBUTE& attribute) {
  std::vector<BdfEdgeMatch*> out;
  for (int i = 0; i < attribute.GetCount(); ++i) out.push_back(attribute.GetEntry(i));
  return out;
}

}  // namespace

// Destroys the pair, so the pointer is dead afterwards; a pair not in the list changes nothing.
// Face attributes are not touched here.
void BdfFaceMatcher::RemoveMatching(const FaceDiff* pair) {
  const auto found =
      std::find_if(m_matching.begin(), m_matching.end(),
                   [pair](const std::unique_ptr<FaceDiff>& p) { return p.get() == pair; });
  if (found != m_matching.end()) m_matching.erase(found);
}

// The list called without belongs to the other body, as it takes partners that lose their last
// pair. Example: face A is paired with X (modified), Y (identical) and Z (modified), and Z also
// with B. A keeps Y, X goes to without, and Z stays with B. If several pairs are identical, the
// first listed is kept.
void BdfFaceMatcher::KeepIdentical(const MOD_FACE& face, bool first, MODENT_LIST& without,
                                   MODENT_LIST& several) {
  FACEDIFF_ATTRIBUTE* attribute = FACEDIFF_ATTRIBUTE::Find(face);
  if (!attribute) {
    (first ? m_firstWithoutPartner : m_secondWithoutPartner).add(face.data());
    return;
  }
  // Also ends here for a face whose list an earlier call emptied; that call has already put it
  // among the faces without partner.
  if (attribute->GetCount() <= 1) return;
  const std::vector<FaceDiff*> pairs = pairsOf(face);
  const auto identical = std::find_if(pairs.begin(), pairs.end(), [](const FaceDiff* p) {
    return p->GetResultKind() == FACEDIFF_IDENTICAL;
  });
  if (identical == pairs.end()) {
    several.add(face.data());
    return;
  }
  for (FaceDiff* other : pairs) {
    if (other == *identical) continue;
    attribute->RemoveEntry(other);
    const MOD_FACE partner = partnerOf(*other, first);
    if (FACEDIFF_ATTRIBUTE* partnerAttribute = FACEDIFF_ATTRIBUTE::Find(partner)) {
      partnerAttribute->RemoveEntry(other);
    }
    if (listsNoPair(partner)) without.add(partner.data());
    // Last, because it destroys the pair whose partner was read above.
    RemoveMatching(other);
  }
}

void BdfFaceMatcher::DropImplausible(const MODENT_LIST& faces, MODENT_LIST& several) {
  for (int i = 0; i < faces.num_ents(); ++i) {
    const MOD_FACE face(faces.get(i));
    for (FaceDiff* pair : pairsOf(face)) {
      if (pair->IsPlausibleMatch()) continue;
      // Copied out first, since the pair is gone when the faces are checked for remaining
      // partners. Either face may have lost its last pair, not just the one being walked.
      const MOD_FACE face1 = pair->GetFace1(), face2 = pair->GetFace2();
      pair->DetachFromFaces();
      RemoveMatching(pair);
      // A face whose last pair went has no partner: it must still be reported.
      if (listsNoPair(face1)) m_firstWithoutPartner.add(face1.data());
      if (listsNoPair(face2)) m_secondWithoutPartner.add(face2.data());
    }
    const FACEDIFF_ATTRIBUTE* attribute = FACEDIFF_ATTRIBUTE::Find(face);
    // Counted anew after the drops: of three pairs with two implausible, one is left and the face
    // is settled; with one implausible, two are left and the face goes on to the split test.
    if (attribute && attribute->GetCount() > 1) several.add(face.data());
  }
}

// Needs the pairs registered on their faces. Identical pairs are settled for both bodies before
// plausibility is tested, so pairs that lose to an identical one are gone by then. The second pass
// may thin out faces already in several1, which does no harm because DropImplausible reads the
// lists afresh.
int BdfFaceMatcher::ResolveMultipleMatches() {
  MODENT_LIST several1, several2, split1, split2;
  for (int i = 0; i < m_firstFaces.num_ents(); ++i) {
    KeepIdentical(MOD_FACE(m_firstFaces.get(i)), true, m_secondWithoutPartner, several1);
  }
  for (int i = 0; i < m_secondFaces.num_ents(); ++i) {
    KeepIdentical(MOD_FACE(m_secondFaces.get(i)), false, m_firstWithoutPartner, several2);
  }
  DropImplausible(several1, split1);
  DropImplausible(several2, split2);
  // Without this step the faces keep their pairs, and each is reported as a pair of its own.
  if (BdfGetControls()->resolveSplitFaces == 1) ResolveSplitFaces(split1, split2);
  return 1;
}

int BdfFaceMatcher::ResolveSplitFaces(const MODENT_LIST& firstFaces,
                                      const MODENT_LIST& secondFaces) {
  for (const bool first : {true, false}) {
    const MODENT_LIST& faces = first ? firstFaces : secondFaces;
    for (int i = 0; i < faces.num_ents(); ++i) {
      const MOD_FACE face(faces.get(i));
      if (!FACEDIFF_ATTRIBUTE::Find(face)) continue;
      BdfSplitFace split;
      split.face = face;
      // The side is that of the candidates: a face of the first body has its partners in body 2.
      split.side = first ? 2 : 1;
      const std::vector<FaceDiff*> pairs = pairsOf(face);
      for (const FaceDiff* pair : pairs) split.AddCandidate(partnerOf(*pair, first).data());
      BdfFacePair* made = nullptr;
      split.Test(&made);
      // No record means the partners do not make up a split, and the pairs stay as they are.
      if (!made) continue;
      // Grouped pairs make no record of their own in MakeFacePair, so the split is not reported
      // twice. They stay in m_matching, where ReleasePairs still finds them to clear their
      // attributes.
      for (FaceDiff* pair : pairs) pair->SetGrouped(1);
      m_facePairs.push_back(made);
    }
  }
  return 1;
}

// Leaves the face attributes and edge matches on the model, as the results are read from them; the
// caller has to call ReleasePairs afterwards.
int BdfFaceMatcher::Match() {
  Compare();
  RegisterPairs();
  ResolveMultipleMatches();
  if (BdfGetControls()->promoteSurrounded) PromoteSurroundedPairs();
  return 1;
}

int BdfFaceMatcher::Run(BdfDiffResult* result) {
  Match();
  if (!m_stopped) {
    CollectFacePairs(result);
    CollectEdgePairs(result);
  }
  // After the collecting, which reads the edge attributes, and also after a stop, so that a
  // stopped run clears its marks too.
  ReleasePairs();
  return 1;
}

// The status is 1 for an identical pair and 2 for any other. The caller owns the new record.
BdfFacePair* BdfFaceMatcher::MakeFacePair(const FaceDiff& pair) {
  if (pair.GetGrouped() == 1) return nullptr;
  auto* record = new BdfFacePair(pair.GetResultKind() == FACEDIFF_IDENTICAL ? 1 : 2);
  record->AddFace1(pair.GetFace1().data());
  record->AddFace2(pair.GetFace2().data());
  return record;
}

int BdfFaceMatcher::CollectFacePairs(BdfDiffResult* result) {
  // Without a result the records stay in m_facePairs and the destructor frees them.
  if (!result) return 1;
  for (const auto& pair : m_matching) {
    if (BdfFacePair* record = MakeFacePair(*pair)) m_facePairs.push_back(record);
  }
  // The result owns the pair records from here on.
  for (BdfFacePair* record : m_facePairs) {
    if (record->status == 1) {
      result->identicalPairs.push(record);
    } else if (record->status == 2) {
      record->SetSource(1);
      result->modifiedPairs.push(record);
    } else {
      delete record;
    }
  }
  // Needed because the destructor deletes what is still listed, and these records now belong to
  // the result or are already deleted.
  m_facePairs.clear();
  for (int i = 0; i < m_firstWithoutPartner.num_ents(); ++i) {
    result->facesOnlyInFirst.push(m_firstWithoutPartner.get(i));
  }
  for (int i = 0; i < m_secondWithoutPartner.num_ents(); ++i) {
    result->facesOnlyInSecond.push(m_secondWithoutPartner.get(i));
  }
  return 1;
}

// A match of two edges is listed by both of them, so identical and modified pairs are taken from
// the first body's edges alone; the second loop adds only the edges without partner. Match kinds
// 0, 1 and 2 become pair status 1, 2 and 3.
int BdfFaceMatcher::CollectEdgePairs(BdfDiffResult* result) {
  if (!result || BdfGetControls()->compareEdges != 1) return 1;
  const MODENT_LIST edges1 = distinctEdges(m_firstFaces), edges2 = distinctEdges(m_secondFaces);
  for (int i = 0; i < edges1.num_ents(); ++i) {
    const EDGEDIFF_ATTRIBUTE* attribute = EDGEDIFF_ATTRIBUTE::Find(MOD_EDGE(edges1.get(i)));
    if (!attribute) continue;
    for (const BdfEdgeMatch* match : matchesOf(*attribute)) {
      if (!match) continue;
      const int kind = match->GetKind();
      if (kind == 0 || kind == 1) {
        auto* pair = new BdfEdgePair(kind == 0 ? 1 : 2, 0);
        pair->AddEdge1(match->GetEdge1().data());
        pair->AddEdge2(match->GetEdge2().data());
        (kind == 0 ? result->identicalEdges : result->modifiedEdges).push(pair);
      } else if (kind == 2) {
        auto* pair = new BdfEdgePair(3, 0);
        pair->AddEdge1(match->GetEdge1().data());
        pair->SetSide(2);
        result->edgesOnlyInFirst.push(pair);
      }
    }
  }
  for (int i = 0; i < edges2.num_ents(); ++i) {
    const EDGEDIFF_ATTRIBUTE* attribute = EDGEDIFF_ATTRIBUTE::Find(MOD_EDGE(edges2.get(i)));
    if (!attribute) continue;
    for (const BdfEdgeMatch* match : matchesOf(*attribute)) {
      if (!match || match->GetKind() != 2) continue;
      auto* pair = new BdfEdgePair(3, 0);
      pair->AddEdge2(match->GetEdge2().data());
      pair->SetSide(3);
      result->edgesOnlyInSecond.push(pair);
    }
  }
  return 1;
}

int BdfFaceMatcher::ReleasePairs() {
  // Edge matches and face attributes are separate marks. Pairs dropped earlier are no longer in
  // m_matching, so this loop cannot clear them.
  ClearEdgeMatches();
  for (auto& pair : m_matching) pair->ClearFaceAttributes();
  return 1;
}

// Each match is one heap object that may be listed by an edge of either body. It is taken out of
// the partner's list before it is deleted, so the pass over the second body does not meet it again
// and delete it twice.
int BdfFaceMatcher::ClearEdgeMatches() {
  for (const bool first : {true, false}) {
    const MODENT_LIST edges = distinctEdges(first ? m_firstFaces : m_secondFaces);
    for (int i = 0; i < edges.num_ents(); ++i) {
      const MOD_EDGE edge(edges.get(i));
      EDGEDIFF_ATTRIBUTE* attribute = EDGEDIFF_ATTRIBUTE::Find(edge);
      if (!attribute) continue;
      for (BdfEdgeMatch* match : matchesOf(*attribute)) {
        if (match && (match->GetKind() == 0 || match->GetKind() == 1)) {
          const MOD_EDGE other = first ? match->GetEdge2() : match->GetEdge1();
          if (EDGEDIFF_ATTRIBUTE* otherAttribute = EDGEDIFF_ATTRIBUTE::Find(other)) {
            otherAttribute->RemoveEntry(match);
            if (otherAttribute->GetCount() == 0) EDGEDIFF_ATTRIBUTE::Remove(other, 1);
          }
        }
        attribute->RemoveEntry(match);
        delete match;
      }
      // Only after the loop, which still uses the attribute to remove its entries.
      EDGEDIFF_ATTRIBUTE::Remove(edge, 1);
    }
  }
  return 1;
}

int BdfFaceMatcher::FilterByOverlap() {
  const double threshold = BdfGetControls()->minOverlapRatio;
  std::vector<const FaceDiff*> leaving;
  for (auto& pair : m_matching) {
    if (pair->GetResultKind() == FACEDIFF_IDENTICAL) continue;
    // The ratio must exceed the threshold: with 0.5 set, a pair at exactly 0.5 leaves and one at
    // 0.51 stays.
    if (FaceDiff::OverlapRatio(pair->GetFace1(), pair->GetFace2()) > threshold) {
      pair->SetResultKind(FACEDIFF_MODIFIED);
    } else {
      leaving.push_back(pair.get());
    }
  }
  // A second loop, because RemoveMatching erases from the vector walked above. The faces are read
  // before the pair is destroyed.
  for (const FaceDiff* pair : leaving) {
    m_firstWithoutPartner.add(pair->GetFace1().data());
    m_secondWithoutPartner.add(pair->GetFace2().data());
    RemoveMatching(pair);
  }
  return 1;
}
