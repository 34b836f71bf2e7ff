#pragma once

// A few shapes looked for among the many shapes of a body: which faces of a solid hold a
// changed vertex, edge or face. Most asks miss, so they are answered from a sorted list of
// the shapes' TShapes before any location is compared.

#include <TopTools_MapOfShape.hxx>
#include <TopoDS_Shape.hxx>

#include <utility>
#include <vector>

namespace fr::kernel::occt {

class ShapeSearch {
 public:
  explicit ShapeSearch(const TopTools_MapOfShape& shapes);

  // Whether the shape is one of them (the same TShape and location; orientation ignored).
  [[nodiscard]] bool has(const TopoDS_Shape& shape) const;
  // Whether the shape or one under it is one of them.
  [[nodiscard]] bool holds(const TopoDS_Shape& shape) const;

 private:
  std::vector<std::pair<const void*, TopoDS_Shape>> sorted_;
};

}  // namespace fr::kernel::occt
