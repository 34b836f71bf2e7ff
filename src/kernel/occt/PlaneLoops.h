#pragma once

// The layout of a plane face's loops decided by exact tests on their lines and arcs, and on
// boxes holding their other curves, for the cases where the modelling library's
// classification of a face's wires (a polygon classifier built per wire, a curve intersector
// per pair of wires) can only answer one way.

#include <TopoDS_Face.hxx>

namespace fr::kernel::occt {

// True when the face's loops are shown to lie as the library's wire classification accepts
// them: no two loops meet or share a vertex, exactly one runs anticlockwise in the plane's
// (u, v) round all the others, and each other runs clockwise outside the rest; every point the
// library samples lies farther from each loop than its polygons can stray, and outside the
// boxes of its splines, Bezier curves and ellipses. False when this is not shown (other
// curves, loops, boxes or sample points near one another, thin loops, anything else): the
// library is then to decide.
[[nodiscard]] bool loopsClearlyLaidOut(const TopoDS_Face& face);

}  // namespace fr::kernel::occt
