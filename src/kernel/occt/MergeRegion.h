#pragma once

// Merging faces on one surface and edges on one curve round a change only. A body whose
// shape came out of a whole merge has nothing left to merge; after a boolean on it, only
// faces where the boolean changed what meets what can merge. Merging those alone gives the
// whole merge's result without the unifier's work on the rest of the body.

#include <BRepTools_History.hxx>
#include <TopoDS_Shape.hxx>

namespace fr::kernel::occt {

// Records shape (as it is) as merged: nothing in it lies on one surface or curve across an
// edge or vertex that a merge could remove.
void rememberMerged(const TopoDS_Shape& shape);

// Records that after, a body's new shape, was made from before by a change that left every
// face of before it kept untouched; only when before is remembered as merged.
void rememberChangeOfMerged(const TopoDS_Shape& before, const TopoDS_Shape& after);

// The shape root was made from, when root was recorded as a change of a merged shape; null
// otherwise.
[[nodiscard]] TopoDS_Shape mergedOrigin(const TopoDS_Shape& root);

// Merges, in root (a solid) made from the merged shape before, what a whole merge would: the
// faces at an edge that is new or lies between other surfaces than before, or at a vertex
// that is new or meets other edges than before, are merged among themselves with the edges
// and vertices they share with the other faces kept. False when root is not a solid whose
// shells hold only faces; result is then left alone. result is root itself when nothing
// merged.
[[nodiscard]] bool mergeRegion(const TopoDS_Shape& before, const TopoDS_Shape& root,
                               TopoDS_Shape& result, Handle(BRepTools_History) & history);

}  // namespace fr::kernel::occt
