#include "kernel/occt/ShapeSearch.h"

#include <TopoDS_Iterator.hxx>

#include <algorithm>
#include <functional>

namespace fr::kernel::occt {

ShapeSearch::ShapeSearch(const TopTools_MapOfShape& shapes) {
  sorted_.reserve(static_cast<size_t>(shapes.Extent()));
  for (TopTools_MapOfShape::Iterator it(shapes); it.More(); it.Next()) {
    sorted_.emplace_back(it.Value().TShape().get(), it.Value());
  }
  std::sort(sorted_.begin(), sorted_.end(),
            [](const auto& a, const auto& b) { return std::less<const void*>()(a.first, b.first); });
}

bool ShapeSearch::has(const TopoDS_Shape& shape) const {
  const void* key = shape.TShape().get();
  auto it = std::lower_bound(sorted_.begin(), sorted_.end(), key,
                             [](const auto& entry, const void* k) { return std::less<const void*>()(entry.first, k); });
  for (; it != sorted_.end() && it->first == key; ++it) {
    if (it->second.IsSame(shape)) return true;
  }
  return false;
}

bool ShapeSearch::holds(const TopoDS_Shape& shape) const {
  if (has(shape)) return true;
  if (shape.ShapeType() == TopAbs_VERTEX) return false;
  for (TopoDS_Iterator it(shape); it.More(); it.Next()) {
    if (holds(it.Value())) return true;
  }
  return false;
}

}  // namespace fr::kernel::occt
