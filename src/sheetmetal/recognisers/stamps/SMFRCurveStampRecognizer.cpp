/*
 * Recognises curve stamps by two routes and proposes the clues for them. The pocket route wants a
 * flat floor parallel to the supports, whose long rims keep a constant distance or whose loops
 * form a band. The blend route serves stamps without such a floor, starting from a blend face and
 * gathering the stamp faces around its chain. Recognize tries the pocket route first and turns to
 * blends when the pocket does not qualify, and both routes demand a bottom that does not touch a
 * support. The pocket handed in may be extended along the way, and a failure after the shape tests
 * empties the caller's slot.
 */
#include "sheetmetal/recognisers/stamps/SMFRCurveStampRecognizer.h"

#include "base/geometry/FRConstants.h"
#include "base/geometry/FRVector.h"
#include "blends/CflChain.h"
#include "geomutil/FRCurveUtil.h"
#include "geomutil/FRRegion.h"
#include "modeler/handles/MDLEntList.h"
#include "pocket/FRMcPocketControls.h"
#include "pocket/FRMcPocketFeature.h"
#include "pocket/McPocketEntry.h"
#include "sheetmetal/infrastructure/SMFRProgress.h"
#include "sheetmetal/infrastructure/SMFRStampUtil.h"
#include "sheetmetal/recognisers/stamps/SMFRPocketStampRecognizers.h"
#include "sheetmetal/recognisers/stamps/SMFRStampClue.h"
#include "sheetmetal/recognisers/stamps/StampShapes.h"

#include <cmath>

namespace {

namespace st = fr::sheetmetal::stamps;

AFRList<int> CurveFilletFaces(const AFRList<CflFeature*>& features) {
  AFRList<int> faces;
  SMFRStampUtil::GetFilletFacesOfFeatures(features, faces);
  return faces;
}

// A point of the edge at the parameter.
FRPosition CurvePointAt(const MOD_EDGE& edge, double t) {
  FRPosition p;
  FRUnitVector tangent;
  (void)MILEdge(edge.data()).GetParamInfo(t, &p, &tangent);
  return p;
}

FRPosition ClosestOn(const MOD_EDGE& edge, const FRPosition& point) {
  FRPosition closest = point;
  double t = 0.0;
  (void)edge.getClosestPointOn(point, closest, t);
  return closest;
}

}  // namespace

// ---- Clues ----

void SMFRCurveStampRecognizer::FindClues(const AFRList<int>& sheetFaces,
                                         AFRList<SMFRStampClue*>& clues) {
  AFRList<FRRegion*> regions;
  CollectClueRegions(sheetFaces, regions);
  // The supports are not worked out here: GetClueSupportFaces is passed along as a callback that
  // takes one region at a time.
  st::MakeDegenerateClues(regions, 20, "StampDegCurveClue", &GetClueSupportFaces, clues);
}

// Keeps end faces of blend chains in two cases: a support is itself a blend, or all supports are
// planar and all cross faces are blends. An empty cross list satisfies the second case, while a
// face without supports is skipped.
void SMFRCurveStampRecognizer::CollectClueRegions(const AFRList<int>& faces,
                                                  AFRList<FRRegion*>& regions) {
  const SMFRUtil util;
  AFRList<int> kept;
  for (int i = 0; i < faces.num_entry(); ++i) {
    const int face = faces[i];
    if (!st::IsBlendFace(face) || !util.IsLeafChainFace(MOD_FACE(face))) continue;
    AFRList<int> supports;
    // Both outputs go into the same list, as the tests below do not care on which side of the
    // blend a support lies.
    st::GetFeatureFacesOfChainFace(face, supports, supports);
    bool blendSupport = false;
    for (int k = 0; !blendSupport && k < supports.num_entry(); ++k) {
      blendSupport = st::IsBlendFace(supports[k]);
    }
    if (blendSupport) {
      kept.add(face);
      continue;
    }
    if (supports.num_entry() == 0) continue;
    bool planar = true;
    for (int k = 0; planar && k < supports.num_entry(); ++k) planar = st::IsPlanarFace(supports[k]);
    const CflFeature* feature = st::BlendFeatureOf(face);
    if (!planar || !feature || !feature->GetChain() || !feature->GetFeatureData()) continue;
    const AFRList<int>& cross = feature->GetFeatureData()->GetCrossFaces();
    bool crossBlends = true;
    for (int k = 0; crossBlends && k < cross.num_entry(); ++k)
      crossBlends = st::IsBlendFace(cross[k]);
    if (crossBlends) kept.add(face);
  }
  if (kept.num_entry() > 0) (void)CreateRegions(kept, regions);
}

