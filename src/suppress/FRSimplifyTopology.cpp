/*
 * Reduces a sheet's faces by removing the edges between them, with a rollback around the whole
 * attempt. SimplifySheetBody lists the body's faces and hands them to MergeFacesOfRegion, which
 * works in a fixed order: note the boundary vertices that inner edges leave from, list the inner
 * edges, delete them one by one, then join the boundary edges left at the noted vertices. The
 * first two steps read the topology as it was, so they must finish before the first deletion.
 */
#include "suppress/FRSimplifyTopology.h"

#include "kernel/pk_euler.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/operations/MilEulerOperators.h"
#include "modeler/operations/MilRollback.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLLoop.h"
#include "suppress/SuppressGeometry.h"
#include "suppress/detail/FaceMerging.h"

using fr::suppress::EndVertexOf;

int FRSimplifyTopology::SimplifySheetBody(MOD_BODY& body) {
  MODENT_LIST all;
  (void)body.all_faces(all);
  AFRList<int> faces;
  for (int i = 0; i < all.num_ents(); ++i) faces.push(all.get(i));
  AFRList<int> stamp;
  (void)GetEntitiesToStamp(body, stamp);
  MilRollback mark;
  if (!mark.SetMark(body)) return 0;
  int result = 0;
  try {
    result = body.Stamp(nullptr);
    AFRList<int> remaining;
    if (result) result = MergeFacesOfRegion(faces, remaining);
    if (result && remaining.num_entry() == 1) result = SetGeometryAfterMerging(remaining, body);
  } catch (...) {
    result = 0;
  }
  // Rollback needs the mark, so it comes before DeleteMark. A throw ends up here too, because the
  // handler sets result to 0.
  if (!result) (void)mark.Rollback(body);
  (void)mark.DeleteMark(body);
  return result;
}

// Two unit squares sharing one edge have six boundary edges and two junctions: deleting the shared
// edge leaves one face with six edges, and joining at the junctions leaves four.
int FRSimplifyTopology::MergeFacesOfRegion(const AFRList<int>& faces, AFRList<int>& remaining) {
  AFRList<int> present = faces;
  const MilEulerOperators euler;

  // Boundary vertices where an inner edge starts: once their inner edges are gone they are
  // left with two boundary edges, which then become one.
  AFRList<int> junctions;
  for (const fr::suppress::detail::BoundaryLoop& loop :
       fr::suppress::detail::BoundaryLoopsOf(faces)) {
    for (int j = 0; j < loop.coedges.num_entry(); ++j) {
      const MOD_COEDGE r(loop.coedges[j]);
      // In its face this coedge is followed by one outside the boundary loop, so an inner edge
      // leaves from its end vertex.
      if (!loop.coedges.find(r.next().data())) junctions.add(EndVertexOf(r).data());
    }
  }

  AFRList<int> inner;
  for (int i = 0; i < present.num_entry(); ++i) {
    MODENT_LIST edges;
    (void)MOD_FACE(present[i]).all_edges(edges);
    for (int j = 0; j < edges.num_ents(); ++j) {
      const MOD_COEDGE c = MOD_EDGE(edges.get(j)).coedge();
      if (c.isNULL() || c.partner().isNULL()) continue;
      if (present.find(c.owner_face().data()) && present.find(c.owner_face_partner().data())) {
        inner.add(edges.get(j));
      }
    }
  }

  for (int i = 0; i < inner.num_entry(); ++i) {
    const MOD_EDGE edge(inner[i]);
    // Coedges are read afresh for this edge, since earlier deletions may have changed the links
    // round it.
    const MOD_COEDGE o = edge.coedge();
    if (o.isNULL()) continue;
    const MOD_COEDGE n = o.partner();
    if (n.isNULL()) continue;
    const MOD_COEDGE m = o.next();
    const MOD_COEDGE in = n.next();
    // True when just this edge and m's meet at o's end vertex. A ring of two edges, where m is
    // also o's previous, is left to a later branch.
    if (n.previous().data() == m.partner().data() && m.data() != o.previous().data()) {
      // When o runs straight into its own partner, the edge is a spur and no other edge meets its
      // end vertex.
      if (m.data() == n.data()) {
        (void)PK_VERTEX_euler_delete(EndVertexOf(o).data());
      } else {
        (void)euler.DeleteVertexMergeEdges(EndVertexOf(o), m.edge(), 0);
      }
    } else if (o.previous().data() == in.partner().data() && in.data() != n.previous().data()) {
      // The same test at the edge's other end, with o and n exchanged.
      if (in.data() == o.data()) {
        (void)PK_VERTEX_euler_delete(EndVertexOf(n).data());
      } else {
        (void)euler.DeleteVertexMergeEdges(EndVertexOf(n), in.edge(), 0);
      }
    } else if ((o.next().data() == o.data() && n.next().data() == n.data()) ||
               (o.next().data() == o.previous().data() && n.next().data() == n.previous().data())) {
      const MOD_FACE face = o.owner_face();
      (void)present.remove(face.data());
      (void)euler.DeleteRingEdgeMergeFaces(edge, face);
    } else if (o.owner_face_partner().data() != o.owner_face().data()) {
      const MOD_FACE face = o.owner_face();
      (void)present.remove(face.data());
      (void)euler.DeleteEdgeMergeFaces(edge, face);
    } else {
      // The same face lies on both sides, so its loop is split and the face stays in present.
      MOD_LOOP made;
      (void)euler.DeleteEdgeSplitLoop(edge, made);
    }
  }

  for (int i = 0; i < present.num_entry(); ++i) {
    MODENT_LIST coedges;
    (void)MOD_FACE(present[i]).GetAllCoedges(&coedges);
    for (int j = 0; j < coedges.num_ents(); ++j) {
      const MOD_COEDGE l(coedges.get(j));
      const MOD_COEDGE next = l.next();
      if (l.isNULL() || next.isNULL()) continue;
      // The junctions test spares the sheet's original corners, which also have just two edges.
      const MOD_VERTEX v = EndVertexOf(l);
      // Only these two edges at the vertex; on a sheet's free boundary both partners are null.
      if (l.partner().previous().data() == next.partner().data() && junctions.find(v.data())) {
        (void)euler.DeleteVertexMergeEdges(v, next.edge(), 1);
      }
    }
  }
  remaining = present;
  return 1;
}
