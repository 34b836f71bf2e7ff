#pragma once

// Interactions among generic hole chains: which chains touch each other on the body, and the
// networks they form (sets of chains interacting directly or through others). A network is
// the unit in which suppression deletes hole faces.
//
// The generator stamps every chain's faces with the chain's id, stamps every loop of a chain
// face that borders another chain's face with an interaction stamp, turns those into an
// adjacency per chain and the adjacency into networks. Everything it records and hands out
// names chains by their id (FFeatureCoaxChain::GetId), whatever their positions in the list,
// so a host's subset of chains or copies listed in another order work alike.
//
// Stamps need the "AFR_STAMP_ATTRIB" definition (the manager makes it). The stamping pass
// and the interaction-stamp chain are process-wide: one generator run at a time.

#include "base/containers/AFRList.h"
#include "base/containers/AFR_Lin_List.h"
#include "core/control/AfrStamps.h"
#include "holes/generic/FFeatureCoaxChain.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLLoop.h"

#include <map>
#include <vector>

// Kind 3: a face of a chain (the wall of one of its features, or a face closing it).
class AFR_STAMP_GENHOLE : public AFR_STAMP {
 public:
  static constexpr int kKind = 3;
  AFR_STAMP_GENHOLE(int chainId, int featurePosition)
      : AFR_STAMP(kKind, chainId), m_feature(featurePosition) {}
  int GetChainId() const { return GetValue(); }
  int GetFeaturePosition() const { return m_feature; }

 private:
  int m_feature;
};

// Kind 10, on a loop of an owner chain's wall face that borders another chain's face.
// Interaction kinds: 2, an outer loop of a two-loop wall face borders a face of the other
// chain other than its first wall face (a floor, a step); 3, an outer loop borders the other
// chain's first wall face, or an inner loop borders another of its faces; 4, an inner loop
// borders the other chain's first wall face (the other hole crosses this wall).
class InteractionStamp : public AFR_STAMP {
 public:
  static constexpr int kKind = 10;
  InteractionStamp(int ownerChain, int ownerFeature, int otherChain, int otherFeature,
                   int ownerVolume, int otherVolume, int interactionKind);
  int ownerChain;
  int otherChain;
  int ownerFeature;
  int otherFeature;
  int reserved1 = 3;
  int reserved2 = 3;
  int ownerVolume;
  int otherVolume;
  int processed = 0;
  // The interaction stamp made before this one (the process-wide chain).
  InteractionStamp* next = nullptr;
  int interactionKind;
};

// The head of the process-wide chain of interaction stamps; callers set it back to null
// after each run (the stamps themselves go with the stamping pass).
InteractionStamp*& FGHoleInteractionStampHead();

class Interaction_Information_Generator {
 public:
  Interaction_Information_Generator() = default;
  Interaction_Information_Generator(const Interaction_Information_Generator&) = delete;
  Interaction_Information_Generator& operator=(const Interaction_Information_Generator&) = delete;
  virtual ~Interaction_Information_Generator() = default;

  virtual void Hook(int, int, int) {}
  virtual void BuildNetworks() {}
  virtual void CollectChainFaces(AFR_Lin_List* chains) { (void)chains; }
  virtual void StampInteractions() {}
};

class IIG_GenHole : public Interaction_Information_Generator {
 public:
  IIG_GenHole() = default;
  ~IIG_GenHole() override;

  // The chain list (FFeatureCoaxChain pointers); not copied, not owned (see ReleaseAll).
  void SetCoaxChains(AFR_Lin_List* chains) { m_chains = chains; }
  AFR_Lin_List* GetCoaxChains() const { return m_chains; }

  // Sets the chain list and stamps each chain's wall faces, and the faces that close each
  // hole (across concave rims of a hole, convex rims of a boss), recording them per chain.
  void CollectChainFaces(AFR_Lin_List* chains) override;
  // Stamps the interactions on the loops of every chain's wall faces, then BuildNetworks.
  void StampInteractions() override;
  // Adjacency from the interaction stamps (made symmetric), then the networks: connected
  // sets ordered by their lowest chain position, each chain once, chains in reach order.
  void BuildNetworks() override;

  // CollectChainFaces, StampInteractions, the progress code, CopyNetworks(out); 1.
  int GenerateNetworks(AFR_Lin_List& out, AFR_Lin_List* chains);
  // Appends to out one new AFRList<int*> per network, holding new ints with its chain ids
  // (the caller owns lists and ints).
  void CopyNetworks(AFR_Lin_List& out) const;

  // The networks, each a list of chain ids.
  std::vector<std::vector<int>>& Networks() { return m_networks; }
  const std::vector<std::vector<int>>& Networks() const { return m_networks; }
  // Position of the first network holding the chain id; -1 when none.
  int FindNetworkOfChain(int id) const;
  // The faces recorded for the chain id, in stamping order (repeats kept); null when the id
  // was not collected.
  const MODENT_LIST* GetChainFaces(int id) const;
  // Every face stamped for any chain, in stamping order, repeats kept.
  const MODENT_LIST& GetFaces() const { return m_faces; }

  // Ends the stamping pass and forgets everything generated; the chain list stays.
  void ReleaseGeneratedInfo();
  // ReleaseGeneratedInfo, then deletes every chain of the list and the list itself: for
  // chains copied for the generator. A caller sharing its own chains calls
  // ReleaseGeneratedInfo and SetCoaxChains(nullptr) instead, so each chain is deleted once.
  void ReleaseAll();

  // The interaction stamps on a loop, newest first.
  static std::vector<const InteractionStamp*> LoopInteractions(const MOD_LOOP& loop);

 private:
  void StampLoopInteractions(const MOD_LOOP& loop, int featurePosition, int chainId, int loopKind);
  void StampFace(const MOD_FACE& face, int chainId, int featurePosition, int position);
  FFeatureCoaxChain* ChainAt(int position) const;

  AFR_Lin_List* m_chains = nullptr;
  MODENT_LIST m_faces;
  std::map<int, int> m_positionOfId;          // chain id -> position of its face list
  std::vector<MODENT_LIST> m_chainFaces;      // by position
  std::vector<std::vector<int>> m_adjacency;  // by position, neighbour ids
  std::vector<std::vector<int>> m_networks;   // chain ids
};

// A new generator for the feature type: IIG_GenHole for 3 (generic holes), null otherwise.
// The caller deletes it.
IIG_GenHole* CreateInteractionGenerator(int featureType);
