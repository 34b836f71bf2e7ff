#pragma once

// Shapes numbered 1, 2, ... in the order they are first added, found again by shape with
// orientation ignored (the same TShape in the same place), as an indexed map of shapes does.
// Kept in two flat arrays: a view of a body is built after every change, and the map's
// node per shape (an allocation each, freed with the old view) was most of that cost.

#include <TopoDS_Shape.hxx>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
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

// How many records ahead a walk over a body's shapes asks for the next shapes' memory. A view
// is built, and the one before it let go, after every change: each shape is met there once,
// far from the last time, and its first touch (a type read, a handle's count raised or
// lowered) waits on memory, one after another, on a plate of thousands of holes.
constexpr size_t kAhead = 16;

inline void touchSoon(const TopoDS_Shape& shape) {
  if (const Standard_Transient* tshape = shape.TShape().get()) __builtin_prefetch(tshape, 1, 3);
}

// A copy of a shape that takes no count on it, for a holder that keeps the shape's root,
// whose tree of shapes never changes: a view of a body keeps every shape of it so (the counts
// of thousands of shapes, each far from the last, were most of making and letting go of a
// view). A located shape holds a location of its own and is copied as usual. to must be null
// or lent; a lent copy is let go by giveBack, never by its destructor.
template <typename Shape>
void giveBack(Shape& shape) {
  if (shape.Location().IsIdentity()) {
    new (&shape) Shape();  // forgets the shape without lowering its count
  } else {
    shape.Nullify();
  }
}

template <typename Shape>
void lend(Shape& to, const TopoDS_Shape& from) {
  static_assert(sizeof(Shape) == sizeof(TopoDS_Shape));
  giveBack(to);
  if (from.Location().IsIdentity()) {
    std::memcpy(static_cast<void*>(&to), static_cast<const void*>(&from), sizeof(TopoDS_Shape));
  } else {
    static_cast<TopoDS_Shape&>(to) = from;
  }
}

// Lent copies of shapes some held shape keeps alive (a face's wires, kept with the face): a
// copy lends again, and none lowers a count when let go.
class LentShapes {
 public:
  LentShapes() = default;
  LentShapes(const LentShapes& other) { assign(other); }
  LentShapes(LentShapes&& other) noexcept { shapes_.swap(other.shapes_); }
  LentShapes& operator=(const LentShapes& other) {
    if (this != &other) assign(other);
    return *this;
  }
  LentShapes& operator=(LentShapes&& other) noexcept {
    if (this != &other) {
      clear();
      shapes_.swap(other.shapes_);
    }
    return *this;
  }
  ~LentShapes() { clear(); }

  void clear() {
    for (TopoDS_Shape& shape : shapes_) giveBack(shape);
    shapes_.clear();
  }
  void reserve(size_t n) { shapes_.reserve(n); }
  void push_back(const TopoDS_Shape& shape) { lend(shapes_.emplace_back(), shape); }
  [[nodiscard]] size_t size() const { return shapes_.size(); }
  [[nodiscard]] bool empty() const { return shapes_.empty(); }
  [[nodiscard]] const TopoDS_Shape& operator[](size_t i) const { return shapes_[i]; }

 private:
  void assign(const LentShapes& other) {
    clear();
    shapes_.reserve(other.shapes_.size());
    for (const TopoDS_Shape& shape : other.shapes_) lend(shapes_.emplace_back(), shape);
  }

  std::vector<TopoDS_Shape> shapes_;
};

class ShapeIndex {
 public:
  // Whether the index keeps its shapes as lent copies (see lend).
  enum Holding { owned, lent };

  ShapeIndex() = default;
  explicit ShapeIndex(Holding holding) : lent_(holding == lent) {}
  ShapeIndex(const ShapeIndex& other);
  ShapeIndex(ShapeIndex&& other) noexcept;
  ShapeIndex& operator=(const ShapeIndex& other);
  ShapeIndex& operator=(ShapeIndex&& other) noexcept;
  ~ShapeIndex();

  // The shape's number: the one it has, else the next one.
  int add(const TopoDS_Shape& shape);
  // The shape's number, 0 when it is not there (or null).
  [[nodiscard]] int find(const TopoDS_Shape& shape) const;
  [[nodiscard]] bool contains(const TopoDS_Shape& shape) const { return find(shape) > 0; }
  [[nodiscard]] int size() const { return static_cast<int>(shapes_.size()); }
  // The shape numbered i (1-based), as it was first added.
  [[nodiscard]] const TopoDS_Shape& operator()(int i) const { return shapes_[i - 1]; }
  void reserve(size_t n);
  // Takes the next number for no shape: it is never found (a copy's index keeps the numbers
  // of shapes the copy does not hold so).
  void skip() { shapes_.emplace_back(); }

 private:
  [[nodiscard]] static size_t hash(const TopoDS_Shape& shape);
  void grow(size_t slots);
  void release();
  void append(const TopoDS_Shape& shape);

  std::vector<TopoDS_Shape> shapes_;
  std::vector<int> slots_;  // open addressing: 0 empty, else a number; size a power of two
  bool lent_ = false;
};

}  // namespace fr::kernel::occt
