/*
 * Takes one body through three stages: coaxial chains are recognised, the interactions among them
 * are sorted into networks, and the faces of chosen chains are deleted. The stages meet in shared
 * members: the chain list feeds the generator, the generator fills the network list, and
 * suppression asks the generator for the faces of each chain id. Network suppression therefore
 * needs an earlier interaction run. Clean-up takes back the results of that run but keeps the
 * recognised chains, so interactions can be run again with other options.
 */
#include "holes/generic/FGHoleManager.h"

#include "core/control/AfrMarkers.h"
#include "core/control/AfrStamps.h"
#include "holes/generic/FGHoleChainCopy.h"
#include "holes/generic/FGHoleEntry.h"
#include "holes/generic/FGHoleInteractions.h"
#include "holes/generic/FGHoleMessages.h"
#include "holes/generic/FGHoleSuppress.h"
#include "modeler/attributes/DELFAS_ATTRIBUTE.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"

namespace {

const FGHoleOptions& OptionsOr(const FGHoleOptions* options) {
  return options ? *options : FGHoleDefaultOptions();
}

// The outer list holds untyped pointers, so clearing it alone would free nothing: the ints go
// first, then the list that held them, then the entries. A null entry is passed over.
void DeleteNetworks(AFR_Lin_List& networks) {
  for (int i = 0; i < networks.num_entry(); ++i) {
    auto* network = static_cast<AFRList<int*>*>(networks[i]);
    if (!network) continue;
    for (int k = 0; k < network->num_entry(); ++k) delete (*network)[k];
    delete network;
  }
  networks.clear();
}

}  // namespace

FGHoleManager::FGHoleManager(int& body)
    : m_chains(new FGHoleChainList),
      m_generator(CreateInteractionGenerator(3)),
      m_networks(new AFR_Lin_List),
      m_body(body) {
  const MOD_ENT context = MOD_BODY(body).face().entity();
  (void)afr_define_ghlmof_attrib(context);
  afr_define_stamp_attrib_type(context);
  afr_define_delfas_attrib_type(MILEntity(context.data()));
  afr_define_ghlface_attrib(context);
}

FGHoleManager::~FGHoleManager() {
  try {
    (void)CleanUpAllGeneratedInfo();
    // The clean-up above has already taken a shared chain list back from the generator, so the
    // generator no longer holds that list when the chains in it are deleted.
    for (int i = 0; i < m_chains->num_entry(); ++i) delete (*m_chains)[i];
    delete m_chains;
    delete m_networks;
    delete m_generator;
    afr_release_ghlmof_attrib();
    afr_remove_stamp_attrib_type();
    afr_release_ghlface_attrib();
  } catch (...) {
  }
}

// The list object itself is kept, so a pointer from GetListOfRecognizedHoles stays good across the
// call, while chains taken from it earlier are gone.
int FGHoleManager::RecognizeGenericHoles(AFRList<int>& faces, FGHoleOptions* options) {
  // The generator must not keep the old chains it shares, and nothing refers to them
  // afterwards: they go now rather than leak.
  UnshareChains();
  for (int i = 0; i < m_chains->num_entry(); ++i) delete (*m_chains)[i];
  m_chains->clear();
  return afr_ghole_feat_coax_chains(m_body, faces, options ? options : &FGHoleDefaultOptions(),
                                    *m_chains);
}

int FGHoleManager::RecognizeGenericHoles(FGHoleOptions* options) {
  AFRList<int> all;
  return RecognizeGenericHoles(all, options);
}

// Deletes only the container made for the generator; the chains in it still belong to m_chains.
// With the copy switch on the flag is false and nothing happens here, so the copied chains stay
// with the generator for ReleaseAll.
void FGHoleManager::UnshareChains() {
  if (!m_generator || !m_sharedChains) return;
  AFR_Lin_List* shared = m_generator->GetCoaxChains();
  m_generator->SetCoaxChains(nullptr);
  delete shared;
  m_sharedChains = false;
}

int FGHoleManager::CleanUpAllGeneratedInfo() {
  try {
    if (m_generator) {
      // Has to come before ReleaseAll, which would otherwise still find the manager's own chains
      // in the generator's list.
      UnshareChains();
      m_generator->ReleaseAll();
    }
    DeleteNetworks(*m_networks);
    m_reportedIds.clear();
    // The copy the interactions were found on goes too, unless the host has it as the
    // hole-suppressed body.
    if (m_copyBody != 0 && m_copyBody != m_suppressedBody) {
      MOD_BODY copy(m_copyBody);
      (void)copy.delete_body();
    }
    // Forgotten even when the body was spared. If copy and suppressed body are both 57, the body
    // is kept now; a remembered 57 would be deleted by a later clean-up, once m_suppressedBody has
    // changed.
    m_copyBody = 0;
    return 1;
  } catch (...) {
    return 0;
  }
}

