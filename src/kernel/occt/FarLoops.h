#pragma once

// Leaving out of a point's classification the holes of a flat face that cannot hold it.

#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Pnt.hxx>

namespace fr::kernel::occt {

// The planar face with its outer loop and only those holes whose boxes, widened by margin,
// hold the point (a point of the face's plane); null when no hole can be left out, or when
// the loops' boxes cannot be told (a loop with an edge that is neither a line nor a circle,
// or no loop whose box holds all the others). A hole bounds a region inside its box, so the
// point lies inside the face just when it lies inside this one.
[[nodiscard]] TopoDS_Shape withoutFarHoles(const TopoDS_Face& face, const gp_Pnt& point,
                                           double margin);

}  // namespace fr::kernel::occt
