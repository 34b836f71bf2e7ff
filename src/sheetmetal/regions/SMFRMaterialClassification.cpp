/*
 * Works out the bend lines of flanges and rebuilds the profile sketches of the flanges and of the
 * records that carry them. ProcessSupport walks down the tree of supported features first, then
 * asks a material manager for the bend line of each flange on the current support. Three maps
 * carry the result on, from edge to flange, from flange to curve and from curve to trimmed
 * segment. The profiles have to be built before the support's sketch, which reuses their segments
 * and adds the missing ones. Segments belong to the driver, so the pointers in the maps are valid
 * only while it lives.
 */
#include "sheetmetal/regions/SMFRMaterialClassification.h"

#include "modeler/operations/MilIntersectors.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLSurface.h"
#include "param/FRSketch.h"
#include "sheetmetal/detail/MergedFaceUse.h"
#include "sheetmetal/infrastructure/SMFRFeatureData.h"
#include "sheetmetal/infrastructure/SMFRFlangeUtil.h"
#include "sheetmetal/infrastructure/SMFRRecreationInfo.h"
#include "sheetmetal/infrastructure/SMFRWallData.h"
#include "sheetmetal/regions/SMFRFeatureRecognisers.h"

namespace {

// The kernel's kind of a surface that is none of plane, cylinder, cone, sphere and torus.
constexpr int kOtherSurfaceKind = 4;

// Returns 0 when no top face is planar. For top faces 5 (curved), 7 and 9 (both planar) the result
// is 7, or 9 when last is set.
int PlanarTopFace(const SMFRFeatureData* record, bool last) {
  const AFRList<int> top = record->GetTopFaces();
  int found = 0;
  for (int i = 0; i < top.num_entry(); ++i) {
    if (!MILFace(top[i]).IsPlanar().GetValue()) continue;
    found = top[i];
    if (!last) break;
  }
  return found;
}

// The first point where the curves meet; 0 when they do not.
int FirstMeeting(const MOD_CURVE& a, const MOD_CURVE& b, FRPosition& point) {
  if (a.isNULL() || b.isNULL()) return 0;
  int count = 0;
  FRPosition* points = nullptr;
  if (!MilIntersectors().IntersectCurveWithCurve(a, b, count, points)) return 0;
  const int found = count > 0 && points ? 1 : 0;
  if (found) point = points[0];
  delete[] points;
  return found;
}

}  // namespace

// Derives the material type from the number of lateral faces of the other kind: none gives 1, one
// gives 2, four give 3. Two give 3 if they share an edge and 2 if they do not. With three, or more
// than four, it returns 0 and leaves materialType as it was; a null record also leaves it, but
// returns 1.
int SMFRMaterialTypeClassificationOnLateralFaces::Classify(SMFRFeatureData* record) {
  if (!record) return 1;
  const AFRList<int> lateral = record->GetLateralFaces();
  AFRList<int> other;
  for (int i = 0; i < lateral.num_entry(); ++i) {
    if (MOD_FACE(lateral[i]).geometry().type() == kOtherSurfaceKind) other.push(lateral[i]);
  }
  switch (other.num_entry()) {
    case 0:
      materialType = 1;
      return 1;
    case 1:
      materialType = 2;
      return 1;
    case 2:
      materialType = MOD_FACE(other[0]).find_common_coedge(MOD_FACE(other[1])).isNULL() ? 2 : 3;
      return 1;
    case 4:
      materialType = 3;
      return 1;
    default:
      return 0;
  }
}

SMFRMaterialClassificationDriver::SMFRMaterialClassificationDriver(int materialType)
    : materialType(materialType) {}

SMFRMaterialClassificationDriver::~SMFRMaterialClassificationDriver() = default;

// Handles record types 11 and 28. For other types the result is null, which callers take as a
// feature to pass over, not as an error.
std::unique_ptr<SMFRFeatureMaterialManager> SMFRMaterialClassificationDriver::CreateMaterialManager(
    SMFRFeatureData* record) const {
  if (!record) return nullptr;
  const fr::sheetmetal::FeatureRecognisers& recognisers = fr::sheetmetal::GetFeatureRecognisers();
  if (record->IsExactType(11)) {
    std::unique_ptr<SMFRFeatureMaterialManager> manager =
        recognisers.CreateEdgeFlangeMaterialManager();
    if (manager) {
      auto classification = std::make_unique<SMFRMaterialTypeClassificationOnLateralFaces>();
      // The manager owns the classification only if it accepts it. Releasing before that check
      // would leak the object on refusal, and not releasing after it would delete it twice.
      if (manager->SetClassification(classification.get())) (void)classification.release();
    }
    return manager;
  }
  if (record->IsExactType(28)) return recognisers.CreateContourFlangeMaterialManager();
  return nullptr;
}

