/*
 * Defines the text tables for the progress and error codes of chamfer and fillet work, and sends
 * progress to the host. Each table feeds one message module, and a code is asked for by its row
 * position, so a table and the matching enum in the header have to agree entry by entry. CflNotify
 * turns a progress row into its code and passes the caller's data on unchanged.
 */
#include "blends/CflMessages.h"

#include "base/messages/FRNotificationHub.h"

namespace {

// Order follows FRCFLCallBackRows: CFL_PRE_SUPPRESS_CHAIN is 14 there and stands at index 14 here.
// A new row goes just before the closing null pair, in both places.
const FRMessage kProgressRows[] = {
    {"CFL_FACES_TO_PROCESS", ""},
    {"CFL_POST_FACE_PROCESSED", ""},
    {"CFL_POST_CHAMFER_RECOG", ""},
    {"CFL_POST_FILLET_RECOG", ""},
    {"CFL_POST_SUPPRESS", ""},
    {"CFL_POST_MIGRATE_TO_EDGE", ""},
    {"CFL_POST_SUPPRESS_CHAIN", ""},
    {"CFL_POST_CHAMFIL_RECOG_ONE", ""},
    {"FILLET_REC_START", ""},
    {"FILLET_REC_END", ""},
    {"CHAMFER_REC_START", ""},
    {"CHAMFER_REC_END", ""},
    {"CFL_CHAINS_TO_PROCESS", ""},
    {"CFL_SUPPRESSION_OVER", ""},
    {"CFL_PRE_SUPPRESS_CHAIN", ""},
    {nullptr, nullptr},
};

// Indexed by FRCflErrorRows in the same way: index 7 is CFL_SUPPRESSION_INTERACTIONS.
const FRMessage kErrorRows[] = {
    {"CFL_ERROR_exception", "An unknown exception occured in CFL"},
    {"CFL_SUPPRESSION_NO_CROSS_CURVE_REASON", "No reason could be found for a cross curve"},
    {"CFL_SUPPRESSION_CROSS_DELETE_FAILED", "Could not collapse a cross edge"},
    {"CFL_SUPPRESSION_FACE_DELETE_FAILED", "Could not collapse the fillet face"},
    {"CFL_SUPPRESSION_VBL_DELETE_FAILED", "Could not collapse vertex fillet face"},
    {"CFL_SUPPRESSION_EDGE_COMPUTE_FAILED", "Could not compute geometry of edge"},
    {"CFL_SUPPRESSION_VERTEX_COMPUTE_FAILED", "Could not compute geometry of vertex"},
    {"CFL_SUPPRESSION_INTERACTIONS", "Could not suppress due to interactions"},
    {"CFL_SUPPRESSION_CUT_FAILED", "Could not make cuts while suppression"},
    {"CFL_SUPPRESSION_DELFACE_FAILED", "Could not delete faces during suppression"},
    {"CFL_SUPPRESSION_COMPUTE_GEOM_FAILED", "Could not compute geometry"},
    {"CFL_SUPPRESSION_SET_FINAL_GEOM_FAILED", "Could not set final geometry after suppression"},
    {"CFL_SUPPRESSION_CLIFF_EDGE_FILLET_FAILED", "Could not suppress cliff edge fillet"},
    {nullptr, nullptr},
};

}  // namespace

// Registered in this order: the progress module immediately before the error module.
FRMessageModule FRCFLCallBack("CFL", kProgressRows);
// Objects of one source file are constructed in the order they are defined, so swapping these
// definitions would swap the registration.
FRMessageModule FRCflError("CFL", kErrorRows);

int CflNotify(int row, void* data) {
  return afr_notify_application(FRCFLCallBack.MessageCode(row), data);
}
