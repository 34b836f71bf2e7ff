// The main recogniser's support links: the two sides of every bend with the features on
// them, bends resting on bends, and the supports of flanges.

#include "base/geometry/FRConstants.h"
#include "blends/CflModelAttribs.h"
#include "features/CflFeature.h"
#include "features/CflFeatureData.h"
#include "modeler/topology/MDLEdge.h"
#include "sheetmetal/detail/MergedFaceUse.h"
#include "sheetmetal/infrastructure/SMFRBendData.h"
#include "sheetmetal/infrastructure/SMFRFeatureData.h"
#include "sheetmetal/infrastructure/SMFRFlangeData.h"
#include "sheetmetal/infrastructure/SMFRTraceLog.h"
#include "sheetmetal/infrastructure/SMFRUtil.h"
#include "sheetmetal/regions/SMFRFeatureRecognisers.h"
#include "sheetmetal/regions/SMFRMainRecognizer.h"
#include "sheetmetal/regions/SMFRTopFaceRecognizer.h"

namespace {

bool IsNullVector(const FRUnitVector& v) { return v.len() < FR_RESABS; }

// Frees senses a record did not take.
void DeleteSenses(AFRList<int*>& senses) {
  for (int i = 0; i < senses.num_entry(); ++i) delete senses[i];
  senses.clear();
}

AFRList<int> TopAndBottom(const SMFRFeatureData* record) {
  AFRList<int> faces = record->GetTopFaces();
  faces.push(record->GetBottomFaces());
  return faces;
}

}  // namespace

void SMFRMainRecognizer::SetSupportOfLeftOverFeatures(const AFRList<SMFRFeatureData*>& records) {
  SMFRTraceScope scope("SMFRMainRecognizer::SetSupportOfLeftOverFeatures", 1);
  if (SMFRGetTraceStream(1)) scope.Enter();
  for (int i = 0; i < records.num_entry(); ++i) {
    if (!records[i]) break;
    if (records[i]->GetType() == 3) SetBendSupport(records[i]);
  }
}

// Turns the faces on both sides of the bend into two support lists with matching senses. If no
// side face is found at all, the method returns before any setter runs, so the supports the bend
// already holds stay as they are.
void SMFRMainRecognizer::SetBendSupport(SMFRFeatureData* record) {
  auto* bend = dynamic_cast<SMFRBendData*>(record);
  if (!bend) return;
  AFRList<int> side1;
  AFRList<int> side2;
  if (!GetBendSideFaces(bend, side1, side2)) return;
  const SMFRUtil util;
  AFRList<SMFRFeatureData*> supports1;
  AFRList<SMFRFeatureData*> supports2;
  GetFeaturesOnSideFaces(bend, side1, supports1);
  GetFeaturesOnSideFaces(bend, side2, supports2);
  util.RemoveFeaturesOnFeatureFaces(bend, supports1);
  util.RemoveFeaturesOnFeatureFaces(bend, supports2);
  AFRList<int*> senses1;
  AFRList<int*> senses2;
  GetBendSupportSenses(bend, supports1, senses1);
  GetBendSupportSenses(bend, supports2, senses2);
  // The side whose first feature lies in the lower layer becomes the first support. With layer1 =
  // 2 and layer2 = 1 the lists are swapped; with equal layers, an empty side or a feature without
  // a layer, side1 stays first. Supports and senses must be swapped together, because they are
  // matched by position.
  bool secondFirst = false;
  if (supports1.num_entry() > 0 && supports2.num_entry() > 0) {
    int found1 = 0;
    int found2 = 0;
    const int layer1 = FindLayerOfFeature(supports1[0], found1);
    const int layer2 = FindLayerOfFeature(supports2[0], found2);
    secondFirst = found1 && found2 && layer2 < layer1;
  }
  if (secondFirst) {
    bend->SetFirstSupport(supports2, senses2);
    bend->SetSecondSupport(supports1, senses1);
  } else {
    bend->SetFirstSupport(supports1, senses1);
    bend->SetSecondSupport(supports2, senses2);
  }
}