// Works outward in two rings. Planes and cones next to the region form e, blends next to those
// form c, and the supports are then taken from the blends in c with e given alongside.
void SMFRCurveStampRecognizer::GetClueSupportFaces(const FRRegion& region, AFRList<int>& out) {
  const AFRList<int>& faces = region.GetFaces();
  AFRList<int> adjacent;
  AFRList<int> coedges;
  (void)region.GetAdjacentFacesAndCoedges(adjacent, coedges);
  AFRList<int> e;
  for (int i = 0; i < adjacent.num_entry(); ++i) {
    const MILSurfaceType kind = st::SurfaceKindOf(adjacent[i]);
    if (kind == MIL_SURFACE_PLANE || kind == MIL_SURFACE_CONE) e.add(adjacent[i]);
  }
  const SMFRUtil util;
  AFRList<int> c;
  for (int i = 0; i < e.num_entry(); ++i) {
    AFRList<int> around;
    util.GetAllAdjacentFaces(MOD_FACE(e[i]), around);
    for (int k = 0; k < around.num_entry(); ++k) {
      const int f = around[k];
      if (faces.find(f) || e.find(f) || !st::IsBlendFace(f)) continue;
      // A blend that touches every face of the region is left out. For a region of two faces, a
      // blend meeting just the first is kept and one meeting both is not.
      bool touchesAll = true;
      for (int r = 0; touchesAll && r < faces.num_entry(); ++r) {
        touchesAll = st::AreFacesAdjacent(f, faces[r]);
      }
      if (!touchesAll) c.add(f);
    }
  }
  st::AddPlanarSupportsOfBlends(c, e, out);
}

// ---- Recognition ----

int SMFRCurveStampRecognizer::Recognize(const MOD_FACE& bottom, const AFRList<int>& supportFaces,
                                        const AFRList<FRMcPocketFeature*>& pockets,
                                        const SMFRCurveStampParameters& parameters,
                                        SMFRFeatureData*& slot) const {
  // A refusal here returns before the slot is touched, unlike the failures further down.
  if (!SMFRSurfaceStampRecognizer::IsSurfaceStampPocket(supportFaces, pockets)) return 0;
  if (IsPocketCurveStamp(bottom, supportFaces, pockets, parameters)) {
    if (pockets.num_entry() == 0 || !pockets[0]) return 0;
    FRMcPocketFeature* pocket = pockets[0];
    // Has to precede CreateFromPocket, because the record is filled from the pocket and should see
    // the completed fillets.
    SMFRSurfaceStampRecognizer::CompletePocketFillets(pocket);
    if (IsApartFromSupport(bottom, supportFaces) && CreateFromPocket(supportFaces, pocket, slot)) {
      SMFRStampUtil::SetStampOrientationFromFeature(pocket, static_cast<SMFRStampData*>(slot));
      return 1;
    }
    // Drops whatever the slot holds, including a record that was there before the call, and nulls
    // it so the caller keeps no dangling pointer. The blend route is not tried after this: a
    // pocket that passed the shape test decides the outcome.
    delete slot;
    slot = nullptr;
    return 0;
  }
  return RecognizeFromBlends(bottom, supportFaces, parameters, slot);
}

// Goes straight to the blend route, so it needs no pockets and skips the surface stamp test that
// Recognize starts with.
int SMFRCurveStampRecognizer::RecognizeFloorless(const MOD_FACE& bottom,
                                                 const AFRList<int>& supportFaces,
                                                 const SMFRCurveStampParameters& parameters,
                                                 SMFRFeatureData*& slot) const {
  return RecognizeFromBlends(bottom, supportFaces, parameters, slot);
}

// The shape test also delivers the stamp faces from which the record and its orientation are made.
// If that test fails the slot stays as it was, while a later failure deletes its content and sets
// it to null.
int SMFRCurveStampRecognizer::RecognizeFromBlends(const MOD_FACE& bottom,
                                                  const AFRList<int>& supportFaces,
                                                  const SMFRCurveStampParameters& parameters,
                                                  SMFRFeatureData*& slot) const {
  AFRList<int> seed;
  seed.push(bottom.data());
  AFRList<int> stampFaces;
  if (!IsBlendCurveStamp(seed, supportFaces, stampFaces, parameters)) return 0;
  if (IsApartFromSupport(bottom, supportFaces) && CreateFromFaces(supportFaces, stampFaces, slot)) {
    SMFRStampUtil::SetStampOrientationFromFaces(stampFaces, supportFaces,
                                                static_cast<SMFRStampData*>(slot));
    return 1;
  }
  delete slot;
  slot = nullptr;
  return 0;
}

