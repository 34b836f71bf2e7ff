#pragma once

// A grid of cells for finding, among many values, those within a tolerance of another
// without comparing every pair: a value is entered under its cell, and a search looks in
// the cells its tolerance band reaches.

#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace fr::pattern::detail {

// The cell of a coordinate in a grid of the given width. Values too large for the cell
// numbers (and NaN) share the outermost cells: they are still compared exactly afterwards.
inline std::int64_t CellOf(double x, double width) {
  constexpr double kLimit = 4.0e18;
  const double q = std::floor(x / width);
  if (!(q > -kLimit)) return static_cast<std::int64_t>(-kLimit);
  if (!(q < kLimit)) return static_cast<std::int64_t>(kLimit);
  return static_cast<std::int64_t>(q);
}

using Cell = std::array<std::int64_t, 3>;

struct CellHash {
  std::size_t operator()(const Cell& c) const {
    std::uint64_t h = 1469598103934665603ull;
    for (std::int64_t v : c) {
      h ^= static_cast<std::uint64_t>(v);
      h *= 1099511628211ull;
    }
    return static_cast<std::size_t>(h);
  }
};

// The cell of three coordinates.
template <class Point>
Cell CellOf(const Point& p, double width) {
  return {CellOf(p[0], width), CellOf(p[1], width), CellOf(p[2], width)};
}

// Calls f(cell) for every cell within tol of the point along each axis (mostly one when
// the cells are several tolerances wide).
template <class Point, class F>
void ForEachCellNear(const Point& p, double tol, double width, F f) {
  Cell low;
  Cell high;
  for (int k = 0; k < 3; ++k) {
    low[static_cast<std::size_t>(k)] = CellOf(p[k] - tol, width);
    high[static_cast<std::size_t>(k)] = CellOf(p[k] + tol, width);
  }
  for (std::int64_t x = low[0]; x <= high[0]; ++x) {
    for (std::int64_t y = low[1]; y <= high[1]; ++y) {
      for (std::int64_t z = low[2]; z <= high[2]; ++z) f(Cell{x, y, z});
    }
  }
}

// Small ids (0, 1, ...) entered under cells, each cell's ids chained, the latest first.
template <class Key, class Hash = std::hash<Key>>
class CellIds {
 public:
  void Add(const Key& key, int id) {
    if (static_cast<std::size_t>(id) >= m_next.size()) {
      m_next.resize(static_cast<std::size_t>(id) + 1, -1);
    }
    auto [at, inserted] = m_first.emplace(key, id);
    if (!inserted) {
      m_next[static_cast<std::size_t>(id)] = at->second;
      at->second = id;
    }
  }
  template <class F>
  void ForEach(const Key& key, F f) const {
    auto at = m_first.find(key);
    if (at == m_first.end()) return;
    for (int id = at->second; id >= 0; id = m_next[static_cast<std::size_t>(id)]) f(id);
  }

 private:
  std::unordered_map<Key, int, Hash> m_first;
  std::vector<int> m_next;
};

}  // namespace fr::pattern::detail
