/*
 * Removes generic hole chains from a solid by deleting their wall faces and letting the kernel
 * heal the gap. The exported entry works on a kernel copy of the body with copied chains. A
 * generator stamps the interactions and holds the networks; kept chains and their supports are
 * taken out, boss networks are dropped, and the remaining faces are deleted in ever smaller
 * portions. The generator is the shared state of these steps: chain faces must be collected before
 * stamping, and stamping must precede the network changes, which read the loop interactions.
 * Chains that resist deletion travel back through the failed list.
 */
#include "holes/generic/FGHoleSuppress.h"

#include "base/messages/FRBaseMessages.h"
#include "base/messages/FRNotificationHub.h"
#include "holes/generic/FGHoleChainCopy.h"
#include "holes/generic/FGHoleMessages.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLLoop.h"

#include <algorithm>
#include <vector>

namespace {

bool holds(const std::vector<int>& list, int id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}

// The chain the current chain's rim rests on across the loop (interaction kind 2 either way
// round), not yet listed and not the origin; -1 when none.
int supportingChainAtLoop(const MOD_LOOP& loop, int origin, int current,
                          const std::vector<int>& list) {
  int answer = -1;
  for (const InteractionStamp* s : IIG_GenHole::LoopInteractions(loop)) {
    if (s->ownerChain == s->otherChain || s->interactionKind != 2) continue;
    // A stamp names both chains, so the candidate is the one that is not current: for owner 4 and
    // other 7, current 4 gives 7 and current 7 gives 4.
    const int candidate = current == s->ownerChain ? s->otherChain : s->ownerChain;
    answer = (candidate == origin || holds(list, candidate)) ? -1 : candidate;
  }
  return answer;
}

// Depth-first walk over the wall faces of the current chain, adding to list every chain found to
// support it and then that chain's own supports. An id without a chain ends its branch quietly.
void collectSupportingChains(int origin, int current, std::vector<int>& list,
                             AFR_Lin_List* chains) {
  const FFeatureCoaxChain* chain = FindCoaxChainById(current, chains);
  if (!chain) return;
  for (int j = 0; j < chain->num_entry(); ++j) {
    const FAtomicHoleFeature* f = (*chain)[j];
    MODENT_LIST walls;
    if (f && f->GetWall()) f->GetWall()->CollectFaces(walls);
    for (int k = 0; k < walls.num_ents(); ++k) {
      MODENT_LIST outer, inner;
      MOD_FACE(walls.get(k)).all_loops(outer, inner);
      // Support is looked for on band faces, those with exactly two outer loops, one at either
      // rim; other wall faces are passed over.
      if (outer.num_ents() != 2) continue;
      for (int l : {1, 0}) {
        const int h = supportingChainAtLoop(MOD_LOOP(outer.get(l)), origin, current, list);
        if (h == -1) continue;
        // Listed before the recursion, because supportingChainAtLoop rejects listed ids. Two
        // chains resting on each other would otherwise recurse without end.
        list.push_back(h);
        collectSupportingChains(origin, h, list, chains);
      }
    }
  }
}

// The first feature stands for the whole chain. An unknown id or a missing first feature gives
// FVOLUME_NONE, which does not count as a boss.
FVolumeType chainVolume(int id, AFR_Lin_List* chains) {
  const FFeatureCoaxChain* chain = FindCoaxChainById(id, chains);
  const FAtomicHoleFeature* f = chain ? chain->GetFeature(0) : nullptr;
  return f ? f->GetVolumeType() : FVOLUME_NONE;
}

void dropBossNetworks(IIG_GenHole& generator, AFR_Lin_List* chains) {
  auto& networks = generator.Networks();
  networks.erase(std::remove_if(networks.begin(), networks.end(),
                                [&](const std::vector<int>& network) {
                                  for (int id : network)
                                    if (chainVolume(id, chains) == FVOLUME_PROTRUSION) return true;
                                  return false;
                                }),
                 networks.end());
}

// The faces of the chains still in the body (all when inBody is null), without repeats.
MODENT_LIST facesOf(const IIG_GenHole& generator, const std::vector<int>& ids,
                    const MODENT_LIST* inBody) {
  MODENT_LIST out;
  for (int id : ids) {
    const MODENT_LIST* faces = generator.GetChainFaces(id);
    if (!faces) continue;
    for (int i = 0; i < faces->num_ents(); ++i) {
      if (!inBody || inBody->find(faces->get(i))) out.add(faces->get(i));
    }
  }
  return out;
}

}  // namespace

