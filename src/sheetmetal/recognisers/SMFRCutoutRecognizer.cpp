/*
 * Finds cutouts as sets of wall faces that join the two sides of the sheet. Inner loops of planar
 * sheet faces are tested whole as openings; outer loops are searched for runs of coedges that form
 * notches. The edges are split into sheet faces and walls, the walls must reach the other side,
 * and CreateCutoutData makes a record and attaches it to them. IsCutEdge reads those attachments,
 * so earlier finds affect later loops. Notches are then merged, grown over adjoining walls and
 * thinned out, and records given up go to the discards undeleted.
 */
#include "sheetmetal/recognisers/SMFRCutoutRecognizer.h"

#include "base/geometry/FRConstants.h"
#include "geomutil/FRCurveUtil.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLLoop.h"
#include "param/FRSketch.h"
#include "sheetmetal/detail/MergedFaceUse.h"
#include "sheetmetal/infrastructure/SMFRRecreationInfo.h"
#include "sheetmetal/infrastructure/SMFRUtil.h"
#include "sheetmetal/infrastructure/SMFRWallData.h"
#include "sheetmetal/recognisers/SMFRAttribute.h"
#include "sheetmetal/regions/SMFRTopFaceRecognizer.h"

namespace {

void AddNew(const AFRList<int>& from, AFRList<int>& to) {
  for (int i = 0; i < from.num_entry(); ++i) to.add(from[i]);
}

// An empty part is held by any list. The size test matters only for a part with repeats: {5, 5} is
// not held by {5}.
bool HasAll(const AFRList<int>& whole, const AFRList<int>& part) {
  for (int i = 0; i < part.num_entry(); ++i) {
    if (!whole.find(part[i])) return false;
  }
  return whole.num_entry() >= part.num_entry();
}

// Applies made and consumed records to a working list and the discards.
void ReplaceCutouts(AFRList<SMFRFeatureData*>& cutouts, const AFRList<SMFRFeatureData*>& made,
                    const AFRList<SMFRFeatureData*>& consumed,
                    AFRList<SMFRFeatureData*>& discards) {
  cutouts.add(made);
  cutouts.remove(consumed);
  discards.add(consumed);
}

}  // namespace

int SMFRCutoutRecognizer::Recognize(const MOD_BODY& body, const SMFRCutoutInput& input,
                                    AFRList<SMFRFeatureData*>& results,
                                    AFRList<SMFRFeatureData*>& discards) const {
  AFRList<int> innerLoops;
  AFRList<int> outerLoops;
  CollectLoops(body, innerLoops, outerLoops);
  AFRList<SMFRFeatureData*> inner;
  RecognizeInnerLoopCutouts(innerLoops, inner);
  AFRList<SMFRFeatureData*> outer;
  RecognizeOuterLoopCutouts(outerLoops, outer);
  if (outer.num_entry() > 0) {
    AFRList<SMFRFeatureData*> made;
    AFRList<SMFRFeatureData*> consumed;
    MergeTouchingCutouts(outer, made, consumed);
    ReplaceCutouts(outer, made, consumed, discards);
    // GrowCutoutRegions reads both lists, skipping cutouts in consumed and comparing the records
    // in made with each other, so the merge's entries must go first.
    made.clear();
    consumed.clear();
    GrowCutoutRegions(outer, made, consumed);
    ReplaceCutouts(outer, made, consumed, discards);
    // Comes after growing, since a one-face notch may still belong to a larger region. One left
    // here is a notch for whose region no record could be made.
    DiscardSingleFaceCutouts(outer, discards);
  }
  results.push(inner);
  results.push(outer);
  if (input.GetRecreationFlag()) CreateRecreationInfo(results);
  return 1;
}

