#include "kernel/occt/ShapeSearch.h"

#include <TopoDS_Iterator.hxx>

namespace fr::kernel::occt {

bool ShapeSearch::holds(const TopoDS_Shape& shape) const {
  if (shapes_.Contains(shape)) return true;
  if (shape.ShapeType() == TopAbs_VERTEX) return false;
  // Down the shape's own lists: an explorer costs more at every face of a solid.
  for (TopoDS_Iterator it(shape); it.More(); it.Next()) {
    if (holds(it.Value())) return true;
  }
  return false;
}

}  // namespace fr::kernel::occt
