// Set-up and tear-down of the groove recogniser, its profile frame and turned profile.

#include "turn/AafrGrooveRecogniser.h"

#include "base/geometry/FRConstants.h"
#include "features/FRProfileSegment.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLLoop.h"
#include "turn/AafrFeature.h"
#include "turn/AafrLinkAttribs.h"
#include "turn/AafrProfile.h"

#include <cmath>

using fr::turn::EdgeOf;

// The attributes are defined through the part's first face. An empty part, or one without faces,
// still gives a usable object, with nothing defined here.
AafrGrooveRecogniser::AafrGrooveRecogniser(const MOD_BODY& part) : body(part) {
  if (body.data() == 0) return;
  const MOD_FACE first = body.face();
  if (first.data() != 0) {
    DefinePartLinkAttribute(first.entity());
    DefineHcsLinkAttribute(first.entity());
    DefineMaxFeatureAttribute(first.entity());
  }
}

// Most recognisers only build a turn body from the part and never need the copy.
void AafrGrooveRecogniser::MakeWorkBody() {
  // An existing copy is kept, so calling this again costs nothing, and without a part there is
  // nothing to copy.
  if (workBody.data() != 0 || body.data() == 0) return;
  workBody = CopyBodyWithPartLinks(body);
  MODENT_LIST faces;
  (void)workBody.all_faces(faces);
  // Each face of the copy starts out linked to itself; the destructor takes these links off again.
  for (int i = 0; i < faces.num_ents(); ++i) {
    SetHcsLink(MOD_FACE(faces.get(i)), MOD_FACE(faces.get(i)));
  }
}

AafrGrooveRecogniser::~AafrGrooveRecogniser() {
  delete profile;
  profile = nullptr;
  // Discard took these out of the profile, so deleting the profile did not free them and they are
  // freed here once.
  for (int i = 0; i < discardedEntities.num_entry(); ++i) {
    delete static_cast<AafrEntity*>(discardedEntities[i]);
  }
  discardedEntities.clear();
  DeleteFRProfile(turnProfile);
  // The part itself stays as it is apart from losing its links; the working copy below is treated
  // the same way.
  if (body.data() != 0) DeletePartLinks(body);
  if (workBody.data() != 0) DeleteHcsLinks(workBody);
  if (turnBody.data() != 0) (void)turnBody.delete_body();
  if (fillRing.data() != 0) (void)fillRing.delete_body();
  if (fillQuarter.data() != 0) (void)fillQuarter.delete_body();
  // The quarter solid and its pieces were made here alone; the working copy goes on to the
  // caller, who reads it after the run.
  if (profileBody.data() != 0) (void)profileBody.delete_body();
  auto pos = faceElementMap.GetStartPosition();
  while (pos) {
    int key = 0;
    TfrEdgeElement* element = nullptr;
    faceElementMap.GetNextAssoc(pos, key, element);
    delete element;
  }
  faceElementMap.RemoveAll();
  // The map's elements were freed just above, so an element may sit in the map or in this list,
  // but not in both.
  for (int i = 0; i < createdElements.num_entry(); ++i) delete createdElements[i];
  createdElements.clear();
  leftFaceEndVertex = rightFaceEndVertex = leftEndVertex = rightEndVertex = nullptr;
}

// Hands the quarter solid to the caller, who then has to delete it. The member is emptied so that
// the destructor leaves the solid alone, and BuildProfile returns 0 until an axis is set again.
MOD_BODY AafrGrooveRecogniser::ReleaseProfileBody() {
  const MOD_BODY out = profileBody;
  profileBody = MOD_BODY();
  return out;
}

void AafrGrooveRecogniser::SetExcludedFaces(const AFRList<int>& faces) {
  // A new set replaces the earlier one instead of adding to it.
  excludedFaces.clear();
  excludedFaces.add(faces);
}

// The entity leaves the profile at once but is deleted only with the recogniser, so pointers to it
// held elsewhere stay valid until then.
void AafrGrooveRecogniser::Discard(AafrEntity* entity) {
  if (!entity) return;
  if (profile) (void)profile->Remove(entity);
  (void)discardedEntities.add(entity);
}

// ---------------------------------------------------------------------------------------
// Profile frame

