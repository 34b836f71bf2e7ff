/*
 * Builds blind face sets for slots with open sides and for generic holes or bosses. The two slot
 * growers start from a planar floor, sort its neighbours into walls and open sides, test the faces
 * beyond the walls and call for blend faces before making the set. The generic grower starts from
 * a loop, takes its sense from the loop's convexity and spreads ring by ring, the last ring
 * becoming the floors. Each grower writes out only after its checks have passed.
 */
#include "core/facesets/AfrOpenFaceSets.h"

#include "base/containers/AFR_Lin_List.h"
#include "core/AfrAdjacency.h"
#include "core/AfrCoedge.h"
#include "core/AfrFace.h"
#include "core/AfrLoop.h"
#include "core/AfrTypes.h"
#include "core/control/AfrControls.h"
#include "core/facesets/AfrClueGrowers.h"
#include "core/facesets/AfrFaceSetWalks.h"
#include "core/features/AfrAtomicFeature.h"
#include "core/features/AfrClueFaceSet.h"
#include "modeler/handles/MILTypes.h"

namespace {

// Puts the face's type back however the caller leaves.
class FaceTypeRestore {
 public:
  // The face is used at once, so it must not be null.
  FaceTypeRestore(AFR_FACE* face, int type) : m_face(face), m_type(face->GetFaceType()) {
    m_face->SetFaceType(type);
  }
  FaceTypeRestore(const FaceTypeRestore&) = delete;
  FaceTypeRestore& operator=(const FaceTypeRestore&) = delete;
  ~FaceTypeRestore() { Restore(); }
  void Restore() {
    if (m_face) m_face->SetFaceType(m_type);
    // Cleared so that the destructor does not write the type again after an explicit call.
    m_face = nullptr;
  }

 private:
  AFR_FACE* m_face;
  int m_type;
};

AFR_CLUE_FACESET* MakeSet(AFR_FACE* floor, const AFR_Lin_List& beyond, const AFR_Lin_List& walls,
                          const AFR_Lin_List& open, int type) {
  AFR_Lin_List first;
  first.push(floor);
  return new AFR_CLUE_FACESET(first, beyond, walls, open,
                              AFR_FEATURE_DESC(type, FEA_BLIND, VOLUME_DEPRESSION, 0, 0), 0);
}

int gbh_no_inner_loops(AFR_FACE* face, int* goOn) {
  if (face && face->GetDts3() == 0) return 1;
  if (goOn) *goOn = 0;
  return 0;
}

}  // namespace

int depression_corner_slot_faceset(AFR_FACE* floor, AFR_BODY* /*body*/, AFR_CLUE_FACESET*& out) {
  if (!faceset_is_planar(floor)) return 0;
  AFR_Lin_List walls, open, convexWalls;
  (void)faceset_collect_dfs0_walls(floor, walls);
  faceset_collect_open_sides(floor, open);
  if (walls.num_entry() == 0 || open.num_entry() == 0) return 0;

  // The loop removes entries from walls, so it runs over a copy.
  const AFR_Lin_List gathered = walls;
  for (int i = 0; i < gathered.num_entry(); ++i) {
    AFR_FACE* w = GetListEntry(gathered, i);
    // Walls that meet the floor convexly are set aside as possible links between open sides. The
    // others stay walls and are struck from open, so that none of them counts as both.
    if (GetFacePairConvexity(floor, w) == AFR_EDGE_CONVEX) {
      (void)walls.remove(w);
      convexWalls.push(w);
    } else {
      (void)open.remove(w);
    }
  }

  // Open sides that do not meet the first one are joined to it by a convex wall touching both.
  AFR_FACE* first = GetListEntry(open, 0);
  for (int s = 0; s < open.num_entry(); ++s) {
    AFR_FACE* o = GetListEntry(open, s);
    if (GetFacePairConvexity(floor, o) == AFR_EDGE_NOT_CONVEX) return 0;
    if (s == 0 || AreAdjacent(o, first) || AreAdjacentThroughBlend(o, first)) continue;
    for (int i = 0; i < convexWalls.num_entry(); ++i) {
      AFR_FACE* g = GetListEntry(convexWalls, i);
      if (!AreAdjacent(g, o) || !AreAdjacent(g, first)) continue;
      // Inserting at s pushes o to s + 1, so s is raised to avoid visiting o twice. With open as
      // a, b and s at 1, the list becomes a, g, b and s becomes 2, after which the loop moves past
      // b.
      if (!open.find(g)) {
        (void)open.ins(g, s);
        ++s;
      }
      break;
    }
  }

  AFR_Lin_List beyond;
  // Only a single face beyond the walls is accepted, and it then serves as the top that every
  // remaining wall is tested against.
  if (faceset_collect_outer_neighbours(walls, floor, beyond) != 1) return 0;
  AFR_FACE* top = GetListEntry(beyond, 0);
  if (top->GetDts3() != 0) return 0;
  for (int i = 0; i < walls.num_entry(); ++i) {
    if (GetFacePairConvexity(top, GetListEntry(walls, i)) == AFR_EDGE_NOT_CONVEX) return 0;
  }
  AddBlendFacesOfBlindSet(floor, walls, beyond, open);
  out = MakeSet(floor, beyond, walls, open, FEA_CORNER_SLOT);
  return 1;
}

