/*
 * Builds bend records from a fillet face of a sheet metal part. RecognizeBend checks the face and
 * picks one of three routes: sheet body, null radius or solid. The solid and sheet routes gather
 * the faces of the bend surface, classify them as cylindrical (4) or conical (5), then fill in the
 * faces and parameters; the null-radius route builds a cylindrical record directly. Sides and
 * modes come from the global SMFRTopFaceRecognizer, which has to be in place first. New records
 * leave through the bends list and are not deleted here.
 */
#include "sheetmetal/recognisers/SMFRBendRecognizer.h"

#include "base/geometry/FRConstants.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLVertex.h"
#include "sheetmetal/detail/MergedFaceUse.h"
#include "sheetmetal/infrastructure/SMFRBendData.h"
#include "sheetmetal/infrastructure/SMFRUtil.h"
#include "sheetmetal/regions/SMFRTopFaceRecognizer.h"

#include <cmath>
#include <vector>

namespace {

// The value returned for a measured sweep that exceeds kTwoPi. It is 2 pi rounded to 13 decimals
// and so lies slightly above kTwoPi.
constexpr double kFullTurn = 6.2831853071796;
constexpr double kTwoPi = 6.283185307179586;

void AddAll(const AFRList<int>& from, AFRList<int>& to) {
  for (int i = 0; i < from.num_entry(); ++i) to.add(from[i]);
}

}  // namespace

// The cone kind has to cover cylinders as well, since ClassifyBendFaces goes on to separate
// cylindrical from conical bends by the taper.
int SMFRBendRecognizer::IsBendFace(const MOD_FACE& face) const {
  if (face.isNULL() || !SMFRUtil().IsChamferOrFilletFace(face)) return 0;
  MILSurfaceType kind = MIL_SURFACE_UNKNOWN;
  int simplified = 0;
  (void)MILFace(face.data()).GetSimplifiedSurfaceType2(kind, simplified);
  return kind == MIL_SURFACE_CONE ? 1 : 0;
}

// Returns 0 when the face is no bend face or no recogniser exists. A non-zero status sends it to
// the sheet body route, where there is no second side to look for, so that test comes before the
// null-radius and solid ones.
int SMFRBendRecognizer::RecognizeBend(const MOD_FACE& face, const MOD_FACE& /*supportFace*/,
                                      AFRList<SMFRFeatureData*>& bends) const {
  if (!IsBendFace(face)) return 0;
  const SMFRTopFaceRecognizer* recogniser = SMFRTopFaceRecognizer::GetGlobal();
  if (!recogniser) return 0;
  if (recogniser->GetStatus() != 0) return RecognizeSheetBodyBend(face, bends);
  // A null-radius face on neither side of the sheet makes no bend, and says so.
  if (IsNullRadiusBendFace(face)) return RecognizeNullRadiusBend(face, bends);
  return RecognizeSolidBend(face, bends);
}

// Both signs are needed: no face lies opposite, and the recogniser knows at least one edge that
// takes the place of the missing inner face.
int SMFRBendRecognizer::IsNullRadiusBendFace(const MOD_FACE& face) const {
  const SMFRTopFaceRecognizer* recogniser = SMFRTopFaceRecognizer::GetGlobal();
  if (!recogniser) return 0;
  AFRList<int> opposite;
  recogniser->GetOppositeFaces(face, opposite);
  if (opposite.num_entry() > 0) return 0;
  AFRList<int> edges;
  return recogniser->GetNullRadiusBendEdges(face, edges) && edges.num_entry() > 0 ? 1 : 0;
}

// ---- The faces of one bend surface ----

void SMFRBendRecognizer::CollectBendFaces(const MOD_FACE& face, AFRList<int>& faces) const {
  const fr::sheetmetal::detail::MergedFaceUse use(face.data());
  FRMergedFace* merged = use.get();
  if (!merged) {
    faces.add(face.data());
    return;
  }
  // A merged face already knows its constituents, so no search is needed. Without a merged face
  // object the given face stands alone, and with an object that has no merged face the neighbours
  // are searched below.
  if (merged->GetMergedFace() != 0) {
    AFRList<int> members;
    merged->GetConstituentFaces(members);
    AddAll(members, faces);
    return;
  }
  AFRList<int> grown;
  GrowThroughSpringFaces(face, grown);
  // The spring search always lists the start face, so a count of one means it found nothing. Only
  // then are the cross faces tried.
  if (grown.num_entry() == 1) GrowThroughCrossFaces(face, grown);
  AddAll(grown, faces);
}

