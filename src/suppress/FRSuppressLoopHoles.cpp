// Rubber faces and loop holes: the feature faces give way to faces without geometry, whose
// rings of edges and faces are recorded, prepared, solved and cleaned up.

#include "base/geometry/FRConstants.h"
#include "geomutil/FRRegion.h"
#include "kernel/pk_modify.h"
#include "modeler/operations/MilEulerOperators.h"
#include "modeler/operations/MilSetGeometry.h"
#include "modeler/topology/MDLSurface.h"
#include "suppress/FRSmartSuppressor.h"
#include "suppress/SuppressChecks.h"
#include "suppress/SuppressGeometry.h"
#include "suppress/detail/LoopHoleBuild.h"

#include <vector>

using fr::suppress::EndVertexOf;
using fr::suppress::detail::LoopsOf;
using fr::suppress::detail::TurnAbout;

namespace {

// Leaves the face without a surface (the modeler's attachment cannot do that).
void DetachSurface(const MOD_FACE& face) {
  // The kernel call takes an array of tags, so the face's tag is copied into a local whose address
  // stands for an array of one. Tag 0 means no face, and the call is skipped.
  int tag = face.data();
  if (tag != 0) (void)PK_TOPOL_detach_geom(1, &tag);
}

}  // namespace

// All loop holes are built first, then all prepared, and only then solved one by one, because
// FindOppositeEntity may look into holes that have not had their turn. The first failing step ends
// the work, and the hole records are released on each way out once they exist.
int FRSmartSuppressor::DeleteFaces(const MOD_BODY& body, const AFRList<int>& faces) {
  AFRList<int> rubber;
  if (!MergeInnerFaces(body, faces, rubber, 1)) return 0;
  m_createdFaces.push(rubber);

  for (int i = 0; i < rubber.num_entry(); ++i) {
    FRLoopHole* hole = nullptr;
    if (!CreateLoopHole(MOD_FACE(rubber[i]), hole) || !hole) {
      delete hole;
      DeleteLoopHoles();
      return 0;
    }
    // Holes with several external edges are solved first, the latest made first; holes of
    // one external edge last, in the order made.
    if (hole->GetExternalEdges().num_entry() == 1) {
      // Four holes A, B, C and D with 1, 3, 2 and 1 external edges end up as C, B, A, D. A hole
      // without external edges goes to the front as well.
      m_loopHoles.push(hole);
    } else {
      m_loopHoles.ins(hole, 0);
    }
  }

  int status = 1;
  for (int i = 0; i < m_loopHoles.num_entry() && status; ++i) {
    status = InitLoopHole(m_loopHoles[i]);
    if (status) status = SplitDegeneracies(m_loopHoles[i]);
  }
  for (int i = 0; i < m_loopHoles.num_entry() && status; ++i) {
    FRLoopHole* hole = m_loopHoles[i];
    // The done flag takes a hole out of the solving. The process flag is set before solving, so
    // that FindOppositeEntity, working for another hole, no longer offers this one as a place to
    // end.
    if (hole->GetLoopDone()) continue;
    hole->SetLoopProcess(1);
    status = DeleteLoopHole(hole);
    if (status) status = MakeDegeneracies(hole);
  }
  DeleteLoopHoles();
  return status;
}

