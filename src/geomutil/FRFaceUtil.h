#pragma once

// Questions about single faces and face sets: surface type, coedges by loop and by
// convexity, sizes (the diagonal of a face's box, not its area), boxes and adjacency of
// face sets, degeneracy, iso-parameter curves, the outer boundary of a set, parameters of a
// point with periodic surfaces taken into account, flood fill up to a boundary,
// right-angled side walls, protrusions in inner loops; the face cycles of a contour around
// an axis; and the faces collected along a setup direction. GetAllCoedges reads the face
// cache of FRUtilAttrib.

#include "base/FRExport.h"
#include "base/containers/AFRList.h"
#include "base/geometry/FRBox.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/handles/MILTypes.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"

class FR_API FRFaceUtil {
 public:
  FRFaceUtil() = default;

  // 5 for a face without surface; the kernel surface's type, a spline (4) replaced by the
  // face's simplified type.
  mil_surf_type GetSimplifiedSurfaceType(const MOD_FACE& face);
  // The coedges of the non-degenerate outer and inner loops into the outs given (callers
  // pass empty lists), from the face's cache when it has one.
  void GetAllCoedges(MOD_FACE face, MODENT_LIST* outer, MODENT_LIST* inner);
  // Add (without repeats) the outer-loop and inner-loop coedges whose edge is concave
  // (convex) at its middle.
  void GetConcaveCoedges(const MOD_FACE& face, MODENT_LIST* outer, MODENT_LIST* inner);
  void GetConvexCoedges(const MOD_FACE& face, MODENT_LIST* outer, MODENT_LIST* inner);
  // The second face when it is strictly larger, else the first.
  MOD_FACE GetLargerFace(const MOD_FACE& first, const MOD_FACE& second);
  // Ascending by size, smallest first.
  void SortFacesBasedOnSize(AFRList<int>& faces);
  // Adds every face adjacent to a listed face across any of its loops (listed faces
  // included).
  void GetAdjacentFaces(const AFRList<int>& faces, AFRList<int>& adjacent);
  // The same without the listed faces: the ring of faces round the set.
  void GetNeighbourFaces(const MODENT_LIST& faces, MODENT_LIST& neighbours);
  // 1 when every edge of the face's first loop meets the neighbour at a right angle
  // (dihedral angle pi / 2 or 3 pi / 2 within FR_RESABS); tangent edges fail.
  int AreAllSideFacesVertical(const MOD_FACE& face);
  // The union of the faces' boxes; the empty box for an empty list.
  FRBox GetUnionBox(const AFRList<int>& faces);
  // Appends every face of the body whose box lies in or overlaps the box; the list's count.
  int CollectFacesWithinBox(MOD_BODY& body, FRBox& box, AFRList<int>& faces);
  // 1 when a loop's coedges do not run between as many distinct vertices as they are.
  int IsDegenerate(MOD_FACE& face);
  // Curves of constant u (v) at uCount (vCount) steps from the low end of the face's box,
  // the high end excluded; new free curves the caller deletes. 0 when both counts are 0.
  int generateUVCurvesfromFace(const MOD_FACE& face, int uCount, int vCount, MODENT_LIST& uCurves,
                               MODENT_LIST& vCurves);
  // 1 when the faces form one edge-connected set (fewer than two faces included).
  int AreConnected(const AFRList<int>& faces) const;
  // The coedges of the set's largest boundary loop (by the diagonal of its edges' boxes),
  // replacing the list's contents; the list is left as it was when every loop is a point.
  void GetOuterBoundaryCoEdges(const AFRList<int>& faces, AFRList<int>& coedges);
  // Appends the edges of those coedges.
  void GetOuterBoundaryEdges(const AFRList<int>& faces, AFRList<int>& edges);
  // The point's (u, v) on the face's surface, moved by a period into the face's own box
  // when the surface is closed and that lands on the same point. Always 1.
  int GetSurfaceParam(const MOD_FACE& face, const FRPosition& position, double uv[2]) const;
  // Grows faces in place with every face reachable from them without crossing a face of
  // boundary.
  void GetFacesBoundedByFaceList(const AFRList<int>& boundary, AFRList<int>& faces);
  // 1 when an edge of an inner loop is not convex: something rises from the face there.
  int CheckInnerLoopOfFaceForProtusions(MOD_FACE& face);

  // One list of contour faces per closed outline the set's boundary projects to along the
  // direction, appended as new lists the caller deletes. 1 when any was appended.
  int CreateFaceCycles(const AFRList<int>& faces, const FRUnitVector& direction,
                       AFRList<AFRList<int>*>& cycles);

  // For each seed not yet gathered: the side walls along the direction reachable from it,
  // and every face of the body whose box comes within 0.1 of theirs, added to result.
  void CollectSetupFaces(MOD_BODY& body, AFRList<int>& seeds, AFRList<int>& result,
                         FRUnitVector& direction);
  // 1 when the face can be seen against the direction, 0 when it cannot; wall becomes 1
  // for a face running along the direction (then the answer is 0).
  int BasicVisibiltyTest(const MOD_FACE& face, const FRUnitVector& direction, int& wall);

 private:
  void CollectLocalFacesAlongSetup(MOD_FACE& face, AFRList<int>& faces, FRUnitVector& direction);
  int DetectConcaveVertex(MOD_FACE& first, MOD_FACE& second);
};

class FR_API FRNonManifoldUtil {
 public:
  // 1 when an edge of the faces has more than two faces' uses.
  static int IsNonManifoldEntityPresent(const AFRList<int>& faces);
};
