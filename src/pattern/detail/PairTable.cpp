#include "pattern/detail/PairTable.h"

#include "pattern/detail/PatternUtil.h"
#include "base/geometry/FRConstants.h"
#include "base/geometry/FRVector.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace fr::pattern::detail {

namespace {

// The cell of a coordinate in a grid of the given width. Values too large for the cell
// numbers (and NaN) share the outermost cells: they are still compared exactly afterwards.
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

}  // namespace

bool PairTable::Build(const std::vector<FRPosition>& positions,
                      const std::function<bool(int)>& visit) {
  m_pairs.clear();
  m_groups.clear();
  const std::size_t n = positions.size();
  m_pairs.reserve(n > 1 ? n * (n - 1) / 2 : 0);
  for (std::size_t i = 0; i < n; ++i) {
    if (!visit(static_cast<int>(i))) return false;
    for (std::size_t j = i + 1; j < n; ++j) {
      FRPatternVectPair pair;
      const FRVector offset = positions[j] - positions[i];
      for (int k = 0; k < 3; ++k) pair.offset[k] = offset[k];
      pair.distance = positions[j].distance(positions[i]);
      pair.first = static_cast<int>(i);
      pair.second = static_cast<int>(j);
      m_pairs.push_back(pair);
    }
  }
  return true;
}

bool PairTable::GroupByOffset(const std::function<bool(int)>& created) {
  m_groups.clear();
  const double width = FR_RESABS;
  std::unordered_map<Cell, std::vector<int>, CellHash> heads;
  std::vector<FRVector> headOffsets;
  for (int p = 0; p < PairCount(); ++p) {
    const FRVector offset(m_pairs[static_cast<std::size_t>(p)].offset);
    int found = -1;
    for (const FRVector& v : {offset, -offset}) {
      const Cell centre = CellOf(v, width);
      for (std::int64_t dx = -1; dx <= 1; ++dx) {
        for (std::int64_t dy = -1; dy <= 1; ++dy) {
          for (std::int64_t dz = -1; dz <= 1; ++dz) {
            auto at = heads.find(Cell{centre[0] + dx, centre[1] + dy, centre[2] + dz});
            if (at == heads.end()) continue;
            for (int g : at->second) {
              if ((found < 0 || g < found) && headOffsets[static_cast<std::size_t>(g)] == v) {
                found = g;
              }
            }
          }
        }
      }
    }
    if (found < 0) {
      found = static_cast<int>(m_groups.size());
      m_groups.emplace_back();
      headOffsets.push_back(offset);
      heads[CellOf(offset, width)].push_back(found);
      m_groups.back().push_back(p);
      if (!created(found)) return false;
      continue;
    }
    m_groups[static_cast<std::size_t>(found)].push_back(p);
  }
  return true;
}

void PairTable::GroupByDistance() {
  m_groups.clear();
  const double width = FR_RESABS;
  std::unordered_map<std::int64_t, std::vector<int>> heads;
  std::vector<double> headDistances;
  for (int p = 0; p < PairCount(); ++p) {
    const double d = m_pairs[static_cast<std::size_t>(p)].distance;
    const std::int64_t centre = CellOf(d, width);
    int found = -1;
    for (std::int64_t dc = -1; dc <= 1; ++dc) {
      auto at = heads.find(centre + dc);
      if (at == heads.end()) continue;
      for (int g : at->second) {
        if ((found < 0 || g < found) &&
            std::fabs(headDistances[static_cast<std::size_t>(g)] - d) < FR_RESABS) {
          found = g;
        }
      }
    }
    if (found < 0) {
      found = static_cast<int>(m_groups.size());
      m_groups.emplace_back();
      headDistances.push_back(d);
      heads[centre].push_back(found);
    }
    m_groups[static_cast<std::size_t>(found)].push_back(p);
  }
}

void PairTable::SortGroups() {
  std::stable_sort(m_groups.begin(), m_groups.end(),
                   [this](const std::vector<int>& a, const std::vector<int>& b) {
                     if (a.size() != b.size()) return a.size() > b.size();
                     return LessNanLast(m_pairs[static_cast<std::size_t>(a.front())].distance,
                                        m_pairs[static_cast<std::size_t>(b.front())].distance);
                   });
}

void PairTable::IndexPairsByEntry(int entryCount) {
  m_byEntry.assign(static_cast<std::size_t>(std::max(entryCount, 0)), {});
  m_rank.assign(m_pairs.size(), 0);
  int rank = 0;
  for (const std::vector<int>& group : m_groups) {
    for (int p : group) {
      m_rank[static_cast<std::size_t>(p)] = rank++;
      const FRPatternVectPair& pair = m_pairs[static_cast<std::size_t>(p)];
      m_byEntry[static_cast<std::size_t>(pair.first)].push_back(p);
      m_byEntry[static_cast<std::size_t>(pair.second)].push_back(p);
    }
  }
}

}  // namespace fr::pattern::detail