// Returns 1 and appends the covering faces, or 0 with rubberFaces untouched. The checks come
// before the one modelling call, so a refused region leaves the body as it was.
int FRSmartSuppressor::MergeInnerFaces(const MOD_BODY& /*body*/, const AFRList<int>& faces,
                                       AFRList<int>& rubberFaces, int coverFlag) {
  if (faces.num_entry() == 0) return 0;
  MODENT_LIST toDelete;
  for (int i = 0; i < faces.num_entry(); ++i) toDelete.push(faces[i]);
  const FRRegion region(faces);
  if (region.GetInnerLoops().num_entry() > 0) return 0;

  const AFRList<FRBoundary*>& loops = region.GetOuterLoops();
  const int n = loops.num_entry();
  if (n == 0) return 0;
  // Entry i holds the edges of outer loop i, so a single call can cover the n loops together.
  std::vector<MODENT_LIST> edgeLoops(static_cast<std::size_t>(n));
  AFRList<int> boundaryVertices;
  for (int i = 0; i < n; ++i) {
    if (!loops[i]) return 0;
    AFRList<int> edges;
    loops[i]->GetBoundaryEdges(edges);
    for (int j = 0; j < edges.num_entry(); ++j)
      edgeLoops[static_cast<std::size_t>(i)].push(edges[j]);
    loops[i]->GetBoundaryVertices(boundaryVertices);
  }

  // Every vertex inside the region must be a simple fan of faces: the covering face of a
  // loop could not replace faces meeting some other way.
  AFRList<int> tested;
  for (int f = 0; f < faces.num_entry(); ++f) {
    const AFRList<int> faceLoops = LoopsOf(MOD_FACE(faces[f]));
    for (int l = 0; l < faceLoops.num_entry(); ++l) {
      const MOD_LOOP loop(faceLoops[l]);
      const MOD_COEDGE start = loop.start();
      const int steps = loop.num_coedges();
      MOD_COEDGE g = start;
      for (int s = 0; s < steps && !g.isNULL(); ++s) {
        const MOD_VERTEX v = EndVertexOf(g);
        const MOD_COEDGE e = g.next();
        // Vertices on the region's boundary are exempt, since the covering face keeps them. The
        // tested list spares a vertex a second walk when another face of the region reaches it.
        if (!v.isNULL() && !boundaryVertices.find(v.data()) && !tested.find(v.data())) {
          MODENT_LIST atVertex;
          const int k = v.all_edges(atVertex);
          AFRList<int> remaining;
          for (int j = 0; j < atVertex.num_ents(); ++j) remaining.push(atVertex.get(j));
          // Turns about v from g until the coedge opposite e is reached, striking off each edge
          // passed. With three edges at v, the first two are struck in the loop, the break comes
          // on arriving at the third, which is e's own, and the line after the loop strikes that
          // one.
          MOD_COEDGE c = g;
          for (int step = 0; step < k && !c.isNULL(); ++step) {
            (void)remaining.remove(c.edge().data());
            c = TurnAbout(c);
            if (c.isNULL() || c.partner().data() == e.data()) break;
          }
          (void)remaining.remove(e.edge().data());
          // A null coedge means the turn ran out before closing. Edges left over belong to a
          // second fan that touches the first at v alone, as where two cones meet tip to tip.
          if (c.isNULL() || remaining.num_entry() > 0) return 0;
          tested.push(v.data());
        }
        g = e;
        if (g.data() == start.data()) break;
      }
    }
  }

  MODENT_LIST made;
  const MODENT_LIST none;
  if (!MilEulerOperators().CoverBoundaryLoops(toDelete, none, coverFlag, n, edgeLoops.data(),
                                              made)) {
    return 0;
  }
  for (int i = 0; i < made.num_ents(); ++i) rubberFaces.push(made.get(i));
  return 1;
}

// After a failure the hole is deleted and the caller's pointer is null. The suppressor's edge and
// face lists are passed by address, so anything the build records in them outlasts the hole.
int FRSmartSuppressor::CreateLoopHole(const MOD_FACE& rubberFace, FRLoopHole*& hole) {
  fr::suppress::detail::LoopHoleRings rings;
  rings.markRedundant = true;
  rings.externalEdges = &m_externalEdges;
  rings.baseFaces = &m_baseFaces;
  const int ok = fr::suppress::detail::BuildLoopHole(rubberFace, rings, hole);
  if (!ok) {
    delete hole;
    hole = nullptr;
  }
  return ok;
}

