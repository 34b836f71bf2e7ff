/*
 * Works out which hole chains touch on the body and groups them into networks of chain ids.
 * GenerateNetworks runs the steps in order: faces are stamped with their chain, loops bordering
 * another chain's face get interaction stamps, and the networks are built from those and copied
 * out. All faces must be stamped before any loop is examined, since a neighbour is recognised only
 * by the stamp on its face. The stamps on the model carry the results between steps, while the
 * per-chain lists are indexed by list position and reached from an id through m_positionOfId.
 */
#include "holes/generic/FGHoleInteractions.h"

#include "holes/generic/FGHoleFaceKinds.h"
#include "holes/generic/FGHoleMessages.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLLoop.h"

#include <algorithm>

namespace {

// Gives a null face for a missing feature or wall, so a caller comparing faces must rule out a
// null match.
MOD_FACE firstWallFace(const FAtomicHoleFeature* f) {
  return (f && f->GetWall()) ? f->GetWall()->FirstFace() : MOD_FACE();
}

void wallFaces(const FAtomicHoleFeature* f, MODENT_LIST& out) {
  if (f && f->GetWall()) f->GetWall()->CollectFaces(out);
}

// 1 concave, 2 convex, 0 neither.
int reducedClass(const MOD_COEDGE& c) {
  switch (c.edge_mid_convexity()) {
    case MIL_EDGE_CONCAVE:
    case MIL_EDGE_SMOOTH_CONCAVE:
    case MIL_EDGE_KNIFE_CONCAVE:
      return 1;
    case MIL_EDGE_CONVEX:
    case MIL_EDGE_SMOOTH_CONVEX:
    case MIL_EDGE_KNIFE_CONVEX:
      return 2;
    default:
      return 0;
  }
}

// Attaches the stamp; a stamp the entity would not take (no stamp definition) is freed.
void attach(const MOD_ENT& entity, AFR_STAMP* stamp) {
  afr_attach_stamp(entity, stamp);
  // A stamp that was taken is the first one on the entity. If another or none is found there,
  // nothing holds this one and it is deleted, so callers may afterwards compare the pointer but
  // not use it unchecked.
  const AFR_STAMP_ATTRIB* attrib = afr_find_stamp_attrib(entity);
  if (!attrib || attrib->GetStamp() != stamp) delete stamp;
}

// Keeps the order of first arrival, which decides the order of ids within a network.
void pushUnique(std::vector<int>& list, int value) {
  if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
}

}  // namespace

InteractionStamp::InteractionStamp(int owner, int ownerFeat, int other, int otherFeat, int ownerVol,
                                   int otherVol, int kind)
    : AFR_STAMP(kKind, owner),
      ownerChain(owner),
      otherChain(other),
      ownerFeature(ownerFeat),
      otherFeature(otherFeat),
      ownerVolume(ownerVol),
      otherVolume(otherVol),
      interactionKind(kind) {}

// Returned by reference, so that the stamping code can move the head and a caller can set it to
// null; all generators share it.
InteractionStamp*& FGHoleInteractionStampHead() {
  static InteractionStamp* head = nullptr;
  return head;
}

IIG_GenHole* CreateInteractionGenerator(int featureType) {
  return featureType == 3 ? new IIG_GenHole() : nullptr;
}

IIG_GenHole::~IIG_GenHole() = default;

// The list holds untyped pointers, so each entry must be an FFeatureCoaxChain or null. Callers
// have to handle null for an empty entry as well as for a bad position.
FFeatureCoaxChain* IIG_GenHole::ChainAt(int position) const {
  if (!m_chains || position < 0 || position >= m_chains->num_entry()) return nullptr;
  return static_cast<FFeatureCoaxChain*>((*m_chains)[position]);
}

// The position must already have its face list. The face is recorded even when the entity does not
// take the stamp.
void IIG_GenHole::StampFace(const MOD_FACE& face, int chainId, int featurePosition, int position) {
  attach(MOD_ENT(face.data()), new AFR_STAMP_GENHOLE(chainId, featurePosition));
  m_faces.push(face.data());
  m_chainFaces[position].push(face.data());
}

