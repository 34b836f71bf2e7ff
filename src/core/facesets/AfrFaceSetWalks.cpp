/*
 * Sorts the faces round a seed into lists and tests whether those lists fit together, walking the
 * coedge rings and adjacency of AFR face records. Callers pass the lists of a face set under
 * construction; a collecting function adds to what a list already holds, while the two that split
 * a list rebuild it and assign it back at the end. Some tests use plain edge adjacency and others
 * look through blend faces, so the two kinds are not interchangeable where a fillet lies between
 * two faces. Apart from the face type set on detached walls, results leave only through the lists,
 * output pointers and return values.
 */
#include "core/facesets/AfrFaceSetWalks.h"

#include "base/geometry/FRConstants.h"
#include "core/AfrAdjacency.h"
#include "core/AfrCflData.h"
#include "core/AfrCoedge.h"
#include "core/AfrFace.h"
#include "core/AfrLoop.h"
#include "core/control/AfrControls.h"
#include "modeler/handles/MILTypes.h"

#include <cmath>
#include <vector>

namespace {

// The right angle as the core has always written it.
constexpr double kRightAngle = 1.5707963267949;

// The common convexity of the qualifying pairs: -1 without a pair, 3 when they differ.
template <class Adjacent, class Convexity>
int CommonPairConvexity(const AFR_Lin_List& a, const AFR_Lin_List& b, Adjacent adjacent,
                        Convexity convexity) {
  // The markers -1 and 3 lie outside the convexities 0, 1 and 2, so "no pair" and "mixed" cannot
  // be taken for a real value. The dts6 and closed filter applies to b alone, which means that
  // swapping the two lists can change the answer.
  int common = -1;
  for (int i = 0; i < b.num_entry(); ++i) {
    AFR_FACE* fb = GetListEntry(b, i);
    if (!fb || fb->GetDts6() != 0 || fb->IsClosed()) continue;
    for (int k = 0; k < a.num_entry(); ++k) {
      AFR_FACE* fa = GetListEntry(a, k);
      if (!fa || !adjacent(fb, fa)) continue;
      const int c = convexity(fb, fa);
      if (common == -1) {
        common = c;
      } else if (common != c) {
        return 3;
      }
    }
  }
  return common;
}

}  // namespace

bool faceset_is_planar(const AFR_FACE* face) {
  return face && face->GetSurfaceType() == mil_surf_plane;
}

int faceset_convexity_agrees(const AFR_Lin_List& a, const AFR_Lin_List& b) {
  const int common = CommonPairConvexity(a, b, AreAdjacentThroughBlend, ConvexityThroughBlend);
  // Without a pair the answer is 1 here, but 0 in faceset_convexity_check. A common value of 0 or
  // 2 fails, and so does the mixed marker 3.
  return common == -1 || common == AFR_EDGE_CONVEX ? 1 : 0;
}

int faceset_convexity_check(const AFR_Lin_List& a, const AFR_Lin_List& b, int sense) {
  const int common = CommonPairConvexity(a, b, AreAdjacent, GetFacePairConvexity);
  return (common == 0 && sense == 1) || (common == 1 && sense == 0) ? 1 : 0;
}

int faceset_adjacent_walls_have_dts6(const AFR_Lin_List& faces) {
  for (int i = 0; i < faces.num_entry(); ++i) {
    for (int k = i + 1; k < faces.num_entry(); ++k) {
      if (GetListEntry(faces, i)->GetDts6() == 0 && GetListEntry(faces, k)->GetDts6() == 0 &&
          AreAdjacent(GetListEntry(faces, i), GetListEntry(faces, k))) {
        return 0;
      }
    }
  }
  return 1;
}