int open_slot_groove_faceset(AFR_FACE* floor, AFR_BODY* /*body*/, AFR_CLUE_FACESET*& out) {
  if (!floor || floor->GetDts4() < 4 || floor->GetDts3() != 0 || !faceset_is_planar(floor))
    return 0;
  AFR_Lin_List walls, open;
  {
    // The floor has type CEF only while its walls and open sides are gathered. Leaving the block,
    // even by an early return, puts the old type back before the later tests run.
    FaceTypeRestore asEnd(floor, CEF);
    (void)faceset_collect_dfs0_walls(floor, walls);
    for (int i = 0; i < walls.num_entry(); ++i) {
      AFR_FACE* w = GetListEntry(walls, i);
      if (ConvexityThroughBlend(w, floor) == AFR_EDGE_CONVEX) return 0;
      if (w->GetDts1() != 4 || w->GetDts3() != 0) return 0;
    }
    faceset_collect_open_sides(floor, open);
  }
  if (open.num_entry() < 2) return 0;
  AFR_Lin_List beyond;
  if (faceset_collect_outer_neighbours(walls, floor, beyond) < 2) return 0;

  for (int i = 0; i < open.num_entry(); ++i) {
    for (int j = i + 1; j < open.num_entry(); ++j) {
      AFR_FACE* a = GetListEntry(open, i);
      AFR_FACE* b = GetListEntry(open, j);
      if (AreAdjacent(a, b) && ConvexityThroughBlend(a, b) == AFR_EDGE_NOT_CONVEX) return 0;
    }
  }
  // The faces beyond the walls: one plane, each beside an open side.
  for (int i = 0; i < beyond.num_entry(); ++i) {
    AFR_FACE* x = GetListEntry(beyond, i);
    if (!faceset_is_planar(x)) return 0;
    for (int j = i + 1; j < beyond.num_entry(); ++j) {
      const MOD_FACE& y = GetListEntry(beyond, j)->GetFace();
      // Either comparison is enough for a pair, but every pair has to pass one of them.
      if (x->GetFace().geometry_is_same(y) != 1 && x->GetFace().geometry_is_same2(y) != 1) return 0;
    }
    AFR_Lin_List neighbours;
    (void)x->GetEffectiveAdjacentFaces(neighbours, 0, 0, nullptr);
    bool besideOpen = false;
    for (int k = 0; k < neighbours.num_entry() && !besideOpen; ++k)
      besideOpen = open.find(neighbours[k]) != 0;
    if (!besideOpen) return 0;
  }
  AddBlendFacesOfBlindSet(floor, walls, beyond, open);

  // Walls and open sides close round the floor: each touches exactly two of the ring.
  AFR_Lin_List ring = walls;
  // The ring is tested on the lists as they stand after the blend step. Walls w1, w2 and open
  // sides o1, o2 set in the order w1, o1, w2, o2 touch two neighbours each and pass.
  ring.add(open);
  for (int i = 0; i < ring.num_entry(); ++i) {
    int touching = 0;
    for (int k = 0; k < ring.num_entry(); ++k)
      touching += AreAdjacent(GetListEntry(ring, i), GetListEntry(ring, k)) ? 1 : 0;
    if (touching != 2) return 0;
  }
  out = MakeSet(floor, beyond, walls, open, FEA_SLOT);
  return 1;
}

