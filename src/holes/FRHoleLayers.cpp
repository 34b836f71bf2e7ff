// Hole layers: chains that touch one another, each placed after the chains that end on it.

#include "base/values/FRAttribSet.h"
#include "features/FRHoleFeature.h"
#include "holes/FRHoleChainBuilder.h"
#include "holes/FRHoleLayer.h"
#include "holes/FRHoleMessages.h"

namespace {

// Scratch value on each chain while OrderLayerChains runs: how many chains ending on it are still
// to be placed. It is removed again before that method returns.
constexpr const char* kDegree = "ChainDegree";

long DegreeOf(FRHoleChain* chain) {
  long degree = 0;
  (void)chain->GetAttrib()->GetValue(kDegree, degree);
  return degree;
}

}  // namespace

AFRList<FRHoleLayer*> FRHoleChainBuilder::BuildLayers(AFRList<FRHoleChain*>& chains) {
  using namespace FRHoleCallBackRows;
  AFRList<FRHoleLayer*> layers;
  int count = chains.num_entry();
  bool stopped = !m_progress.Notify(FRHOLE_LAYERS_TO_PROCESS, &count);
  while (!stopped && chains.num_entry() > 0) {
    auto* layer = new FRHoleLayer();
    layers.push(layer);
    AFRList<FRHoleChain*> members;
    members.push(chains[0]);
    // The list grows while it is walked, which reaches chains related only through others. Adding
    // skips chains already listed, so relations that lead back end the walk.
    for (int i = 0; i < members.num_entry(); ++i) {
      FRHoleChain* member = members[i];
      if (!member) continue;
      const AFRList<FRHoleChain*> related[3] = {
          member->GetEndsOnChains(), member->GetEndedOnByChains(), member->GetSideAdjacentChains()};
      for (const AFRList<FRHoleChain*>& list : related) {
        for (int j = 0; j < list.num_entry(); ++j) {
          if (list[j]) members.add(list[j]);
        }
      }
    }
    OrderLayerChains(members);
    layer->SetChains(members);
    stopped = !m_progress.Notify(FRHOLE_LAYERS_TO_PROCESS_FOR_COAXIALITY, layer);
    // Done even after a stop, so the chains of the layer just built are not among those deleted
    // below.
    chains.remove(members);
  }
  // A stop leaves chains in no layer: nothing could reach them again.
  if (chains.num_entry() > 0) {
    AFRList<FRHoleChain*> unplaced = chains;
    DeleteChains(chains, unplaced);
  }
  return layers;
}

// Places a chain once its count is 0, then lowers the count of each chain it ends on. For the list
// C, A, B with A and B ending on C, C starts at 2 and waits, A and B bring it to 0, and the next
// pass gives A, B, C.
void FRHoleChainBuilder::OrderLayerChains(AFRList<FRHoleChain*>& chains) {
  for (int i = 0; i < chains.num_entry(); ++i) {
    if (!chains[i]) continue;
    chains[i]->GetAttrib()->AddValue(
        kDegree, static_cast<long>(chains[i]->GetEndedOnByChains().num_entry()));
  }
  AFRList<FRHoleChain*> remaining = chains;
  AFRList<FRHoleChain*> ordered;
  while (remaining.num_entry() > 0) {
    AFRList<FRHoleChain*> pending;
    for (int i = 0; i < remaining.num_entry(); ++i) {
      FRHoleChain* chain = remaining[i];
      if (!chain || DegreeOf(chain) != 0) {
        pending.push(chain);
        continue;
      }
      ordered.push(chain);
      const AFRList<FRHoleChain*> endsOn = chain->GetEndsOnChains();
      for (int j = 0; j < endsOn.num_entry(); ++j) {
        FRHoleChain* other = endsOn[j];
        if (!other) continue;
        other->GetAttrib()->AddValue(kDegree, DegreeOf(other) - 1);
      }
    }
    // A pass that placed nothing means chains ending on one another in a ring, or null entries.
    // They are appended in their present order; without this the loop would not end.
    if (pending.num_entry() == remaining.num_entry()) {
      ordered.push(remaining);
      break;
    }
    remaining = pending;
  }
  for (int i = 0; i < chains.num_entry(); ++i) {
    if (chains[i]) (void)chains[i]->GetAttrib()->RemoveValue(kDegree);
  }
  chains = ordered;
}
