/*
 * Lays a bent sheet metal body flat around one fixed face and returns the flat solid with a map
 * from original top faces to result faces. Unfold runs the steps in order: find the top faces, sew
 * them into a sheet, recognise features on it, take stamps out, fix one feature, lay the others
 * flat, thicken. Each feature gets a transform built on that of the neighbour it was reached from,
 * and each sheet face is rebuilt as a flat piece and sewn to the rest. The steps share member maps
 * of transforms, parents and flat vertex positions, which Cleanup empties at the end of a run.
 */
#include "sheetmetal/recognisers/SMFRUnfolder.h"

#include "base/geometry/FRConstants.h"
#include "base/messages/FRGuard.h"
#include "geomutil/FRCurveUtil.h"
#include "geomutil/FRMergedFace.h"
#include "kernel/fr_kernel_openings.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLVertex.h"
#include "sheetmetal/infrastructure/SMFRBendData.h"
#include "sheetmetal/infrastructure/SMFRFeatureData.h"
#include "sheetmetal/infrastructure/SMFRFlangeUtil.h"
#include "sheetmetal/infrastructure/SMFRRecogManagerData.h"
#include "sheetmetal/infrastructure/SMFRUtil.h"
#include "sheetmetal/infrastructure/SMFRWallData.h"
#include "sheetmetal/regions/SMFRTopFaceRecognizer.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>
#include <vector>

namespace {

// Thickness zero within FR_RESABS, either sign, marks a body treated as a sheet already.
// MakeSheetBody and ThickenSheet both ask here, so a body copied whole at the start is also
// copied, not thickened, at the end.
bool IsFlatThickness(double thickness) { return thickness > -FR_RESABS && thickness < FR_RESABS; }

std::vector<int> TagsOfBody(const MOD_BODY& body) {
  std::vector<int> out;
  MODENT_LIST faces;
  (void)body.all_faces(faces);
  for (int i = 0; i < faces.num_ents(); ++i) out.push_back(faces.get(i));
  return out;
}

// Each key of the first map to what the second map gives for its value, when it gives one.
void ComposeFaceMaps(const FRMap<int, int>& first, const FRMap<int, int>& second,
                     FRMap<int, int>& out) {
  // Keys whose middle value is absent from the second map drop out. With first holding 12 to 40
  // and 13 to 41, and second holding only 40 to 77, out receives 12 to 77 and nothing for 13.
  auto pos = first.GetStartPosition();
  while (pos) {
    int key = 0;
    int middle = 0;
    first.GetNextAssoc(pos, key, middle);
    int value = 0;
    if (second.Lookup(middle, value)) out.SetAt(key, value);
  }
}

}  // namespace

// The null body makes Cleanup free only what the members own, so the destructor can follow a
// finished run without deleting a result already handed out.
SMFRUnfolder::~SMFRUnfolder() {
  MOD_BODY none;
  Cleanup(none);
}

int SMFRUnfolder::GetThicknessAndTopFaces(const MOD_FACE& face, const MOD_BODY& body,
                                          double& thickness, AFRList<int>& topFaces) const {
  SMFRRecogManagerData data(body.data());
  (void)data.SetFace(face.data());
  AFRList<int> opposite;
  const int measured = data.ComputeThickness(face.data(), opposite, thickness).IsOk() ? 1 : 0;
  AFRList<int> all;
  for (const int f : TagsOfBody(body)) all.push(f);
  // A recogniser of an earlier run would answer for another body.
  const bool owned = SMFRTopFaceRecognizer::GetGlobal() == nullptr;
  SMFRTopFaceRecognizer* recogniser =
      owned && measured
          ? SMFRTopFaceRecognizer::CreateGlobal(all, face.data(), thickness, m_pairing)
          : nullptr;
  // Ends here when the thickness could not be measured, when another recogniser is already in
  // place, or when none could be created. In each case topFaces is left as it came.
  if (!recogniser) return 0;
  AFRList<int> top;
  recogniser->GetTopFaces(top);
  topFaces.push(top);
  // The recogniser is global, and the test above refuses to work while one exists. Left in place,
  // it would make the next call return 0.
  SMFRTopFaceRecognizer::DeleteGlobal();
  return measured;
}

// Makes one sheet per top face and sews them into a single body. The caller receives either one
// body that it owns or, with return value 0, nothing at all.
int SMFRUnfolder::MakeSheetFromTopFaces(const AFRList<int>& topFaces, MOD_BODY& sheet) const {
  MODENT_LIST sheets;
  for (int i = 0; i < topFaces.num_entry(); ++i) {
    const MOD_BODY one = MOD_FACE(topFaces[i]).make_sheet();
    if (!one.isNULL()) sheets.push(one.data());
  }
  // A single sheet needs no sewing and is handed over as it is.
  if (sheets.num_ents() == 1) {
    sheet = MOD_BODY(sheets.get(0));
    return 1;
  }
  MOD_BODY sewn;
  if (sheets.num_ents() > 1 && MIL_MODELER::mil_modeler.StitchBodies(sheets, sewn, 0) &&
      !sewn.isNULL()) {
    sheet = sewn;
    return 1;
  }
  // Nothing was handed over, so the separate sheets are deleted here; no one else holds their
  // tags.
  for (int i = 0; i < sheets.num_ents(); ++i) (void)MOD_BODY(sheets.get(i)).delete_body();
  return 0;
}

// Pairs faces of two bodies that lie in the same place, by comparing bounding boxes. The map runs
// from the body's face to the listed face. Each listed face is used at most once, so if faces 5
// and 6 share a box and the body has 21 and 22 with that same box, 21 goes to 5 and 22 to 6 and
// neither is matched twice.
void SMFRUnfolder::MatchFacesByBox(const AFRList<int>& faces, const MOD_BODY& body,
                                   FRMap<int, int>& map) const {
  AFRList<int> matched;
  for (const int face : TagsOfBody(body)) {
    const FRBox box = MILFace(face).GetBox().GetValue();
    for (int i = 0; i < faces.num_entry(); ++i) {
      if (matched.find(faces[i])) continue;
      if (MILFace(faces[i]).GetBox().GetValue() == box) {
        map.SetAt(face, faces[i]);
        matched.push(faces[i]);
        break;
      }
    }
  }
}

// Swapping is lossless only when the values are distinct, as MatchFacesByBox makes them; with a
// repeated value the key visited last would win.
void SMFRUnfolder::InvertFaceMap(const FRMap<int, int>& map, FRMap<int, int>& out) const {
  auto pos = map.GetStartPosition();
  while (pos) {
    int key = 0;
    int value = 0;
    map.GetNextAssoc(pos, key, value);
    out.SetAt(value, key);
  }
}

