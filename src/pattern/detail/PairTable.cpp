/*
 * Stores each pair as two indices into a copied position list and sorts the pairs into groups.
 * Build comes first, then one of the two grouping methods, then SortGroups and, where pairs are
 * looked up by entry, IndexPairsByEntry. Groups are slices of a single index array, so regrouping
 * or sorting rewrites that array and its start offsets together.
 */
#include "pattern/detail/PairTable.h"

#include "pattern/detail/PatternUtil.h"
#include "pattern/detail/ToleranceGrid.h"
#include "base/geometry/FRConstants.h"
#include "base/geometry/FRVector.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>

namespace fr::pattern::detail {

namespace {

// Cells four tolerances wide: a value's tolerance band mostly falls in its own cell.
constexpr double kCellsPerTolerance = 4.0;

}  // namespace

bool PairTable::Build(const std::vector<FRPosition>& positions,
                      const std::function<bool(int)>& visit) {
  m_positions = positions;
  m_ends.clear();
  m_order.clear();
  // A lone zero start makes GroupCount 0 until a grouping method has run.
  m_groupStart.assign(1, 0);
  const std::size_t n = positions.size();
  m_ends.reserve(n > 1 ? n * (n - 1) / 2 : 0);
  for (std::size_t i = 0; i < n; ++i) {
    // The last entry is visited too, although no pairs follow it. A stop here keeps the pairs
    // formed so far.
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
  // The span points into m_order, so it is invalid once the pairs are regrouped or sorted.
  const int* base = m_order.data();
  return {base + m_groupStart[static_cast<std::size_t>(g)],
          base + m_groupStart[static_cast<std::size_t>(g) + 1]};
}

void PairTable::LayOut(const std::vector<int>& groupOf, int groupCount) {
  // A counting sort keeps the pairs of each group in the order they joined it.
  m_groupStart.assign(static_cast<std::size_t>(groupCount) + 1, 0);
  // Counting one slot to the right lets the running sum yield start offsets. Groups {0, 1, 0}
  // count to {0, 2, 1} and sum to {0, 2, 3}, so the order becomes pairs 0, 2, 1.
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
  CellIds<Cell, CellHash> heads;
  std::vector<FRVector> headOffsets;
  std::vector<int> groupOf(m_ends.size(), 0);
  bool complete = true;
  std::size_t p = 0;
  for (; p < m_ends.size(); ++p) {
    const FRVector offset = Offset(static_cast<int>(p));
    int found = -1;
    // Only the first pair's offset is stored for a group, so both signs are looked up: (-1, 0, 0)
    // joins a group begun by (1, 0, 0).
    for (const FRVector& v : {offset, -offset}) {
      ForEachCellNear(v, tol, width, [&](const Cell& cell) {
        heads.ForEach(cell, [&](int g) {
          // Equality within a tolerance is not transitive, so several groups can match; the lowest
          // number is the one created first, whatever order the cells are visited in.
          if ((found < 0 || g < found) && headOffsets[static_cast<std::size_t>(g)] == v) found = g;
        });
      });
    }
    if (found < 0) {
      found = static_cast<int>(headOffsets.size());
      headOffsets.push_back(offset);
      heads.Add(CellOf(offset, width), found);
      groupOf[p] = found;
      if (!created(found)) {
        complete = false;
        // Counts the pair that was just grouped, so the resize below keeps it.
        ++p;
        break;
      }
      continue;
    }
    groupOf[p] = found;
  }
  // After a stop, the remaining pairs belong to no group and must not be laid out as members of
  // group 0, their initial value.
  groupOf.resize(p);
  LayOut(groupOf, static_cast<int>(headOffsets.size()));
  return complete;
}

void PairTable::GroupByDistance() {
  const double tol = FR_RESABS;
  const double width = kCellsPerTolerance * tol;
  CellIds<std::int64_t> heads;
  std::vector<double> headDistances;
  std::vector<int> groupOf(m_ends.size(), 0);
  for (std::size_t p = 0; p < m_ends.size(); ++p) {
    const double d = Distance(static_cast<int>(p));
    int found = -1;
    // The band is two tolerances wide and a cell four, so it can cross into a neighbouring cell,
    // and looking in one cell alone would miss matches there.
    for (std::int64_t c = CellOf(d - tol, width); c <= CellOf(d + tol, width); ++c) {
      heads.ForEach(c, [&](int g) {
        // Distances are compared with the group's first pair, so a group cannot drift as it grows.
        // With groups begun at 1 and at 1 plus 1.5 tolerances, a distance of 1 plus 0.8 tolerances
        // fits both and joins the first.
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
    // Taking the front is valid because a group always holds at least the pair that started it.
    keys.push_back({span.size(), Distance(span.front()), g});
  }
  // Groups of sizes 4, 6, 6 with first distances 1, 3, 2 come out as third, second, first. A plain
  // less-than on a NaN distance would break the strict ordering that the sort requires.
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
  // The swaps wait until the loop is done, because Group reads the old arrays throughout it.
  m_order.swap(order);
  m_groupStart.swap(starts);
}

void PairTable::IndexPairsByEntry() {
  m_byEntry.assign(m_positions.size(), {});
  m_rank.assign(m_ends.size(), 0);
  int rank = 0;
  // Walking the pairs in sorted order leaves each entry's list ascending in rank, which
  // FindSecondPair needs for its early exit. Sorting or grouping again makes these lists and ranks
  // stale.
  for (int p : m_order) {
    m_rank[static_cast<std::size_t>(p)] = rank++;
    const Ends& e = m_ends[static_cast<std::size_t>(p)];
    m_byEntry[static_cast<std::size_t>(e.first)].push_back(p);
    m_byEntry[static_cast<std::size_t>(e.second)].push_back(p);
  }
}

}  // namespace fr::pattern::detail
