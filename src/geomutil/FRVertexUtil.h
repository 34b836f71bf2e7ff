#pragma once

// The convexity of the corner between two consecutive coedges of one face.

#include "base/FRExport.h"
#include "geomutil/FREdgeUtil.h"
#include "modeler/topology/MDLCoEdge.h"

class FR_API FRVertexUtil {
 public:
  FRVertexUtil() = default;

  // The corner where one coedge ends and the other starts, in either order: concave (1)
  // where the face turns against its normal, convex (2) otherwise. Where the two tangents
  // run on smoothly (or turn back) the third edge of a three-edge vertex decides; 0 for
  // coedges that do not meet in one loop, or another vertex.
  FRConvexity GetVertexConvexity(const MOD_COEDGE& a, const MOD_COEDGE& b);
};
