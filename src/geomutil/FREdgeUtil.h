#pragma once

// Questions about edges: convexity at the middle in the fine kernel-layer form
// (mil_ed_convexity) and the coarse form (FRConvexity), smoothness, the angle between the
// two faces, runs of edges that touch end to end, sorting by length, and the edges shared
// between two face lists. The convexity queries read the edge cache of FRUtilAttrib when
// the edge carries one.

#include "base/FRExport.h"
#include "base/containers/AFRList.h"
#include "modeler/handles/MILTypes.h"
#include "modeler/topology/MDLEdge.h"

// The coarse convexity of an edge or a corner.
enum FRConvexity {
  FR_CONVEXITY_NEITHER = 0,
  FR_CONVEXITY_CONCAVE = 1,
  FR_CONVEXITY_CONVEX = 2,
};

// A run of edges that touch end to end, in the order they were gathered (seed first, not
// chain order).
class FR_API FREdgeRegion {
 public:
  explicit FREdgeRegion(const AFRList<int>& edges) : m_edges(edges) {}
  FREdgeRegion(const FREdgeRegion& other) = default;
  FREdgeRegion& operator=(const FREdgeRegion& other) = default;

  const AFRList<int>& GetEdges() const { return m_edges; }

 private:
  AFRList<int> m_edges;
};

class FR_API FREdgeUtil {
 public:
  FREdgeUtil() = default;

  // The class at the edge's middle as seen from its first coedge and that coedge's partner;
  // the dihedral angle there (radians: 0 for the smooth and undetermined classes, else in
  // [0, 2 pi)) through angle when it is not null. An edge without partner is undetermined.
  mil_ed_convexity GetMidConvexity(const MOD_EDGE& edge, double* angle = nullptr);
  // 2 for the convex classes 0, 2, 5; 1 for the concave classes 1, 3, 6; else 0.
  FRConvexity GetMidConvexityType(const MOD_EDGE& edge);
  // 1 for the smooth classes 2, 3, 4.
  int IsSmooth(const MOD_EDGE& edge);
  // The angle between the two faces at the edge's middle: pi for tangent faces, pi / 2 at a
  // right angle, whether the edge is convex or concave.
  double GetAngleBetweenFaces(const MOD_EDGE& edge) const;

  // Appends one new region per run of touching edges (ends equal within FR_RESABS), in the
  // order of their seeds in the input; the caller owns them (DeleteEdgeRegions). Always 1.
  int CreateEdgeRegions(const AFRList<int>& edges, AFRList<FREdgeRegion*>& regions);
  // Deletes every region of the list and empties it.
  void DeleteEdgeRegions(AFRList<FREdgeRegion*>& regions);
  // Ascending by length, shortest first.
  void SortEdgesBasedOnLength(AFRList<int>& edges) const;
  // Adds (without repeats) each edge between a face of A and a face of B that is not in A.
  void FindCommonEdgesOfFaceLists(const AFRList<int>& facesA, const AFRList<int>& facesB,
                                  AFRList<int>& edges) const;
};

// The coarse class of a mil_ed_convexity value.
FR_API FRConvexity FRConvexityOfClass(int cls);
