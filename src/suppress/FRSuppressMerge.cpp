// Merging the faces a suppression created into the faces they continue, joining the edges
// that ran into the opening with the edges that continue them, and collapsing what is left
// of no length.

#include "base/geometry/FRConstants.h"
#include "modeler/operations/MilEulerOperators.h"
#include "modeler/topology/MDLSurface.h"
#include "suppress/FRSmartSuppressor.h"
#include "suppress/SuppressGeometry.h"
#include "suppress/detail/FaceMerging.h"

#include <vector>

using fr::suppress::EndVertexOf;
using fr::suppress::StartVertexOf;

namespace {

// A created face is merged only into a face of the same surface; anything else would leave
// a face whose boundary is off its surface.
bool SameSurface(const MOD_FACE& a, const MOD_FACE& b) {
  if (a.isNULL() || b.isNULL()) return false;
  const MOD_SURFACE sa = a.geometry();
  const MOD_SURFACE sb = b.geometry();
  if (sa.isNULL() || sb.isNULL()) return false;
  return sa.data() == sb.data() || a.geometry_is_same(b) == 1;
}

}  // namespace

int FRSmartSuppressor::MergeCreatedFaces(const MOD_BODY& /*body*/) {
  using fr::suppress::detail::BoundaryLoop;
  const AFRList<int> snapshot = m_createdFaces;
  const MilEulerOperators euler;
  fr::suppress::detail::RemoveTwoEdgeVertices(
      snapshot, [](const BoundaryLoop& loop) { return loop.external.num_entry() == 0; },
      [](const MOD_COEDGE&) { return true; });

  fr::suppress::detail::FaceSurvivors survivors;
  struct Joint {
    int edge;    // an external edge
    int vertex;  // where it meets the opening
  };
  std::vector<Joint> joints;
  for (const BoundaryLoop& loop : fr::suppress::detail::BoundaryLoopsOf(snapshot)) {
    for (int j = 0; j < loop.external.num_entry(); ++j) {
      const MOD_COEDGE r(loop.external[j]);
      joints.push_back({r.edge().data(), EndVertexOf(r).data()});
    }
    const std::vector<fr::suppress::detail::BoundarySide> sides =
        fr::suppress::detail::SidesOf(loop.coedges);
    if (sides.empty()) continue;
    if (loop.external.num_entry() == 0) {
      const MOD_FACE f(survivors.Current(sides[0].inside));
      const MOD_FACE d(survivors.Current(sides[0].across));
      if (!SameSurface(f, d)) return 0;
      (void)m_baseFaces.remove(f.data());
      (void)m_createdFaces.remove(f.data());
      if (!euler.DeleteRingEdgeMergeFaces(MOD_EDGE(sides[0].edge), f)) return 0;
      survivors.Merged(f.data(), d.data());
      continue;
    }
    for (const fr::suppress::detail::BoundarySide& side : sides) {
      const MOD_EDGE edge(side.edge);
      const MOD_FACE e(survivors.Current(side.inside));
      const MOD_FACE d(survivors.Current(side.across));
      MOD_FACE a, b;
      edge.adjacent_faces(a, b);
      const bool between = (a.data() == e.data() && b.data() == d.data()) ||
                           (a.data() == d.data() && b.data() == e.data());
      if (!between) return 0;
      if (e.data() != d.data()) {
        if (!SameSurface(e, d)) return 0;
        (void)m_baseFaces.remove(e.data());
        (void)m_createdFaces.remove(e.data());
        if (!euler.DeleteEdgeMergeFaces(edge, e)) return 0;
        survivors.Merged(e.data(), d.data());
      } else {
        MOD_LOOP made;
        if (!euler.DeleteEdgeSplitLoop(edge, made)) return 0;
      }
    }
  }

  // Each external edge takes in the created edge that continues it across the opening.
  for (const Joint& joint : joints) {
    const MOD_COEDGE r =
        fr::suppress::GetEndVertexCoedge(MOD_EDGE(joint.edge), MOD_VERTEX(joint.vertex));
    if (r.isNULL() || EndVertexOf(r).data() != joint.vertex) continue;
    const MOD_COEDGE o = r.next();
    if (o.isNULL()) continue;
    if (r.owner_face_partner().data() != o.owner_face_partner().data()) continue;
    if (o.data() == r.previous().data() || !m_externalEdges.find(joint.edge)) continue;
    if (POSEQ(StartVertexOf(r).get_point(), EndVertexOf(o).get_point(), FR_KERN_RESABS)) return 0;
    (void)m_externalEdges.remove(o.edge().data());
    if (!euler.DeleteVertexMergeEdges(EndVertexOf(r), r.edge(), 1)) return 0;
  }

  for (const Joint& joint : joints) {
    const MOD_COEDGE c =
        fr::suppress::GetEndVertexCoedge(MOD_EDGE(joint.edge), MOD_VERTEX(joint.vertex));
    if (c.isNULL() || c.next().data() == c.data()) continue;
    if (c.owner_face_partner().data() != c.previous().owner_face_partner().data()) continue;
    if (POSEQ(c.start_pos(), c.end_pos(), FR_KERN_RESABS)) {
      const MOD_EDGE edge = c.edge();
      (void)euler.DeleteEdgeMergeVertices(edge, StartVertexOf(c));
      (void)m_externalEdges.remove(edge.data());
    }
  }
  return 1;
}