int SMFRCurveStampRecognizer::RecognizeAtFace(const MOD_FACE& bottom,
                                              const AFRList<int>& supportFaces,
                                              const SMFRCurveStampParameters& parameters,
                                              SMFRFeatureData*& slot) const {
  // The lambda captures by reference, so the record it creates lands directly in the caller's
  // slot.
  return st::RunOnBlindPocketsAtFace(bottom, [&](const AFRList<FRMcPocketFeature*>& pockets) {
    return Recognize(bottom, supportFaces, pockets, parameters, slot);
  });
}

// Last gate of both routes before a record is made: a bottom that borders a support directly is
// not accepted.
int SMFRCurveStampRecognizer::IsApartFromSupport(const MOD_FACE& bottom,
                                                 const AFRList<int>& supportFaces) {
  return st::IsAdjacentToAny(bottom.data(), supportFaces) ? 0 : 1;
}

int SMFRCurveStampRecognizer::AreParallelPlanes(const AFRList<int>& faces) {
  return st::AreParallelPlanesSameSense(faces) ? 1 : 0;
}

// The floor boundary test must stay last. Through the band case it can add faces and fillets to
// the pocket, and a pocket refused by one of the earlier tests should remain unchanged.
int SMFRCurveStampRecognizer::IsPocketCurveStamp(const MOD_FACE& bottom,
                                                 const AFRList<int>& supportFaces,
                                                 const AFRList<FRMcPocketFeature*>& pockets,
                                                 const SMFRCurveStampParameters& parameters) {
  if (!AreParallelPlanes(supportFaces)) return 0;
  if (!st::IsPlanarFace(bottom.data())) return 0;
  for (int i = 0; i < supportFaces.num_entry(); ++i) {
    if (!st::AreNormalsParallel(MOD_FACE(supportFaces[i]), bottom)) return 0;
  }
  if (pockets.num_entry() == 0 || !pockets[0]) return 0;
  FRMcPocketFeature* pocket = pockets[0];
  AFRList<int> faces;
  SMFRStampUtil::CollectStampFaces(pocket, faces);
  if (!HasRimOfSense(faces, supportFaces, parameters.GetSense())) return 0;
  return HasOffsetFloorBoundary(supportFaces, pocket);
}

// All edges between the stamp and its surroundings must suit the sense. Of the classes 0 to 4,
// sense 1 leaves 0 and 2, sense 2 leaves 1 and 3, and any other sense accepts them all. Without a
// common edge there is no rim and the result is 0.
int SMFRCurveStampRecognizer::HasRimOfSense(const AFRList<int>& faces,
                                            const AFRList<int>& supportFaces, int sense) {
  AFRList<int> outside = supportFaces;
  // A support that is also among the stamp faces would turn inner edges of the stamp into rim
  // edges, so it is taken out first.
  outside.remove(faces);
  AFRList<int> edges;
  SMFRUtil().GetCommonEdges(faces, outside, edges);
  if (edges.num_entry() == 0) return 0;
  for (int i = 0; i < edges.num_entry(); ++i) {
    const MOD_EDGE edge(edges[i]);
    const int kind = st::EdgeClassOf(edge.coedge());
    if (sense == 1 && (kind == 1 || kind == 3 || kind == 4)) return 0;
    if (sense == 2 && (kind == 0 || kind == 2 || kind == 4)) return 0;
  }
  return 1;
}

int SMFRCurveStampRecognizer::HasOffsetFloorBoundary(const AFRList<int>& supportFaces,
                                                     FRMcPocketFeature* pocket) {
  if (!pocket) return 0;
  const AFRList<int> floors = pocket->GetBottomFaces();
  const AFRList<int> walls = pocket->GetFeatureFaces();
  if (!HaveUniformConicalFaces(walls)) return 0;
  if (floors.num_entry() == 0) return 0;
  // A band floor is settled here, and the pocket has then been extended with the sides of the
  // band. The chain comparison below serves floors that are not bands.
  if (IsBandFloor(MOD_FACE(floors[0]), pocket)) return 1;
  const AFRList<int> fillets = CurveFilletFaces(pocket->GetCflFeatures());
  AFRList<int> rim;
  GetFloorRimEdges(floors, walls, supportFaces, fillets, rim);
  AFRList<int> first;
  AFRList<int> second;
  SplitRimChains(floors, rim, first, second);
  // Needed in both directions: one call only shows that each edge of its first chain has a
  // partner, so an extra edge in the other chain would go unnoticed.
  return AreChainsEquidistant(first, second) && AreChainsEquidistant(second, first) ? 1 : 0;
}