int SMFRUnfolder::MakeSheetBody(const MOD_BODY& body, const AFRList<int>& topFaces,
                                double thickness, MOD_BODY& sheet) {
  if (IsFlatThickness(thickness)) {
    sheet = body.copy();
  } else {
    (void)MakeSheetFromTopFaces(topFaces, sheet);
  }
  // With no sheet the face maps stay empty and the return value is still 1. Unfold notices through
  // its lookup of the fixed face in m_topToSheetFace, which then finds nothing.
  if (sheet.isNULL()) return 1;
  MatchFacesByBox(topFaces, sheet, m_sheetToTopFace);
  InvertFaceMap(m_sheetToTopFace, m_topToSheetFace);
  return 1;
}

int SMFRUnfolder::RecognizeSheetFeatures(const MOD_FACE& sheetFace, const MOD_BODY& sheet,
                                         double thickness, AFRList<SMFRFeatureData*>& records) {
  // The manager is kept in a member because the feature records it gives out are used by all later
  // steps of the run. It must not go before they are done; Cleanup deletes it.
  delete m_manager;
  m_manager = new SMFRRecogManagerData(sheet.data());
  (void)m_manager->SetFace(sheetFace.data());
  (void)m_manager->SetRecognitionValue(thickness);
  (void)m_manager->SetOption(6, 0, AFRList<int>());
  (void)m_manager->RecognizeFeatures();
  (void)m_manager->GetFeatureDataList(records);
  return records.num_entry() > 0 ? 1 : 0;
}

// Sets the plane that everything is laid into: a point on the fixed face and the normal there.
// Must run before ComputeTransforms and BuildFlatSheet, which project onto this plane and start
// from m_fixedFeature.
int SMFRUnfolder::SetFixedFace(const MOD_FACE& face, const AFRList<SMFRFeatureData*>& records) {
  m_fixedFace = face;
  m_fixedPoint = face.getPointOnFace();
  m_fixedNormal = face.normal(m_fixedPoint);
  AFRList<SMFRFeatureData*> own;
  SMFRUtil().GetFeaturesOfFace(face, own);
  for (int i = 0; i < own.num_entry(); ++i) {
    // A face can belong to features that are not in the list being unfolded, such as stamps
    // already taken out, so the first owner that is in the list is chosen.
    if (records.find(own[i])) {
      m_fixedFeature = own[i];
      break;
    }
  }
  if (!m_fixedFeature) return 0;
  AFRList<int> vertices;
  GetVerticesOfFaces(m_fixedFeature->GetAllFaces(), vertices);
  for (int i = 0; i < vertices.num_entry(); ++i) {
    FRPosition* old = nullptr;
    // The fixed feature does not move: its vertices enter the table at their present positions.
    // Neighbours that share these vertices then find them already placed and join the fixed part
    // exactly.
    if (m_flatPositions.Lookup(vertices[i], old)) continue;
    m_flatPositions.SetAt(vertices[i], new FRPosition(MOD_VERTEX(vertices[i]).get_point()));
  }
  return 1;
}

void SMFRUnfolder::GetVerticesOfFaces(const AFRList<int>& faces, AFRList<int>& vertices) const {
  for (int i = 0; i < faces.num_entry(); ++i) {
    MODENT_LIST list;
    (void)MOD_FACE(faces[i]).all_vertices(list);
    for (int v = 0; v < list.num_ents(); ++v) {
      // Tag 0 is left out because it stands for "no vertex" in the loop steps further down.
      if (list.get(v)) vertices.add(list.get(v));
    }
  }
}

void SMFRUnfolder::GetEdgesOfFaces(const AFRList<int>& faces, AFRList<int>& edges) const {
  for (int i = 0; i < faces.num_entry(); ++i) {
    MODENT_LIST list;
    (void)MOD_FACE(faces[i]).all_edges(list);
    for (int e = 0; e < list.num_ents(); ++e) edges.add(list.get(e));
  }
}

// Searches breadth first from the record through features already processed and returns the
// direction of the first wall it meets. For a bend next to another bend the search passes through
// that bend to the wall behind it. Without a wall in reach it returns a default vector.
FRVector SMFRUnfolder::GetNearestWallDirection(SMFRFeatureData* record,
                                               const AFRList<SMFRFeatureData*>& processed) const {
  AFRList<SMFRFeatureData*> queue;
  queue.push(record);
  const SMFRUtil util;
  for (int i = 0; i < queue.num_entry(); ++i) {
    AFRList<SMFRFeatureData*> around;
    (void)util.GetAdjacentFeatures(queue[i], processed, around);
    for (int j = 0; j < around.num_entry(); ++j) {
      // A feature already queued is not visited again, which ends the search even when features
      // are joined in a ring.
      if (!around[j] || queue.find(around[j])) continue;
      if (around[j]->IsTypeOf(1)) {
        return FRVector(static_cast<const SMFRWallData*>(around[j])->GetWallDirection());
      }
      queue.push(around[j]);
    }
  }
  return FRVector();
}

// Places vertices by the feature's transform and then drops them onto the fixed plane. The
// projection takes out whatever height is left, so that all corners of the flat pattern share one
// plane.
void SMFRUnfolder::FlattenVertices(const AFRList<int>& vertices, const FRTransf& transform) {
  for (int i = 0; i < vertices.num_entry(); ++i) {
    FRPosition* old = nullptr;
    // The first placement of a vertex stands. One shared by two features keeps the position given
    // by the feature processed earlier, so the flat pieces on both sides use the same corner and
    // can be sewn.
    if (m_flatPositions.Lookup(vertices[i], old)) continue;
    FRPosition p = MOD_VERTEX(vertices[i]).get_point();
    p *= transform;
    m_flatPositions.SetAt(vertices[i],
                          new FRPosition(p.project_on_plane(m_fixedPoint, m_fixedNormal)));
  }
}

