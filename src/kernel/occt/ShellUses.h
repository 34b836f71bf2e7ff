#pragma once

// Whether a shell is closed as BRep_Tool::IsClosed tells it, with each shell's count of edge
// uses kept: a shell made from another by changing a few of its faces is told from the
// other's count and those faces, not by walking every face again.

#include <TopoDS_Shape.hxx>
#include <TopoDS_TShape.hxx>

#include <utility>
#include <vector>

namespace fr::kernel::occt {

// Every edge under the shell but degenerated, inner and outer ones used an even number of
// times, and some edge there.
[[nodiscard]] bool closedShell(const TopoDS_Shape& shell);

// closedShell(made), where made is shell (forward, in place) with the faces gone taken out
// and the faces come put in, as the shell holds them.
[[nodiscard]] bool closedShellAfter(const TopoDS_Shape& shell,
                                    const std::vector<TopoDS_Shape>& gone,
                                    const std::vector<TopoDS_Shape>& come,
                                    const TopoDS_Shape& made);

// made is shell with some edges replaced one for one (old shared part, new edge), used the
// same: it is closed as shell is, and its count is shell's with the edges renamed.
void sameUses(const TopoDS_Shape& shell, const TopoDS_Shape& made,
              const std::vector<std::pair<const TopoDS_TShape*, const TopoDS_TShape*>>& renamed);

}  // namespace fr::kernel::occt