// Works depth first: supported features that carry others are finished before the bend lines of
// this support are computed. A 0 from any level stops the whole walk.
int SMFRMaterialClassificationDriver::ProcessSupport(SMFRFeatureData* support) {
  if (!support) return 0;
  visitedSupports.add(support);
  AFRList<SMFRFeatureData*> children;
  support->GetSupportedFeatures(children);
  int result = 1;
  for (int i = 0; i < children.num_entry() && result; ++i) {
    SMFRFeatureData* child = children[i];
    if (!child) continue;
    // Met again as a supported record after being walked as a support: a cycle.
    if (visitedSupports.find(child) && seenRecords.find(child)) return 0;
    // Marked only after the test. If A carries B and B carries A, the walk goes A, B, A, and stops
    // when B turns up again, now present in both lists.
    seenRecords.add(child);
    AFRList<SMFRFeatureData*> grandChildren;
    child->GetSupportedFeatures(grandChildren);
    if (grandChildren.num_entry() > 0) result = ProcessSupport(child);
  }
  if (!result) return 0;
  EdgeToFlange edges;
  FlangeToCurve curves;
  CurveToSegment segments;
  int materialSet = 0;
  for (int i = 0; i < children.num_entry(); ++i) {
    SMFRFeatureData* child = children[i];
    std::unique_ptr<SMFRFeatureMaterialManager> manager = CreateMaterialManager(child);
    if (!manager) continue;
    MOD_CURVE bendLine;
    MOD_EDGE bendEdge;
    const int r = manager->ComputeMaterialSide(child, support, bendLine, bendEdge);
    if (r == 0) return 0;
    // One result of 2 or 3 is enough to rebuild the sketches of all flanges recorded here. With
    // results 1, 2 and 1 the three flanges are all processed; with 1, 1 and 1 none is.
    if (r == 2 || r == 3) materialSet = 1;
    edges[bendEdge.data()] = child;
    curves[child] = bendLine.data();
  }
  if (materialSet) {
    (void)BuildFlangeProfiles(support, edges, curves, segments);
    if (support->IsExactType(11) || support->IsExactType(1)) {
      (void)BuildSupportSketch(support, edges, curves, segments);
    }
  }
  return 1;
}

// Cuts curve at its first meeting with each neighbour. For the line y = 0 between x = 0 and x = 10
// the ends are (0,0) and (10,0), and the middle is (5,0). The returned segment stays the driver's,
// so callers must not delete it.
FRSketchEntity* SMFRMaterialClassificationDriver::MakeSegment(const MOD_CURVE& curve,
                                                              const MOD_CURVE& previous,
                                                              const MOD_CURVE& next) {
  FRPosition p1;
  FRPosition p2;
  // A bend line that meets no neighbour gets no segment.
  if (!FirstMeeting(curve, previous, p1) || !FirstMeeting(curve, next, p2)) return nullptr;
  FRPosition middle;
  (void)GetMidPoint(curve, p1, p2, middle);
  FRSketch scratch;
  if (!scratch.AddEntity(curve, p1, p2, middle, nullptr)) return nullptr;
  FRSketchEntity* kept = nullptr;
  const AFRList<FRSketchEntity*> entities = scratch.GetSketchEntityList();
  for (int i = 0; i < entities.num_entry(); ++i) {
    if (!entities[i]) continue;
    // Cloned because the scratch sketch ends with this method, while the segment is still needed
    // in the maps.
    ownedSegments.push_back(std::unique_ptr<FRSketchEntity>(entities[i]->Clone()));
    kept = ownedSegments.back().get();
  }
  return kept;
}