void SMFRCutoutRecognizer::CollectLoops(const MOD_BODY& body, AFRList<int>& inner,
                                        AFRList<int>& outer) const {
  const SMFRUtil util;
  MODENT_LIST faces;
  (void)body.all_faces(faces);
  for (int i = 0; i < faces.num_ents(); ++i) {
    const MOD_FACE face(faces.get(i));
    if (!util.IsTopOrBottomFace(face) || !MILFace(face.data()).IsPlanar().GetValue()) continue;
    MODENT_LIST outerLoops;
    MODENT_LIST innerLoops;
    face.all_loops(outerLoops, innerLoops);
    for (int k = 0; k < innerLoops.num_ents(); ++k) inner.push(innerLoops.get(k));
    for (int k = 0; k < outerLoops.num_ents(); ++k) outer.push(outerLoops.get(k));
  }
}

// ---- Openings inside a wall ----

void SMFRCutoutRecognizer::RecognizeInnerLoopCutouts(const AFRList<int>& loops,
                                                     AFRList<SMFRFeatureData*>& out) const {
  // An opening through the sheet can turn up twice, as a loop on each side. The first find
  // attaches a record to the walls; if the other side's sheet face carries one too, IsCutEdge
  // refuses that loop's edges and the opening is not reported again.
  for (int i = 0; i < loops.num_entry(); ++i) {
    AFRList<int> edges;
    GetLoopEdges(loops[i], edges);
    AFRList<int> top;
    AFRList<int> lateral;
    if (!SplitEdgeFaces(edges, top, lateral) || !IsThroughThickness(edges, top, lateral)) continue;
    if (SMFRCutoutData* cutout = CreateCutoutData(lateral, top)) out.push(cutout);
  }
}

void SMFRCutoutRecognizer::GetLoopEdges(int loop, AFRList<int>& edges) const {
  MODENT_LIST coedges;
  (void)MOD_LOOP(loop).all_coedges(coedges);
  for (int i = 0; i < coedges.num_ents(); ++i) edges.add(MOD_COEDGE(coedges.get(i)).edge().data());
}

// Refuses edges between two sheet faces and edges whose faces both carry records already. The two
// outputs are written only on success.
int SMFRCutoutRecognizer::IsCutEdge(int edge, int& first, int& second) const {
  const SMFRUtil util;
  const MOD_COEDGE coedge = MOD_EDGE(edge).coedge();
  if (coedge.isNULL()) return 0;
  const MOD_FACE f1 = coedge.owner_face();
  const MOD_FACE f2 = coedge.owner_face_partner();
  if (f1.isNULL() || f2.isNULL()) return 0;
  if (util.IsTopOrBottomFace(f1) && util.IsTopOrBottomFace(f2)) return 0;
  if (SMFRAttribute::Find(f1) && SMFRAttribute::Find(f2)) return 0;
  first = f1.data();
  second = f2.data();
  return 1;
}

// One refused edge fails the whole set. The lists are not parallel, since a face is added once: a
// square hole in one sheet face gives 1 top face and 4 lateral ones.
int SMFRCutoutRecognizer::SplitEdgeFaces(const AFRList<int>& edges, AFRList<int>& top,
                                         AFRList<int>& lateral) const {
  const SMFRUtil util;
  for (int i = 0; i < edges.num_entry(); ++i) {
    int f1 = 0;
    int f2 = 0;
    if (!IsCutEdge(edges[i], f1, f2)) return 0;
    // If the first face is not on the sheet, the second is taken to be, without a test. This rests
    // on the edges coming from loops of sheet faces, as CollectLoops gathers them.
    const bool firstOnSheet = util.IsTopOrBottomFace(MOD_FACE(f1)) != 0;
    top.add(firstOnSheet ? f1 : f2);
    lateral.add(firstOnSheet ? f2 : f1);
  }
  return 1;
}

