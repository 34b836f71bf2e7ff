#include "pattern/detail/PairTable.h"

#include "pattern/detail/PatternUtil.h"
#include "base/geometry/FRConstants.h"
#include "base/geometry/FRVector.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <unordered_map>

namespace fr::pattern::detail {

namespace {

// Cells four tolerances wide: a value's tolerance band mostly falls in its own cell.
constexpr double kCellsPerTolerance = 4.0;

// The cell of a coordinate in a grid of the given width. Values too large for the cell
// numbers share the outermost cells: they are still compared exactly afterwards.
std::int64_t CellOf(double x, double width) {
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

Cell CellOf(const FRVector& v, double width) {
  return {CellOf(v.x(), width), CellOf(v.y(), width), CellOf(v.z(), width)};
}

// The group heads of each cell, chained, the latest first.
template <class Key, class Hash = std::hash<Key>>
class HeadCells {
 public:
  void Add(const Key& key, int group) {
    if (static_cast<std::size_t>(group) >= m_next.size()) m_next.resize(static_cast<std::size_t>(group) + 1, -1);
    auto [at, inserted] = m_first.emplace(key, group);
    if (!inserted) {
      m_next[static_cast<std::size_t>(group)] = at->second;
      at->second = group;
    }
  }
  template <class F>
  void ForEach(const Key& key, F f) const {
    auto at = m_first.find(key);
    if (at == m_first.end()) return;
    for (int g = at->second; g >= 0; g = m_next[static_cast<std::size_t>(g)]) f(g);
  }

 private:
  std::unordered_map<Key, int, Hash> m_first;
  std::vector<int> m_next;
};

}  // namespace

bool PairTable::Build(const std::vector<FRPosition>& positions,
                      const std::function<bool(int)>& visit) {
  m_positions = positions;
  m_ends.clear();
  m_order.clear();
  m_groupStart.assign(1, 0);
  const std::size_t n = positions.size();
  m_ends.reserve(n > 1 ? n * (n - 1) / 2 : 0);
  for (std::size_t i = 0; i < n; ++i) {
    if (!visit(static_cast<int>(i))) return false;
    for (std::size_t j = i + 1; j < n; ++j) {
      m_ends.push_back({static_cast<int>(i), static_cast<int>(j)});
    }
  }
  return true;
}

FRVector PairTable::Offset(int pair) const {
  const Ends& e = m_ends[static_cast<std::size_t>(pair)];
  return m_positions[static_cast<std::size_t>(e.second)] - m_positions[static_cast<std::size_t>(e.first)];
}

double PairTable::Distance(int pair) const {
  const Ends& e = m_ends[static_cast<std::size_t>(pair)];
  return m_positions[static_cast<std::size_t>(e.second)].distance(
      m_positions[static_cast<std::size_t>(e.first)]);
}

FRPatternVectPair PairTable::Pair(int i) const {
  FRPatternVectPair pair;
  const FRVector offset = Offset(i);
  for (int k = 0; k < 3; ++k) pair.offset[k] = offset[k];
  pair.distance = Distance(i);
  pair.first = m_ends[static_cast<std::size_t>(i)].first;
  pair.second = m_ends[static_cast<std::size_t>(i)].second;
  return pair;
}

PairTable::Span PairTable::Group(int g) const {
  const int* base = m_order.data();
  return {base + m_groupStart[static_cast<std::size_t>(g)],
          base + m_groupStart[static_cast<std::size_t>(g) + 1]};
}

void PairTable::LayOut(const std::vector<int>& groupOf, int groupCount) {
  // A counting sort keeps the pairs of each group in the order they joined it.
  m_groupStart.assign(static_cast<std::size_t>(groupCount) + 1, 0);
  for (int g : groupOf) ++m_groupStart[static_cast<std::size_t>(g) + 1];
  std::partial_sum(m_groupStart.begin(), m_groupStart.end(), m_groupStart.begin());
  m_order.assign(groupOf.size(), 0);
  std::vector<int> fill(m_groupStart.begin(), m_groupStart.end() - 1);
  for (std::size_t p = 0; p < groupOf.size(); ++p) {
    m_order[static_cast<std::size_t>(fill[static_cast<std::size_t>(groupOf[p])]++)] = static_cast<int>(p);
  }
}

bool PairTable::GroupByOffset(const std::function<bool(int)>& created) {
  const double tol = FR_RESABS;
  const double width = kCellsPerTolerance * tol;
  HeadCells<Cell, CellHash> heads;
  std::vector<FRVector> headOffsets;
  std::vector<int> groupOf(m_ends.size(), 0);
  bool complete = true;
  std::size_t p = 0;
  for (; p < m_ends.size(); ++p) {
    const FRVector offset = Offset(static_cast<int>(p));
    int found = -1;
    for (const FRVector& v : {offset, -offset}) {
      // Every cell a head within the tolerance of v can lie in: mostly one.
      Cell low;
      Cell high;
      for (int k = 0; k < 3; ++k) {
        low[static_cast<std::size_t>(k)] = CellOf(v[k] - tol, width);
        high[static_cast<std::size_t>(k)] = CellOf(v[k] + tol, width);
      }
      for (std::int64_t x = low[0]; x <= high[0]; ++x) {
        for (std::int64_t y = low[1]; y <= high[1]; ++y) {
          for (std::int64_t z = low[2]; z <= high[2]; ++z) {
            heads.ForEach(Cell{x, y, z}, [&](int g) {
              if ((found < 0 || g < found) && headOffsets[static_cast<std::size_t>(g)] == v) found = g;
            });
          }
        }
      }
    }
    if (found < 0) {
      found = static_cast<int>(headOffsets.size());
      headOffsets.push_back(offset);
      heads.Add(CellOf(offset, width), found);
      groupOf[p] = found;
      if (!created(found)) {
        complete = false;
        ++p;
        break;
      }
      continue;
    }
    groupOf[p] = found;
  }
  groupOf.resize(p);
  LayOut(groupOf, static_cast<int>(headOffsets.size()));
  return complete;
}

void PairTable::GroupByDistance() {
  const double tol = FR_RESABS;
  const double width = kCellsPerTolerance * tol;
  HeadCells<std::int64_t> heads;
  std::vector<double> headDistances;
  std::vector<int> groupOf(m_ends.size(), 0);
  for (std::size_t p = 0; p < m_ends.size(); ++p) {
    const double d = Distance(static_cast<int>(p));
    int found = -1;
    for (std::int64_t c = CellOf(d - tol, width); c <= CellOf(d + tol, width); ++c) {
      heads.ForEach(c, [&](int g) {
        if ((found < 0 || g < found) &&
            std::fabs(headDistances[static_cast<std::size_t>(g)] - d) < tol) {
          found = g;
        }
      });
    }
    if (found < 0) {
      found = static_cast<int>(headDistances.size());
      headDistances.push_back(d);
      heads.Add(CellOf(d, width), found);
    }
    groupOf[p] = found;
  }
  LayOut(groupOf, static_cast<int>(headDistances.size()));
}

void PairTable::SortGroups() {
  const int groups = GroupCount();
  struct Key {
    std::size_t size;
    double distance;
    int group;
  };
  std::vector<Key> keys;
  keys.reserve(static_cast<std::size_t>(groups));
  for (int g = 0; g < groups; ++g) {
    const Span span = Group(g);
    keys.push_back({span.size(), Distance(span.front()), g});
  }
  std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
    if (a.size != b.size) return a.size > b.size;
    return LessNanLast(a.distance, b.distance);
  });
  std::vector<int> order;
  order.reserve(m_order.size());
  std::vector<int> starts{0};
  starts.reserve(static_cast<std::size_t>(groups) + 1);
  for (const Key& k : keys) {
    const Span span = Group(k.group);
    order.insert(order.end(), span.begin(), span.end());
    starts.push_back(static_cast<int>(order.size()));
  }
  m_order.swap(order);
  m_groupStart.swap(starts);
}

void PairTable::IndexPairsByEntry() {
  m_byEntry.assign(m_positions.size(), {});
  m_rank.assign(m_ends.size(), 0);
  int rank = 0;
  for (int p : m_order) {
    m_rank[static_cast<std::size_t>(p)] = rank++;
    const Ends& e = m_ends[static_cast<std::size_t>(p)];
    m_byEntry[static_cast<std::size_t>(e.first)].push_back(p);
    m_byEntry[static_cast<std::size_t>(e.second)].push_back(p);
  }
}

}  // namespace fr::pattern::detail
