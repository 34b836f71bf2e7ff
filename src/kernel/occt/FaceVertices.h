#pragma once

// The vertices under a face, by their shared parts, listed once per face met and kept: a
// face's parts never change (a change makes new faces). Most faces of a body hold none of
// the few vertices a change touches, which a comparison of addresses tells before any search
// through the face's loops.

#include <TopoDS_Shape.hxx>
#include <TopoDS_TShape.hxx>

#include <vector>

namespace fr::kernel::occt {

// Whether a vertex under the face shares its parts with one of the given ones (sorted): a
// face that fails this holds none of them.
[[nodiscard]] bool holdsSharedVertex(const TopoDS_Shape& face,
                                     const std::vector<const TopoDS_TShape*>& vertices);

}  // namespace fr::kernel::occt
