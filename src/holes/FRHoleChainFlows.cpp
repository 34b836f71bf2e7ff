// The two flows behind the chain entries.

#include "features/FRHoleFeature.h"
#include "holes/FRHoleChainBuilder.h"
#include "holes/FRHoleLayer.h"

// Runs the chaining steps in the order their data requires: relations are built on the features
// that survive the first filters, linking reads those relations, and the last filters delete
// finished chains. The layered flow also cuts chains to the setup direction unless mixed chaining
// is on, while the plain flow turns side contacts into end contacts instead.
int FRHoleChainBuilder::CreateChainsAndLayers(const AFRList<FRHoleFeature*>& features,
                                              AFRList<FRHoleLayer*>& layers) {
  AFRList<FRHoleFeature*> kept = features;
  RemoveIsolatedTori(kept);
  AFRList<FRHoleFeature*> work = kept;
  // Partial features leave before the relations are built, so no relation built here can link a
  // chain through them.
  if (m_controls.GetPartialHolesFlag() == 0) {
    AFRList<FRHoleFeature*> partial;
    for (int i = 0; i < work.num_entry(); ++i) {
      if (work[i] && work[i]->GetPartialFlag() == 1) partial.push(work[i]);
    }
    work.remove(partial);
  }
  BuildRelations(work);
  AFRList<FRHoleChain*> chains;
  if (m_controls.GetMixedTypeFlag() != 1) {
    (void)LinkChains(work, chains);
    FinishChains(chains);
    ApplySetupDirection(chains);
  } else {
    (void)BuildMixedChains(work, chains);
  }
  RemovePartialChains(chains);
  RemoveChainsWithLooseFloors(chains);
  layers = BuildLayers(chains);
  return 1;
}

int FRHoleChainBuilder::CreateChains(const AFRList<FRHoleFeature*>& features,
                                     AFRList<FRHoleChain*>& chains) {
  AFRList<FRHoleFeature*> work = features;
  RemoveIsolatedTori(work);
  BuildRelations(work);
  if (m_controls.GetMixedTypeFlag() == 1) {
    (void)BuildMixedChains(work, chains);
  } else {
    (void)LinkChains(work, chains);
    FinishChains(chains);
  }
  ConvertSideNeighbours(chains);
  RemovePartialChains(chains);
  RemoveChainsWithLooseFloors(chains);
  return 1;
}
