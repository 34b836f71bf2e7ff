/*
 * Decides whether picked edges form a connected profile on one face. ClassifyEdgeProfile runs the
 * steps in order: join the edges by their end points, find the face they share, take their coedges
 * on it and sort these along the loop. The coedges are heap objects passed on by pointer, and the
 * caller frees them with ClearCoedgeList. FaceBoundedByEdges is a separate test for edges that
 * make up the whole boundary of a face.
 */
#include "interactive/volume/EdgeProfile.h"

#include "interactive/detail/IfrTopology.h"
#include "modeler/topology/MDLEdge.h"

using namespace fr::interactive;

namespace {

// An edge has a coedge on each face it borders, so both are tried; null means that the edge does
// not lie on this face.
MOD_COEDGE CoedgeOn(const MOD_EDGE& edge, const MOD_FACE& face) {
  const MOD_COEDGE coedge = edge.coedge();
  if (coedge.owner_face().data() == face.data()) return coedge;
  const MOD_COEDGE partner = coedge.partner();
  if (!partner.isNULL() && partner.owner_face().data() == face.data()) return partner;
  return MOD_COEDGE();
}

}  // namespace

// p and q are the free ends of the chain, and an edge touching either one moves that end on. From
// (0,0)-(1,0), the edge (1,1)-(0,1) fits only after (1,0)-(1,1) has moved q to (1,1), so the scan
// restarts after every hit. The result is in joining order, not in path order. 0 means that an
// edge was left over, and edges is then unchanged.
int ChainEdgesByEnds(MODENT_LIST& edges) {
  if (edges.num_ents() == 0) return 4;
  MODENT_LIST chain, left;
  chain.push(edges.get(0));
  for (int i = 1; i < edges.num_ents(); ++i) left.push(edges.get(i));
  const MOD_COEDGE first = MOD_EDGE(edges.get(0)).coedge();
  FRPosition p = first.start_pos();
  FRPosition q = first.end_pos();
  for (bool joined = true; joined;) {
    joined = false;
    for (int i = 0; i < left.num_ents(); ++i) {
      const MOD_COEDGE coedge = MOD_EDGE(left.get(i)).coedge();
      const FRPosition s = coedge.start_pos();
      const FRPosition e = coedge.end_pos();
      if (s == p) {
        p = e;
      } else if (s == q) {
        q = e;
      } else if (e == p) {
        p = s;
      } else if (e == q) {
        q = s;
      } else {
        continue;
      }
      chain.push(left.get(i));
      (void)left.remove(left.get(i));
      joined = true;
      break;
    }
  }
  if (chain.num_ents() != edges.num_ents()) return 0;
  edges = chain;
  return 1;
}

// The face is the one shared by the first and last edge, and every edge must have a coedge on it.
// A single edge qualifies only when exactly one of its two faces is planar.
int ProfileCoedgesOnFace(MODENT_LIST edges, AFR_Lin_List& coedges) {
  const int n = edges.num_ents();
  if (n < 1) return 4;
  const MOD_COEDGE c1 = MOD_EDGE(edges.get(0)).coedge();
  const MOD_FACE a = c1.owner_face();
  const MOD_FACE b = c1.partner().owner_face();
  MOD_FACE face;
  if (n == 1) {
    const bool pa = IsPlanarFace(a), pb = IsPlanarFace(b);
    if (pa == pb) return 0;
    face = pa ? a : b;
    coedges.push(new MOD_COEDGE(CoedgeOn(MOD_EDGE(edges.get(0)), face)));
    return 1;
  }
  const MOD_COEDGE cn = MOD_EDGE(edges.get(n - 1)).coedge();
  const MOD_FACE c = cn.owner_face();
  const MOD_FACE d = cn.partner().owner_face();
  // Both edges lie between the same two faces, like two half circles around a cylinder's end, so
  // only planarity can tell which face carries the profile.
  if ((a.data() == c.data() && b.data() == d.data()) ||
      (a.data() == d.data() && b.data() == c.data())) {
    const bool pa = IsPlanarFace(a), pb = IsPlanarFace(b);
    if (pa == pb) return 0;
    face = pa ? a : b;
  } else if (a.data() == c.data() || a.data() == d.data()) {
    face = a;
  } else if (b.data() == c.data() || b.data() == d.data()) {
    face = b;
  } else {
    return 0;
  }
  for (int i = 0; i < n; ++i) {
    const MOD_COEDGE coedge = CoedgeOn(MOD_EDGE(edges.get(i)), face);
    if (coedge.isNULL()) {
      ClearCoedgeList(coedges);
      return 0;
    }
    coedges.push(new MOD_COEDGE(coedge));
  }
  return 1;
}

