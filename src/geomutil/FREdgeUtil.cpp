/*
 * Answers convexity questions about single edges, and groups, sorts or collects lists of them. The
 * coarse class and the smoothness test both build on GetMidConvexity, so a cached value serves all
 * three. Lists carry integer handles, wrapped as MOD_EDGE or MOD_FACE when the geometry is needed.
 */
#include "geomutil/FREdgeUtil.h"

#include "base/geometry/FRConstants.h"
#include "geomutil/FRCoedgeUtil.h"
#include "geomutil/FRUtilAttrib.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLFace.h"

#include <unordered_map>

namespace {

// Two edges touch when an end of one equals an end of the other.
bool Touch(const MOD_EDGE& a, const MOD_EDGE& b) {
  FRPosition a0, a1, b0, b1;
  if (!a.end_points(&a0, &a1) || !b.end_points(&b0, &b1)) return false;
  return (a0 == b0) || (a0 == b1) || (a1 == b0) || (a1 == b1);
}

}  // namespace

// Smooth convex and smooth concave classes keep their side: class 2 gives convex here although
// IsSmooth also accepts it, while class 4 gives neither.
FRConvexity FRConvexityOfClass(int cls) {
  if (MILIsConvexEdgeClass(cls)) return FR_CONVEXITY_CONVEX;
  if (MILIsConcaveEdgeClass(cls)) return FR_CONVEXITY_CONCAVE;
  return FR_CONVEXITY_NEITHER;
}

mil_ed_convexity FREdgeUtil::GetMidConvexity(const MOD_EDGE& edge, double* angle) {
  if (FRUtilEdgeAttrib* cache = QueryFRUtilEdgeAttrib(edge)) return cache->GetMidConvexity(angle);
  return edge.coedge().edge_mid_convexity(angle);
}

FRConvexity FREdgeUtil::GetMidConvexityType(const MOD_EDGE& edge) {
  return FRConvexityOfClass(GetMidConvexity(edge));
}

int FREdgeUtil::IsSmooth(const MOD_EDGE& edge) {
  return MILIsSmoothEdgeClass(GetMidConvexity(edge)) ? 1 : 0;
}

double FREdgeUtil::GetAngleBetweenFaces(const MOD_EDGE& edge) const {
  const MOD_COEDGE coedge = edge.coedge();
  return FR_PI - FRCoedgeUtil().GetAngleBetweenFaces(coedge, coedge.partner());
}

int FREdgeUtil::CreateEdgeRegions(const AFRList<int>& edges, AFRList<FREdgeRegion*>& regions) {
  // Handles leave this copy as they are assigned to a region, so the input list stays as it was.
  AFRList<int> work(edges);
  while (work.num_entry() > 0) {
    AFRList<int> candidates(work);
    AFRList<int> run;
    MOD_EDGE head(candidates[0]);
    MOD_EDGE tail = head;
    run.push(head.data());
    candidates.remove_index(0);
    int i = 0;
    while (i < candidates.num_entry()) {
      const MOD_EDGE e(candidates[i]);
      bool touched = true;
      // Only the latest edge at either end is compared. The seed is both head and tail, so the
      // first touching edge becomes the head and the seed remains the tail.
      if (Touch(e, head)) {
        head = e;
      } else if (Touch(e, tail)) {
        tail = e;
      } else {
        touched = false;
      }
      if (touched) {
        run.push(e.data());
        candidates.remove_index(i);
        // An edge passed over earlier may touch the new end. With a(0-1), c(2-3), b(1-2), c is
        // skipped, b joins, and the restart lets c join as well.
        i = 0;
      } else {
        ++i;
      }
    }
    regions.push(new FREdgeRegion(run));
    // The run holds at least its seed, so the work list shrinks on each pass and the outer loop
    // ends.
    for (int k = 0; k < run.num_entry(); ++k) work.remove(run[k]);
  }
  return 1;
}

void FREdgeUtil::DeleteEdgeRegions(AFRList<FREdgeRegion*>& regions) {
  for (int i = 0; i < regions.num_entry(); ++i) delete regions[i];
  regions.clear();
}

void FREdgeUtil::SortEdgesBasedOnLength(AFRList<int>& edges) const {
  if (edges.num_entry() == 0) return;
  // Each length is asked of the kernel once, not at every comparison.
  std::unordered_map<int, double> length;
  for (int i = 0; i < edges.num_entry(); ++i) {
    if (!length.count(edges[i])) length[edges[i]] = MOD_EDGE(edges[i]).length();
  }
  edges.qsort(
      [&length](int pivot, int element) { return length[pivot] >= length[element] ? -1 : 1; });
}

void FREdgeUtil::FindCommonEdgesOfFaceLists(const AFRList<int>& facesA, const AFRList<int>& facesB,
                                            AFRList<int>& edges) const {
  for (int i = 0; i < facesA.num_entry(); ++i) {
    const MOD_FACE a(facesA[i]);
    for (int j = 0; j < facesB.num_entry(); ++j) {
      // A face in both lists counts as part of A: with A = {1, 2} and B = {2, 3}, only edges
      // between 1 and 3 or 2 and 3 are collected.
      if (facesA.find(facesB[j])) continue;
      const MODENT_LIST common = a.find_common_coedge_list(MOD_FACE(facesB[j]));
      for (int k = 0; k < common.num_ents(); ++k) {
        (void)edges.add(MOD_COEDGE(common.get(k)).edge().data());
      }
    }
  }
}
