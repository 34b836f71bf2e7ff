// The recogniser as the holder of a turn body, and the session's maximum-feature definition.

#include "features/FRProfileSegment.h"
#include "modeler/attributes/MDLAttribDef.h"
#include "modeler/handles/MDLEntList.h"
#include "turn/AafrGrooveRecogniser.h"
#include "turn/AafrLinkAttribs.h"
#include "turn/TfrCallBack.h"
#include "turn/TfrProfileUtils.h"
#include "turn/millturn/AAFRMillTurn.h"
#include "turn/millturn/MillTurnProfile.h"

namespace {

// Returned by reference to one function-local static, so the define and remove functions below
// test and set the same pointer.
MOD_ATTRIB_DEF*& MaxFeatureDefinition() {
  static MOD_ATTRIB_DEF* definition = nullptr;
  return definition;
}

}  // namespace

void AafrGrooveRecogniser::DefineMaxFeatureAttribute(const MOD_ENT& entity) {
  // While a definition is held, a further call does nothing, whatever entity it is given.
  if (!MaxFeatureDefinition()) {
    MaxFeatureDefinition() =
        MOD_ATTRIB_DEF::define_attrib_type("KOR_AFR_MAXFEAT_ATTRIBUTE", entity);
  }
}

void AafrGrooveRecogniser::RemoveMaxFeatureAttribute() {
  if (MaxFeatureDefinition()) MOD_ATTRIB_DEF::remove_attrib_type(MaxFeatureDefinition());
}

namespace {

// The gate for the search below and for both later uses of a face's own axis, so a face that the
// search returns also passes the kind test in BuildTurnBodyFromFace.
bool IsRevolvedKind(MILSurfaceType kind) {
  return kind == MIL_SURFACE_CONE || kind == MIL_SURFACE_TORUS || kind == MIL_SURFACE_REVOLVE;
}

// The first face (of the list, when one is given) turned about the axis and facing away
// from it; empty when none.
MOD_FACE FindTurningFace(const MOD_BODY& body, const FRPosition& p, const FRUnitVector& a,
                         const AFRList<int>* faces) {
  MODENT_LIST all;
  (void)body.all_faces(all);
  for (int i = 0; i < all.num_ents(); ++i) {
    const MOD_FACE face(all.get(i));
    // A null list lets all faces of the body through; otherwise a face counts when its tag is in
    // the list.
    if (faces && !faces->find(face.data())) continue;
    MILSurfaceType kind = MIL_SURFACE_UNKNOWN;
    FRPosition point;
    FRUnitVector axis;
    if (!TfrGetSimplifiedAxis(face, kind, point, axis) || !IsRevolvedKind(kind)) continue;
    // The side is measured about the face's own axis, which the call above has just filled in.
    // Whether that axis is also the requested one is tested after this.
    if (TfrGetFaceRadialSide(face, point, axis) != 1) continue;
    if (TfrAreAxesCoincident(a, p, axis, point)) return face;
  }
  return MOD_FACE();
}

}  // namespace

