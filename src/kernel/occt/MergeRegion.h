#pragma once

// Merging faces on one surface and edges on one curve round a change only. A body whose
// shape came out of a whole merge has nothing left to merge; after a boolean on it, only
// faces where the boolean changed what meets what can merge. Merging those alone gives the
// whole merge's result without the unifier's work on the rest of the body.

#include <BRepTools_History.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopoDS_Shape.hxx>

#include <vector>

namespace fr::kernel::occt {

// Records shape (as it is) as merged: nothing in it lies on one surface or curve across an
// edge or vertex that a merge could remove.
void rememberMerged(const TopoDS_Shape& shape);

// Records that after, a body's new shape, was made from before by a change that left every
// face of before it kept untouched; only when before is remembered as merged.
void rememberChangeOfMerged(const TopoDS_Shape& before, const TopoDS_Shape& after);

// Whether shape is recorded as merged.
[[nodiscard]] bool isMerged(const TopoDS_Shape& shape);

// The shape root was made from, when root was recorded as a change of a merged shape; null
// otherwise.
[[nodiscard]] TopoDS_Shape mergedOrigin(const TopoDS_Shape& root);

// Where a merge round a change worked: the faces of before the change took away, the faces
// of root the merge took away, and those of them before held too.
struct MergeTrace {
  std::vector<TopoDS_Shape> gone, merging, keptMerging;
};

// Merges, in root (a solid) made from the merged shape before, what a whole merge would: the
// faces at an edge that is new or lies between other surfaces than before, or at a vertex
// that is new or meets other edges than before, are merged among themselves with the edges
// and vertices they share with the other faces kept. False when root is not a solid whose
// shells hold only faces; result is then left alone. result is root itself when nothing
// merged. trace, when given, says where it worked.
[[nodiscard]] bool mergeRegion(const TopoDS_Shape& before, const TopoDS_Shape& root,
                               TopoDS_Shape& result, Handle(BRepTools_History) & history,
                               MergeTrace* trace = nullptr);

// Merges, in root (a solid), what the unifier's whole merge would, giving the same shape: only
// the faces that may merge across an edge or whose edges may merge at a vertex go to it, with
// the edges and vertices they share with the other faces kept. False when root is not a solid
// whose shells hold only faces, or when the merge would reach past those faces; result is
// then left alone. result is root itself when nothing merged. keep, when given, are edges and
// vertices of root the merge keeps, as the unifier keeps its kept shapes.
[[nodiscard]] bool mergeWhole(const TopoDS_Shape& root, TopoDS_Shape& result,
                              Handle(BRepTools_History) & history,
                              const TopTools_MapOfShape* keep = nullptr);

// Merges, in root (a solid), the two faces at each of the edges when they lie on one surface,
// and then the two edges left at each end of such an edge when they lie on one curve: only
// the faces at those edges and ends go to the unifier, with every other edge and vertex kept.
// The same as merging each edge and then its ends away one by one over the whole body. False
// when root is not a solid whose shells hold only faces, or the unifier failed; result is then
// left alone. result is root itself when nothing merged.
[[nodiscard]] bool mergeAtEdges(const TopoDS_Shape& root, const std::vector<TopoDS_Shape>& edges,
                                TopoDS_Shape& result, Handle(BRepTools_History) & history);

// One history from before's faces, edges and vertices to what they became after first (a
// change of before into root) and then second (the merge of root mergeRegion traced):
// whole only where the session, following it in one step, carries every tag of before as
// it does following the two in turn. That holds while the merge joins what came new out of
// the first change only to faces, edges or vertices it leaves alone, and touches no piece
// of a split. False (and composite left alone) where it may not hold.
[[nodiscard]] bool composeMergeHistory(const Handle(BRepTools_History) & first,
                                       const Handle(BRepTools_History) & second,
                                       const MergeTrace& trace,
                                       Handle(BRepTools_History) & composite);

}  // namespace fr::kernel::occt
