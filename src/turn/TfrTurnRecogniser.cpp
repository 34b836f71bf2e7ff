/*
 * Recognises grooves and similar profile features on one turn region of a part and returns them as
 * TfrFeature wrappers. Run builds a turn body and a sheet from the part, while RunOnTurnBody takes
 * ready-made ones; both then go through RunGrooves and RecogniseGrooves. Recognition works on the
 * turn body's faces, so its results are translated back at the end through faceMap (turn face to
 * part face) and faceGroups (part face to its group). Both maps, turnBody and the sheet's profile
 * are shared state that must be in place before RunGrooves is called.
 */
#include "turn/TfrTurnRecogniser.h"

#include "base/containers/AFR_Lin_List.h"
#include "features/FRProfileSegment.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLEdge.h"
#include "turn/AafrFeature.h"
#include "turn/AafrGrooveRecogniser.h"
#include "turn/AafrProfile.h"
#include "turn/TfrFeature.h"
#include "turn/TfrProfileUtils.h"

namespace {

// The slot starts null, so GetGlobal returns null until CreateGlobal has run.
TfrTurnRecogniser*& GlobalSlot() {
  static TfrTurnRecogniser* driver = nullptr;
  return driver;
}

FRPosition RegionPoint(const TfrRegion& region) {
  double p[3];
  region.GetReferencePosition(p);
  return TfrPositionFromArray(p);
}

FRUnitVector RegionAxis(const TfrRegion& region) {
  double a[3];
  region.GetAxis(a);
  return FRUnitVector(a);
}

// Deletes a temporary recogniser together with the working copy of the part it made.
void DeleteTemporary(AafrGrooveRecogniser* recogniser) {
  // The body handle is taken before the delete because the recogniser can't be asked for it
  // afterwards.
  MOD_BODY work = recogniser->GetBody();
  delete recogniser;
  if (!work.isNULL()) (void)work.delete_body();
}

}  // namespace

void TfrTurnOptions::SetProfileDefinitionPath(const char* path) {
  // A null path and an empty one leave the same string, so the flag is what tells them apart.
  hasPath = path != nullptr;
  profileDefinitionPath = path ? path : "";
}

void TfrTurnOptions::SetExcludedFaces(const AFRList<int>& faces) {
  excludedFaces.clear();
  excludedFaces.add(faces);
}

void TfrTurnOptions::GetExcludedFaces(AFRList<int>& faces) const {
  faces.clear();
  faces.add(excludedFaces);
}

TfrTurnRecogniser::~TfrTurnRecogniser() {
  if (grooveRecogniser) DeleteTemporary(grooveRecogniser);
  grooveRecogniser = nullptr;
  DeleteFRProfile(turnProfile);
}

TfrTurnRecogniser* TfrTurnRecogniser::CreateGlobal() {
  GlobalSlot() = new TfrTurnRecogniser();
  return GlobalSlot();
}

TfrTurnRecogniser* TfrTurnRecogniser::GetGlobal() { return GlobalSlot(); }

void TfrTurnRecogniser::DeleteGlobal() {
  delete GlobalSlot();
  // Clearing the slot makes GetGlobal return null again and lets a second call pass as a delete of
  // null.
  GlobalSlot() = nullptr;
}

// Returns 0 for a null region, one without an outer coaxial face, or when the bodies can't be
// built or the recogniser placed. A return of 1 means that recognition was run, not that it found
// anything: look at features for that.
int TfrTurnRecogniser::Run(int bodyTag, TfrRegion* region, AFRList<TfrFeature*>& features,
                           TfrTurnOptions* options) {
  if (!region) return 0;
  if (!PrepareRegion(MOD_BODY(bodyTag), region)) return 0;
  return RunGrooves(region, features, options);
}

// Takes a body that is already a turn body, so nothing is built here. The region is still needed
// for its axis, its reference point and the outer face test; groups must be keyed by the faces of
// this body.
int TfrTurnRecogniser::RunOnTurnBody(const MOD_BODY& body, const MOD_BODY& sheet,
                                     const FRMap<int, AFRList<int>>& groups, TfrRegion* region,
                                     AFRList<TfrFeature*>& features, TfrTurnOptions* options) {
  if (!region || body.isNULL() || !HasOuterCoaxialFace(region)) return 0;
  turnBody = body;
  faceMap.RemoveAll();
  MODENT_LIST faces;
  (void)body.all_faces(faces);
  // Each face maps to itself (tag 57 gives 57), so the translation in MapFeatureFaces yields the
  // body's own faces.
  for (int i = 0; i < faces.num_ents(); ++i) faceMap.SetAt(faces.get(i), faces.get(i));
  faceGroups = groups;
  turnSheetBody = sheet;
  TakeSheetProfile(sheet);
  return RunGrooves(region, features, options);
}

