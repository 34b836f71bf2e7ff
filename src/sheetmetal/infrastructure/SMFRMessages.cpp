/*
 * Keeps the text rows of the sheet-metal messages and turns a row number into an outcome; the rows
 * must stay in the order of the SMFRErrorRows enum.
 */
#include "sheetmetal/infrastructure/SMFRMessages.h"

namespace {

// The texts are what hosts have always shown, misspelling included.
const FRMessage kSmfrErrorRows[] = {
    {"SMFR_ERROR_exception", "An unknown exception occured in Sheetmetal Module"},
    {"SMFR_ERROR_termination", "Process has been Terminated/Abort by User"},
    {"SMFR_ERROR_wrong_input", "The Input Given by the user is Incorrect"},
    {"SMFR_ERROR_api_not_impl", "The Api is not implemented"},
    {"SMFR_ERROR_api_failed", "API Failed"},
    {nullptr, nullptr},
};

}  // namespace

FRMessageModule SMFRError("SMFR", kSmfrErrorRows);

namespace fr::sheetmetal {

// Row 4 thus gives the "API Failed" outcome.
FROutcome SMFROutcome(int row) { return FROutcome(SMFRError.MessageCode(row)); }

}  // namespace fr::sheetmetal
