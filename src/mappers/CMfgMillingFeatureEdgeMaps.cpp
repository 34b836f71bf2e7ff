// A milling feature against the part's edges: which part edge each profile-sheet edge
// stands for, the feature turned the other way up, its contour edges, where a slot-like
// feature starts against an end face, and the narrowest gap across a face.

#include "base/geometry/FRConstants.h"
#include "features/CMfgFilletFeature.h"
#include "features/CMfgMillingFeature.h"
#include "geomutil/FRBoundary.h"
#include "geomutil/FRCoedgeUtil.h"
#include "geomutil/FRFaceUtil.h"
#include "geomutil/FRRegion.h"
#include "mappers/CMfgMillingFeatureParameterizer.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLEdge.h"

#include <memory>
#include <vector>

// Without a profile sheet on the chosen side the function returns early, and the map already
// stored on the feature stays.
void CMfgMillingFeatureParameterizer::ComputeEdgeEdgeMaps(CMfgMillingFeature* feature, int top) {
  if (!feature) return;
  // A boss stands on its profile the other way up.
  const bool topSide = (feature->GetType() == MFG_BOSS_FEATURE) ? top == 0 : top != 0;
  const int sheet = topSide ? feature->GetTopProfileSheet() : feature->GetBottomProfileSheet();
  if (sheet == 0) return;
  FRMap<int, int> map;
  feature->GetEdgeEdgeMapFromEdgeFaceMap(map, top);
  if (topSide) {
    feature->SetTopEdgeEdgeMap(map);
  } else {
    feature->SetBottomEdgeEdgeMap(map);
  }
}

// Finds the face that really bounds the coedge's face by stepping over a fillet between them. If
// the coedge lies on face 5, its partner on fillet face 9, and that fillet has spring faces 5 and
// 7, the result is 7. The partner face itself is returned when it is no fillet face or no fillet
// leads across it. The topology argument is written only for a vertex blend, so the caller must
// initialise it.
void CMfgMillingFeatureParameterizer::GetFaceAcrossCoedge(MOD_COEDGE coedge,
                                                          const CMfgList<CMfgObject*>& fillets,
                                                          const AFRList<int>& filletFaces,
                                                          int& face, int& topology) {
  const int own = coedge.owner_face().data();
  face = coedge.owner_face_partner().data();
  if (!filletFaces.find(face)) return;
  auto pos = fillets.GetHeadPosition();
  while (pos) {
    auto* fillet = dynamic_cast<CMfgFilletFeature*>(fillets.GetNext(pos));
    if (!fillet) continue;
    AFRList<int> faces, springs1, springs2;
    fillet->GetFaceList(faces);
    if (!faces.find(face)) continue;
    // A vertex blend is not crossed to a single opposite face, so the blend face stays the result
    // and the flag tells the caller.
    if (fillet->GetTopolType() == MFG_FILLET_TOPOL_VERTEX) {
      topology = 1;
      return;
    }
    fillet->GetSpringFaces1(springs1);
    fillet->GetSpringFaces2(springs2);
    if (springs1.num_entry() == 0 || springs2.num_entry() == 0) continue;
    // Only the first face of each spring list is compared. When neither is the coedge's own face,
    // the fillet face is kept as the answer.
    if (springs1[0] == own) {
      face = springs2[0];
    } else if (springs2[0] == own) {
      face = springs1[0];
    }
    return;
  }
}

// Compares the start points by their projection on the axis; end points are not looked at. A null
// axis, a zero axis or an empty list gives 0.
int CMfgMillingFeatureParameterizer::GetLowestCoedge(const AFRList<int>& coedges,
                                                     const double axis[3]) {
  if (!axis || coedges.num_entry() == 0) return 0;
  const FRVector a(axis[0], axis[1], axis[2]);
  if (a == FRNullVector) return 0;
  int chosen = coedges[0];
  double lowest = MOD_COEDGE(chosen).start_pos() % a;
  for (int i = 1; i < coedges.num_entry(); ++i) {
    const double value = MOD_COEDGE(coedges[i]).start_pos() % a;
    // A later coedge must be lower by more than the tolerance, so ties go to the earlier one. With
    // heights 4, 1 and 1 the second coedge is chosen.
    if (value < lowest - FR_RESABS) {
      lowest = value;
      chosen = coedges[i];
    }
  }
  return chosen;
}

