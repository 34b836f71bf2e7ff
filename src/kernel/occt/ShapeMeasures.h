#pragma once

// Volumes of solids, kept for the solids measured last. The integration over a solid costs
// millions of instructions, and the same solid is measured more than once: the solid of a
// feature is copied before the boolean that unites it with the part measures the copy, the
// host measures the solid itself afterwards, and the check of a body just measured takes the
// figure to tell it is not inside out. Shapes never change in place, so a volume stays right
// for as long as its shape lives, and each kept volume holds its shape so that no other shape
// can take its address.

#include <GProp_GProps.hxx>
#include <TopoDS_Shape.hxx>

namespace fr::kernel::occt {

// The volume properties of shape, as BRepGProp::VolumeProperties gives them. Only solids
// and compounds of solids are kept: other shapes are measured afresh.
[[nodiscard]] GProp_GProps volumeProps(const TopoDS_Shape& shape);

// The same, integrated adaptively where shape has faces other than planes, quadrics and tori:
// there the fixed-order integration can be a percent off (a thread's helical flanks, a thin
// sheet whose large opposite walls cancel), which is fine for the layer's own sign and
// size checks but not for a figure the host reports.
[[nodiscard]] GProp_GProps accurateVolumeProps(const TopoDS_Shape& shape);

// Notes that copy is an exact copy of source over the same geometry (orientation and
// location kept): a volume measured for either is the other's too.
void rememberMeasuredCopy(const TopoDS_Shape& source, const TopoDS_Shape& copy);

}  // namespace fr::kernel::occt