void IIG_GenHole::CollectChainFaces(AFR_Lin_List* chains) {
  m_chains = chains;
  if (!m_chains) return;
  for (int i = 0; i < m_chains->num_entry(); ++i) {
    // Null chains get empty lists too, so that positions match indices in the chain list, as
    // BuildNetworks relies on with ChainAt. This holds when the lists start out empty, so an
    // earlier run must be released first.
    const int position = static_cast<int>(m_chainFaces.size());
    m_chainFaces.emplace_back();
    m_adjacency.emplace_back();
    FFeatureCoaxChain* chain = ChainAt(i);
    if (!chain) continue;
    // If two chains share an id, emplace keeps the position of the first.
    m_positionOfId.emplace(chain->GetId(), position);
    for (int j = 0; j < chain->num_entry(); ++j) {
      const FAtomicHoleFeature* f = (*chain)[j];
      MODENT_LIST walls;
      wallFaces(f, walls);
      if (walls.num_ents() == 0) continue;
      for (int k = 0; k < walls.num_ents(); ++k)
        StampFace(MOD_FACE(walls.get(k)), chain->GetId(), j, position);

      MODENT_LIST test;
      const MOD_FACE first(walls.get(0));
      MODENT_LIST outer, inner;
      first.all_loops(outer, inner);
      // A wall that goes all the way round has its two rims as outer loops. For other walls the
      // rim coedges come from the loops stored with the feature's ends, leaving out empty entries.
      if (outer.num_ents() == 2) {
        (void)MOD_LOOP(outer.get(1)).all_coedges(test);
        (void)MOD_LOOP(outer.get(0)).all_coedges(test);
      } else {
        for (const FHoleEnd* end : {f->GetFirstEnd(), f->GetSecondEnd()}) {
          for (const FLoopExten* l = end ? end->loops : nullptr; l; l = l->GetNextExten()) {
            const MODENT_LIST& coedges = l->GetCoedges();
            for (int k = 0; k < coedges.num_ents(); ++k)
              if (coedges.get(k) != 0) test.push(coedges.get(k));
          }
        }
      }
      const FVolumeType volume = f->GetVolumeType();
      for (int k = 0; k < test.num_ents(); ++k) {
        const MOD_COEDGE c(test.get(k));
        const int cls = reducedClass(c);
        // Picks the faces that close the feature. In a blind hole the floor edge is concave, so
        // the floor is stamped, while the mouth edge is convex and the face around it is not. For
        // a boss it is the other way round: the top is stamped and the base is not.
        if ((volume == FVOLUME_DEPRESSION && cls == 1) ||
            (volume == FVOLUME_PROTRUSION && cls == 2)) {
          const MOD_FACE across = c.owner_face_partner();
          if (!across.isNULL()) StampFace(across, chain->GetId(), j, position);
        }
      }
    }
  }
}

void IIG_GenHole::StampLoopInteractions(const MOD_LOOP& loop, int featurePosition, int chainId,
                                        int loopKind) {
  MODENT_LIST coedges;
  (void)loop.all_coedges(coedges);
  FFeatureCoaxChain* owner = FindCoaxChainById(chainId, m_chains);
  if (!owner) return;
  const FAtomicHoleFeature* ownerFeature = GetChainFeature(featurePosition, owner);
  const int ownerVolume = ownerFeature ? ownerFeature->GetVolumeType() : 0;
  for (int i = 0; i < coedges.num_ents(); ++i) {
    const MOD_FACE across = MOD_COEDGE(coedges.get(i)).owner_face_partner();
    if (across.isNULL()) continue;
    const AFR_STAMP_ATTRIB* attrib = afr_find_stamp_attrib(MOD_ENT(across.data()));
    for (const AFR_STAMP* s = attrib ? attrib->GetStamp() : nullptr; s; s = s->GetNext()) {
      // The kind must be checked before the cast, because a face can carry stamps of other classes
      // in the same list.
      if (s->GetKind() != AFR_STAMP_GENHOLE::kKind) continue;
      const auto* g = static_cast<const AFR_STAMP_GENHOLE*>(s);
      const int k = g->GetChainId();
      // A chain's own stamp is no interaction; walls and floors of the same chain border each
      // other as a matter of course.
      if (k == chainId) continue;
      FFeatureCoaxChain* neighbour = FindCoaxChainById(k, m_chains);
      if (!neighbour) continue;
      const FAtomicHoleFeature* other = GetChainFeature(g->GetFeaturePosition(), neighbour);
      const int otherVolume = other ? other->GetVolumeType() : 0;
      // Each interaction is read from the loop's own kind: a stamp met earlier on the same
      // loop does not change how a later one reads.
      const bool onFirstWall = firstWallFace(other).data() == across.data() && !across.isNULL();
      // Outer loops come in as 2 and inner ones as 4. Meeting the other feature's first wall face
      // gives 3 or 4, and meeting another of its faces gives 2 or 3.
      const int kind = onFirstWall ? (loopKind == 2 ? 3 : 4) : (loopKind == 2 ? 2 : 3);
      auto* stamp = new InteractionStamp(chainId, featurePosition, k, g->GetFeaturePosition(),
                                         ownerVolume, otherVolume, kind);
      stamp->next = FGHoleInteractionStampHead();
      attach(MOD_ENT(loop.data()), stamp);
      // attach may have deleted the stamp, so the head moves only when the loop really holds it;
      // otherwise the shared chain would begin with a freed object.
      if (afr_find_stamp_attrib(MOD_ENT(loop.data())) &&
          afr_find_stamp_attrib(MOD_ENT(loop.data()))->GetStamp() == stamp) {
        FGHoleInteractionStampHead() = stamp;
      }
    }
  }
}