int TfrTurnRecogniser::RunGrooves(TfrRegion* region, AFRList<TfrFeature*>& features,
                                  TfrTurnOptions* options) {
  // The recogniser of a run is kept as a member afterwards; it and its working copy go at the next
  // run or in the destructor.
  if (grooveRecogniser) DeleteTemporary(grooveRecogniser);
  grooveRecogniser = new AafrGrooveRecogniser(turnBody);
  MOD_FACE conical;
  FindFirstConicalFace(turnBody, conical);
  // A turn body without a conical face ends the run before the axis is set.
  if (conical.isNULL()) return 0;
  const int placed =
      grooveRecogniser->SetTurningAxis(RegionPoint(*region), RegionAxis(*region), FRZAxis);
  grooveRecogniser->SetFaceMap(faceMap);
  if (options) grooveRecogniser->SetExcludedFaces(options->excludedFaces);
  if (!placed) return 0;
  (void)RecogniseGrooves(grooveRecogniser, features, options);
  return 1;
}

// The map and the sheet are built into locals and taken over only on success, so a failed build
// leaves those two members as they were. turnBody is handed to the build directly and has no such
// protection.
int TfrTurnRecogniser::PrepareRegion(const MOD_BODY& part, TfrRegion* region) {
  if (!region || !HasOuterCoaxialFace(region)) return 0;
  FRMap<int, int> map;
  MOD_BODY sheet;
  const int built = BuildTurnBodies(part, region, turnBody, map, sheet);
  if (!built) return built;
  turnSheetBody = sheet;
  faceMap = map;
  TakeSheetProfile(sheet);
  return built;
}

// Replaces the stored profile with one segment per coedge of the sheet's face; a null sheet
// contributes none.
void TfrTurnRecogniser::TakeSheetProfile(const MOD_BODY& sheet) {
  DeleteFRProfile(turnProfile);
  const MOD_FACE face = sheet.isNULL() ? MOD_FACE() : sheet.face();
  MODENT_LIST coedges, inner;
  // Only coedges in the first list become segments; those returned in the second are not used.
  if (!face.isNULL()) face.all_coedges(&coedges, &inner);
  for (int i = 0; i < coedges.num_ents(); ++i) {
    const MOD_COEDGE coedge(coedges.get(i));
    double start[3], end[3];
    (void)TfrPositionToArray(coedge.start_pos(), start);
    (void)TfrPositionToArray(coedge.end_pos(), end);
    // The curve comes from the edge but the end points from the coedge, so a segment runs in the
    // coedge's direction.
    const int curve = coedge.edge().geometry().data();
    turnProfile.add(new FRProfileSegment(curve, start, end));
  }
}

// Builds with default options through a temporary recogniser. The map and sheet outputs are
// written only when the build succeeds, and they are read before the temporary is deleted.
int TfrTurnRecogniser::BuildTurnBodies(const MOD_BODY& part, TfrRegion* region,
                                       MOD_BODY& turnBodyOut, FRMap<int, int>& faceMapOut,
                                       MOD_BODY& turnSheetBodyOut) {
  if (!region) return 0;
  auto* temporary = new AafrGrooveRecogniser(part);
  const TurnRegionValues values{region->GetRegionIndex(), region->GetEndRegion(),
                                region->GetRegionCount()};
  const int built =
      temporary->ComputeTurnBody(RegionPoint(*region), RegionAxis(*region), turnBodyOut,
                                 &region->faces, &values, TurnBodyOptions());
  if (built) {
    temporary->GetFaceMap(faceMapOut);
    turnSheetBodyOut = temporary->GetTurnBodyCopy();
    // The groups go into the member, not to an output parameter, so a successful call changes what
    // AssignFaceGroup later finds.
    temporary->GetTurnFaceGroups(faceGroups);
  }
  DeleteTemporary(temporary);
  return built;
}

// The form without a region: null faces and null region values are passed, and no face groups are
// read, so the member faceGroups stays unchanged.
int TfrTurnRecogniser::BuildTurnBodiesAboutAxis(int partTag, const FRUnitVector& axis,
                                                const FRPosition& point, MOD_BODY& turnBodyOut,
                                                FRMap<int, int>& faceMapOut,
                                                MOD_BODY& turnSheetBodyOut) {
  auto* temporary = new AafrGrooveRecogniser(MOD_BODY(partTag));
  const int built =
      temporary->ComputeTurnBody(point, axis, turnBodyOut, nullptr, nullptr, TurnBodyOptions());
  if (built) {
    temporary->GetFaceMap(faceMapOut);
    turnSheetBodyOut = temporary->GetTurnBodyCopy();
  }
  DeleteTemporary(temporary);
  return built;
}

