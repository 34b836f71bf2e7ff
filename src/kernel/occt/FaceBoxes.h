#pragma once

// The optimal boxes of faces, kept while the faces live. The optimal box of a face on a torus
// or a spline is a global search over the surface that costs far more than the question that
// asks for it, and the recognisers ask for the boxes of the same faces again and again. Shapes
// never change in place, and each kept box holds its face, so a box stays right for as long as
// it is kept. Single caller thread.

#include <Bnd_Box.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Trsf.hxx>

#include <vector>

namespace fr::kernel::occt {

// The face's box as BRepBndLib::AddOptimal gives it without tolerances or triangulation.
[[nodiscard]] Bnd_Box optimalFaceBox(const TopoDS_Face& face);

// Notes that copy is a copy of source over the same representations, placed and turned
// alike (a body's copy shares its geometry): its box is source's, kept or yet to be found.
void shareOptimalFaceBox(const TopoDS_Face& source, const TopoDS_Face& copy);

// Notes that image is source moved by move, when move turns the axes only onto each other
// (a quarter or half turn about an axis, a mirror in an axis plane) and scales nothing: the
// image's box is then source's box moved, found once for both. Other moves are not noted.
void shareMovedFaceBox(const TopoDS_Face& source, const TopoDS_Face& image, const gp_Trsf& move);

// The union of the faces' boxes, its sides as the union of their optimal boxes has them; its
// gap may be smaller. Faces whose cover box (see addCoverBox) lies inside the boxes of the
// others found so far are never searched: they cannot widen it.
[[nodiscard]] Bnd_Box optimalUnionBox(const std::vector<TopoDS_Face>& faces);

// Widens box (its own gap kept) to hold each face's optimal box, taken without its gap and
// grown by grow on every side: box ends as the union of it and all those, but faces that
// cannot widen it (their cover box so grown lies inside its sides) are never searched.
void addGrownBoxes(const std::vector<TopoDS_Face>& faces, double grow, Bnd_Box& box);

// The same for any shape, from its faces' boxes when every edge and vertex of it lies on a
// face (a solid, a shell): the library's box of a shape is the union of its faces' boxes
// then. The host asks for the box of the whole part before the recognisers ask for its faces'.
[[nodiscard]] Bnd_Box optimalBox(const TopoDS_Shape& shape);

// Adds to box a box that holds the shape, found without a search: the library's plain box
// (tolerances, control points, closed forms), except where that misses part of a face: a
// torus face is bounded from its parameter ranges (the library's closed form fails on many
// angle ranges), and faces the library samples (swept, spun, offset) take their optimal box.
void addCoverBox(const TopoDS_Shape& shape, Bnd_Box& box);

}  // namespace fr::kernel::occt
