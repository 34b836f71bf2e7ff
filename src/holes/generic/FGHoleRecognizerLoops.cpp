// Loop groups of a chain: the boundary loops of the chain's features that coincide (face each
// other across an edge, or open onto one plane) share a group.
//
// The loops the recogniser builds carry their coedges but no kernel loop, so a loop is read
// here as the kernel loop of its first coedge; without that every loop would stand alone
// and every group would be of kind 1.

#include "holes/generic/FGHoleFaceKinds.h"
#include "holes/generic/FGHoleRecognizer.h"
#include "modeler/topology/MDLLoop.h"

#include <vector>

namespace {

MOD_LOOP kernelLoopOf(const FLoop* loop) {
  if (!loop) return MOD_LOOP();
  if (!loop->GetLoop().isNULL()) return loop->GetLoop();
  if (const auto* exten = dynamic_cast<const FLoopExten*>(loop)) {
    const MOD_COEDGE first = exten->FirstCoedge();
    if (!first.isNULL()) return first.loop();
  }
  return MOD_LOOP();
}

void seedCoedges(const FLoop* loop, MODENT_LIST& out) {
  if (const auto* exten = dynamic_cast<const FLoopExten*>(loop)) {
    const MODENT_LIST& all = exten->GetCoedges();
    for (int i = 0; i < all.num_ents(); ++i)
      if (all.get(i) != 0) out.push(all.get(i));
    if (out.num_ents() > 0) return;
  }
  (void)kernelLoopOf(loop).all_coedges(out);
}

int groupKind(int matched) {
  switch (matched) {
    case 0:
      return 1;
    case 1:
      return 2;
    case 2:
      return 7;
    case 3:
      return 8;
    default:
      return 0;
  }
}

void addChain(FLoop* loop, std::vector<FLoop*>& working) {
  for (; loop; loop = loop->GetNext()) {
    bool present = false;
    for (FLoop* l : working) present = present || l == loop;
    if (!present) working.push_back(loop);
  }
}

// Moves every loop of working that meets the seed, directly or through another matched
// loop, to matched.
void collectPartners(std::vector<FLoop*>& working, const FLoop* seed,
                     std::vector<FLoop*>& matched) {
  if (!seed || working.empty()) return;
  MODENT_LIST coedges;
  seedCoedges(seed, coedges);
  for (int i = 0; i < coedges.num_ents(); ++i) {
    const MOD_COEDGE p = MOD_COEDGE(coedges.get(i)).partner();
    if (p.isNULL()) return;
    const MOD_LOOP lp = p.loop();
    const MOD_FACE fa = lp.face();
    const bool planeAcross = !fa.isNULL() && fa.analytic_type() == mil_surf_plane;
    for (size_t k = 0; k < working.size();) {
      FLoop* q = working[k];
      const MOD_LOOP ql = kernelLoopOf(q);
      const MOD_COEDGE qFirst = ql.isNULL() ? MOD_COEDGE() : ql.start();
      const MOD_COEDGE qPartner = qFirst.isNULL() ? MOD_COEDGE() : qFirst.partner();
      if (qPartner.isNULL()) {
        ++k;
        continue;
      }
      const MOD_FACE fb = qPartner.loop().face();
      const bool partner = ql.data() == lp.data() || (planeAcross && fa.data() == fb.data());
      if (!partner) {
        ++k;
        continue;
      }
      working.erase(working.begin() + static_cast<long>(k));
      matched.push_back(q);
      collectPartners(working, q, matched);
      k = 0;  // the working list changed under the recursion
    }
  }
}

}  // namespace

int FGHoleRecognizer::GroupChainLoops(FFeatureCoaxChain& chain) {
  std::vector<FLoop*> working;
  for (int i = 0; i < chain.num_entry(); ++i) {
    FAtomicHoleFeature* f = chain[i];
    if (!f || !f->GetWall()) continue;
    addChain(f->GetWall()->loops, working);
    if (FHoleEnd* end = f->GetFirstEnd()) {
      addChain(end->loops, working);
      if (end->next) addChain(end->next->loops, working);
    }
  }
  // Groups of an earlier grouping would no longer be reachable once the loops point to new
  // ones: delete them first (a group clears its members' pointers to it).
  for (FLoop* loop : working) delete loop->GetGroup();
  while (!working.empty()) {
    FLoop* seed = working.back();
    working.pop_back();
    std::vector<FLoop*> matched;
    collectPartners(working, seed, matched);
    const int kind = groupKind(static_cast<int>(matched.size()));
    (void)new FLoopGroup(kind, seed, std::move(matched));
  }
  return 0;
}
