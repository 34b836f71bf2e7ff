/*
 * Classifies a face corner by the turn between its two coedges. Where the tangents are parallel
 * and give no turn, it falls back on the convexity of the three edges at the vertex.
 */
#include "geomutil/FRVertexUtil.h"

#include "base/geometry/FRConstants.h"
#include "base/geometry/FRVector.h"
#include "modeler/topology/MDLEdge.h"

FRConvexity FRVertexUtil::GetVertexConvexity(const MOD_COEDGE& a, const MOD_COEDGE& b) {
  if (a.isNULL() || b.isNULL()) return FR_CONVEXITY_NEITHER;
  MOD_COEDGE incoming, outgoing;
  if (a.next().data() == b.data()) {
    incoming = a;
    outgoing = b;
  } else if (a.previous().data() == b.data()) {
    incoming = b;
    outgoing = a;
  } else {
    return FR_CONVEXITY_NEITHER;
  }
  const FRUnitVector t1 = incoming.end_dir();
  const FRUnitVector t2 = outgoing.start_dir();
  if (parallel(t1, t2) == 0) {
    const FRUnitVector n = incoming.end_norm();
    // With the normal (0,0,1), a turn from (1,0,0) to (0,1,0) gives 1 and is convex; a turn to
    // (0,-1,0) gives -1 and is concave.
    return normalise(t1 * t2) % n <= FR_RESABS ? FR_CONVEXITY_CONCAVE : FR_CONVEXITY_CONVEX;
  }
  // A smooth corner or a cusp: the third edge of a three-edge vertex decides.
  const MOD_COEDGE c = incoming.partner().previous();
  // Both ways round the vertex must arrive at the same coedge, otherwise more than one further
  // edge meets here.
  if (c.data() != outgoing.partner().next().partner().data()) return FR_CONVEXITY_NEITHER;
  FREdgeUtil edges;
  const FRConvexity in = edges.GetMidConvexityType(incoming.edge());
  const FRConvexity out = edges.GetMidConvexityType(outgoing.edge());
  const FRConvexity third = edges.GetMidConvexityType(c.edge());
  const int convex =
      (in == FR_CONVEXITY_CONVEX) + (out == FR_CONVEXITY_CONVEX) + (third == FR_CONVEXITY_CONVEX);
  if (convex == 3 || convex == 0) return FR_CONVEXITY_CONVEX;
  // If the third edge is the odd one out, its class is the answer; if it is one of the two convex
  // ones, the corner is convex.
  if (convex == 2) return third;
  if (third == FR_CONVEXITY_CONVEX) return FR_CONVEXITY_CONCAVE;
  if (third == FR_CONVEXITY_CONCAVE) return FR_CONVEXITY_CONVEX;
  return FR_CONVEXITY_NEITHER;
}