// Tries the outline of the top first, then that of the bottom, and falls back on the spring faces
// of the fillets when an outline has no edges. Returns 1 as soon as one side has a face, so
// callers must cope with the other side being empty.
int SMFRMainRecognizer::GetBendSideFaces(const SMFRFeatureData* bend, AFRList<int>& side1,
                                         AFRList<int>& side2) const {
  if (!bend) return 0;
  AFRList<int> edges;
  GetBendOutlineEdges(bend, edges, 1);
  if (edges.num_entry() == 0) {
    GetBendSideFacesFromFillets(bend, side1, side2);
    return side1.num_entry() > 0 || side2.num_entry() > 0 ? 1 : 0;
  }
  const AFRList<int> bendFaces = TopAndBottom(bend);
  SplitOutlineIntoSides(bendFaces, edges, side1, side2);
  // One empty side is enough to discard the whole first result. Clearing both lists keeps side1
  // and side2 from the same pass; otherwise faces of one physical side could end up in both, since
  // the second pass may number the sides the other way round.
  if (side1.num_entry() == 0 || side2.num_entry() == 0) {
    edges.clear();
    side1.clear();
    side2.clear();
    GetBendOutlineEdges(bend, edges, 0);
    if (edges.num_entry() == 0) {
      GetBendSideFacesFromFillets(bend, side1, side2);
    } else {
      SplitOutlineIntoSides(bendFaces, edges, side1, side2);
    }
  }
  return side1.num_entry() > 0 || side2.num_entry() > 0 ? 1 : 0;
}

// Selector 1 reads the top faces and any other value the bottom faces, the latter only while the
// recogniser's status is 0. In the remaining cases edges stays empty, which is what sends
// GetBendSideFaces to the fillets.
void SMFRMainRecognizer::GetBendOutlineEdges(const SMFRFeatureData* bend, AFRList<int>& edges,
                                             int selector) const {
  const SMFRTopFaceRecognizer* recogniser = SMFRTopFaceRecognizer::GetGlobal();
  if (!recogniser || !bend) return;
  AFRList<int> faces;
  if (selector == 1) {
    faces = bend->GetTopFaces();
  } else if (recogniser->GetStatus() == 0) {
    faces = bend->GetBottomFaces();
  }
  if (faces.num_entry() == 0) return;
  // Only the first face is asked, and its merged face supplies the outline, so seams between faces
  // merged into it do not appear as outer edges.
  const fr::sheetmetal::detail::MergedFaceUse use(faces[0]);
  if (use.get()) use.get()->GetExternalEdges(edges);
}

// The filter has to come last: stepping across an outline edge can land on a sharp neighbour or on
// another face of the bend itself, and KeepTangentNeighbours drops both.
void SMFRMainRecognizer::SplitOutlineIntoSides(const AFRList<int>& bendFaces,
                                               const AFRList<int>& edges, AFRList<int>& side1,
                                               AFRList<int>& side2) const {
  AFRList<int> group1;
  AFRList<int> group2;
  SplitEdgesByDirection(bendFaces, edges, group1, group2);
  CollectFacesAcrossEdges(bendFaces, group1, side1);
  CollectFacesAcrossEdges(bendFaces, group2, side2);
  KeepTangentNeighbours(side1, bendFaces);
  KeepTangentNeighbours(side2, bendFaces);
}