// sense comes from the first record alone, 1 for AFR_EDGE_NOT_CONVEX and 0 otherwise, so it is
// written even when a later record differs and the answer is 0. The caller uses the same number as
// the volume type.
int loop_convexity_uniform(AFR_LOOP* loop, int& sense) {
  AFR_COEDGE* first = loop ? loop->GetFirst() : nullptr;
  if (!first) return 0;
  const AFR_CONVEXITY c = first->GetEdgeConvexity();
  sense = c == AFR_EDGE_NOT_CONVEX ? 1 : 0;
  for (AFR_COEDGE* r = first->GetNext(); r && r != first; r = r->GetNext()) {
    if (r->GetEdgeConvexity() != c) return 0;
  }
  return 1;
}

// Spreads from the faces across the loop to their neighbours until a pass finds nothing new. For
// four sides round one floor, walls starts with four, the first pass adds the floor, the second
// adds nothing, and the floor then moves to floors. If the first ring has no new neighbours, it
// becomes the floors itself and walls ends empty.
int gbh_grow_walls(AFR_FACE* start, AFR_LOOP* loop, AFR_Lin_List& walls, AFR_Lin_List& floors,
                   int sense) {
  if (!loop) return 0;
  const AFR_CONVEXITY expected = sense != 1 ? AFR_EDGE_CONVEX : AFR_EDGE_NOT_CONVEX;
  (void)loop->CollectFacesAcross(walls, 1, gbh_no_inner_loops);
  AFR_Lin_List ring = walls;
  bool firstRing = true;
  for (;;) {
    AFR_Lin_List next;
    for (int i = 0; i < ring.num_entry(); ++i) {
      AFR_FACE* f = GetListEntry(ring, i);
      AFR_Lin_List neighbours;
      if (f->GetAdjacentFaces(neighbours, 1, 1, nullptr) != 1) return 0;
      for (int k = neighbours.num_entry() - 1; k >= 0; --k) {
        AFR_FACE* n = GetListEntry(neighbours, k);
        // The first ring naturally touches start; reaching it from a later ring means the growth
        // has come back to the opening face, which fails.
        if (n == start) {
          if (!firstRing) return 0;
          continue;
        }
        if (walls.find(n)) continue;
        if (n->GetDts3() == 1) {
          // Entered through its single inner loop, along an edge of the expected convexity.
          AFR_LOOP* across = nullptr;
          AFR_COEDGE* c = FindCommonCoedge(n, f, &across);
          // Meeting such a face at its outer loop fails the whole growth, whereas a face with two
          // or more inner loops is merely passed over.
          if (!c || !across || across->IsExternal() || c->GetEdgeConvexity() != expected) return 0;
        } else if (n->GetDts3() > 1) {
          continue;
        }
        (void)walls.add(n);
        (void)next.add(n);
      }
    }
    if (next.num_entry() == 0) break;
    firstRing = false;
    ring = next;
  }
  for (int i = ring.num_entry() - 1; i >= 0; --i) {
    (void)walls.remove(ring[i]);
    floors.push(ring[i]);
  }
  return 1;
}

int gbh_faceset(AFR_LOOP* loop, AFR_CLUE_FACESET*& out) {
  AFR_FACE* start = loop ? loop->GetFace() : nullptr;
  if (!start) return 0;
  int sense = VOLUME_NOT_SET;
  if (loop_convexity_uniform(loop, sense) != 1) return 0;
  AFR_Lin_List walls, floors;
  if (gbh_grow_walls(start, loop, walls, floors, sense) != 1) return 0;
  // An empty first ring lets gbh_grow_walls succeed with both lists empty, so that case is refused
  // here.
  if (walls.num_entry() == 0 && floors.num_entry() == 0) return 0;
  if (!fr::core::VolumeTypeAllowed(sense)) return 0;
  AFR_Lin_List opening, none;
  opening.push(start);
  // As in MakeSet, the closed end comes first and the opening side second.
  out = new AFR_CLUE_FACESET(floors, opening, walls, none,
                             AFR_FEATURE_DESC(FEA_GENERIC_HOLE, FEA_BLIND, sense, 0, 0), 0);
  return 1;
}
