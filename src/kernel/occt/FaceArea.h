#pragma once

// Which of two faces is larger, without measuring both when it is plain: a plane face has its
// area worked out from the polygon of its vertices and the segments its edges cut off (an
// arc's exactly, any other curve's by quadrature on its spans), to within its edges'
// tolerances. A change that merges a fill's small face into a large plate with many holes
// asks this after every fill. A face on a cylinder, cone, sphere or torus has it from its
// pcurves: the area element hangs on v alone, so Green's theorem leaves a line integral
// along the loops, exact on lines and by quadrature on other pcurves.

#include <TopoDS_Face.hxx>

#include <vector>

namespace fr::kernel::occt {

// Bounds on a face's area; false when the face is on no such surface, has no edges, or has a
// pole, an apex, an edge with no pcurve or loops its surface cannot hold as they are turned.
[[nodiscard]] bool faceAreaBounds(const TopoDS_Face& face, double& low, double& high);

// Notes the bounds of image, a face made as holder without the loops removed (each as the
// holder's walk meets it), from what holder's bounds were worked out of: a fill takes one
// loop from a plate's face of thousands. Nothing is noted when the holder's are not known.
void faceAreaWithout(const TopoDS_Face& image, const TopoDS_Face& holder,
                     const std::vector<TopoDS_Shape>& removed);

// Whether bounds tell a face of area bounds a from one of b with room to spare: 1 when a is
// plainly the larger, -1 when b is, 0 when the areas must be measured.
[[nodiscard]] int plainlyLarger(double lowA, double highA, double lowB, double highB);

}  // namespace fr::kernel::occt