// Cones are compared with the first cone found, so small differences cannot add up from face to
// face. Other surfaces are ignored, which means walls without any cone pass, while an empty list
// or a cone whose parameters cannot be read fails.
int SMFRCurveStampRecognizer::HaveUniformConicalFaces(const AFRList<int>& faces) {
  if (faces.num_entry() == 0) return 0;
  bool have = false;
  double radius0 = 0.0;
  double angle0 = 0.0;
  for (int i = 0; i < faces.num_entry(); ++i) {
    if (st::SurfaceKindOf(faces[i]) != MIL_SURFACE_CONE) continue;
    FRPosition point;
    double radius = 0.0;
    double angle = 0.0;
    FRUnitVector axis;
    if (!MILFace(faces[i]).GetSimplifiedConeParams(point, radius, angle, axis).GetValue()) return 0;
    if (!have) {
      have = true;
      radius0 = radius;
      angle0 = angle;
    } else if (!(std::fabs(radius - radius0) < FR_KERN_RESABS) ||
               !(std::fabs(angle - angle0) < FR_RESABS)) {
      return 0;
    }
  }
  return 1;
}

// Finds the floor edges that run along the stamp, leaving out its rounded ends. Fillets next to
// walls that are not cones are preferred, and the rim is then where they meet the floor. If no
// fillet qualifies, the edges between floor and walls are used. The filter looks at the first
// floor and first support only.
void SMFRCurveStampRecognizer::GetFloorRimEdges(const AFRList<int>& floors,
                                                const AFRList<int>& walls,
                                                const AFRList<int>& supportFaces,
                                                const AFRList<int>& filletFaces,
                                                AFRList<int>& edges) {
  if (floors.num_entry() == 0 || supportFaces.num_entry() == 0) return;
  AFRList<int> flat;
  for (int i = 0; i < walls.num_entry(); ++i) {
    if (st::SurfaceKindOf(walls[i]) != MIL_SURFACE_CONE) flat.add(walls[i]);
  }
  const int floor = floors[0];
  const int support = supportFaces[0];
  AFRList<int> g;
  for (int i = 0; i < filletFaces.num_entry(); ++i) {
    const int f = filletFaces[i];
    if (!st::IsAdjacentToAny(f, flat)) continue;
    // A fillet reaching from the floor straight to the support has no wall in between and does not
    // count as part of the rim.
    if (st::AreFacesAdjacent(f, floor) && st::AreFacesAdjacent(f, support)) continue;
    g.add(f);
  }
  const SMFRUtil util;
  if (filletFaces.num_entry() > 0 && g.num_entry() > 0) {
    util.GetCommonEdges(floors, g, edges);
    return;
  }
  AFRList<int> all;
  util.GetCommonEdges(floors, walls, all);
  for (int i = 0; i < all.num_entry(); ++i) {
    // Circular edges are the rounded ends. Leaving them out opens the rim loop, so that
    // SplitRimChains finds separate runs.
    if (MOD_EDGE(all[i]).analytic_type() != mil_curve_circle) edges.add(all[i]);
  }
}

// The first chain is the unbroken run through edges[0], and the second is everything left over.
// With a loop a, b, x, c, d, y and rim edges a, b, c, d, the walk from a takes b and stops at x
// and y, leaving c, d. If the rim does not break, or there is not exactly one floor, a chain stays
// empty and the later comparison fails.
void SMFRCurveStampRecognizer::SplitRimChains(const AFRList<int>& floors, const AFRList<int>& edges,
                                              AFRList<int>& first, AFRList<int>& second) {
  if (floors.num_entry() != 1 || edges.num_entry() == 0) return;
  MOD_COEDGE start = MOD_EDGE(edges[0]).coedge();
  if (start.isNULL()) return;
  // The walk must follow the loop of the floor, so the coedge on the neighbour's side is exchanged
  // for its partner.
  if (start.owner_face().data() != floors[0]) start = start.partner();
  if (start.isNULL()) return;
  const MOD_EDGE startEdge = start.edge();
  first.add(startEdge.data());
  // A chain runs while its edges are rim edges; it ends at the first other edge.
  for (MOD_COEDGE c = start.next(); !c.isNULL() && c.data() != start.data(); c = c.next()) {
    if (!edges.find(c.edge().data()) || c.edge().data() == startEdge.data()) break;
    first.add(c.edge().data());
  }
  // The start edge may lie in the middle of its run, so the part before it is collected as well.
  for (MOD_COEDGE c = start.previous(); !c.isNULL() && c.data() != start.data(); c = c.previous()) {
    if (!edges.find(c.edge().data()) || c.edge().data() == startEdge.data()) break;
    first.add(c.edge().data());
  }
  second = edges;
  second.remove(first);
}