// Works like BuildTurnBodies but with the caller's build options, and returns the face groups to
// the caller instead of storing them in the member. turnFacesOut may be null when the faces aren't
// wanted.
int TfrTurnRecogniser::BuildTurnBodiesFromRegion(int partTag, TfrRegion* region,
                                                 MOD_BODY& turnBodyOut, MOD_BODY& turnSheetBodyOut,
                                                 FRMap<int, int>& faceMapOut,
                                                 FRMap<int, AFRList<int>>& faceGroupsOut,
                                                 AFRList<int>* turnFacesOut, int first, int further,
                                                 int revolve, double firstTolerance,
                                                 double secondTolerance) {
  if (!region) return 0;
  auto* temporary = new AafrGrooveRecogniser(MOD_BODY(partTag));
  const TurnRegionValues values{region->GetRegionIndex(), region->GetEndRegion(),
                                region->GetRegionCount()};
  // The values are matched to the fields by position, so their order must follow the declaration
  // of TurnBodyOptions.
  const TurnBodyOptions options{first, further, revolve, firstTolerance, secondTolerance};
  const int built = temporary->ComputeTurnBody(RegionPoint(*region), RegionAxis(*region),
                                               turnBodyOut, &region->faces, &values, options);
  if (built) {
    temporary->GetFaceMap(faceMapOut);
    turnSheetBodyOut = temporary->GetTurnBodyCopy();
    temporary->GetTurnFaceGroups(faceGroupsOut);
    if (turnFacesOut) temporary->GetTurnFaces(*turnFacesOut);
  }
  DeleteTemporary(temporary);
  return built;
}