namespace {

template <typename Visit>
void forEachWallLoop(const AFR_Lin_List* chains, Visit visit) {
  if (!chains) return;
  for (int i = 0; i < chains->num_entry(); ++i) {
    const auto* chain = static_cast<const FFeatureCoaxChain*>((*chains)[i]);
    if (!chain) continue;
    for (int j = 0; j < chain->num_entry(); ++j) {
      MODENT_LIST walls;
      wallFaces((*chain)[j], walls);
      for (int k = 0; k < walls.num_ents(); ++k) {
        MODENT_LIST outer, inner;
        MOD_FACE(walls.get(k)).all_loops(outer, inner);
        // A face with one outer loop, such as an open sector, contributes only its inner loops.
        // BuildNetworks uses this same walk, so it visits the loops that were stamped.
        if (outer.num_ents() == 2) {
          visit(*chain, j, MOD_LOOP(outer.get(1)), 2);
          visit(*chain, j, MOD_LOOP(outer.get(0)), 2);
        }
        for (int l = 0; l < inner.num_ents(); ++l) visit(*chain, j, MOD_LOOP(inner.get(l)), 4);
      }
    }
  }
}

}  // namespace

// Needs the face stamps of CollectChainFaces for every chain; a neighbour not yet stamped would go
// unnoticed.
void IIG_GenHole::StampInteractions() {
  forEachWallLoop(m_chains,
                  [&](const FFeatureCoaxChain& chain, int feature, const MOD_LOOP& loop, int kind) {
                    StampLoopInteractions(loop, feature, chain.GetId(), kind);
                  });
  BuildNetworks();
}

std::vector<const InteractionStamp*> IIG_GenHole::LoopInteractions(const MOD_LOOP& loop) {
  std::vector<const InteractionStamp*> out;
  const AFR_STAMP_ATTRIB* attrib = afr_find_stamp_attrib(MOD_ENT(loop.data()));
  for (const AFR_STAMP* s = attrib ? attrib->GetStamp() : nullptr; s; s = s->GetNext()) {
    if (s->GetKind() == InteractionStamp::kKind)
      out.push_back(static_cast<const InteractionStamp*>(s));
  }
  return out;
}

