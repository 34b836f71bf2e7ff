/*
 * Turns picked tags into calls on a recognition worker and hands the result to the caller. Most
 * entry points go through Run, which checks the volume type, builds a fresh worker, lets the given
 * function recognise and copies the feature out if that worked. The chained form first builds its
 * edge list from the face, and the boss form may try several workers before one fits. Exceptions
 * raised inside the guarded blocks end as an error code and do not reach the caller.
 */
#include "interactive/extrude/IfrExtrude.h"

#include "interactive/detail/IfrTopology.h"
#include "interactive/extrude/IfrExtrusionWorker.h"
#include "interactive/extrude/IfrSuppressor.h"

using namespace fr::interactive;

namespace {

// One recognition on a worker of its own; the caller's feature is written only on success.
template <typename Recognise>
FROutcome Run(VOLUME_TYPE volumeType, const IfrExtrusionControls& controls,
              IfrExtrusionFeature& feature, Recognise&& recognise) {
  // Checked before a worker exists, because the worker's code treats the type as a plain 1 or 0
  // and would take another value for one of the two senses.
  if (!IsSensed(volumeType)) return IfrRow(FRIfrErrorRows::IFR_ERROR_wrong_inputs);
  FROutcome result(0);
  try {
    IfrExtrusionWorker worker(volumeType, controls);
    result = recognise(worker);
    // The worker lives only to the end of this block, so the feature has to be copied out here; a
    // throw while copying is caught as well.
    if (result.ok()) worker.CopyResult(feature);
  } catch (...) {
    result = IfrRow(FRIfrErrorRows::IFR_ERROR_boolean_failed);
  }
  return result;
}

}  // namespace

FROutcome ExtrudeFromFace(int face, VOLUME_TYPE volumeType, IfrExtrusionFeature& feature,
                          const IfrExtrusionControls& controls) {
  return Run(volumeType, controls, feature,
             [&](IfrExtrusionWorker& worker) { return worker.RecognizeFromFace(face); });
}

FROutcome ExtrudeFromEdges(AFRList<int> edges, VOLUME_TYPE volumeType, IfrExtrusionFeature& feature,
                           const IfrExtrusionControls& controls) {
  return Run(volumeType, controls, feature,
             [&](IfrExtrusionWorker& worker) { return worker.RecognizeFromEdges(edges); });
}

FROutcome ExtrudeFromEndFaces(int face1, int face2, VOLUME_TYPE volumeType,
                              IfrExtrusionFeature& feature, const IfrExtrusionControls& controls) {
  return Run(volumeType, controls, feature, [&](IfrExtrusionWorker& worker) {
    return worker.RecognizeFromEndFaces(face1, face2);
  });
}

FROutcome ExtrudeFromEdgesUptoFace(AFRList<int> edges, int face, VOLUME_TYPE volumeType,
                                   IfrExtrusionFeature& feature,
                                   const IfrExtrusionControls& controls) {
  return Run(volumeType, controls, feature, [&](IfrExtrusionWorker& worker) {
    return worker.RecognizeFromEdgesUptoFace(edges, face);
  });
}

// Builds the chain from the order in which the face lists its edges, then recognises from it as
// from picked edges. Only the first two picks count: they mark the start and the end, and swapping
// them selects the other way round the face.
FROutcome ExtrudeFromChainedEdgesOfFace(AFRList<int> edges, int face, VOLUME_TYPE volumeType,
                                        IfrExtrusionFeature& feature) {
  // Two picked edges and the face that holds them: anything less picks no chain.
  if (edges.num_entry() < 2 || face == 0) return IfrRow(FRIfrErrorRows::IFR_ERROR_wrong_inputs);
  AFRList<int> chain;
  try {
    MODENT_LIST faceEdges;
    (void)MOD_FACE(face).all_edges(faceEdges);
    const int n = faceEdges.num_ents();
    if (n == 0) return IfrRow(FRIfrErrorRows::IFR_ERROR_wrong_inputs);
    const int first = edges[0];
    const int second = edges[1];
    int at = n - 1;
    for (int i = 0; i < n; ++i) {
      if (faceEdges.get(i) == first) {
        at = i;
        break;
      }
    }
    // The index wraps past the end of the list. With edges a, b, c, d, a first pick c and a second
    // pick a, at is 2 and the chain becomes c, d, a. Equal picks give a chain of one edge.
    for (int k = 0; k < n; ++k) {
      const int edge = faceEdges.get((at + k) % n);
      chain.add(edge);
      if (edge == second) break;
    }
  } catch (...) {
    return IfrRow(FRIfrErrorRows::IFR_ERROR_boolean_failed);
  }
  return Run(volumeType, IfrExtrusionControls(), feature,
             [&](IfrExtrusionWorker& worker) { return worker.RecognizeFromEdges(chain); });
}