// Walks outwards from the fixed feature, breadth first, giving each reached feature a transform
// and a parent. The list processed is both the queue and the record of what was visited. Features
// that cannot be reached get neither entry, and BuildFlatSheet fails on their faces.
void SMFRUnfolder::ComputeTransforms(SMFRFeatureData* fixed,
                                     const AFRList<SMFRFeatureData*>& records, double thickness) {
  AFRList<SMFRFeatureData*> processed;
  processed.push(fixed);
  // The fixed feature gets the identity and no entry in m_parents, which is how the start of the
  // walk differs from the rest.
  m_transforms.SetAt(fixed, new FRTransf());
  const SMFRUtil util;
  for (int i = 0; i < processed.num_entry(); ++i) {
    SMFRFeatureData* d = processed[i];
    AFRList<SMFRFeatureData*> around;
    (void)util.GetAdjacentFeatures(d, records, around);
    for (int j = 0; j < around.num_entry(); ++j) {
      SMFRFeatureData* g = around[j];
      if (!g || processed.find(g)) continue;
      FRTransf* parent = nullptr;
      if (!m_transforms.Lookup(d, parent) || !parent) return;
      const FRVector w = GetNearestWallDirection(g, processed);
      const FRTransf own = g->ComputeTransform(w, d, &thickness);
      // Products apply from left to right: the feature is first unbent relative to its parent,
      // then carried along by everything already done to the parent. Swapping the factors would
      // turn it about an axis that has not been moved yet.
      FRTransf t = own * (*parent);
      const AFRList<int> faces = g->GetAllFaces();
      if (faces.num_entry() > 0) {
        const FRPosition sample = MOD_FACE(faces[0]).getPointOnFace();
        FRPosition image = sample;
        image *= t;
        const FRPosition onPlane = image.project_on_plane(m_fixedPoint, m_fixedNormal);
        // Corrects what height remains: one sample point is moved by the transform, and the shift
        // that brings its image onto the fixed plane is applied last. If the image lies 0.2 above
        // the plane, the whole feature moves down 0.2 along the normal.
        t = t * GetTranslateTransf(onPlane - image);
      }
      // Transform and parent are stored before the feature becomes a source for its own
      // neighbours, since the lookup at the top of the loop ends the whole walk when a transform
      // is absent.
      m_transforms.SetAt(g, new FRTransf(t));
      m_parents.SetAt(g, d);
      processed.push(g);
      AFRList<int> vertices;
      GetVerticesOfFaces(faces, vertices);
      FlattenVertices(vertices, t);
    }
  }
}

// True for a circular edge with a planar face on at least one side. Such an edge lies between a
// flat part and something else, or bounds a hole in a flat part, and keeps its radius when laid
// flat.
int SMFRUnfolder::IsCarriedOver(const MOD_EDGE& edge) const {
  MOD_FACE first;
  MOD_FACE second;
  edge.adjacent_faces(first, second);
  const bool planarSide = (!first.isNULL() && MILFace(first.data()).IsPlanar().GetValue()) ||
                          (!second.isNULL() && MILFace(second.data()).IsPlanar().GetValue());
  return planarSide && edge.analytic_type() == mil_curve_circle ? 1 : 0;
}

namespace {

using FlatStep = SMFRUnfolder::FlatStep;

// The coedges' steps (vertex to vertex, in the coedge's direction) chained into closed loops;
// false when they do not close.
bool ChainLoops(const MODENT_LIST& coedges, std::vector<std::vector<FlatStep>>& loops) {
  std::vector<FlatStep> steps;
  for (int i = 0; i < coedges.num_ents(); ++i) {
    const MOD_COEDGE coedge(coedges.get(i));
    const MOD_EDGE edge = coedge.edge();
    int a = edge.start_vertex().data();
    int b = edge.end_vertex().data();
    // A coedge that runs against its edge is walked from the edge's end to its start, so the steps
    // of one loop all follow the same direction.
    if (!coedge.sense()) std::swap(a, b);
    // A closed edge without a vertex is a loop of its own.
    if (a == 0 && b == 0) {
      loops.push_back({{0, 0, edge.data()}});
      continue;
    }
    // An edge with a vertex at only one end cannot be chained.
    if (a == 0 || b == 0) return false;
    steps.push_back({a, b, edge.data()});
  }
  std::vector<bool> used(steps.size(), false);
  for (size_t first = 0; first < steps.size(); ++first) {
    if (used[first]) continue;
    std::vector<FlatStep> loop{steps[first]};
    used[first] = true;
    // Takes the next unused step that begins where the loop now ends, until it returns to its
    // start. Steps 1 to 2, 3 to 1 and 2 to 3 come out as 1, 2, 3 and back to 1. A closed edge with
    // one vertex has equal ends and forms a loop at once.
    while (loop.back().to != loop.front().from) {
      bool found = false;
      for (size_t k = 0; k < steps.size() && !found; ++k) {
        if (!used[k] && steps[k].from == loop.back().to) {
          loop.push_back(steps[k]);
          used[k] = true;
          found = true;
        }
      }
      if (!found) return false;
    }
    loops.push_back(loop);
  }
  return true;
}

}  // namespace

// Turns one loop into a flat sheet body. The four arrays run level: entry i holds the start point
// of a segment, its kind, and its radius and centre, and the segment ends at the next point.
// Corners come from m_flatPositions, so ComputeTransforms must have run; a corner not placed there
// gives a null body.
MOD_BODY SMFRUnfolder::BuildFlatLoop(const std::vector<FlatStep>& loop,
                                     const FRTransf& transform) const {
  std::vector<FRPosition> points;
  std::vector<mil_curve_type> kinds;
  std::vector<double> radii;
  std::vector<FRPosition> centres;
  for (const FlatStep& step : loop) {
    const MOD_EDGE edge(step.edge);
    FRPosition centre;
    FRVector axis;
    double radius = 0.0;
    // Arcs of a flat face keep their shape; the edges of a bend become straight.
    const bool arc =
        IsCarriedOver(edge) && edge.geometry().getCircleParams(centre, axis, radius) != 0;
    if (arc) {
      // The centre takes the same path as the vertices, transform and then projection, so the arc
      // still fits its end points.
      centre *= transform;
      centre = centre.project_on_plane(m_fixedPoint, m_fixedNormal);
    }
    FRPosition* at = nullptr;
    FRPosition ringStart;
    if (step.from == 0 && step.to == 0) {
      // A ring has no vertex to place: any point of the flat circle starts it.
      if (!arc || loop.size() != 1) return MOD_BODY();
      FRVector across;
      FRVector unused;
      SMFRFlangeUtil::GetPerpendicularDirections(FRVector(m_fixedNormal), across, unused);
      if (across.len() < FR_RESABS) return MOD_BODY();
      // The direction is scaled to the radius because its length is not assumed to be one. A
      // radius of 5 about (10, 0) with the direction along x starts the ring at (15, 0).
      ringStart = centre + across * (radius / across.len());
      at = &ringStart;
    } else if (!m_flatPositions.Lookup(step.from, at) || !at) {
      return MOD_BODY();
    }
    points.push_back(*at);
    kinds.push_back(arc ? mil_curve_circle : mil_curve_line);
    radii.push_back(radius);
    centres.push_back(centre);
    if (step.from == step.to) {
      // A whole circle: two halves through the point opposite.
      if (!arc) return MOD_BODY();
      // Mirrors the start through the centre: a start at (15, 0) about (10, 0) gives (5, 0). With
      // the point added before, the circle becomes two arcs, each with distinct ends.
      points.push_back(centre + (centre - *at));
      kinds.push_back(mil_curve_circle);
      radii.push_back(radius);
      centres.push_back(centre);
    }
  }
  if (points.size() < 2) return MOD_BODY();
  return MIL_MODELER::mil_modeler.CreateSheetBody(static_cast<int>(points.size()), points.data(),
                                                  m_fixedNormal, kinds.data(), radii.data(),
                                                  centres.data());
}

