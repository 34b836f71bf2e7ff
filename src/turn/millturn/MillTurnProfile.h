#pragma once

// The mill-turn doors into the outer revolve profile and the turn body, and the clean-up
// functions. Each exported function returns 1 for success and 0 for failure; behind each a
// wrapper (Tfr...) returns an FROutcome with a code of the turning module "Tfr" and turns any
// exception into TFR_ERROR_exception. Outputs are written only on success. Lengths in metres.

#include "base/FRExport.h"
#include "base/containers/AFRList.h"
#include "base/containers/FRMap.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "base/messages/FROutcome.h"

class AFR_Lin_List;
class CMfgMillTurnRegion;
class TfrRegion;
class TfrFeature;

// ---- Outer revolve profile ----

// The outer revolve profile of the faces about the axis (direction and a point on it, three
// doubles each): a planar sheet in a half-plane bounded by the axis (the caller's), the
// coedge that follows the sheet's line on the axis, each profile edge mapped to the face
// behind it (entries added), and the faces shown by their own generating curves (coaxial)
// and by a line at their largest radius (radial); the three may be null. 0 for a null sheet
// or map pointer or when no profile can be made. The face list is not changed.
FR_API int GetOuterRevolveProfile(AFRList<int>& faces, double* axis, double* position, int* sheet,
                                  int* startCoedge, FRMap<int, int>* edgeMap,
                                  AFRList<int>* coaxialFaces, AFRList<int>* radialFaces);
// The same with small steps merged: profile steps shorter than minStepLength or lower than
// minStepHeight (metres) join their neighbours.
FR_API int GetOuterRevolveProfile2(AFRList<int>& faces, double* axis, double* position,
                                   double minStepLength, double minStepHeight, int* sheet,
                                   int* startCoedge, FRMap<int, int>* edgeMap,
                                   AFRList<int>* coaxialFaces, AFRList<int>* radialFaces);

FROutcome TfrGetOuterRevolveProfile(AFRList<int>& faces, const double* axis, const double* position,
                                    int* sheet, int* startCoedge, FRMap<int, int>* edgeMap,
                                    AFRList<int>* coaxialFaces, AFRList<int>* radialFaces);
FROutcome TfrGetOuterRevolveProfile2(AFRList<int>& faces, const double* axis,
                                     const double* position, double minStepLength,
                                     double minStepHeight, int* sheet, int* startCoedge,
                                     FRMap<int, int>* edgeMap, AFRList<int>* coaxialFaces,
                                     AFRList<int>* radialFaces);

// ---- Turn body ----

// The turn body of the part about the axis (direction and a point on it, three doubles
// each): the turn body, each of its faces mapped to the part face behind it (the map is
// replaced) and a copy of the turn sheet body, all the caller's. 0 when none can be built;
// the outputs are then left as they were. The further map is not filled.
FR_API int GetTurnBody(const int& body, double* axis, double* point, int& turnBody,
                       FRMap<int, int>& faceMap, int& sheet, FRMap<int, int>& further);
// The same for the region's faces, axis and reference position; 0 for a null region or one
// without region data.
FR_API int GetTurnBodyFromRegion(const int& body, const CMfgMillTurnRegion* region, int& turnBody,
                                 FRMap<int, int>& faceMap, int& sheet, FRMap<int, int>& further);
// The same with the turn profile builder's options: the region's outer revolve profile
// corrects the turn sheet (outerProfile), the turned faces the gathering leaves add a second
// profile (nonTurnFaces), small outline steps are merged (refined, with the minimum step
// length and height); also the part faces that share a turn-body face's geometry
// (merged, replaced) and, when freeFaces is given, the turn-body faces no part face made.
FR_API int GetTurnBodyFromRegion2(const int& body, const CMfgMillTurnRegion* region,
                                  const int& outerProfile, int& turnBody, int& sheet,
                                  FRMap<int, int>& faceMap, FRMap<int, AFRList<int>>& merged,
                                  AFRList<int>* freeFaces, const int& nonTurnFaces,
                                  const int& refined, const double& minStepLength,
                                  const double& minStepHeight);

FROutcome TfrGetTurnBody(const int& body, const double* axis, const double* point, int& turnBody,
                         FRMap<int, int>& faceMap, int& sheet);
FROutcome TfrGetTurnBodyFromRegion(const int& body, const CMfgMillTurnRegion* region, int& turnBody,
                                   FRMap<int, int>& faceMap, int& sheet);
FROutcome TfrGetTurnBodyFromRegion2(const int& body, const CMfgMillTurnRegion* region,
                                    int outerProfile, int& turnBody, int& sheet,
                                    FRMap<int, int>& faceMap, FRMap<int, AFRList<int>>& merged,
                                    AFRList<int>* freeFaces, int nonTurnFaces, int refined,
                                    double minStepLength, double minStepHeight);
// The same build on a region's data, as the turn feature mapper makes it: the outcome comes
// first, then the part, the region data, the outer-profile (turn element) switch, the turn
// body and its sheet out, the face maps, the free turn-body faces (may be null), the
// refined-mode (join) switch, the non-turn-faces switch and the two step tolerances.
void GetTurnBodyFromRegionEx(FROutcome& outcome, const int& body, TfrRegion* region,
                             int turnElement, int& turnBody, int& sheet, FRMap<int, int>& faceMap,
                             FRMap<int, AFRList<int>>& split, AFRList<int>* freeFaces, int join,
                             int further, double minStepLength, double minStepHeight);

// ---- Clean-up ----

// The end of a turn feature mapper's run: deletes every turning feature of the list (the
// list keeps its entries, which the caller drops), the global turning driver, and the
// turning recogniser's attribute definitions.
FROutcome TfrReleaseTurnResults(AFRList<TfrFeature*>& features);

// Deletes the body unless the tag is 0; 1 unless an exception occurred. The caller's tag is
// left as it was.
FR_API int DeleteBody(int& body);
FROutcome TfrDeleteBody(int& body);

// ---- The turning callback's default ----

// The answer of the turn feature mapper's turning callback to a code it does not pass to the
// host: the groove signature library's (signatures of the kind the code asks for appended
// to the list; 1).
int TfrDefaultTurningCallback(unsigned code, AFR_Lin_List* list);

// ---- Sheet metal ----

// The top and bottom faces of the sheet part of the first face, as the sheet-metal
// recognition manager finds them from the two faces: 1 on success, else 0.
FR_API int RecognizeTopBottomFaces(const int& face, const int& secondFace, AFRList<int>& top,
                                   AFRList<int>& bottom);