// Searches from a side face to the top: each planar neighbour across the outer edges is tested for
// a convex outline, recognised with a worker of its own and accepted only if the result fits the
// picked side. The caller's feature is written for the accepted candidate alone.
FROutcome BossExtrudeFromShellFace(int shellFace, IfrExtrusionFeature& feature,
                                   const IfrExtrusionControls& controls) {
  try {
    const MOD_FACE shell(shellFace);
    MODENT_LIST outer;
    if (!shell.isNULL()) shell.all_coedges(&outer, nullptr);
    for (int i = 0; i < outer.num_ents(); ++i) {
      const MOD_FACE top = MOD_COEDGE(outer.get(i)).owner_face_partner();
      if (!IsPlanarFace(top)) continue;
      MODENT_LIST topOuter;
      top.all_coedges(&topOuter, nullptr);
      // A face without outer edges is no candidate, hence the start value.
      bool convex = topOuter.num_ents() > 0;
      for (int j = 0; j < topOuter.num_ents() && convex; ++j) {
        // Only class 0 will do here, narrower than IsConvexLike, which also takes 2.
        convex = MidConvexity(MOD_COEDGE(topOuter.get(j))) == 0;
      }
      if (!convex) continue;
      IfrExtrusionWorker worker(IFR_PROTRUSION, controls);
      worker.SetUseInnerLoops(0);
      const FROutcome out = worker.RecognizeFromFace(top.data());
      // A recognition that fails ends the search with its code; only one that succeeds but does
      // not fit lets the next neighbour be tried.
      if (!out.ok()) return out;
      // The boss runs from the picked side's one end to the other: both ends border it.
      AFRList<int> ends = worker.GetFeature().GetCreatedEndFaces();
      worker.GetFeature().GetSharedEndFaces(ends);
      bool accepted = ends.num_entry() == 2;
      for (int j = 0; j < ends.num_entry() && accepted; ++j) {
        int meet = 0;
        // An end that does not touch the picked side shows that the side belongs to another
        // feature, and the candidate is dropped.
        accepted = shell.IsAdjacent(MOD_FACE(ends[j]), meet) != 0;
      }
      if (accepted) {
        worker.CopyResult(feature);
        return out;
      }
    }
  } catch (...) {
    return IfrRow(FRIfrErrorRows::IFR_ERROR_boolean_failed);
  }
  // No neighbour of the picked face is the top of a boss it belongs to.
  return IfrRow(FRIfrErrorRows::IFR_ERROR_wrong_inputs);
}

FROutcome SuppressIfrExtrusionFeature(int body, IfrExtrusionFeature& feature,
                                      VOLUME_TYPE volumeType) {
  // Both inputs are checked before a handle is made, so a refused call leaves the body untouched.
  if (body == 0 || !IsSensed(volumeType)) return IfrRow(FRIfrErrorRows::IFR_ERROR_wrong_inputs);
  try {
    MOD_BODY handle(body);
    IfrSuppressor suppressor;
    return suppressor.SuppressExtrusionFeature(handle, feature, volumeType);
  } catch (...) {
    return IfrRow(FRIfrErrorRows::IFR_ERROR_boolean_failed);
  }
}