// Keeps the candidates that lie on the same surface as the face and are fillets or chamfers
// themselves; a wall beside the bend fails the test.
void SMFRBendRecognizer::SelectSameGeometryFilletFaces(const MOD_FACE& face,
                                                       const AFRList<int>& candidates,
                                                       AFRList<int>& out) const {
  const SMFRUtil util;
  for (int i = 0; i < candidates.num_entry(); ++i) {
    const MOD_FACE candidate(candidates[i]);
    if (face.geometry_is_same(candidate) && util.IsChamferOrFilletFace(candidate)) {
      out.add(candidate.data());
    }
  }
}

void SMFRBendRecognizer::GrowThroughSpringFaces(const MOD_FACE& face, AFRList<int>& faces) const {
  const SMFRUtil util;
  faces.add(face.data());
  // The list grows while it is being read, so the search spreads outward: from A it adds B, from B
  // it adds C, and it ends when C brings nothing new. It ends only as long as add leaves out tags
  // already listed.
  for (int i = 0; i < faces.num_entry(); ++i) {
    const MOD_FACE entry(faces[i]);
    AFRList<int> side1;
    AFRList<int> side2;
    util.GetSpringFacesOfFilletFace(entry, side1, side2);
    AFRList<int> springs = side1;
    AddAll(side2, springs);
    AFRList<int> same;
    SelectSameGeometryFilletFaces(entry, springs, same);
    AddAll(same, faces);
  }
}

// The same spreading search over cross faces. It works on its own list, so entries already in
// faces are not searched from.
void SMFRBendRecognizer::GrowThroughCrossFaces(const MOD_FACE& face, AFRList<int>& faces) const {
  const SMFRUtil util;
  AFRList<int> work;
  work.add(face.data());
  for (int i = 0; i < work.num_entry(); ++i) {
    const MOD_FACE entry(work[i]);
    AFRList<int> cross;
    util.GetCrossFacesOfFilletFace(entry, cross);
    AFRList<int> same;
    SelectSameGeometryFilletFaces(entry, cross, same);
    AddAll(same, work);
  }
  AddAll(work, faces);
}

// ---- Solid bends ----

int SMFRBendRecognizer::RecognizeSolidBend(const MOD_FACE& face,
                                           AFRList<SMFRFeatureData*>& bends) const {
  const SMFRUtil util;
  AFRList<int> bend;
  CollectBendFaces(face, bend);
  AFRList<int> opposite;
  (void)util.GetOppositeFacesOfList(bend, opposite);
  // A face on neither side of the sheet gives no hint which set is top, so its opposite faces are
  // grouped by smooth connection and the sides are settled later, in CreateBendFromFacePair.
  if (!util.IsTopOrBottomFace(face)) {
    RecognizeBendsFromOppositeGroups(bend, opposite, bends);
    return 1;
  }
  AFRList<int> handled;
  for (int i = 0; i < opposite.num_entry(); ++i) {
    if (handled.find(opposite[i])) continue;
    AFRList<int> other;
    CollectBendFaces(MOD_FACE(opposite[i]), other);
    // The face itself counts as handled even when its surface could not be collected.
    handled.add(opposite[i]);
    // Marks the whole opposite surface as done so that it gives one record. If 21 and 22 share a
    // surface and 23 is separate, 21 makes a bend, 22 is skipped and 23 makes a second one.
    AddAll(other, handled);
    SMFRFeatureData* made = nullptr;
    CreateBendFromFaceSets(bend, other, made);
    if (made) bends.push(made);
  }
  // The 1 says the face was dealt with, not that a bend was made; look at the bends list for that.
  return 1;
}

void SMFRBendRecognizer::RecognizeBendsFromOppositeGroups(const AFRList<int>& bend,
                                                          const AFRList<int>& opposite,
                                                          AFRList<SMFRFeatureData*>& bends) const {
  // With one side empty there is nothing to group, so a single bend is tried from the side that
  // exists.
  if (bend.num_entry() == 0 || opposite.num_entry() == 0) {
    (void)CreateBendFromFacePair(bend, opposite, bends);
    return;
  }
  const SMFRUtil util;
  AFRList<int> handled;
  for (int i = 0; i < opposite.num_entry(); ++i) {
    if (handled.find(opposite[i])) continue;
    AFRList<int> group;
    util.GetConnectedSmoothFaces(MOD_FACE(opposite[i]), group, 0);
    // A group counts as handled only if it gave a bend. After a failure its other faces remain
    // open and are tried as starting points of their own.
    if (CreateBendFromFacePair(bend, group, bends)) AddAll(group, handled);
  }
}

