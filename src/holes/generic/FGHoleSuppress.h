#pragma once

// Suppression of generic hole chains in interaction order: interacting chains go together
// (a network is the unit of deletion), chains the host keeps stay with every chain their rim
// rests on, networks holding a boss are left alone. Faces are deleted all networks at once,
// then network by network when that fails, then chain by chain while that makes progress.

#include "base/FRExport.h"
#include "base/containers/AFRList.h"
#include "base/containers/AFR_Lin_List.h"
#include "holes/generic/FGHoleInteractions.h"
#include "modeler/topology/MDLBody.h"

// Takes the kept chains (ids) and the chains their rims rest on out of their networks, then
// drops every network holding a boss chain.
FR_API void PrepareNetworksForSuppression(IIG_GenHole& generator, const AFRList<int*>& keep,
                                          AFR_Lin_List* chains);
// Drops every network holding a boss chain of the generator's own chain list.
FR_API void DropBossNetworks(IIG_GenHole& generator);
// Deletes the networks' faces from their body. Ids of chains whose faces could not be deleted
// are appended to failed as new ints (the caller owns them); entries already there are retried
// too. The body when it passes the body check afterwards; an empty handle otherwise or when
// there was nothing to delete.
FR_API MOD_BODY SuppressNetworks(IIG_GenHole& generator, AFR_Lin_List* chains,
                                 AFRList<int*>& failed);
// A fresh generator for the last feature type of types (3: generic holes) recognises the
// interactions of the chains and suppresses them; the body, or an empty handle.
FR_API MOD_BODY GenerateInteractionsAndSuppress(const AFRList<int>* types, AFRList<int*>& failed,
                                                const AFRList<int*>& keep, AFR_Lin_List* chains);
// The same on a kernel copy of the body, with copies of the chains: the host's body is left
// as it was. outTag receives the suppressed copy's tag (0 when the result failed its check);
// nothing happens, outTag untouched, for an empty chain list.
FR_API void SuppressCoaxChainsOnCopy(const FGHoleChainList& chains, const MOD_BODY& body,
                                     int& outTag, const AFRList<int*>& keep, AFRList<int*>& failed);

// Exported form of SuppressCoaxChainsOnCopy: 1, or 0 when an exception stopped it.
FR_API int afr_suppress_ghole_feat_coax_chains(FGHoleChainList& chains, int body, int& result,
                                               AFRList<int*>& keep, AFRList<int*>& failed);
