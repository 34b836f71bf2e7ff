/*
 * Puts the best reading of a slot or boss at the head of its interpretation chain.
 * LinkInterpretations walks the list and calls PromoteIslandTree, which settles the islands below
 * a feature before the feature itself. Both levels use ChooseInterpretation, which links the
 * alternatives to the primary's neighbours, sorts the chain with CompareInterpretations and
 * relinks it. The links must exist before the sort, since islands take part in the comparison.
 * Islands pushed off their host are gathered on the way and linked in at the end.
 */
#include "frontend/CMfgInterpretationBuilder.h"

#include "base/containers/AFRList.h"
#include "base/geometry/FRConstants.h"
#include "features/CMfgFeature.h"
#include "features/CMfgFilletFeature.h"
#include "features/CMfgMillingFeature.h"
#include "frontend/detail/FeatureLists.h"
#include "frontend/interactions/CMfgFeatureInteraction.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLSurface.h"

#include <cmath>
#include <map>
#include <vector>

namespace {

using fr::frontend::detail::AsFeature;
using fr::frontend::detail::Features;
using fr::frontend::detail::InterpretationChain;

bool IsSlotOrBoss(const CMfgFeature* f) {
  return f && (f->GetType() == MFG_SLOT_FEATURE || f->GetType() == MFG_BOSS_FEATURE);
}

CMfgMillingFeature* AsMilling(CMfgFeature* f) { return dynamic_cast<CMfgMillingFeature*>(f); }

std::vector<CMfgFeature*> Islands(CMfgFeature* f) {
  CMfgMillingFeature* m = AsMilling(f);
  if (!m) return {};
  CMfgList<CMfgObject*> list;
  (void)m->GetIslands(list);
  std::vector<CMfgFeature*> out;
  for (CMfgFeature* i : Features(list)) {
    if (i) out.push_back(i);
  }
  return out;
}

bool Holds(const std::vector<CMfgFeature*>& list, const CMfgFeature* f) {
  for (const CMfgFeature* g : list) {
    if (g == f) return true;
  }
  return false;
}

// Islands of f whose axis is opposite to axis.
int OppositeIslands(CMfgMillingFeature* f, const double axis[3]) {
  int n = 0;
  for (CMfgFeature* i : Islands(f)) {
    CMfgMillingFeature* island = AsMilling(i);
    if (!island) continue;
    double a[3];
    island->GetAxis(a);
    bool opposite = true;
    for (int k = 0; k < 3 && opposite; ++k) {
      // Each component has to cancel: (0, 0, 1) and (0, 0, -1) sum to 0 and count as opposite,
      // while two equal axes give 2 in z and do not.
      const double sum = a[k] + axis[k];
      opposite = sum > -FR_RESABS && sum < FR_RESABS;
    }
    n += opposite ? 1 : 0;
  }
  return n;
}

bool PlanarEnd(CMfgMillingFeature* f) {
  AFRList<int> ends;
  f->GetCreatedEndFaces(ends);
  return ends.num_entry() == 0 || MOD_FACE(ends[0]).geometry().type() == mil_surf_plane;
}

int CrossFaceCount(CMfgMillingFeature* f) {
  CMfgList<CMfgObject*> fillets;
  (void)f->GetSideFillets(fillets);
  AFRList<int> faces;
  auto pos = fillets.GetHeadPosition();
  while (pos) {
    auto* fillet = dynamic_cast<CMfgFilletFeature*>(fillets.GetNext(pos));
    if (!fillet) continue;
    AFRList<int> cross;
    fillet->GetCrossFaces(cross);
    for (int i = 0; i < cross.num_entry(); ++i) (void)faces.add(cross[i]);
  }
  return faces.num_entry();
}

// Counts f and the members after it: in a chain of three the head gives 3 and the last gives 1.
int ChainRemainder(CMfgFeature* f) { return static_cast<int>(InterpretationChain(f).size()); }

// 1 when only a has the property, -1 when only b has it, 0 otherwise.
int Prefer(bool a, bool b) { return a == b ? 0 : (a ? 1 : -1); }

}  // namespace