// Orders the two sets, picks the one to read the parameters from, and returns 0 without touching
// bends if both sets are empty or no bend kind fits.
int SMFRBendRecognizer::CreateBendFromFacePair(const AFRList<int>& a, const AFRList<int>& b,
                                               AFRList<SMFRFeatureData*>& bends) const {
  if (a.num_entry() == 0 && b.num_entry() == 0) return 0;
  const SMFRUtil util;
  AFRList<int> top;
  AFRList<int> bottom;
  util.OrderFaceSetsTopFirst(a, b, top, bottom);
  AFRList<int> classification;
  util.SelectFaceSetByAngleType(top, bottom, classification);
  // If the angle type settles nothing, the top faces are used, or the bottom ones when there is no
  // top.
  if (classification.num_entry() == 0) classification = top.num_entry() > 0 ? top : bottom;
  SMFRBendData* bend = MakeBend(ClassifyBendFaces(classification), top, bottom, classification);
  if (!bend) return 0;
  // Records made on this route are marked for another check; the other routes in this class do not
  // set the flag.
  bend->SetRecheckFlag(1);
  bends.push(bend);
  return 1;
}

// The output pointer is written only on success, so the caller sets it to null beforehand and
// tests it afterwards.
void SMFRBendRecognizer::CreateBendFromFaceSets(const AFRList<int>& a, const AFRList<int>& b,
                                                SMFRFeatureData*& bend) const {
  AFRList<int> classification;
  SMFRUtil().SelectFaceSetByAngleType(a, b, classification);
  const int kind = ClassifyBendFaces(classification);
  if (kind != 4 && kind != 5) return;
  SMFRBendData* made = nullptr;
  if (kind == 4) {
    made = new SMFRCylindricalBendData();
  } else {
    made = new SMFRConicalBendData();
  }
  // The sets arrive in no fixed order here, unlike in MakeBend, whose caller has already sorted
  // them into top and bottom.
  SetBendFacesTopFirst(a, b, made);
  if (kind == 4) {
    SetCylindricalBendParameters(classification, made);
  } else {
    SetConicalBendParameters(classification, made);
  }
  bend = made;
}

// Returns null for any kind other than 4 or 5. The record type has to match the kind, because the
// parameter setters cast to it without a check.
SMFRBendData* SMFRBendRecognizer::MakeBend(int kind, const AFRList<int>& top,
                                           const AFRList<int>& bottom,
                                           const AFRList<int>& classification) const {
  SMFRBendData* bend = nullptr;
  if (kind == 4) {
    bend = new SMFRCylindricalBendData();
    SetBendFaces(top, bottom, bend);
    SetCylindricalBendParameters(classification, bend);
  } else if (kind == 5) {
    bend = new SMFRConicalBendData();
    SetBendFaces(top, bottom, bend);
    SetConicalBendParameters(classification, bend);
  }
  return bend;
}

// The first face that is a constant or variable fillet decides for the whole set; faces of neither
// sort are passed over. The result is 0 if none decides.
int SMFRBendRecognizer::ClassifyBendFaces(const AFRList<int>& faces) const {
  const SMFRUtil util;
  for (int i = 0; i < faces.num_entry(); ++i) {
    const MOD_FACE face(faces[i]);
    if (util.IsConstantFilletFace(face)) return 4;
    if (!util.IsVariableFilletFace(face)) continue;
    const MILFace mil(face.data());
    FRPosition point;
    double radius = 0.0;
    // Starts outside the zero band, so a half angle that was not filled in is not taken for a
    // cylinder.
    double halfAngle = -1.0;
    FRUnitVector axis;
    (void)mil.GetSimplifiedConeParams(point, radius, halfAngle, axis);
    FRPosition plus;
    FRPosition minus;
    double plusRadius = 0.0;
    double minusRadius = 0.0;
    (void)mil.GetConeParamsAxialExtents(plus, minus, plusRadius, minusRadius);
    // Either sign is enough for a cylinder: equal radii at both ends of the axis, or a half angle
    // of about zero. Clearly different radii together with a real half angle give 5.
    const bool sameRadius = std::fabs(plusRadius - minusRadius) < FR_RESABS;
    const bool noTaper = halfAngle > -FR_RESABS && halfAngle < FR_RESABS;
    return sameRadius || noTaper ? 4 : 5;
  }
  return 0;
}