// A hole with no real external edge gets no start edge here. Without one there is nothing to
// extend, which counts as success, and DeleteLoopHole later takes the inner loop way.
int FRSmartSuppressor::InitLoopHole(FRLoopHole* hole) {
  if (!hole) return 0;
  if (FRExternalEdge* first = fr::suppress::detail::FirstRealEdge(*hole)) hole->SetStartEdge(first);
  (void)ComputeExternalAngles(hole);
  return hole->GetStartEdge() ? ExtendSurfaces(hole) : 1;
}

// Prefers the first real edge that is not trailing, else takes the last real one. For dummy,
// trailing, trailing, plain the choice is index 3; without the plain edge it is index 2. If all
// are dummies, index 0 stands, and an empty ring gives null.
int FRSmartSuppressor::ComputeExternalEdge(FRLoopHole* hole) {
  if (!hole) return 0;
  const AFRList<FRExternalEdge*>& edges = hole->GetExternalEdges();
  int chosen = 0;
  for (int i = 0; i < edges.num_entry(); ++i) {
    if (!edges[i] || edges[i]->IsDummy()) continue;
    chosen = i;
    if (edges[i]->GetTrailing() == 0) break;
  }
  hole->SetStartEdge(edges.num_entry() > 0 ? edges[chosen] : nullptr);
  return 1;
}

// Opens each degenerate vertex into an edge and keeps that edge in splitEdge, which
// MakeDegeneracies reads after solving. A vertex that will not open makes the result 0 but the
// rest are still tried; a boundary coedge that cannot be found again stops at once.
int FRSmartSuppressor::SplitDegeneracies(FRLoopHole* hole) {
  if (!hole) return 0;
  int ok = 1;
  const MilEulerOperators euler;
  const AFRList<FRDegenerateVertex*>& vertices = hole->GetDegenerateVertices();
  for (int i = 0; i < vertices.num_entry(); ++i) {
    FRDegenerateVertex* d = vertices[i];
    if (!d) continue;
    const MOD_COEDGE c1 = d->externalCoedge;
    MOD_COEDGE c2 = d->boundaryCoedge;
    const MOD_VERTEX v = EndVertexOf(c1);
    // The coedge count bounds the walk below: in a loop of 4, four moves come back to the first
    // coedge, and a fifth gives up.
    const int m = c2.loop().num_coedges();
    // An earlier opening at the same vertex moved the boundary coedge away from it.
    int steps = 0;
    while (EndVertexOf(c2).data() != v.data()) {
      c2 = c2.next();
      if (++steps > m || c2.isNULL()) return 0;
    }
    MOD_EDGE edge;
    MOD_VERTEX vertex;
    if (!euler.OpenVertexIntoEdge(v, c1, c2, edge, vertex)) {
      ok = 0;
      continue;
    }
    d->splitEdge = edge;
  }
  return ok;
}

// Closes what SplitDegeneracies opened, then collapses the zero edges. A split edge whose far face
// does not pass CheckDegenFace stays in the body, and that is no failure.
int FRSmartSuppressor::MakeDegeneracies(FRLoopHole* hole) {
  if (!hole) return 0;
  const MilEulerOperators euler;
  const AFRList<FRDegenerateVertex*>& vertices = hole->GetDegenerateVertices();
  for (int i = 0; i < vertices.num_entry(); ++i) {
    FRDegenerateVertex* d = vertices[i];
    if (!d || d->splitEdge.isNULL()) continue;
    const MOD_EDGE s = d->splitEdge;
    const MOD_FACE f0 = d->externalCoedge.owner_face();
    MOD_FACE a, b;
    s.adjacent_faces(a, b);
    MOD_FACE o;
    // The face wanted is the one across the split edge from the external coedge's face. If that
    // face borders neither side, the topology is not the one recorded and the work stops.
    if (a.data() == f0.data()) {
      o = b;
    } else if (b.data() == f0.data()) {
      o = a;
    } else {
      return 0;
    }
    if (fr::suppress::CheckDegenFace(o)) {
      (void)m_createdFaces.remove(o.data());
      // The merge does away with face o, which is why its tag leaves m_createdFaces first.
      if (!euler.DeleteEdgeMergeFaces(s, o)) return 0;
    }
  }
  const AFRList<int> zero = hole->GetZeroEdges();
  for (int i = 0; i < zero.num_entry(); ++i) {
    const MOD_EDGE z(zero[i]);
    if (!euler.DeleteEdgeMergeVertices(z, z.end_vertex())) return 0;
  }
  return 1;
}

