/*
 * Builds the ring of edges and faces round a rubber face, one loop at a time. At each corner it
 * turns about the vertex from the arriving boundary edge to the leaving one and makes an external
 * edge for each edge met between them. The faces met on the way are then placed between
 * consecutive external edges, which closes the ring; a loop without external edges gets a dummy
 * one instead. A failure stops the work, but what exists by then is still handed over.
 */
#include "suppress/detail/LoopHoleBuild.h"

#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLLoop.h"
#include "modeler/topology/MDLVertex.h"
#include "suppress/SuppressGeometry.h"

namespace fr::suppress::detail {
namespace {

AFRList<int> CoedgesOf(const MOD_LOOP& loop) {
  MODENT_LIST list;
  (void)loop.all_coedges(list);
  AFRList<int> coedges;
  for (int i = 0; i < list.num_ents(); ++i) coedges.push(list.get(i));
  return coedges;
}

}  // namespace

AFRList<int> LoopsOf(const MOD_FACE& face) {
  MODENT_LIST list;
  (void)face.all_loops(list);
  AFRList<int> loops;
  for (int i = 0; i < list.num_ents(); ++i) loops.push(list.get(i));
  return loops;
}

// The partner runs the other way along the same edge, so it starts where c ends, and the coedge
// before it in its loop ends at that vertex.
MOD_COEDGE TurnAbout(const MOD_COEDGE& c) {
  const MOD_COEDGE p = c.partner();
  return p.isNULL() ? MOD_COEDGE() : p.previous();
}

FRExternalEdge* FirstRealEdge(const FRLoopHole& hole) {
  const AFRList<FRExternalEdge*>& edges = hole.GetExternalEdges();
  for (int i = 0; i < edges.num_entry(); ++i) {
    if (edges[i] && !edges[i]->IsDummy()) return edges[i];
  }
  return nullptr;
}

int BuildLoopHole(const MOD_FACE& rubberFace, const LoopHoleRings& rings, FRLoopHole*& hole) {
  hole = nullptr;
  int ok = 1;
  AFRList<FRExternalEdge*> allEdges;
  AFRList<FRExternalFace*> allFaces;
  AFRList<FRDegenerateVertex*> allDegenerate;
  const AFRList<int> loops = LoopsOf(rubberFace);
  for (int l = 0; l < loops.num_entry() && ok; ++l) {
    const MOD_LOOP loop(loops[l]);
    AFRList<FRExternalEdge*> e;
    AFRList<FRExternalFace*> f;
    AFRList<FRDegenerateVertex*> d;
    AFRList<int> across;
    const AFRList<int> coedges = CoedgesOf(loop);
    for (int i = 0; i < coedges.num_entry() && ok; ++i) {
      const MOD_COEDGE g(coedges[i]);
      const MOD_COEDGE n = g.next();
      const MOD_COEDGE first = TurnAbout(g);
      // Only the two boundary edges at the vertex (two free edges of a sheet count so too).
      if (first.data() == n.partner().data()) continue;
      MODENT_LIST atVertex;
      const int k = EndVertexOf(g).all_edges(atVertex);
      // A corner of three edges gives one external edge and no degenerate vertex. With four, the
      // turn meets two edges between g and n: both become external edges, and the second also
      // makes a degenerate vertex.
      MOD_COEDGE a = first;
      for (;;) {
        // An open edge met turning about the vertex: there the ring cannot be made, unless
        // the turn may end at a sheet's free boundary. Tested before the coedge is used.
        if (a.isNULL() || a.partner().isNULL()) {
          if (!rings.openEnds) ok = 0;
          break;
        }
        FRExternalEdge* external = new FRExternalEdge(a);
        if (rings.externalEdges) rings.externalEdges->push(a.edge().data());
        e.push(external);
        const MOD_FACE beyond = a.owner_face_partner();
        // The face beyond the last external edge of a corner is the one across n, where the turn
        // at the next corner begins. So across[i] always lies between external edges i and i + 1
        // of the loop.
        across.push(beyond.data());
        if (rings.markRedundant && beyond.geometry_is_same(a.owner_face())) {
          external->SetRedundant();
        }
        a = TurnAbout(a);
        if (a.isNULL()) {
          if (!rings.openEnds) ok = 0;
          break;
        }
        // The turn has reached the boundary edge that leaves the corner, so this corner is
        // finished.
        if (a.partner().data() == n.data()) break;
        FRDegenerateVertex* degenerate = new FRDegenerateVertex();
        degenerate->externalCoedge = a;
        degenerate->boundaryCoedge = g;
        d.push(degenerate);
        if (d.num_entry() > k) {
          ok = 0;
          break;
        }
      }
    }
    const int count = e.num_entry();
    if (ok && count > 0) {
      for (int i = 0; i < count; ++i) {
        FRExternalEdge* here = e[i];
        // The remainder closes the ring: of three edges, the face after edge 2 comes before edge
        // 0. A single edge is its own successor and gets the same face on both sides.
        FRExternalEdge* next = e[(i + 1) % count];
        const MOD_COEDGE start = next->GetCoedge();
        FRExternalFace* face = new FRExternalFace(MOD_FACE(across[i]), start.loop(), start,
                                                  here->GetCoedge().partner());
        here->SetRightFace(face);
        next->SetLeftFace(face);
        f.push(face);
        if (rings.baseFaces) rings.baseFaces->add(across[i]);
      }
    } else if (ok) {
      // The loop's first coedge that has a face across: on a sheet the start may lie on the
      // free boundary.
      MOD_COEDGE c = loop.start();
      if (rings.openEnds) {
        for (int i = 0; i < coedges.num_entry() && (c.isNULL() || c.partner().isNULL()); ++i) {
          c = MOD_COEDGE(coedges[i]);
        }
      }
      // No edge runs outward from this loop, so one face surrounds it, bounded by the loop on the
      // partner's side. Without a partner there is no such face and the hole fails.
      const MOD_LOOP around = c.isNULL() || c.partner().isNULL() ? MOD_LOOP() : c.partner().loop();
      if (around.isNULL()) {
        ok = 0;
      } else {
        FRExternalFace* face =
            new FRExternalFace(around.face(), around, MOD_COEDGE(), MOD_COEDGE());
        // The dummy gives the ring one entry that carries the surrounding face on both sides;
        // FirstRealEdge passes over it.
        FRExternalEdge* dummy = new FRExternalEdge();
        dummy->SetLeftFace(face);
        dummy->SetRightFace(face);
        f.push(face);
        e.push(dummy);
        if (rings.baseFaces) rings.baseFaces->add(around.face().data());
      }
    }
    allEdges.push(e);
    allFaces.push(f);
    allDegenerate.push(d);
  }
  // Made even when ok is 0, so that the caller receives the objects gathered so far. External
  // edges of the loop that failed have had no faces set on them.
  FRLoopHole* made = new FRLoopHole(allEdges, allFaces);
  made->SetDegenerateVertices(allDegenerate);
  made->SetLoopFace(rubberFace);
  hole = made;
  return ok;
}

}  // namespace fr::suppress::detail
