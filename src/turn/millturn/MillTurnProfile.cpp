/*
 * Turns calls that pass tags, raw pointers and double arrays into runs of the profile builder and
 * the turn recogniser. Control mostly goes from a function returning int to its Tfr counterpart
 * and into a guarded lambda that checks the arguments, builds and reports an outcome. The
 * turn-body builds fill local bodies and maps first; HandOverTurnBodies then sends the tags out or
 * deletes the leftovers, and the maps are copied only if it succeeds. The rest releases what such
 * runs leave behind, or forwards a question to a hook or the groove library.
 */
#include "turn/millturn/MillTurnProfile.h"

#include "features/CMfgMillTurnRegion.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"
#include "turn/AafrGrooveRecogniser.h"
#include "turn/AafrGrooveSignatures.h"
#include "turn/AafrLinkAttribs.h"
#include "turn/TfrFeature.h"
#include "turn/TfrTurnRecogniser.h"
#include "turn/millturn/AafrRevolveProfileBuilder.h"
#include "turn/millturn/MillTurnHooks.h"
#include "turn/millturn/detail/TurnGuard.h"

using fr::turn::detail::TfrGuarded;
using fr::turn::detail::TfrOutcome;

namespace {

// Serves both profile variants. Without refined the two step limits are not passed to the builder,
// so the zeros from the plain variant have no effect.
FROutcome OuterRevolveProfile(AFRList<int>& faces, const double* axis, const double* position,
                              bool refined, double minStepLength, double minStepHeight, int* sheet,
                              int* startCoedge, FRMap<int, int>* edgeMap,
                              AFRList<int>* coaxialFaces, AFRList<int>* radialFaces) {
  return TfrGuarded([&] {
    // Tested before the arrays are read below. The start coedge and the two face lists are not
    // tested, as a caller may leave them null.
    if (!sheet || !edgeMap || !axis || !position) {
      return TfrOutcome(FRTfrErrorRows::TFR_ERROR_invalid_args);
    }
    const FRUnitVector direction = normalise(FRVector(axis));
    AafrRevolveProfileBuilder builder;
    builder.SetExtremePointExtents(1);
    if (refined) {
      builder.SetRefinedMode(1).SetMinStepLength(minStepLength).SetMinStepHeight(minStepHeight);
    }
    // The builder gets the caller's pointers directly, unlike the turn-body functions below, which
    // build into locals first.
    if (!builder.Build(faces, direction, FRPosition(position), sheet, startCoedge, edgeMap,
                       coaxialFaces, radialFaces)) {
      return TfrOutcome(FRTfrErrorRows::TFR_BLOCKPROFILE_failed);
    }
    return FROutcome();
  });
}

}  // namespace

FROutcome TfrGetOuterRevolveProfile(AFRList<int>& faces, const double* axis, const double* position,
                                    int* sheet, int* startCoedge, FRMap<int, int>* edgeMap,
                                    AFRList<int>* coaxialFaces, AFRList<int>* radialFaces) {
  return OuterRevolveProfile(faces, axis, position, false, 0.0, 0.0, sheet, startCoedge, edgeMap,
                             coaxialFaces, radialFaces);
}

FROutcome TfrGetOuterRevolveProfile2(AFRList<int>& faces, const double* axis,
                                     const double* position, double minStepLength,
                                     double minStepHeight, int* sheet, int* startCoedge,
                                     FRMap<int, int>* edgeMap, AFRList<int>* coaxialFaces,
                                     AFRList<int>* radialFaces) {
  return OuterRevolveProfile(faces, axis, position, true, minStepLength, minStepHeight, sheet,
                             startCoedge, edgeMap, coaxialFaces, radialFaces);
}

int GetOuterRevolveProfile(AFRList<int>& faces, double* axis, double* position, int* sheet,
                           int* startCoedge, FRMap<int, int>* edgeMap, AFRList<int>* coaxialFaces,
                           AFRList<int>* radialFaces) {
  return TfrGetOuterRevolveProfile(faces, axis, position, sheet, startCoedge, edgeMap, coaxialFaces,
                                   radialFaces)
      .IsOk();
}

