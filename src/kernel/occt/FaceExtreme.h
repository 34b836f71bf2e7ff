#pragma once

// The point of a face furthest along a direction, found from the face's own geometry: where
// the surface is a plane, cylinder, cone, sphere or torus the answer lies on the boundary or
// at a point of the surface known in closed form; elsewhere the surface's tops are found
// from a grid of samples and climbed to. Each edge answers in closed form where it is a line,
// circle or ellipse, by samples refined locally otherwise. The work grows with the face's
// edges and the spans of its spline geometry, never with how far apart things lie.

#include "kernel/occt/BodyView.h"

#include <BRepAdaptor_Surface.hxx>
#include <gp_Dir.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include <functional>
#include <utility>
#include <vector>

namespace fr::kernel::occt {

// Appends the parameters in [first, last] where height has a top: the highest of samples,
// several per span of the curve or surface it follows, each refined between its neighbours.
void sampledTops(const std::function<double(double)>& height, double first, double last, int spans,
                 std::vector<double>& out);

// Appends the points (u, v) of a sphere or torus where the height along `along` is at its top
// or, on a torus, at the saddle opposite; false, with nothing appended, for any other surface.
// A face's point furthest along a direction lies on its boundary or at one of these.
[[nodiscard]] bool closedFormTops(const BRepAdaptor_Surface& surface, const gp_Vec& along,
                                  std::vector<std::pair<double, double>>& out);

// The point of face (an index of the view of body) furthest along dirs[0], ties broken by
// dirs[1] and then dirs[2], and the tag of the face, edge or vertex it lies on. False when
// the face has no surface.
[[nodiscard]] bool faceExtreme(int body, const BodyView& view, int face, const gp_Dir dirs[3],
                               gp_Pnt& point, int& holder);

}  // namespace fr::kernel::occt