// Reverses the axis and exchanges everything the feature stores for its top with the same data for
// its bottom. Both sides are read before either is written, because setting one first would lose
// the value the other needs. Any new top or bottom data on the feature has to be exchanged here
// too, or the two sides will no longer match the axis.
void CMfgMillingFeatureParameterizer::FlipFeatureDirection(CMfgMillingFeature* f) {
  if (!f) return;
  double axis[3] = {0.0, 0.0, 0.0};
  f->GetAxis(axis);
  const double reversed[3] = {-axis[0], -axis[1], -axis[2]};
  f->SetAxis(reversed);

  CMfgShape* topShape = f->GetTopProfileShape();
  f->SetTopProfileShape(f->GetBottomProfileShape());
  f->SetBottomProfileShape(topShape);
  const int topSheet = f->GetTopProfileSheet();
  f->SetTopProfileSheet(f->GetBottomProfileSheet());
  f->SetBottomProfileSheet(topSheet);
  FRMap<int, int> topEdges, bottomEdges, topFaces, bottomFaces;
  f->GetTopEdgeEdgeMap(topEdges);
  f->GetBottomEdgeEdgeMap(bottomEdges);
  f->SetTopEdgeEdgeMap(bottomEdges);
  f->SetBottomEdgeEdgeMap(topEdges);
  f->GetTopEdgeFaceMap(topFaces);
  f->GetBottomEdgeFaceMap(bottomFaces);
  f->SetTopEdgeFaceMap(bottomFaces);
  f->SetBottomEdgeFaceMap(topFaces);
  CMfgList<CMfgObject*> topFillets, bottomFillets;
  (void)f->GetTopFillets(topFillets);
  (void)f->GetBottomFillets(bottomFillets);
  f->SetTopFillets(bottomFillets);
  f->SetBottomFillets(topFillets);
  AFRList<int> topFilletFaces, bottomFilletFaces, firstEnds, secondEnds;
  f->GetTopFilletFaces(topFilletFaces);
  f->GetBottomFilletFaces(bottomFilletFaces);
  f->SetTopFilletFaces(bottomFilletFaces);
  f->SetBottomFilletFaces(topFilletFaces);
  if (const int curve = f->GetSweepCurve()) {
    // The curve body is reversed in place and keeps its number, so anyone else holding that number
    // sees the reversed curve as well.
    MOD_BODY(curve).reverse();
    f->SetSweepCurve(curve);
  }
  f->GetFirstEndFaces(firstEnds);
  f->GetSecondEndFaces(secondEnds);
  f->SetFirstEndFaces(secondEnds);
  f->SetSecondEndFaces(firstEnds);
}

namespace {

AFRList<int> OuterBoundaryEdges(const AFRList<int>& faces) {
  AFRList<int> edges;
  FRFaceUtil().GetOuterBoundaryEdges(faces, edges);
  return edges;
}

// The region hands over a newly allocated list, which the unique pointer frees; a null list counts
// as no neighbours.
int NeighbourCount(const AFRList<int>& faces) {
  const FRRegion region(faces);
  std::unique_ptr<AFRList<int>> neighbours(region.GetNeighbourFaces());
  return neighbours ? neighbours->num_entry() : 0;
}

bool AnyCliff(const CMfgList<CMfgObject*>& fillets) {
  auto pos = fillets.GetHeadPosition();
  while (pos) {
    const auto* fillet = dynamic_cast<const CMfgFilletFeature*>(fillets.GetNext(pos));
    if (fillet && fillet->IsCliff() == 1) return true;
  }
  return false;
}

}  // namespace

// Applies to blind features only. The early returns leave the caller's list as it was, while
// reaching the end replaces it, possibly with an empty list when no case or loop matched.
void CMfgMillingFeatureParameterizer::GetContourEdges(const CMfgMillingFeature* f,
                                                      AFRList<int>& edges) {
  if (!f || f->GetEndType() != MFG_END_BLIND) return;
  AFRList<int> result;
  AFRList<int> ends;
  f->GetCreatedEndFaces(ends);
  if (f->GetVolumeType() == MFG_VOLUME_PROTRUSION) {
    AFRList<int> second, own;
    f->GetSecondEndFaces(second);
    f->GetFeatureFaces(own);
    const FRRegion region(second);
    const AFRList<FRBoundary*>& loops = region.GetOuterLoops();
    // A protrusion rises out of its surrounding end faces, so these need an outer rim and a
    // further loop round the protrusion; with fewer than two loops there is none to pick.
    if (loops.num_entry() < 2) return;
    const FRBoundary* chosen = nullptr;
    for (int i = 0; i < loops.num_entry() && !chosen; ++i) {
      AFRList<int> coedges;
      if (loops[i]) loops[i]->GetBoundaryCoedges(coedges);
      for (int k = 0; k < coedges.num_entry() && !chosen; ++k) {
        // One coedge whose partner face belongs to the feature is enough to identify the loop that
        // runs round the protrusion.
        if (own.find(MOD_COEDGE(coedges[k]).owner_face_partner().data())) chosen = loops[i];
      }
    }
    if (chosen) chosen->GetBoundaryEdges(result);
  } else if (f->GetType() == MFG_POCKET_FEATURE) {
    if (ends.num_entry() != 1) return;
    CMfgList<CMfgObject*> top, bottom;
    (void)f->GetTopFillets(top);
    (void)f->GetBottomFillets(bottom);
    // A pocket gets contour edges only when at least one of its top or bottom fillets is a cliff.
    if (!AnyCliff(top) && !AnyCliff(bottom)) return;
    AFRList<int> floor = ends;
    f->GetBottomFilletFaces(floor);
    AFRList<int> own;
    f->GetFeatureFaces(own);
    // Exactly one neighbouring face means that a single face surrounds the set, so its outer
    // boundary can serve as the contour. The floor set is tried first, then the feature's own
    // faces, and the end face alone is the fallback.
    if (NeighbourCount(floor) == 1) {
      result = OuterBoundaryEdges(floor);
    } else if (NeighbourCount(own) == 1) {
      result = OuterBoundaryEdges(own);
    } else {
      result = OuterBoundaryEdges(ends);
    }
  } else if (f->GetType() == MFG_SLOT_FEATURE) {
    if (ends.num_entry() != 1) return;
    result = OuterBoundaryEdges(ends);
  }
  edges = result;
}

