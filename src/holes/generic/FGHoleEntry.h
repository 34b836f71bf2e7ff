#pragma once

// Entry functions of generic hole recognition: the faces of a body become coaxial hole
// chains, seed face by seed face, and the chains can be deleted again (suppressed with
// afr_suppress_ghole_feat_coax_chains, FGHoleSuppress.h). Exported: they catch every
// exception.

#include "base/FRExport.h"
#include "base/containers/AFRList.h"
#include "holes/generic/FFeatureCoaxChain.h"
#include "holes/generic/FGHoleOptions.h"

// Recognises the chains of the faces (all faces of the body when the list is empty) and
// appends them to chains, ids from 0 in creation order. Null options: the recogniser works
// without options and partial faces are not merged. The number of chains in the list
// afterwards (what it held before an exception stopped the run).
FR_API int afr_ghole_feat_coax_chains(int body, AFRList<int>& faces, FGHoleOptions* options,
                                      FGHoleChainList& chains);
// The same with default options whose partial-hole switch is partialHoles, on the first
// faceCount entries of faces (all faces of the body for 0); chains made of merged partial
// faces go to partialChains. The number of chains in chains.
FR_API int afr_ghole_feat_coax_chains(FGHoleChainList& chains, int body, int partialHoles,
                                      FGHoleChainList& partialChains, AFRList<int>& faces,
                                      int faceCount);
// Deletes every chain of both lists (and their features) and empties them.
FR_API void afr_delete_ghole_feat_coax_chains(FGHoleChainList& chains,
                                              FGHoleChainList& partialChains);