// Sorts outline edges by the two spring directions. An edge parallel to neither, such as the short
// end of a bend, joins no group. The first direction is tested first, so an edge that matches both
// goes to group1 alone.
void SMFRMainRecognizer::SplitEdgesByDirection(const AFRList<int>& bendFaces,
                                               const AFRList<int>& edges, AFRList<int>& group1,
                                               AFRList<int>& group2) const {
  FRUnitVector d1;
  FRUnitVector d2;
  GetBendSpringDirections(bendFaces, edges, d1, d2);
  for (int i = 0; i < edges.num_entry(); ++i) {
    const MOD_EDGE edge(edges[i]);
    if (edge.isNULL()) continue;
    MOD_COEDGE coedge = edge.coedge();
    if (coedge.isNULL()) continue;
    // The tangent must be read on the bend's own coedge, because the partner runs the opposite
    // way. Around a rectangular bend face the two long edges have tangents like (1,0,0) and
    // (-1,0,0), and that sense can tell the sides apart.
    if (!bendFaces.find(coedge.owner_face().data())) coedge = coedge.partner();
    if (coedge.isNULL()) continue;
    const FRUnitVector t = coedge.mid_tangent();
    if (!IsNullVector(d1) && parallel(t, d1) == 1) {
      group1.add(edge.data());
    } else if (!IsNullVector(d2) && parallel(t, d2) == 1) {
      group2.add(edge.data());
    }
  }
}

// Looks through the fillets on the bend faces for spring curves that lie on the outline, and stops
// once both directions are known. A single fillet can fill both slots; where a bend has several,
// the second direction may come from a later one.
void SMFRMainRecognizer::GetBendSpringDirections(const AFRList<int>& bendFaces,
                                                 const AFRList<int>& edges, FRUnitVector& d1,
                                                 FRUnitVector& d2) const {
  AFRList<CflFeature*> fillets;
  SMFRUtil().GetCflFeaturesOfFaces(bendFaces, fillets);
  for (int i = 0; i < fillets.num_entry(); ++i) {
    const CflFeatureData* data = fillets[i] ? fillets[i]->GetFeatureData() : nullptr;
    if (!data) return;
    const AFRList<int>& spring1 = data->GetSpringCoedges1();
    if (HasEdgeInList(spring1, edges)) TakeSpringDirection(spring1, d1, d2);
    const AFRList<int>& spring2 = data->GetSpringCoedges2();
    if (HasEdgeInList(spring2, edges)) TakeSpringDirection(spring2, d1, d2);
    if (!IsNullVector(d1) && !IsNullVector(d2)) return;
  }
}

// The first coedge stands for the whole spring curve. Its tangent goes into the first slot that is
// still null, so the order of calls decides which side becomes d1; a third direction is ignored.
void SMFRMainRecognizer::TakeSpringDirection(const AFRList<int>& coedges, FRUnitVector& d1,
                                             FRUnitVector& d2) const {
  if (coedges.num_entry() == 0) return;
  const FRUnitVector t = MOD_COEDGE(coedges[0]).mid_tangent();
  if (IsNullVector(d1)) {
    d1 = t;
  } else if (IsNullVector(d2)) {
    d2 = t;
  }
}

int SMFRMainRecognizer::HasEdgeInList(const AFRList<int>& coedges,
                                      const AFRList<int>& edges) const {
  for (int i = 0; i < coedges.num_entry(); ++i) {
    if (edges.find(MOD_COEDGE(coedges[i]).edge().data())) return 1;
  }
  return 0;
}

// Steps from each edge to the face beyond the bend. When both neighbours are bend faces, f2 is
// still pushed and KeepTangentNeighbours removes it afterwards.
void SMFRMainRecognizer::CollectFacesAcrossEdges(const AFRList<int>& bendFaces,
                                                 const AFRList<int>& edges,
                                                 AFRList<int>& output) const {
  for (int i = 0; i < edges.num_entry(); ++i) {
    MOD_FACE f1;
    MOD_FACE f2;
    MOD_EDGE(edges[i]).adjacent_faces(f1, f2);
    if (!f1.isNULL() && bendFaces.find(f1.data())) {
      output.push(f2.data());
      // The filter runs over everything gathered so far, not just the new face, so faces found
      // across earlier edges are also judged against this bend face.
      RemoveUnrelatedCflFaces(f1, output);
    } else if (!f2.isNULL() && bendFaces.find(f2.data())) {
      output.push(f1.data());
      RemoveUnrelatedCflFaces(f2, output);
    }
  }
}