int FGHoleManager::RecognizeInteractionsAmongHoleChains(FGHoleOptions* options) {
  try {
    if (!m_generator) return 0;
    // A new run replaces the networks and ids of the last one.
    (void)CleanUpAllGeneratedInfo();
    const FGHoleOptions& opts = OptionsOr(options);
    AFR_Lin_List chains;
    for (int i = 0; i < m_chains->num_entry(); ++i) chains.push((*m_chains)[i]);
    const MOD_BODY body(m_body);
    MOD_BODY worked = body;
    if (opts.copyBody) {
      MOD_BODY copy;
      AFR_Lin_List* copies = CopyChainsOntoBodyCopy(&chains, body, copy);
      if (!copies) {
        RemoveFaceAndEdgeStamps(body);
        afr_reset_stamps();
        return 0;
      }
      m_copyBody = copy.data();
      RemoveFaceAndEdgeStamps(copy);
      m_generator->SetCoaxChains(copies);
      worked = copy;
    } else {
      // The generator holds the list beyond this call, so it gets one on the heap rather than the
      // local. The flag tells UnshareChains to take it back.
      m_generator->SetCoaxChains(new AFR_Lin_List(chains));
      m_sharedChains = true;
    }
    FGHoleNotify(FGHoleCallBackRows::GHL_POST_COAX_CHAIN_COPY_CREATION);
    RemoveFaceAndEdgeStamps(body);
    afr_reset_stamps();
    (void)m_generator->GenerateNetworks(*m_networks, m_generator->GetCoaxChains());
    // The stamps of the run sit on the body it worked on: the copy with the copy switch on, the
    // recognition body otherwise.
    RemoveFaceAndEdgeStamps(worked);
    RemoveLoopStamps(worked);
    FGHoleInteractionStampHead() = nullptr;
    afr_reset_stamps();
    // The result of GenerateNetworks is not looked at, so 1 does not promise that a network was
    // found.
    return 1;
  } catch (...) {
    return 0;
  }
}

