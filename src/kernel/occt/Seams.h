#pragma once

// The seam a face on a closed surface needs where the kernel's topology has none: the view
// hides seams, so an Euler change that joins two faces round a hole can leave the wall with
// two rings and nothing between them, which the modelling library's face is not without.

#include <TopoDS_Face.hxx>

namespace fr::kernel::occt {

// The face with a seam joining its rings, when it lies on a surface closed in u or v, has no
// seam, and its boundary runs round the surface in wires that do not close in the surface's
// parameters. Every edge and vertex of the face stays (the seam joins two of its vertices);
// null when the face needs no seam or none can join it so.
TopoDS_Face faceWithSeam(const TopoDS_Face& face);

}  // namespace fr::kernel::occt