int GetOuterRevolveProfile2(AFRList<int>& faces, double* axis, double* position,
                            double minStepLength, double minStepHeight, int* sheet,
                            int* startCoedge, FRMap<int, int>* edgeMap, AFRList<int>* coaxialFaces,
                            AFRList<int>* radialFaces) {
  return TfrGetOuterRevolveProfile2(faces, axis, position, minStepLength, minStepHeight, sheet,
                                    startCoedge, edgeMap, coaxialFaces, radialFaces)
      .IsOk();
}

namespace {

// Hands a built turn body and sheet copy over; on failure deletes what the build left.
FROutcome HandOverTurnBodies(int built, MOD_BODY& turnBody, MOD_BODY& sheet, int& turnBodyOut,
                             int& sheetOut) {
  // A build counts only when it reports success and also gives a body. On failure one leftover may
  // exist without the other, so each is tested by itself. A missing sheet alone is no failure: the
  // turn body decides.
  if (!built || turnBody.isNULL()) {
    if (!turnBody.isNULL()) (void)turnBody.delete_body();
    if (!sheet.isNULL()) (void)sheet.delete_body();
    return TfrOutcome(FRTfrErrorRows::TFR_MILLTURN_failed);
  }
  turnBodyOut = turnBody.data();
  sheetOut = sheet.data();
  return FROutcome();
}

}  // namespace

FROutcome TfrGetTurnBody(const int& body, const double* axis, const double* point, int& turnBody,
                         FRMap<int, int>& faceMap, int& sheet) {
  return TfrGuarded([&] {
    if (!axis || !point || body == 0) return TfrOutcome(FRTfrErrorRows::TFR_ERROR_invalid_args);
    const FRVector direction(axis);
    // A direction without length cannot be normalised for the build below, so it is refused as an
    // argument error, not reported as a failed build.
    if (direction == FRNullVector) return TfrOutcome(FRTfrErrorRows::TFR_ERROR_invalid_args);
    TfrTurnRecogniser driver;
    MOD_BODY built, copy;
    // Filled locally and assigned at the end, so a failed build cannot leave the caller with a new
    // map beside old body tags.
    FRMap<int, int> map;
    const int ok = driver.BuildTurnBodiesAboutAxis(body, normalise(direction), FRPosition(point),
                                                   built, map, copy);
    const FROutcome outcome = HandOverTurnBodies(ok, built, copy, turnBody, sheet);
    if (outcome.IsOk()) faceMap = map;
    return outcome;
  });
}

FROutcome TfrGetTurnBodyFromRegion(const int& body, const CMfgMillTurnRegion* region, int& turnBody,
                                   FRMap<int, int>& faceMap, int& sheet) {
  return TfrGuarded([&] {
    // The region pointer is tested before its data is asked for. A record can exist without region
    // data, and then there is nothing to build from.
    if (!region || !region->GetData() || body == 0) {
      return TfrOutcome(FRTfrErrorRows::TFR_ERROR_invalid_args);
    }
    TfrTurnRecogniser driver;
    MOD_BODY built, copy;
    FRMap<int, int> map;
    const int ok = driver.BuildTurnBodies(MOD_BODY(body), region->GetData(), built, map, copy);
    const FROutcome outcome = HandOverTurnBodies(ok, built, copy, turnBody, sheet);
    if (outcome.IsOk()) faceMap = map;
    return outcome;
  });
}

FROutcome TfrGetTurnBodyFromRegion2(const int& body, const CMfgMillTurnRegion* region,
                                    int outerProfile, int& turnBody, int& sheet,
                                    FRMap<int, int>& faceMap, FRMap<int, AFRList<int>>& merged,
                                    AFRList<int>* freeFaces, int nonTurnFaces, int refined,
                                    double minStepLength, double minStepHeight) {
  FROutcome outcome;
  // A null region becomes null data, which the callee refuses as an invalid argument. Mind the
  // switches: this call takes refined before nonTurnFaces, the reverse of this function's own
  // parameters. Both are ints, so a swap would still compile.
  GetTurnBodyFromRegionEx(outcome, body, region ? region->GetData() : nullptr, outerProfile,
                          turnBody, sheet, faceMap, merged, freeFaces, refined, nonTurnFaces,
                          minStepLength, minStepHeight);
  return outcome;
}

