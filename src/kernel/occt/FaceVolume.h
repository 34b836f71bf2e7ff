#pragma once

// Volumes measured on some faces of a solid only: what a change gained or lost is measured on
// the faces it changed, which costs in proportion to the change, not to the body.

#include <TopoDS_Shape.hxx>

#include <vector>

namespace fr::kernel::occt {

// The volume the faces bound on the side their orientations give. The library measures
// from a point of its own choosing for each call, so faces that do not close are measured
// together or not at all.
[[nodiscard]] double volumeBehind(const std::vector<TopoDS_Shape>& faces);

// volumeBehind, faces that do not close measured together, with a plane bounded by lines and
// circles, a cylinder bounded by lines in its parameters and a torus bounded by lines along
// them worked out in closed form about one point of the faces, other curves on those and on
// cones and spheres by Gauss-Legendre; the other faces are measured by the library about that
// same point.
// The two agree to rounding where the library's quadrature is exact (lines on a plane) and
// to its quadrature's error elsewhere; a face the library measures costs it hundreds of
// thousands of instructions. For the checks that compare volumes within a tolerance.
[[nodiscard]] double volumeBehindQuick(const std::vector<TopoDS_Shape>& faces);

// volumeBehindQuick where no face needs the library's quadrature; false (volume left alone)
// when one does, or a face has no surface.
[[nodiscard]] bool volumeBehindWithoutQuadrature(const std::vector<TopoDS_Shape>& faces,
                                                 double& volume);

// volumeBehindWithoutQuadrature measured about the mean of the faces' vertices, the point the
// library measures a shape from: faces that do not close quite (edges whose curves on their
// two faces part by their tolerance) come out differently about the two points.
[[nodiscard]] bool volumeBehindFromTheirMiddle(const std::vector<TopoDS_Shape>& faces,
                                               double& volume);

// The faces that differ between a and b, each face of b reversed: the volume behind them is
// what a's volume exceeds b's by, when both close. A face of a on the same surface as a face
// of b, alike oriented, differs from it only by the edges one has and the other lacks: the
// volume measure sums over a face's edges, so such a pair is measured as one face bounded by
// those edges alone (the other's reversed), a closed boundary, and the edges both keep (most
// of a large face) are not walked at all.
[[nodiscard]] std::vector<TopoDS_Shape> differingFaces(const TopoDS_Shape& a,
                                                       const TopoDS_Shape& b);

// Each edge of the shape used as often forwards as reversed by its faces (seams count both
// ways within their face), and at least one edge: its shells close and their faces agree.
[[nodiscard]] bool edgesBalanced(const TopoDS_Shape& shape);

}  // namespace fr::kernel::occt