// Returns the length of features, entries present on entry included: a list of 3 that gains 2
// gives 5. A null recogniser or a failed stage gives 0 and leaves the list as it was.
int TfrTurnRecogniser::RecogniseGrooves(AafrGrooveRecogniser* recogniser,
                                        AFRList<TfrFeature*>& features, TfrTurnOptions* options) {
  if (!recogniser) return 0;
  // Without options, the four controls set first and the stage switches still come from these
  // defaults; the controls inside the options block keep the recogniser's own values.
  const TfrTurnOptions defaults;
  const TfrTurnOptions& o = options ? *options : defaults;
  AafrTurnControls* controls = recogniser->GetControls();
  controls->maximumFilletRadius = o.maximumFilletRadius;
  controls->allowVirtualGrooves = o.allowVirtualGrooves;
  controls->genericGrooveRecognition = o.genericGrooveRecognition;
  controls->chamferToGrooveDepthRatio = o.chamferToGrooveDepthRatio;
  if (options) {
    controls->allowGrooveWithMultipleChildren = o.allowGrooveWithMultipleChildren;
    controls->allowOnlyFourtyFiveDegreeChamfers = o.allowOnlyFourtyFiveDegreeChamfers;
    // A limit can only be switched on here. With a zero flag, both the recogniser's flag and its
    // value stay untouched.
    auto check = [](int flag, double value, int& toFlag, double& toValue) {
      if (!flag) return;
      toFlag = 1;
      toValue = value;
    };
    check(o.grooveMaxBaseWidthCheck, o.grooveMaxBaseWidth, controls->grooveMaxBaseWidthCheck,
          controls->grooveMaxBaseWidth);
    check(o.grooveMaxBaseWidthIDCheck, o.grooveMaxBaseWidthID, controls->grooveMaxBaseWidthIDCheck,
          controls->grooveMaxBaseWidthID);
    check(o.grooveMaxBaseWidthODCheck, o.grooveMaxBaseWidthOD, controls->grooveMaxBaseWidthODCheck,
          controls->grooveMaxBaseWidthOD);
    check(o.faceGrooveMaxBaseWidthCheck, o.faceGrooveMaxBaseWidth,
          controls->faceGrooveMaxBaseWidthCheck, controls->faceGrooveMaxBaseWidth);
    check(o.grooveLeadAngleCheck, o.grooveLeadAngle, controls->grooveLeadAngleCheck,
          controls->grooveLeadAngle);
    controls->veeGrooveRecognition = o.veeGrooveRecognition;
    controls->veeGrooveMaxAngle = o.veeGrooveMaxAngle;
    controls->doveTailGrooveRecognition = o.doveTailGrooveRecognition;
    controls->contourGrooveRecognition = o.contourGrooveRecognition;
    controls->radiusGrooveRecognition = o.radiusGrooveRecognition;
    controls->SetProfileDefinitionPath(o.GetProfileDefinitionPath());
    recogniser->SetChamferTrimRatio(o.chamferTrimRatio);
    recogniser->SetConcaveAngleForGrooveSignatures(o.concaveAngleForGrooveSignatures);
  }
  (void)recogniser->BuildProfile();
  (void)recogniser->PrepareProfile();

  // result gathers user profiles first, then grooves, then whatever FindProfileSides adds, and is
  // responsible for deleting them until they are wrapped.
  AFR_Lin_List result, userProfiles, regions, grooves;
  recogniser->RecognizeUserProfiles(userProfiles);
  for (int i = 0; i < userProfiles.num_entry(); ++i) (void)result.add(userProfiles[i]);
  if (o.regionStage == 1) (void)recogniser->FindGrooveRegions(regions);
  bool failed = false;
  if (o.matchStage == 1) {
    failed = recogniser->MatchGrooves(regions, grooves) == 0;
    // Grooves are moved over even when matching failed, so that the failure branch below deletes
    // them too.
    for (int i = 0; i < grooves.num_entry(); ++i) (void)result.add(grooves[i]);
  }
  // The regions serve only as input to the matching, so they are deleted whether it succeeded or
  // not.
  for (int i = 0; i < regions.num_entry(); ++i) delete static_cast<AafrFeature*>(regions[i]);
  regions.clear();
  if (!failed && o.sideStage == 1) failed = recogniser->FindProfileSides(result) == 0;
  // Nothing has been wrapped yet at this point, so deleting the results can't leave a dangling
  // entry in features.
  if (failed) {
    for (int i = 0; i < result.num_entry(); ++i) delete static_cast<AafrFeature*>(result[i]);
    return 0;
  }

  // Turns the order round before wrapping: U, G1, G2 becomes G2, G1, U, and new wrappers enter
  // features in that order.
  result.reverse();
  recogniser->CollectEdgeElements(result);
  const FRTransf fromProfile = recogniser->GetTransform();
  for (int i = 0; i < result.num_entry(); ++i) {
    auto* g = static_cast<AafrFeature*>(result[i]);
    if (!g) continue;
    g->SetTransform(fromProfile);
    AafrFeature* p = g->GetParent();
    TfrFeature* parentWrapper = nullptr;
    TfrFeature* ownWrapper = nullptr;
    TfrFeature* linkHolder = nullptr;
    // One pass looks for two things: the listed wrapper of this feature's parent, and a wrapper of
    // this feature that a listed child already holds as its parent link. It stops once the second
    // is found and the first is either found or not needed.
    for (int k = 0; k < features.num_entry() && (!ownWrapper || (p && !parentWrapper)); ++k) {
      TfrFeature* listed = features[k];
      if (!listed) continue;
      AafrFeature* groove = nullptr;
      listed->GetGroove(groove);
      if (p && !parentWrapper && groove == p) parentWrapper = listed;
      TfrFeature* link = nullptr;
      listed->GetParent(link);
      AafrFeature* linkGroove = nullptr;
      if (link) link->GetGroove(linkGroove);
      // When a child C was listed before its parent P, C's link may already wrap P. Reusing that
      // wrapper at P's turn keeps C's link and P's list entry the same object.
      if (!ownWrapper && link && linkGroove == g) {
        ownWrapper = link;
        linkHolder = listed;
      }
    }
    // A wrapper that is already listed is skipped, as adding it again would list the feature
    // twice.
    if (ownWrapper && features.find(ownWrapper)) continue;
    if (ownWrapper) {
      // The wrapper made for a child's link enters the list and owns its groove from now.
      (void)linkHolder->ReleaseParent();
    } else {
      ownWrapper = new TfrFeature(g);
    }
    if (p && parentWrapper) ownWrapper->SetParent(parentWrapper);
    features.add(ownWrapper);
  }
  // The wrappers hold the features from here on, so the list is emptied without deleting them.
  result.clear();
  // The whole list is translated, not just the new entries, using the current faceMap.
  MapFeatureFaces(features);
  return features.num_entry();
}