// Reduces the list in place to faces that are not in bendFaces and meet one of them along a smooth
// edge. Flanges use it too, with their own top and bottom faces as the second argument.
void SMFRMainRecognizer::KeepTangentNeighbours(AFRList<int>& faces,
                                               const AFRList<int>& bendFaces) const {
  AFRList<int> kept;
  for (int i = 0; i < faces.num_entry(); ++i) {
    if (bendFaces.find(faces[i])) continue;
    if (HasSmoothEdgeWith(MOD_FACE(faces[i]), bendFaces)) kept.push(faces[i]);
  }
  faces = kept;
}

int SMFRMainRecognizer::HasSmoothEdgeWith(const MOD_FACE& face, const AFRList<int>& faces) const {
  for (int i = 0; i < faces.num_entry(); ++i) {
    const MOD_COEDGE coedge = face.find_common_coedge(MOD_FACE(faces[i]));
    if (!coedge.isNULL() && MILIsSmoothEdgeClass(static_cast<int>(coedge.edge_mid_convexity()))) {
      return 1;
    }
  }
  return 0;
}

// Drops chamfer and fillet faces that have the same angle type as the given face but do not spring
// from it. Plain faces, and blends of the other angle type, are kept.
void SMFRMainRecognizer::RemoveUnrelatedCflFaces(const MOD_FACE& face, AFRList<int>& faces) const {
  const SMFRUtil util;
  const int a = util.IsFilletAngleTypeOne(face);
  // Collected first and removed after the loop, because removing during the walk would shift the
  // indices and skip entries.
  AFRList<int> doomed;
  for (int i = 0; i < faces.num_entry(); ++i) {
    const MOD_FACE g(faces[i]);
    if (!util.IsChamferOrFilletFace(g)) continue;
    if (util.IsFilletAngleTypeOne(g) == a && !IsFaceOfSameCflFeature(face, g)) doomed.add(g.data());
  }
  faces.remove(doomed);
}

// Tests whether face is among the spring faces of the fillet that other belongs to. The test is
// one-way, so swapping the arguments can change the answer.
int SMFRMainRecognizer::IsFaceOfSameCflFeature(const MOD_FACE& face, const MOD_FACE& other) const {
  AFRList<int> side1;
  AFRList<int> side2;
  SMFRUtil().GetSpringFacesOfFilletFace(other, side1, side2);
  return side1.find(face.data()) || side2.find(face.data()) ? 1 : 0;
}

// Fallback without an outline: the spring faces of each bend face are filtered and then assigned
// to a side as a group. It adds to side1 and side2, so the caller has to pass them in empty.
void SMFRMainRecognizer::GetBendSideFacesFromFillets(const SMFRFeatureData* bend,
                                                     AFRList<int>& side1,
                                                     AFRList<int>& side2) const {
  if (!bend) return;
  const AFRList<int> bendFaces = TopAndBottom(bend);
  const SMFRUtil util;
  for (int i = 0; i < bendFaces.num_entry(); ++i) {
    const MOD_FACE face(bendFaces[i]);
    AFRList<int> spring1;
    AFRList<int> spring2;
    util.GetSpringFacesOfFilletFace(face, spring1, spring2);
    for (AFRList<int>* list : {&spring1, &spring2}) {
      KeepTangentNeighbours(*list, bendFaces);
      RemoveUnrelatedCflFaces(face, *list);
    }
    // For the first bend face both sides are empty, so spring1 opens side1. If spring2 is not near
    // those faces, it finds side2 empty and opens that one; later groups join the side they touch.
    AssignFacesToSide(spring1, side1, side2);
    AssignFacesToSide(spring2, side1, side2);
  }
}