void IIG_GenHole::BuildNetworks() {
  // Starts again from empty lists, so a repeated call rebuilds the adjacency from the stamps and
  // does not add to it.
  m_adjacency.assign(m_chainFaces.size(), {});
  forEachWallLoop(m_chains, [&](const FFeatureCoaxChain& chain, int, const MOD_LOOP& loop, int) {
    for (const InteractionStamp* s : LoopInteractions(loop)) {
      if (s->ownerChain == s->otherChain) continue;
      // Links chains of equal volume type, and a boss (2) to a hole (1) it borders. The reverse
      // case, a hole as owner and a boss as neighbour, is left to the symmetric step below.
      if (!(s->ownerVolume == s->otherVolume || (s->ownerVolume == 2 && s->otherVolume == 1)))
        continue;
      const auto it = m_positionOfId.find(chain.GetId());
      if (it != m_positionOfId.end()) m_adjacency[it->second].push_back(s->otherChain);
    }
  });
  // Symmetric: a hole bordering a boss face records nothing, the boss side links them.
  for (size_t i = 0; i < m_adjacency.size(); ++i) {
    const FFeatureCoaxChain* chain = ChainAt(static_cast<int>(i));
    if (!chain) continue;
    // Walks a copy, because pushUnique appends to lists in m_adjacency and could invalidate an
    // iterator into it.
    for (int k : std::vector<int>(m_adjacency[i])) {
      const auto it = m_positionOfId.find(k);
      if (it != m_positionOfId.end()) pushUnique(m_adjacency[it->second], chain->GetId());
    }
  }
  // Connected sets, in order of their lowest position.
  m_networks.clear();
  std::vector<bool> done(m_adjacency.size(), false);
  for (size_t i = 0; i < m_adjacency.size(); ++i) {
    const FFeatureCoaxChain* chain = ChainAt(static_cast<int>(i));
    if (done[i] || !chain) continue;
    done[i] = true;
    std::vector<int> network;
    std::vector<int> work;
    // The search starts from the neighbours, not from the chain itself. With lists {1}, {0,2} and
    // {1}, chain 0 queues 1; taking 1 queues 0 and 2, and the network becomes 1, 0, 2. Chain 0
    // gets in only because the links are symmetric.
    for (int k : m_adjacency[i]) pushUnique(work, k);
    // A chain that touches no other forms a network of its own, so it is not lost from the result.
    if (work.empty()) network.push_back(chain->GetId());
    while (!work.empty()) {
      const int q = work.front();
      work.erase(work.begin());
      // Added before the test for done, since the starting chain is already marked done when it
      // comes back through a neighbour.
      pushUnique(network, q);
      const auto it = m_positionOfId.find(q);
      if (it == m_positionOfId.end() || done[it->second]) continue;
      done[it->second] = true;
      for (int k : m_adjacency[it->second])
        if (std::find(network.begin(), network.end(), k) == network.end()) pushUnique(work, k);
    }
    m_networks.push_back(network);
  }
}

int IIG_GenHole::GenerateNetworks(AFR_Lin_List& out, AFR_Lin_List* chains) {
  CollectChainFaces(chains);
  StampInteractions();
  // The networks are complete when the progress code goes out, but out is filled only afterwards.
  FGHoleNotify(FGHoleCallBackRows::GHL_POST_INTERACTION_INFO_GENERATION);
  CopyNetworks(out);
  return 1;
}

// The copies share nothing with the generator, so they outlive ReleaseGeneratedInfo.
void IIG_GenHole::CopyNetworks(AFR_Lin_List& out) const {
  for (const std::vector<int>& network : m_networks) {
    auto* copy = new AFRList<int*>();
    for (int id : network) copy->push(new int(id));
    out.push(copy);
  }
}

int IIG_GenHole::FindNetworkOfChain(int id) const {
  for (size_t i = 0; i < m_networks.size(); ++i)
    if (std::find(m_networks[i].begin(), m_networks[i].end(), id) != m_networks[i].end())
      return static_cast<int>(i);
  return -1;
}

// The pointer refers into m_chainFaces and holds only until the next CollectChainFaces or release.
const MODENT_LIST* IIG_GenHole::GetChainFaces(int id) const {
  const auto it = m_positionOfId.find(id);
  return it == m_positionOfId.end() ? nullptr : &m_chainFaces[it->second];
}

void IIG_GenHole::ReleaseGeneratedInfo() {
  // Ends the stamps on faces and loops alike. The shared head of the interaction stamps is not
  // touched here, so the caller must set it to null.
  afr_reset_stamps();
  m_faces.clear();
  m_positionOfId.clear();
  m_chainFaces.clear();
  m_adjacency.clear();
  m_networks.clear();
}

void IIG_GenHole::ReleaseAll() {
  ReleaseGeneratedInfo();
  DeleteCoaxChainList(m_chains);
  // Cleared so that ChainAt and GetCoaxChains cannot hand out the deleted chains.
  m_chains = nullptr;
}
