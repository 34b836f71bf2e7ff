/*
 * Defines the two message tables and the modules built on them. A row's position must equal its
 * enumerator in the header, so both change together: BDF_ERROR_general_error is 1, the second row
 * of kBdfRows. A null row closes each table.
 */
#include "compare/BdfMessages.h"

namespace {

const FRMessage kBdfRows[] = {
    {"BDF_ERROR_exception", "BDF_ERROR_exception"},
    {"BDF_ERROR_general_error", "BDF_ERROR_general_error"},
    {nullptr, nullptr},
};

const FRMessage kBDiffRows[] = {
    {"NUM_BOX_CLASHING_FACE_PAIRS", ""},
    {"NUM_FACE_PAIR_PROCESSED_FOR_GEOMETRY_COMPARISON", ""},
    {"NUM_GEOMETRY_MATCHING_FACE_PAIRS", ""},
    {"NUM_FACE_PAIR_PROCESSED_FOR_INTERACTION_TYPE", ""},
    {"NUM_BOX_CLASHING_STAGE1_CALLBACKS", ""},
    {"BOX_CLASHING_STAGE1_CALLBACK", ""},
    {"BOX_CLASHING_STAGE1_OVER", ""},
    {"NUM_BOX_CLASHING_STAGE2_CALLBACKS", ""},
    {"BOX_CLASHING_STAGE2_CALLBACK", " "},
    {"BOX_CLASHING_STAGE2_OVER", ""},
    {"NUM_BOX_CLASHING_STAGE3_CALLBACKS", ""},
    {"BOX_CLASHING_STAGE3_CALLBACK", ""},
    {"BOX_CLASHING_STAGE3_OVER", " "},
    {nullptr, nullptr},
};

}  // namespace

FRMessageModule FRBdfError("BDF", kBdfRows);
FRMessageModule FRBDiffCallBack("BDiff", kBDiffRows);

int BdfGeneralErrorCode() {
  // Looked up at each call, because C++ fixes no order for the dynamic initialisation of globals
  // in different source files.
  return FRBdfError.MessageCode(FRBdfErrorRows::BDF_ERROR_general_error);
}
int BdfExceptionCode() { return FRBdfError.MessageCode(FRBdfErrorRows::BDF_ERROR_exception); }