int SMFRMaterialClassificationDriver::BuildFlangeProfiles(SMFRFeatureData* support,
                                                          const EdgeToFlange& edges,
                                                          const FlangeToCurve& curves,
                                                          CurveToSegment& segments) {
  if (!support) return 0;
  const int base = PlanarTopFace(support, false);
  // Prefers the bend line of a flange on the edge to the edge's own curve, so that neighbouring
  // flanges are trimmed against each other's bend lines and their segments meet.
  const auto curveAt = [&](const MOD_EDGE& edge) {
    SMFRFeatureData* flange = nullptr;
    int line = 0;
    if (edges.Lookup(edge.data(), flange) && curves.Lookup(flange, line)) return MOD_CURVE(line);
    return edge.geometry();
  };
  auto pos = edges.GetStartPosition();
  while (pos) {
    int edgeTag = 0;
    SMFRFeatureData* flange = nullptr;
    edges.GetNextAssoc(pos, edgeTag, flange);
    int line = 0;
    if (!flange || !curves.Lookup(flange, line)) continue;
    MOD_COEDGE c = MOD_EDGE(edgeTag).coedge();
    // Previous and next must be taken round the base face, since the partner coedge belongs to the
    // loop of another face with other neighbours.
    if (!c.isNULL() && c.owner_face().data() != base) c = c.partner();
    if (c.isNULL() || c.previous().isNULL() || c.next().isNULL()) continue;
    if (FRSketchEntity* segment =
            MakeSegment(MOD_CURVE(line), curveAt(c.previous().edge()), curveAt(c.next().edge()))) {
      segments[line] = segment;
    }
  }
  (void)BuildFlangeRecreationSketches(support, edges, curves, segments);
  // Placement needs a second pass after the recreation sketches are built. It runs on a fresh
  // manager, not on the one that computed the material side.
  pos = edges.GetStartPosition();
  while (pos) {
    int edgeTag = 0;
    SMFRFeatureData* flange = nullptr;
    edges.GetNextAssoc(pos, edgeTag, flange);
    if (std::unique_ptr<SMFRFeatureMaterialManager> manager = CreateMaterialManager(flange)) {
      (void)manager->PlaceRecreationSketches(flange, support);
    }
  }
  return 1;
}

int SMFRMaterialClassificationDriver::BuildFlangeRecreationSketches(
    SMFRFeatureData* support, const EdgeToFlange& edges, const FlangeToCurve& curves,
    const CurveToSegment& segments) const {
  if (!support) return 0;
  const fr::sheetmetal::FeatureRecognisers& recognisers = fr::sheetmetal::GetFeatureRecognisers();
  auto pos = edges.GetStartPosition();
  while (pos) {
    int edgeTag = 0;
    SMFRFeatureData* flange = nullptr;
    edges.GetNextAssoc(pos, edgeTag, flange);
    if (!flange) continue;
    int line = 0;
    FRSketchEntity* segment = nullptr;
    // A flange whose line met no neighbour has no entry here, and its profile is then built with a
    // null segment.
    if (curves.Lookup(flange, line)) (void)segments.Lookup(line, segment);
    if (flange->IsExactType(11) || flange->IsExactType(28)) {
      (void)recognisers.BuildProfileSketch(support, flange, segment);
    }
  }
  return 1;
}

// The map is taken by value: segments added for plain edges serve this sketch alone and do not
// reach the caller's map, though the driver still owns them.
int SMFRMaterialClassificationDriver::BuildSupportSketch(SMFRFeatureData* support,
                                                         const EdgeToFlange& edges,
                                                         const FlangeToCurve& curves,
                                                         CurveToSegment segments) {
  if (!support) return 0;
  AFRList<int> boundary;
  (void)CollectBoundaryCurves(support, edges, curves, boundary);
  (void)AddMissingSegments(boundary, segments);
  return SetSupportSketch(support, edges, segments, boundary);
}

int SMFRMaterialClassificationDriver::CollectBoundaryCurves(SMFRFeatureData* support,
                                                            const EdgeToFlange& edges,
                                                            const FlangeToCurve& curves,
                                                            AFRList<int>& boundary) const {
  if (!support) return 0;
  const int face = PlanarTopFace(support, true);
  if (face == 0) return 1;
  const fr::sheetmetal::detail::MergedFaceUse use(face);
  if (!use.get()) return 1;
  AFRList<int> members;
  use.get()->GetConstituentFaces(members);
  // With two or more constituents the merged face is walked, so that the seams between them do not
  // count as outline.
  const int walked = members.num_entry() < 2 ? face : use.get()->GetMergedFace();
  if (walked == 0) return 1;
  MODENT_LIST outline;
  const int count = MILFace(walked).GetAllExternalEdges(outline.GetMDLEntList()).GetValue();
  if (outline.num_ents() == 0) return 1;
  MOD_EDGE edge(outline.get(0));
  for (int i = 0; i < count && !edge.isNULL(); ++i) {
    MOD_COEDGE c = edge.coedge();
    if (!c.isNULL() && c.owner_face().data() != walked) c = c.partner();
    if (c.isNULL() || c.next().isNULL()) break;
    // The walk moves on before it records, so the list starts with the edge after the first one.
    // An outline e0, e1, e2, e3 is stored as e1, e2, e3, e0. The count ends the walk after one
    // round of the closed loop.
    edge = c.next().edge();
    SMFRFeatureData* flange = nullptr;
    int line = 0;
    if (edges.Lookup(edge.data(), flange) && curves.Lookup(flange, line)) {
      boundary.add(line);
    } else {
      boundary.add(edge.geometry().data());
    }
  }
  return 1;
}

