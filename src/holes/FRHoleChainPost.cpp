// After linking: the setup-direction cut, side contacts turned into end contacts, the
// partial-chain filter, the filter of pockets round islands taken for blind holes and the
// deletion of chains with the unlinking of their features.

#include "base/geometry/FRConstants.h"
#include "features/FRHoleFeature.h"
#include "features/FRHoleParam.h"
#include "holes/FRHoleChainBuilder.h"
#include "holes/FRHoleRecognizer.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLFace.h"

// Cuts and filters linked chains, and keeps the feature relations in step with what is left. A
// chain is measured against the setup direction, split where a tool entering at its start can go
// no further, and its unreachable part is marked invalid or removed. The other filters test wrap
// angles and the faces joining a floor to the opening. Each filter first gathers the chains it
// rejects and then hands them to DeleteChains, which destroys them and unlinks their features.
// Side contacts are rewritten on the features themselves.
void FRHoleChainBuilder::ApplySetupDirection(AFRList<FRHoleChain*>& chains) {
  const FRUnitVector v = normalise(m_controls.GetSetupDirection());
  if (v == FRNullUnitVector) return;
  AFRList<FRHoleChain*> split;
  const int n = chains.num_entry();
  for (int i = 0; i < n; ++i) {
    FRHoleChain* chain = chains[i];
    if (!chain) continue;
    const int sign = parallel(chain->GetChainAxis(), v);
    // A chain neither parallel nor opposed to the direction cannot be entered along it. It is
    // marked here and removed below only if the mode asks for that.
    if (sign == 0) {
      chain->SetValidFlag(0);
    } else {
      (void)SplitChain(chain, sign, split);
    }
  }
  // The cut-off tails join the list after the loop, so they are not cut a second time.
  chains.add(split);
  if (m_controls.GetSetupDirectionMode() != 0) {
    AFRList<FRHoleChain*> rejected;
    for (int i = 0; i < chains.num_entry(); ++i) {
      if (chains[i] && chains[i]->GetValidFlag() == 0) rejected.push(chains[i]);
    }
    DeleteChains(chains, rejected);
  }
}

// Answers 1 when the chain stays, whole or shortened, and 0 when it is marked invalid. A sign of
// -1 means the chain axis runs against the setup direction.
int FRHoleChainBuilder::SplitChain(FRHoleChain* chain, int sign, AFRList<FRHoleChain*>& split) {
  if (sign == -1) {
    // Type 3 is a chain with end type 2, an open end, at both ends. Any other type cannot be
    // turned round to be entered from its far side.
    if (chain->GetChainType() != 3) {
      chain->SetValidFlag(0);
      return 0;
    }
    (void)ReverseChain(chain);
  }
  AFRList<FRHoleFeature*>& features = chain->GetHoleFeatures();
  const int n = features.num_entry();
  // The segments a tool entering at the start reaches: radii never growing away from it.
  int reach = 0;
  // Extent 2 of a segment faces the chain start and extent 1 faces away. With radii of 5, 3 and 4
  // from the start, the third segment is wider than the second, so reach stops at 2.
  for (int i = 0; i < n; ++i) {
    FRHoleFeature* f = features[i];
    if (!f || !f->GetHoleParam()) continue;
    const FRHoleParam* p = f->GetHoleParam();
    if (p->GetRadiusAtExtent1() > p->GetRadiusAtExtent2() + FR_RESABS) break;
    if (i > 0 && features[i - 1] && features[i - 1]->GetHoleParam() &&
        p->GetRadiusAtExtent2() >
            features[i - 1]->GetHoleParam()->GetRadiusAtExtent1() + FR_RESABS) {
      reach = i;
      break;
    }
    reach = i + 1;
  }
  // An empty chain also leaves here, since reach and n are both 0.
  if (reach == n) return 1;
  if (reach > 0) {
    // The tail is copied before the cut because features refers to the chain's own list, which
    // TruncateChain replaces.
    AFRList<FRHoleFeature*> rest;
    for (int i = reach; i < n; ++i) rest.push(features[i]);
    TruncateChain(chain, reach);
    // The kept segments still point at the old chain, so linking the tail does not draw them in
    // again.
    AFRList<FRHoleChain*> made;
    (void)LinkChains(rest, made);
    FinishChains(made);
    for (int i = 0; i < made.num_entry(); ++i) {
      made[i]->SetValidFlag(0);
      split.push(made[i]);
    }
    return 1;
  }
  // Nothing was reachable, so the turn made above is undone and the rejected chain gets its
  // direction back.
  if (sign == -1) (void)ReverseChain(chain);
  chain->SetValidFlag(0);
  return 0;
}

