// Merging the faces a suppression created into the faces they continue, joining the edges
// that ran into the opening with the edges that continue them, and collapsing what is left
// of no length.

#include "suppress/FRSmartSuppressor.h"

#include "base/geometry/FRConstants.h"
#include "base/containers/FRMap.h"
#include "geomutil/FRRegion.h"
#include "modeler/operations/MilEulerOperators.h"
#include "modeler/topology/MDLSurface.h"
#include "suppress/SuppressGeometry.h"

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
  const AFRList<int> snapshot = m_createdFaces;
  const MilEulerOperators euler;

  {
    const FRRegion before(snapshot);
    const AFRList<FRBoundary*>& loops = before.GetOuterLoops();
    for (int i = 0; i < loops.num_entry(); ++i) {
      if (!loops[i]) continue;
      AFRList<int> external, coedges;
      loops[i]->GetExternalCoedges(external);
      loops[i]->GetBoundaryCoedges(coedges);
      const bool noExternal = external.num_entry() == 0;
      for (int j = 0; j < coedges.num_entry(); ++j) {
        const MOD_COEDGE l(coedges[j]);
        const MOD_COEDGE k = l.next();
        const MOD_COEDGE p = l.partner();
        if (k.isNULL() || p.isNULL() || k.partner().isNULL()) continue;
        if (p.previous().data() != k.partner().data()) continue;
        if (k.data() == l.previous().data() && noExternal) continue;
        (void)euler.DeleteVertexMergeEdges(EndVertexOf(l), k.edge(), 1);
      }
    }
  }

  // Faces die as they are merged away, and the loops and coedges of a face that died die
  // with it: the walk follows edges and vertices, which keep their tags, and the record of
  // which face took which.
  FRMap<int, int> survivor;
  auto current = [&survivor](int face) {
    int f = face;
    int next = 0;
    while (survivor.Lookup(f, next)) f = next;
    return f;
  };
  struct Joint {
    int edge;    // an external edge
    int vertex;  // where it meets the opening
  };
  std::vector<Joint> joints;
  {
    const FRRegion after(snapshot);
    const AFRList<FRBoundary*>& loops = after.GetOuterLoops();
    for (int i = 0; i < loops.num_entry(); ++i) {
      if (!loops[i]) continue;
      AFRList<int> coedges, external;
      loops[i]->GetBoundaryCoedges(coedges);
      loops[i]->GetExternalCoedges(external);
      for (int j = 0; j < external.num_entry(); ++j) {
        const MOD_COEDGE r(external[j]);
        joints.push_back({r.edge().data(), EndVertexOf(r).data()});
      }
      if (coedges.num_entry() == 0) continue;
      struct Side {
        int edge, created, across;
      };
      std::vector<Side> sides;
      for (int j = 0; j < coedges.num_entry(); ++j) {
        const MOD_COEDGE t(coedges[j]);
        sides.push_back({t.edge().data(), t.owner_face().data(), t.owner_face_partner().data()});
      }
      if (external.num_entry() == 0) {
        const MOD_FACE f(current(sides[0].created));
        const MOD_FACE d(current(sides[0].across));
        if (!SameSurface(f, d)) return 0;
        (void)m_baseFaces.remove(f.data());
        (void)m_createdFaces.remove(f.data());
        if (!euler.DeleteRingEdgeMergeFaces(MOD_EDGE(sides[0].edge), f)) return 0;
        survivor[f.data()] = d.data();
        continue;
      }
      for (const Side& side : sides) {
        const MOD_EDGE edge(side.edge);
        const MOD_FACE e(current(side.created));
        const MOD_FACE d(current(side.across));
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
          survivor[e.data()] = d.data();
        } else {
          MOD_LOOP made;
          if (!euler.DeleteEdgeSplitLoop(edge, made)) return 0;
        }
      }
    }
  }

  // Each external edge takes in the created edge that continues it across the opening.
  for (const Joint& joint : joints) {
    const MOD_COEDGE r = fr::suppress::GetEndVertexCoedge(MOD_EDGE(joint.edge), MOD_VERTEX(joint.vertex));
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
    const MOD_COEDGE c = fr::suppress::GetEndVertexCoedge(MOD_EDGE(joint.edge), MOD_VERTEX(joint.vertex));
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
