#include "kernel/occt/ShapeCopy.h"

#include "kernel/occt/PlanePcurves.h"

#include <TopoDS_Builder.hxx>
#include <TopoDS_Iterator.hxx>

namespace fr::kernel::occt {

namespace {

// A shape on tshape as its owner holds it: no location, forward.
TopoDS_Shape bare(const Handle(TopoDS_TShape) & tshape) {
  TopoDS_Shape s;
  s.TShape(tshape);
  s.Orientation(TopAbs_FORWARD);
  return s;
}

}  // namespace

ShapeCopy::ShapeCopy(const TopoDS_Shape& root) {
  if (root.IsNull()) return;
  copy_ = root;
  copy_.TShape(copyOf(root.TShape()));
  // The library projects an edge onto a plane at every ask where the edge holds no curve for
  // it; the copy keeps each projection it makes, as the library's own copy does.
  (void)storePlanePcurves(copy_);
}

Handle(TopoDS_TShape) ShapeCopy::copyOf(const Handle(TopoDS_TShape) & original) {
  const auto known = made_.find(original.get());
  if (known != made_.end()) return known->second;
  // The empty copy holds the original's geometry, tolerance and representations; the
  // builder takes the sub-shapes as stored when the owner is forward and unlocated.
  const Handle(TopoDS_TShape) fresh = original->EmptyCopy();
  made_.emplace(original.get(), fresh);
  TopoDS_Shape owner = bare(fresh);
  TopoDS_Builder builder;
  for (TopoDS_Iterator it(bare(original), Standard_False, Standard_False); it.More(); it.Next()) {
    TopoDS_Shape child = it.Value();
    child.TShape(copyOf(it.Value().TShape()));
    builder.Add(owner, child);
  }
  fresh->Orientable(original->Orientable());
  fresh->Closed(original->Closed());
  fresh->Infinite(original->Infinite());
  fresh->Convex(original->Convex());
  return fresh;
}

TopoDS_Shape ShapeCopy::ModifiedShape(const TopoDS_Shape& shape) const {
  if (shape.IsNull()) return TopoDS_Shape();
  const auto found = made_.find(shape.TShape().get());
  if (found == made_.end()) return TopoDS_Shape();
  TopoDS_Shape copy = shape;
  copy.TShape(found->second);
  return copy;
}

}  // namespace fr::kernel::occt
