#pragma once

// A copy of a shape with topology of its own throughout, over the same geometry. Each shape
// of the original gets one new shape with its flags, tolerances, curve and point
// representations and parameters; sub-shapes keep their places, senses and locations. The
// library's general copy goes through its modification framework, which rebuilds every edge
// and face representation by representation and costs several times as much.

#include <Standard_Transient.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_TShape.hxx>

#include <unordered_map>

namespace fr::kernel::occt {

class ShapeCopy {
 public:
  explicit ShapeCopy(const TopoDS_Shape& root);

  [[nodiscard]] const TopoDS_Shape& Shape() const { return copy_; }

  // The copy of a shape of the original, located and oriented as it; null for a shape that
  // is not part of the original.
  [[nodiscard]] TopoDS_Shape ModifiedShape(const TopoDS_Shape& shape) const;

 private:
  Handle(TopoDS_TShape) copyOf(const Handle(TopoDS_TShape) & original);

  std::unordered_map<const TopoDS_TShape*, Handle(TopoDS_TShape)> made_;
  TopoDS_Shape copy_;
};

}  // namespace fr::kernel::occt