void SMFRMainRecognizer::AssignFacesToSide(const AFRList<int>& faces, AFRList<int>& side1,
                                           AFRList<int>& side2) const {
  if (faces.num_entry() == 0) return;
  switch (ChooseSide(faces, side1, side2)) {
    case 1:
      side1.add(faces);
      break;
    case 2:
      side2.add(faces);
      break;
    default:
      break;
  }
}

// Picks a side by closeness: a group belongs where a neighbour of its face, the face opposite it,
// or a neighbour of that opposite face is already listed. Going through the opposite face joins
// the top and bottom of the sheet on one side. Returns 0 when both sides are taken and none of the
// faces is near either, and the group is then dropped.
int SMFRMainRecognizer::ChooseSide(const AFRList<int>& faces, const AFRList<int>& side1,
                                   const AFRList<int>& side2) const {
  const SMFRTopFaceRecognizer* recogniser = SMFRTopFaceRecognizer::GetGlobal();
  if (!recogniser) return 0;
  const SMFRUtil util;
  for (int i = 0; i < faces.num_entry(); ++i) {
    const MOD_FACE face(faces[i]);
    AFRList<int> near;
    util.GetAdjacentFaces(face, near);
    AFRList<int> opposite;
    recogniser->GetOppositeFaces(face, opposite);
    near.add(opposite);
    near.add(util.GetAdjacentFacesOfList(opposite));
    if (!side1.contains_none(near)) return 1;
    if (!side2.contains_none(near)) return 2;
    // An empty side is taken only after both closeness tests fail; testing for it earlier would
    // open a second side with faces that belong to the first.
    if (side1.num_entry() == 0) return 1;
    if (side2.num_entry() == 0) return 2;
  }
  return 0;
}

// Extends sideFaces with the opposite faces, and the caller sees the longer list. The record
// itself is taken out of the result so that it cannot become its own support. The cast only
// matches the list's element type; the record is not changed.
void SMFRMainRecognizer::GetFeaturesOnSideFaces(const SMFRFeatureData* bend,
                                                AFRList<int>& sideFaces,
                                                AFRList<SMFRFeatureData*>& output) const {
  const SMFRUtil util;
  AFRList<int> opposite;
  (void)util.GetOppositeFacesOfList(sideFaces, opposite);
  sideFaces.push(opposite);
  for (int i = 0; i < sideFaces.num_entry(); ++i)
    util.GetFeaturesOfFace(MOD_FACE(sideFaces[i]), output);
  output.remove(const_cast<SMFRFeatureData*>(bend));
}

// Every support gets the sense of the bend, each in its own heap integer, because the record that
// receives the list takes over the integers one by one.
void SMFRMainRecognizer::GetBendSupportSenses(SMFRFeatureData* bend,
                                              const AFRList<SMFRFeatureData*>& supports,
                                              AFRList<int*>& senses) const {
  const int sense = fr::sheetmetal::GetFeatureRecognisers().GetBendSense(bend);
  for (int i = 0; i < supports.num_entry(); ++i) {
    if (supports[i]) senses.push(new int(sense));
  }
}

// ---- Bend-to-bend links ----

void SMFRMainRecognizer::LinkBendToBendSupports() {
  const AFRList<SMFRFeatureData*> records = features;
  for (int i = 0; i < records.num_entry(); ++i) {
    auto* bend = dynamic_cast<SMFRBendData*>(records[i]);
    if (!bend) continue;
    AFRList<SMFRFeatureData*> supports;
    AFRList<int*> senses;
    bend->GetFirstSupport(supports, senses);
    LinkSupportingBends(bend, supports);
    // Emptied so that bends of the first side are not carried into the pass over the second.
    supports.clear();
    bend->GetSecondSupport(supports, senses);
    LinkSupportingBends(bend, supports);
  }
}