namespace {

// The flat sheet with every opening cut out of it; null, with everything deleted, when one
// cannot be made. Openings inside the face and clear of one another only add loops to it;
// others are subtracted.
MOD_BODY CutOpenings(MOD_BODY flat, const std::vector<MOD_BODY>& openings) {
  std::vector<PK_BODY_t> tags;
  for (const MOD_BODY& opening : openings) {
    if (!opening.isNULL()) tags.push_back(opening.data());
  }
  // The single kernel call is tried only if every opening could be built. One null opening makes
  // the counts differ, and the loop below then turns the result null and clears up.
  if (!flat.isNULL() && !tags.empty() && tags.size() == openings.size() &&
      FR_KERNEL_SHEET_cut_openings(flat.data(), static_cast<int>(tags.size()), tags.data()) ==
          PK_ERROR_no_errors) {
    for (MOD_BODY opening : openings) (void)opening.delete_body();
    // As after a subtraction: edges of one curve that meet are made one.
    (void)flat.removeRedundantTopology();
    return flat;
  }
  size_t i = 0;
  for (; i < openings.size() && !flat.isNULL(); ++i) {
    MOD_BODY hole = openings[i];
    MODENT_LIST results;
    // Subtraction must leave exactly one body. An opening that cuts the sheet into pieces or
    // removes all of it counts as a failure.
    if (hole.isNULL() || !flat.subtract(hole, results) || results.num_ents() != 1) {
      // The tags are compared with that of flat before deleting, so that no body is deleted twice;
      // flat itself goes last.
      if (!hole.isNULL() && hole.data() != flat.data()) (void)hole.delete_body();
      for (int r = 0; r < results.num_ents(); ++r) {
        if (results.get(r) != flat.data()) (void)MOD_BODY(results.get(r)).delete_body();
      }
      (void)flat.delete_body();
      flat = MOD_BODY();
    } else {
      flat = MOD_BODY(results.get(0));
    }
  }
  // After a failure i already stands past the opening that failed, so only the untried ones remain
  // to be deleted. With four openings and a failure at index 1, these are 2 and 3. If flat was
  // null from the start, i is 0 and all of them go.
  for (size_t k = flat.isNULL() ? i : openings.size(); k < openings.size(); ++k) {
    if (!openings[k].isNULL()) (void)MOD_BODY(openings[k]).delete_body();
  }
  return flat;
}

}  // namespace

// Rebuilds one sheet face in the fixed plane: the outer loop becomes a sheet and the inner loops
// are cut out of it. A face without exactly one outer loop, or with a loop that does not close,
// gives a null body.
MOD_BODY SMFRUnfolder::BuildFlatFace(const MOD_FACE& face, const FRTransf& transform) const {
  MODENT_LIST outer;
  MODENT_LIST inner;
  face.all_coedges(&outer, &inner);
  std::vector<std::vector<FlatStep>> outerLoops;
  std::vector<std::vector<FlatStep>> innerLoops;
  if (!ChainLoops(outer, outerLoops) || outerLoops.size() != 1 || !ChainLoops(inner, innerLoops))
    return MOD_BODY();
  MOD_BODY flat = BuildFlatLoop(outerLoops[0], transform);
  if (flat.isNULL()) return flat;
  // Openings are cut out of the flat face.
  std::vector<MOD_BODY> holes;
  BendUnroll unroll;
  // The unroll data is worked out only when there are openings, as the outline needs just the flat
  // corners. Where it cannot be had, the openings are laid flat by the feature's transform like
  // those of a wall.
  const bool rolled = !innerLoops.empty() && GetBendUnroll(face, unroll);
  for (const auto& loop : innerLoops) {
    holes.push_back(rolled ? BuildUnrolledLoop(loop, unroll) : BuildFlatLoop(loop, transform));
  }
  return CutOpenings(flat, holes);
}

// Collects what is needed to roll a cylindrical bend face out: its axis, the line where it meets
// its parent, that line's flat position, the sense of turn and the neutral radius. Reads
// m_parents, m_flatPositions and m_thickness, so it is valid only after ComputeTransforms.
bool SMFRUnfolder::GetBendUnroll(const MOD_FACE& face, BendUnroll& unroll) const {
  AFRList<SMFRFeatureData*> owners;
  const SMFRUtil util;
  util.GetFeaturesOfFace(face, owners);
  const SMFRCylindricalBendData* bend = nullptr;
  SMFRFeatureData* parent = nullptr;
  for (int i = 0; i < owners.num_entry() && !bend; ++i) {
    if (owners[i] && owners[i]->IsTypeOf(4) && m_parents.Lookup(owners[i], parent) && parent) {
      bend = static_cast<const SMFRCylindricalBendData*>(owners[i]);
    }
  }
  double radius = 0.0;
  double halfAngle = 0.0;
  // A cylinder is accepted here as a cone whose half angle is zero within tolerance; a true cone
  // is refused, because its radius changes along the axis.
  if (!bend || face.analytic_type() != mil_surf_cone ||
      !face.get_analytic_cyl_params(unroll.centre, radius, halfAngle, unroll.axis) ||
      std::fabs(halfAngle) > FR_KERN_RESABS) {
    return false;
  }
  // The start line: an edge the face shares with the parent, both ends already flat.
  AFRList<int> own;
  own.push(face.data());
  AFRList<int> coedges;
  util.GetCommonCoedgesOfFaceSets(own, parent->GetAllFaces(), coedges);
  FRPosition* flat0 = nullptr;
  FRPosition* flat1 = nullptr;
  MOD_VERTEX v0;
  MOD_VERTEX v1;
  for (int i = 0; i < coedges.num_entry() && !flat1; ++i) {
    const MOD_EDGE edge = MOD_COEDGE(coedges[i]).edge();
    v0 = edge.start_vertex();
    v1 = edge.end_vertex();
    if (edge.analytic_type() != mil_curve_line || v0.isNULL() || v1.isNULL() ||
        !m_flatPositions.Lookup(v0.data(), flat0) || !flat0 ||
        !m_flatPositions.Lookup(v1.data(), flat1)) {
      // A null flat1 keeps the loop going. It stops only with both ends placed, so v0, v1, flat0
      // and flat1 then belong to the same edge.
      flat1 = nullptr;
    }
  }
  if (!flat1) return false;
  unroll.start = v0.get_point();
  unroll.flatStart = *flat0;
  const FRVector along = v1.get_point() - unroll.start;
  const FRVector flatAlong = *flat1 - *flat0;
  if (along.len() < FR_RESABS || flatAlong.len() < FR_RESABS) return false;
  unroll.along = along * (1.0 / along.len());
  unroll.flatAlong = flatAlong * (1.0 / flatAlong.len());
  const FRVector offAxis = unroll.start - unroll.centre;
  // Between vectors % is the dot product and * the cross product. Taking away the part along the
  // axis leaves the direction straight out from it: (3, 0, 7) about the z axis gives (3, 0, 0).
  const FRVector radial = offAxis - (offAxis % FRVector(unroll.axis)) * FRVector(unroll.axis);
  if (radial.len() < FR_RESABS) return false;
  unroll.startRadial = radial * (1.0 / radial.len());
  // The sense of the turn and of the flat direction across: from the face's vertex lying
  // flat farthest from the start line.
  const FRVector across = FRVector(m_fixedNormal) * unroll.flatAlong;
  if (across.len() < FR_RESABS) return false;
  unroll.flatAcross = across * (1.0 / across.len());
  MODENT_LIST vertices;
  (void)face.all_vertices(vertices);
  double farthest = 0.0;
  for (int i = 0; i < vertices.num_ents(); ++i) {
    FRPosition* flat = nullptr;
    if (!m_flatPositions.Lookup(vertices.get(i), flat) || !flat) continue;
    const double off = (*flat - unroll.flatStart) % unroll.flatAcross;
    // Only a vertex farther out than the best so far is considered, on either side, as the one
    // farthest from the start line shows the side and the turn most clearly.
    if (std::fabs(off) <= std::fabs(farthest)) continue;
    const FRVector to = MOD_VERTEX(vertices.get(i)).get_point() - unroll.centre;
    const double turn = (FRVector(unroll.startRadial) * to) % FRVector(unroll.axis);
    // Nearly zero means the vertex lies on the start direction or exactly opposite it, where the
    // sign says nothing about the turn.
    if (std::fabs(turn) < FR_RESABS * FR_RESABS) continue;
    farthest = off;
    unroll.turn = turn > 0.0 ? 1.0 : -1.0;
  }
  if (std::fabs(farthest) < FR_RESABS) return false;
  // Flips the direction so that it points from the start line into the unrolled bend. UnrollPoint
  // can then use distances that grow from zero.
  if (farthest < 0.0) unroll.flatAcross = unroll.flatAcross * -1.0;
  // The neutral radius, not the face's own, sets the unrolled length, because that is the layer
  // whose length bending leaves unchanged.
  unroll.neutralRadius = bend->GetNeutralRadius(m_thickness);
  return unroll.neutralRadius > FR_RESABS;
}

