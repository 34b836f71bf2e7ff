/*
 * Numbers shapes from 1 in the order they are added and finds the number of a shape again by
 * hashing. The shapes lie in one array; a separate open-addressed table holds their numbers, with
 * 0 for an empty slot. Adding a shape already present answers its existing number, and growth
 * rebuilds only the table, so numbers stay valid until release.
 */
#include "kernel/occt/ShapeIndex.h"

#include <climits>
#include <cstdint>
#include <utility>

namespace fr::kernel::occt {

// Orientation stays out of the hash because IsSame ignores it: a face and its reversed twin must
// start at the same slot.
size_t ShapeIndex::hash(const TopoDS_Shape& shape) {
  auto h = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(shape.TShape().get()));
  if (!shape.Location().IsIdentity()) {
    h ^= static_cast<std::uint64_t>(shape.Location().HashCode(INT_MAX)) << 32;
  }
  return spreadAddress(h);
}

// The slots are copied as they are, since they hold positions and the shapes are appended in the
// same order.
ShapeIndex::ShapeIndex(const ShapeIndex& other) : slots_(other.slots_), lent_(other.lent_) {
  shapes_.reserve(other.shapes_.size());
  for (const TopoDS_Shape& shape : other.shapes_) append(shape);
}

ShapeIndex::ShapeIndex(ShapeIndex&& other) noexcept
    : shapes_(std::move(other.shapes_)), slots_(std::move(other.slots_)), lent_(other.lent_) {
  other.shapes_.clear();
  other.slots_.clear();
}

ShapeIndex& ShapeIndex::operator=(const ShapeIndex& other) {
  if (this != &other) *this = ShapeIndex(other);
  return *this;
}

ShapeIndex& ShapeIndex::operator=(ShapeIndex&& other) noexcept {
  if (this == &other) return *this;
  // Must come before lent_ is overwritten, as the old flag decides how the old shapes are let go.
  release();
  shapes_ = std::move(other.shapes_);
  slots_ = std::move(other.slots_);
  lent_ = other.lent_;
  other.shapes_.clear();
  other.slots_.clear();
  return *this;
}

ShapeIndex::~ShapeIndex() { release(); }

void ShapeIndex::release() {
  if (lent_) {
    for (TopoDS_Shape& shape : shapes_) giveBack(shape);
  } else {
    for (size_t i = 0; i < shapes_.size(); ++i) {
      if (i + kAhead < shapes_.size()) touchSoon(shapes_[i + kAhead]);
      shapes_[i].Nullify();
    }
  }
  shapes_.clear();
  slots_.clear();
}

void ShapeIndex::append(const TopoDS_Shape& shape) {
  if (lent_) {
    lend(shapes_.emplace_back(), shape);
  } else {
    shapes_.push_back(shape);
  }
}

int ShapeIndex::find(const TopoDS_Shape& shape) const {
  if (slots_.empty() || shape.IsNull()) return 0;
  const size_t mask = slots_.size() - 1;
  for (size_t at = hash(shape) & mask;; at = (at + 1) & mask) {
    const int i = slots_[at];
    if (i == 0) return 0;
    if (shapes_[i - 1].IsSame(shape)) return i;
  }
}

int ShapeIndex::add(const TopoDS_Shape& shape) {
  // At most half full, so a search ends soon at an empty slot.
  if (2 * (shapes_.size() + 1) > slots_.size()) grow(slots_.empty() ? 64 : 2 * slots_.size());
  // Taken after any growth: with 64 slots the 33rd shape (66 > 64) doubles the table to 128. The
  // mask works only for power-of-two sizes.
  const size_t mask = slots_.size() - 1;
  size_t at = hash(shape) & mask;
  for (;; at = (at + 1) & mask) {
    const int i = slots_[at];
    if (i == 0) break;
    if (shapes_[i - 1].IsSame(shape)) return i;
  }
  append(shape);
  slots_[at] = static_cast<int>(shapes_.size());
  return slots_[at];
}

void ShapeIndex::reserve(size_t n) {
  shapes_.reserve(n);
  const size_t slots = halfFullSlots(n);
  if (slots > slots_.size()) grow(slots);
}

void ShapeIndex::grow(size_t slots) {
  slots_.assign(slots, 0);
  const size_t mask = slots - 1;
  for (size_t k = 0; k < shapes_.size(); ++k) {
    // A null entry keeps its position, so later numbers do not shift.
    if (shapes_[k].IsNull()) continue;  // skipped
    size_t at = hash(shapes_[k]) & mask;
    while (slots_[at] != 0) at = (at + 1) & mask;
    slots_[at] = static_cast<int>(k) + 1;
  }
}

}  // namespace fr::kernel::occt