void SMFRMainRecognizer::LinkSupportingBends(SMFRFeatureData* bend,
                                             const AFRList<SMFRFeatureData*>& supports) {
  for (int i = 0; i < supports.num_entry(); ++i) {
    if (supports[i] && supports[i]->IsTypeOf(3)) LinkSupportingBend(bend, supports[i]);
  }
}

// Enters bend as a support of supporting, on the side whose present support meets it along the
// same edge direction, or else on the first empty side. With a wall on the first side in another
// direction and nothing on the second, bend goes to the second. If both sides are taken and
// neither matches, no link is made.
void SMFRMainRecognizer::LinkSupportingBend(SMFRFeatureData* bend, SMFRFeatureData* supporting) {
  auto* s = dynamic_cast<SMFRBendData*>(supporting);
  if (!bend || !s) return;
  AFRList<SMFRFeatureData*> first;
  AFRList<SMFRFeatureData*> second;
  AFRList<int*> senses;
  s->GetFirstSupport(first, senses);
  s->GetSecondSupport(second, senses);
  // A bend already listed on either side is left alone, so the link made from A to B is not
  // repeated when the walk reaches B.
  if (first.find(bend) || second.find(bend)) return;
  AFRList<SMFRFeatureData*> entry;
  entry.push(bend);
  AFRList<int*> entrySenses;
  GetBendSupportSenses(supporting, entry, entrySenses);
  if (IsOnSameSideOfBend(bend, supporting, first)) {
    s->AddFirstSupport(entry, entrySenses);
  } else if (IsOnSameSideOfBend(bend, supporting, second)) {
    s->AddSecondSupport(entry, entrySenses);
  } else if (first.num_entry() == 0) {
    s->AddFirstSupport(entry, entrySenses);
  } else if (second.num_entry() == 0) {
    s->AddSecondSupport(entry, entrySenses);
  } else {
    // No side took the entry, so the sense allocated for it still belongs to this method.
    DeleteSenses(entrySenses);
  }
}

// Compares where two features meet the supporting bend, judging the side by its first support
// alone. Both directions are read on the supporting bend's coedges, which makes their senses
// comparable. An empty side gives 0 and is left to the caller's later tests.
int SMFRMainRecognizer::IsOnSameSideOfBend(SMFRFeatureData* bend, SMFRFeatureData* supporting,
                                           const AFRList<SMFRFeatureData*>& sideSupports) const {
  if (!bend || !supporting || sideSupports.num_entry() == 0 || !sideSupports[0]) return 0;
  FRUnitVector d1;
  FRUnitVector d2;
  if (!GetCommonStraightEdgeDirection(sideSupports[0]->GetTopFaces(), supporting->GetTopFaces(),
                                      d1) ||
      !GetCommonStraightEdgeDirection(bend->GetTopFaces(), supporting->GetTopFaces(), d2)) {
    return 0;
  }
  return parallel(d1, d2) == 1 ? 1 : 0;
}

// Uses the first common edge and gives up if it is not a straight line. The direction is that of
// the coedge lying on otherFaces, so exchanging the two face lists would reverse it.
int SMFRMainRecognizer::GetCommonStraightEdgeDirection(const AFRList<int>& faces,
                                                       const AFRList<int>& otherFaces,
                                                       FRUnitVector& direction) const {
  AFRList<int> edges;
  SMFRUtil().GetCommonEdges(faces, otherFaces, edges);
  if (edges.num_entry() == 0) return 0;
  const MOD_EDGE edge(edges[0]);
  if (edge.analytic_type() != mil_curve_line) return 0;
  const MOD_COEDGE coedge = edge.coedge();
  if (coedge.isNULL()) return 0;
  if (otherFaces.find(coedge.owner_face().data())) {
    direction = coedge.mid_tangent();
  } else if (otherFaces.find(coedge.owner_face_partner().data()) && !coedge.partner().isNULL()) {
    direction = coedge.partner().mid_tangent();
  } else {
    return 0;
  }
  return 1;
}

