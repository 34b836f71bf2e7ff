/*
 * Takes faces out of the turned set that do not belong to the turned outline, together with edges
 * they leave behind. One pass examines planar turned faces with a single turned neighbour and
 * weighs their outer boundary against the shared edge and the axis. The other examines non-planar
 * turned faces with inner loops and drops faces found in those loops when they meet the rest of
 * the group too little or along one circle. Both passes edit m_turnEdges directly and hand the
 * faces to RemoveTurnFace.
 */
#include "base/geometry/FRConstants.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLLoop.h"
#include "turn/millturn/AAFRMillTurn.h"

#include <cmath>

namespace {

// The second simplifier's kind; 7 when it says nothing.
MILSurfaceType PruneKind(const MOD_FACE& face) {
  MILSurfaceType kind = MIL_SURFACE_UNKNOWN;
  int simplified = 0;
  (void)MILFace(face.data()).GetSimplifiedSurfaceType2(kind, simplified);
  return kind;
}

// A first answer of mil_surf_other gets a second look through analytic_type, so a plane stored in
// another form still counts.
bool IsPlanarKind(const MOD_FACE& face) {
  mil_surf_type type = mil_surf_unknown;
  int simplified = 0;
  (void)face.surf_type(type, simplified);
  if (type == mil_surf_other) type = face.analytic_type();
  return type == mil_surf_plane;
}

}  // namespace

void AAFRMillTurn::PruneEndFaces() {
  AFRList<int> planar;
  for (int i = 0; i < m_turnFaces.num_entry(); ++i) {
    if (IsPlanarKind(MOD_FACE(m_turnFaces[i]))) planar.push(m_turnFaces[i]);
  }
  // The index moves on only when a face stays in the work list, because remove_index brings the
  // next one to the same place. Neighbours are counted against m_turnFaces as it stands at that
  // moment.
  for (int i = 0; i < planar.num_entry();) {
    const MOD_FACE face(planar[i]);
    int adjacent = 0;
    for (int k = 0; k < m_turnFaces.num_entry(); ++k) {
      int convex = -1;
      if (m_turnFaces[k] != face.data() && face.IsAdjacent(MOD_FACE(m_turnFaces[k]), convex)) {
        ++adjacent;
      }
    }
    if (adjacent > 1) {
      // Between two turned faces: a shoulder, kept.
      planar.remove_index(i);
      continue;
    }
    AFRList<int> found;
    // found[0] is read below, so a face without a turned neighbour has to leave here.
    if (adjacent == 0 || GetAdjacentTurnFaces(face, found, nullptr) == 0) {
      ++i;
      continue;
    }
    const MOD_FACE g(found[0]);
    int convex = -1;
    (void)face.IsAdjacent(g, convex);
    const MOD_COEDGE common = face.find_common_coedge(g);
    const bool inInnerLoop = !common.isNULL() && !common.loop().external();
    bool removed = false;
    // Several tests below can ask for the same removal. The flag makes it happen once, while the
    // later tests still run and can clear the shared edge.
    auto removeFace = [&]() {
      if (!removed) {
        RemoveTurnFace(face.data());
        removed = true;
      }
    };
    if (inInnerLoop && convex == 0) {
      // The floor of a groove seen from inside.
      removeFace();
      planar.remove_index(i);
      continue;
    }
    MODENT_LIST outer;
    face.all_coedges(&outer, nullptr);
    bool outerOnTurnEdge = false;
    for (int k = 0; k < outer.num_ents() && !outerOnTurnEdge; ++k) {
      outerOnTurnEdge = m_turnEdges.find(MOD_COEDGE(outer.get(k)).edge().data()) != 0;
    }
    if (!outerOnTurnEdge) removeFace();
    // Where the axis meets the face's plane, and how far the shared edge reaches from there.
    const FRPosition a =
        ReferencePosition().project_on_plane(face.getPointOnFace(), face.planar_normal());
    // The farther end of the shared edge sets the reach. With r0 = 20, an outer vertex at 25 lies
    // beyond it, while vertices at 20 or less do not.
    double r0 = common.isNULL() ? 0.0 : a.distance(common.start_pos());
    if (!common.isNULL()) {
      const double atEnd = a.distance(common.end_pos());
      if (atEnd > r0 + FR_RESABS) r0 = atEnd;
    }
    bool beyond = false;
    for (int k = 0; k < outer.num_ents() && !beyond; ++k) {
      const MOD_COEDGE c(outer.get(k));
      beyond =
          a.distance(c.start_pos()) > r0 + FR_RESABS || a.distance(c.end_pos()) > r0 + FR_RESABS;
    }
    if (!beyond || convex == 1) {
      // A plane whose box contains the axis point is left alone by this test. Otherwise it goes,
      // and the shared edge goes too unless the face across it is still turned.
      if (!(face.get_box() >> a)) {
        removeFace();
        if (!common.isNULL()) {
          const MOD_FACE across = common.owner_face_partner();
          if (!m_turnFaces.find(across.data())) m_turnEdges.remove(common.edge().data());
        }
      }
    } else if (convex == 0) {
      removeFace();
      if (!common.isNULL()) m_turnEdges.remove(common.edge().data());
    }
    if (removed) {
      planar.remove_index(i);
    } else {
      ++i;
    }
  }
}