// The wall at each edge must have an edge on the opposite sheet faces that is an offset of this
// one. A wall that does not reach them, or reaches them only in another shape, fails the set.
int SMFRCutoutRecognizer::IsThroughThickness(const AFRList<int>& edges, const AFRList<int>& top,
                                             const AFRList<int>& lateral) const {
  const SMFRUtil util;
  AFRList<int> opposite;
  (void)util.GetOppositeFacesOfList(top, opposite);
  for (int i = 0; i < edges.num_entry(); ++i) {
    const MOD_COEDGE coedge = MOD_EDGE(edges[i]).coedge();
    const MOD_FACE f1 = coedge.isNULL() ? MOD_FACE() : coedge.owner_face();
    const MOD_FACE f2 = coedge.isNULL() ? MOD_FACE() : coedge.owner_face_partner();
    if (f1.isNULL() || f2.isNULL()) continue;
    int wall = 0;
    if (lateral.find(f1.data())) {
      wall = f1.data();
    } else if (lateral.find(f2.data())) {
      wall = f2.data();
    } else {
      return 0;
    }
    // The wall may be one piece of a merged face with the far edge on another piece, so the edges
    // of all constituents are searched.
    const fr::sheetmetal::detail::MergedFaceUse use(wall);
    if (!use.get()) return 0;
    AFRList<int> members;
    use.get()->GetConstituentFaces(members);
    AFRList<int> far;
    util.GetCommonEdges(members, opposite, far);
    if (!HasOffsetEdge(edges[i], far)) return 0;
  }
  return 1;
}

int SMFRCutoutRecognizer::HasOffsetEdge(int edge, const AFRList<int>& far) const {
  for (int k = 0; k < far.num_entry(); ++k) {
    double distance = 0.0;
    if (FRCurveUtil().AreCurvesOffset(MOD_EDGE(far[k]), MOD_EDGE(edge), distance, FR_RESABS)) {
      return 1;
    }
  }
  return 0;
}

void SMFRCutoutRecognizer::DiscardSingleFaceCutouts(AFRList<SMFRFeatureData*>& cutouts,
                                                    AFRList<SMFRFeatureData*>& discards) const {
  AFRList<SMFRFeatureData*> single;
  for (int i = 0; i < cutouts.num_entry(); ++i) {
    if (cutouts[i] && cutouts[i]->GetAllFaces().num_entry() == 1) single.push(cutouts[i]);
  }
  ReplaceCutouts(cutouts, AFRList<SMFRFeatureData*>(), single, discards);
}

// Records on both sides of the sheet become supports; CreateSketch later finds its top faces
// through them.
void SMFRCutoutRecognizer::SetCutFeatures(SMFRCutoutData* cutout, const AFRList<int>& top,
                                          const AFRList<int>& opposite) const {
  AFRList<int> around = opposite;
  around.push(top);
  AFRList<SMFRFeatureData*> supports;
  SMFRUtil().GetFeaturesOfFaces(around, supports);
  cutout->SetSupport(supports);
}

// The walls must be of one sort: all in between, stored as lateral entities, or all inclined,
// stored as other entities. If 3 of 4 walls are only in the first list and the fourth only in the
// second, neither list holds them all and the result is null.
SMFRCutoutData* SMFRCutoutRecognizer::CreateCutoutData(const AFRList<int>& lateral,
                                                       const AFRList<int>& top) const {
  if (top.num_entry() == 0) return nullptr;
  const SMFRUtil util;
  AFRList<int> opposite;
  (void)util.GetOppositeFacesOfList(top, opposite);
  AFRList<int> between;
  // Only whether they hold every lateral face is asked: a panel's sides meet hundreds of faces.
  util.GetFacesBetweenFaceSetsAmong(top, opposite, lateral, between, 0);
  AFRList<int> inclined;
  util.GetInclinedFacesBetweenFaceSetsAmong(top, opposite, lateral, inclined);
  AFRList<SMFREntity*> entities;
  util.FacesToEntities(lateral, entities);
  SMFRCutoutData* cutout = nullptr;
  if (HasAll(between, lateral)) {
    cutout = new SMFRCutoutData();
    cutout->SetLateralEntities(entities);
  } else if (HasAll(inclined, lateral)) {
    cutout = new SMFRCutoutData();
    cutout->SetOtherEntities(entities);
  } else {
    // No record took the entities over, so they are deleted here.
    util.DeleteEntities(entities);
    return nullptr;
  }
  SetCutFeatures(cutout, top, opposite);
  for (int i = 0; i < lateral.num_entry(); ++i) {
    (void)SMFRAttribute::AttachToFace(MOD_FACE(lateral[i]), cutout);
  }
  return cutout;
}

// ---- Notches in the outer boundary ----