int faceset_move_detached_walls(AFR_Lin_List& faces, const AFR_Lin_List& reference,
                                AFR_Lin_List& destination) {
  // The faces that stay are gathered in their old order and assigned back after the loop, so the
  // list is not altered while it is being indexed. With an empty reference no face counts as
  // attached and the whole list moves. The new face type is written to the record itself and stays
  // even if the caller drops the destination list.
  AFR_Lin_List kept;
  for (int i = 0; i < faces.num_entry(); ++i) {
    AFR_FACE* face = GetListEntry(faces, i);
    bool attached = false;
    for (int k = 0; k < reference.num_entry() && !attached; ++k) {
      attached = AreAdjacentThroughBlend(face, GetListEntry(reference, k));
    }
    if (attached) {
      kept.push(face);
    } else {
      face->SetFaceType(S_CSF);
      (void)destination.add(face);
    }
  }
  faces = kept;
  return 1;
}

int faceset_edge_convexity_through_blends(AFR_FACE* face, const AFR_Lin_List& faces, int all) {
  if (!face) return UNKNOWN_ANGLE;
  int common = -1;
  for (int i = 0; i < faces.num_entry(); ++i) {
    AFR_COEDGE* record = FindEffectiveCommonCoedge(face, GetListEntry(faces, i));
    if (!record) continue;
    const int c = record->GetEffectiveConvexity();
    // With all at 0 the order of the list decides, since later faces are never looked at.
    if (!all) return c;
    if (common == -1) {
      common = c;
    } else if (common != c) {
      return UNKNOWN_ANGLE;
    }
  }
  return common == -1 ? UNKNOWN_ANGLE : common;
}

int faceset_collect_outer_neighbours(const AFR_Lin_List& faces, AFR_FACE* seed, AFR_Lin_List& out) {
  if (faces.num_entry() == 0 || !seed) return 0;
  AFR_LOOP* main = seed->GetLoops();
  if (!main) return 0;
  // On a seed with several loops, the loop facing the first listed face becomes the main one, so
  // the first entry of the list steers the result. A neighbour that shares an edge with the seed
  // on this loop is not collected.
  if (main->GetNext()) main = seed->GetLoopAcross(GetListEntry(faces, 0));
  AFR_Lin_List seedNeighbours;
  (void)seed->GetEffectiveAdjacentFaces(seedNeighbours, 0, 0, nullptr);
  for (int i = 0; i < faces.num_entry(); ++i) {
    AFR_Lin_List neighbours;
    (void)GetListEntry(faces, i)->GetEffectiveAdjacentFaces(neighbours, 0, 0, nullptr);
    for (int k = 0; k < neighbours.num_entry(); ++k) {
      AFR_FACE* g = GetListEntry(neighbours, k);
      if (g == seed) continue;
      AFR_LOOP* loop = nullptr;
      AFR_COEDGE* record = FindCommonCoedge(seed, g, &loop);
      bool touching = record != nullptr;
      // With this control on, a face that reaches the seed only through a blend counts as
      // touching. It has no common coedge, so the test for another loop cannot apply and it is
      // left out.
      if (!record && fr::core::FilletedFeatureOn() && seedNeighbours.find(g)) touching = true;
      const bool throughOther = record && loop != main;
      if ((!touching || throughOther) && !faces.find(g)) (void)out.add(g);
    }
  }
  // Faces that were in out before the call are counted too.
  return out.num_entry();
}

int faceset_collect_dfs0_walls(AFR_FACE* seed, AFR_Lin_List& out) {
  if (!seed) return 0;
  // A seed of another type is not an error: the result is 1 with nothing added.
  if (seed->GetFaceType() != CEF) return 1;
  AFR_Lin_List neighbours;
  (void)seed->GetEffectiveAdjacentFaces(neighbours, 0, 0, nullptr);
  for (int i = 0; i < neighbours.num_entry(); ++i) {
    if (GetListEntry(neighbours, i)->GetDfs0() == 1) (void)out.add(neighbours[i]);
  }
  return 1;
}

void faceset_collect_open_sides(AFR_FACE* seed, AFR_Lin_List& out) {
  if (!seed || seed->GetFaceType() != CEF) return;
  AFR_Lin_List neighbours;
  (void)seed->GetEffectiveAdjacentFaces(neighbours, 0, 0, nullptr);
  for (int i = 0; i < neighbours.num_entry(); ++i) {
    if (GetListEntry(neighbours, i)->GetDfs0() == 0 || seed->GetClueType() == UNKNOWN_CLUE)
      out.push(neighbours[i]);
  }
}

