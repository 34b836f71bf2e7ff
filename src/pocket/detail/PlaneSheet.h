#pragma once

// A bounded piece of a plane that covers a box: the plane's rectangle over the box's corners
// seen along the normal. Cutting the unbounded plane by the box would give a piece inside
// this one, at the price of a boolean; the pockets' profiles and canvases need only a sheet
// that reaches past every face in the box.

#include "base/geometry/FRBox.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "modeler/topology/MDLBody.h"

namespace fr::pocket {

// 0 and out untouched when the plane misses the box or the kernel fails; 1 with the sheet
// (the caller's) otherwise.
int MakePlaneSheetOverBox(const FRPosition& point, const FRUnitVector& normal, const FRBox& box,
                          MOD_BODY& out);

}  // namespace fr::pocket
