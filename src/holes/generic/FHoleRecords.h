#pragma once

// The records of an atomic hole feature: its wall faces, its two ends (the faces across
// them and their boundary loops) and the loop groups that tie coincident loops of a chain
// together. Each record owns what hangs off it: deleting the head of a face list, a group
// list, a loop chain or an end deletes the rest. Lists are deleted iteratively.

#include "holes/generic/FGHoleTypes.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLLoop.h"

#include <vector>

class FLoop;

// A node of a singly linked face list; owns the rest of the list.
struct FHoleFaceNode {
  explicit FHoleFaceNode(const MOD_FACE& f, FHoleFaceNode* following = nullptr)
      : face(f), next(following) {}
  FHoleFaceNode(const FHoleFaceNode&) = delete;
  FHoleFaceNode& operator=(const FHoleFaceNode&) = delete;
  ~FHoleFaceNode();

  // Appends the face tag of this node and of every following node, in node order.
  void CollectFaces(MODENT_LIST& faces) const;
  int Count() const;

  MOD_FACE face;
  FHoleFaceNode* next;
};

// A node of a list of face lists; owns its face list and the rest of the group list.
struct FHoleFaceGroup {
  explicit FHoleFaceGroup(FHoleFaceNode* first, FHoleFaceGroup* following = nullptr)
      : faces(first), next(following) {}
  FHoleFaceGroup(const FHoleFaceGroup&) = delete;
  FHoleFaceGroup& operator=(const FHoleFaceGroup&) = delete;
  ~FHoleFaceGroup();

  FHoleFaceNode* faces;
  FHoleFaceGroup* next;
};

// Coincident boundary loops of different features of one chain. Kind: 1 when the seed
// matched no other loop, 2 for one match, 7 for two, 8 for three, 0 for more. Deleting the
// group clears the back pointer of the seed and of every member, so that it is deleted
// once, by the first member loop destroyed.
struct FLoopGroup {
  FLoopGroup(int k, FLoop* seedLoop, std::vector<FLoop*> matchedLoops);
  FLoopGroup(const FLoopGroup&) = delete;
  FLoopGroup& operator=(const FLoopGroup&) = delete;
  ~FLoopGroup();

  int kind;
  FLoop* seed;
  std::vector<FLoop*> matched;
};

// A boundary loop; owns the rest of its chain. The kernel loop is empty for every loop the
// recogniser makes (it describes loops by their coedges, FLoopExten).
class FLoop : public FObject {
 public:
  explicit FLoop(const MOD_LOOP& loop = MOD_LOOP(), FLoop* next = nullptr)
      : m_loop(loop), m_next(next) {}
  FLoop(const FLoop&) = delete;
  FLoop& operator=(const FLoop&) = delete;
  // Deletes its group (once for all members) and the rest of the chain.
  ~FLoop() override;

  const MOD_LOOP& GetLoop() const { return m_loop; }
  FLoopGroup* GetGroup() const { return m_group; }
  // The group is shared by its members; FLoopGroup sets and clears it.
  void SetGroup(FLoopGroup* group) { m_group = group; }
  FLoop* GetNext() const { return m_next; }
  // Takes ownership of next; the old next is not deleted.
  void SetNext(FLoop* next) { m_next = next; }

 private:
  MOD_LOOP m_loop;
  FLoopGroup* m_group = nullptr;
  FLoop* m_next;
};

// A loop given by its coedges, in loop order (entries may be 0 where a coedge was missing).
class FLoopExten : public FLoop {
 public:
  FLoopExten(const MODENT_LIST& coedges, FLoop* next);

  const MODENT_LIST& GetCoedges() const { return m_coedges; }
  // Coedge count at construction, empty entries included.
  int GetNumCoedges() const { return m_count; }
  // Non-empty entries.
  int CountNonEmptyCoedges() const;
  // Entry 0 (empty handle for an empty list).
  MOD_COEDGE FirstCoedge() const;
  // The entry after the given coedge; empty when it is the last or not in the list.
  MOD_COEDGE NextCoedge(const MOD_COEDGE& coedge) const;
  FLoopExten* GetNextExten() const { return dynamic_cast<FLoopExten*>(GetNext()); }

 private:
  MODENT_LIST m_coedges;
  int m_count;
};

// The wall of an atomic feature: its wall faces (the first group; every wall has exactly
// one) and the inner loops of those faces. Owns both.
struct FHoleWall {
  FHoleWall(FLoopExten* innerLoops, FHoleFaceGroup* faceGroups)
      : loops(innerLoops), groups(faceGroups) {}
  FHoleWall(const FHoleWall&) = delete;
  FHoleWall& operator=(const FHoleWall&) = delete;
  ~FHoleWall();

  // The faces of the first group in node order (nothing without a group).
  void CollectFaces(MODENT_LIST& faces) const;
  // The first face of the first group; empty when there is none.
  MOD_FACE FirstFace() const;

  FLoopExten* loops;
  FHoleFaceGroup* groups;
};

// One end of an atomic feature: the loop chain bounding it, the faces across it (one node
// per coedge) and, for a first end, the second end. Owns all three. The end type is
// computed at construction from the loop chain.
struct FHoleEnd {
  FHoleEnd(FHoleFaceNode* facesAcross, FLoopExten* loopChain, FHoleEnd* nextEnd);
  FHoleEnd(const FHoleEnd&) = delete;
  FHoleEnd& operator=(const FHoleEnd&) = delete;
  ~FHoleEnd();

  // Recomputes type from loops (FHOLE_END_*).
  void ComputeEndType();

  FHoleFaceNode* faces;
  FLoopExten* loops;
  FHoleEnd* next;
  int type = FHOLE_END_UNCLASSIFIED;
};