namespace {

// Keeps the one piece of a section on the side opposite the plane's normal; every other
// piece is deleted. Empty unless there is exactly one such piece.
MOD_BODY KeepBackPiece(const MOD_BODY& from, const FRUnitVector& normal) {
  MODENT_LIST front, back;
  if (!from.section(FRPosition(0, 0, 0), normal, front, back)) return MOD_BODY();
  for (int i = 0; i < front.num_ents(); ++i) (void)MOD_BODY(front.get(i)).delete_body();
  // Several pieces on the kept side would leave the choice open, so they are all deleted and the
  // caller gets an empty body.
  if (back.num_ents() != 1) {
    for (int i = 0; i < back.num_ents(); ++i) (void)MOD_BODY(back.get(i)).delete_body();
    return MOD_BODY();
  }
  return MOD_BODY(back.get(0));
}

}  // namespace

// The first cut keeps z below 0 and the second, with its normal turned round, keeps y above 0. The
// cut at z = 0 leaves the flat face with normal +Z that FindProfileFace looks for.
MOD_BODY AafrGrooveRecogniser::CutQuarter(const MOD_BODY& from) const {
  MOD_BODY half = KeepBackPiece(from, FRZAxis);
  if (half.data() == 0) return MOD_BODY();
  MOD_BODY quarter = KeepBackPiece(half, -FRYAxis);
  (void)half.delete_body();
  return quarter;
}

int AafrGrooveRecogniser::SetTurningAxis(const FRPosition& point, const FRUnitVector& axis,
                                         const FRUnitVector& reference) {
  // The first turn, about x, brings the axis into the xz plane and the second, about y, lays it on
  // +x. An axis along z gives 0 and 90 degrees; one along y gives 90 and 90.
  const double angle1 = std::atan2(axis.y(), axis.z());
  const double angle2 = std::atan2(std::sqrt(axis.y() * axis.y() + axis.z() * axis.z()), axis.x());
  toProfile = GetTranslateTransf(FRPosition(0, 0, 0) - point);
  toProfile *= GetRotateTransf(angle1, FRXAxis);
  toProfile *= GetRotateTransf(angle2, FRYAxis);
  // The reference has to go through the first turns before its angle is measured. The last turn,
  // about the axis itself, then brings its part across the axis onto +z.
  const FRVector r = FRVector(reference) * toProfile;
  const double angle3 = std::atan2(r.y(), r.z());
  toProfile *= GetRotateTransf(angle3, FRXAxis);
  // The inverse undoes the same steps in reverse order with opposite signs, so a change to
  // toProfile has to be mirrored here.
  fromProfile = GetRotateTransf(-angle3, FRXAxis);
  fromProfile *= GetRotateTransf(-angle2, FRYAxis);
  fromProfile *= GetRotateTransf(-angle1, FRXAxis);
  fromProfile *= GetTranslateTransf(point - FRPosition(0, 0, 0));
  MakeWorkBody();
  if (workBody.data() == 0) return 0;
  (void)workBody.transform(toProfile);
  // A quarter from an earlier axis is deleted before its handle is overwritten. If the new cut
  // fails, the result is 0 although both transforms are already set.
  if (profileBody.data() != 0) (void)profileBody.delete_body();
  profileBody = CutQuarter(workBody);
  return profileBody.data() != 0 ? 1 : 0;
}

int AafrGrooveRecogniser::SetTurningAxisFromCylinder(const MOD_FACE& face) {
  FRPosition point;
  FRUnitVector axis;
  double radius = 0.0, halfAngle = 0.0;
  if (face.data() == 0 || !face.get_analytic_cyl_params(point, radius, halfAngle, axis)) return 0;
  const MOD_LOOP loop = face.loop();
  const MOD_COEDGE first = loop.data() != 0 ? loop.start() : MOD_COEDGE();
  // The start of the first edge, carried onto the axis, becomes the origin, so x = 0 lies level
  // with that edge. A face without edges falls back on the axis point of the cylinder.
  const FRPosition at = first.data() != 0 ? first.start_pos() : point;
  return SetTurningAxis(at.project(point, axis), axis, FRZAxis);
}

int AafrGrooveRecogniser::SetTurningAxisFromFaces(const MOD_FACE& first, const MOD_FACE& second) {
  auto kernelPlane = [](const MOD_FACE& f) {
    mil_surf_type t = mil_surf_unknown;
    int s = 0;
    return f.surf_type(t, s) && t == mil_surf_plane && s == 0;
  };
  auto simplifiedPlane = [](const MOD_FACE& f) {
    mil_surf_type t = mil_surf_unknown;
    int s = 0;
    (void)f.surf_type(t, s);
    return t == mil_surf_plane;
  };
  const bool passes = ((kernelPlane(first) || simplifiedPlane(first)) && kernelPlane(second)) ||
                      simplifiedPlane(second);
  if (!passes) return 0;
  const FRBox a = first.get_box(), b = second.get_box();
  // The origin is the mean of the two box centres. Boxes from (0, 0, 0) to (10, 10, 0) and from
  // (0, 0, 20) to (10, 10, 20) give (5, 5, 10). The first face's normal sets the direction of +x,
  // so swapping the faces can turn the profile round.
  const FRPosition ca = (a.low() + b.low()) * 0.5;
  const FRPosition cb = (a.high() + b.high()) * 0.5;
  const FRPosition mid = (ca + cb) * 0.5;
  return SetTurningAxis(mid, first.normal(mid), FRZAxis);
}

