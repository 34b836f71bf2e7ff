#pragma once

// Merges the faces of a sheet body that lie on one surface into as few faces as possible,
// under a rollback mark: 1 on success; 0 with the body as it was (when the session's
// rollback is on). The merged faces build their single face with it.

#include "modeler/topology/MDLBody.h"

namespace fr::geomutil::detail {

int SimplifySheetBody(MOD_BODY& body);

}  // namespace fr::geomutil::detail
