#pragma once

// A few shapes looked for among the many shapes of a body: which faces of a solid hold a
// changed vertex, edge or face (one helper for the geometry edit and the Euler change).

#include <TopTools_MapOfShape.hxx>
#include <TopoDS_Shape.hxx>

#include <vector>

namespace fr::kernel::occt {

class ShapeSearch {
 public:
  // shapes must outlive the search and stay as they are while it is used.
  explicit ShapeSearch(const TopTools_MapOfShape& shapes);

  // Whether the shape or one under it is one of them (orientation ignored).
  [[nodiscard]] bool holds(const TopoDS_Shape& shape) const;

 private:
  // Whether the shape itself is one of them.
  [[nodiscard]] bool one(const TopoDS_Shape& shape) const;

  const TopTools_MapOfShape& shapes_;
  // Their TShapes, sorted: most shapes of the body are none of them, which a comparison of
  // addresses tells before the map's hashing of shape and place.
  std::vector<const TopoDS_TShape*> tshapes_;
};

// Every shape below a face that has no place of its own, as TopExp::MapShapes meets them
// after the face (depth first, places and orientations composed, a shape met again listed
// again); kept by face. Null for any other shape.
[[nodiscard]] const std::vector<TopoDS_Shape>* shapesUnder(const TopoDS_Shape& face);

}  // namespace fr::kernel::occt
