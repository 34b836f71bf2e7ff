#pragma once

// The outline of one edge-connected set of faces: its boundary loops (chains of the set's
// coedges whose partners lie outside it), the faces just outside, the faces on its rim, and
// whether any of its edges is non-manifold. The free functions split any face list into
// such sets.

#include "base/FRExport.h"
#include "base/containers/AFRList.h"
#include "geomutil/FRBoundary.h"

class FR_API FRRegion {
 public:
  FRRegion() = default;
  // Adds the faces (without repeats) and computes the outer loops.
  explicit FRRegion(const AFRList<int>& faces);
  // A copy owns boundaries of its own.
  FRRegion(const FRRegion& other);
  FRRegion& operator=(const FRRegion& other);
  ~FRRegion();

  // Drops the loops, adds the faces (without repeats) and computes the loops again. The
  // edge list only grows; the non-manifold answer is asked again when faces were added.
  void AddFaces(const AFRList<int>& faces);

  const AFRList<int>& GetFaces() const { return m_faces; }
  // Every boundary loop of the set, those round holes in it included.
  const AFRList<FRBoundary*>& GetOuterLoops() const { return m_outerLoops; }
  // Loops of the faces' inner-loop coedges only; empty unless ComputeInnerLoops ran.
  const AFRList<FRBoundary*>& GetInnerLoops() const { return m_innerLoops; }
  const AFRList<int>& GetEdges() const { return m_edges; }

  // The faces across the boundary edges of both loop lists, each once, as a new list the
  // caller deletes.
  AFRList<int>* GetNeighbourFaces() const;
  // Adds the region's faces that own a boundary coedge; 1.
  int GetBoundaryFaces(AFRList<int>& faces) const;
  // Adds the faces touching the region from outside, across an edge or at a corner only,
  // and appends the outside coedges ending at the region's corners: 1, or 0 (lists
  // incomplete) when a walk round a corner meets an open edge.
  int GetAdjacentFacesAndCoedges(AFRList<int>& faces, AFRList<int>& coedges) const;
  // 1 when an edge of the region has more than two faces; asked once and remembered.
  int IsNonManifold();

 protected:
  void ComputeData() { ComputeOuterLoops(); }
  void ComputeOuterLoops();
  void ComputeInnerLoops();
  // The boundary loops of a coedge set, appended to loops as new boundaries. Empty when a
  // walk meets an open edge it cannot turn round.
  void ComputeLoops(const AFRList<int>& coedges, AFRList<FRBoundary*>& loops) const;
  void ResetLoops();

 private:
  // visit(coedge) for each boundary coedge of both loop lists, loop by loop.
  template <class Visit>
  void ForEachBoundaryCoedge(Visit visit) const;

  AFRList<int> m_faces;
  AFRList<FRBoundary*> m_outerLoops;
  AFRList<FRBoundary*> m_innerLoops;
  AFRList<int> m_edges;
  int m_nonManifold = -1;
};

// Appends one new region per edge-connected component of the faces (a face listed twice
// counts once); the caller owns them. Always 1.
FR_API int CreateRegions(const AFRList<int>& faces, AFRList<FRRegion*>& regions);
// The number of those components.
FR_API int GetNumRegions(const AFRList<int>& faces);
// Deletes every region of the list and empties it.
FR_API void DeleteRegions(AFRList<FRRegion*>& regions);
// Adds (without repeats) the coedges of every loop of the list, loop by loop in chain order.
FR_API void GetBoundaryCoedgesOfLoops(const AFRList<FRBoundary*>& loops, AFRList<int>& coedges);