// Segments made for the flanges are kept and only the gaps are filled. The neighbours wrap around:
// with n = 4, index 0 has 3 before it and index 3 has 0 after it. Adding n keeps the remainder
// from being negative.
int SMFRMaterialClassificationDriver::AddMissingSegments(const AFRList<int>& boundary,
                                                         CurveToSegment& segments) {
  const int n = boundary.num_entry();
  for (int i = 0; i < n; ++i) {
    FRSketchEntity* held = nullptr;
    if (segments.Lookup(boundary[i], held) && held) continue;
    if (FRSketchEntity* segment =
            MakeSegment(MOD_CURVE(boundary[i]), MOD_CURVE(boundary[(i - 1 + n) % n]),
                        MOD_CURVE(boundary[(i + 1) % n]))) {
      segments[boundary[i]] = segment;
    }
  }
  return 1;
}

int SMFRMaterialClassificationDriver::SetSupportSketch(SMFRFeatureData* support,
                                                       const EdgeToFlange& edges,
                                                       const CurveToSegment& segments,
                                                       const AFRList<int>& boundary) const {
  if (!support) return 0;
  const int face = PlanarTopFace(support, true);
  FRSketch sketch;
  if (face != 0) {
    const MOD_FACE plane(face);
    sketch.SetPlane(plane.getPointOnFace(), plane.planar_normal());
  }
  const int n = boundary.num_entry();
  for (int j = 0; j < n; ++j) {
    FRSketchEntity* segment = nullptr;
    // Starting one place back undoes the shift made by CollectBoundaryCurves, so e1, e2, e3, e0 is
    // added as e0, e1, e2, e3. The sketch gets clones because the driver keeps the segments.
    if (segments.Lookup(boundary[(j - 1 + n) % n], segment) && segment) {
      (void)sketch.AddEntity(segment->Clone());
    }
  }
  if (support->IsExactType(1)) {
    auto* info = dynamic_cast<SMFRWallRecreationInfo*>(support->GetRecreationInfo());
    if (!info) return 0;
    info->SetSketch(sketch);
    return 1;
  }
  if (!support->IsExactType(11)) return 0;
  const fr::sheetmetal::FeatureRecognisers& recognisers = fr::sheetmetal::GetFeatureRecognisers();
  (void)recognisers.SetEdgeFlangeSketch(support, sketch);
  // For a support of type 11, each flange of the same type on it passes the first entity of its
  // own profile and its edge, so that the support's sketch is adjusted there. This must follow
  // SetEdgeFlangeSketch.
  auto pos = edges.GetStartPosition();
  while (pos) {
    int edgeTag = 0;
    SMFRFeatureData* flange = nullptr;
    edges.GetNextAssoc(pos, edgeTag, flange);
    if (!flange || !flange->IsExactType(11) || !flange->GetRecreationInfo()) continue;
    const FRSketch own = SMFRFlangeUtil::GetFlangeProfileSketch(flange);
    const AFRList<FRSketchEntity*> entities = own.GetSketchEntityList();
    if (entities.num_entry() == 0) continue;
    (void)recognisers.AdjustEdgeFlangeSketchAtEdge(support, entities[0], MOD_EDGE(edgeTag));
  }
  return 1;
}

// Averages the curve parameters and not the points, so the result lies on the curve. On an arc the
// average of the end points would fall on the chord instead.
int SMFRMaterialClassificationDriver::GetMidPoint(const MOD_CURVE& curve, const FRPosition& p1,
                                                  const FRPosition& p2, FRPosition& middle) const {
  double t1 = 0.0;
  double t2 = 0.0;
  (void)curve.GetParam(p1, t1);
  (void)curve.GetParam(p2, t2);
  middle = curve.eval_position(0.5 * (t1 + t2));
  return 1;
}
