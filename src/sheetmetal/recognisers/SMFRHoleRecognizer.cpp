/*
 * Turns round openings of a body into hole records by one of two routes, chosen by the status of
 * the process-wide top-face recogniser. The solid route filters the features of the general hole
 * recogniser and tags their wall faces with the new record, so that later checks see them as
 * claimed. The sheet route goes from faces to loops, to runs of coedges, to records. Both fill in
 * supports, radius and axis, but a solid record carries lateral faces and a sheet record top
 * edges, and CreateHoleSketch branches on that difference. Sketches come last because they read
 * the finished records.
 */
#include "sheetmetal/recognisers/SMFRHoleRecognizer.h"

#include "base/geometry/FRConstants.h"
#include "blends/CflModelAttribs.h"
#include "features/CflFeature.h"
#include "features/CflFeatureData.h"
#include "features/FRHoleFeature.h"
#include "features/FRHoleParam.h"
#include "holes/FRHoleControls.h"
#include "holes/FRHoleLibrary.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLLoop.h"
#include "param/FRSketch.h"
#include "sheetmetal/infrastructure/SMFRUtil.h"
#include "sheetmetal/infrastructure/SMFRWallData.h"
#include "sheetmetal/recognisers/SMFRAttribute.h"
#include "sheetmetal/regions/SMFRTopFaceRecognizer.h"

#include <cmath>

int SMFRHoleRecognizer::Recognize(const MOD_BODY& body, const SMFRHoleInput& input,
                                  AFRList<SMFRFeatureData*>& holes) const {
  const SMFRTopFaceRecognizer* recogniser = SMFRTopFaceRecognizer::GetGlobal();
  if (!recogniser) return 0;
  // Sketches go to the holes of this call only: the caller's other records keep theirs.
  AFRList<SMFRFeatureData*> found;
  if (recogniser->GetStatus() == 1) {
    RecognizeSheetBodyHoles(body, found);
  } else {
    RecognizeSolidHoles(body, found);
  }
  if (input.GetRecreationFlag()) CreateRecreationInfos(found);
  holes.push(found);
  return 0;
}

// ---- Solid sheets ----

void SMFRHoleRecognizer::RecognizeSolidHoles(const MOD_BODY& body,
                                             AFRList<SMFRFeatureData*>& holes) const {
  // These features live only until the delete call at the end, which runs whether or not
  // recognition succeeded. A record therefore takes its faces, radius and axis from a feature and
  // is given no pointer to it.
  AFRList<FRHoleFeature*> found;
  const FRHoleRecogControls controls;
  if (FRHoleRecognizeHoles(body.data(), found, &controls).IsOk()) {
    for (int i = 0; i < found.num_entry(); ++i) {
      // Test and creation alternate on purpose: CreateSolidHoleData tags the walls at once, so a
      // later feature in the list that shares one of those faces fails IsSheetHole.
      if (found[i] && IsSheetHole(*found[i])) holes.push(CreateSolidHoleData(*found[i]));
    }
  }
  (void)FRHoleDeleteFeatures(found);
}

int SMFRHoleRecognizer::IsSheetHole(const FRHoleFeature& hole) const {
  AFRList<int> faces;
  (void)hole.GetFeatureFaces(faces, 0);
  // One tagged face is enough to reject the whole hole.
  for (int i = 0; i < faces.num_entry(); ++i) {
    if (SMFRAttribute::Find(MOD_FACE(faces[i]))) return 0;
  }
  // CreateSolidHoleData dereferences this parameter unchecked and relies on the rejection here.
  const FRHoleParam* param = hole.GetHoleParam();
  if (!param) return 0;
  // A cone's draft must be none; a torus makes no plain hole.
  if (dynamic_cast<const FRHoleTorusParam*>(param)) return 0;
  const auto* cone = dynamic_cast<const FRHoleConeParam*>(param);
  if (cone && std::fabs(cone->GetDraftAngle()) > FR_RESABS) return 0;
  return IsThroughSheet(hole);
}