void GetTurnBodyFromRegionEx(FROutcome& result, const int& body, TfrRegion* data, int outerProfile,
                             int& turnBody, int& sheet, FRMap<int, int>& faceMap,
                             FRMap<int, AFRList<int>>& merged, AFRList<int>* freeFaces, int refined,
                             int nonTurnFaces, double minStepLength, double minStepHeight) {
  result = TfrGuarded([&] {
    if (!data || body == 0) return TfrOutcome(FRTfrErrorRows::TFR_ERROR_invalid_args);
    TfrTurnRecogniser driver;
    MOD_BODY built, copy;
    FRMap<int, int> map;
    FRMap<int, AFRList<int>> groups;
    AFRList<int> free;
    // Here nonTurnFaces comes before refined again, and the sheet copy before the map, unlike in
    // BuildTurnBodies. The free faces are requested only when the caller gave a list for them.
    const int ok = driver.BuildTurnBodiesFromRegion(
        body, data, built, copy, map, groups, freeFaces ? &free : nullptr, outerProfile,
        nonTurnFaces, refined, minStepLength, minStepHeight);
    const FROutcome outcome = HandOverTurnBodies(ok, built, copy, turnBody, sheet);
    if (outcome.IsOk()) {
      faceMap = map;
      merged = groups;
      if (freeFaces) {
        // push appends, so the clear makes this a replacement; without it a list used for a second
        // call would keep the faces of the first.
        freeFaces->clear();
        freeFaces->push(free);
      }
    }
    return outcome;
  });
}

int GetTurnBody(const int& body, double* axis, double* point, int& turnBody,
                FRMap<int, int>& faceMap, int& sheet, FRMap<int, int>& /*further*/) {
  return TfrGetTurnBody(body, axis, point, turnBody, faceMap, sheet).IsOk();
}

int GetTurnBodyFromRegion(const int& body, const CMfgMillTurnRegion* region, int& turnBody,
                          FRMap<int, int>& faceMap, int& sheet, FRMap<int, int>& /*further*/) {
  return TfrGetTurnBodyFromRegion(body, region, turnBody, faceMap, sheet).IsOk();
}

int GetTurnBodyFromRegion2(const int& body, const CMfgMillTurnRegion* region,
                           const int& outerProfile, int& turnBody, int& sheet,
                           FRMap<int, int>& faceMap, FRMap<int, AFRList<int>>& merged,
                           AFRList<int>* freeFaces, const int& nonTurnFaces, const int& refined,
                           const double& minStepLength, const double& minStepHeight) {
  return TfrGetTurnBodyFromRegion2(body, region, outerProfile, turnBody, sheet, faceMap, merged,
                                   freeFaces, nonTurnFaces, refined, minStepLength, minStepHeight)
      .IsOk();
}

FROutcome TfrReleaseTurnResults(AFRList<TfrFeature*>& features) {
  return TfrGuarded([&] {
    // The deleted entries stay in the list as dangling pointers, so it must not be read or passed
    // here again before it is emptied. Deleting a null entry does nothing.
    for (int i = 0; i < features.num_entry(); ++i) {
      TfrFeature* feature = features[i];
      delete feature;
    }
    TfrTurnRecogniser::DeleteGlobal();
    RemovePartLinkAttribute();
    RemoveHcsLinkAttribute();
    AafrGrooveRecogniser::RemoveMaxFeatureAttribute();
    return FROutcome();
  });
}

FROutcome TfrDeleteBody(int& body) {
  return TfrGuarded([&] {
    if (body != 0) {
      MOD_BODY handle(body);
      (void)handle.delete_body();
    }
    return FROutcome();
  });
}

int DeleteBody(int& body) { return TfrDeleteBody(body).IsOk(); }

int RecognizeTopBottomFaces(const int& face, const int& secondFace, AFRList<int>& top,
                            AFRList<int>& bottom) {
  // There is no Tfr counterpart here, so exceptions are caught on the spot and give the same 0 as
  // nothing found.
  try {
    const auto recognize = fr::turn::GetMillTurnHooks().recognizeTopBottomFaces;
    if (!recognize || face == 0) return 0;
    // The hook wants the body too, which is taken from the first face; the zero tag is refused
    // above before a handle is made from it.
    const int body = MOD_FACE(face).body().data();
    return recognize(body, face, secondFace, top, bottom) == 1 ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

int TfrDefaultTurningCallback(unsigned code, AFR_Lin_List* list) {
  return AafrGrooveSignatureCallback(code, list);
}