MOD_FACE AafrGrooveRecogniser::FindProfileFace(const MOD_BODY& from) {
  MODENT_LIST faces;
  (void)from.all_faces(faces);
  for (int i = 0; i < faces.num_ents(); ++i) {
    const MOD_FACE f(faces.get(i));
    mil_surf_type type = mil_surf_unknown;
    int simplified = 0;
    (void)f.surf_type(type, simplified);
    if (type == mil_surf_plane && f.planar_normal() == FRZAxis) return f;
  }
  return MOD_FACE();
}

int AafrGrooveRecogniser::BuildProfile() {
  if (workBody.data() == 0 || profileBody.data() == 0) return 0;
  const MOD_FACE face = FindProfileFace(profileBody);
  if (face.data() == 0) return 0;
  // The old profile goes only once a new face is found; from here on, pointers to its entities are
  // no longer valid.
  delete profile;
  profile = new AafrProfile(face);
  return 1;
}

int AafrGrooveRecogniser::PrepareProfile() {
  int result = 0;
  if (profile) {
    // The fillet and chamfer limits have to be in place before ClassifyAll runs. Its result is
    // what this method returns, or 0 without a profile.
    profile->SetMaximumFilletRadius(controls.maximumFilletRadius);
    profile->SetChamferLengthRatio(controls.chamferToGrooveDepthRatio);
    profile->SetFortyFiveDegreeOnly(controls.allowOnlyFourtyFiveDegreeChamfers);
    result = profile->ClassifyAll();
  }
  (void)CreateEdgeElements();
  AttachEdgeElements();
  return result;
}

int AafrGrooveRecogniser::CreateEdgeElements() {
  if (!profile) return 0;
  // Edges sit at the odd positions of the profile, between the vertices.
  for (int i = 1; i < profile->GetNumEntities(); i += 2) {
    AafrEdge* edge = EdgeOf(profile->GetEntity(i));
    if (!edge) continue;
    const int face = edge->GetPartnerFace().data();
    if (face == 0) continue;
    TfrEdgeElement* element = MakeEdgeElement(edge);
    if (!element) continue;
    // An element an earlier edge of the same face left in the map was never handed out.
    TfrEdgeElement* earlier = nullptr;
    if (faceElementMap.Lookup(face, earlier)) delete earlier;
    faceElementMap.SetAt(face, element);
  }
  return 1;
}

// This is a second walk because edges on one face share one element: the last one made for the
// face. Attaching during creation could leave an edge holding an element that a later edge
// replaced and deleted.
void AafrGrooveRecogniser::AttachEdgeElements() {
  if (!profile) return;
  for (int i = 1; i < profile->GetNumEntities(); i += 2) {
    AafrEdge* edge = EdgeOf(profile->GetEntity(i));
    if (!edge) continue;
    TfrEdgeElement* element = nullptr;
    if (faceElementMap.Lookup(edge->GetPartnerFace().data(), element) && element) {
      edge->AddEdgeElement(element);
    }
  }
}

// The caller owns the new element. Its ends are taken along the coedge, so they follow the
// direction of the profile.
TfrEdgeElement* AafrGrooveRecogniser::MakeEdgeElement(AafrEdge* edge) const {
  if (!edge) return nullptr;
  const MOD_COEDGE coedge = edge->GetCoedge();
  auto* element = new TfrEdgeElement();
  element->SetFace(edge->GetPartnerFace());
  element->SetStartPosition(coedge.start_pos());
  element->SetEndPosition(coedge.end_pos());
  const MOD_EDGE model = coedge.edge();
  const MOD_CURVE curve = model.geometry();
  if (curve.data() != 0) {
    // Equal senses mean the curve already runs the way the coedge does; otherwise a reversed one
    // is used, so that the curve agrees with the start and end positions.
    if (model.sense() == coedge.sense()) {
      element->SetCurve(curve);
    } else {
      const MOD_CURVE reversed = curve.reverse();
      element->SetCurve(reversed);
      // The reversed curve is temporary and goes right after SetCurve, which therefore has to keep
      // a copy of its own.
      if (reversed.data() != 0) (void)reversed.delete_curve();
    }
  }
  return element;
}
