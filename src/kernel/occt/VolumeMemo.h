#pragma once

// The volumes last measured, by the shape measured. Measuring a body's volume integrates over
// every face; the check of a body measured just before (to tell it is not inside out) takes
// the figure instead of integrating again. Matched on the exact shape, which no change alters
// in place, so the figure is the one the same integration would give.

#include <TopoDS_Shape.hxx>

namespace fr::kernel::occt {

// Records the mass BRepGProp::VolumeProperties gave for shape with its default options.
void rememberVolume(const TopoDS_Shape& shape, double mass);

// The mass recorded for shape, if it is among those remembered.
[[nodiscard]] bool rememberedVolume(const TopoDS_Shape& shape, double& mass);

}  // namespace fr::kernel::occt
