#pragma once

// Replacing the surface of a face, the curve of an edge and the point of a vertex. A call
// that fails puts back what it had changed: the entity keeps its old geometry.

#include "base/FRExport.h"

#include <vector>

class FRPosition;
class MOD_CURVE;
class MOD_EDGE;
class MOD_FACE;
class MOD_SURFACE;
class MOD_VERTEX;

class FR_API MilSetGeometry {
 public:
  // The face takes the surface, its normal along the surface's when sense is not 0: 1, or 0
  // with the old surface kept.
  int SetFaceGeometry(const MOD_FACE& face, const MOD_SURFACE& surface, int sense) const;
  // Each face takes its surface as above, all in one change: 1, or 0 with every face's old
  // surface kept (a face given twice is refused).
  int SetFaceGeometries(const std::vector<int>& faces, const std::vector<int>& surfaces,
                        const std::vector<int>& senses) const;
  // The edge takes the curve (a reversed copy of it when sameSense is 0, the given curve then
  // being deleted when no entity uses it); its vertices move to the curve's points nearest to
  // them, its precision is set to 5e-9 and it is repaired. 1 when the curve was attached;
  // otherwise 0 with the edge, its vertices and the given curve as they were.
  int SetEdgeGeometry(const MOD_EDGE& edge, const MOD_CURVE& curve, int sameSense) const;
  // The vertices take their points as SetVertexGeometries gives them, then each open edge
  // its curve as above, all in one change: taken in order, an edge's vertex goes to the
  // curve's point nearest to where the points and the earlier curves put it (an edge given
  // twice keeps the last of its curves, as one at a time would). 1 when every
  // point and curve was attached; otherwise 0 with the edges, the vertices and the given
  // curves as they were (an edge's precision may be set).
  int SetEdgeGeometries(const std::vector<int>& edges, const std::vector<int>& curves,
                        const std::vector<int>& sameSenses, const std::vector<int>& vertices = {},
                        const std::vector<FRPosition>& points = {}) const;
  // As above with the vertices moved to the given points, and no repair.
  int SetEdgeGeometry(const MOD_EDGE& edge, const MOD_CURVE& curve, int sameSense,
                      const FRPosition& startPoint, const FRPosition& endPoint) const;
  // The vertex takes a new point at the position: 1, or 0 with the old point kept. The old
  // point is detached, not deleted.
  int SetVertexGeometry(const MOD_VERTEX& vertex, const FRPosition& point) const;
  // Each vertex takes a new point at its position, all in one change (a vertex given twice
  // takes the last): 1, or 0 with every old point kept.
  int SetVertexGeometries(const std::vector<int>& vertices,
                          const std::vector<FRPosition>& points) const;

 private:
  int AttachEdgeCurve(const MOD_EDGE& edge, const MOD_CURVE& curve, int sameSense,
                      const FRPosition* startPoint, const FRPosition* endPoint) const;
};