int loop_collect_wall_ring(AFR_LOOP* loop, AFR_Lin_List& walls, int mode, AFR_Lin_List& others) {
  if (!loop || !loop->GetFirst()) return 0;
  // UNKNOWN_ANGLE doubles as "no reference yet". Convexities 2, 1, 1 therefore pass, while 1, 2
  // fails at the second coedge.
  int reference = UNKNOWN_ANGLE;
  int result = 1;
  AFR_COEDGE* c = loop->GetFirst();
  do {
    AFR_FACE* p = c->GetEffectiveFaceAcross();
    if (p) {
      const int v = c->GetEffectiveConvexity();
      if (reference != UNKNOWN_ANGLE && v != reference) return 0;
      if (p->GetDfs0() != 1) {
        if (mode == 1) {
          // The walk goes on after this, so others receives the remaining open faces as well. A
          // later break in convexity also returns 0, and neither list is emptied then; callers
          // must expect partly filled lists with a 0.
          result = 0;
          (void)others.add(p);
        } else if (p->GetDts3() != 0 || p->GetDts6() != 0) {
          return 0;
        } else {
          (void)walls.add(p);
        }
      } else {
        (void)walls.add(p);
      }
      reference = v;
    }
    c = c->GetNext();
  } while (c && c != loop->GetFirst());
  return result;
}

int faceset_walls_consistent(const AFR_Lin_List& walls, const AFR_Lin_List& ends,
                             AFR_FACE* /*seed*/) {
  const int n = walls.num_entry();
  if (n == 0) return 0;
  if (n > 1) {
    // A wall needs just one partner, not a link to all the others: four walls that touch only as
    // pairs 0-1 and 2-3 pass.
    std::vector<bool> marked(n, false);
    for (int i = 0; i < n; ++i) {
      for (int j = i + 1; j < n; ++j) {
        if (AreAdjacentThroughBlend(GetListEntry(walls, i), GetListEntry(walls, j)) ||
            GetListEntry(walls, i)->GetFace().geometry_is_same(GetListEntry(walls, j)->GetFace())) {
          marked[i] = marked[j] = true;
        }
      }
      // Pairs with a lower index have marked this wall in earlier rounds, so after its own inner
      // loop the mark is final.
      if (!marked[i]) return 0;
    }
  }
  // Walls with no edge to an end leave this at -1 and pass; only two differing convexities or a
  // broken ring fail.
  int reference = -1;
  for (int i = 0; i < n; ++i) {
    for (AFR_LOOP* l = GetListEntry(walls, i)->GetLoops(); l; l = l->GetNext()) {
      AFR_COEDGE* first = l->GetFirst();
      if (!first) return 0;
      AFR_COEDGE* c = first;
      do {
        AFR_FACE* across = c->GetEffectiveFaceAcross();
        if (across && ends.find(across)) {
          const int v = c->GetEffectiveConvexity();
          if (reference == -1) {
            reference = v;
          } else if (v != reference) {
            return 0;
          }
        }
        c = c->GetNext();
        if (!c) return 0;
      } while (c != first);
    }
  }
  return 1;
}

int faceset_pick_simplest_face(AFR_FACE* seed, const AFR_Lin_List& faces, AFR_FACE*& out) {
  if (!seed || faces.num_entry() == 0) return 0;
  AFR_FACE* choice = nullptr;
  for (int i = 0; i < faces.num_entry(); ++i) {
    AFR_FACE* q = GetListEntry(faces, i);
    if (!q || q->GetFace().isNULL()) continue;
    mil_surf_type type = mil_surf_unknown;
    int simplified = 0;
    if (q->GetFace().surf_type(type, simplified) == 0 || type != mil_surf_plane) continue;
    if (q->GetClueType() != seed->GetClueType() || q->GetDts1() < seed->GetDts1() ||
        q->GetDts4() >= seed->GetDts4()) {
      continue;
    }
    // A later face must have strictly fewer dts4 changes to win. Against a choice with dts1 6 and
    // dts4 2, a face with 8 and 2 does not replace it, but one with 6 and 1 does.
    if (!choice || (q->GetDts1() >= choice->GetDts1() && q->GetDts4() < choice->GetDts4())) {
      choice = q;
    }
  }
  if (!choice) return 0;
  out = choice;
  return 1;
}