// Tells whether the line from foot to point meets the edge at a right angle, so that its length is
// a true gap between the two curves. A point off the edge or a failed query gives 0.
int SMFRCurveStampRecognizer::IsFootPerpendicular(FRPosition point, const FRPosition& foot,
                                                  const MOD_EDGE& edge) {
  if (!edge.is_on_edge(point)) return 0;
  FRPosition on;
  double t = 0.0;
  if (!edge.getClosestPointOn(point, on, t)) return 0;
  FRPosition p;
  FRUnitVector tangent;
  if (!MILEdge(edge.data()).GetParamInfo(t, &p, &tangent).GetValue()) return 0;
  const FRVector apart = point - foot;
  // Must come before normalize, since a vector of almost no length has no usable direction.
  // Touching points count as perpendicular.
  if (apart.len() < FR_KERN_RESABS) return 1;
  const double dot = tangent % apart.normalize();
  return dot > -FR_KERN_RESABS && dot < FR_KERN_RESABS ? 1 : 0;
}

// Each edge of the chain needs one partner at a constant distance, measured at both ends and in
// the middle. The distance is not compared between different edges. An empty chain on either side
// fails.
int SMFRCurveStampRecognizer::AreChainsEquidistant(const AFRList<int>& chain,
                                                   const AFRList<int>& other) {
  if (chain.num_entry() == 0 || other.num_entry() == 0) return 0;
  for (int i = 0; i < chain.num_entry(); ++i) {
    const MOD_EDGE e(chain[i]);
    const double t0 = e.start_param();
    const double t1 = e.end_param();
    const double tm = 0.5 * (t0 + t1);
    bool partnered = false;
    for (int k = 0; !partnered && k < other.num_entry(); ++k) {
      const MOD_EDGE partner(other[k]);
      FRPosition p1 = CurvePointAt(e, t0);
      FRPosition f1 = ClosestOn(partner, p1);
      // Where the partner is shorter, the closest point is its end and the distance runs askew.
      // The sample then moves inward: for parameters 0 to 8 with middle 4, the ends 0 and 8 are
      // replaced by 2 and 6.
      if (!IsFootPerpendicular(p1, f1, e)) {
        p1 = CurvePointAt(e, 0.5 * (t0 + tm));
        f1 = ClosestOn(partner, p1);
      }
      const FRPosition m = CurvePointAt(e, tm);
      const FRPosition fm = ClosestOn(partner, m);
      FRPosition p2 = CurvePointAt(e, t1);
      FRPosition f2 = ClosestOn(partner, p2);
      if (!IsFootPerpendicular(p2, f2, e)) {
        p2 = CurvePointAt(e, 0.5 * (tm + t1));
        f2 = ClosestOn(partner, p2);
      }
      const double d1 = (p1 - f1).len();
      const double dm = (m - fm).len();
      const double d2 = (p2 - f2).len();
      // All three pairs are compared, because two differences that each stay just below the
      // tolerance could add up to nearly twice that between the ends.
      partnered = std::fabs(d1 - dm) < FR_KERN_RESABS && std::fabs(dm - d2) < FR_KERN_RESABS &&
                  std::fabs(d1 - d2) < FR_KERN_RESABS;
    }
    if (!partnered) return 0;
  }
  return 1;
}

// A band is a floor whose outer and inner loops run at a constant offset. One direction of the
// comparison is enough here, unlike for the chains. The result also depends on
// ExtendPocketFromBand, so a 1 means that the pocket has been changed.
int SMFRCurveStampRecognizer::IsBandFloor(const MOD_FACE& floor, FRMcPocketFeature* pocket) {
  AFRList<int> outer;
  AFRList<int> inner;
  SMFRUtil().SplitEdgesByLoop(floor, outer, inner);
  if (!AreEdgesUniformlyOffset(outer, inner) && !AreEdgesUniformlyOffset(inner, outer)) return 0;
  return ExtendPocketFromBand(floor, pocket);
}

