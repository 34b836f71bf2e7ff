#pragma once

// Refining a comparison result: the topology diff pairs the faces the comparison left
// without partner through their neighbours (into topologyPairs, with their changes); the
// optimiser moves modified pairs whose faces are surrounded by paired faces to the
// identical pairs. Both leave nothing on the model. The record stays the caller's.

#include "base/FRExport.h"
#include "base/messages/FROutcome.h"
#include "compare/BdfControls.h"
#include "compare/BdfDiffResult.h"
#include "compare/BdfTopoDiff.h"

// The topology diff of a result of comparing body1 with a second body (not needed here).
// Success (also when the control's run flag is 0, which changes nothing),
// BDF_ERROR_general_error for a null record or control, BDF_ERROR_exception.
FR_API FROutcome BdfTopoDiffBody(int body1, int body2, BdfDiffResult* result,
                                 const BdfTopoDiffControl* control);
// The same, the faces found from the record itself.
FR_API FROutcome BdfTopoDiffResult(BdfDiffResult* result, const BdfTopoDiffControl* control);
// The optimiser; a moved pair takes status 1. The controls are not read.
FR_API FROutcome BdfOptimise(BdfDiffResult* result, BdfControls controls);
