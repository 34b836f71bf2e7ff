/*
 * Defines the base runtime's three message tables and the global module objects that register them
 * while the library loads. A row's position is the number that the header's enumerators pass to
 * MessageCode, so rows and enumerators must keep the same order.
 */
#include "base/messages/FRBaseMessages.h"

namespace {

const FRMessage kBaseRows[] = {
    {"FR_FAILED", "The given function failed due to unknown reason"},
    {"FR_EXCEPTION", "An unknown exception occured during execution"},
    {nullptr, nullptr},
};

const FRMessage kMilRows[] = {
    {"MIL_ERROR_exception", "An unknown exception occured in MIL"},
    {"MIL_ERROR_DELETE_FACES_FAILED", "Suppression using Delete Faces failed"},
    {"MIL_ERROR_BOOLEAN_FAILED", "Suppression using Boolean operation failed"},
    {nullptr, nullptr},
};

// At stride 100, AFR_EXCEPTION (row 6 of the module at index 7) has the code 6 + 100 * 8 = 806.
const FRMessage kCommonRows[] = {
    {"DEBUG_SOLID", ""},
    {"DEBUG_APPLICATION", ""},
    {"POST_ONE_FEATURE_EXTRACT", ""},
    {"POST_RECOGNITION", ""},
    {"AFR_BODY_DEBUG_CALLBACK", ""},
    {"POST_SUPPRESSION", ""},
    {"AFR_EXCEPTION", ""},
    {"PRE_GENAFR_GET_PARTDOC", ""},
    {"PRE_GENAFR_GET_MODELER", ""},
    {"POST_GENAFR_RELEASE_PARTDOC", ""},
    {"POST_GENAFR_RELEASE_MODELER", ""},
    {"TEST_GENAFR_UPDATE_DOC_SOLID", ""},
    {"AFR_CALLBACK_MESSAGE", ""},
    {"GET_MODELDOC", ""},
    {"RELEASE_MODELDOC", ""},
    {"ABORT_STATUS", ""},
    {nullptr, nullptr},
};

}  // namespace

// The registry finds a module's index from its name and row count together, so a row added to a
// table must also be counted in kLoadOrder, or the module moves behind the library's positions and
// its codes change.
FRMessageModule FRErrorModule("FR_BASE", kBaseRows);
FRMessageModule FRMilError("MIL", kMilRows);
FRMessageModule FRCommonCallBack("Common", kCommonRows);