int FGHoleManager::SuppressNetworks(AFRList<int*>& failed, bool dropBosses) {
  try {
    if (!m_generator) return 0;
    if (dropBosses) DropBossNetworks(*m_generator);
    // The leading colons pick the free function; without them the name would mean this method.
    const MOD_BODY result = ::SuppressNetworks(*m_generator, m_generator->GetCoaxChains(), failed);
    m_suppressedBody = result.data();
    FGHoleNotify(FGHoleCallBackRows::GHL_POST_COAX_CHAIN_SUPPRESS, &m_suppressedBody);
    return m_suppressedBody != 0 ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

int FGHoleManager::SuppressChains(AFRList<int*>& failed) { return SuppressNetworks(failed, false); }

int FGHoleManager::SuppressHoleChains(AFRList<int*>& failed) {
  return SuppressNetworks(failed, true);
}

// Null ids and ids without collected faces are passed over, so the result may be empty and callers
// test for that. They must also have tested m_generator.
void FGHoleManager::GatherChainFaces(const AFRList<int*>& ids, MODENT_LIST& faces) const {
  for (int i = 0; i < ids.num_entry(); ++i) {
    if (!ids[i]) continue;
    const MODENT_LIST* chainFaces = m_generator->GetChainFaces(*ids[i]);
    if (!chainFaces) continue;
    for (int k = 0; k < chainFaces->num_ents(); ++k) (void)faces.add(chainFaces->get(k));
  }
}

int FGHoleManager::SuppressHoleChains(AFRList<int*>& chains, AFRList<int*>& exclude,
                                      int withNetworks, AFRList<int*>& failed) {
  try {
    if (chains.num_entry() == 0 || !m_generator) return 0;
    // Networks are added to a copy, so the host's list stays as it was and is what a failure
    // reports.
    AFRList<int*> chosen(chains);
    if (withNetworks) {
      for (int i = 0; i < chains.num_entry(); ++i) {
        if (!chains[i]) continue;
        const int position = m_generator->FindNetworkOfChain(*chains[i]);
        // The position indexes m_networks directly; the range test passes over a chain for which
        // no usable position comes back.
        if (position < 0 || position >= m_networks->num_entry()) continue;
        const auto* network = static_cast<const AFRList<int*>*>((*m_networks)[position]);
        if (network) chosen.add(*network);
      }
    }
    // Runs after the networks were added, so it can also take out ids they brought in. Pointers
    // are compared, not values: excluding a network's int that holds 4 leaves a host int holding 4
    // in place.
    for (int i = 0; i < exclude.num_entry(); ++i)
      (void)chosen.remove_every(exclude[i]);
    MODENT_LIST faces;
    GatherChainFaces(chosen, faces);
    if (faces.num_ents() == 0) return 0;
    // The first face decides the body, so the deletion happens wherever the generator's chains
    // lie, on the copy or on the recognition body.
    const MOD_BODY body = MOD_FACE(faces.get(0)).body();
    if (!body.delete_faces_heal_loop_independent(faces)) {
      failed.push(chains);
      return 0;
    }
    if (!body.check()) return 0;
    m_suppressedBody = body.data();
    FGHoleNotify(FGHoleCallBackRows::GHL_POST_COAX_CHAIN_SUPPRESS, &m_suppressedBody);
    return 1;
  } catch (...) {
    return 0;
  }
}

int FGHoleManager::SuppressBosses(AFRList<int*>& chains, AFRList<int*>& failed) {
  try {
    if (!m_generator) return 0;
    std::vector<std::unique_ptr<int>> own;
    const bool filled = chains.num_entry() == 0;
    if (filled) {
      for (int i = 0; i < m_chains->num_entry(); ++i) {
        // The first feature speaks for the whole chain: only a chain that begins with a protrusion
        // counts as a boss here.
        const FAtomicHoleFeature* first = GetChainFeature(0, (*m_chains)[i]);
        if (!first || first->GetVolumeType() != FVOLUME_PROTRUSION) continue;
        own.push_back(std::make_unique<int>((*m_chains)[i]->GetId()));
        chains.push(own.back().get());
      }
    }
    int result = 0;
    MODENT_LIST faces;
    GatherChainFaces(chains, faces);
    if (faces.num_ents() > 0) {
      const MOD_BODY body = MOD_FACE(faces.get(0)).body();
      afr_remove_loop_stamp_attribs(body);
      if (body.delete_faces_heal_loop_independent(faces)) {
        m_suppressedBody = body.data();
        result = 1;
      } else if (filled) {
        // The ids reported must outlive this call: the manager keeps them.
        for (auto& id : own) {
          // The pointer is taken before the move, which empties id. The int itself does not move,
          // so the reported address stays good.
          failed.push(id.get());
          m_reportedIds.push_back(std::move(id));
        }
      } else {
        failed.push(chains);
      }
    }
    // The ints made here end with this call unless they were reported, so the host's list must not
    // keep pointers to them. A list the host filled is left alone.
    if (filled) chains.clear();
    return result;
  } catch (...) {
    return 0;
  }
}

int FGHoleManager::RecognizeInteractionsAndSuppress(int allNetworks, AFRList<int*>& failed,
                                                    FGHoleOptions* options) {
  try {
    (void)CleanUpAllGeneratedInfo();
    // Reset only after the clean-up, which compares the copy with this member to spare a body the
    // host owns. The other way round, that body would be deleted.
    m_suppressedBody = 0;
    (void)RecognizeInteractionsAmongHoleChains(options);
    if (allNetworks) {
      (void)SuppressChains(failed);
    } else {
      if (!m_generator) return 0;
      AFRList<int*> keep;
      PrepareNetworksForSuppression(*m_generator, keep, m_generator->GetCoaxChains());
      FGHoleNotify(FGHoleCallBackRows::GHL_POST_INTERACTION_INFO_GENERATION);
      const MOD_BODY body = ::SuppressNetworks(*m_generator, m_generator->GetCoaxChains(), failed);
      // A missing body or one that fails the check leaves m_suppressedBody at the 0 set above,
      // which makes the answer 0.
      if (!body.isNULL() && body.check()) {
        m_suppressedBody = body.data();
        FGHoleNotify(FGHoleCallBackRows::GHL_POST_COAX_CHAIN_SUPPRESS, &m_suppressedBody);
      }
    }
    return m_suppressedBody != 0 ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

int afr_gh_suppress_chains(void* list, int body, int& result, AFRList<int*>& keep,
                           AFRList<int*>& failed) {
  if (!list) return 0;
  try {
    // The cast is unchecked, so list must really point to an FGHoleChainList, such as the one
    // afr_gh_recog_holes hands out.
    SuppressCoaxChainsOnCopy(*static_cast<FGHoleChainList*>(list), MOD_BODY(body), result, keep,
                             failed);
    return 1;
  } catch (...) {
    return 0;
  }
}