// An edge may be an offset of several others, so its nearest one counts: with distances 5 and 20
// it takes 5, and the next edge must arrive at 5 too. One edge without an offset partner fails the
// whole set.
int SMFRCurveStampRecognizer::AreEdgesUniformlyOffset(const AFRList<int>& edges,
                                                      const AFRList<int>& others) {
  if (edges.num_entry() == 0 || others.num_entry() == 0) return 0;
  FRCurveUtil curves;
  double previous = 0.0;
  for (int i = 0; i < edges.num_entry(); ++i) {
    double smallest = 0.0;
    bool found = false;
    for (int k = 0; k < others.num_entry(); ++k) {
      double distance = 0.0;
      if (!curves.AreCurvesOffset(MOD_EDGE(edges[i]), MOD_EDGE(others[k]), distance, FR_RESABS)) {
        continue;
      }
      if (!found || smallest == 0.0 || distance < smallest) smallest = distance;
      found = true;
    }
    if (!found) return 0;
    if (i > 0 && !(std::fabs(smallest - previous) < FR_KERN_RESABS)) return 0;
    previous = smallest;
  }
  return 1;
}

int SMFRCurveStampRecognizer::ExtendPocketFromBand(const MOD_FACE& floor,
                                                   FRMcPocketFeature* pocket) {
  AFRList<CflFeature*> features;
  if (!CheckFloorNeighbours(floor, features)) return 0;
  AFRList<int> sides;
  if (!HaveEquallyInclinedSides(floor, features, sides)) return 0;
  if (!pocket) return 0;
  // Reached only after all checks have passed, so a refused band leaves the pocket untouched. The
  // list is copied, extended and set back.
  AFRList<int> faces = pocket->GetFeatureFaces();
  faces.add(sides);
  pocket->SetFeatureFaces(faces);
  AFRList<CflFeature*> blends = pocket->GetCflFeatures();
  for (int i = 0; i < features.num_entry(); ++i) {
    // The pocket is given its own copies, as the features come from a lookup on the faces and are
    // not created here.
    if (features[i]) blends.push(features[i]->Copy());
  }
  pocket->SetCflFeatures(blends);
  return 1;
}

// Neighbours along a loop must be all blends or none, and both loops must agree. Outer 4 of 4 with
// inner 2 of 2 passes, outer 3 of 4 fails, and outer 4 of 4 with inner 0 fails. The features
// returned come from the inner loop and stay empty when there are no blends.
int SMFRCurveStampRecognizer::CheckFloorNeighbours(const MOD_FACE& floor,
                                                   AFRList<CflFeature*>& features) {
  MDLEntList outerList;
  MDLEntList innerList;
  (void)MILFace(floor.data()).GetAdjFaces(&outerList, &innerList);
  AFRList<int> outside;
  AFRList<int> inside;
  for (int i = 0; i < outerList.GetNumEnts(); ++i) outside.add(outerList.GetAt(i));
  for (int i = 0; i < innerList.GetNumEnts(); ++i) inside.add(innerList.GetAt(i));
  const SMFRUtil util;
  const auto blendCount = [&](const AFRList<int>& faces) {
    int n = 0;
    for (int i = 0; i < faces.num_entry(); ++i) n += st::IsBlendFace(faces[i]) ? 1 : 0;
    return n;
  };
  const int outBlends = blendCount(outside);
  const int inBlends = blendCount(inside);
  if (outBlends > 0 && outBlends < outside.num_entry()) return 0;
  if (inBlends > 0 && inBlends < inside.num_entry()) return 0;
  if ((outBlends > 0) != (inBlends > 0)) return 0;
  for (int i = 0; i < inside.num_entry(); ++i) {
    // Edges towards the inner neighbours may not be of class 0 or 2.
    const int kind = st::EdgeClassOf(floor.find_common_coedge(MOD_FACE(inside[i])));
    if (kind == 0 || kind == 2) return 0;
  }
  if (inBlends > 0) util.GetCflFeaturesOfFaces(inside, features);
  return 1;
}