void SMFRCutoutRecognizer::RecognizeOuterLoopCutouts(const AFRList<int>& loops,
                                                     AFRList<SMFRFeatureData*>& out) const {
  for (int i = 0; i < loops.num_entry(); ++i) {
    AFRList<int> candidates;
    CollectCandidateCoedges(loops[i], candidates);
    while (candidates.num_entry() > 0) {
      AFRList<int> run;
      GetCoedgeRun(candidates, run);
      // Done before the tests, so that a refused run does not come back. A run holds at least the
      // first candidate, which is why the loop ends.
      candidates.remove(run);
      AFRList<int> edges;
      for (int k = 0; k < run.num_entry(); ++k) edges.add(MOD_COEDGE(run[k]).edge().data());
      AFRList<int> top;
      AFRList<int> lateral;
      // SplitEdgeFaces goes first because it fills the lists the other two read. The last test
      // passes only faces the recogniser calls top, so a run on a bottom face is dropped and a
      // notch comes in from the top side.
      if (!SplitEdgeFaces(edges, top, lateral) || !IsThroughThickness(edges, top, lateral) ||
          !AreTopFacesOfLateralFaces(lateral, top)) {
        continue;
      }
      if (SMFRCutoutData* cutout = CreateCutoutData(lateral, top)) out.push(cutout);
    }
  }
}

void SMFRCutoutRecognizer::CollectCandidateCoedges(int loop, AFRList<int>& coedges) const {
  MODENT_LIST all;
  (void)MOD_LOOP(loop).all_coedges(all);
  if (all.num_ents() == 0) return;
  const int first = all.get(0);
  MOD_COEDGE c(first);
  // The first coedge is tested before the walk compares against it; an open loop ends at null
  // instead.
  do {
    int f1 = 0;
    int f2 = 0;
    if (IsCandidateCoedge(c.data()) && IsCutEdge(c.edge().data(), f1, f2)) coedges.push(c.data());
    c = c.next();
  } while (!c.isNULL() && c.data() != first);
}

// A straight coedge needs a concave corner at one end. In a square notch the floor has two and
// each side has one, so all three pass, while a boundary edge between two convex corners does not.
int SMFRCutoutRecognizer::IsCandidateCoedge(int coedge) const {
  const MOD_COEDGE c(coedge);
  if (c.analytic_curve_type() == mil_curve_line) {
    return c.vertex_convexity(0) == MIL_VERTEX_CONCAVE ||
                   c.vertex_convexity(1) == MIL_VERTEX_CONCAVE
               ? 1
               : 0;
  }
  const FRPosition s = c.start_pos();
  const FRPosition e = c.end_pos();
  const FRPosition m = c.mid_pos();
  // The two chords show which way the curve turns. With normal (0, 0, 1), start (0, 0), middle (1,
  // 1) and end (2, 0), the turn is (0, 0, -1), the product is -1 and the coedge passes. With the
  // middle at (1, -1) the product is 1 and it fails.
  const FRUnitVector u = normalise(m - s);
  const FRUnitVector w = normalise(e - m);
  const FRUnitVector turn = normalise(u * w);
  // Parallel chords have no turn, as on a full circle, where the second chord runs back along the
  // first.
  if (turn == FRUnitVector()) return 0;
  return turn % c.mid_norm() <= FR_RESABS ? 1 : 0;
}

// The run is its own work queue, so neighbours appended are visited in turn. Both directions are
// needed because the loop may begin inside a notch: with notch coedges 4, 5 and 6 and 5 as first
// candidate, the run is 5, 4, 6. The candidates must not be empty.
void SMFRCutoutRecognizer::GetCoedgeRun(const AFRList<int>& candidates, AFRList<int>& run) const {
  run.push(candidates[0]);
  for (int i = 0; i < run.num_entry(); ++i) {
    const MOD_COEDGE c(run[i]);
    for (const MOD_COEDGE& n : {c.previous(), c.next()}) {
      if (!n.isNULL() && candidates.find(n.data()) && !run.find(n.data())) run.push(n.data());
    }
  }
}