void FRHoleChainBuilder::TruncateChain(FRHoleChain* chain, int count) {
  AFRList<FRHoleFeature*> kept;
  const AFRList<FRHoleFeature*>& features = chain->GetHoleFeatures();
  for (int i = 0; i < count && i < features.num_entry(); ++i) kept.push(features[i]);
  chain->SetHoleFeatures(kept);
  SetChainExtents(chain);
  const int n = kept.num_entry();
  // With no segments left, or a null one at either end, the chain keeps its earlier type.
  if (n == 0 || !kept[0] || !kept[n - 1]) return;
  const int s = kept[0]->GetEndType2();
  const int e = kept[n - 1]->GetEndType1();
  // The start is read from end 2 of the first segment and the finish from end 1 of the last. Ends
  // 2 and 2 give type 3, 1 and 1 give 2, 3 and 3 give 6, and 2 followed by 1 gives 5. A pair such
  // as 1 followed by 2 stays 0.
  int type = 0;
  if (s == e) {
    type = s == 2 ? 3 : (s == 1 ? 2 : 6);
  } else if ((s == 2 && e == 1) || (s == 2 && e == 3) || (s == 3 && e == 1)) {
    type = 5;
  }
  chain->SetChainType(type);
}

// The axis, the extents, the segment order and the two ends of each segment must turn together,
// because SplitChain and TruncateChain take end 2 of a segment as the one facing the start.
int FRHoleChainBuilder::ReverseChain(FRHoleChain* chain) {
  if (!chain) return 0;
  chain->SetChainAxis(-chain->GetChainAxis());
  const FRPosition upper = chain->GetChainUpperMaxExtent();
  chain->SetChainUpperMaxExtent(chain->GetChainLowerMaxExtent());
  chain->SetChainLowerMaxExtent(upper);
  const AFRList<FRHoleFeature*>& features = chain->GetHoleFeatures().reverse();
  for (int i = 0; i < features.num_entry(); ++i) {
    if (!FRHoleRecognizer::ReverseHoleFeature(features[i])) return 0;
  }
  return 1;
}

void FRHoleChainBuilder::UnlinkFeatures(const AFRList<FRHoleFeature*>& features) {
  for (int i = 0; i < features.num_entry(); ++i) {
    FRHoleFeature* f = features[i];
    if (!f) continue;
    for (int j = 0; j < f->GetCoaxialAdjacentHoles().num_entry(); ++j) {
      if (FRHoleFeature* g = f->GetCoaxialAdjacentHoles()[j]) g->RemoveCoaxialAdjacentHole(f);
    }
    // The two end relations mirror each other: whoever ends on f holds f in its ends-on list, so f
    // is removed from the opposite list of each neighbour.
    for (int j = 0; j < f->GetEndedOnByHoles().num_entry(); ++j) {
      if (FRHoleFeature* g = f->GetEndedOnByHoles()[j]) g->RemoveEndsOnHole(f);
    }
    for (int j = 0; j < f->GetEndsOnHoles().num_entry(); ++j) {
      if (FRHoleFeature* g = f->GetEndsOnHoles()[j]) g->RemoveEndedOnByHole(f);
    }
    for (int j = 0; j < f->GetSideAdjacentHoles().num_entry(); ++j) {
      if (FRHoleFeature* g = f->GetSideAdjacentHoles()[j]) g->RemoveSideAdjacentHole(f);
    }
  }
}

