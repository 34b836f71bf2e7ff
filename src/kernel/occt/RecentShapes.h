#pragma once

// The last N shapes recorded (four where a chain of changes on one body hands its result on,
// so a few are enough). The shapes are held, so a freed shape's address never passes for a
// remembered one; matched on the exact shape (orientation and location included).

#include <TopoDS_Shape.hxx>

#include <array>
#include <cstddef>

namespace fr::kernel::occt {

template <std::size_t N>
class RecentShapesOf {
 public:
  [[nodiscard]] bool contains(const TopoDS_Shape& shape) const {
    if (shape.IsNull()) return false;
    for (const TopoDS_Shape& s : shapes_) {
      if (s.IsEqual(shape)) return true;
    }
    return false;
  }

  // Records shape in place of the oldest; a null or already recorded shape is left.
  void add(const TopoDS_Shape& shape) {
    if (shape.IsNull() || contains(shape)) return;
    shapes_[next_] = shape;
    next_ = (next_ + 1) % shapes_.size();
  }

 private:
  std::array<TopoDS_Shape, N> shapes_;
  std::size_t next_ = 0;
};

using RecentShapes = RecentShapesOf<4>;

}  // namespace fr::kernel::occt