int FRSmartSuppressor::DeleteLoopHole(FRLoopHole* hole) {
  if (!hole) return 0;
  FRExternalEdge* start = hole->GetStartEdge();
  if (!start) return DeleteInnerLoopHole(hole);
  AFRList<FROppositeResult*> opposites;
  (void)FindOppositeEntity(hole, opposites);
  if (opposites.num_entry() == 0) return SolveDelfaceProblem(hole, nullptr);
  FRLoopHoleResult result(start);
  result.SetOppositeResultList(opposites);
  // The list is sorted best first by FindOppositeEntity, so entry 0 is the favourite; the whole
  // list goes along with it.
  result.SetOppositeResult(opposites[0]);
  return SolveDelfaceProblem(hole, &result);
}

int FRSmartSuppressor::DeleteInnerLoopHole(FRLoopHole* hole) {
  if (!hole) return 0;
  const MOD_FACE rubber = hole->GetLoopFace();
  const MOD_COEDGE c = rubber.loop().start();
  if (c.isNULL() || c.partner().isNULL()) return 0;
  const MOD_LOOP around = c.partner().loop();
  // Only a face filling an inner loop of the face around it takes that face's surface.
  if (MILLoop(around.data()).IsExternal().GetValue() == 1) return 0;
  const MOD_FACE face = c.owner_face_partner();
  return MilSetGeometry().SetFaceGeometry(rubber, face.geometry(), face.sense());
}

int FRSmartSuppressor::UndoLoopHole(FRLoopHole* hole) {
  if (!hole) return 0;
  AFRList<int> edges = hole->GetCreatedEdges();
  // Newest edges are removed first, since a later edge may end on an earlier one.
  edges.reverse();
  const MilEulerOperators euler;
  for (int i = 0; i < edges.num_entry(); ++i) {
    const MOD_EDGE x(edges[i]);
    const MOD_COEDGE c = x.coedge();
    if (c.isNULL()) continue;
    const MOD_COEDGE p = c.partner();
    const MOD_FACE f1 = c.owner_face();
    const MOD_FACE f2 = p.isNULL() ? MOD_FACE() : p.owner_face();
    // An edge between two faces is removed by merging them. An edge with one face on both sides is
    // collapsed if one of its ends is free, which shows where a coedge is followed directly by its
    // partner; otherwise it is left.
    if (!f2.isNULL() && f1.data() != f2.data()) {
      (void)m_createdFaces.remove(f1.data());
      (void)m_createdFaces.remove(f2.data());
      // Both surfaces go before the merge, so the face that stays is again without geometry, like
      // the rubber face the solving began with.
      DetachSurface(f1);
      DetachSurface(f2);
      (void)euler.DeleteEdgeMergeFaces(x, f2);
      // The face that stays is still a face the suppression made.
      m_createdFaces.add(f1.data());
    } else if (c.next().data() == p.data()) {
      (void)euler.DeleteEdgeMergeVertices(x, EndVertexOf(c));
    } else if (!p.isNULL() && p.next().data() == c.data()) {
      (void)euler.DeleteEdgeMergeVertices(x, EndVertexOf(p));
    }
  }
  // With the edge lists emptied and the done flag down, the hole no longer refers to removed edges
  // and can be solved anew.
  hole->ResetCreatedEdges();
  hole->ResetZeroEdges();
  hole->SetLoopDone(0);
  return 1;
}