// Takes from each wall edge the end nearer to the end face, then looks for the one such point that
// has all the others ahead of it. The outputs are written only on success, and either pointer may
// be null.
int CMfgMillingFeatureParameterizer::ComputeStartPositionAndDirection(MOD_FACE endFace,
                                                                      FRPosition* position,
                                                                      FRUnitVector* direction,
                                                                      CMfgMillingFeature* f) {
  if (!f || endFace.isNULL()) return 0;
  AFRList<int> edges;
  GetWallEdges(f, edges);
  std::vector<FRPosition> points;
  std::vector<FRUnitVector> directions;
  for (int i = 0; i < edges.num_entry(); ++i) {
    const MOD_EDGE edge(edges[i]);
    const MOD_COEDGE coedge = edge.coedge();
    if (coedge.isNULL()) continue;
    const FRPosition start = coedge.start_pos(), end = coedge.end_pos();
    const double d1 = endFace.get_shortest_distance(start);
    const double d2 = endFace.get_shortest_distance(end);
    // The direction runs out of the edge past the chosen end, which is why the start direction is
    // negated. At equal distances the end point is used.
    if (d1 >= d2) {
      points.push_back(end);
      directions.push_back(coedge.end_dir());
    } else {
      points.push_back(start);
      directions.push_back(-coedge.start_dir());
    }
  }
  int found = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const FRUnitVector& n = directions[i];
    bool ahead = true;
    for (std::size_t k = 0; k < points.size() && ahead; ++k) {
      if (k == i) continue;
      // The offset from the plane through the tested point is parallel to the normal, so its
      // cosine is 1 ahead of the plane and -1 behind it. With points at x = 0 and x = 3 and both
      // directions along +x, the first passes and the second fails.
      const FRPosition foot = points[k].project_on_plane(points[i], n);
      const FRVector towards = points[k] - foot;
      // A point level with the tested one has no offset to normalise and rules the tested one out.
      if (towards == FRNullVector) {
        ahead = false;
        break;
      }
      const double cosine = FRVector(normalise(towards)) % FRVector(n);
      ahead = cosine > 1.0 - FR_RESABS && cosine < 1.0 + FR_RESABS;
    }
    if (!ahead) continue;
    // The loop does not stop at a match, so when several points qualify the last one is returned.
    // A single point qualifies at once, having no others to compare with.
    if (position) *position = points[i];
    if (direction) *direction = n;
    found = 1;
  }
  return found;
}

// Measures from each coedge of the face, on outer and inner loops alike, to the closest coedge
// facing it, and keeps the smallest value. Gaps of 8, 5 and 6 give 5. The result is 0 when no pair
// was measured, and also when the smallest distance is exactly zero.
int CMfgMillingFeatureParameterizer::GetMinimumOppositeDistance(MOD_FACE face, double& distance) {
  distance = 0.0;
  if (face.isNULL()) return 0;
  MODENT_LIST outer, inner;
  face.all_coedges(&outer, &inner);
  outer.push(inner);
  FRCoedgeUtil util;
  bool any = false;
  for (int i = 0; i < outer.num_ents(); ++i) {
    const MOD_COEDGE coedge(outer.get(i));
    MODENT_LIST opposite;
    util.GetOppositeFacingCoedges(coedge, &opposite, 1);
    if (opposite.num_ents() == 0) continue;
    // The negative start value marks a search that found nothing, since a real distance cannot be
    // below zero.
    double d = -1.0;
    (void)util.GetClosestCoedgeIn3D(coedge, opposite, &d, nullptr);
    if (d < 0.0) continue;
    // The flag lets the first measured gap replace the initial 0, which would otherwise be smaller
    // than every real gap.
    if (!any || d < distance) distance = d;
    any = true;
  }
  return distance != 0.0 ? 1 : 0;
}