// With blends around the inner loop the sides lie beyond them, so they are reached through the
// spring faces. Without blends the inner neighbours are the sides themselves.
int SMFRCurveStampRecognizer::HaveEquallyInclinedSides(const MOD_FACE& floor,
                                                       const AFRList<CflFeature*>& features,
                                                       AFRList<int>& sides) {
  const SMFRUtil util;
  AFRList<int> taken;
  if (features.num_entry() > 0) {
    for (int i = 0; i < features.num_entry(); ++i) {
      const CflFeatureData* data = features[i] ? features[i]->GetFeatureData() : nullptr;
      if (!data) continue;
      const AFRList<int>& base = data->GetSpringFaces1();
      const AFRList<int>& spring = data->GetSpringFaces2();
      // The floor is on one spring side of the blend and the wanted face on the other. If the
      // first list does not hold the floor, that list is the far side.
      if (base.find(floor.data())) {
        if (!spring.find(floor.data())) taken.add(spring);
      } else {
        taken.add(base);
      }
    }
  } else {
    MDLEntList outerList;
    MDLEntList innerList;
    (void)MILFace(floor.data()).GetAdjFaces(&outerList, &innerList);
    for (int i = 0; i < innerList.GetNumEnts(); ++i) taken.add(innerList.GetAt(i));
  }
  for (int i = 0; i < taken.num_entry(); ++i) {
    // Curved sides are dropped and do not cause a refusal, so the draft comparison covers the
    // planar ones alone.
    if (st::IsPlanarFace(taken[i])) sides.add(taken[i]);
  }
  return SMFRStampMeasures::HaveEqualDraft(sides, floor.planar_normal(), FR_RESABS);
}

// Tests run from the seed blend outward: its neighbours and spring edges first, then its whole
// chain, then the faces gathered around it. Only the first bottom face is examined, though chain
// features are collected for all of them. After a late refusal stampFaces is already filled, so it
// has meaning only when the result is 1.
int SMFRCurveStampRecognizer::IsBlendCurveStamp(const AFRList<int>& bottom,
                                                const AFRList<int>& supportFaces,
                                                AFRList<int>& stampFaces,
                                                const SMFRCurveStampParameters& parameters) {
  if (!AreParallelPlanes(supportFaces) || bottom.num_entry() == 0) return 0;
  const MOD_FACE b(bottom[0]);
  // A planar neighbour parallel to a support, the support itself included, rules the blend out as
  // a seed.
  if (HasNeighbourParallelToSupport(b, supportFaces)) return 0;
  const CflFeature* feature = st::BlendFeatureOf(b.data());
  if (!feature || !feature->GetChain() || !feature->GetFeatureData()) return 0;
  // Both long edges of the seed blend have to be straight. An empty coedge list counts as
  // straight.
  if (!AreAllCoedgesStraight(feature->GetFeatureData()->GetSpringCoedges1()) ||
      !AreAllCoedgesStraight(feature->GetFeatureData()->GetSpringCoedges2())) {
    return 0;
  }
  AFRList<CflFeature*> chain;
  CollectChainFeatures(bottom, chain);
  const AFRList<int> blends = CurveFilletFaces(chain);
  if (!HasPlanarSheetNeighbour(blends)) return 0;
  // CollectStampFaces only adds, so entries left by the caller would otherwise end up in the
  // stamp.
  stampFaces.clear();
  CollectStampFaces(blends, supportFaces, stampFaces);
  if (!HasRimOfSense(stampFaces, supportFaces, parameters.GetSense())) return 0;
  return HasSingleBoundaryPlane(stampFaces);
}

int SMFRCurveStampRecognizer::HasNeighbourParallelToSupport(const MOD_FACE& bottom,
                                                            const AFRList<int>& supportFaces) {
  AFRList<int> around;
  SMFRUtil().GetAllAdjacentFaces(bottom, around);
  for (int i = 0; i < around.num_entry(); ++i) {
    if (!st::IsPlanarFace(around[i])) continue;
    for (int k = 0; k < supportFaces.num_entry(); ++k) {
      if (st::IsPlanarFace(supportFaces[k]) &&
          st::AreNormalsParallel(MOD_FACE(around[i]), MOD_FACE(supportFaces[k]))) {
        return 1;
      }
    }
  }
  return 0;
}

int SMFRCurveStampRecognizer::AreAllCoedgesStraight(const AFRList<int>& coedges) {
  for (int i = 0; i < coedges.num_entry(); ++i) {
    if (MOD_COEDGE(coedges[i]).edge().analytic_type() != mil_curve_line) return 0;
  }
  return 1;
}

void SMFRCurveStampRecognizer::CollectChainFeatures(const AFRList<int>& faces,
                                                    AFRList<CflFeature*>& features) {
  SMFRUtil().GetCflFeaturesOfFaces(faces, features);
  // The count is fixed before the loop because the list grows inside it. Features added from a
  // root chain need no expansion of their own.
  const int n = features.num_entry();
  for (int i = 0; i < n; ++i) {
    CflChain* chain = features[i] ? static_cast<CflChain*>(features[i]->GetChain()) : nullptr;
    CflChain* root = chain ? chain->GetRootChain() : nullptr;
    if (root) features.add(root->GetFeatures());
  }
}