// With a face list, the outer revolve outline is made first and handed on to
// BuildTurnBodyFromFace. Without one, the outline stays empty and the build starts from the
// turning face alone. The result is 0 when the recogniser holds no body.
int AafrGrooveRecogniser::ComputeTurnBody(const FRPosition& p, const FRUnitVector& a, MOD_BODY& out,
                                          const AFRList<int>* faces, const TurnRegionValues* region,
                                          const TurnBodyOptions& options) {
  if (body.isNULL()) return 0;
  const MOD_FACE turning = FindTurningFace(body, p, a, faces);
  AafrOuterRevolveOutline outline;
  if (faces) {
    AFRList<int> list(*faces);
    // About the turning face's own point on the axis, where the build's outer revolve
    // correction would make the same outline again; it takes this one instead.
    FRPosition at = p;
    MILSurfaceType kind = MIL_SURFACE_UNKNOWN;
    FRPosition own;
    FRUnitVector ownAxis;
    if (!turning.isNULL() && TfrGetSimplifiedAxis(turning, kind, own, ownAxis) &&
        IsRevolvedKind(kind)) {
      at = own;
    }
    (void)TfrPositionToArray(FRPosition(a.x(), a.y(), a.z()), outline.axis);
    (void)TfrPositionToArray(at, outline.reference);
    // The settings travel with the outline. They are the same option values that
    // BuildTurnBodyFromFace gives the builder, so the two describe one and the same revolve.
    outline.refined = options.revolve;
    outline.minStepLength = options.firstTolerance;
    outline.minStepHeight = options.secondTolerance;
    int start = 0;
    AFRList<int> coaxial;
    // Both calls fill the same outputs; the refined one also takes the two tolerances.
    const int ok =
        options.revolve
            ? GetOuterRevolveProfile2(list, outline.axis, outline.reference, options.firstTolerance,
                                      options.secondTolerance, &outline.sheet, &start,
                                      &outline.edgeMap, &coaxial, &outline.envelope)
            : GetOuterRevolveProfile(list, outline.axis, outline.reference, &outline.sheet, &start,
                                     &outline.edgeMap, &coaxial, &outline.envelope);
    outline.faces = *faces;
    // No face on the outline shown by its own section (the outside milled all round, say):
    // the turn body comes from the region's faces and their bore instead of a turning face.
    if (ok && coaxial.num_entry() == 0) {
      // This return bypasses BuildTurnBodyFromFace, whose guard would otherwise dispose of the
      // sheet, so it is deleted here.
      if (outline.sheet != 0) (void)MOD_BODY(outline.sheet).delete_body();
      return BuildTurnBodyFromFaces(*faces, p, a, out, region);
    }
    // A zero tag marks the outline as absent: the code below then neither shares it with the
    // builder nor deletes it.
    if (!ok) outline.sheet = 0;
  }
  // The turning face may be null here. The call then returns 0, and its guard deletes the sheet if
  // there is one.
  return BuildTurnBodyFromFace(turning, out, faces, options, &a, region, &outline);
}

// Both build paths come here after success, so a failed build leaves the members set here as they
// were. The turn body goes to the caller through out, while the sheet body, the face maps and the
// free faces stay with the recogniser.
void AafrGrooveRecogniser::TakeBuilderResults(AAFRMillTurn& builder, MOD_BODY& out) {
  out = builder.GetTurnBody();
  builder.GetTurnBodyFaceMap(faceMap);
  // The sheet of an earlier build goes first, because the member is about to take the new one and
  // the old handle would be lost.
  if (!turnBody.isNULL()) (void)turnBody.delete_body();
  builder.GetTurnSheetBody(turnBody);
  builder.GetMergedFaceMap(turnFaceGroups);
  builder.GetFreeTurnBodyFaces(turnFaces);
}

int AafrGrooveRecogniser::BuildTurnBodyFromFaces(const AFRList<int>& faces, const FRPosition& p,
                                                 const FRUnitVector& a, MOD_BODY& out,
                                                 const TurnRegionValues* /*region*/) {
  AAFRMillTurn builder;
  double axis[3], position[3];
  (void)TfrPositionToArray(FRPosition(a.x(), a.y(), a.z()), axis);
  (void)TfrPositionToArray(p, position);
  // Axis and reference position are set on the class, not on this builder, so they are shared by
  // all builders and each build sets its own before it runs.
  AAFRMillTurn::SetAxis(axis);
  AAFRMillTurn::SetReferencePosition(position);
  builder.SetOuterProfileFlag(1);
  builder.SetRestrictToFacesFlag(1);
  const int built = builder.BuildFromFaceList(faces);
  if (built == 0) return 0;
  TakeBuilderResults(builder, out);
  return built;
}