// Maps a point on the bend to the flat plane: distance along the start line stays, and the angle
// from the start line times the neutral radius becomes the distance across. A quarter turn at
// neutral radius 10 lands 15.708 from the line. The point's own distance from the axis does not
// enter.
FRPosition SMFRUnfolder::UnrollPoint(const BendUnroll& unroll, const FRPosition& point) const {
  const FRVector axis(unroll.axis);
  const FRVector offAxis = point - unroll.centre;
  const FRVector radial = offAxis - (offAxis % axis) * axis;
  double angle =
      std::atan2(unroll.turn * ((unroll.startRadial * radial) % axis), unroll.startRadial % radial);
  // A bend turning past a half turn: its far part comes round the other way.
  if (angle < -FR_RESABS) angle += 2.0 * FR_PI;
  const double length = (point - unroll.start) % unroll.along;
  return unroll.flatStart + unroll.flatAlong * length +
         unroll.flatAcross * (angle * unroll.neutralRadius);
}

// Samples each edge of an opening on the bend, unrolls the samples and joins them by straight
// lines. This follows curves that are no longer circles once unrolled, which the arcs of
// BuildFlatLoop could not.
MOD_BODY SMFRUnfolder::BuildUnrolledLoop(const std::vector<FlatStep>& loop,
                                         const BendUnroll& unroll) const {
  // Enough samples that the flat outline strays from the unrolled curve by a small fraction
  // of a percent of its size.
  constexpr int kSamples = 96;
  // The samples are shared among the edges, with at least 8 each: 4 edges get 24 apiece, while 20
  // edges get 8 rather than 4.
  const int perEdge = std::max(8, kSamples / static_cast<int>(loop.size()));
  std::vector<FRPosition> points;
  for (const FlatStep& step : loop) {
    const MILEdge edge(step.edge);
    double t0 = 0.0;
    double t1 = 0.0;
    if (!edge.GetStartEndParamsPos(&t0, &t1, nullptr, nullptr).GetValue()) return MOD_BODY();
    // The step runs from its from-vertex: against the edge when that is the edge's end.
    const bool reversed = step.from != 0 && step.from == MOD_EDGE(step.edge).end_vertex().data() &&
                          step.from != step.to;
    if (reversed) std::swap(t0, t1);
    // The end of the edge is not sampled, since the next step begins there; adding it would put
    // the same point in twice.
    for (int k = 0; k < perEdge; ++k) {
      FRPosition p;
      if (!edge.GetParamInfo(t0 + (t1 - t0) * k / perEdge, &p, nullptr).GetValue()) {
        return MOD_BODY();
      }
      points.push_back(UnrollPoint(unroll, p));
    }
  }
  if (points.size() < 3) return MOD_BODY();
  const std::vector<mil_curve_type> kinds(points.size(), mil_curve_line);
  std::vector<double> radii(points.size(), 0.0);
  const std::vector<FRPosition> centres(points.size());
  return MIL_MODELER::mil_modeler.CreateSheetBody(static_cast<int>(points.size()), points.data(),
                                                  m_fixedNormal, kinds.data(), radii.data(),
                                                  centres.data());
}

