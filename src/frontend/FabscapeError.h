#pragma once

// The front end's message module "FABSCAPE". No operation reports its code; its
// registration fixes the numbering of every module registered after it.

#include "base/FRExport.h"
#include "base/messages/FRMessageModule.h"

extern FR_API FRMessageModule FabscapeError;
namespace FabscapeErrorRows {
enum : int { MFG_MILLING_FEATURE_CLIFF_FILLETED = 0 };
}
