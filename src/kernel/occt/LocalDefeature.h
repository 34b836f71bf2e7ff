#pragma once

// Growing neighbours over deleted faces on a piece of the solid cut round them, the healed
// piece spliced back into the body. The library's face removal rebuilds every face of the
// solid it is given; on a piece it rebuilds only the faces near the change.

#include "kernel/occt/BodyView.h"

#include <BRepTools_History.hxx>
#include <TopoDS_Shape.hxx>

#include <vector>

namespace fr::kernel::occt {

// What the defeaturing of some faces of a solid gave: the new root and its history.
struct Defeatured {
  TopoDS_Shape root;
  Handle(BRepTools_History) history;
};

// The library's defeaturing of the faces of the shape (solids). False when it fails, or warns
// that it could not remove a feature or found nothing to remove (it then gives the shape back).
[[nodiscard]] bool defeature(const TopoDS_Shape& shape, const std::vector<TopoDS_Shape>& faces,
                             double fuzzy, Defeatured& out);

// False when an allowance for removals is open and spent, counted as a removal stopped for
// it: no removal can then succeed, and the work round one is better not begun.
[[nodiscard]] bool removalTimeLeft();

// Opens (true) or closes (false) a span in which removals refused or stopped for their pace
// are remembered by what they worked on: the same faces of a shape alike in its vertices,
// edges and faces (a piece cut again round faces of a body changed elsewhere) end the same
// way at once, charged as the first was. Spans nest; the last closed forgets them.
void keepRemovalEndings(bool keep);

// The library's defeaturing of the faces (view indices) of the solid, run on the piece of it
// inside a box round those faces and their neighbours, and the healed piece put back into the
// body. Every face, edge and vertex the healing did not touch stays the same shape. False,
// with out untouched, when the piece cannot decide the result: the healing reached a cut
// wall of the piece or changed a face the cut had split, the piece's solids did not stay as
// many, or the splice is not one closed solid, its faces turned consistently, of the volume
// the healing of the piece gives. The caller then runs the defeaturing on the whole body.
// Whether the last defeature was refused by the library: it failed without being stopped for
// its work or time. The same faces of the same shape are then refused at once if asked again.
[[nodiscard]] bool lastRemovalRefused();

[[nodiscard]] bool defeatureLocally(const BodyView& view, const std::vector<int>& faces,
                                    double fuzzy, Defeatured& out);

// Whether the last defeatureLocally failed because the library refused the faces on the
// piece: the whole body need not be tried.
[[nodiscard]] bool refusedOnPiece();

}  // namespace fr::kernel::occt