// Notes where a stamp meets the rest of the sheet, as loops pressed into the plane of a flat
// neighbour, so that BuildStampPatches can later close the place with flat material. Works on the
// bent sheet and must run while the stamp's faces are still there.
bool SMFRUnfolder::RecordStampOutline(const AFRList<int>& stampFaces,
                                      const AFRList<SMFRFeatureData*>& records,
                                      const AFRList<int>& allStampFaces) {
  MODENT_LIST boundary;
  SMFRFeatureData* support = nullptr;
  MOD_FACE supportFace;
  for (int f = 0; f < stampFaces.num_entry(); ++f) {
    MODENT_LIST coedges;
    MODENT_LIST inner;
    MOD_FACE(stampFaces[f]).all_coedges(&coedges, &inner);
    coedges.push(inner);
    for (int i = 0; i < coedges.num_ents(); ++i) {
      const MOD_COEDGE coedge(coedges.get(i));
      const MOD_FACE across = coedge.owner_face_partner();
      // Edges shared with any stamp's face, this one's or another's, are inside the stamped area
      // and not part of the outline. Open edges, with no face across, do count.
      if (!across.isNULL() && allStampFaces.find(across.data())) continue;
      boundary.add(coedge.data());
      // The first planar face across that belongs to a remaining feature gives the plane, and its
      // feature becomes the support whose transform later carries the patch.
      if (support || across.isNULL() || !MILFace(across.data()).IsPlanar().GetValue()) continue;
      AFRList<SMFRFeatureData*> owners;
      SMFRUtil().GetFeaturesOfFace(across, owners);
      for (int k = 0; k < owners.num_entry() && !support; ++k) {
        if (records.find(owners[k])) {
          support = owners[k];
          supportFace = across;
        }
      }
    }
  }
  std::vector<std::vector<FlatStep>> loops;
  if (!support || !ChainLoops(boundary, loops) || loops.empty()) return false;
  const FRPosition origin = supportFace.getPointOnFace();
  const FRUnitVector normal = supportFace.normal(origin);
  StampOutline outline;
  outline.support = support;
  double widest = -1.0;
  for (const auto& steps : loops) {
    PlaneLoop loop;
    for (const FlatStep& step : steps) {
      const MOD_EDGE edge(step.edge);
      FRPosition centre;
      FRVector axis;
      double radius = 0.0;
      // A circle square to the plane keeps its shape when pressed into it.
      const bool arc = edge.analytic_type() == mil_curve_circle &&
                       edge.geometry().getCircleParams(centre, axis, radius) != 0 &&
                       std::fabs(std::fabs(axis % FRVector(normal)) - axis.len()) < 1e-9;
      if (arc) centre = centre.project_on_plane(origin, normal);
      FRPosition at;
      if (step.from == 0) {
        FRVector across;
        FRVector unused;
        SMFRFlangeUtil::GetPerpendicularDirections(FRVector(normal), across, unused);
        if (!arc || steps.size() != 1 || across.len() < FR_RESABS) return false;
        at = centre + across * (radius / across.len());
      } else {
        // Corners are stored as positions rather than vertex tags, because the faces they come
        // from are about to be deleted.
        at = MOD_VERTEX(step.from).get_point().project_on_plane(origin, normal);
      }
      loop.points.push_back(at);
      loop.arcs.push_back(arc ? 1 : 0);
      loop.radii.push_back(radius);
      loop.centres.push_back(centre);
      // Holds for a closed edge with one vertex and for one with none. Both become two halves,
      // which only a circle allows.
      if (step.from == step.to) {
        if (!arc) return false;
        loop.points.push_back(centre + (centre - at));
        loop.arcs.push_back(1);
        loop.radii.push_back(radius);
        loop.centres.push_back(centre);
      }
    }
    FRBox box;
    for (size_t i = 0; i < loop.points.size(); ++i) {
      if (i == 0) {
        box = FRBox(loop.points[0], loop.points[0]);
      } else {
        box |= FRBox(loop.points[i], loop.points[i]);
      }
    }
    const double wide = FRVector(box.high() - box.low()).len();
    // The loop with the longest box diagonal is put in front, because the first is later taken as
    // the outer boundary and the others as openings. Diagonals 3, 10 and 5 end up in the order 10,
    // 3, 5.
    if (wide > widest) {
      widest = wide;
      outline.loops.insert(outline.loops.begin(), loop);
    } else {
      outline.loops.push_back(loop);
    }
  }
  m_stampOutlines.push_back(outline);
  return true;
}

// Takes the features of type 7 out of the list and deletes their faces from the sheet, after
// noting their outlines. Runs before SetFixedFace, so a stamp is never chosen as the fixed
// feature. A list without stamps is a success with nothing changed.
int SMFRUnfolder::RemoveStamps(const MOD_BODY& sheet, AFRList<SMFRFeatureData*>& records) {
  m_stampOutlines.clear();
  AFRList<int> onSheet;
  for (const int f : TagsOfBody(sheet)) onSheet.push(f);
  AFRList<SMFRFeatureData*> stamps;
  AFRList<int> stampFaces;
  for (int i = 0; i < records.num_entry(); ++i) {
    if (!records[i] || !records[i]->IsTypeOf(7)) continue;
    stamps.push(records[i]);
    // A record may list faces that are not on this sheet; only those that are may be handed to the
    // deletion.
    stampFaces.add(SMFRUtil().GetFacesInList(records[i]->GetAllFaces(), onSheet));
  }
  if (stamps.num_entry() == 0) return 1;
  AFRList<SMFRFeatureData*> others = records;
  // The outlines look for their support in this shorter list, so one stamp cannot be the support
  // of another.
  others.remove(stamps);
  // A stamp without an outline leaves its place open in the flat pattern.
  for (int i = 0; i < stamps.num_entry(); ++i) {
    (void)RecordStampOutline(SMFRUtil().GetFacesInList(stamps[i]->GetAllFaces(), onSheet), others,
                             stampFaces);
  }
  MODENT_LIST faces;
  for (int f = 0; f < stampFaces.num_entry(); ++f) faces.add(stampFaces[f]);
  if (!sheet.delete_faces_from_sheet(faces)) {
    // The stamps are still on the sheet, so their outlines must not be used for patches. The
    // caller's records also stay as they were.
    m_stampOutlines.clear();
    return 0;
  }
  records = others;
  return 1;
}

// Does for a recorded outline what BuildFlatLoop does for a loop of live edges. Points and centres
// take the support's transform and the projection, so the patch lands in the gap left in its
// support.
MOD_BODY SMFRUnfolder::BuildPlaneLoop(const PlaneLoop& loop, const FRTransf& transform) const {
  std::vector<FRPosition> points;
  std::vector<FRPosition> centres;
  std::vector<mil_curve_type> kinds;
  for (size_t i = 0; i < loop.points.size(); ++i) {
    FRPosition p = loop.points[i];
    p *= transform;
    points.push_back(p.project_on_plane(m_fixedPoint, m_fixedNormal));
    FRPosition c = loop.centres[i];
    c *= transform;
    centres.push_back(c.project_on_plane(m_fixedPoint, m_fixedNormal));
    kinds.push_back(loop.arcs[i] ? mil_curve_circle : mil_curve_line);
  }
  if (points.size() < 2) return MOD_BODY();
  std::vector<double> radii = loop.radii;
  return MIL_MODELER::mil_modeler.CreateSheetBody(static_cast<int>(points.size()), points.data(),
                                                  m_fixedNormal, kinds.data(), radii.data(),
                                                  centres.data());
}