// ---- Faces and parameters of a record ----

void SMFRBendRecognizer::SetBendFaces(const AFRList<int>& top, const AFRList<int>& bottom,
                                      SMFRFeatureData* bend) const {
  const SMFRUtil util;
  AFRList<SMFREntity*> entities;
  util.FacesToEntities(top, entities);
  bend->SetTopEntities(entities);
  // FacesToEntities appends, so the list is emptied before each new set; otherwise the bottom
  // entities would begin with the top ones. The same holds for the two sets that follow.
  entities.clear();
  util.FacesToEntities(bottom, entities);
  bend->SetBottomEntities(entities);
  AFRList<int> between;
  util.GetFacesBetweenFaceSets(top, bottom, between, 0);
  entities.clear();
  util.FacesToEntities(between, entities);
  bend->SetLateralEntities(entities);
  AFRList<int> inclined;
  util.GetInclinedFacesBetweenFaceSets(top, bottom, inclined);
  entities.clear();
  util.FacesToEntities(inclined, entities);
  bend->SetOtherEntities(entities);
}

// Only the first face of a is asked for its side, so each set must lie wholly on one side of the
// sheet. If a is empty or there is no recogniser, the record gets no faces. An empty b is allowed,
// as for sheet bodies.
void SMFRBendRecognizer::SetBendFacesTopFirst(const AFRList<int>& a, const AFRList<int>& b,
                                              SMFRFeatureData* bend) const {
  const SMFRTopFaceRecognizer* recogniser = SMFRTopFaceRecognizer::GetGlobal();
  if (a.num_entry() == 0 || !recogniser) return;
  if (recogniser->IsTopFace(MOD_FACE(a[0]))) {
    SetBendFaces(a, b, bend);
  } else {
    SetBendFaces(b, a, bend);
  }
}

void SMFRBendRecognizer::SetCylindricalBendParameters(const AFRList<int>& faces,
                                                      SMFRBendData* bend) const {
  if (!bend || faces.num_entry() == 0) return;
  // Without a merged face (outside a merged-face session) the fillets give the parameters,
  // so that no bend is handed out without them.
  const fr::sheetmetal::detail::MergedFaceUse use(faces[0]);
  FRMergedFace* merged = use.get();
  FRPosition point;
  double radius = 0.0;
  FRUnitVector axis;
  double angle = 0.0;
  // One merged face spans the whole bend, so its surface and boundary give everything. A zero
  // means the bend is still in pieces, whose fillets have to be combined.
  const int single = merged ? merged->GetMergedFace() : 0;
  if (single != 0) {
    const MOD_FACE face(single);
    double halfAngle = 0.0;
    (void)face.get_analytic_cyl_params(point, radius, halfAngle, axis);
    angle = ComputeSweptAngle(face);
  } else {
    GetCylinderParametersFromFillets(faces, point, radius, axis, angle);
  }
  bend->SetBendAngle(angle);
  bend->SetBendAxis(axis);
  bend->SetAxisPosition(point);
  static_cast<SMFRCylindricalBendData*>(bend)->SetBendRadius(radius);
}

void SMFRBendRecognizer::GetCylinderParametersFromFillets(const AFRList<int>& faces,
                                                          FRPosition& point, double& radius,
                                                          FRUnitVector& axis, double& angle) const {
  const SMFRUtil util;
  const MOD_FACE first(faces[0]);
  double halfAngle = 0.0;
  FRPosition p;
  double r = 0.0;
  FRUnitVector a;
  // The outputs are written only on success, so a failed query leaves the caller's starting
  // values.
  if (first.get_analytic_cyl_params(p, r, halfAngle, a) == 1) {
    point = p;
    radius = r;
    axis = a;
  }
  // The faces split along the arc: each has another face of the set among its springs.
  AFRList<int> arc;
  for (int i = 0; i < faces.num_entry(); ++i) {
    AFRList<int> side1;
    AFRList<int> side2;
    util.GetSpringFacesOfFilletFace(MOD_FACE(faces[i]), side1, side2);
    AddAll(side2, side1);
    for (int j = 0; j < faces.num_entry(); ++j) {
      if (j != i && side1.find(faces[j])) {
        arc.add(faces[i]);
        break;
      }
    }
  }
  double total = 0.0;
  // A 90 degree bend split into 30 and 60 degrees along the arc has both pieces in the arc list,
  // and their total counts. If it is split only along its axis, each piece spans the full 90
  // degrees; the arc list stays empty and the first face alone gives the angle.
  if (arc.num_entry() > 0 ? util.GetTotalFilletAngle(arc, total)
                          : util.GetFilletAngle(first, total)) {
    angle = total;
  }
}