void FRHoleChainBuilder::DeleteChains(AFRList<FRHoleChain*>& chains,
                                      const AFRList<FRHoleChain*>& toDelete) {
  AFRList<FRHoleFeature*> features;
  AFRList<FRHoleChain*> distinct;
  for (int i = 0; i < toDelete.num_entry(); ++i) {
    // A chain listed twice must still be deleted once, so the chains are gathered without repeats
    // first.
    if (toDelete[i]) distinct.add(toDelete[i]);
  }
  for (int i = 0; i < distinct.num_entry(); ++i) {
    FRHoleChain* chain = distinct[i];
    (void)chains.remove_every(chain);
    const AFRList<FRHoleFeature*>& members = chain->GetHoleFeatures();
    for (int j = 0; j < members.num_entry(); ++j) {
      FRHoleFeature* f = members[j];
      if (!f) continue;
      features.add(f);
      // A feature may have been linked into another chain since, as the tail of a split is, and
      // that newer pointer must survive.
      if (f->GetChain() == chain) f->SetChain(nullptr);
    }
    delete chain;
  }
  UnlinkFeatures(features);
}

void FRHoleChainBuilder::RemovePartialChains(AFRList<FRHoleChain*>& chains) {
  // The tolerance is added to the limit, so a segment exactly at the minimum angle counts as too
  // narrow.
  const double minimum = m_controls.GetPartialHoleMinWrapAngle() + FR_RESABS;
  AFRList<FRHoleChain*> condemned;
  for (int i = 0; i < chains.num_entry(); ++i) {
    FRHoleChain* chain = chains[i];
    if (!chain) continue;
    const AFRList<FRHoleFeature*>& features = chain->GetHoleFeatures();
    // An empty chain would otherwise pass as wholly partial and be deleted.
    if (features.num_entry() == 0) continue;
    bool allPartial = true, wideEnough = true;
    for (int j = 0; j < features.num_entry(); ++j) {
      FRHoleFeature* f = features[j];
      if (!f || !f->GetPartialFlag()) {
        allPartial = false;
        break;
      }
      if (!f->GetHoleParam() || f->GetHoleParam()->GetWrapAngle() < minimum) wideEnough = false;
    }
    if (!allPartial) continue;
    // With the flag at 0 a wholly partial chain goes whatever its angles. Otherwise one narrow
    // segment is enough: with a minimum of 3.0, angles of 3.2 and 2.9 condemn the chain.
    if (m_controls.GetPartialHolesFlag() != 0 && wideEnough) continue;
    condemned.push(chain);
  }
  DeleteChains(chains, condemned);
}

void FRHoleChainBuilder::ConvertSideNeighbours(const AFRList<FRHoleChain*>& chains) {
  for (int i = 0; i < chains.num_entry(); ++i) {
    if (!chains[i]) continue;
    const AFRList<FRHoleFeature*>& features = chains[i]->GetHoleFeatures();
    for (int j = 0; j < features.num_entry(); ++j) {
      FRHoleFeature* f = features[j];
      if (!f) continue;
      // The list is copied because the loop removes entries from the original.
      const AFRList<FRHoleFeature*> sides = f->GetSideAdjacentHoles();
      for (int k = 0; k < sides.num_entry(); ++k) {
        FRHoleFeature* g = sides[k];
        if (!g) continue;
        AFRList<int> faces;
        g->GetFeatureFaces(faces, 0);
        bool touches = false;
        const AFRList<int>* supports[2] = {&f->GetSupportEndFaces1(), &f->GetSupportEndFaces2()};
        for (const AFRList<int>* support : supports) {
          for (int m = 0; m < support->num_entry() && !touches; ++m) {
            touches = faces.find((*support)[m]) != 0;
          }
        }
        // A neighbour owning a face that supports an end of f stays a side neighbour. Any other is
        // recorded as ending on f, and both side links go, so the pair is not converted again from
        // the other feature.
        if (touches) continue;
        g->AddEndsOnHole(f);
        f->AddEndedOnByHole(g);
        f->RemoveSideAdjacentHole(g);
        g->RemoveSideAdjacentHole(f);
      }
    }
  }
}