// Adds one patch per stamp to the pieces. A stamp that cannot be closed is passed over and the
// others are still built; the return value is false if any was passed over. Patches added belong
// to the list, as the other pieces do.
bool SMFRUnfolder::BuildStampPatches(MODENT_LIST& pieces) const {
  bool all = true;
  for (const StampOutline& outline : m_stampOutlines) {
    FRTransf* transform = nullptr;
    if (outline.loops.empty() || !m_transforms.Lookup(outline.support, transform) || !transform) {
      all = false;
      continue;
    }
    MOD_BODY patch = BuildPlaneLoop(outline.loops[0], *transform);
    if (patch.isNULL()) {
      all = false;
      continue;
    }
    std::vector<MOD_BODY> openings;
    for (size_t i = 1; i < outline.loops.size(); ++i)
      openings.push_back(BuildPlaneLoop(outline.loops[i], *transform));
    patch = CutOpenings(patch, openings);
    if (patch.isNULL()) {
      all = false;
      continue;
    }
    pieces.push(patch.data());
  }
  return all;
}

// Builds a flat piece for each sheet face, sews them together and redirects m_topToSheetFace to
// the faces of the sewn body. On a failure the pieces made so far are deleted and the given sheet
// is left alone.
int SMFRUnfolder::BuildFlatSheet(const AFRList<SMFRFeatureData*>& records, const MOD_BODY& sheet,
                                 MOD_BODY& flat) {
  MODENT_LIST pieces;
  // Each sheet face with the face of its piece, and that face's box but for the first
  // piece's: sewing keeps the first sheet's faces, the others are told by their boxes.
  std::vector<std::pair<int, int>> made;
  std::vector<FRBox> boxes;
  int first = 0;
  auto dropPieces = [&pieces]() {
    for (int i = 0; i < pieces.num_ents(); ++i) (void)MOD_BODY(pieces.get(i)).delete_body();
  };
  // The fixed face first: its piece, sewn first, keeps its face, the largest to box.
  std::vector<int> order = TagsOfBody(sheet);
  const auto fixedAt = std::find(order.begin(), order.end(), m_fixedFace.data());
  // Moves the fixed face to the front and leaves the others in order: 7, 3, 9 with 9 fixed becomes
  // 9, 7, 3.
  if (fixedAt != order.end()) std::rotate(order.begin(), fixedAt, fixedAt + 1);
  for (const int face : order) {
    AFRList<SMFRFeatureData*> owners;
    SMFRUtil().GetFeaturesOfFace(MOD_FACE(face), owners);
    SMFRFeatureData* owner = nullptr;
    for (int i = 0; i < owners.num_entry() && !owner; ++i) {
      if (records.find(owners[i])) owner = owners[i];
    }
    FRTransf* transform = nullptr;
    SMFRFeatureData* parent = nullptr;
    const bool fixed = owner && owner == m_fixedFeature;
    // Every face needs an owner in the list with a transform and, unless it is the fixed feature,
    // a parent. A face passed over would leave a gap in the flat pattern, so the whole build
    // stops.
    if (!owner || !m_transforms.Lookup(owner, transform) || !transform ||
        (!fixed && !m_parents.Lookup(owner, parent))) {
      Fail(owner ? "a feature is not connected to the fixed face's"
                 : "a face of the sheet belongs to no recognised feature");
      dropPieces();
      return 0;
    }
    // A positive m_failAt stops the build at that many faces outside the fixed feature: with 3,
    // the third such face ends it. Zero or less switches this off, and Unfold sets the count back
    // to 0 for each run.
    if (!fixed && m_failAt > 0 && ++m_rewritten >= m_failAt) {
      dropPieces();
      return 0;
    }
    // The fixed record stays where it is, holes and all.
    const MOD_BODY piece =
        fixed ? MOD_FACE(face).make_sheet() : BuildFlatFace(MOD_FACE(face), *transform);
    if (piece.isNULL()) {
      MODENT_LIST inner;
      MOD_FACE(face).all_coedges(nullptr, &inner);
      Fail(inner.num_ents() > 0 ? "an opening in a face could not be laid flat"
                                : "a face could not be laid flat");
      dropPieces();
      return 0;
    }
    const std::vector<int> faces = TagsOfBody(piece);
    if (!faces.empty()) {
      if (pieces.num_ents() == 0) first = faces[0];
      made.emplace_back(face, faces[0]);
      // The first piece gets an empty box only to keep boxes and made level, index for index. Its
      // face is later found by tag and the box is not read.
      boxes.push_back(faces[0] == first ? FRBox() : MILFace(faces[0]).GetBox().GetValue());
    }
    pieces.push(piece.data());
  }
  if (pieces.num_ents() == 0) return 0;
  // A stamp whose outline cannot be laid flat leaves its place open.
  (void)BuildStampPatches(pieces);
  // One piece is already the flat sheet; from two on they have to be sewn.
  if (pieces.num_ents() == 1) {
    flat = MOD_BODY(pieces.get(0));
  } else if (!MIL_MODELER::mil_modeler.StitchBodies(pieces, flat, 0) || flat.isNULL()) {
    Fail("the flat faces could not be sewn together");
    dropPieces();
    return 0;
  }
  // The top faces now answer by the flat faces that took their places.
  FRMap<int, int> renamed;
  const std::vector<int> flatFaces = TagsOfBody(flat);
  for (size_t i = 0; i < made.size(); ++i) {
    if (first != 0 && made[i].second == first) {
      // The tag is used only if it is still present in the sewn body. Otherwise the top face gets
      // no entry and is missing from the final map.
      if (std::find(flatFaces.begin(), flatFaces.end(), first) != flatFaces.end())
        renamed.SetAt(made[i].first, first);
      continue;
    }
    for (const int f : flatFaces) {
      if (MILFace(f).GetBox().GetValue() == boxes[i]) {
        renamed.SetAt(made[i].first, f);
        break;
      }
    }
  }
  FRMap<int, int> topToFlat;
  // The map changes its meaning here, from top face to bent sheet face into top face to flat face.
  // BuildResultFaceMap relies on this later form.
  ComposeFaceMaps(m_topToSheetFace, renamed, topToFlat);
  m_topToSheetFace = topToFlat;
  return 1;
}

int SMFRUnfolder::ApplyTransforms(SMFRFeatureData* fixed, const AFRList<SMFRFeatureData*>& records,
                                  double thickness, const MOD_BODY& sheet, MOD_BODY& flat) {
  // Set before the build because GetBendUnroll asks for the neutral radius by this thickness.
  m_thickness = thickness;
  ComputeTransforms(fixed, records, thickness);
  return BuildFlatSheet(records, sheet, flat);
}