void SMFRBendRecognizer::SetConicalBendParameters(const AFRList<int>& faces,
                                                  SMFRBendData* bend) const {
  if (!bend || faces.num_entry() == 0) return;
  const fr::sheetmetal::detail::MergedFaceUse use(faces[0]);
  FRMergedFace* merged = use.get();
  double major = 0.0;
  double minor = 0.0;
  double angle = 0.0;
  FRPosition point;
  FRUnitVector axis;
  const int single = merged ? merged->GetMergedFace() : 0;
  if (single != 0) {
    const MOD_FACE face(single);
    FRPosition plus;
    FRPosition minus;
    double first = 0.0;
    double second = 0.0;
    if (face.getConeParamsAxialExtents(plus, minus, first, second)) {
      // The kernel reports the two end radii in no order of size, so they are sorted here: 3 and 5
      // give major 5 and minor 3. Radii within FR_RESABS of each other leave both at 0.
      if (first - second > FR_RESABS) {
        major = first;
        minor = second;
      } else if (second - first > FR_RESABS) {
        major = second;
        minor = first;
      }
    }
    // This query serves for the axis and its point; its radius and half angle are dropped because
    // the end radii were read above.
    double radius = 0.0;
    double halfAngle = 0.0;
    (void)face.get_analytic_cyl_params(point, radius, halfAngle, axis);
    angle = ComputeSweptAngle(face);
  } else {
    GetConeParametersFromFillets(faces, major, minor, axis, point, angle);
  }
  auto* cone = static_cast<SMFRConicalBendData*>(bend);
  cone->SetMajorRadius(major);
  cone->SetMinorRadius(minor);
  bend->SetBendAngle(angle);
  bend->SetAxisPosition(point);
  bend->SetBendAxis(axis);
}

// The total fillet angle replaces the caller's value only if it could be found; radii, axis and
// point come from the extent of all the faces together.
void SMFRBendRecognizer::GetConeParametersFromFillets(const AFRList<int>& faces, double& major,
                                                      double& minor, FRUnitVector& axis,
                                                      FRPosition& point, double& angle) const {
  const SMFRUtil util;
  double total = 0.0;
  if (util.GetTotalFilletAngle(faces, total)) angle = total;
  util.GetConeFacesExtent(faces, major, minor, axis, point);
}