void PrepareNetworksForSuppression(IIG_GenHole& generator, const AFRList<int*>& keep,
                                   AFR_Lin_List* chains) {
  for (int i = 0; i < keep.num_entry(); ++i) {
    if (!keep[i]) continue;
    const int c = *keep[i];
    // The kept chain heads its own list, so the erase below removes it along with its supports.
    // Keeping 4, which rests on 7, turns network {4, 7, 9} into {9}.
    std::vector<int> list{c};
    const int b = generator.FindNetworkOfChain(c);
    if (b == -1) continue;
    collectSupportingChains(c, c, list, chains);
    std::vector<int>& network = generator.Networks()[b];
    // Only the kept chain's own network is edited. If it ends up empty it stays as an empty entry,
    // which adds no faces and no failed ids later.
    network.erase(
        std::remove_if(network.begin(), network.end(), [&](int id) { return holds(list, id); }),
        network.end());
  }
  // Must follow the removal above: a network whose one boss chain is kept has lost it by now, so
  // its remaining chains can still be suppressed.
  dropBossNetworks(generator, chains);
}

void DropBossNetworks(IIG_GenHole& generator) {
  dropBossNetworks(generator, generator.GetCoaxChains());
}

MOD_BODY SuppressNetworks(IIG_GenHole& generator, AFR_Lin_List* chains, AFRList<int*>& failed) {
  (void)chains;
  if (generator.GetFaces().num_ents() == 0) return MOD_BODY();
  // The body is reached through the generator's first face, so the collected faces must all belong
  // to one body.
  const MOD_BODY body = MOD_FACE(generator.GetFaces().get(0)).body();
  // A copy, so that clearing it after a complete deletion leaves the generator's networks as they
  // are.
  std::vector<std::vector<int>> working = generator.Networks();

  // All at once.
  std::vector<int> everything;
  for (const auto& network : working)
    for (int id : network) everything.push_back(id);
  MODENT_LIST all = facesOf(generator, everything, nullptr);
  if (!working.empty() && all.num_ents() > 0 && body.delete_faces_heal_loop_independent(all)) {
    // With nothing left in working, the network loop is skipped, and so are its notifications;
    // entries the caller already had in failed are still retried below.
    working.clear();
  }

  // Network by network.
  for (const auto& network : working) {
    MODENT_LIST faces = facesOf(generator, network, nullptr);
    const int ok = body.delete_faces_heal_loop_independent(faces);
    // Sent after each attempt, whether or not the deletion succeeded.
    FGHoleNotify(FGHoleCallBackRows::GHL_POST_LAYER_SUPPRESS);
    if (!ok) {
      for (int id : network) failed.push(new int(id));
    }
  }

  // Chain by chain, while that makes progress.
  MODENT_LIST bodyFaces;
  // Read after the network deletions, so that the chain retries start from the faces the body has
  // now.
  body.all_faces(bodyFaces);
  bool progress = true;
  // A deletion can make a neighbour deletable, so a pass that removed something is followed by
  // another. With failed {5, 8}, if 5 fails and 8 goes, 5 gets a second try. Each repeat costs one
  // entry, so the loop ends.
  while (progress) {
    progress = false;
    // The index moves on only when an entry stays; after a removal the same position is examined
    // again.
    for (int i = 0; i < failed.num_entry();) {
      // Null entries and ids for which the generator has no faces cannot be retried and stay in
      // the list.
      if (!failed[i] || !generator.GetChainFaces(*failed[i])) {
        ++i;
        continue;
      }
      MODENT_LIST faces = facesOf(generator, {*failed[i]}, &bodyFaces);
      if (body.delete_faces_heal_loop_independent(faces)) {
        // Healing changes the face set, so the filter for the next chain is rebuilt from the body.
        bodyFaces.clear();
        body.all_faces(bodyFaces);
        delete failed[i];
        (void)failed.remove_index(i);
        progress = true;
      } else {
        ++i;
      }
    }
  }
  // An empty handle does not mean an untouched body: the deletions have been made by then.
  // Conversely, a valid body can come back with ids still in failed.
  return body.check() ? body : MOD_BODY();
}

