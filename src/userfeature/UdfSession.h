#pragma once

// The UDF session and the module's flat entry functions. Opening the session registers the
// attribute and relation prototypes and defines the six attribute definitions (UdfAttribs.h)
// on a 10 x 10 x 10 block the session keeps in the model until it closes; template creation,
// part graphs and recognition need it open. Entry functions catch every exception: the
// common AFR_EXCEPTION is sent to the host and the "UDF" exception row answered (the session
// functions answer their own rows). Single caller thread; one session at a time.

#include "base/FRExport.h"
#include "base/messages/FRGuard.h"
#include "base/messages/FROutcome.h"
#include "modeler/topology/MDLBody.h"

class UdfFeatureBase;
class UdfPart;
class UdfTemplateBase;

// Opens the session; an open session answers UDF_ERROR_initialize_failed, unchanged.
FR_API FROutcome UdfInitializeSession();
// Closes the session, open or not: definitions and the objects left under them, the block,
// the prototypes.
FR_API FROutcome UdfTerminateSession();
// 1 while the session is open; the block it keeps (null when closed).
int UdfSessionIsOpen();
MOD_BODY UdfSessionBody();

// Delete through the virtual destructor; null does nothing.
FR_API FROutcome UdfDeleteTemplate(UdfTemplateBase* t);
FR_API FROutcome UdfDeleteFeature(UdfFeatureBase* feature);

// A new part record on the body (its graph built), owned by the caller through *out;
// UDF_ERROR_invalid_part for a tag that names no body or a null out, and
// UDF_ERROR_initialize_failed outside the session (no arc could be found).
FR_API FROutcome UdfCreatePartGraph(int body, UdfPart** out);
// Deletes the record when there is one and nulls the caller's pointer.
FR_API FROutcome UdfDeletePartGraph(UdfPart** part);

// Progress to the host; each answers the host's answer (0: stop).
int UdfCheckContinue();
int UdfNotifyFeatureRecognized(UdfFeatureBase* feature);
int UdfNotifyFeatureSuppressed(UdfFeatureBase* feature);
int UdfNotifyRecognitionDone();
// The int whose address travels with UDF_CALLBACK; the host may change it.
int* UdfCallbackData();

namespace fr::userfeature {

// The outcome of a "UDF" error row.
FROutcome UdfErrorOutcome(int row);

// Runs work (answering an FROutcome) as an entry function: an exception sends the common
// AFR_EXCEPTION and answers the "UDF" row failRow.
template <class Work>
FROutcome Guarded(Work&& work, int failRow) {
  return fr::Guarded(UdfErrorOutcome(failRow), work, fr::NotifyException);
}

// 1 when the tag names a body.
bool IsBody(int tag);

}  // namespace fr::userfeature
