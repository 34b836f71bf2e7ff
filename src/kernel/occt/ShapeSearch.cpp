#include "kernel/occt/ShapeSearch.h"

#include <TopoDS_Iterator.hxx>

#include <algorithm>

namespace fr::kernel::occt {

ShapeSearch::ShapeSearch(const TopTools_MapOfShape& shapes) : shapes_(shapes) {
  tshapes_.reserve(static_cast<size_t>(shapes.Extent()));
  for (TopTools_MapOfShape::Iterator it(shapes); it.More(); it.Next()) {
    tshapes_.push_back(it.Value().TShape().get());
  }
  std::sort(tshapes_.begin(), tshapes_.end());
}

bool ShapeSearch::holds(const TopoDS_Shape& shape) const {
  if (std::binary_search(tshapes_.begin(), tshapes_.end(), shape.TShape().get()) &&
      shapes_.Contains(shape)) {
    return true;
  }
  if (shape.ShapeType() == TopAbs_VERTEX) return false;
  // Down the shape's own lists: an explorer costs more at every face of a solid.
  for (TopoDS_Iterator it(shape); it.More(); it.Next()) {
    if (holds(it.Value())) return true;
  }
  return false;
}

}  // namespace fr::kernel::occt