int CMfgInterpretationBuilder::CompareInterpretations(CMfgFeature* fa, CMfgFeature* fb) {
  CMfgMillingFeature* a = AsMilling(fa);
  CMfgMillingFeature* b = AsMilling(fb);
  if (!a || !b) return 0;
  if (int r = Prefer(a->GetFeatureMissingVolumeFlag() == 0, b->GetFeatureMissingVolumeFlag() == 0))
    return r;
  if (a->AreIslandsPresent()) {
    double axisA[3], axisB[3];
    a->GetAxis(axisA);
    b->GetAxis(axisB);
    // Both counts run over the islands of a and only the axis changes: with one island along (0,
    // 0, -1), an axis (0, 0, 1) of a scores 1, an axis (0, 0, -1) of b scores 0, and a wins.
    const int againstA = OppositeIslands(a, axisA);
    const int againstB = OppositeIslands(a, axisB);
    if (againstA != againstB) return againstA > againstB ? 1 : -1;
  }
  {
    AFRList<int> endsA, endsB;
    a->GetCreatedEndFaces(endsA);
    b->GetCreatedEndFaces(endsB);
    if (endsA.num_entry() > 0 && endsB.num_entry() > 0) {
      if (int r = Prefer(PlanarEnd(a), PlanarEnd(b))) return r;
    }
  }
  if (int r = Prefer(a->GetSweepType() == 1, b->GetSweepType() == 1)) return r;
  if (int r = Prefer(a->IsExtrude() != 0, b->IsExtrude() != 0)) return r;
  if (int r = Prefer(a->IsSideFilleted() != 0, b->IsSideFilleted() != 0)) return r;
  const int crossA = CrossFaceCount(a);
  const int crossB = CrossFaceCount(b);
  if (crossA != crossB) return crossA < crossB ? 1 : -1;
  if (int r = Prefer(a->IsUniformDraft() != 0, b->IsUniformDraft() != 0)) return r;
  if (int r = Prefer(a->GetDraftAngle() == 0.0, b->GetDraftAngle() == 0.0)) return r;
  if (int r = Prefer(a->GetEndType() == 3, b->GetEndType() == 3)) return r;
  // Depths that differ by rounding alone, as twin readings of a symmetric feature do, are
  // equal: rounding moves with where the part lies.
  if (std::fabs(a->GetMaxDepth() - b->GetMaxDepth()) > FR_KERN_RESABS)
    return a->GetMaxDepth() < b->GetMaxDepth() ? 1 : -1;
  // Reads the chain as it stands, so its links must not change while a sort is running; of
  // readings equal so far, the one nearer the head wins.
  return ChainRemainder(fa) >= ChainRemainder(fb) ? 1 : -1;
}

int CMfgInterpretationBuilder::ChooseInterpretation(CMfgFeature*& feature) {
  const std::vector<CMfgFeature*> chain = InterpretationChain(feature);
  if (chain.size() < 2) return 0;
  CMfgFeature* primary = chain[0];

  std::vector<CMfgFeature*> neighbours = Islands(primary);
  CMfgList<CMfgObject*> related;
  (void)primary->GetParentFeatures(related);
  (void)primary->GetChildFeatures(related);
  (void)primary->GetInteractingFeatures(related);
  for (CMfgFeature* f : Features(related)) {
    if (f) neighbours.push_back(f);
  }
  // Starts at 1, as the primary is linked already. Each alternative gets a list of its own, which
  // keeps the members of the chain from being linked to one another here.
  for (size_t k = 1; k < chain.size(); ++k) {
    CMfgList<CMfgObject*> list;
    list.AddTail(chain[k]);
    for (CMfgFeature* f : neighbours) {
      // A neighbour can be both an island and a child; it goes in once.
      if (!list.Find(f)) list.AddTail(f);
    }
    CMfgFeatureInteraction interaction;
    interaction.Generate(list);
  }

  AFRList<CMfgFeature*> sorted;
  for (CMfgFeature* f : chain) (void)sorted.add(f);
  sorted.qsort([](CMfgFeature* p, CMfgFeature* e) { return CompareInterpretations(p, e); });
  // Relinking waits for the sort, whose comparisons read the old chain and links. A chain A, B, C
  // sorted as B, A, C is linked in that order with null after C, and A and C lose their links.
  for (int i = 0; i < sorted.num_entry(); ++i) {
    if (i > 0) CMfgFeatureInteraction::RemoveFeatureLinks(sorted[i]);
    sorted[i]->SetNextInterpretation(i + 1 < sorted.num_entry() ? sorted[i + 1] : nullptr);
  }
  if (sorted[0] == primary) return 0;
  feature = sorted[0];
  return 1;
}

