#pragma once

// Shapes numbered 1, 2, ... in the order they are first added, found again by shape with
// orientation ignored (the same TShape in the same place), as an indexed map of shapes does.
// Kept in two flat arrays: a view of a body is built after every change, and the map's
// node per shape (an allocation each, freed with the old view) was most of that cost.

#include <TopoDS_Shape.hxx>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fr::kernel::occt {

// For the view's open-addressed tables: an address (or a key made from one) spread over the
// bits a slot is taken from (addresses differ in their middle bits; the multiply moves them
// to the top ones), and the power-of-two slot count that keeps n entries at most half full.
[[nodiscard]] inline size_t spreadAddress(std::uint64_t address) {
  return static_cast<size_t>((address * 0x9E3779B97F4A7C15ULL) >> 20);
}

[[nodiscard]] inline size_t halfFullSlots(size_t n) {
  size_t slots = 64;
  while (slots < 2 * n) slots *= 2;
  return slots;
}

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