// Follows next and previous along the loop, growing the chain at either end. If a loop runs 1, 2,
// 3, 4 and 3, 1, 2 were picked, 2 goes in front of 3 and then 1 in front of 2. A gap, such as 1
// and 3 alone, gives 0 and leaves the list as it was.
int OrderCoedgeChain(AFR_Lin_List& coedges) {
  const int n = coedges.num_entry();
  if (n == 0) return 0;
  AFR_Lin_List chain, left;
  chain.push(coedges[0]);
  for (int i = 1; i < n; ++i) left.push(coedges[i]);
  for (bool joined = true; joined;) {
    joined = false;
    const auto* first = static_cast<MOD_COEDGE*>(chain[0]);
    const auto* last = static_cast<MOD_COEDGE*>(chain[chain.num_entry() - 1]);
    for (int i = 0; i < left.num_entry(); ++i) {
      auto* coedge = static_cast<MOD_COEDGE*>(left[i]);
      if (coedge->previous().data() == last->data()) {
        chain.push(coedge);
      } else if (coedge->next().data() == first->data()) {
        chain.ins(coedge, 0);
      } else {
        continue;
      }
      (void)left.remove(i);
      joined = true;
      break;
    }
  }
  if (chain.num_entry() != n) return 0;
  coedges = chain;
  return 1;
}

// 1 is a usable profile and the only result that leaves coedges filled. 0 means no edges or edges
// that don't connect, 2 coedges that don't follow one another on the loop, 3 no suitable face.
// Once the edges connect, edges keeps the joined order whatever the result.
int ClassifyEdgeProfile(MODENT_LIST& edges, VFaceRecord& face, AFR_Lin_List& coedges) {
  // No edges make no profile.
  if (edges.num_ents() == 0) return 0;
  MODENT_LIST chained = edges;
  if (ChainEdgesByEnds(chained) == 0) return 0;
  edges = chained;
  const int found = ProfileCoedgesOnFace(edges, coedges);
  if (found == 1 && coedges.num_entry() > 0) {
    face.Set(static_cast<MOD_COEDGE*>(coedges[0])->owner_face());
    if (face.GetKind() != 0) {
      ClearCoedgeList(coedges);
      return 3;
    }
    if (OrderCoedgeChain(coedges)) return 1;
    ClearCoedgeList(coedges);
    return 2;
  }
  ClearCoedgeList(coedges);
  return 3;
}

MOD_FACE FaceBoundedByEdges(MODENT_LIST edges) {
  if (edges.num_ents() < 2) return MOD_FACE();
  MOD_FACE a0, a1, b0, b1;
  MOD_EDGE(edges.get(0)).adjacent_faces(a0, a1);
  MOD_EDGE(edges.get(1)).adjacent_faces(b0, b1);
  MOD_FACE candidate;
  if (!a0.isNULL() && a0.data() == b0.data()) {
    candidate = a0;
  } else if (!a1.isNULL() && a1.data() == b1.data()) {
    candidate = a1;
  } else if (!a0.isNULL() && a0.data() == b1.data()) {
    candidate = a0;
  } else if (!a1.isNULL() && a1.data() == b0.data()) {
    candidate = a1;
  } else {
    return MOD_FACE();
  }
  MODENT_LIST faceEdges;
  (void)candidate.all_edges(faceEdges);
  // Equal counts plus every face edge among the picked ones make the match exact: three of a
  // rectangle's four edges give a null face.
  if (faceEdges.num_ents() != edges.num_ents()) return MOD_FACE();
  for (int i = 0; i < faceEdges.num_ents(); ++i) {
    if (!Contains(edges, faceEdges.get(i))) return MOD_FACE();
  }
  return candidate;
}
