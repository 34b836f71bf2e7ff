#include "turn/millturn/MillTurnProfile.h"

#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"
#include "turn/AafrGrooveSignatures.h"
#include "turn/millturn/AafrRevolveProfileBuilder.h"
#include "turn/millturn/MillTurnHooks.h"
#include "turn/millturn/detail/TurnGuard.h"

using fr::turn::detail::TfrGuarded;
using fr::turn::detail::TfrOutcome;

namespace {

FROutcome OuterRevolveProfile(AFRList<int>& faces, const double* axis, const double* position,
                              bool refined, double minStepLength, double minStepHeight, int* sheet,
                              int* startCoedge, FRMap<int, int>* edgeMap,
                              AFRList<int>* coaxialFaces, AFRList<int>* radialFaces) {
  return TfrGuarded([&] {
    if (!sheet || !edgeMap || !axis || !position) {
      return TfrOutcome(FRTfrErrorRows::TFR_ERROR_invalid_args);
    }
    const FRUnitVector direction = normalise(FRVector(axis));
    AafrRevolveProfileBuilder builder;
    builder.SetExtremePointExtents(1);
    if (refined) {
      builder.SetRefinedMode(1).SetMinStepLength(minStepLength).SetMinStepHeight(minStepHeight);
    }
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
  try {
    const auto recognize = fr::turn::GetMillTurnHooks().recognizeTopBottomFaces;
    if (!recognize || face == 0) return 0;
    const int body = MOD_FACE(face).body().data();
    return recognize(body, face, secondFace, top, bottom) == 1 ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

int TfrDefaultTurningCallback(unsigned code, AFR_Lin_List* list) {
  return AafrGrooveSignatureCallback(code, list);
}
