#pragma once

// The hole library's entry functions. A caller opens a session, recognises the hole segments
// of a body (or of selected faces), links them into chains and layers, optionally builds
// coaxial chains, tool bodies and machining extents, suppresses layers or chains, frees every
// result with the delete entries (FRHoleDeleteChains and FRHoleDeleteFeatures are declared
// with the records, in features/FRHoleFeature.h) and closes the session.
//
// Every entry returns an outcome and never throws: code 0 on success; FRHOLE_ERROR_termination
// ("GHL" error module) when the host answers ABORT_STATUS with 0 before the work (nothing
// done), after it, or stopped it through a progress code (results so far stay in the out
// lists and belong to the caller); FRHOLE_ERROR_exception when the work threw (work done so
// far stays). A null controls pointer means the default record. The caller owns every
// feature, chain, layer and coaxial record handed back. Lengths in metres.

#include "base/containers/AFRList.h"
#include "base/messages/FROutcome.h"
#include "holes/FRHoleControls.h"

class FRCoaxialChainInfo;
class FRHoleChain;
class FRHoleFeature;
class FRHoleLayer;
class FRHoleNCMcInfo;

// Defines and removes the hole library's two face attribute types.
FROutcome FRHoleInitializeSession();
FROutcome FRHoleTerminateSession();

// Empties out (the features it held are not deleted) and appends one feature per hole
// segment of the body. The modeler's body-sense switch takes the controls' value for the run
// and is 1 afterwards.
FROutcome FRHoleRecognizeHoles(int body, AFRList<FRHoleFeature*>& out,
                               const FRHoleRecogControls* controls);
// The same, only when the seed face is a cylinder or cone face of a hole or boss; success
// with nothing recognised otherwise.
FROutcome FRHoleRecognizeHolesFromSeed(const int* body, const int* seed,
                                       AFRList<FRHoleFeature*>& out,
                                       const FRHoleRecogControls* controls);
// The holes through the selected faces, extended by the local controls (null: mode 1).
FROutcome FRHoleRecognizeHolesLocal(AFRList<int> faces, AFRList<FRHoleFeature*>& out,
                                    const FRHoleRecogControls* controls,
                                    const FRHoleLocalControls* local);

// Chains grouped into layers (layers emptied first), or the chains themselves (chains
// emptied first). The feature list is not changed; the features get their chain pointers
// and relation lists.
FROutcome FRHoleCreateChainsAndLayers(const AFRList<FRHoleFeature*>& features,
                                      AFRList<FRHoleLayer*>& layers,
                                      const FRHoleChainControls* controls);
FROutcome FRHoleCreateChains(const AFRList<FRHoleFeature*>& features, AFRList<FRHoleChain*>& chains,
                             const FRHoleChainControls* controls);
FROutcome FRHoleCreateChainToolBodies(const AFRList<FRHoleChain*>& chains);

// Removes the layers' (chains') faces from the body. Layers or chains the volume-type flags
// exclude are removed from the list; in chain suppression so are the suppressed chains.
// MIL_ERROR_DELETE_FACES_FAILED ("MIL" module) when a suppressible chain stays in the body.
FROutcome FRHoleSuppressLayers(int body, AFRList<FRHoleLayer*>& layers,
                               const FRHoleLayerControls* controls);
FROutcome FRHoleSuppressChains(int body, AFRList<FRHoleChain*>& chains,
                               const FRHoleLayerControls* controls);

// Rounds every coordinate, direction, radius, depth and angle of the chains to a number of
// decimals (negative: tens, hundreds...); snaps values within tolerance of a whole number
// onto it (a negative tolerance changes nothing). Directions stay unit vectors.
FROutcome FRHoleRoundParameters(const AFRList<FRHoleChain*>& chains, int decimals);
FROutcome FRHoleSnapParameters(const AFRList<FRHoleChain*>& chains, double tolerance);

// Appends coaxial chain records (out is not emptied).
FROutcome FRHoleCreateCoaxialChains(const AFRList<FRHoleLayer*>& layers,
                                    AFRList<FRCoaxialChainInfo*>& out,
                                    const FRHoleCoaxialControls* controls);
// The points a tool travels between for the feature; samples is the number of rays fired
// from a blocked end (null: 20). The coaxial record is not read.
FROutcome FRHoleComputeNCInfo(FRHoleFeature* feature, FRCoaxialChainInfo* coaxial,
                              FRHoleNCMcInfo* info, const int* samples);

// Delete every record of the list (each once, with its own list only) and empty it.
FROutcome FRHoleDeleteLayers(AFRList<FRHoleLayer*>& layers);
FROutcome FRHoleDeleteCoaxialChains(AFRList<FRCoaxialChainInfo*>& chains);