int SMFRCutoutRecognizer::AreTopFacesOfLateralFaces(const AFRList<int>& lateral,
                                                    const AFRList<int>& top) const {
  const SMFRTopFaceRecognizer* recogniser = SMFRTopFaceRecognizer::GetGlobal();
  if (!recogniser) return 0;
  const AFRList<int> neighbours = SMFRUtil().GetAdjacentFacesOfList(lateral);
  AFRList<int> topNeighbours;
  for (int i = 0; i < neighbours.num_entry(); ++i) {
    if (recogniser->IsTopFace(MOD_FACE(neighbours[i]))) topNeighbours.add(neighbours[i]);
  }
  for (int i = 0; i < top.num_entry(); ++i) {
    if (!topNeighbours.find(top[i])) return 0;
  }
  return 1;
}

// ---- Merging and growing notches ----

void SMFRCutoutRecognizer::GetNeighbourFaces(const AFRList<int>& faces, AFRList<int>& neighbours,
                                             AFRList<int>& top, AFRList<int>& bottom) const {
  // Empty input leaves the outputs as they were. Otherwise neighbours is added to, so what it held
  // on entry is sorted as well, while top and bottom are overwritten.
  if (faces.num_entry() == 0) return;
  const SMFRUtil util;
  neighbours.push(util.GetAdjacentFacesOfList(faces));
  neighbours.remove(faces);
  top = util.GetTopFacesOfList(neighbours);
  bottom = util.GetBottomFacesOfList(neighbours);
  neighbours.remove(top);
  neighbours.remove(bottom);
}

// Pairs are merged one by one, so notches A, B and C in a row can give AB and BC. Both hold B's
// faces, by which GrowCutoutRegions can then join them.
void SMFRCutoutRecognizer::MergeTouchingCutouts(const AFRList<SMFRFeatureData*>& cutouts,
                                                AFRList<SMFRFeatureData*>& made,
                                                AFRList<SMFRFeatureData*>& consumed) const {
  const int n = cutouts.num_entry();
  for (int i = 0; i + 1 < n; ++i) {
    if (!cutouts[i]) continue;
    for (int j = i + 1; j < n; ++j) {
      if (!cutouts[j]) continue;
      const AFRList<int> fi = cutouts[i]->GetAllFaces();
      const AFRList<int> fj = cutouts[j]->GetAllFaces();
      AFRList<int> ni, ti, bi, nj, tj, bj;
      GetNeighbourFaces(fi, ni, ti, bi);
      GetNeighbourFaces(fj, nj, tj, bj);
      // Sheet faces are already out of ni, so two notches do not count as touching merely because
      // they border the same top face.
      if (ni.contains_none(fj)) continue;
      consumed.add(cutouts[j]);
      consumed.add(cutouts[i]);
      AFRList<int> faces = fi;
      AddNew(fj, faces);
      AFRList<int> top = ti;
      AddNew(tj, top);
      if (SMFRCutoutData* merged = CreateCutoutData(faces, top)) made.push(merged);
    }
  }
}