int SMFRHoleRecognizer::IsThroughSheet(const FRHoleFeature& hole) const {
  const SMFRUtil util;
  // The hole goes through when a face at one end lies opposite a face at the other. With end faces
  // {10} and {20}, and 20 opposite 10, the second list contains 20 and the result is 1. The lookup
  // is tried from both ends, and either match will do.
  const AFRList<int>& first = hole.GetSupportEndFaces1();
  const AFRList<int>& second = hole.GetSupportEndFaces2();
  AFRList<int> oppositeFirst;
  AFRList<int> oppositeSecond;
  (void)util.GetOppositeFacesOfList(first, oppositeFirst);
  (void)util.GetOppositeFacesOfList(second, oppositeSecond);
  return !second.contains_none(oppositeFirst) || !first.contains_none(oppositeSecond) ? 1 : 0;
}

SMFRHoleData* SMFRHoleRecognizer::CreateSolidHoleData(const FRHoleFeature& hole) const {
  const SMFRUtil util;
  auto* record = new SMFRHoleData();
  AFRList<int> faces;
  (void)hole.GetFeatureFaces(faces, 0);
  AFRList<SMFREntity*> entities;
  util.FacesToEntities(faces, entities);
  // Solid records get lateral entities and no top entities, which sends CreateHoleSketch down its
  // wall-face branch.
  record->SetLateralEntities(entities);
  AFRList<SMFRFeatureData*> supports;
  // The supports are the records of the faces at both ends of the hole, so these faces must have
  // been given their records before holes are recognised.
  util.GetFeaturesOfFaces(hole.GetSupportEndFaces1(), supports);
  AFRList<SMFRFeatureData*> more;
  util.GetFeaturesOfFaces(hole.GetSupportEndFaces2(), more);
  supports.add(more);
  record->SetSupport(supports);
  const FRHoleParam* param = hole.GetHoleParam();
  record->SetRadius(param->GetRadius());
  record->SetAxis(normalise(param->GetAxis()));
  // Tagging each wall face is what makes IsSheetHole turn down further holes on the same faces, in
  // this pass or a later one.
  for (int i = 0; i < faces.num_entry(); ++i) {
    (void)SMFRAttribute::AttachToFace(MOD_FACE(faces[i]), record);
  }
  return record;
}

// ---- Sheet bodies ----

void SMFRHoleRecognizer::RecognizeSheetBodyHoles(const MOD_BODY& body,
                                                 AFRList<SMFRFeatureData*>& holes) const {
  MODENT_LIST faces;
  (void)body.all_faces(faces);
  for (int f = 0; f < faces.num_ents(); ++f) {
    MODENT_LIST outer;
    MODENT_LIST inner;
    // The two kinds of loop need different treatment: an inner loop is taken as a hole only as a
    // whole, while an outer loop may mix arcs with other curves and is searched for runs.
    MOD_FACE(faces.get(f)).all_loops(outer, inner);
    RecognizeInnerLoopHoles(inner, holes);
    RecognizeOuterLoopHoles(outer, holes);
  }
}

void SMFRHoleRecognizer::RecognizeInnerLoopHoles(const MODENT_LIST& loops,
                                                 AFRList<SMFRFeatureData*>& holes) const {
  for (int l = 0; l < loops.num_ents(); ++l) {
    MODENT_LIST coedges;
    (void)MOD_LOOP(loops.get(l)).all_coedges(coedges);
    AFRList<int> run;
    // An empty loop starts as not round and is skipped. The first coedge that is not circular ends
    // the scan, and the partly filled run is then dropped.
    bool round = coedges.num_ents() > 0;
    for (int c = 0; c < coedges.num_ents() && round; ++c) {
      round = MOD_COEDGE(coedges.get(c)).curve_type() == mil_curve_circle;
      run.push(coedges.get(c));
    }
    if (!round) continue;
    if (SMFRHoleData* hole = CreateSheetHole(run)) holes.push(hole);
  }
}

