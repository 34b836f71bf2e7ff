// An extrusion from one picked face: a planar face is an end of the feature (its outer loop
// the profile), any other face a side of it, tried through one of its convex edges and then
// between pairs of its planar neighbours.

#include "base/geometry/FRConstants.h"
#include "geomutil/FRFaceUtil.h"
#include "interactive/detail/IfrTopology.h"
#include "interactive/extrude/IfrExtrusionWorker.h"
#include "modeler/topology/MDLLoop.h"

using namespace fr::interactive;

namespace {

// The one face beyond the side faces, the profile face aside; empty when there are more.
MOD_FACE FarFace(const MOD_FACE& profileFace, const MODENT_LIST& sideFaces) {
  MODENT_LIST neighbours;
  FRFaceUtil().GetNeighbourFaces(sideFaces, neighbours);
  (void)neighbours.remove(profileFace.data());
  return neighbours.num_ents() == 1 ? MOD_FACE(neighbours.get(0)) : MOD_FACE();
}

}  // namespace

int IfrFindFirstConvexEdge(const MOD_FACE& face, MOD_EDGE& edge) {
  MODENT_LIST coedges;
  (void)face.GetAllCoedges(&coedges);
  for (int i = 0; i < coedges.num_ents(); ++i) {
    const MOD_COEDGE coedge(coedges.get(i));
    if (MidConvexity(coedge) == 0) {
      edge = coedge.edge();
      return 1;
    }
  }
  return 0;
}

int IfrFindEndFacePair(const MOD_FACE& face, MOD_FACE& first, MOD_FACE& second,
                       const MODENT_LIST& excluded) {
  const MODENT_LIST adjacent = AdjacentFaces(face);
  for (int i = 0; i < adjacent.num_ents(); ++i) {
    const MOD_FACE candidate(adjacent.get(i));
    if (Contains(excluded, candidate.data()) || !IsPlanarFace(candidate)) continue;
    if (first.isNULL()) {
      first = candidate;
      continue;
    }
    int convex = 0;
    if (second.isNULL() && !first.IsAdjacent(candidate, convex)) second = candidate;
  }
  return !first.isNULL() && !second.isNULL() ? 1 : 0;
}

FROutcome IfrExtrusionWorker::RecognizeFromFace(int faceTag) {
  m_feature = IfrExtrusionFeature();
  const MOD_FACE face(faceTag);
  if (!HasPlaneSurface(face)) {
    FROutcome out = IfrRow(FRIfrErrorRows::IFR_ERROR_wrong_inputs);
    MOD_EDGE edge;
    if (IfrFindFirstConvexEdge(face, edge)) {
      AFRList<int> edges;
      edges.append(edge.data());
      out = RecognizeFromEdges(edges);
    }
    MODENT_LIST excluded;
    while (!out.ok()) {
      MOD_FACE first, second;
      if (!IfrFindEndFacePair(face, first, second, excluded)) break;
      out = RecognizeFromEndFaces(first.data(), second.data());
      if (!out.ok()) {
        excluded.add(first.data());
        excluded.add(second.data());
      }
    }
    return out;
  }

  MODENT_LIST profile;
  const MODENT_LIST outer = LoopCoedges(face.external_loop());
  AddAll(profile, outer);
  int volumeType = m_volumeType;
  double depth = 0.0;
  MODENT_LIST sideFaces;
  if (!MeasureLoopDepth(outer, volumeType, depth, sideFaces, 0)) {
    return IfrRow(FRIfrErrorRows::IFR_ERROR_height_check_failed);
  }
  double draft = 0.0;
  if (const FROutcome walls = SideWallDraft(face, sideFaces, draft); !walls.ok()) return walls;
  const MOD_FACE far = FarFace(face, sideFaces);

  double minDepth = depth, maxDepth = depth;
  bool sameEnds = true;
  if (m_bUseInnerLoops) {
    MODENT_LIST outerLoops, innerLoops;
    FaceLoops(face, outerLoops, innerLoops);
    for (int i = 0; i < innerLoops.num_ents(); ++i) {
      const MODENT_LIST coedges = LoopCoedges(MOD_LOOP(innerLoops.get(i)));
      AddAll(profile, coedges);
      double innerDraft = 0.0;
      if (!ComputeDraftAngle(coedges, m_volumeType, innerDraft) ||
          !(draft - FR_RESABS < innerDraft && innerDraft < draft + FR_RESABS)) {
        return IfrRow(FRIfrErrorRows::IFR_ERROR_draft_angle_check_failed);
      }
      int innerType = m_volumeType;
      double innerDepth = 0.0;
      MODENT_LIST innerSides;
      if (!MeasureLoopDepth(coedges, innerType, innerDepth, innerSides, 0)) continue;
      const MOD_FACE innerFar = FarFace(face, innerSides);
      if (far.isNULL() || innerFar.isNULL() || !far.geometry_is_same(innerFar)) sameEnds = false;
      if (innerDepth < minDepth - FR_KERN_RESABS) {
        minDepth = innerDepth;
      } else if (innerDepth > maxDepth + FR_KERN_RESABS) {
        maxDepth = innerDepth;
      }
    }
  }
  // An island ending below the far face limits the feature to it; inner loops ending on the
  // far face's level may reach deeper than the outer walls show.
  if (!sameEnds && minDepth < depth - FR_KERN_RESABS) depth = minDepth;
  if (sameEnds && maxDepth > depth + FR_KERN_RESABS) depth = maxDepth;

  const MOD_BODY sheet = face.make_sheet();
  const FRUnitVector normal = face.planar_normal();
  StoreSweep(normal, depth, m_volumeType == 1);
  m_feature.SetDraftAngle(draft);
  return SweepAndSortFaces(face, profile, sheet, normal);
}