int SMFRUnfolder::UnfoldFeatures(const AFRList<SMFRFeatureData*>& records, double thickness,
                                 MOD_BODY& sheet) {
  // The flat faces are new sheets sewn together: the sheet itself is never changed, so a
  // failure has nothing to undo but the pieces made.
  MOD_BODY flat;
  const int ok = fr::Guarded(
      0, [&] { return ApplyTransforms(m_fixedFeature, records, thickness, sheet, flat); },
      [&] {
        fr::NotifyException();
        Fail("the kernel failed while laying the features flat");
      });
  if (!ok) {
    // A flat body can exist even though a later step failed. It belongs to this call, and the
    // caller keeps its bent sheet.
    if (!flat.isNULL()) (void)flat.delete_body();
    return 0;
  }
  // The bent sheet carries the recognition's face attributes: it goes after the recognition
  // data, which frees what they hold.
  m_bentSheet = sheet;
  sheet = flat;
  return 1;
}

// In the copy case the result is a new body and the sheet stays to be deleted. Otherwise both
// names stand for one body, which Unfold tells by comparing their tags.
int SMFRUnfolder::ThickenSheet(MOD_BODY& sheet, double thickness, MOD_BODY& result) const {
  if (IsFlatThickness(thickness)) {
    result = sheet.copy();
    return result.isNULL() ? 0 : 1;
  }
  // The flat sheet is the run's own: it is thickened in place, and each of its faces keeps
  // its tag on the face of the solid that lies where it lay. A failure leaves it as it was.
  double t = thickness;
  if (!MIL_MODELER::mil_modeler.ThickenBody(sheet, t)) return 0;
  result = sheet;
  return 1;
}

// Ends the chain of maps: top face to flat face, joined with flat face to result face. Must be
// called before Cleanup, which empties the first of them.
void SMFRUnfolder::BuildResultFaceMap(const MOD_BODY& sheet, const MOD_BODY& result,
                                      FRMap<int, int>& map) const {
  FRMap<int, int> local;
  if (sheet.data() == result.data()) {
    // Thickened in place: every flat face is the result face it became.
    for (const int f : TagsOfBody(result)) local.SetAt(f, f);
  } else {
    AFRList<int> resultFaces;
    for (const int f : TagsOfBody(result)) resultFaces.push(f);
    MatchFacesByBox(resultFaces, sheet, local);
  }
  ComposeFaceMaps(m_topToSheetFace, local, map);
}

// Brings the members back to the state before a run and deletes the given sheet. Can be called
// again at once, since all pointers and bodies are cleared as they are freed.
void SMFRUnfolder::Cleanup(MOD_BODY& sheet) {
  m_stampOutlines.clear();
  m_sheetToTopFace.RemoveAll();
  m_topToSheetFace.RemoveAll();
  m_parents.RemoveAll();
  auto pos = m_transforms.GetStartPosition();
  while (pos) {
    SMFRFeatureData* key = nullptr;
    FRTransf* value = nullptr;
    m_transforms.GetNextAssoc(pos, key, value);
    // The map owns its transforms, created in ComputeTransforms. The keys belong to the
    // recognition data and are not touched here.
    delete value;
  }
  m_transforms.RemoveAll();
  auto at = m_flatPositions.GetStartPosition();
  while (at) {
    int key = 0;
    FRPosition* value = nullptr;
    m_flatPositions.GetNextAssoc(at, key, value);
    delete value;
  }
  m_flatPositions.RemoveAll();
  // The recognition data goes before the bent sheet, whose faces carry its attributes.
  delete m_manager;
  m_manager = nullptr;
  // Set only once UnfoldFeatures has put the flat sheet in place of the bent one. After an earlier
  // failure it is null and the bent sheet arrives as the argument, so each body is deleted once.
  if (!m_bentSheet.isNULL()) (void)m_bentSheet.delete_body();
  m_bentSheet = MOD_BODY();
  m_fixedFeature = nullptr;
  if (!sheet.isNULL()) (void)sheet.delete_body();
  sheet = MOD_BODY();
}

// Runs all the steps and owns every body made on the way. The result and faceMap are written only
// on success. Each step runs only if the one before succeeded, and every way out after the first
// check passes through Cleanup.
int SMFRUnfolder::Unfold(const MOD_FACE& fixedFace, const MOD_BODY& body, MOD_BODY& result,
                         FRMap<int, int>& faceMap) {
  m_failure.clear();
  m_rewritten = 0;
  if (fixedFace.isNULL() || body.isNULL()) {
    Fail("no face or body");
    return 0;
  }
  double thickness = 0.0;
  AFRList<int> top;
  int ok = GetThicknessAndTopFaces(fixedFace, body, thickness, top);
  if (!ok) Fail("the sheet thickness or its top faces could not be recognised");
  MOD_BODY sheet;
  if (ok) (void)MakeSheetBody(body, top, thickness, sheet);
  int sheetFace = 0;
  // This lookup covers several failures at once: the map has entries only if the top faces were
  // found, a sheet was made and its faces were matched. From here on the work is done with the
  // sheet's face, not the body's.
  if (!m_topToSheetFace.Lookup(fixedFace.data(), sheetFace)) {
    Fail(ok ? "the face is not on the top side of the sheet, or the top side could not be sewn"
            : "");
    Cleanup(sheet);
    return 0;
  }
  AFRList<SMFRFeatureData*> records;
  MOD_BODY flat;
  try {
    ok = RecognizeSheetFeatures(MOD_FACE(sheetFace), sheet, thickness, records);
    if (!ok) Fail("no feature was recognised on the sheet");
    if (ok && !(ok = RemoveStamps(sheet, records))) Fail("the stamps could not be taken out");
    if (ok && !(ok = SetFixedFace(MOD_FACE(sheetFace), records)))
      Fail("the face belongs to no recognised feature");
    if (ok && !(ok = UnfoldFeatures(records, thickness, sheet)))
      Fail("the kernel refused to lay the features flat");
    if (ok && !(ok = ThickenSheet(sheet, thickness, flat)))
      Fail("the flat sheet would not thicken");
  } catch (const std::exception&) {
    Fail("the kernel failed while unfolding");
    ok = 0;
  }
  FRMap<int, int> map;
  // The map is built while m_topToSheetFace is still filled and before sheet is set to null below,
  // because the comparison of the two bodies needs both.
  if (ok) BuildResultFaceMap(sheet, flat, map);
  // A sheet thickened in place is the result: it is not the run's to delete.
  if (ok && flat.data() == sheet.data()) sheet = MOD_BODY();
  // The recogniser of the run is the sheet's; nothing of it may outlive the run.
  SMFRTopFaceRecognizer::DeleteGlobal();
  Cleanup(sheet);
  if (!ok) {
    if (!flat.isNULL()) (void)flat.delete_body();
    return 0;
  }
  result = flat;
  auto pos = map.GetStartPosition();
  while (pos) {
    int k = 0;
    int v = 0;
    map.GetNextAssoc(pos, k, v);
    // Entries are added to what the caller's map already holds; an equal key is overwritten.
    faceMap.SetAt(k, v);
  }
  return 1;
}