void SMFRHoleRecognizer::RecognizeOuterLoopHoles(const MODENT_LIST& loops,
                                                 AFRList<SMFRFeatureData*>& holes) const {
  for (int l = 0; l < loops.num_ents(); ++l) {
    MODENT_LIST coedges;
    (void)MOD_LOOP(loops.get(l)).all_coedges(coedges);
    // A circle split into several coedges is one hole, not one per coedge.
    AFRList<int> taken;
    for (int c = 0; c < coedges.num_ents(); ++c) {
      // For a circle split into coedges A, B and C, the run found from A holds all three, so B and
      // C are passed over here. Runs that yield no record are marked as taken too.
      if (taken.find(coedges.get(c))) continue;
      if (MOD_COEDGE(coedges.get(c)).curve_type() != mil_curve_circle) continue;
      AFRList<int> run;
      GetCircleRun(coedges.get(c), run);
      taken.add(run);
      if (SMFRHoleData* hole = CreateSheetHole(run)) holes.push(hole);
    }
  }
}

void SMFRHoleRecognizer::GetCircleRun(int coedge, AFRList<int>& run) const {
  // Gathers the run by walking backwards and then forwards from the start coedge. Each walk ends
  // at a null coedge, back at the start, or at the first coedge on another circle. The start may
  // lie in the middle of the run, hence both directions. The result is not in loop order: a closed
  // circle A, B, C gives A, C, B.
  run.push(coedge);
  for (MOD_COEDGE c = MOD_COEDGE(coedge).previous();
       !c.isNULL() && c.data() != coedge && IsSameCircle(c.data(), coedge); c = c.previous()) {
    run.push(c.data());
  }
  for (MOD_COEDGE c = MOD_COEDGE(coedge).next();
       !c.isNULL() && c.data() != coedge && IsSameCircle(c.data(), coedge); c = c.next()) {
    // On a closed circle the backward walk has already collected everything, so this test keeps
    // the forward walk from adding it twice.
    if (!run.find(c.data())) run.push(c.data());
  }
}

int SMFRHoleRecognizer::IsSameCircle(int a, int c) const {
  const MOD_COEDGE first(a);
  const MOD_COEDGE second(c);
  // Centre, axis and radius must all agree, so concentric arcs of different radii stay separate
  // runs. An edge that yields no circle parameters matches nothing.
  if (first.curve_type() != second.curve_type()) return 0;
  FRPosition centre1;
  FRPosition centre2;
  FRVector axis1;
  FRVector axis2;
  double radius1 = 0.0;
  double radius2 = 0.0;
  if (!first.edge().getAnalyticCircleParams(centre1, axis1, radius1) ||
      !second.edge().getAnalyticCircleParams(centre2, axis2, radius2)) {
    return 0;
  }
  return centre1 == centre2 && axis1 == axis2 && std::fabs(radius1 - radius2) <= FR_RESABS ? 1 : 0;
}

int SMFRHoleRecognizer::IsFilletCrossCoedge(int coedge) const {
  const MOD_FACE owner = MOD_COEDGE(coedge).owner_face();
  if (owner.isNULL()) return 0;
  // The coedge is looked up among the cross coedges of the feature attached to its own face. A
  // face with no such feature, or a feature with no data, gives 0.
  const CflFeature* feature = QueryCflFeatureFaceAttrib(owner.data());
  const CflFeatureData* data = feature ? feature->GetFeatureData() : nullptr;
  return data && data->GetCrossCoedges().find(coedge) ? 1 : 0;
}

int SMFRHoleRecognizer::IsOpenHoleLoop(const AFRList<int>& run) const {
  for (int i = 0; i < run.num_entry(); ++i) {
    // A partner means another face continues across the edge, so the edge is not free. A single
    // such coedge, or one running across a fillet, disqualifies the whole run.
    if (!MOD_COEDGE(run[i]).partner().isNULL() || IsFilletCrossCoedge(run[i])) return 0;
  }
  return run.num_entry() > 0 ? 1 : 0;
}

SMFRHoleData* SMFRHoleRecognizer::CreateSheetHole(const AFRList<int>& run) const {
  if (!IsOpenHoleLoop(run)) return nullptr;
  SMFRHoleData* record = CreateSheetHoleData(run);
  if (!record) return nullptr;
  SetSheetHoleSupport(run, record);
  SetSheetHoleGeometry(run, record);
  return record;
}