// Measures how far the face turns about its axis by following its boundary. Sample points become
// radial directions, the signed angles between neighbours are summed, and the span between the
// highest and lowest sum is the result. The span is needed because the boundary goes out along one
// arc and returns along the other, so the final sum alone would be about zero.
double SMFRBendRecognizer::ComputeSweptAngle(const MOD_FACE& face) const {
  MODENT_LIST coedges;
  (void)face.GetAllCoedges(&coedges);
  if (coedges.num_ents() == 0) return 0.0;
  std::vector<FRPosition> samples;
  // A single coedge gets four samples a quarter apart in parameter. Its start and middle alone
  // could face each other across the axis, where the cross product is zero and gives no turning
  // sense.
  if (coedges.num_ents() == 1) {
    const MOD_COEDGE only(coedges.get(0));
    double t0 = 0.0;
    double t1 = 0.0;
    FRPosition p0;
    FRPosition p1;
    (void)only.start_end_params_pos(&t0, &t1, &p0, &p1);
    samples.push_back(only.start_pos());
    samples.push_back(only.param_pos(t0 + 0.25 * (t1 - t0)));
    samples.push_back(only.mid_pos());
    samples.push_back(only.param_pos(t0 + 0.75 * (t1 - t0)));
  } else {
    for (int i = 0; i < coedges.num_ents(); ++i) {
      const MOD_COEDGE coedge(coedges.get(i));
      samples.push_back(coedge.start_pos());
      samples.push_back(coedge.mid_pos());
    }
  }
  mil_surf_type type = mil_surf_unknown;
  int simplified = 0;
  FRPosition origin;
  FRUnitVector axis;
  double d1 = 0.0;
  double d2 = 0.0;
  (void)MOD_COEDGE(coedges.get(0)).owner_face().surf_params(type, simplified, origin, axis, d1, d2);
  std::vector<FRUnitVector> radial;
  for (const FRPosition& p : samples) {
    const FRVector offset = p - origin;
    // Removes the part along the axis, so only the direction around it is left and straight edges
    // parallel to the axis add no angle.
    const FRVector across = offset - (offset % axis) * axis;
    const FRUnitVector u = normalise(across);
    // A point on the axis, such as the tip of a cone, has no radial direction and is left out.
    if (u == FRUnitVector()) continue;
    radial.push_back(u);
  }
  double sum = 0.0;
  double most = 0.0;
  double least = 0.0;
  const size_t k = radial.size();
  for (size_t i = 0; i < k; ++i) {
    const FRUnitVector& a = radial[i];
    // The index wraps from the last sample to the first, which closes the boundary.
    const FRUnitVector& b = radial[(i + 1) % k];
    const FRUnitVector c = normalise(a * b);
    if (c == FRUnitVector()) continue;
    // Rounding can lift the dot product of two unit vectors just above 1, where acos gives no
    // number.
    const double theta = std::acos(std::fmin(a % b, 1.0));
    // A step that turns about the axis counts forward and any other backward. For a 90 degree bend
    // with two straight edges and two arcs the sum runs 45, 90, 45, 0, so most is 90 degrees,
    // least is 0 and the result is 90.
    sum += c == axis ? theta : -theta;
    if (sum > most + FR_RESABS) most = sum;
    if (sum < least - FR_RESABS) least = sum;
  }
  const double angle = std::fabs(most) + std::fabs(least);
  return angle > kTwoPi + FR_KERN_RESNOR ? kFullTurn : angle;
}

// ---- Null-radius bends and sheet bodies ----

int SMFRBendRecognizer::RecognizeNullRadiusBend(const MOD_FACE& face,
                                                AFRList<SMFRFeatureData*>& bends) const {
  const SMFRTopFaceRecognizer* recogniser = SMFRTopFaceRecognizer::GetGlobal();
  if (!recogniser) return 0;
  // The face must lie on a known side, since that side decides which of the record's lists takes
  // the faces and which the edges.
  const bool top = recogniser->IsTopFace(face);
  if (!top && !recogniser->IsBottomFace(face)) return 0;
  const SMFRUtil util;
  AFRList<int> bend;
  CollectBendFaces(face, bend);
  AFRList<int> edges;
  CollectNullRadiusEdges(bend, edges);
  AFRList<SMFREntity*> faceEntities;
  util.FacesToEntities(bend, faceEntities);
  AFRList<SMFREntity*> edgeEntities;
  util.EdgesToEntities(edges, edgeEntities);
  auto* record = new SMFRCylindricalBendData();
  // One side holds faces and the other edges. GetSupportOrientation relies on this layout when it
  // finds an edge at the head of the top entities.
  record->SetTopEntities(top ? faceEntities : edgeEntities);
  record->SetBottomEntities(top ? edgeEntities : faceEntities);
  AFRList<int> lateral;
  GetNullRadiusLateralFaces(bend, edges, lateral);
  AFRList<SMFREntity*> lateralEntities;
  util.FacesToEntities(lateral, lateralEntities);
  record->SetLateralEntities(lateralEntities);
  FRPosition point;
  double radius = 0.0;
  double halfAngle = 0.0;
  FRUnitVector axis;
  // Axis and radius are stored only when the query succeeds, and the angle below likewise;
  // otherwise the record keeps its defaults.
  if (MILFace(face.data()).GetSimplifiedConeParams(point, radius, halfAngle, axis).GetValue() ==
      1) {
    record->SetBendAxis(axis);
    record->SetBendRadius(radius);
  }
  double angle = 0.0;
  if (util.GetFilletAngle(face, angle)) record->SetBendAngle(angle);
  bends.push(record);
  return 1;
}

void SMFRBendRecognizer::CollectNullRadiusEdges(const AFRList<int>& faces,
                                                AFRList<int>& edges) const {
  const SMFRTopFaceRecognizer* recogniser = SMFRTopFaceRecognizer::GetGlobal();
  if (!recogniser) return;
  for (int i = 0; i < faces.num_entry(); ++i) {
    AFRList<int> found;
    (void)recogniser->GetNullRadiusBendEdges(MOD_FACE(faces[i]), found);
    AddAll(found, edges);
  }
}

