#pragma once

// The part of a sheet inside a box, as a sheet of its own.

#include "base/FRExport.h"
#include "base/geometry/FRBox.h"
#include "modeler/topology/MDLBody.h"

class FR_API FRSheetUtil {
 public:
  FRSheetUtil() = default;

  // Imprints the box's faces on a copy of the sheet and makes a new sheet (out) from a copy
  // of the first face of the result that lies in the box and is bounded by one loop (a cone
  // apex's loop not counted) or by new imprint edges only: 1, or 0 with out untouched when
  // the sheet is empty, the imprint fails or no face qualifies. Nothing else is left in the
  // session.
  int GetBoxSheetIntersection(const FRBox& box, const MOD_BODY& sheet, MOD_BODY& out);
};