SMFRHoleData* SMFRHoleRecognizer::CreateSheetHoleData(const AFRList<int>& run) const {
  if (run.num_entry() == 0) return nullptr;
  const SMFRUtil util;
  AFRList<int> edges;
  util.CoedgesToEdges(run, edges);
  auto* record = new SMFRHoleData();
  AFRList<SMFREntity*> entities;
  util.EdgesToEntities(edges, entities);
  // Storing edges as top entities is what CreateHoleSketch later recognises a sheet body's hole
  // by.
  record->SetTopEntities(entities);
  return record;
}

void SMFRHoleRecognizer::SetSheetHoleSupport(const AFRList<int>& run, SMFRHoleData* record) const {
  AFRList<int> owners;
  for (int i = 0; i < run.num_entry(); ++i) owners.add(MOD_COEDGE(run[i]).owner_face().data());
  AFRList<SMFRFeatureData*> supports;
  SMFRUtil().GetFeaturesOfFaces(owners, supports);
  record->SetSupport(supports);
}

void SMFRHoleRecognizer::SetSheetHoleGeometry(const AFRList<int>& run, SMFRHoleData* record) const {
  if (run.num_entry() == 0) return;
  FRPosition centre;
  FRVector axis;
  double radius = 0.0;
  // If the edge gives no circle, radius and axis stay as the record's constructor left them.
  if (MOD_COEDGE(run[0]).edge().getAnalyticCircleParams(centre, axis, radius)) {
    record->SetRadius(radius);
    record->SetAxis(normalise(axis));
  }
}

// ---- Recreation ----

void SMFRHoleRecognizer::CreateRecreationInfos(const AFRList<SMFRFeatureData*>& holes) const {
  for (int i = 0; i < holes.num_entry(); ++i) {
    auto* hole = dynamic_cast<SMFRHoleData*>(holes[i]);
    if (!hole) continue;
    auto* info = new SMFRHoleRecreationInfo();
    // The information is attached even when the sketch comes back empty.
    info->SetSketch(CreateHoleSketch(*hole));
    hole->SetRecreationInfo(info);
  }
}

// Builds the hole's outline on the top side of its supports: find their top faces, take the plane
// normal from the first, gather the hole's edges there, and add the matching coedges to the
// sketch. Without a top face the sketch is returned empty.
FRSketch SMFRHoleRecognizer::CreateHoleSketch(const SMFRHoleData& hole) const {
  FRSketch sketch;
  if (!SMFRTopFaceRecognizer::GetGlobal()) return sketch;
  const SMFRUtil util;
  AFRList<SMFRFeatureData*> supports;
  hole.GetSupport(supports);
  AFRList<int> sides;
  util.GetTopAndBottomFacesOfFeatures(supports, sides);
  const AFRList<int> top = util.GetTopFacesOfList(sides);
  if (top.num_entry() == 0) return sketch;
  const FRUnitVector normal = MOD_FACE(top[0]).planar_normal();
  AFRList<int> edges;
  AFRList<int> onFaces;
  AFRList<SMFREntity*> topEntities;
  hole.GetTopEntities(topEntities);
  // Only the first top entity is examined, and it decides for the whole list.
  if (topEntities.num_entry() > 0 && topEntities[0] && topEntities[0]->kind == 2) {
    // A sheet body's hole: its laminar edges, on the top faces they bound.
    util.EntitiesToEdges(topEntities, edges);
    onFaces = top;
  } else {
    onFaces = hole.GetLateralFaces();
    // On a solid the outline is where the hole's walls meet the top faces, and the coedges are
    // then taken on the wall side.
    util.GetCommonEdges(onFaces, top, edges);
  }
  AFRList<int> coedges;
  if (util.GetCoedgesOfEdgesOnFaces(edges, onFaces, coedges)) {
    util.AddEdgesToSketch(normal, coedges, &sketch);
  }
  return sketch;
}
