#pragma once

// Shapes the modelling library's check found valid. A sheet is checked when it is sewn and
// again when it is thickened, with nothing done to it in between; on a flat pattern of many
// cut-outs each check costs more than the thickening. Remembering the last few shapes found
// valid spares the second. Shapes are never changed in place, so a remembered one stays
// valid; matched on the exact shape (orientation and location included).

#include <TopoDS_Shape.hxx>

namespace fr::kernel::occt {

// Records shape as one the library's analyser (with its geometric checks) found valid.
void rememberValid(const TopoDS_Shape& shape);

// True when shape was recorded as valid and is still among those remembered.
[[nodiscard]] bool knownValid(const TopoDS_Shape& shape);

}  // namespace fr::kernel::occt