int faceset_contour_closed(AFR_FACE* seed, const AFR_Lin_List& a, const AFR_Lin_List& b,
                           const AFR_Lin_List& c) {
  if (!seed) return 0;
  // Three queries are needed: plain neighbours, neighbours through blends, and neighbours
  // including those met at a vertex. The last is compared with the plain list to single out faces
  // met only at a corner, which count only when they are marked as blends.
  AFR_Lin_List around, plain, withVertices;
  (void)seed->GetAdjacentFaces(plain, 0, 0, nullptr);
  around.add(plain);
  (void)seed->GetEffectiveAdjacentFaces(around, 0, 0, nullptr);
  (void)seed->GetAdjacentFaces(withVertices, 0, 1, nullptr);
  for (int i = 0; i < withVertices.num_entry(); ++i) {
    AFR_FACE* face = GetListEntry(withVertices, i);
    if (plain.find(face) || !face->IsCflMarked()) continue;
    (void)around.add(face);
    AFR_Lin_List cross;
    face->GetCflCrossFaces(cross);
    around.add(cross);
  }
  (void)around.remove(seed);
  for (int i = 0; i < around.num_entry(); ++i) {
    if (!a.find(around[i]) && !b.find(around[i]) && !c.find(around[i])) return 0;
  }
  return 1;
}

void faceset_split_right_angle_walls(AFR_FACE* seed, AFR_Lin_List& walls,
                                     AFR_Lin_List& destination) {
  if (!seed || seed->GetFaceType() != CEF) return;
  AFR_Lin_List corners;
  // Without a corner neighbour the walls stay exactly as they are.
  if (seed->GetVertexNeighbours(corners) == 0) return;
  const auto rightAngle = [](double angle) { return std::fabs(angle - kRightAngle) <= FR_RESABS; };
  AFR_Lin_List kept;
  for (int i = 0; i < walls.num_entry(); ++i) {
    AFR_FACE* p = GetListEntry(walls, i);
    bool touchesCorner = false;
    for (int k = 0; k < corners.num_entry() && !touchesCorner; ++k) {
      touchesCorner = AreAdjacent(GetListEntry(corners, k), p);
    }
    bool moves = false;
    if (touchesCorner) {
      // Both the shared coedge and the one before it must turn by a right angle within FR_RESABS.
      // A planar wall with turns of 90 and 90 degrees stays, one with 90 and 120 moves. A wall
      // that touches a corner face but shares no coedge with the seed moves too.
      AFR_COEDGE* record = FindCommonCoedge(p, seed);
      const bool square = p->GetSurfaceType() == 0 && record && record->GetPrevious() &&
                          rightAngle(record->GetTurnAngle()) &&
                          rightAngle(record->GetPrevious()->GetTurnAngle());
      moves = !square;
    }
    if (moves) {
      (void)destination.add(p);
    } else {
      kept.push(p);
    }
  }
  walls = kept;
}

void faceset_pick_two_touching(const AFR_Lin_List& reference, const AFR_Lin_List& faces,
                               AFR_FACE*& first, AFR_FACE*& second) {
  first = nullptr;
  second = nullptr;
  // A single face is returned twice without a contact test. In the general case below, one or both
  // results stay null when fewer than two faces touch the reference.
  if (faces.num_entry() == 1) {
    first = second = GetListEntry(faces, 0);
    return;
  }
  for (int i = 0; i < faces.num_entry(); ++i) {
    AFR_FACE* face = GetListEntry(faces, i);
    if (!FindEffectiveCommonCoedgeToAny(reference, face)) continue;
    if (!first) {
      first = face;
    } else {
      second = face;
      return;
    }
  }
}