namespace {

// The faces across a coedge of the face.
void FloorCheckNeighbours(int face, AFRList<int>& out) {
  MODENT_LIST outer, inner;
  MOD_FACE(face).all_coedges(&outer, &inner);
  for (const MODENT_LIST* loops : {&outer, &inner}) {
    for (int i = 0; i < loops->num_ents(); ++i) {
      const MOD_FACE across = MOD_COEDGE(loops->get(i)).owner_face_partner();
      if (!across.isNULL()) out.add(across.data());
    }
  }
}

// The faces round a segment's closed ends (closed true) or its open and mixed ends that stay
// when the chain's faces go.
void FloorCheckEndFaces(const FRHoleFeature& f, bool closed, const AFRList<int>& removed,
                        AFRList<int>& out) {
  const int types[2] = {f.GetEndType1(), f.GetEndType2()};
  const AFRList<int>* ends[2][2] = {{&f.GetSupportEndFaces1(), &f.GetEndFaces1()},
                                    {&f.GetSupportEndFaces2(), &f.GetEndFaces2()}};
  for (int e = 0; e < 2; ++e) {
    // End type 1 counts as closed, and any other type as open or mixed.
    if ((types[e] == 1) != closed) continue;
    for (const AFRList<int>* faces : ends[e]) {
      for (int i = 0; i < faces->num_entry(); ++i) {
        if (!removed.find((*faces)[i])) out.add((*faces)[i]);
      }
    }
  }
}

}  // namespace

int FRHoleChainBuilder::HasLooseFloor(const FRHoleChain& chain) {
  AFRList<int> removed, floors, mouths;
  (void)chain.GetFeatureFaces(removed, 1);
  const AFRList<FRHoleFeature*>& features = chain.GetHoleFeatures();
  for (int i = 0; i < features.num_entry(); ++i) {
    if (!features[i]) continue;
    if (features[i]->GetVolumeType() == 1) FloorCheckEndFaces(*features[i], true, removed, floors);
    FloorCheckEndFaces(*features[i], false, removed, mouths);
  }
  // Without a closed end or without an opening there is nothing to cut loose.
  if (floors.num_entry() == 0 || mouths.num_entry() == 0) return 0;
  // Each floor must still reach the opening round the chain's faces; faces found joined to
  // it count as the opening for the next floor.
  AFRList<int> joined = mouths;
  for (int i = 0; i < floors.num_entry(); ++i) {
    AFRList<int> seen, front;
    seen.add(floors[i]);
    front.add(floors[i]);
    bool reached = joined.find(floors[i]) != 0;
    // The walk spreads from the floor across shared edges and never enters a removed face. A floor
    // bordering the wall and a rib that leads to the mouth reaches it; without the rib the front
    // runs empty and the floor is loose.
    while (!reached && front.num_entry() > 0) {
      const int face = front[front.num_entry() - 1];
      front.remove_index(front.num_entry() - 1);
      AFRList<int> next;
      FloorCheckNeighbours(face, next);
      for (int k = 0; k < next.num_entry() && !reached; ++k) {
        const int g = next[k];
        if (removed.find(g) || seen.find(g)) continue;
        if (joined.find(g)) reached = true;
        seen.add(g);
        front.add(g);
      }
    }
    if (!reached) return 1;
    joined.add(seen);
  }
  return 0;
}

void FRHoleChainBuilder::RemoveChainsWithLooseFloors(AFRList<FRHoleChain*>& chains) {
  AFRList<FRHoleChain*> condemned;
  for (int i = 0; i < chains.num_entry(); ++i) {
    if (chains[i] && HasLooseFloor(*chains[i])) condemned.push(chains[i]);
  }
  DeleteChains(chains, condemned);
}