void TfrTurnRecogniser::MapElement(TfrEdgeElement* element) {
  if (!element) return;
  int partFace = 0;
  // A face absent from the map gives a null part face, so no earlier value lingers. The group is
  // assigned afterwards because it is looked up by the part face set here.
  element->SetPartFace(faceMap.Lookup(element->GetFace().data(), partFace) ? MOD_FACE(partFace)
                                                                           : MOD_FACE());
  AssignFaceGroup(element);
}

void TfrTurnRecogniser::MapFeatureFaces(AFRList<TfrFeature*>& features) {
  for (int k = 0; k < features.num_entry(); ++k) {
    AafrFeature* groove = nullptr;
    if (features[k]) features[k]->GetGroove(groove);
    if (!groove) continue;
    for (int i = 0; i < groove->GetNumEdges(); ++i) {
      AafrEdge* edge = groove->GetEdge(i);
      if (!edge) continue;
      int partFace = 0;
      // The turn face is read from the partner face and the part face written to another field, so
      // the source of the translation is preserved.
      const MOD_FACE turnFace = edge->GetPartnerFace();
      edge->SetFace(!turnFace.isNULL() && faceMap.Lookup(turnFace.data(), partFace)
                        ? MOD_FACE(partFace)
                        : MOD_FACE());
      const AFRList<TfrEdgeElement*>& elements = edge->EdgeElements();
      for (int e = 0; e < elements.num_entry(); ++e) MapElement(elements[e]);
    }
    // Category 0 features carry two more elements, reached outside their edges; either may be
    // null, which MapElement accepts.
    if (groove->GetCategory() == 0) {
      MapElement(groove->GetFirstEdgeElement());
      MapElement(groove->GetSecondEdgeElement());
    }
  }
}

void TfrTurnRecogniser::AssignFaceGroup(TfrEdgeElement* element) {
  if (!element) return;
  AFRList<int> group;
  // An element whose part face has no group keeps the faces it had.
  if (faceGroups.Lookup(element->GetPartFace().data(), group)) element->SetPartFaces(group);
}

// Returns 1 at the first region face that is a torus, cone or revolve surface, shares the region's
// axis and does not face towards it. A region whose only coaxial faces are bores therefore gives
// 0.
int TfrTurnRecogniser::HasOuterCoaxialFace(TfrRegion* region) {
  if (!region) return 0;
  const FRPosition reference = RegionPoint(*region);
  const FRUnitVector axis = RegionAxis(*region);
  for (int i = 0; i < region->faces.num_entry(); ++i) {
    const MOD_FACE face(region->faces[i]);
    MILSurfaceType kind = MIL_SURFACE_UNKNOWN;
    FRPosition point;
    FRUnitVector own;
    if (!TfrGetSimplifiedAxis(face, kind, point, own)) continue;
    if (kind != MIL_SURFACE_TORUS && kind != MIL_SURFACE_CONE && kind != MIL_SURFACE_REVOLVE) {
      continue;
    }
    if (TfrAreAxesCoincident(axis, reference, own, point) &&
        FaceFacesAxis(face, reference, axis) == 0) {
      return 1;
    }
  }
  return 0;
}

// Gives the first conical face in the body's face order, or a null face when the body is null or
// has none.
void TfrTurnRecogniser::FindFirstConicalFace(const MOD_BODY& body, MOD_FACE& face) {
  face = MOD_FACE();
  MODENT_LIST faces;
  if (!body.isNULL()) (void)body.all_faces(faces);
  for (int i = 0; i < faces.num_ents(); ++i) {
    mil_surf_type kind = mil_surf_unknown;
    int simplified = 0;
    FRPosition point;
    FRUnitVector axis;
    double d1 = 0.0, d2 = 0.0;
    const MOD_FACE candidate(faces.get(i));
    if (candidate.surf_params(kind, simplified, point, axis, d1, d2) == 1 &&
        kind == mil_surf_cone) {
      face = candidate;
      return;
    }
  }
}

int TfrTurnRecogniser::FaceFacesAxis(const MOD_FACE& face, const FRPosition& axisPoint,
                                     const FRUnitVector& axis) {
  // Only side 2 counts as facing the axis; with any other value HasOuterCoaxialFace treats the
  // face as an outer one.
  return TfrGetFaceRadialSide(face, axisPoint, axis) == 2 ? 1 : 0;
}

// Appends copies without clearing out first. The copies are the caller's to delete and stay valid
// when TakeSheetProfile replaces the stored segments.
void TfrTurnRecogniser::GetTurnProfile(AFRList<FRProfileSegment*>& out) const {
  for (int i = 0; i < turnProfile.num_entry(); ++i) {
    if (turnProfile[i]) out.add(new FRProfileSegment(*turnProfile[i]));
  }
}