int SMFRCurveStampRecognizer::HasPlanarSheetNeighbour(const AFRList<int>& faces) {
  // Without the global top face recogniser the answer is 0, which makes the whole blend route
  // fail.
  if (!SMFRTopFaceRecognizer::GetGlobal()) return 0;
  const SMFRUtil util;
  for (int i = 0; i < faces.num_entry(); ++i) {
    AFRList<int> around;
    util.GetAllAdjacentFaces(MOD_FACE(faces[i]), around);
    for (int k = 0; k < around.num_entry(); ++k) {
      if (st::IsPlanarFace(around[k]) && st::IsSheetFace(around[k])) return 1;
    }
  }
  return 0;
}

// Gathers the stamp in three steps: sheet faces reached from the blends across edges of class 3 to
// 4, then the direct neighbours of those faces, then the direct neighbours of the blends. The last
// two steps hold the supports back, so the stamp does not spread into the surrounding sheet
// through them.
void SMFRCurveStampRecognizer::CollectStampFaces(const AFRList<int>& blendFaces,
                                                 const AFRList<int>& supportFaces,
                                                 AFRList<int>& stampFaces) {
  stampFaces.add(blendFaces);
  if (!SMFRTopFaceRecognizer::GetGlobal()) return;
  // The list grows while it is walked, so faces just added are searched in turn and a smooth run
  // is followed to its end.
  for (int i = 0; i < stampFaces.num_entry(); ++i) {
    AFRList<int> smooth;
    st::GetNeighboursAcrossClasses(stampFaces[i], 3, 4, smooth);
    for (int k = 0; k < smooth.num_entry(); ++k) {
      if (st::IsSheetFace(smooth[k])) stampFaces.add(smooth[k]);
    }
  }
  const SMFRUtil util;
  // A snapshot of what the smooth step found. The loop below adds to stampFaces and not to this
  // list, so it reaches one ring further and no more.
  AFRList<int> grown = stampFaces;
  grown.remove(blendFaces);
  for (int i = 0; i < grown.num_entry(); ++i) {
    AFRList<int> around;
    util.GetAllAdjacentFaces(MOD_FACE(grown[i]), around);
    for (int k = 0; k < around.num_entry(); ++k) {
      if (!supportFaces.find(around[k]) && st::IsSheetFace(around[k])) stampFaces.add(around[k]);
    }
  }
  for (int i = 0; i < blendFaces.num_entry(); ++i) {
    AFRList<int> around;
    util.GetAllAdjacentFaces(MOD_FACE(blendFaces[i]), around);
    for (int k = 0; k < around.num_entry(); ++k) {
      if (!supportFaces.find(around[k]) && st::IsSheetFace(around[k])) stampFaces.add(around[k]);
    }
  }
}

// When the faces form one region, everything around it must lie in one plane. A single neighbour
// passes without the plane test. For any other number of regions the result stays 1, so the test
// does not refuse stamps that fall into several pieces.
int SMFRCurveStampRecognizer::HasSingleBoundaryPlane(const AFRList<int>& faces) {
  AFRList<FRRegion*> regions;
  (void)CreateRegions(faces, regions);
  int result = 1;
  if (regions.num_entry() == 1) {
    AFRList<int>* around = regions[0]->GetNeighbourFaces();
    if (around) {
      result = around->num_entry() == 1 || SMFRUtil().AreFacesCoplanar(*around) ? 1 : 0;
      // The neighbour list is handed over by pointer and has to be freed here, separately from the
      // regions, which DeleteRegions releases on the common way out.
      delete around;
    } else {
      result = 0;
    }
  }
  DeleteRegions(regions);
  return result;
}

// ---- Records ----

int SMFRCurveStampRecognizer::CreateFromPocket(const AFRList<int>& supportFaces,
                                               const FRMcPocketFeature* pocket,
                                               SMFRFeatureData*& slot) {
  return SMFRStampMeasures::FillSlot(new SMFRCurveStampData(), pocket, supportFaces, slot);
}

// Counterpart of CreateFromPocket for the blend route: no pocket is involved, so the record is
// built from the supports and the gathered faces alone.
int SMFRCurveStampRecognizer::CreateFromFaces(const AFRList<int>& supportFaces,
                                              const AFRList<int>& stampFaces,
                                              SMFRFeatureData*& slot) {
  return st::FillStampFromFaces<SMFRCurveStampData>(supportFaces, stampFaces, slot);
}