// Lateral faces are the neighbours of the bend that lie on neither side of the sheet and touch an
// end of one of the sharp edges. The edge ends are collected first because the edges have no
// lateral neighbours listed anywhere.
void SMFRBendRecognizer::GetNullRadiusLateralFaces(const AFRList<int>& faces,
                                                   const AFRList<int>& edges,
                                                   AFRList<int>& lateral) const {
  const SMFRUtil util;
  AFRList<int> ends;
  for (int i = 0; i < edges.num_entry(); ++i) {
    const MOD_EDGE edge(edges[i]);
    if (!edge.start_vertex().isNULL()) ends.add(edge.start_vertex().data());
    if (!edge.end_vertex().isNULL()) ends.add(edge.end_vertex().data());
  }
  AFRList<int> neighbours;
  util.GetNonManifoldAdjacentFacesOfList(faces, neighbours);
  for (int i = 0; i < neighbours.num_entry(); ++i) {
    const MOD_FACE face(neighbours[i]);
    // The walls joined by the bend are neighbours too and may share the same end vertices, so they
    // have to be sorted out first.
    if (util.IsTopOrBottomFace(face)) continue;
    MODENT_LIST vertices;
    (void)face.all_vertices(vertices);
    for (int j = 0; j < vertices.num_ents(); ++j) {
      if (ends.find(vertices.get(j))) {
        lateral.add(face.data());
        break;
      }
    }
  }
}

// A sheet body has one set of faces, so the second set is passed empty. The set becomes top or
// bottom by its first face and also supplies the parameters. Nothing is pushed when the kind is
// neither 4 nor 5.
int SMFRBendRecognizer::RecognizeSheetBodyBend(const MOD_FACE& face,
                                               AFRList<SMFRFeatureData*>& bends) const {
  AFRList<int> bend;
  CollectBendFaces(face, bend);
  const int kind = ClassifyBendFaces(bend);
  SMFRBendData* record = nullptr;
  if (kind == 4) {
    record = new SMFRCylindricalBendData();
    SetBendFacesTopFirst(bend, AFRList<int>(), record);
    SetCylindricalBendParameters(bend, record);
  } else if (kind == 5) {
    record = new SMFRConicalBendData();
    SetBendFacesTopFirst(bend, AFRList<int>(), record);
    SetConicalBendParameters(bend, record);
  } else {
    return 0;
  }
  bends.push(record);
  return 1;
}

// ---- Orientation ----

int SMFRBendRecognizer::GetFirstFilletAngleType(const AFRList<int>& faces) const {
  // Returns the first angle type that is not zero; 0 means that no face of the list had one.
  const SMFRUtil util;
  for (int i = 0; i < faces.num_entry(); ++i) {
    int type = 0;
    int angleType = 0;
    if (util.GetFaceChainInfo(MOD_FACE(faces[i]), type, angleType) && angleType != 0) {
      return angleType;
    }
  }
  return 0;
}

// Reads the orientation from the fillet faces of the record, not from the face passed in. The
// result is 1 or -1, or 0 when there is no bend, no top entity or no angle type on the top faces.
int SMFRBendRecognizer::GetSupportOrientation(const MOD_FACE& /*face*/,
                                              const SMFRFeatureData* bend) const {
  if (!bend) return 0;
  AFRList<SMFREntity*> top;
  bend->GetTopEntities(top);
  if (top.num_entry() == 0 || !top[0]) return 0;
  const SMFRUtil util;
  if (top[0]->kind == 1) {
    AFRList<int> faces;
    util.EntitiesToFaces(top, faces);
    const int type = GetFirstFilletAngleType(faces);
    // Seen from the top faces, angle type 1 gives 1 and type 2 gives -1.
    return type == 2 ? -1 : (type == 1 ? 1 : 0);
  }
  AFRList<SMFREntity*> bottom;
  bend->GetBottomEntities(bottom);
  AFRList<int> faces;
  util.EntitiesToFaces(bottom, faces);
  // The top holds edges here, as in a null-radius bend, so the bottom faces are asked. They see
  // the bend from the other side, which turns the sign: type 2 gives 1, and any other result -1.
  return GetFirstFilletAngleType(faces) == 2 ? 1 : -1;
}
