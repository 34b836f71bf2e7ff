#pragma once

// Shapes numbered 1, 2, ... in the order they are first added, found again by shape with
// orientation ignored (the same TShape in the same place), as an indexed map of shapes does.
// Kept in two flat arrays: a view of a body is built after every change, and the map's
// node per shape (an allocation each, freed with the old view) was most of that cost.

#include <TopoDS_Shape.hxx>

#include <vector>

namespace fr::kernel::occt {

class ShapeIndex {
 public:
  // The shape's number: the one it has, else the next one.
  int add(const TopoDS_Shape& shape);
  // The shape's number, 0 when it is not there (or null).
  [[nodiscard]] int find(const TopoDS_Shape& shape) const;
  [[nodiscard]] bool contains(const TopoDS_Shape& shape) const { return find(shape) > 0; }
  [[nodiscard]] int size() const { return static_cast<int>(shapes_.size()); }
  // The shape numbered i (1-based), as it was first added.
  [[nodiscard]] const TopoDS_Shape& operator()(int i) const { return shapes_[i - 1]; }
  void reserve(size_t n);

 private:
  [[nodiscard]] static size_t hash(const TopoDS_Shape& shape);
  void grow(size_t slots);

  std::vector<TopoDS_Shape> shapes_;
  std::vector<int> slots_;  // open addressing: 0 empty, else a number; size a power of two
};

}  // namespace fr::kernel::occt
