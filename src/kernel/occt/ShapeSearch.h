#pragma once

// A few shapes looked for among the many shapes of a body: which faces of a solid hold a
// changed vertex, edge or face (one helper for the geometry edit and the Euler change).

#include <TopTools_MapOfShape.hxx>
#include <TopoDS_Shape.hxx>

namespace fr::kernel::occt {

class ShapeSearch {
 public:
  // shapes must outlive the search.
  explicit ShapeSearch(const TopTools_MapOfShape& shapes) : shapes_(shapes) {}

  // Whether the shape or one under it is one of them (orientation ignored).
  [[nodiscard]] bool holds(const TopoDS_Shape& shape) const;

 private:
  const TopTools_MapOfShape& shapes_;
};

}  // namespace fr::kernel::occt