// ---- Flange supports ----

void SMFRMainRecognizer::SetFlangeSupports(const AFRList<SMFRFeatureData*>& flanges) {
  for (int i = 0; i < flanges.num_entry(); ++i) {
    auto* flange = dynamic_cast<SMFRFlangeData*>(flanges[i]);
    if (!flange) continue;
    AFRList<int> sideFaces;
    GetFlangeSideFaces(flange, sideFaces);
    AFRList<SMFRFeatureData*> supports;
    GetFeaturesOnSideFaces(flange, sideFaces, supports);
    AFRList<int*> senses;
    GetFlangeSupportSenses(flange, supports, senses);
    flange->SetSupport(supports, senses);
  }
}

// For each blend face of the flange, takes the faces of its feature that join the flange smoothly.
// The second spring faces are used only when the feature's own faces leave nothing after
// filtering.
void SMFRMainRecognizer::GetFlangeSideFaces(const SMFRFeatureData* flange,
                                            AFRList<int>& output) const {
  if (!flange) return;
  const AFRList<int> flangeFaces = TopAndBottom(flange);
  AFRList<int> cflFaces;
  GetCflFacesOfRecord(flange, cflFaces);
  for (int i = 0; i < cflFaces.num_entry(); ++i) {
    const CflFeature* feature = QueryCflFeatureFaceAttrib(cflFaces[i]);
    const CflFeatureData* data = feature ? feature->GetFeatureData() : nullptr;
    if (!data) continue;
    AFRList<int> faces = data->GetFaceList();
    AFRList<int> spring = data->GetSpringFaces2();
    KeepTangentNeighbours(faces, flangeFaces);
    KeepTangentNeighbours(spring, flangeFaces);
    if (faces.num_entry() > 0) {
      output.push(faces);
    } else if (spring.num_entry() > 0) {
      output.push(spring);
    }
  }
}

void SMFRMainRecognizer::GetCflFacesOfRecord(const SMFRFeatureData* record,
                                             AFRList<int>& output) const {
  if (!record) return;
  const AFRList<int> faces = record->GetAllFaces();
  for (int i = 0; i < faces.num_entry(); ++i) {
    if (QueryCflFeatureFaceAttrib(MOD_FACE(faces[i]))) output.push(faces[i]);
  }
}

void SMFRMainRecognizer::GetFlangeSupportSenses(SMFRFeatureData* flange,
                                                const AFRList<SMFRFeatureData*>& supports,
                                                AFRList<int*>& senses) const {
  const fr::sheetmetal::FeatureRecognisers& recognisers = fr::sheetmetal::GetFeatureRecognisers();
  for (int i = 0; i < supports.num_entry(); ++i) {
    MOD_FACE face;
    (void)FindAdjacentTopFace(flange, supports[i], face);
    // An entry is pushed for null supports as well, with sense 0, so that sense i belongs to
    // support i.
    senses.push(
        new int(face.isNULL() ? 0 : recognisers.GetFlangeSupportSense(options, face, flange)));
  }
}

// Stops at the first adjacent pair of top faces. The output is written for each pair tried, so it
// can be set even when 0 is returned; it stays untouched if a record is null or has no top faces.
int SMFRMainRecognizer::FindAdjacentTopFace(const SMFRFeatureData* flange,
                                            const SMFRFeatureData* support, MOD_FACE& face) const {
  if (!flange || !support) return 0;
  const AFRList<int> flangeTop = flange->GetTopFaces();
  const AFRList<int> supportTop = support->GetTopFaces();
  for (int i = 0; i < flangeTop.num_entry(); ++i) {
    for (int k = 0; k < supportTop.num_entry(); ++k) {
      face = MOD_FACE(supportTop[k]);
      int convex = 0;
      if (MOD_FACE(flangeTop[i]).IsAdjacent(face, convex)) return 1;
    }
  }
  return 0;
}