void AAFRMillTurn::PruneInnerLoopFaces() {
  // Decisions use this snapshot and removals wait for the last loop, so a face dropped under one
  // holder does not change what is collected for the next.
  const AFRList<int> turned = m_turnFaces;
  AFRList<int> dropped;
  for (int i = 0; i < turned.num_entry(); ++i) {
    const MOD_FACE holder(turned[i]);
    if (PruneKind(holder) == MIL_SURFACE_PLANE || holder.num_internal_loops() == 0) continue;
    AFRList<int> inside;
    CollectInnerLoopFaces(holder, turned, inside);
    inside.remove(holder.data());
    // The holder ends up last and the loop below stops one short of the end, so it counts as a
    // contact but is not dropped from its own group.
    inside.reverse();
    inside.push(holder.data());
    // Drop the faces met along one circle only, starting over after each drop.
    for (int k = 0; k + 1 < inside.num_entry();) {
      const MOD_FACE x(inside[k]);
      const MILSurfaceType kind = PruneKind(x);
      MODENT_LIST outerLoops, innerLoops;
      x.all_loops(outerLoops, innerLoops);
      int outerCoedges = 0;
      for (int l = 0; l < outerLoops.num_ents(); ++l) {
        outerCoedges += MOD_LOOP(outerLoops.get(l)).num_coedges();
      }
      MODENT_LIST outer;
      x.all_coedges(&outer, nullptr);
      AFRList<int> touching;
      for (int c = 0; c < outer.num_ents(); ++c) {
        if (inside.find(MOD_COEDGE(outer.get(c)).owner_face_partner().data())) {
          touching.push(outer.get(c));
        }
      }
      bool drop = false;
      if (touching.num_entry() < 2 && kind != MIL_SURFACE_PLANE && outerCoedges > 1) {
        drop = true;
      } else if (touching.num_entry() > 1) {
        drop = IsSingleCircleContact(x, touching) == 1;
      }
      if (drop) {
        dropped.add(x.data());
        inside.remove(x.data());
        // The dropped face no longer counts as a contact, so faces already passed may now fail.
        // Each drop shortens the list, which bounds the restarts.
        k = 0;
      } else {
        ++k;
      }
    }
  }
  for (int i = 0; i < dropped.num_entry(); ++i) {
    const MOD_FACE face(dropped[i]);
    RemoveTurnFace(face.data());
    MODENT_LIST edges;
    (void)face.all_edges(edges);
    for (int e = 0; e < edges.num_ents(); ++e) m_turnEdges.remove(edges.get(e));
  }
}

// Compares the middle point of each contact by its foot on the axis and its radius. A null face or
// fewer than two contacts gives 1.
int AAFRMillTurn::IsSingleCircleContact(const MOD_FACE& face, const AFRList<int>& coedges) {
  if (face.isNULL() || coedges.num_entry() < 2) return 1;
  const MILSurfaceType kind = PruneKind(face);
  FRPosition firstFoot;
  double firstRadius = 0.0, dA = 0.0, dR = 0.0;
  for (int i = 0; i < coedges.num_entry(); ++i) {
    const FRPosition mid = MOD_COEDGE(coedges[i]).mid_pos();
    const FRPosition foot = Foot(mid);
    const double r = mid.distance(foot);
    if (i == 0) {
      firstFoot = foot;
      firstRadius = r;
      continue;
    }
    // Each difference is replaced only while it is still below the kernel tolerance, so one clear
    // deviation is enough and later contacts cannot hide it.
    if (std::fabs(dA) < FR_KERN_RESABS) dA = firstFoot.distance(foot);
    if (std::fabs(dR) < FR_KERN_RESABS) dR = std::fabs(firstRadius - r);
    if (!(std::fabs(dA) < FR_KERN_RESABS) && !(std::fabs(dR) < FR_RESABS)) break;
  }
  // The surface kind decides which difference matters. Contacts at radius 10 with feet 5 apart
  // give dR = 0 and dA = 5: one circle for a plane, but two for a cone or a torus.
  switch (kind) {
    case MIL_SURFACE_PLANE:
      return dR <= FR_RESABS ? 1 : 0;
    case MIL_SURFACE_CONE:
    case MIL_SURFACE_EXTRUDE:
      return dA <= FR_KERN_RESABS ? 1 : 0;
    case MIL_SURFACE_TORUS:
    case MIL_SURFACE_REVOLVE:
      return dR <= FR_RESABS && dA <= FR_KERN_RESABS ? 1 : 0;
    default:
      return 0;
  }
}