MOD_BODY GenerateInteractionsAndSuppress(const AFRList<int>* types, AFRList<int*>& failed,
                                         const AFRList<int*>& keep, AFR_Lin_List* chains) {
  if (!types) return MOD_BODY();
  IIG_GenHole* generator = nullptr;
  for (int i = 0; i < types->num_entry(); ++i) {
    IIG_GenHole* next = CreateInteractionGenerator((*types)[i]);
    if (next) next->CollectChainFaces(chains);
    if (generator) {
      generator->ReleaseGeneratedInfo();
      delete generator;
    }
    // The last type decides even when it has no generator: the earlier one is gone by then,
    // generator is null, and the function returns an empty handle.
    generator = next;
  }
  if (!generator) return MOD_BODY();
  generator->StampInteractions();
  PrepareNetworksForSuppression(*generator, keep, chains);
  FGHoleNotify(FGHoleCallBackRows::GHL_POST_INTERACTION_INFO_GENERATION);
  const MOD_BODY body = SuppressNetworks(*generator, chains, failed);
  generator->ReleaseGeneratedInfo();
  delete generator;
  // The stamp head is shared beyond this generator, so it is reset to keep a later run from
  // starting on these stamps.
  FGHoleInteractionStampHead() = nullptr;
  return body;
}

void SuppressCoaxChainsOnCopy(const FGHoleChainList& chains, const MOD_BODY& body, int& outTag,
                              const AFRList<int*>& keep, AFRList<int*>& failed) {
  AFR_Lin_List sources;
  for (int i = 0; i < chains.num_entry(); ++i) sources.push(chains[i]);
  if (sources.num_entry() == 0) return;
  AFRList<int> types;
  types.push(3);

  MOD_BODY copy;
  AFR_Lin_List* copies = CopyChainsOntoBodyCopy(&sources, body, copy);
  FGHoleNotify(FGHoleCallBackRows::GHL_POST_COAX_CHAIN_COPY_CREATION);
  if (!copy.isNULL()) RemoveFaceAndEdgeStamps(copy);
  // Stamps are cleared from the source body as well as from the copy, so the recognition below
  // starts without earlier marks.
  RemoveFaceAndEdgeStamps(body);
  afr_reset_stamps();
  if (!copies || copy.isNULL()) {
    DeleteCoaxChainList(copies);
    outTag = 0;
    return;
  }

  MOD_BODY result = GenerateInteractionsAndSuppress(&types, failed, keep, copies);
  if (!result.isNULL()) {
    RemoveFaceAndEdgeStamps(result);
    RemoveLoopStamps(result);
  } else {
    // The suppressed copy failed its check: nobody could reach it any more.
    RemoveLoopStamps(copy);
    (void)copy.delete_body();
  }
  afr_reset_stamps();
  // The copied chains must outlive the generator, which worked on them until the call above
  // returned.
  DeleteCoaxChainList(copies);
  outTag = result.isNULL() ? 0 : result.data();
  // The host reads the result through the tag; no second copy is made for the notice.
  FGHoleNotify(FGHoleCallBackRows::GHL_POST_COAX_CHAIN_SUPPRESS, &outTag);
}

int afr_suppress_ghole_feat_coax_chains(FGHoleChainList& chains, int body, int& result,
                                        AFRList<int*>& keep, AFRList<int*>& failed) {
  try {
    SuppressCoaxChainsOnCopy(chains, MOD_BODY(body), result, keep, failed);
    // Tells only that no exception was thrown. The result may still be 0, or unchanged for an
    // empty chain list, so the caller has to look at it too.
    return 1;
  } catch (...) {
    afr_notify_application(FRCommonCallBack.MessageCode(FRCommonCallBackRows::AFR_EXCEPTION),
                           nullptr);
    return 0;
  }
}
