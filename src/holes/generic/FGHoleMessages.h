#pragma once

// The generic hole recogniser's progress module "GHL" (every text empty), separate from the
// hole library's modules of the same name. Senders do not read the host's answer.

#include "base/messages/FRMessageModule.h"

extern FRMessageModule FGHoleCallBack;
namespace FGHoleCallBackRows {
enum : int {
  // A complete atomic hole feature was made; the recognition of the chains has finished.
  GHL_POST_RECOG = 0,
  // One coaxial chain was built.
  GHL_POST_COAX_CHAIN_RECOG = 1,
  // Hole chains were suppressed; data points to the int tag of the resulting body.
  GHL_POST_COAX_CHAIN_SUPPRESS = 2,
  // The chains were copied onto a body copy (also sent when working without a copy).
  GHL_POST_COAX_CHAIN_COPY_CREATION = 3,
  // Interaction information (stamps, adjacency, networks) was generated.
  GHL_POST_INTERACTION_INFO_GENERATION = 4,
  // One network's faces were deleted, or the deletion failed.
  GHL_POST_LAYER_SUPPRESS = 5
};
}

// Sends the row's code with the data.
void FGHoleNotify(int row, void* data = nullptr);
