/*
 * Defines the process-wide "AFR" message module from a fixed table of code names with empty texts.
 */
#include "blends/extractor/AfrMessages.h"

namespace {
// Row order must match the enum in FRAfrCallBackRows, since senders pass its values as row
// numbers: CHAMFIL_POST_SUPPRESS is 10, the eleventh row here.
const FRMessage kAfrCallBackRows[] = {
    {"PRE_INIT", ""},
    {"POST_INIT", ""},
    {"PRE_FEATURE_EXTRACT", ""},
    {"AFR_UPDATION_FAILURE", ""},
    {"AFF_POTENTIAL_FEAT_COUNT", ""},
    {"AFR_VOLUME_INTRUSION_TEST", ""},
    {"CHAMFIL_FACES_TO_PROCESS", ""},
    {"CHAMFIL_POST_FACE_PROCESSED", ""},
    {"CHAMFIL_POST_CHAMFER_RECOG", ""},
    {"CHAMFIL_POST_FILLET_RECOG", ""},
    {"CHAMFIL_POST_SUPPRESS", ""},
    {"CHAMFIL_POST_MIGRATE_TO_EDGE", ""},
    {"CHAMFIL_POST_SUPPRESS_CHAIN", ""},
    {"CHAMFIL_POST_CHAMFIL_RECOG_ONE", ""},
    {"PRESUPPRESS_ATOMIC_FORM_FEATURE", ""},
    {nullptr, nullptr},
};
}  // namespace

FRMessageModule FRAfrCallBack("AFR", kAfrCallBackRows);