void SMFRCutoutRecognizer::GrowCutoutRegions(const AFRList<SMFRFeatureData*>& cutouts,
                                             AFRList<SMFRFeatureData*>& made,
                                             AFRList<SMFRFeatureData*>& consumed) const {
  for (int i = 0; i < cutouts.num_entry(); ++i) {
    SMFRFeatureData* u = cutouts[i];
    if (!u || consumed.find(u)) continue;
    AFRList<int> t = u->GetAllFaces();
    AFRList<int> region;
    AFRList<int> metTop;
    AFRList<int> open;
    // Grows ring by ring over faces that are neither top nor bottom, and stops before a ring that
    // meets a top face met earlier. For walls a, b and c on top face T, the outer walls next to
    // them also meet T, so the region stays a, b and c.
    while (t.num_entry() > 0) {
      AFRList<int> top;
      AFRList<int> bottom;
      GetNeighbourFaces(t, open, top, bottom);
      if (!top.contains_none(metTop)) break;
      AddNew(t, region);
      AddNew(top, metTop);
      // A new ring borders on the one before it, which would otherwise be taken up again.
      open.remove(region);
      t = open;
    }
    AFRList<SMFRFeatureData*> touching;
    for (int k = 0; k < cutouts.num_entry(); ++k) {
      if (k == i || !cutouts[k]) continue;
      const AFRList<int> faces = cutouts[k]->GetAllFaces();
      // The region widens with each cutout taken in, so a later one may be reached only through an
      // earlier one.
      if (faces.contains_none(region)) continue;
      touching.push(cutouts[k]);
      AddNew(faces, region);
    }
    AFRList<int> top;
    AFRList<int> bottom;
    GetNeighbourFaces(region, open, top, bottom);
    if (region.num_entry() < 2) {
      consumed.add(u);
      continue;
    }
    // When no record can be made, this pass consumes nothing and the cutouts keep their place.
    if (SMFRCutoutData* grown = CreateCutoutData(region, top)) {
      made.push(grown);
      consumed.add(touching);
      consumed.add(u);
    }
  }
  if (made.num_entry() < 2) return;
  // Of records one of which holds the other's faces, the larger stays; of equal ones the
  // earlier.
  AFRList<SMFRFeatureData*> seen;
  AFRList<SMFRFeatureData*> dropped;
  for (int i = 0; i < made.num_entry(); ++i) {
    SMFRFeatureData* v = made[i];
    if (seen.find(v)) continue;
    seen.push(v);
    const AFRList<int> fv = v->GetAllFaces();
    for (int k = 0; k < made.num_entry(); ++k) {
      SMFRFeatureData* w = made[k];
      // Tested on each pass because v itself can be dropped on the way: of {1, 2} and {1, 2, 3},
      // the first goes on meeting the second and is compared no further.
      if (w == v || dropped.find(w) || dropped.find(v)) continue;
      const AFRList<int> fw = w->GetAllFaces();
      if (HasAll(fv, fw)) {
        dropped.add(w);
        seen.add(w);
      } else if (HasAll(fw, fv)) {
        dropped.add(v);
        seen.add(v);
      }
    }
  }
  made.remove(dropped);
  // These records were made above and are not in the caller's working list; passing them as
  // consumed is what gets them to the discards.
  consumed.add(dropped);
}

// ---- Recreation ----

void SMFRCutoutRecognizer::CreateRecreationInfo(const AFRList<SMFRFeatureData*>& cutouts) const {
  for (int i = 0; i < cutouts.num_entry(); ++i) {
    auto* cutout = dynamic_cast<SMFRCutoutData*>(cutouts[i]);
    if (!cutout) continue;
    auto* info = new SMFRCutoutRecreationInfo();
    info->SetSketch1(CreateSketch(*cutout));
    cutout->SetRecreationInfo(info);
  }
}

// The outline is taken where the supports' top faces meet the cutout's faces, so the bottom rim
// does not double it. Without a top face the sketch stays empty.
FRSketch SMFRCutoutRecognizer::CreateSketch(const SMFRCutoutData& cutout) const {
  FRSketch sketch;
  const SMFRUtil util;
  AFRList<SMFRFeatureData*> around;
  cutout.GetSupport(around);
  AFRList<int> faces;
  util.GetAllFacesOfFeatures(around, faces);
  const AFRList<int> top = util.GetTopFacesOfList(faces);
  if (top.num_entry() == 0) return sketch;
  const FRUnitVector normal = MOD_FACE(top[0]).planar_normal();
  AFRList<int> edges;
  util.GetCommonEdges(top, cutout.GetAllFaces(), edges);
  AFRList<int> coedges;
  (void)util.GetCoedgesOfEdgesOnFaces(edges, top, coedges);
  // Ordered before the partners are collected, since they are listed in the order met here.
  util.OrderEdgeChain(coedges);
  AFRList<int> partners;
  for (int i = 0; i < coedges.num_entry(); ++i) {
    const MOD_COEDGE partner = MOD_COEDGE(coedges[i]).partner();
    if (!partner.isNULL()) partners.push(partner.data());
  }
  // Without any partner coedge, those on the top faces serve instead.
  if (partners.num_entry() == 0) partners = coedges;
  util.AddEdgesToSketch(normal, partners, &sketch);
  return sketch;
}
