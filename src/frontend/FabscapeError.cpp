/*
 * Defines the message module over a table of one row, ended by nulls.
 */
#include "frontend/FabscapeError.h"

namespace {
const FRMessage kFabscapeRows[] = {
    {"MFG_MILLING_FEATURE_CLIFF_FILLETED", "non-extrusion milling feature as it is cliff filleted"},
    {nullptr, nullptr}};
}  // namespace

FRMessageModule FabscapeError("FABSCAPE", kFabscapeRows);
