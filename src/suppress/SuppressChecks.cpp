/*
 * Answers yes-or-no questions about faces before and after an opening is healed, mostly by
 * sampling edge ends and middles and comparing them within one tolerance. The boundary tests share
 * one walk of a face's first loop, so inner loops play no part in them. CheckCreatedFace is the
 * only test that edits topology, and it does so on a sheet copy, which leaves the caller's face
 * alone. It also relies on CheckZeroAreaFace to accept a collapsed face early.
 */
#include "suppress/SuppressChecks.h"

#include "base/geometry/FRConstants.h"
#include "geomutil/FRRegion.h"
#include "kernel/fr_kernel.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/operations/MilEulerOperators.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLLoop.h"
#include "modeler/topology/MDLSurface.h"
#include "suppress/SuppressGeometry.h"

#include <cmath>

namespace fr::suppress {
namespace {

bool Coincide(const FRPosition& a, const FRPosition& b) { return POSEQ(a, b, FR_KERN_RESABS) == 1; }

// The coedges of the face's first loop from its start, once round.
AFRList<int> FirstLoopCoedges(const MOD_FACE& face) {
  AFRList<int> coedges;
  const MOD_LOOP loop = face.loop();
  const MOD_COEDGE start = loop.start();
  if (start.isNULL()) return coedges;
  // A loop can be walked at most once per fin it has; a broken walk stops there.
  const int limit = loop.num_edges() + 1;
  MOD_COEDGE c = start;
  for (int i = 0; i < limit && !c.isNULL(); ++i) {
    coedges.push(c.data());
    c = c.next();
    if (c.data() == start.data()) break;
  }
  return coedges;
}

}  // namespace

int CheckSingleShell(const MOD_BODY& body, const AFRList<int>& faces) {
  // A region with a single boundary loop is accepted at once, without gathering the body's faces.
  const FRRegion region(faces);
  if (region.GetOuterLoops().num_entry() == 1) return 1;
  MDLEntList all;
  AFRList<int> allFaces;
  AFRList<int> rest;
  if (MILBody(body.data()).GetAllFaces(all).GetValue() > 0) {
    for (int i = 0; i < all.GetNumEnts(); ++i) {
      allFaces.push(all.GetAt(i));
      if (!faces.find(all.GetAt(i))) rest.push(all.GetAt(i));
    }
  }
  const int n = GetNumRegions(rest);
  // Removing a ring of faces around a bar leaves n = 2 where the whole body has 1 group, so the
  // answer is 0. A body whose faces already form 2 groups and still form 2 afterwards passes.
  return n > 1 && n != GetNumRegions(allFaces) ? 0 : 1;
}

int CheckDegenFace(const MOD_FACE& face) {
  MODENT_LIST edges;
  (void)face.all_edges(edges);
  for (int i = 0; i < edges.num_ents(); ++i) {
    const MOD_EDGE edge(edges.get(i));
    // One open edge settles it. A cylinder side bounded by two full circles therefore gives 1
    // although it has area.
    if (!Coincide(edge.start_pos(), edge.end_pos())) return 0;
  }
  return 1;
}

int CheckZeroAreaFace(const MOD_FACE& face) {
  const double area = face.area(0.1);
  const double zero = FR_KERN_RESABS * FR_KERN_RESABS;
  // The range reaches below 0 as well, so a tiny negative area from rounding counts as none.
  if (area > -zero && area < zero) return 1;
  MODENT_LIST edges;
  (void)face.all_edges(edges);
  if (edges.num_ents() != 2) return 0;
  const MOD_EDGE e0(edges.get(0));
  const FRPosition mid = e0.mid_pos();
  // If the middle sits on an end, the edge has no usable length and its middle would prove nothing
  // about the second edge.
  if (Coincide(mid, e0.start_pos()) || Coincide(mid, e0.end_pos())) return 0;
  FRPosition closest;
  double t = 0.0;
  if (!MOD_EDGE(edges.get(1)).getClosestPointOn(mid, closest, t)) return 0;
  return Coincide(closest, mid) ? 1 : 0;
}

int CheckCreatedFace(const MOD_FACE& face) {
  MOD_BODY sheet = face.make_sheet();
  if (sheet.isNULL()) return 0;
  const MilEulerOperators euler;
  MODENT_LIST edges;
  (void)sheet.all_edges(edges);
  for (int i = 0; i < edges.num_ents(); ++i) {
    const MOD_EDGE edge(edges.get(i));
    if (Coincide(edge.start_pos(), edge.end_pos())) {
      (void)euler.DeleteEdgeMergeVertices(edge, edge.start_vertex());
    }
  }
  // The face is fetched after the collapse, so that the tests below see the edited topology. From
  // here on each return has to delete the sheet first.
  const MOD_FACE copy = sheet.face();
  // The face may come from changes made while the opening had no geometry, which leave its
  // edges and vertices far looser than its geometry needs: the check is of the geometry.
  const PK_FACE_t copyTag = copy.data();
  if (!copy.geometry().isNULL()) (void)FR_KERNEL_FACE_reset_precision(1, &copyTag);
  if (CheckZeroAreaFace(copy)) {
    (void)sheet.delete_body();
    return 1;
  }
  int valid = 0;
  int ok = sheet.mil_check(valid) == 1 && valid == 1 ? 1 : 0;
  MDLEntList coedges;
  // With two coedges the next edge ends where this one starts, so the test would reject every such
  // face; hence more than 2 are required.
  if (ok && MILFace(copy.data()).GetAllCoEdges(coedges).GetValue() > 2) {
    for (int i = 0; i < coedges.GetNumEnts() && ok; ++i) {
      const MOD_COEDGE c(coedges.GetAt(i));
      const FRPosition start = StartVertexOf(c).get_point();
      const FRPosition end = EndVertexOf(c).get_point();
      // A closed coedge starts where the next one starts, so its start would be found on the next
      // edge without any fold.
      if (Coincide(start, end)) continue;
      if (MILEdge(c.next().edge().data()).IsOnEdge(start).GetValue() == 1 ||
          MILEdge(c.previous().edge().data()).IsOnEdge(end).GetValue() == 1) {
        ok = 0;
      }
    }
  }
  (void)sheet.delete_body();
  return ok;
}

int CheckOnEdge(const FRPosition& point, const MOD_FACE& face) {
  const AFRList<int> coedges = FirstLoopCoedges(face);
  for (int i = 0; i < coedges.num_entry(); ++i) {
    if (MOD_COEDGE(coedges[i]).edge().is_on_edge(point) == 1) return 1;
  }
  return 0;
}

int CheckFaceEnclosure(const MOD_FACE& first, const MOD_FACE& second) {
  const AFRList<int> coedges = FirstLoopCoedges(first);
  for (int i = 0; i < coedges.num_entry(); ++i) {
    if (second.isOnFace(MOD_COEDGE(coedges[i]).start_pos(), 0) != 1) return 0;
  }
  int changes = 0;
  int previous = -1;
  for (int i = 0; i < coedges.num_entry(); ++i) {
    const int on = CheckOnEdge(MOD_COEDGE(coedges[i]).mid_pos(), second);
    // The change from the last coedge back to the first is not counted. Changes round a loop come
    // in even numbers, so 3 along the list means 4 round it, and the limit still allows two round
    // the loop.
    if (previous >= 0 && on != previous) ++changes;
    previous = on;
  }
  return changes < 3 ? 1 : 0;
}

FRConvexity GetEdgeConvexity(const MOD_COEDGE& coedge, const MOD_FACE& first,
                             const MOD_FACE& second) {
  const FRPosition mid = coedge.mid_pos();
  const FRVector turn = first.normal(mid) * second.normal(mid);
  // For a box top with normal z and a side with normal x, z cross x is y; the top's coedge runs
  // along y, so m is 1 and the edge is convex. Swapping the faces or reversing the coedge flips
  // the sign, so the coedge should be the first face's. Parallel normals give 0, hence neither.
  const double m = coedge.mid_tangent() % turn;
  if (m >= FR_RESABS) return FR_CONVEXITY_CONVEX;
  if (m <= -FR_RESABS) return FR_CONVEXITY_CONCAVE;
  return FR_CONVEXITY_NEITHER;
}

int FindFaceSense(const MOD_COEDGE& coedge, const MOD_FACE& face) {
  const int sense = face.sense();
  if (coedge.isNULL()) return sense;
  const int limit = coedge.loop().num_edges() + 1;
  MOD_COEDGE c = coedge;
  for (int i = 0; i < limit && !c.isNULL(); ++i) {
    // The first middle found inside decides; later coedges cannot invert the sense back.
    if (face.isOnFace(c.mid_pos(), 1) == 1) return sense ? 0 : 1;
    c = c.next();
    if (c.data() == coedge.data()) break;
  }
  return sense;
}

}  // namespace fr::suppress
