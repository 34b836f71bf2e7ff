/*
 * Implements the ownership and the end classification of the hole records. Walls and ends own face
 * lists and loop chains, and destroying a list head takes the rest with it in a loop rather than
 * by recursion. Loop groups cross these ownership lines: several loops point to one group, and the
 * first of them destroyed deletes it, after which the others hold null. An end classifies itself
 * on construction from its loops' edge convexity and the face across.
 */
#include "holes/generic/FHoleRecords.h"

#include "modeler/handles/MILTypes.h"

#include <utility>

namespace {

// Deletes the nodes after a head one by one, so that a long list cannot exhaust the stack:
// each is cut off its successor before it is deleted. link gives a node's next pointer.
template <class Node, class Link>
void DeleteRest(Node* rest, Link link) {
  while (rest) {
    Node* following = link(rest);
    link(rest) = nullptr;
    delete rest;
    rest = following;
  }
}

}  // namespace

FHoleFaceNode::~FHoleFaceNode() {
  // The pointer is emptied before the walk, and each node is unlinked before its delete, so the
  // nested destructor calls find nothing further to delete.
  DeleteRest(std::exchange(next, nullptr),
             [](FHoleFaceNode* n) -> FHoleFaceNode*& { return n->next; });
}

void FHoleFaceNode::CollectFaces(MODENT_LIST& faces) const {
  for (const FHoleFaceNode* node = this; node; node = node->next) faces.push(node->face.data());
}

int FHoleFaceNode::Count() const {
  int count = 0;
  for (const FHoleFaceNode* node = this; node; node = node->next) ++count;
  return count;
}

FHoleFaceGroup::~FHoleFaceGroup() {
  delete faces;
  DeleteRest(std::exchange(next, nullptr),
             [](FHoleFaceGroup* g) -> FHoleFaceGroup*& { return g->next; });
}

FLoopGroup::FLoopGroup(int k, FLoop* seedLoop, std::vector<FLoop*> matchedLoops)
    : kind(k), seed(seedLoop), matched(std::move(matchedLoops)) {
  // Any earlier group pointer of a member is overwritten here without deleting that group.
  if (seed) seed->SetGroup(this);
  for (FLoop* loop : matched)
    if (loop) loop->SetGroup(this);
}

FLoopGroup::~FLoopGroup() {
  // A member may have been given to another group since; its pointer is cleared only while it
  // still names this one.
  if (seed && seed->GetGroup() == this) seed->SetGroup(nullptr);
  for (FLoop* loop : matched)
    if (loop && loop->GetGroup() == this) loop->SetGroup(nullptr);
}

FLoop::~FLoop() {
  // The group clears every member's pointer to it, so no other loop deletes it again.
  delete m_group;
  DeleteRest(std::exchange(m_next, nullptr), [](FLoop* l) -> FLoop*& { return l->m_next; });
}

FLoopExten::FLoopExten(const MODENT_LIST& coedges, FLoop* next)
    : FLoop(MOD_LOOP(), next), m_coedges(coedges), m_count(coedges.num_ents()) {}

int FLoopExten::CountNonEmptyCoedges() const {
  int count = 0;
  for (int i = 0; i < m_coedges.num_ents(); ++i)
    if (m_coedges.get(i) != 0) ++count;
  return count;
}

MOD_COEDGE FLoopExten::FirstCoedge() const {
  return m_coedges.num_ents() > 0 ? MOD_COEDGE(m_coedges.get(0)) : MOD_COEDGE();
}

MOD_COEDGE FLoopExten::NextCoedge(const MOD_COEDGE& coedge) const {
  int position = 0;
  // The position comes from the coedge's tag. In a list 11, 12, 13, the entry after 12 is 13,
  // while 13 or a tag not listed gives an empty handle.
  if (coedge.isNULL() || !m_coedges.find(coedge.data(), &position)) return MOD_COEDGE();
  return position + 1 < m_coedges.num_ents() ? MOD_COEDGE(m_coedges.get(position + 1))
                                             : MOD_COEDGE();
}

FHoleWall::~FHoleWall() {
  delete loops;
  delete groups;
}

void FHoleWall::CollectFaces(MODENT_LIST& faces) const {
  if (groups && groups->faces) groups->faces->CollectFaces(faces);
}

MOD_FACE FHoleWall::FirstFace() const {
  return groups && groups->faces ? groups->faces->face : MOD_FACE();
}

FHoleEnd::FHoleEnd(FHoleFaceNode* facesAcross, FLoopExten* loopChain, FHoleEnd* nextEnd)
    : faces(facesAcross), loops(loopChain), next(nextEnd) {
  // Runs after the members are set, since it reads loops; changing loops later calls for another
  // ComputeEndType.
  ComputeEndType();
}

FHoleEnd::~FHoleEnd() {
  delete faces;
  delete loops;
  delete next;
}

namespace {

int CountOuterLoops(const MOD_FACE& face) {
  MODENT_LIST outer, inner;
  face.all_loops(outer, inner);
  return outer.num_ents();
}

}  // namespace

void FHoleEnd::ComputeEndType() {
  type = FHOLE_END_UNCLASSIFIED;
  if (!loops) return;
  // The count of the first loop decides for the whole chain: an end whose first loop has
  // no coedges is concave whatever follows.
  const int n = loops->CountNonEmptyCoedges();
  bool earlierLoopEmpty = false;
  for (FLoopExten* loop = loops; loop; loop = loop->GetNextExten()) {
    if (n == 0) {
      type = FHOLE_END_CONCAVE;
      earlierLoopEmpty = true;
      continue;
    }
    const MOD_COEDGE c0 = loop->FirstCoedge();
    if (c0.isNULL()) continue;
    const int cls = c0.edge_mid_convexity();
    bool mixed = false;
    // Compares the remaining coedges with the first one's class: classes 0, 0, 1 make the loop
    // mixed at the third. The walk ends at an empty handle or on returning to the first coedge.
    for (MOD_COEDGE c = loop->NextCoedge(c0); !c.isNULL() && c.data() != c0.data();
         c = loop->NextCoedge(c)) {
      if (c.edge_mid_convexity() != cls) {
        mixed = true;
        break;
      }
    }
    if (mixed) {
      type = FHOLE_END_MIXED;
      continue;
    }
    // The edges all share one class here, so the first coedge's partner speaks for the loop. Where
    // the topology across is missing, type keeps its present value.
    const MOD_COEDGE partner = c0.partner();
    if (partner.isNULL()) continue;
    const MOD_LOOP partnerLoop = partner.loop();
    if (partnerLoop.isNULL()) continue;
    const MOD_FACE partnerFace = partnerLoop.face();
    if (partnerFace.isNULL()) continue;
    // A band across counts as convex whatever the edge class, but only when it is reached through
    // an outer loop.
    if ((partnerLoop.external() && CountOuterLoops(partnerFace) == 2) || MILIsConvexEdgeClass(cls))
      type = earlierLoopEmpty ? FHOLE_END_MIXED : FHOLE_END_CONVEX;
    else
      type = FHOLE_END_CONCAVE;
  }
}