int CMfgInterpretationBuilder::PromoteIslandTree(CMfgFeature*& feature,
                                                 CMfgList<CMfgObject*>& displaced) {
  if (!feature) return 0;
  // Taken before any ranking, which can strip an island of its links and so change what the host
  // lists.
  const std::vector<CMfgFeature*> direct = Islands(feature);
  std::map<CMfgFeature*, CMfgFeature*> replaced;
  const auto displace = [&](const std::vector<CMfgFeature*>& before, CMfgFeature* host) {
    const std::vector<CMfgFeature*> now = Islands(host);
    for (CMfgFeature* z : before) {
      const auto it = replaced.find(z);
      if (it != replaced.end() && !Holds(now, it->second)) displaced.AddTail(it->second);
    }
  };
  if (!direct.empty()) {
    std::vector<CMfgFeature*> tree = direct;
    // The tree grows while it is read, so islands of islands are found too. Holds enters each
    // feature once, which also ends the walk should islands lead back to one another.
    for (size_t i = 0; i < tree.size(); ++i) {
      for (CMfgFeature* j : Islands(tree[i])) {
        if (!Holds(tree, j)) tree.push_back(j);
      }
    }
    // Runs backwards so that nested islands are settled before their hosts: A and B, with C
    // standing on A, are gathered as A, B, C and ranked C, B, A.
    for (size_t i = tree.size(); i-- > 0;) {
      CMfgFeature* y = tree[i];
      const std::vector<CMfgFeature*> before = Islands(y);
      CMfgFeature* now = y;
      if (ChooseInterpretation(now) == 1) replaced[y] = now;
      displace(before, now);
    }
  }
  const int result = ChooseInterpretation(feature);
  displace(direct, feature);
  return result;
}

void CMfgInterpretationBuilder::LinkInterpretations(CMfgList<CMfgObject*>& features) {
  if (features.IsEmpty()) return;
  CMfgList<CMfgObject*> displaced;
  auto pos = features.GetHeadPosition();
  while (pos) {
    // GetNext moves pos on, so the entry's own position is kept for SetAt.
    const auto here = pos;
    CMfgFeature* x = AsFeature(features.GetNext(pos));
    if (!IsSlotOrBoss(x)) continue;
    if (PromoteIslandTree(x, displaced) == 1) features.SetAt(here, x);
  }
  CMfgFeatureInteraction interaction;
  for (CMfgFeature* g : Features(displaced)) {
    if (!g) continue;
    CMfgList<CMfgObject*> added;
    added.AddTail(g);
    // Linking comes first, because the parent count it leaves decides below whether g is an entry
    // of the list. The position found there keeps a feature displaced twice from being entered
    // twice.
    interaction.GenerateForAddedFeatures(added, features);
    const auto at = features.Find(g);
    if (g->NumParentFeatures() <= 0) {
      if (!at) features.AddTail(g);
    } else if (at) {
      features.RemoveAt(at);
    }
  }
}