// Builds from one revolved face: its own point gives the position, and the direction is the
// caller's when given, else the face's. The result is 1 on success and 0 when the face is
// unsuitable, a callback stops the work or the profile cannot be built.
int AafrGrooveRecogniser::BuildTurnBodyFromFace(
    const MOD_FACE& face, MOD_BODY& out, const AFRList<int>* faces, const TurnBodyOptions& options,
    const FRUnitVector* a, const TurnRegionValues* /*region*/, AafrOuterRevolveOutline* outline) {
  // An outline the builder does not take goes with it.
  struct Unused {
    AafrOuterRevolveOutline* outline;
    // Runs at each return of the function, so the early exits need no clean-up of their own for
    // the sheet.
    ~Unused() {
      if (outline && outline->sheet != 0) (void)MOD_BODY(outline->sheet).delete_body();
      if (outline) outline->sheet = 0;
    }
  } unused{outline};
  if (face.isNULL()) return 0;
  MILSurfaceType kind = MIL_SURFACE_UNKNOWN;
  FRPosition point;
  FRUnitVector ownAxis;
  if (!TfrGetSimplifiedAxis(face, kind, point, ownAxis) || !IsRevolvedKind(kind)) return 0;
  AAFRMillTurn builder;
  const FRUnitVector& direction = a ? *a : ownAxis;
  double axis[3], position[3];
  (void)TfrPositionToArray(FRPosition(direction.x(), direction.y(), direction.z()), axis);
  (void)TfrPositionToArray(point, position);
  AAFRMillTurn::SetAxis(axis);
  AAFRMillTurn::SetReferencePosition(position);
  builder.SetOuterProfileFlag(options.first);
  builder.SetRestrictToFacesFlag(faces ? 1 : 0);
  // Zero is not passed on, so the builder keeps its own setting in that case.
  if (options.further != 0) builder.SetNonTurnFacesFlag(options.further);
  builder.SetOuterRevolveTolerances(options.revolve, options.firstTolerance,
                                    options.secondTolerance);
  if (outline && outline->sheet != 0) {
    builder.ShareOuterRevolveProfile(*outline);
    // The builder has the sheet now. Without this reset the guard would delete it while the
    // builder still uses it.
    outline->sheet = 0;
  }
  // A callback answer of 0 stops the build, here before any face is collected.
  if (TfrNotifyCallBack(22, nullptr) == 0) return 0;
  // The order matters: faces are collected, then pruned, and the profile is built from what is
  // left.
  builder.CollectTurnFaces(face, faces);
  if (TfrNotifyCallBack(17, nullptr) == 0) return 0;
  builder.PruneEndFaces();
  // Faces on inner loops are pruned just when the build is not restricted to a given list.
  if (!faces) builder.PruneInnerLoopFaces();
  const int built = builder.BuildTurnProfile();
  // Copied before the outcome is tested, so turnProfile changes even when the build then fails or
  // is stopped.
  builder.CopyProfileSegments(turnProfile);
  // The callback stands first in the test, so it is notified even when no profile was built.
  if (TfrNotifyCallBack(26, nullptr) == 0 || !built) {
    // The builder leaves its turn body to whoever takes it.
    MOD_BODY unwanted = builder.GetTurnBody();
    if (!unwanted.isNULL()) (void)unwanted.delete_body();
    return 0;
  }
  TakeBuilderResults(builder, out);
  return 1;
}

// The caller gets a separate body, or an empty handle when no turn sheet is held.
MOD_BODY AafrGrooveRecogniser::GetTurnBodyCopy() const {
  return turnBody.isNULL() ? MOD_BODY() : turnBody.copy();
}

void AafrGrooveRecogniser::GetTurnFaces(AFRList<int>& faces) const {
  faces.clear();
  faces.add(turnFaces);
}

// Appends to the list without emptying it, unlike GetTurnFaces. The new segments belong to the
// caller, and null entries are left out, so fewer may arrive than turnProfile holds.
void AafrGrooveRecogniser::GetTurnProfileCopy(AFRList<FRProfileSegment*>& segments) const {
  for (int i = 0; i < turnProfile.num_entry(); ++i) {
    const FRProfileSegment* s = turnProfile[i];
    if (s) segments.add(new FRProfileSegment(*s));
  }
}

// Visits the faces of the given body, which need not be the recogniser's own, and touches just
// those that carry a link.
void AafrGrooveRecogniser::DetachHcsLinks(const MOD_BODY& of) {
  MODENT_LIST faces;
  (void)of.all_faces(faces);
  for (int i = 0; i < faces.num_ents(); ++i) {
    const MOD_FACE face(faces.get(i));
    if (!GetHcsLink(face).isNULL()) DetachHcsLink(face);
  }
}

// The same walk for the part links; the two kinds of link are removed independently.
void AafrGrooveRecogniser::DetachPartLinks(const MOD_BODY& of) {
  MODENT_LIST faces;
  (void)of.all_faces(faces);
  for (int i = 0; i < faces.num_ents(); ++i) {
    const MOD_FACE face(faces.get(i));
    if (!GetPartLink(face).isNULL()) DetachPartLink(face);
  }
}
